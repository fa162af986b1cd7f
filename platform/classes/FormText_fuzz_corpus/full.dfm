object Form1: TTestForm
  Left = 0
  Top = 0
  Caption = '叫修报价单'
  OnClick = ButtonClick
  object Timer1: TTestTimer
    Interval = 500
    OnTimer = FormCreate
  end
  object Panel1: TTestPanel
    Left = 8
    Top = 16
    Caption = 'It'#39's'#13#10'two'
    Align = taClient
    Font.Name = 'Arial'
    Font.Style = [tsBold, tsItalic]
    Font.Color = clRed
    Items.Strings = (
      'a'
      '叫修报价单')
    Columns = <
      item
        Caption = 'No'
        Width = 40
        Link = Button1
      end
      item
        Caption = 'Name'
      end>
    Buddy = Button1
    Ratio = 2.5
    Big = 12345678901
    Hotkey = 'K'
    Data = {
      000102FF}
    object Button1: TTestControl
      Left = 1
      Top = 2
      Visible = False
      OnClick = ButtonClick
    end
  end
end
