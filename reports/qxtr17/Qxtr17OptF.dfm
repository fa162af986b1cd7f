inherited frmQxtr17: TfrmQxtr17
  Width = 650
  Height = 481
  Caption = '叫修报价单'
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object lblTA001: TLabel
        Left = 8
        Top = 12
        Width = 78
        Height = 13
        Caption = '选择叫修单别'
      end
      object txtTA001: TLabel
        Left = 176
        Top = 12
        Width = 6
        Height = 13
      end
      object edtTA001: TEdit
        Left = 92
        Top = 8
        Width = 53
        Height = 21
        Hint = '[F2] 单别信息查询'
        TabOrder = 0
        OnEnter = edtTA001Enter
        OnExit = edtTA001Exit
      end
      object F2Button1: TF2Button
        Left = 147
        Top = 8
        Width = 21
        Height = 21
        Hint = '单别信息查询'
        Flat = True
        GlyphIndex = 8
        F2Control = edtTA001
        Gap = 2
      end
      object splTA002: TSelectPanel
        Left = 8
        Top = 36
        Width = 353
        Height = 45
        Caption = '选择叫修单号'
        Style = sp_UserChoice
        UserChoice = True
        HintWord = '区间选择'
        BeginWords.Strings = (
          '起')
        FinalWords.Strings = (
          '止')
        DateSign = '/'
        CanOpenWin = True
        SortListBox = True
        OtherWidth = 353
        OtherHeight = 45
        GlyphIndex = 8
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]单号信息开窗'
          '单号信息开窗'
          '[F2]单号信息开窗'
          '单号信息开窗'
          '[F2]单号信息开窗'
          '单号信息开窗'
          '多选-删除一笔信息'
          '多选-删除己选信息')
        TabOrder = 1
      end
      object splTA003: TSelectPanel
        Left = 8
        Top = 84
        Width = 353
        Height = 45
        Caption = '选择单据日期'
        Style = sp_Range
        OtherWidth = 200
        OtherHeight = 105
        GlyphIndex = 9
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2] 日期快手'
          '日期快手'
          '[F2] 日期快手'
          '日期快手'
          '多选-己选择的信息'
          '多选-信息开窗'
          '多选-删除一笔信息'
          '多选-删除己选信息')
        TabOrder = 2
      end
      object splTA015: TSelectPanel
        Left = 8
        Top = 132
        Width = 353
        Height = 45
        Caption = '选择审核日期'
        Style = sp_Range
        OtherWidth = 200
        OtherHeight = 105
        GlyphIndex = 9
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2] 日期快手'
          '日期快手'
          '[F2] 日期快手'
          '日期快手'
          '多选-己选择的信息'
          '多选-信息开窗'
          '多选-删除一笔信息'
          '多选-删除己选信息')
        TabOrder = 3
      end
      object splTA009: TSelectPanel
        Left = 8
        Top = 180
        Width = 353
        Height = 45
        Caption = '选择接单人员'
        Style = sp_UserChoice
        UserChoice = False
        OtherWidth = 353
        OtherHeight = 45
        GlyphIndex = 39
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2] 接单人员信息查询'
          '接单人员信息查询'
          '[F2] 接单人员信息查询'
          '接单人员信息查询'
          '[F2] 接单人员信息查询'
          '接单人员信息查询'
          '多选-删除一笔信息'
          '多选-删除己选信息')
        TabOrder = 4
      end
    end
    object TabSheet1: TTabSheet
      Caption = '高级选项'
      PageIndex = 1
      object Label2: TLabel
        Left = 8
        Top = 12
        Width = 65
        Height = 13
        Caption = '选择状态码'
      end
      object Label3: TLabel
        Left = 8
        Top = 40
        Width = 78
        Height = 13
        Caption = '选择审核状态'
      end
      object Label4: TLabel
        Left = 8
        Top = 68
        Width = 78
        Height = 13
        Caption = '选择打印状态'
      end
      object cboTA031: TComboBox
        Left = 92
        Top = 8
        Width = 145
        Height = 21
        Style = csDropDownList
        Items.Strings = (
          '未处理'
          '维修中'
          '送原厂'
          '送供应商归还'
          '维修完工'
          '交货完成'
          '全部')
        TabOrder = 0
      end
      object cboTA030: TComboBox
        Left = 92
        Top = 36
        Width = 145
        Height = 21
        Style = csDropDownList
        Items.Strings = (
          '已审核'
          '未审核'
          '作废'
          '全部')
        TabOrder = 1
      end
      object cboTA019: TComboBox
        Left = 92
        Top = 64
        Width = 145
        Height = 21
        Style = csDropDownList
        Items.Strings = (
          '已打印'
          '未打印'
          '全部')
        TabOrder = 2
      end
      object rgpPrintType: TQwRadioGroup
        Left = 8
        Top = 96
        Width = 229
        Height = 45
        Caption = '选择打印'
        Columns = 2
        Items.Strings = (
          '按品号'
          '按类别')
        TabOrder = 3
        OnClick = rgpPrintTypeClick
      end
    end
    inherited tsFEP: TTabSheet
      inherited cboSendWay: TComboBox
        Items.Strings = (
          'FAX To 客户'
          'Email To 客户'
          'FAX To 自定义对象'
          'Email To 自定义对象')
      end
    end
  end
end
