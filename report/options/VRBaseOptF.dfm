inherited frmVRBaseOpt: TfrmVRBaseOpt
  Width = 711
  Height = 344
  Caption = 'frmVRBaseOpt'
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object moPaperSize: TMemo
        Left = 8
        Top = 8
        Width = 89
        Height = 41
        Visible = False
        Lines.Strings = (
          'Default'
          'Letter'
          'LetterSmall'
          'Tabloid'
          'Ledger'
          'Legal'
          'Statement'
          'Executive'
          'A3'
          'A4'
          'A4Small'
          'A5'
          'B4'
          'B5'
          'Folio'
          'Quarto'
          'qr10X14'
          'qr11X17'
          'Note'
          'Env9'
          'Env10'
          'Env11'
          'Env12'
          'Env14'
          'CSheet'
          'DSheet'
          'ESheet'
          'Custom'#9)
      end
      object moUnits: TMemo
        Left = 104
        Top = 8
        Width = 89
        Height = 41
        Visible = False
        Lines.Strings = (
          'MM'
          'Inches'
          'Pixels'
          'Characters'
          'Native')
      end
    end
    object tsFEP: TTabSheet
      Caption = 'Fax/Email选项'
      PageIndex = 1
      object lblSendStatus: TDBLabel
        Left = 16
        Top = 76
        Width = 138
        Height = 13
        Alignment = taRightJustify
        AutoCaption = False
        Caption = '选择FAX/Email传送状态'
        FocusControl = cboSendStatus
      end
      object lblSendWay: TDBLabel
        Left = 16
        Top = 104
        Width = 138
        Height = 13
        Alignment = taRightJustify
        AutoCaption = False
        Caption = '选择FAX/Email传送方式'
        FocusControl = cboSendWay
      end
      object lblFaxEmail: TDBLabel
        Left = 112
        Top = 132
        Width = 42
        Height = 13
        Alignment = taRightJustify
        AutoCaption = False
        Caption = 'FAX NO'
        FocusControl = edtFaxEmailData
      end
      object rgSendType: TRadioGroup
        Left = 16
        Top = 8
        Width = 305
        Height = 49
        Caption = '选择传送方式'
        Columns = 2
        ItemIndex = 0
        Items.Strings = (
          '打印'
          'Fax/Email')
        TabOrder = 0
        OnClick = rgSendTypeClick
      end
      object cboSendStatus: TComboBox
        Left = 160
        Top = 72
        Width = 161
        Height = 21
        Style = csDropDownList
        Enabled = False
        Items.Strings = (
          '已传送'
          '未传送'
          '全部')
        TabOrder = 1
      end
      object cboSendWay: TComboBox
        Left = 160
        Top = 100
        Width = 161
        Height = 21
        Style = csDropDownList
        Enabled = False
        Items.Strings = (
          'FAX To 供应商'
          'Email To 供应商'
          'FAX To 客户'
          'Email To 客户'
          'FAX To 自定义对象'
          'Email To 自定义对象')
        TabOrder = 2
        OnChange = cboSendWayChange
      end
      object edtFaxEmailData: TEdit
        Left = 160
        Top = 128
        Width = 161
        Height = 21
        Enabled = False
        TabOrder = 3
      end
    end
    inherited tsOption2: TTabSheet
      object lblFormStyleName: TLabel
        Left = 8
        Top = 44
        Width = 78
        Height = 13
        Caption = '打印使用格式'
      end
      object lblDateType: TLabel
        Left = 8
        Top = 76
        Width = 52
        Height = 13
        Caption = '日期类型'
      end
      object cboFormStyleName: TComboBox
        Left = 92
        Top = 40
        Width = 145
        Height = 21
        MaxLength = 20
        TabOrder = 1
        OnDropDown = cboFormStyleNameDropDown
        OnKeyPress = cboFormStyleNameKeyPress
      end
      object btnDelFormStype: TF2Button
        Left = 239
        Top = 40
        Width = 21
        Height = 21
        Hint = '删除格式'
        GlyphIndex = 4
        OnClick = btnDelFormStypeClick
      end
      object cboDateType: TComboBox
        Left = 92
        Top = 72
        Width = 145
        Height = 21
        Style = csDropDownList
        Items.Strings = (
          '公历 YYYYMMDD'
          '公历 MMDDYYYY'
          '公历 DDMMYYYY'
          '民国年 YYMMDD'
          '民国年 YYYMMDD')
        TabOrder = 2
      end
    end
  end
  inherited Panel1: TPanel
    inherited btnOk: TButton
      Left = 248
      Caption = '打印'
    end
    inherited btnCancel: TButton
      Left = 624
    end
    object btnPreview: TButton
      Left = 328
      Top = 8
      Width = 75
      Height = 25
      Caption = '预览'
      TabOrder = 2
      OnClick = btnPreviewClick
    end
    object btnDesign: TButton
      Left = 408
      Top = 8
      Width = 75
      Height = 25
      Caption = '设计凭证'
      TabOrder = 3
      OnClick = btnDesignClick
    end
    object btnPrintSetup: TButton
      Left = 488
      Top = 8
      Width = 75
      Height = 25
      Caption = '设置打印机'
      TabOrder = 4
      OnClick = btnPrintSetupClick
    end
    object btnPaperSize: TButton
      Left = 568
      Top = 8
      Width = 51
      Height = 25
      Caption = '纸张格式'
      TabOrder = 5
      OnClick = btnPaperSizeClick
    end
  end
  inherited MainMidas: TSocketConnection
    ServerName = 'SlipHost.Class1'
  end
end
