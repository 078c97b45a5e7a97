object MainForm: TMainForm
  Title = 'Quelvo Security Demo'
  Width = 640
  Height = 360
  OnRender = IWAppFormRender
  object IWRegion2: TIWRegion
    Left = 24
    Top = 16
    Width = 481
    Height = 25
    Color = 16311509
    BorderWidth = 1
    object lbWelcome: TIWLabel
      Left = 8
      Top = 4
      Width = 460
      Height = 16
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Style = [fsBold]
    end
  end
  object IWRegion1: TIWRegion
    Left = 24
    Top = 40
    Width = 481
    Height = 241
    BorderWidth = 1
    object btSecurity: TIWButton
      Left = 16
      Top = 16
      Width = 160
      Height = 25
      Enabled = False
      Caption = 'Security Settings'
      Font.Size = 10
      OnClick = btSecurityClick
    end
    object btChangePassword: TIWButton
      Left = 16
      Top = 47
      Width = 160
      Height = 25
      Enabled = False
      Caption = 'Change Password'
      Font.Size = 10
      OnClick = btChangePasswordClick
    end
    object btFormPolicy: TIWButton
      Left = 16
      Top = 78
      Width = 160
      Height = 25
      Enabled = False
      Caption = 'Form Policy'
      Font.Size = 10
      OnClick = btFormPolicyClick
    end
    object btUserSettings: TIWButton
      Left = 16
      Top = 109
      Width = 160
      Height = 25
      Enabled = False
      Caption = 'User Settings'
      Font.Size = 10
      OnClick = btUserSettingsClick
    end
    object btAccessReview: TIWButton
      Left = 16
      Top = 140
      Width = 160
      Height = 25
      Enabled = False
      Caption = 'Access Review'
      Font.Size = 10
      OnClick = btAccessReviewClick
    end
    object btAudit: TIWButton
      Left = 16
      Top = 171
      Width = 160
      Height = 25
      Enabled = False
      Caption = 'Audit Trail'
      Font.Size = 10
      OnClick = btAuditClick
    end
    object btLogout: TIWButton
      Left = 16
      Top = 200
      Width = 160
      Height = 25
      Caption = 'Sign out'
      Font.Size = 10
      OnClick = btLogoutClick
    end
    object lbSampleName: TIWLabel
      Left = 216
      Top = 16
      Width = 100
      Height = 16
      Caption = 'Customer'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edSampleName: TIWEdit
      Left = 216
      Top = 38
      Width = 200
      Height = 21
    end
    object btSampleSave: TIWButton
      Left = 216
      Top = 67
      Width = 100
      Height = 25
      Caption = 'Save'
      Font.Size = 10
    end
    object btSampleReports: TIWButton
      Left = 216
      Top = 109
      Width = 100
      Height = 25
      Caption = 'Reports'
      Font.Size = 10
    end
    object lbSampleNotes: TIWLabel
      Left = 216
      Top = 144
      Width = 250
      Height = 16
      Caption = 'Notes: call back on Monday'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
  end
  object lbMessage: TIWLabel
    Left = 24
    Top = 290
    Width = 481
    Height = 16
    WordWrap = True
    LiveRegion = True
    Font.Name = 'Tahoma'
    Font.Size = 10
  end
  object ChangePasswordDlg: TkelIWChangePasswordDlg
    TitleCaption = 'Change Password'
    CurrentPasswordCaption = 'Current password:'
    NewPasswordCaption = 'New password:'
    ConfirmPasswordCaption = 'Confirm password'
    OKButtonCaption = 'OK'
    CancelButtonCaption = 'Cancel'
    OnPasswordChanged = ChangePasswordDlgPasswordChanged
    Left = 560
    Top = 16
  end
  object SecurityDlg: TkelIWSecurityDlg
    FormCaption = 'Security Settings'
    UsersCaption = 'Users'
    GroupsCaption = 'Groups'
    MembershipCaption = 'Membership'
    Left = 560
    Top = 72
  end
  object UserSettingsDlg: TkelIWSecurityDlg
    FormCaption = 'User Settings'
    UsersCaption = 'Users'
    GroupsCaption = 'Groups'
    MembershipCaption = 'Membership'
    ShowGroups = False
    Left = 560
    Top = 128
  end
  object FormPolicy: TkelFormPolicy
    SecurityManager = SecurityData.SecurityManager
    Left = 560
    Top = 184
  end
  object AuditDlg: TkelIWAuditDlg
    FormCaption = 'Audit Trail'
    Left = 560
    Top = 352
  end
  object FormPolicyDlg: TkelIWFormPolicyDlg
    FormPolicy = FormPolicy
    IgnoreList = <
      item
        Component = btFormPolicy
      end
      item
        Component = btLogout
      end>
    Left = 560
    Top = 240
  end
  object AccessReviewDlg: TkelIWAccessReviewDlg
    FormCaption = 'Access Review'
    Left = 560
    Top = 296
  end
end
