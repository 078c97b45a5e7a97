object TestPage: TTestPage
  Title = 'Test page'
  Width = 600
  Height = 400
  OnCreate = IWAppFormCreate
  OnRender = IWAppFormRender
  object Region: TIWRegion
    Left = 8
    Top = 8
    Width = 580
    Height = 380
    object btCount: TIWButton
      Left = 8
      Top = 8
      Width = 90
      Height = 25
      Caption = 'Count'
      OnClick = btCountClick
    end
    object btDisabled: TIWButton
      Left = 8
      Top = 40
      Width = 90
      Height = 25
      Enabled = False
      Caption = 'Disabled'
      OnClick = btCountClick
    end
    object btHidden: TIWButton
      Left = 8
      Top = 72
      Width = 90
      Height = 25
      Visible = False
      Caption = 'Hidden'
      OnClick = btCountClick
    end
    object btConfirm: TIWButton
      Left = 8
      Top = 104
      Width = 90
      Height = 25
      Caption = 'Confirm'
      ClickScript = 'return confirm("Are you sure?");'
      OnClick = btCountClick
    end
    object btFail: TIWButton
      Left = 8
      Top = 136
      Width = 90
      Height = 25
      Caption = 'Fail'
      OnClick = btFailClick
    end
    object btNext: TIWButton
      Left = 8
      Top = 168
      Width = 90
      Height = 25
      Caption = 'Next'
      OnClick = btNextClick
    end
    object btRenew: TIWButton
      Left = 8
      Top = 200
      Width = 90
      Height = 25
      Caption = 'Sign in'
      OnClick = btRenewClick
    end
    object btSlow: TIWButton
      Left = 8
      Top = 232
      Width = 90
      Height = 25
      Caption = 'Slow'
      OnClick = btSlowClick
    end
    object btHash: TIWButton
      Left = 8
      Top = 264
      Width = 90
      Height = 25
      Caption = 'Hash'
      OnClick = btHashClick
    end
    object btEnd: TIWButton
      Left = 8
      Top = 296
      Width = 90
      Height = 25
      Caption = 'Sign out'
      OnClick = btEndClick
    end
    object btSignInLater: TIWButton
      Left = 8
      Top = 328
      Width = 90
      Height = 25
      Caption = 'Sign in later'
      OnClick = btSignInLaterClick
    end
    object btItem0: TIWButton
      Left = 340
      Top = 72
      Width = 120
      Height = 25
      Caption = 'Act on item 0'
      OnClick = btCountClick
    end
    object edName: TIWEdit
      Left = 120
      Top = 8
      Width = 150
      Height = 21
      MaxLength = 20
      OnAsyncKeyUp = edNameAsyncKeyUp
    end
    object btNeedsName: TIWButton
      Left = 280
      Top = 8
      Width = 90
      Height = 25
      Enabled = False
      Caption = 'Go'
      OnClick = btCountClick
    end
    object lbCount: TIWLabel
      Left = 120
      Top = 40
      Width = 200
      Height = 16
    end
    object tvItems: TIWTreeView
      Left = 120
      Top = 72
      Width = 200
      Height = 200
      OnTreeItemClick = tvItemsTreeItemClick
    end
  end
end
