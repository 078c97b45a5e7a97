object LoginForm: TLoginForm
  Title = 'Sign in'
  Width = 420
  Height = 220
  object IWRegion2: TIWRegion
    Left = 24
    Top = 16
    Width = 337
    Height = 25
    Color = 16311509
    BorderWidth = 1
    object lbTitle: TIWLabel
      Left = 8
      Top = 4
      Width = 200
      Height = 16
      Caption = 'Sign in'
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
    object lbUserName: TIWLabel
      Left = 16
      Top = 16
      Width = 100
      Height = 16
      Caption = 'User name'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edUserName: TIWEdit
      Left = 129
      Top = 16
      Width = 191
      Height = 21
      TabOrder = 0
    end
    object lbPassword: TIWLabel
      Left = 16
      Top = 43
      Width = 100
      Height = 16
      Caption = 'Password'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edPassword: TIWEdit
      Left = 129
      Top = 43
      Width = 191
      Height = 21
      TabOrder = 1
      PasswordPrompt = True
    end
    object btLogin: TIWButton
      Left = 232
      Top = 74
      Width = 88
      Height = 25
      TabOrder = 2
      Caption = 'Sign in'
      Default = True
      Font.Size = 10
      OnClick = btLoginClick
    end
    object lbMessage: TIWLabel
      Left = 16
      Top = 108
      Width = 304
      Height = 16
      WordWrap = True
      LiveRegion = True
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Color = clWebRed
    end
  end
end
