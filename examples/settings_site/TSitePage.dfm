object SitePage: TSitePage
  Title = 'Settings site'
  Width = 420
  Height = 200
  OnRender = SitePageRender
  object edUserName: TIWEdit
    Left = 24
    Top = 24
    Width = 160
    Height = 21
    TabOrder = 0
  end
  object edPassword: TIWEdit
    Left = 200
    Top = 24
    Width = 160
    Height = 21
    TabOrder = 1
    PasswordPrompt = True
  end
  object btSignIn: TIWButton
    Left = 24
    Top = 56
    Width = 160
    Height = 25
    TabOrder = 2
    Caption = 'Sign in'
    Default = True
    OnClick = btSignInClick
  end
  object btSecurity: TIWButton
    Left = 24
    Top = 96
    Width = 160
    Height = 25
    Caption = 'Security Settings'
    OnClick = btSecurityClick
  end
  object btChangePassword: TIWButton
    Left = 200
    Top = 96
    Width = 160
    Height = 25
    Caption = 'Change Password'
    OnClick = btChangePasswordClick
  end
  object lbMessage: TIWLabel
    Left = 24
    Top = 136
    Width = 336
    Height = 16
  end
  object SecurityDlg: TkelIWSecurityDlg
  end
  object ChangePasswordDlg: TkelIWChangePasswordDlg
  end
end
