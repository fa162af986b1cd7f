inherited frmVRBaseFmt: TfrmVRBaseFmt
inherited ClientDataSet1: TClientDataSet
ProviderName = 'x'
end
end
