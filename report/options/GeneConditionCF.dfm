inherited frmGeneCondition: TfrmGeneCondition
  Width = 420
  Height = 200
  BorderIcons = []
  Caption = 'frmGeneCondition'
  KeyPreview = True
  OnKeyPress = FormKeyPress
  object lblCondition: TLabel
    Left = 8
    Top = 12
    Width = 84
    Height = 13
    Caption = '         方案名'
  end
  object edConName: TEdit
    Left = 96
    Top = 8
    Width = 150
    Height = 21
    Color = 11534335
    MaxLength = 20
    TabOrder = 0
  end
  object gbDateFields: TGroupBox
    Left = 8
    Top = 36
    Width = 400
    Height = 90
    Caption = '日期字段'
    TabOrder = 1
    object lblPeriod13: TLabel
      Left = 8
      Top = 20
      Width = 40
      Height = 13
      Caption = '      条件'
    end
    object cbodatecondition: TComboBox
      Left = 56
      Top = 16
      Width = 150
      Height = 21
      Style = csDropDownList
      ItemHeight = 13
      TabOrder = 0
      OnChange = cbodateconditionChange
    end
    object pnSp: TPanel
      Left = 2
      Top = 40
      Width = 396
      Height = 48
      BevelOuter = bvNone
      TabOrder = 1
        object spDate_B: TBitCheckBox
          Left = 4
          Top = 4
          Width = 80
          Height = 17
          Caption = '起始日期'
          TabOrder = 0
          OnClick = spDate_BClick
        end
        object lblPeriodB: TLabel
          Left = 84
          Top = 6
          Width = 60
          Height = 13
          Caption = '        =预定运行日'
        end
        object seSetDay_B1: TQwSpinEdit
          Left = 150
          Top = 4
          Width = 45
          Height = 22
          Enabled = False
          MaxValue = 99
          MinValue = -99
          TabOrder = 0
          Value = 0
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object cboSetDay_B1: TComboBox
          Left = 198
          Top = 4
          Width = 45
          Height = 21
          Style = csDropDownList
          Enabled = False
          ItemHeight = 13
          TabOrder = 0
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          Items.Strings = (
            '周'
            '月')
        end
        object cboSetDay_B2: TComboBox
          Left = 246
          Top = 4
          Width = 75
          Height = 21
          Style = csDropDownList
          Enabled = False
          ItemHeight = 13
          TabOrder = 0
          OnChange = cboSetDay_B2Change
          OnEnter = seSetDay_B1Enter
          Items.Strings = (
            '加/减'
            '第一天'
            '最后一天')
        end
        object seSetDay_B2: TQwSpinEdit
          Left = 324
          Top = 4
          Width = 45
          Height = 22
          Enabled = False
          MaxValue = 999
          MinValue = -999
          TabOrder = 0
          Value = 0
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object lblPeriodB1: TLabel
          Left = 372
          Top = 6
          Width = 60
          Height = 13
          Caption = '天'
        end
        object spDate_E: TBitCheckBox
          Left = 4
          Top = 30
          Width = 80
          Height = 17
          Caption = '截止日期'
          TabOrder = 0
          OnClick = spDate_EClick
        end
        object lblPeriodE: TLabel
          Left = 84
          Top = 32
          Width = 60
          Height = 13
          Caption = '        =预定运行日'
        end
        object seSetDay_E1: TQwSpinEdit
          Left = 150
          Top = 30
          Width = 45
          Height = 22
          Enabled = False
          MaxValue = 99
          MinValue = -99
          TabOrder = 0
          Value = 0
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object cboSetDay_E1: TComboBox
          Left = 198
          Top = 30
          Width = 45
          Height = 21
          Style = csDropDownList
          Enabled = False
          ItemHeight = 13
          TabOrder = 0
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          Items.Strings = (
            '周'
            '月')
        end
        object cboSetDay_E2: TComboBox
          Left = 246
          Top = 30
          Width = 75
          Height = 21
          Style = csDropDownList
          Enabled = False
          ItemHeight = 13
          TabOrder = 0
          OnChange = cboSetDay_E2Change
          OnEnter = seSetDay_B1Enter
          Items.Strings = (
            '加/减'
            '第一天'
            '最后一天')
        end
        object seSetDay_E2: TQwSpinEdit
          Left = 324
          Top = 30
          Width = 45
          Height = 22
          Enabled = False
          MaxValue = 999
          MinValue = -999
          TabOrder = 0
          Value = 0
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object lblPeriodE1: TLabel
          Left = 372
          Top = 32
          Width = 60
          Height = 13
          Caption = '天'
        end
    end
    object pnEdit: TPanel
      Left = 2
      Top = 40
      Width = 396
      Height = 48
      BevelOuter = bvNone
      TabOrder = 2
      Visible = False
        object edSetDate: TBitCheckBox
          Left = 4
          Top = 4
          Width = 80
          Height = 17
          Caption = '变动日期'
          TabOrder = 0
          OnClick = edSetDateClick
        end
        object lblPeriod15: TLabel
          Left = 84
          Top = 6
          Width = 60
          Height = 13
          Caption = '=预定运行日'
        end
        object seSetDay1: TQwSpinEdit
          Left = 150
          Top = 4
          Width = 45
          Height = 22
          Enabled = False
          MaxValue = 99
          MinValue = -99
          TabOrder = 0
          Value = 0
          OnChange = seSetDay1Change
          OnEnter = seSetDay1Enter
          OnExit = seSetDay1Exit
        end
        object cboSetDay1: TComboBox
          Left = 198
          Top = 4
          Width = 45
          Height = 21
          Style = csDropDownList
          Enabled = False
          ItemHeight = 13
          TabOrder = 0
          OnChange = cboSetDay1Change
          OnEnter = seSetDay1Enter
          Items.Strings = (
            '周'
            '月')
        end
        object cboSetDay2: TComboBox
          Left = 246
          Top = 4
          Width = 75
          Height = 21
          Style = csDropDownList
          Enabled = False
          ItemHeight = 13
          TabOrder = 0
          OnChange = cboSetDay2Change
          OnEnter = seSetDay1Enter
          Items.Strings = (
            '加/减'
            '第一天'
            '最后一天')
        end
        object seSetDay2: TQwSpinEdit
          Left = 324
          Top = 4
          Width = 45
          Height = 22
          Enabled = False
          MaxValue = 999
          MinValue = -999
          TabOrder = 0
          Value = 0
          OnChange = seSetDay1Change
          OnEnter = seSetDay1Enter
        end
        object lblPeriod16: TLabel
          Left = 372
          Top = 6
          Width = 60
          Height = 13
          Caption = '天'
        end
    end
  end
  object btnOk: TButton
    Left = 248
    Top = 136
    Width = 75
    Height = 25
    Caption = '确定'
    Default = True
    TabOrder = 2
    OnClick = btnOkClick
  end
  object btnCancel: TButton
    Left = 332
    Top = 136
    Width = 75
    Height = 25
    Cancel = True
    Caption = '取消'
    ModalResult = 2
    TabOrder = 3
  end
end
