inherited frmLayoutTest: TfrmLayoutTest
  Caption = 'frmLayoutTest'
  inherited QuickRep1: TQuickRep
    object QRGroup1: TQRGroup
      Left = 0
      Top = 0
      Width = 592
      Height = 96
      Expression = 'ClientDataSet1.TA001+ClientDataSet1.TA002'
      FooterBand = GroupFooter1
      ForceNewPage = True
      BeforePrint = QRGroup1BeforePrint
      object txtTA001: TQRDBText
        Left = 0
        Top = 0
        Width = 40
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TA001'
      end
      object txtMQ002: TQRDBText
        Left = 44
        Top = 0
        Width = 120
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'MQ002'
      end
      object txtTA002: TQRDBText
        Left = 170
        Top = 0
        Width = 100
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TA002'
      end
      object txtMA002: TQRDBText
        Left = 280
        Top = 0
        Width = 160
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'MA002'
      end
      object txtTA031: TQRDBIDText
        Left = 450
        Top = 0
        Width = 100
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TA031'
        Items.Strings = (
          '0=未处理'
          '1=维修中'
          '2=送原厂'
          '3=送供应商归还'
          '4=维修完工'
          '5=交货完成')
      end
      object txtTA010: TQRDBText
        Left = 0
        Top = 20
        Width = 200
        Height = 16
        AutoSize = False
        AutoStretch = True
        WordWrap = True
        DataSet = ClientDataSet1
        DataField = 'TA010'
      end
      object imgLogo: TQRImage
        Left = 500
        Top = 20
        Width = 40
        Height = 40
        Stretch = True
      end
      object shpRule: TQRShape
        Left = 0
        Top = 90
        Width = 592
        Height = 4
        Shape = qrsHorLine
      end
    end
    object DetailBand1: TQRBand
      Left = 0
      Top = 96
      Width = 592
      Height = 20
      BandType = rbDetail
      object txtTB004: TQRDBText
        Left = 0
        Top = 2
        Width = 100
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TB004'
      end
      object txtTB007: TQRDBText
        Left = 300
        Top = 2
        Width = 80
        Height = 16
        DataSet = ClientDataSet1
        DataField = 'TB007'
      end
    end
    object GroupFooter1: TQRBand
      Left = 0
      Top = 116
      Width = 592
      Height = 20
      BandType = rbGroupFooter
      object qrTotal: TQRExpr
        Left = 300
        Top = 2
        Width = 80
        Height = 16
        Expression = 'SUM(ClientDataSet1.TB007)'
        ResetAfterPrint = True
      end
    end
    object PageFooter1: TQRBand
      Left = 0
      Top = 136
      Width = 592
      Height = 20
      BandType = rbPageFooter
      object sysPage: TQRSysData
        Left = 500
        Top = 2
        Width = 80
        Height = 16
        Data = qrsPageNumber
        Text = 'Page '
      end
    end
  end
end
