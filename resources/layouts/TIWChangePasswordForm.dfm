object IWChangePasswordForm: TIWChangePasswordForm
  Width = 555
  Height = 400
  Title = 'Change Password'
  LockUntilLoaded = True
  LockOnSubmit = True
  ShowHint = True
  OnCreate = IWAppFormCreate
  object IWRegion2: TIWRegion
    Left = 24
    Top = 16
    Width = 337
    Height = 25
    Color = 16311509
    BorderWidth = 1
    object IWImageFile1: TIWImageFile
      Left = 4
      Top = 4
      Width = 16
      Height = 16
      URL = '/files/permission.gif'
      Cacheable = True
    end
    object lbFormPolicy: TIWLabel
      Left = 22
      Top = 4
      Width = 126
      Height = 16
      Caption = 'Change Password'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Style = [fsBold]
    end
  end
  object IWRegion1: TIWRegion
    Left = 24
    Top = 40
    Width = 337
    Height = 137
    BorderWidth = 1
    object lbCurrentPassword: TIWLabel
      Left = 16
      Top = 16
      Width = 112
      Height = 16
      Caption = 'Current Password'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edCurrentPassword: TIWDBEdit
      Left = 129
      Top = 16
      Width = 191
      Height = 21
      TabOrder = 2
      PasswordPrompt = True
    end
    object lbNewPassword: TIWLabel
      Left = 16
      Top = 43
      Width = 92
      Height = 16
      Caption = 'New Password'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edNewPassword: TIWDBEdit
      Left = 129
      Top = 43
      Width = 191
      Height = 21
      TabOrder = 3
      PasswordPrompt = True
    end
    object lbConfirmPassword: TIWLabel
      Left = 16
      Top = 70
      Width = 114
      Height = 16
      Caption = 'Confirm Password'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edConfirmPassword: TIWDBEdit
      Left = 129
      Top = 70
      Width = 191
      Height = 21
      TabOrder = 4
      PasswordPrompt = True
    end
    object btOK: TIWButton
      Left = 138
      Top = 97
      Width = 88
      Height = 25
      TabOrder = 0
      Caption = 'OK'
      Default = True
      OnClick = btOKClick
    end
    object btCancel: TIWButton
      Left = 232
      Top = 97
      Width = 88
      Height = 25
      TabOrder = 1
      Caption = 'Cancel'
      OnClick = btCancelClick
    end
    object lbMessage: TIWLabel
      Left = 16
      Top = 122
      Width = 304
      Height = 14
      WordWrap = True
      LiveRegion = True
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Color = clWebRed
    end
  end
end
