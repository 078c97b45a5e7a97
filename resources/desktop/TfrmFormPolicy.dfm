object frmFormPolicy: TfrmFormPolicy
  Caption = 'Form Policies'
  ClientWidth = 560
  ClientHeight = 400
  BorderStyle = bsDialog
  Position = poScreenCenter
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  object lbComponents: TLabel
    Left = 8
    Top = 8
    Width = 200
    Height = 13
    Caption = 'Components of the form:'
  end
  object tvComponents: TTreeView
    Left = 8
    Top = 26
    Width = 200
    Height = 330
    TabOrder = 0
    HideSelection = False
    Images = ilComponents
  end
  object btAddComponent: TButton
    Left = 216
    Top = 120
    Width = 80
    Height = 25
    Caption = 'Add >'
    TabOrder = 1
    OnClick = btAddComponentClick
  end
  object btDelete: TButton
    Left = 216
    Top = 152
    Width = 80
    Height = 25
    Caption = 'Delete'
    TabOrder = 2
    OnClick = btDeleteClick
  end
  object lbPolicies: TLabel
    Left = 304
    Top = 8
    Width = 248
    Height = 13
    Caption = 'Policies:'
  end
  object tvPolicies: TTreeView
    Left = 304
    Top = 26
    Width = 248
    Height = 200
    TabOrder = 3
    HideSelection = False
    Images = ilPolicies
    OnChange = tvPoliciesChange
  end
  object lbPolicyName: TLabel
    Left = 304
    Top = 236
    Width = 160
    Height = 13
    Caption = 'New policy name:'
  end
  object edPolicyName: TEdit
    Left = 304
    Top = 254
    Width = 160
    Height = 21
    TabOrder = 4
  end
  object btAddPolicy: TButton
    Left = 472
    Top = 252
    Width = 80
    Height = 25
    Caption = 'Add Policy'
    TabOrder = 5
    OnClick = btAddPolicyClick
  end
  object rgPolicyType: TRadioGroup
    Left = 304
    Top = 284
    Width = 248
    Height = 72
    Caption = 'Policy type'
    Columns = 2
    Items.Strings = (
      'Enable/Disable'
      'Show/Hide'
      'Custom Action'
      'Read Only')
    TabOrder = 6
    OnClick = rgPolicyTypeClick
  end
  object lbMessage: TLabel
    Left = 8
    Top = 370
    Width = 380
    Height = 13
    Font.Color = clRed
  end
  object btOK: TButton
    Left = 396
    Top = 366
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 7
  end
  object btCancel: TButton
    Left = 477
    Top = 366
    Width = 75
    Height = 25
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
    TabOrder = 8
  end
  object ilComponents: TImageList
    ResourceNames = (
      'FP_class_form'
      'FP_class_label'
      'FP_class_edit'
      'FP_class_button'
      'FP_class_checkbox'
      'FP_class_radio'
      'FP_class_menuitem'
      'FP_class_listbox'
      'FP_class_memo'
      'FP_class_other')
  end
  object ilPolicies: TImageList
    ResourceNames = (
      'FP_policy_enabledisable'
      'FP_policy_showhide'
      'FP_policy_custom'
      'FP_policy_readonly'
      'FP_policy_component')
  end
end
