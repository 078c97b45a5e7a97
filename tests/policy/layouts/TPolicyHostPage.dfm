object frmHost: TPolicyHostPage
  Title = 'Host'
  object edName: TIWEdit
    Left = 16
    Top = 16
    Width = 120
    Height = 21
  end
  object btSave: TIWButton
    Left = 16
    Top = 48
    Width = 80
    Height = 25
    Caption = 'Save'
    OnClick = btSaveClick
  end
  object lbNote: TIWLabel
    Left = 16
    Top = 80
    Width = 80
    Height = 16
    Caption = 'Note'
  end
  object btReports: TIWButton
    Left = 104
    Top = 48
    Width = 80
    Height = 25
    Caption = 'Reports'
    OnClick = btReportsClick
  end
  object FormPolicy1: TkelFormPolicy
  end
  object PolicyDlg: TkelIWFormPolicyDlg
    FormPolicy = FormPolicy1
    IgnoreList = <
      item
        Component = btReports
      end>
  end
end
