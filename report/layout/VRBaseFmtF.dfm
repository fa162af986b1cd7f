inherited frmVRBaseFmt: TfrmVRBaseFmt
  Width = 753
  Height = 547
  Caption = 'frmVRBaseFmt'
  Font.Charset = GB2312_CHARSET
  Font.Height = -11
  Font.Name = '宋体'
  Scaled = False
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnKeyDown = FormKeyDown
  object QuickRep1: TQuickRep
    Left = 8
    Top = 8
    Width = 653
    Height = 845
    DataSet = ClientDataSet1
    Functions.Strings = (
      'PAGENUMBER=0'
      'COLUMNNUMBER=1'
      'REPORTTITLE=''''')
    Options = [FirstPageHeader, LastPageFooter]
    Page.Units = MM
    Page.PaperSize = Letter
    Page.Length = 279.4
    Page.Width = 215.9
    Page.TopMargin = 10
    Page.BottomMargin = 10
    Page.LeftMargin = 10
    Page.RightMargin = 10
    Zoom = 80
    PrintIfEmpty = True
    PrintPicture = True
    PageStyle = 0
    BeforePrint = QuickRep1BeforePrint
    OnPreview = QuickRep1Preview
    OnStartPage = QuickRep1StartPage
    object qrLostFocus: TQRLabel
      Left = 2000
      Top = 2000
      Width = 1
      Height = 1
      Enabled = False
      Caption = ' '
    end
  end
  object ClientDataSet1: TClientDataSet
    ProviderName = 'pvdMain'
  end
  object ClientDataSet2: TClientDataSet
  end
  object dsBarCode: TDataSource
    DataSet = ClientDataSet1
  end
  object PopupMenu1: TPopupMenu
    OnPopup = PopupMenu1Popup
    object ShowObjectInsp1: TMenuItem
      Caption = '显示元件检示器'
      OnClick = ShowObjectInsp1Click
    end
    object mnuDOCtoEMF: TMenuItem
      Caption = 'Word doc转emf图档'
      OnClick = mnuDOCtoEMFClick
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object nuAlignToGrid: TMenuItem
      Caption = '对齐格线'
      OnClick = nuAlignToGridClick
    end
    object nuBringToFront: TMenuItem
      Caption = '提至上一层'
      OnClick = nuBringToFrontClick
    end
    object nuSendToBack: TMenuItem
      Caption = '移至下一层'
      OnClick = nuSendToBackClick
    end
    object N5: TMenuItem
      Caption = '-'
    end
    object nuAlignSelected: TMenuItem
      Caption = '元件对齐'
      OnClick = nuAlignSelectedClick
    end
    object nuSize: TMenuItem
      Caption = '大小'
      OnClick = nuSizeClick
    end
    object sss1: TMenuItem
      Caption = '缩放'
      OnClick = sss1Click
    end
    object miDel: TMenuItem
      Caption = '删除(&Del)'
      Enabled = False
      OnClick = miDelClick
    end
    object N2: TMenuItem
      Caption = '-'
    end
    object nuSave: TMenuItem
      Caption = '保存格式(&S)'
      ShortCut = 16467
      OnClick = nuSaveClick
    end
    object nuSaveAs: TMenuItem
      Caption = '另存格式(&N)'
      ShortCut = 16462
      OnClick = nuSaveAsClick
    end
    object nuSaveLoc: TMenuItem
      Caption = '保存本地'
      Visible = False
      OnClick = nuSaveLocClick
    end
    object nuLoadLoc: TMenuItem
      Caption = '加载本地'
      Visible = False
      OnClick = nuLoadLocClick
    end
  end
  object DreamDesigner1: TDreamDesigner
    AllowedActions = [atSelect, atMove, atResize, atShow, atEdit]
    PopupMenu = PopupMenu1
    ShowEvents = False
    SnapToGrid = True
    StartStopKey = 16507
    StoreChanges = True
    OnActiveChanged = DreamDesigner1ActiveChanged
    OnDeleteComponent = DreamDesigner1DeleteComponent
    OnShowProperty = DreamDesigner1ShowProperty
    OnDragOver = DreamDesigner1DragOver
    OnDragDrop = DreamDesigner1DragDrop
    OnSaveChanges = DreamDesigner1SaveChanges
    OnLoadChanges = DreamDesigner1LoadChanges
  end
  object SQLReBuilder: TVRSQLBuilder
    OwnerFmtClass = 'TfrmVRBaseFmt'
  end
  object memoChCapital: TMemo
    Left = 680
    Top = 8
    Width = 41
    Height = 89
    Visible = False
    Lines.Strings = (
      '零'
      '壹'
      '贰'
      '叁'
      '肆'
      '伍'
      '陆'
      '柒'
      '捌'
      '玖'
      '仟'
      '佰'
      '拾'
      '角'
      '分'
      ' '
      '万'
      '亿'
      '元'
      '整'
      '负'
      '人民币合计')
  end
end
