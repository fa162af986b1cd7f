object Form1: TTestForm
  Left = 0
  Caption = 'base'
  object Panel1: TTestPanel
    Left = 8
    object Button1: TTestControl
      OnClick = ButtonClick
    end
  end
end
