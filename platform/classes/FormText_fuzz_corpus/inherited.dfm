inherited Form1: TTestForm
  inherited Panel1: TTestPanel
    Left = 99
    Buddy = Form1
  end
  object Timer1: TTestTimer
    Interval = $10
    OnTimer = nil
  end
end
