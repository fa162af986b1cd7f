object frmEmailSubject: TfrmEmailSubject
  Width = 360
  Height = 120
  BorderStyle = bsDialog
  Caption = 'E-Mail 主题'
  Font.Charset = GB2312_CHARSET
  Font.Height = -12
  Font.Name = '宋体'
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  object Label1: TLabel
    Left = 12
    Top = 16
    Width = 60
    Height = 12
    Caption = 'E-Mail主题'
  end
  object edtSubject: TEdit
    Left = 80
    Top = 12
    Width = 260
    Height = 20
    TabOrder = 0
  end
  object BitBtn1: TBitBtn
    Left = 140
    Top = 48
    Width = 75
    Height = 25
    Caption = '确定'
    Default = True
    ModalResult = 1
    TabOrder = 1
    OnClick = BitBtn1Click
  end
end
