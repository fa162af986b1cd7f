inherited frmVRFormat: TfrmVRFormat
  Caption = 'frmVRFormat'
  inherited QuickRep1: TQuickRep
    PageStartBand = QRGroup
    PageDetailBand = QRDetailBand
    PageAttachBand = QRGroupFooter
    PageEndBand = GroupFooterChildBand
    object QRGroup: TQRGroup
      Left = 0
      Top = 0
      Width = 592
      Height = 236
      Tag = 1
      Hint = '单头'
      FooterBand = QRGroupFooter
      ReprintOnNewPage = False
      BeforePrint = QRGroupBeforePrint
      object lblCompany: TQRLabel
        Left = 0
        Top = 0
        Width = 592
        Height = 30
        Alignment = taCenter
        AlignToBand = True
        Font.Charset = GB2312_CHARSET
        Font.Height = -24
        Font.Name = '宋体'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object lblVoucherName: TQRLabel
        Left = 0
        Top = 30
        Width = 592
        Height = 20
        Alignment = taCenter
        AlignToBand = True
        Font.Charset = GB2312_CHARSET
        Font.Height = -16
        Font.Name = '宋体'
        Font.Style = []
        ParentFont = False
      end
      object lblCreateDate1: TQRLabel
        Left = 56
        Top = 36
        Width = 90
        Height = 14
        OnPrint = lblCreateDate1Print
      end
      object lblPageNo: TQRLabel
        Left = 520
        Top = 36
        Width = 24
        Height = 14
        Alignment = taRightJustify
        AutoSize = False
      end
      object lblTotalPage: TQRLabel
        Left = 556
        Top = 36
        Width = 24
        Height = 14
      end
      object lblPrintDate1: TQRLabel
        Left = 420
        Top = 2
        Width = 80
        Height = 14
        Enabled = False
      end
      object lblPrintTime1: TQRLabel
        Left = 520
        Top = 2
        Width = 40
        Height = 14
        Enabled = False
      end
    end
    object QRDetailBand: TQRBand
      Left = 0
      Top = 236
      Width = 592
      Height = 38
      Tag = 2
      Hint = '单身'
      BandType = rbDetail
      AfterPrint = QRDetailBandAfterPrint
      BeforePrint = QRDetailBandBeforePrint
      object lblSeq: TQRLabel
        Left = 2
        Top = 3
        Width = 30
        Height = 14
      end
    end
    object QRGroupFooter: TQRBand
      Left = 0
      Top = 274
      Width = 592
      Height = 490
      Tag = 3
      Hint = '单尾'
      BandType = rbGroupFooter
      BeforePrint = QRGroupFooterBeforePrint
      object lblNoData: TQRLabel
        Left = 250
        Top = 3
        Width = 80
        Height = 14
        Caption = '以下空白//'
      end
    end
    object GroupFooterChildBand: TQRChildBand
      Left = 0
      Top = 764
      Width = 592
      Height = 42
      Tag = 4
      Hint = '页脚签核'
      ParentBand = QRGroupFooter
      object lblNextPage: TQRLabel
        Left = 0
        Top = 0
        Width = 60
        Height = 14
        Caption = '接下页...'
      end
      object lblCreateDate2: TQRLabel
        Left = 200
        Top = 0
        Width = 90
        Height = 14
      end
      object lblPrintDate2: TQRLabel
        Left = 300
        Top = 0
        Width = 80
        Height = 14
        Enabled = False
      end
      object lblPrintTime2: TQRLabel
        Left = 384
        Top = 0
        Width = 40
        Height = 14
        Enabled = False
      end
      object lblNote1: TQRLabel
        Left = 0
        Top = 14
        Width = 196
        Height = 14
      end
      object lblNote2: TQRLabel
        Left = 198
        Top = 14
        Width = 196
        Height = 14
      end
      object lblNote3: TQRLabel
        Left = 396
        Top = 14
        Width = 196
        Height = 14
      end
      object lblSignIn1: TQRLabel
        Left = 0
        Top = 28
        Width = 196
        Height = 14
      end
      object lblSignIn2: TQRLabel
        Left = 198
        Top = 28
        Width = 196
        Height = 14
        AutoStretch = True
      end
      object lblSignIn3: TQRLabel
        Left = 396
        Top = 28
        Width = 196
        Height = 14
      end
    end
  end
end
