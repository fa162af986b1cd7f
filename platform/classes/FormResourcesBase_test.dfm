object TestForm: TTestForm
  Caption = '基础'
  object Panel1: TTestPanel
    Left = 8
    Items.Strings = (
      '叫修')
    object Button1: TTestControl
      OnClick = ButtonClick
    end
  end
end
