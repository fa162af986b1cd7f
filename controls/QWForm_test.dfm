inherited frmQWTest: TfrmQWTest
  Caption = '叫修报价单'
  object lblTitle: TLabel
    Left = 8
    Top = 8
    Caption = '叫修报价单'
    Hint = '打印预览'
  end
  object edtNo: TEdit
    Left = 8
    Top = 32
    ImeName = '中文 (简体) - 微软拼音'
    Text = '叫修'
  end
  object cboKind: TComboBox
    Left = 8
    Top = 56
    Style = csDropDownList
    ImeName = '中文 (简体) - 微软拼音'
    Items.Strings = (
      '叫修'
      '报价')
  end
  object lvDocs: TListView
    Left = 8
    Top = 80
    ViewStyle = vsReport
    Columns = <
      item
        Caption = '单号'
      end>
  end
  object btnOne: TSpeedButton
    Left = 200
    Top = 8
  end
  object btnTwo: TSpeedButton
    Left = 200
    Top = 32
    NumGlyphs = 2
  end
  object btnOk: TBitBtn
    Left = 200
    Top = 56
    Caption = '确定'
    Hint = '确定'
  end
  object edtStaff: TQwBtnDBEdit
    Left = 8
    Top = 150
    ButtonHint = '选择人员'
  end
  object spDocs: TSelectPanel
    Left = 8
    Top = 180
    Caption = '单号'
    HintWord = '单号'
  end
  object pmMain: TPopupMenu
    object miPreview: TMenuItem
      Caption = '打印预览'
    end
  end
end
