inherited frmQxtr17Fmt_1: TfrmQxtr17Fmt_1
  Caption = 'frmQxtr17Fmt_1'
  inherited QuickRep1: TQuickRep
    object txtTA038: TQRDBIDText
      Left = 2000
      Top = 2
      Width = 60
      Height = 14
      DataSet = ClientDataSet1
      DataField = 'TA038'
      Enabled = False
      Items.Strings = (
        '0=待处理'
        '1=签核中'
        '2=退件'
        '3=已核准'
        '4=撤销审核中'
        '5=作废中'
        '6=取消作废中'
        'N=不运行电子签核')
    end
    inherited QRGroup: TQRGroup
      Height = 236
      Expression = 'ClientDataSet1.TA001+ClientDataSet1.TA002'
      inherited lblVoucherName: TQRLabel
        Enabled = False
        Caption = '叫修报价单'
      end
      object txtTA001: TQRDBText
        Left = 60
        Top = 52
        Width = 36
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA001'
      end
      object txtMQ002: TQRDBText
        Left = 98
        Top = 52
        Width = 100
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'MQ002'
      end
      object txtTA002: TQRDBText
        Left = 60
        Top = 68
        Width = 136
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA002'
      end
      object txtTA003: TQRDBText
        Left = 60
        Top = 84
        Width = 90
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA003'
        OnPrint = txtTA003Print
      end
      object txtTA004: TQRDBText
        Left = 60
        Top = 100
        Width = 50
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA004'
      end
      object txtMA002: TQRDBText
        Left = 112
        Top = 100
        Width = 86
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'MA002'
      end
      object txtTA025: TQRDBText
        Left = 60
        Top = 116
        Width = 136
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA025'
      end
      object txtTA034: TQRDBText
        Left = 60
        Top = 132
        Width = 136
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA034'
      end
      object txtTA009: TQRDBText
        Left = 260
        Top = 52
        Width = 50
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA009'
      end
      object txtMV002: TQRDBText
        Left = 312
        Top = 52
        Width = 86
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'MV002'
      end
      object txtTA005: TQRDBText
        Left = 260
        Top = 68
        Width = 140
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA005'
      end
      object txtTA006: TQRDBText
        Left = 260
        Top = 84
        Width = 140
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA006'
      end
      object txtTA007: TQRDBText
        Left = 260
        Top = 100
        Width = 140
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA007'
      end
      object txtTA013: TQRDBText
        Left = 260
        Top = 116
        Width = 140
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA013'
      end
      object txtTA008: TQRDBText
        Left = 260
        Top = 132
        Width = 140
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA008'
      end
      object txtTA014: TQRDBText
        Left = 472
        Top = 52
        Width = 118
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA014'
      end
      object txtTA031: TQRDBIDText
        Left = 472
        Top = 68
        Width = 118
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA031'
        Items.Strings = (
          '0=未处理'
          '1=维修中'
          '2=送原厂'
          '3=送供应商归还'
          '4=维修完工'
          '5=交货完成'
          '9=全部')
      end
      object txtTA030: TQRDBText
        Left = 472
        Top = 84
        Width = 118
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA030'
      end
      object txtTA015: TQRDBText
        Left = 472
        Top = 100
        Width = 118
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA015'
        OnPrint = txtTA015Print
      end
      object txtTA016: TQRDBText
        Left = 472
        Top = 116
        Width = 50
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA016'
      end
      object txtAMF002: TQRDBText
        Left = 524
        Top = 116
        Width = 66
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'AMF002'
      end
      object txtTA011: TQRDBText
        Left = 472
        Top = 132
        Width = 118
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA011'
        OnPrint = txtTA011Print
      end
      object lblTA010A: TQRLabel
        Left = 60
        Top = 148
        Width = 530
        Height = 14
        AutoSize = False
        OnPrint = lblTA010APrint
      end
      object lblTA010B: TQRLabel
        Left = 60
        Top = 162
        Width = 530
        Height = 14
        AutoSize = False
        OnPrint = lblTA010BPrint
      end
      object lblTA010C: TQRLabel
        Left = 60
        Top = 176
        Width = 530
        Height = 14
        AutoSize = False
        OnPrint = lblTA010CPrint
      end
      object txtTA017: TQRDBText
        Left = 60
        Top = 190
        Width = 530
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA017'
        AutoSize = False
      end
      object txtTA012: TQRDBText
        Left = 2000
        Top = 2
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA012'
        Enabled = False
      end
      object txtTA018: TQRDBText
        Left = 2000
        Top = 16
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA018'
        Enabled = False
      end
      object txtTA019: TQRDBText
        Left = 2000
        Top = 30
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA019'
        Enabled = False
      end
      object txtTA020: TQRDBText
        Left = 2000
        Top = 44
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA020'
        Enabled = False
      end
      object txtTA021: TQRDBText
        Left = 2000
        Top = 58
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA021'
        Enabled = False
      end
      object txtTA022: TQRDBText
        Left = 2000
        Top = 72
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA022'
        Enabled = False
      end
      object txtTA023: TQRDBText
        Left = 2000
        Top = 86
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA023'
        Enabled = False
      end
      object txtTA024: TQRDBText
        Left = 2000
        Top = 100
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA024'
        Enabled = False
      end
      object txtTA026: TQRDBText
        Left = 2000
        Top = 114
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA026'
        Enabled = False
      end
      object txtTA027: TQRDBText
        Left = 2000
        Top = 128
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA027'
        Enabled = False
      end
      object txtTA028: TQRDBText
        Left = 2000
        Top = 2
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA028'
        Enabled = False
      end
      object txtTA032: TQRDBText
        Left = 2000
        Top = 16
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA032'
        Enabled = False
      end
      object txtTA033: TQRDBText
        Left = 2000
        Top = 30
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA033'
        Enabled = False
      end
      object txtTA035: TQRDBText
        Left = 2000
        Top = 44
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA035'
        Enabled = False
      end
      object txtTA036: TQRDBText
        Left = 2000
        Top = 58
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA036'
        Enabled = False
      end
      object txtTA039: TQRDBText
        Left = 2000
        Top = 72
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA039'
        Enabled = False
      end
      object txtTA040: TQRDBText
        Left = 2000
        Top = 86
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA040'
        Enabled = False
      end
      object txtCOPMA003: TQRDBText
        Left = 2000
        Top = 100
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'COPMA003'
        Enabled = False
      end
      object txtCREATOR: TQRDBText
        Left = 2000
        Top = 114
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'CREATOR'
        Enabled = False
      end
      object txtMF002: TQRDBText
        Left = 2000
        Top = 128
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'MF002'
        Enabled = False
      end
      object txtTB011: TQRDBText
        Left = 2000
        Top = 2
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TB011'
        Enabled = False
      end
      object txtTA037: TQRDBIDText
        Left = 2000
        Top = 16
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA037'
        Enabled = False
        Items.Strings = (
          '1=二联式'
          '2=三联式'
          '3=二联式收银机发票'
          '4=三联式收银机发票'
          '5=电子计算机发票'
          '6=免用统一发票'
          'A=专用发票'
          'B=增值税普通发票'
          'D=服务性发票'
          'C=其他')
      end
    end
    inherited QRDetailBand: TQRBand
      Top = 236
      Height = 38
      inherited lblSeq: TQRLabel
        Left = 2000
        Enabled = False
      end
      object txtTB003: TQRDBText
        Left = 2
        Top = 3
        Width = 30
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TB003'
      end
      object txtTB004: TQRDBText
        Left = 36
        Top = 3
        Width = 100
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TB004'
      end
      object txtTB005: TQRDBText
        Left = 140
        Top = 3
        Width = 170
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TB005'
        AutoSize = False
      end
      object txtTB006: TQRDBText
        Left = 140
        Top = 21
        Width = 170
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TB006'
        AutoSize = False
      end
      object txtTB008: TQRDBText
        Left = 314
        Top = 3
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TB008'
      end
      object txtTB007: TQRDBText
        Left = 314
        Top = 21
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TB007'
        Alignment = taRightJustify
        AutoSize = False
        OnPrint = txtTB007Print
      end
      object txtTB009: TQRDBText
        Left = 378
        Top = 3
        Width = 80
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TB009'
        Alignment = taRightJustify
        AutoSize = False
        OnPrint = txtTB007Print
      end
      object txtTB010: TQRDBText
        Left = 378
        Top = 21
        Width = 80
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TB010'
        Alignment = taRightJustify
        AutoSize = False
        OnPrint = txtTB007Print
      end
      object txtTB012: TQRDBText
        Left = 462
        Top = 3
        Width = 130
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TB012'
        AutoSize = False
      end
    end
    inherited QRGroupFooter: TQRBand
      Top = 274
      Height = 490
    end
    inherited GroupFooterChildBand: TQRChildBand
      Top = 764
      object txtTA029: TQRDBText
        Left = 500
        Top = 0
        Width = 92
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'TA029'
        Alignment = taRightJustify
        AutoSize = False
        OnPrint = txtTB007Print
      end
      object txtAMF002_2: TQRDBText
        Left = 2000
        Top = 16
        Width = 60
        Height = 14
        DataSet = ClientDataSet1
        DataField = 'AMF002'
        Enabled = False
      end
    end
  end
end
