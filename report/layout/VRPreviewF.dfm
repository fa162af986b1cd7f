inherited frmVRPreview: TfrmVRPreview
  Width = 800
  Height = 600
  Caption = '凭证预览'
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 792
    Height = 26
    Align = alTop
    Flat = True
    object btnZoomToPage: TToolButton
      Left = 0
      Top = 0
      Hint = '显示整页'
      OnClick = btnZoomToPageClick
    end
    object btnZoomToWidth: TToolButton
      Left = 23
      Top = 0
      Hint = '显示页宽'
      OnClick = btnZoomToWidthClick
    end
    object lblScale: TLabel
      Left = 50
      Top = 6
      Width = 72
      Height = 13
      Caption = '缩放比率(%)'
    end
    object cboZoom: TComboBox
      Left = 124
      Top = 2
      Width = 57
      Height = 21
      Items.Strings = (
        '200'
        '150'
        '100'
        '75'
        '50'
        '20')
      TabOrder = 0
      OnClick = cboZoomClick
      OnExit = cboZoomExit
      OnKeyDown = cboZoomKeyDown
      OnKeyPress = cboZoomKeyPress
    end
    object btnPrint: TToolButton
      Left = 184
      Top = 0
      Hint = '打印'
      OnClick = btnPrintClick
    end
    object btnFirstPage: TToolButton
      Left = 207
      Top = 0
      Hint = '第一页'
      OnClick = btnFirstPageClick
    end
    object btnPreviousPage: TToolButton
      Left = 230
      Top = 0
      Hint = '上一页'
      OnClick = btnPreviousPageClick
    end
    object lblPageNo: TLabel
      Left = 256
      Top = 6
      Width = 24
      Height = 13
      Caption = '页次'
    end
    object edtPageNo: TEdit
      Left = 284
      Top = 2
      Width = 41
      Height = 21
      TabOrder = 1
      Text = '0'
      OnExit = edtPageNoExit
      OnKeyPress = edtPageNoKeyPress
    end
    object btnNextPage: TToolButton
      Left = 328
      Top = 0
      Hint = '下一页'
      OnClick = btnNextPageClick
    end
    object btnLastPage: TToolButton
      Left = 351
      Top = 0
      Hint = '最后一页'
      OnClick = btnLastPageClick
    end
    object btnSaveBMP: TToolButton
      Left = 374
      Top = 0
      Hint = '导出图片'
      DropdownMenu = pmuSaveBMP
      Style = tbsDropDown
    end
    object btnExit: TToolButton
      Left = 410
      Top = 0
      Hint = '退出'
      OnClick = btnExitClick
    end
    object btnEmail: TToolButton
      Left = 433
      Top = 0
      Hint = 'E-Mail'
      OnClick = btnEmailClick
    end
    object btnFax: TToolButton
      Left = 456
      Top = 0
      Hint = 'Fax'
      DropdownMenu = PopupMenuSendFax
      Style = tbsDropDown
      OnClick = btnFaxClick
    end
  end
  object QRPreview: TQRPreview
    Left = 0
    Top = 26
    Width = 792
    Height = 527
    Align = alClient
    OnPageAvailable = QRPreviewPageAvailable
  end
  object moPaperSize: TMemo
    Left = 8
    Top = 40
    Width = 89
    Height = 41
    Visible = False
    Lines.Strings = (
      'Default'
      'Letter'
      'LetterSmall'
      'Tabloid'
      'Ledger'
      'Legal'
      'Statement'
      'Executive'
      'A3'
      'A4'
      'A4Small'
      'A5'
      'B4'
      'B5'
      'Folio'
      'Quarto'
      'qr10X14'
      'qr11X17'
      'Note'
      'Env9'
      'Env10'
      'Env11'
      'Env12'
      'Env14'
      'CSheet'
      'DSheet'
      'ESheet'
      'Custom')
  end
  object moUnits: TMemo
    Left = 104
    Top = 40
    Width = 89
    Height = 41
    Visible = False
    Lines.Strings = (
      'MM'
      'Inches'
      'Pixels'
      'Characters'
      'Native')
  end
  object StatusBar: TStatusBar
    Left = 0
    Top = 553
    Width = 792
    Height = 19
    Panels = <
      item
        Alignment = taRightJustify
        Width = 120
      end
      item
        Text = ' 纸张格式 : '
        Width = 400
      end>
  end
  object pmuSaveBMP: TPopupMenu
    object pmBMP: TMenuItem
      Caption = '转出成 .BMP档'
      OnClick = pmBMPClick
    end
    object pmGIF: TMenuItem
      Caption = '转出成 .GIF档'
      OnClick = pmGIFClick
    end
    object pmJPG: TMenuItem
      Caption = '转出成 .JPG档'
      OnClick = pmJPGClick
    end
    object pmPDF: TMenuItem
      Caption = '转出成 .PDF档'
      OnClick = pmPDFClick
    end
  end
  object PopupMenuSendFax: TPopupMenu
  end
end
