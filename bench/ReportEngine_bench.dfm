object frmEngineBench: TfrmEngineBench
  Caption = 'frmEngineBench'
  object ClientDataSet1: TClientDataSet
  end
  object QuickRep1: TQuickRep
    Width = 816
    Height = 1056
    DataSet = ClientDataSet1
    Font.Charset = GB2312_CHARSET
    Font.Height = -12
    Font.Name = '宋体'
    Page.Units = MM
    Page.PaperSize = Letter
    Page.Length = 279.4
    Page.Width = 215.9
    Page.TopMargin = 10
    Page.BottomMargin = 10
    Page.LeftMargin = 12.5
    Page.RightMargin = 10
    ReportTitle = '一般叫修单'
    object QRGroup1: TQRGroup
      Left = 0
      Top = 0
      Width = 768
      Height = 110
      Expression = 'ClientDataSet1.TA001+ClientDataSet1.TA002'
      FooterBand = GroupFooter1
      ForceNewPage = True
      object lblTitle: TQRLabel
        Left = 300
        Top = 0
        Width = 160
        Height = 28
        Caption = '叫修报价单'
        Font.Charset = GB2312_CHARSET
        Font.Height = -21
        Font.Name = '宋体'
        ParentFont = False
        Alignment = taCenter
        AlignToBand = True
      end
      object txtTA001: TQRDBText
        Left = 0
        Top = 36
        Width = 50
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TA001'
      end
      object txtTA002: TQRDBText
        Left = 60
        Top = 36
        Width = 110
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TA002'
      end
      object txtTA003: TQRDBText
        Left = 180
        Top = 36
        Width = 80
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TA003'
      end
      object txtTA004: TQRDBText
        Left = 270
        Top = 36
        Width = 80
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TA004'
      end
      object txtMA002: TQRDBText
        Left = 360
        Top = 36
        Width = 220
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'MA002'
      end
      object txtTA031: TQRDBIDText
        Left = 600
        Top = 36
        Width = 120
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TA031'
        Items.Strings = (
          '0=未处理'
          '1=维修中'
          '2=送原厂'
          '3=送供应商归还'
          '4=维修完工'
          '5=交货完成')
      end
      object txtTA010: TQRDBText
        Left = 0
        Top = 60
        Width = 720
        Height = 16
        AutoSize = False
        AutoStretch = True
        WordWrap = True
        DataSet = ClientDataSet1
        DataField = 'TA010'
      end
      object shpRule: TQRShape
        Left = 0
        Top = 100
        Width = 768
        Height = 4
        Shape = qrsHorLine
      end
    end
    object DetailBand1: TQRBand
      Left = 0
      Top = 110
      Width = 768
      Height = 22
      BandType = rbDetail
      object txtTB003: TQRDBText
        Left = 0
        Top = 2
        Width = 50
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TB003'
      end
      object txtTB004: TQRDBText
        Left = 60
        Top = 2
        Width = 110
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TB004'
      end
      object txtTB005: TQRDBText
        Left = 180
        Top = 2
        Width = 240
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TB005'
      end
      object txtTB007: TQRDBText
        Left = 430
        Top = 2
        Width = 60
        Height = 16
        Alignment = taRightJustify
        DataSet = ClientDataSet1
        DataField = 'TB007'
      end
      object txtTB009: TQRDBText
        Left = 500
        Top = 2
        Width = 100
        Height = 16
        Alignment = taRightJustify
        DataSet = ClientDataSet1
        DataField = 'TB009'
      end
      object txtTB010: TQRDBText
        Left = 610
        Top = 2
        Width = 110
        Height = 16
        Alignment = taRightJustify
        DataSet = ClientDataSet1
        DataField = 'TB010'
      end
      object shpRow: TQRShape
        Left = 0
        Top = 19
        Width = 768
        Height = 2
        Shape = qrsHorLine
      end
    end
    object GroupFooter1: TQRBand
      Left = 0
      Top = 132
      Width = 768
      Height = 24
      BandType = rbGroupFooter
      object lblTotal: TQRLabel
        Left = 500
        Top = 4
        Width = 100
        Height = 16
        Caption = '报价金额'
      end
      object qrTotal: TQRExpr
        Left = 610
        Top = 4
        Width = 110
        Height = 16
        Alignment = taRightJustify
        Expression = 'SUM(ClientDataSet1.TB010)'
        ResetAfterPrint = True
      end
    end
    object PageFooter1: TQRBand
      Left = 0
      Top = 156
      Width = 768
      Height = 20
      BandType = rbPageFooter
      object sysPage: TQRSysData
        Left = 640
        Top = 2
        Width = 80
        Height = 16
        Data = qrsPageNumber
        Text = 'Page '
      end
    end
  end
end
