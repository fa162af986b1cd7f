inherited frmVRSendOut: TfrmVRSendOut
  Width = 320
  Height = 150
  BorderIcons = []
  BorderStyle = bsDialog
  Caption = '传送'
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  object ProgressBar1: TProgressBar
    Left = 12
    Top = 12
    Width = 288
    Height = 16
    Min = 0
    Max = 100
  end
  object Label2: TLabel
    Left = 12
    Top = 40
    Width = 48
    Height = 13
    Caption = '接收者:'
  end
  object txtReceiver: TLabel
    Left = 72
    Top = 40
    Width = 160
    Height = 13
  end
  object txtReceiveCnt: TLabel
    Left = 240
    Top = 40
    Width = 60
    Height = 13
  end
  object Label1: TLabel
    Left = 12
    Top = 60
    Width = 60
    Height = 13
    Caption = '转换页数:'
  end
  object txtPageCnt: TLabel
    Left = 80
    Top = 60
    Width = 120
    Height = 13
  end
  object btnCancel: TButton
    Left = 122
    Top = 84
    Width = 75
    Height = 25
    Caption = '取消'
    TabOrder = 0
    OnClick = btnCancelClick
  end
end
