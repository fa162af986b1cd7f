inherited frmQxtTest: TfrmQxtTest
  Caption = 'frmQxtTest'
  inherited MainMidas: TSocketConnection
    ServerName = 'SlipHost.Class1'
  end
end
