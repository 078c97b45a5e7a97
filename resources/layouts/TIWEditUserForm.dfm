object IWEditUserForm: TIWEditUserForm
  Width = 558
  Height = 414
  Title = 'Edit User'
  LockUntilLoaded = True
  LockOnSubmit = True
  ShowHint = True
  object IWRegion2: TIWRegion
    Left = 24
    Top = 16
    Width = 329
    Height = 25
    Color = 16311509
    BorderWidth = 1
    object IWImageFile1: TIWImageFile
      Left = 4
      Top = 4
      Width = 16
      Height = 16
      URL = '/files/user.gif'
      Cacheable = True
    end
    object lbFormPolicy: TIWLabel
      Left = 22
      Top = 4
      Width = 62
      Height = 16
      Caption = 'Edit User'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Style = [fsBold]
    end
  end
  object IWRegion1: TIWRegion
    Left = 24
    Top = 40
    Width = 329
    Height = 257
    BorderWidth = 1
    object lbUserName: TIWLabel
      Left = 16
      Top = 16
      Width = 69
      Height = 16
      Caption = 'User Name'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edUserName: TIWDBEdit
      Left = 120
      Top = 16
      Width = 191
      Height = 21
      TabOrder = 2
      DataSource = dsUsers
    end
    object lbFullName: TIWLabel
      Left = 16
      Top = 43
      Width = 62
      Height = 16
      Caption = 'Full Name'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edFullName: TIWDBEdit
      Left = 120
      Top = 43
      Width = 191
      Height = 21
      TabOrder = 3
      DataSource = dsUsers
    end
    object lbPassword: TIWLabel
      Left = 16
      Top = 70
      Width = 60
      Height = 16
      Caption = 'Password'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edPassword: TIWDBEdit
      Left = 120
      Top = 70
      Width = 191
      Height = 21
      TabOrder = 6
      PasswordPrompt = True
      DataSource = dsUsers
    end
    object lbVerify: TIWLabel
      Left = 16
      Top = 97
      Width = 101
      Height = 16
      Caption = 'Verify Password'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edVerify: TIWEdit
      Left = 120
      Top = 97
      Width = 191
      Height = 21
      TabOrder = 5
      PasswordPrompt = True
    end
    object IWLabel1: TIWLabel
      Left = 16
      Top = 144
      Width = 83
      Height = 16
      Caption = 'Access Count'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object lbAccessCount: TIWDBLabel
      Left = 105
      Top = 144
      Width = 90
      Height = 16
      Font.Name = 'Tahoma'
      Font.Size = 10
      DataSource = dsUsers
    end
    object cbEnabled: TIWDBCheckBox
      Left = 240
      Top = 144
      Width = 73
      Height = 21
      TabOrder = 4
      Caption = 'Enabled'
      ValueChecked = 'true'
      ValueUnchecked = 'false'
      Font.Name = 'Tahoma'
      Font.Size = 10
      DataSource = dsUsers
    end
    object IWLabel3: TIWLabel
      Left = 16
      Top = 166
      Width = 82
      Height = 16
      Caption = 'Created Date'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object lbCreatedDate: TIWDBLabel
      Left = 104
      Top = 166
      Width = 89
      Height = 16
      Font.Name = 'Tahoma'
      Font.Size = 10
      DataSource = dsUsers
    end
    object IWLabel5: TIWLabel
      Left = 16
      Top = 188
      Width = 72
      Height = 16
      Caption = 'Last Access'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object lbLastAccess: TIWDBLabel
      Left = 104
      Top = 188
      Width = 79
      Height = 16
      Font.Name = 'Tahoma'
      Font.Size = 10
      DataSource = dsUsers
    end
    object cbOK: TIWButton
      Left = 129
      Top = 216
      Width = 88
      Height = 25
      TabOrder = 0
      Caption = 'OK'
      Default = True
      OnClick = cbOKClick
    end
    object btCancel: TIWButton
      Left = 223
      Top = 216
      Width = 88
      Height = 25
      TabOrder = 1
      Caption = 'Cancel'
      OnClick = btCancelClick
    end
  end
  object lbMessage: TIWLabel
    Left = 24
    Top = 303
    Width = 329
    Height = 16
    WordWrap = True
    LiveRegion = True
    MessageFor = 'edVerify'
    Font.Name = 'Tahoma'
    Font.Size = 10
    Font.Color = clWebRed
  end
  object dsUsers: TDataSource
  end
end
