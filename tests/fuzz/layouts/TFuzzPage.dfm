object FuzzPage: TFuzzPage
  Width = 640
  Height = 480
  Title = 'Fuzz page'
  OnCreate = IWAppFormCreate
  OnRender = IWAppFormRender
  object Region: TIWRegion
    Left = 0
    Top = 0
    Width = 640
    Height = 480
    object btEdit: TIWButton
      Left = 8
      Top = 8
      Width = 80
      Height = 24
      Caption = 'Edit'
      OnClick = btEditClick
    end
    object btPost: TIWButton
      Left = 96
      Top = 8
      Width = 80
      Height = 24
      Caption = 'Post'
      OnClick = btPostClick
    end
    object btFail: TIWButton
      Left = 184
      Top = 8
      Width = 80
      Height = 24
      Caption = 'Fail'
      OnClick = btFailClick
    end
    object btNext: TIWButton
      Left = 272
      Top = 8
      Width = 80
      Height = 24
      Caption = 'Next'
      OnClick = btNextClick
    end
    object btHidden: TIWButton
      Left = 360
      Top = 8
      Width = 80
      Height = 24
      Visible = False
      Caption = 'Hidden'
      OnClick = btEditClick
    end
    object btDisabled: TIWButton
      Left = 448
      Top = 8
      Width = 80
      Height = 24
      Enabled = False
      Caption = 'Disabled'
      OnClick = btEditClick
    end
    object edText: TIWEdit
      Left = 8
      Top = 40
      Width = 160
      Height = 21
      MaxLength = 40
      OnAsyncKeyUp = edTextAsyncKeyUp
    end
    object edSecret: TIWEdit
      Left = 176
      Top = 40
      Width = 160
      Height = 21
      PasswordPrompt = True
    end
    object edReadOnly: TIWEdit
      Left = 344
      Top = 40
      Width = 160
      Height = 21
      ReadOnly = True
    end
    object lbText: TIWLabel
      Left = 8
      Top = 68
      Width = 300
      Height = 16
    end
    object dbName: TIWDBEdit
      Left = 8
      Top = 92
      Width = 160
      Height = 21
      DataField = 'Name'
    end
    object dbLabel: TIWDBLabel
      Left = 176
      Top = 92
      Width = 160
      Height = 16
      DataField = 'Name'
    end
    object dbFlag: TIWDBCheckBox
      Left = 344
      Top = 92
      Width = 120
      Height = 16
      Caption = 'Flag'
      DataField = 'Flag'
      ValueChecked = 'true'
      ValueUnchecked = 'false'
    end
    object rgChoice: TIWRadioGroup
      Left = 8
      Top = 120
      Width = 200
      Height = 60
      Items.Strings = (
        'One'
        'Two'
        'Three')
      OnClick = rgChoiceClick
    end
    object imIcon: TIWImageFile
      Left = 216
      Top = 120
      Width = 16
      Height = 16
      URL = '/files/user.gif'
      Cacheable = True
    end
    object tabs: TIWTabControl
      Left = 8
      Top = 190
      Width = 300
      Height = 100
      object tabFirst: TIWTabPage
        Left = 0
        Top = 20
        Width = 300
        Height = 80
        Title = 'First'
        object btInFirst: TIWButton
          Left = 8
          Top = 8
          Width = 80
          Height = 24
          Caption = 'In first'
          OnClick = btEditClick
        end
      end
      object tabSecond: TIWTabPage
        Left = 0
        Top = 20
        Width = 300
        Height = 80
        Title = 'Second'
        object edInSecond: TIWEdit
          Left = 8
          Top = 8
          Width = 120
          Height = 21
        end
      end
    end
    object tvTree: TIWTreeView
      Left = 320
      Top = 190
      Width = 300
      Height = 200
      OnTreeItemClick = tvTreeTreeItemClick
    end
  end
end
