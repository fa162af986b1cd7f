object F: TTestForm
  object P: TTestPanel
    Ratio = -1.5e3
    Big = -9223372036854775808
    Hotkey = #65
    Caption = 'a' + #13#10 + 'b'
    Font.Style = []
    Font.Color = clBtnFace
    Items.Strings = ()
    Columns = <>
    Data = {}
  end
end
