inherited frmVROpt: TfrmVROpt
  Width = 706
  Height = 426
  Caption = 'frmVROpt'
  OnClose = FormClose
  inherited pgOption: TExtPageControl
    inherited tsOption2: TTabSheet
      object chkTotalPrint: TBitCheckBox
        Left = 4
        Top = 40
        Width = 120
        Height = 17
        Caption = '每页打印合计'
        TabOrder = 3
      end
      object grpNote: TGroupBox
        Left = 4
        Top = 64
        Width = 520
        Height = 105
        Caption = '页脚'
        TabOrder = 4
        object lblNoteID: TLabel
          Left = 8
          Top = 20
          Width = 26
          Height = 13
          Caption = '编号'
        end
        object lblNote1: TLabel
          Left = 8
          Top = 44
          Width = 39
          Height = 13
          Caption = '页脚一'
        end
        object lblNote2: TLabel
          Left = 8
          Top = 64
          Width = 39
          Height = 13
          Caption = '页脚二'
        end
        object lblNote3: TLabel
          Left = 8
          Top = 84
          Width = 39
          Height = 13
          Caption = '页脚三'
        end
        object edtNoteID: TEdit
          Left = 56
          Top = 16
          Width = 73
          Height = 21
          Hint = '[F2]页脚信息查询'
          MaxLength = 6
          TabOrder = 0
          OnEnter = edtNoteIDEnter
          OnExit = edtNoteIDExit
        end
        object btnNote: TF2Button
          Left = 131
          Top = 16
          Width = 21
          Height = 21
          Hint = '页脚信息查询'
          Flat = True
          GlyphIndex = 81
          F2Control = edtNoteID
        end
        object edtNote1: TEdit
          Left = 56
          Top = 40
          Width = 455
          Height = 21
          TabOrder = 1
        end
        object edtNote2: TEdit
          Left = 56
          Top = 60
          Width = 455
          Height = 21
          TabOrder = 2
        end
        object edtNote3: TEdit
          Left = 56
          Top = 80
          Width = 455
          Height = 21
          TabOrder = 3
        end
      end
      object chkNoteEPPrint: TBitCheckBox
        Left = 530
        Top = 72
        Width = 120
        Height = 17
        Caption = '每页打印页脚'
        TabOrder = 5
      end
      object grpSignIn: TGroupBox
        Left = 4
        Top = 172
        Width = 520
        Height = 105
        Caption = '签核'
        TabOrder = 6
        object lblSignInID: TLabel
          Left = 8
          Top = 20
          Width = 26
          Height = 13
          Caption = '编号'
        end
        object lblSignIn1: TLabel
          Left = 8
          Top = 44
          Width = 39
          Height = 13
          Caption = '签核一'
        end
        object lblSignIn2: TLabel
          Left = 8
          Top = 64
          Width = 39
          Height = 13
          Caption = '签核二'
        end
        object lblSignIn3: TLabel
          Left = 8
          Top = 84
          Width = 39
          Height = 13
          Caption = '签核三'
        end
        object edtSignInID: TEdit
          Left = 56
          Top = 16
          Width = 73
          Height = 21
          Hint = '[F2]签核信息查询'
          MaxLength = 6
          TabOrder = 0
          OnEnter = edtSignInIDEnter
          OnExit = edtSignInIDExit
        end
        object btnSignIn: TF2Button
          Left = 131
          Top = 16
          Width = 21
          Height = 21
          Hint = '签核信息查询'
          Flat = True
          GlyphIndex = 81
          F2Control = edtSignInID
        end
        object edtSignIn1: TEdit
          Left = 56
          Top = 40
          Width = 455
          Height = 21
          TabOrder = 1
        end
        object edtSignIn2: TEdit
          Left = 56
          Top = 60
          Width = 455
          Height = 21
          TabOrder = 2
        end
        object edtSignIn3: TEdit
          Left = 56
          Top = 80
          Width = 455
          Height = 21
          TabOrder = 3
        end
      end
      object chkSignInEPPrint: TBitCheckBox
        Left = 530
        Top = 180
        Width = 120
        Height = 17
        Caption = '每页打印签核'
        TabOrder = 7
      end
    end
  end
  inherited Panel1: TPanel
    inherited btnOk: TButton
      Hint = '打印'
      ShowHint = True
    end
    inherited btnPreview: TButton
      Hint = '预览'
      ShowHint = True
    end
    inherited btnDesign: TButton
      Hint = '设计凭证'
      ShowHint = True
    end
    inherited btnPrintSetup: TButton
      Hint = '设置打印机'
      ShowHint = True
    end
  end
end
