inherited frmVRConvPic: TfrmVRConvPic
  Width = 300
  Height = 130
  BorderIcons = []
  BorderStyle = bsDialog
  Caption = '转图档中'
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  object ProgressBar: TProgressBar
    Left = 12
    Top = 12
    Width = 268
    Height = 16
    Min = 0
    Max = 100
  end
  object Label1: TLabel
    Left = 12
    Top = 40
    Width = 60
    Height = 13
    Caption = '当前页数:'
  end
  object lblState: TLabel
    Left = 80
    Top = 40
    Width = 200
    Height = 13
    Alignment = taCenter
    AutoSize = False
  end
  object btnCancel: TButton
    Left = 112
    Top = 64
    Width = 75
    Height = 25
    Caption = '取消'
    TabOrder = 0
    OnClick = btnCancelClick
  end
end
