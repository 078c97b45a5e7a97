object IWFormPolicyDesigner: TIWFormPolicyDesigner
  Title = 'Form Policy'
  Width = 849
  Height = 495
  OnCreate = IWAppFormCreate
  OnRender = IWAppFormRender
  object IWRegion2: TIWRegion
    Left = 24
    Top = 16
    Width = 689
    Height = 25
    Color = 16311509
    BorderWidth = 1
    object IWImageFile1: TIWImageFile
      Left = 4
      Top = 4
      Width = 16
      Height = 16
      URL = '/files/policy.gif'
      Cacheable = True
    end
    object lbFormPolicy: TIWLabel
      Left = 25
      Top = 4
      Width = 79
      Height = 16
      Caption = 'Form Policy'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Style = [fsBold]
    end
  end
  object IWRegion1: TIWRegion
    Left = 24
    Top = 40
    Width = 689
    Height = 321
    BorderWidth = 1
    object edAddPolicy: TIWEdit
      Left = 16
      Top = 14
      Width = 121
      Height = 21
      Font.Size = 10
      OnAsyncKeyUp = edAddPolicyAsyncKeyUp
    end
    object btAddPolicy: TIWButton
      Left = 143
      Top = 12
      Width = 100
      Height = 25
      Caption = 'Add Policy'
      Default = True
      Font.Size = 10
      OnClick = btAddPolicyClick
    end
    object btDelPolicy: TIWButton
      Left = 249
      Top = 12
      Width = 100
      Height = 25
      Caption = 'Delete Policy'
      Font.Size = 10
      ClickScript = 'return confirm("Are you sure you want to delete the selected Policy?");'
      OnClick = btDelPolicyClick
    end
    object lbWarning: TIWLabel
      Left = 355
      Top = 14
      Width = 63
      Height = 16
      Caption = 'lbWarning'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Color = clWebRed
      WordWrap = True
      LiveRegion = True
      MessageFor = 'edAddPolicy'
    end
    object lbPolicies: TIWLabel
      Left = 16
      Top = 49
      Width = 46
      Height = 16
      Caption = 'Policies'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object tvPolicies: TIWTreeView
      Left = 16
      Top = 71
      Width = 200
      Height = 200
      Font.Name = 'Tahoma'
      Font.Size = 10
      BorderWidth = 1
      OnTreeItemClick = tvPoliciesTreeItemClick
    end
    object rgPolicyType: TIWRadioGroup
      Left = 232
      Top = 71
      Width = 233
      Height = 81
      Hint = 'Policy type'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Items.Strings = (
        '<img src="/files/disable.gif"> Set policy type as enable/disable'
        '<img src="/files/hide.gif"> Set policy type as show/hide'
        '<img src="/files/custom.gif"> Set policy type as custom action'
        '<img src="/files/readonly.gif"> Set policy type as readonly')
      ItemIndex = 0
      OnClick = rgPolicyTypeClick
    end
    object btAddComp: TIWButton
      Left = 232
      Top = 158
      Width = 145
      Height = 25
      Caption = 'Add Component'
      Font.Size = 10
      OnClick = btAddCompClick
    end
    object btDelComp: TIWButton
      Left = 232
      Top = 189
      Width = 145
      Height = 25
      Caption = 'Delete Component'
      Font.Size = 10
      ClickScript = 'return confirm("Are you sure you want to delete the selected Component?");'
      OnClick = btDelCompClick
    end
    object lbComponents: TIWLabel
      Left = 471
      Top = 47
      Width = 78
      Height = 16
      Caption = 'Components'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object tvComponents: TIWTreeView
      Left = 471
      Top = 71
      Width = 200
      Height = 200
      Font.Name = 'Tahoma'
      Font.Size = 10
      BorderWidth = 1
      OnTreeItemClick = tvComponentsTreeItemClick
    end
    object btOK: TIWButton
      Left = 498
      Top = 277
      Width = 84
      Height = 25
      Caption = 'OK'
      Font.Size = 10
      OnClick = btOKClick
    end
    object btCancel: TIWButton
      Left = 588
      Top = 277
      Width = 84
      Height = 25
      Caption = 'Cancel'
      Font.Size = 10
      OnClick = btCancelClick
    end
  end
end
