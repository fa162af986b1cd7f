inherited frmQWDerivedTest: TfrmQWDerivedTest
  inherited lblTitle: TLabel
    Left = 16
  end
  object lblNote: TLabel
    Left = 8
    Top = 120
    Caption = '备注'
  end
end
