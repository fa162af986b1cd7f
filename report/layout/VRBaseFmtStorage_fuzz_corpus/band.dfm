inherited frmVRBaseFmt: TfrmVRBaseFmt
inherited QuickRep1: TQuickRep
object DetailBand1: TQRBand
Left = 0
Height = 20
BandType = rbDetail
object ExLabel0: TQRLabel
Left = 4
Caption = 'x'
end
object txtA: TQRDBText
DataSet = ClientDataSet1
DataField = 'TA001'
OnPrint = OnAsteriskPrint
end
end
end
inherited memoChCapital: TMemo
Lines.Strings = (
'a')
end
end
