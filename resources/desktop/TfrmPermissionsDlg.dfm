object frmPermissionsDlg: TfrmPermissionsDlg
  Caption = 'Permissions'
  ClientWidth = 420
  ClientHeight = 364
  BorderStyle = bsDialog
  Position = poScreenCenter
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  OnShow = FormShow
  object lbPermissions: TLabel
    Left = 8
    Top = 8
    Width = 260
    Height = 13
    Caption = 'Permissions and form policies:'
  end
  object tvPermissions: TTreeView
    Left = 8
    Top = 26
    Width = 260
    Height = 290
    TabOrder = 0
    HideSelection = False
    Images = ilPermissions
    OnChange = tvPermissionsChange
  end
  object lbName: TLabel
    Left = 280
    Top = 26
    Width = 130
    Height = 13
    Caption = 'Name:'
  end
  object edName: TEdit
    Left = 280
    Top = 44
    Width = 130
    Height = 21
    TabOrder = 1
  end
  object btAdd: TButton
    Left = 280
    Top = 76
    Width = 130
    Height = 25
    Caption = 'Add'
    TabOrder = 2
    OnClick = btAddClick
  end
  object btRename: TButton
    Left = 280
    Top = 108
    Width = 130
    Height = 25
    Caption = 'Rename'
    TabOrder = 3
    OnClick = btRenameClick
  end
  object btDelete: TButton
    Left = 280
    Top = 140
    Width = 130
    Height = 25
    Caption = 'Delete'
    TabOrder = 4
    OnClick = btDeleteClick
  end
  object lbMessage: TLabel
    Left = 8
    Top = 324
    Width = 320
    Height = 32
    WordWrap = True
    Font.Color = clRed
  end
  object btClose: TButton
    Left = 335
    Top = 331
    Width = 75
    Height = 25
    Caption = 'Close'
    Default = True
    Cancel = True
    ModalResult = 1
    TabOrder = 5
  end
  object ilPermissions: TImageList
    ResourceNames = (
      'PD_permission'
      'PD_policy')
  end
end
