inherited TestDerivedForm: TTestDerivedForm
  Caption = '叫修报价单'
  inherited Panel1: TTestPanel
    Left = 16
  end
end
