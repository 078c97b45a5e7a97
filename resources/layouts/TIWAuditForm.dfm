object IWAuditForm: TIWAuditForm
  Width = 1100
  Height = 900
  Title = 'Audit Trail'
  LockUntilLoaded = True
  LockOnSubmit = True
  ShowHint = True
  OnCreate = IWAppFormCreate
  object rgHeader: TIWRegion
    Left = 24
    Top = 16
    Width = 1040
    Height = 25
    Color = 16311509
    BorderWidth = 1
    object lbTitle: TIWLabel
      Left = 8
      Top = 4
      Width = 400
      Height = 16
      Caption = 'Audit Trail'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Style = [fsBold]
    end
  end
  object rgFilters: TIWRegion
    Left = 24
    Top = 40
    Width = 1040
    Height = 105
    BorderWidth = 1
    object lbActor: TIWLabel
      Left = 12
      Top = 12
      Width = 60
      Height = 16
      Caption = 'User'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edActor: TIWEdit
      Left = 70
      Top = 10
      Width = 150
      Height = 21
      TabOrder = 0
      MaxLength = 200
    end
    object lbTarget: TIWLabel
      Left = 236
      Top = 12
      Width = 60
      Height = 16
      Caption = 'Target'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edTarget: TIWEdit
      Left = 300
      Top = 10
      Width = 150
      Height = 21
      TabOrder = 1
      MaxLength = 200
    end
    object lbAction: TIWLabel
      Left = 466
      Top = 12
      Width = 60
      Height = 16
      Caption = 'Action'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edAction: TIWEdit
      Left = 530
      Top = 10
      Width = 150
      Height = 21
      TabOrder = 2
      MaxLength = 200
      Hint = 'For example user.edited or signin.failure'
    end
    object lbFrom: TIWLabel
      Left = 12
      Top = 42
      Width = 60
      Height = 16
      Caption = 'From'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edFrom: TIWEdit
      Left = 70
      Top = 40
      Width = 100
      Height = 21
      TabOrder = 3
      MaxLength = 200
      Hint = 'First day (UTC), YYYY-MM-DD'
    end
    object lbTo: TIWLabel
      Left = 236
      Top = 42
      Width = 60
      Height = 16
      Caption = 'To'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edTo: TIWEdit
      Left = 300
      Top = 40
      Width = 100
      Height = 21
      TabOrder = 4
      MaxLength = 200
      Hint = 'Last day (UTC), YYYY-MM-DD'
    end
    object btFilter: TIWButton
      Left = 700
      Top = 8
      Width = 110
      Height = 25
      TabOrder = 5
      Caption = 'Filter'
      Default = True
      OnClick = btFilterClick
    end
    object btClearFilter: TIWButton
      Left = 816
      Top = 8
      Width = 110
      Height = 25
      TabOrder = 6
      Caption = 'Clear Filter'
      OnClick = btClearFilterClick
    end
    object btNewer: TIWButton
      Left = 12
      Top = 72
      Width = 90
      Height = 25
      TabOrder = 7
      Enabled = False
      Caption = 'Newer'
      OnClick = btNewerClick
    end
    object btOlder: TIWButton
      Left = 108
      Top = 72
      Width = 90
      Height = 25
      TabOrder = 8
      Enabled = False
      Caption = 'Older'
      OnClick = btOlderClick
    end
    object btExportCsv: TIWButton
      Left = 236
      Top = 72
      Width = 110
      Height = 25
      TabOrder = 9
      Caption = 'Export CSV'
    end
    object btExportJson: TIWButton
      Left = 352
      Top = 72
      Width = 140
      Height = 25
      TabOrder = 10
      Caption = 'Export JSON Lines'
    end
    object btVerify: TIWButton
      Left = 530
      Top = 72
      Width = 90
      Height = 25
      TabOrder = 11
      Caption = 'Verify'
      OnClick = btVerifyClick
    end
    object btClose: TIWButton
      Left = 932
      Top = 72
      Width = 90
      Height = 25
      TabOrder = 12
      Caption = 'Close'
      OnClick = btCloseClick
    end
  end
  object lbStatus: TIWLabel
    Left = 24
    Top = 150
    Width = 1040
    Height = 16
    WordWrap = True
    Font.Name = 'Tahoma'
    Font.Size = 10
  end
  object grdEntries: TIWGrid
    Left = 24
    Top = 172
    Width = 1040
    Height = 700
    Caption = 'Audit entries, newest first'
    Font.Name = 'Tahoma'
    Font.Size = 9
  end
end
