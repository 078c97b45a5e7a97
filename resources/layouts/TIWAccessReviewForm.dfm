object IWAccessReviewForm: TIWAccessReviewForm
  Title = 'Access Review'
  Width = 920
  Height = 640
  OnCreate = IWAppFormCreate
  object IWRegion2: TIWRegion
    Left = 24
    Top = 16
    Width = 881
    Height = 25
    Color = 16311509
    object IWImageFile1: TIWImageFile
      Left = 4
      Top = 4
      Width = 16
      Height = 16
      URL = '/files/userpermission.gif'
      Cacheable = True
    end
    object lbTitle: TIWLabel
      Left = 24
      Top = 4
      Width = 300
      Height = 16
      Caption = 'Access Review'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Style = [fsBold]
    end
  end
  object tabAccess: TIWTabControl
    Left = 24
    Top = 48
    Width = 881
    Height = 520
    Color = 16110779
    ActiveTabColor = 12884087
    ActiveTabFont.Name = 'sans-serif'
    ActiveTabFont.Size = 10
    ActiveTabFont.Color = clWebWhite
    ActiveTabFont.Style = [fsBold]
    InactiveTabColor = 16110779
    InactiveTabFont.Name = 'sans-serif'
    InactiveTabFont.Size = 10
    InactiveTabFont.Color = clWebBlack
    object pgByUser: TIWTabPage
      Left = 1
      Top = 20
      Width = 879
      Height = 499
      Color = clWebWhite
      Title = 'By user'
      object lbFindUser: TIWLabel
        Left = 16
        Top = 16
        Width = 150
        Height = 16
        Caption = 'User name contains'
        Font.Name = 'Tahoma'
        Font.Size = 10
      end
      object edFindUser: TIWEdit
        Left = 16
        Top = 36
        Width = 200
        Height = 21
        MaxLength = 100
      end
      object btFindUser: TIWButton
        Left = 222
        Top = 34
        Width = 80
        Height = 25
        Caption = 'Find user'
        Font.Size = 10
        Default = True
        OnClick = btFindUserClick
      end
      object lbUsersFound: TIWLabel
        Left = 16
        Top = 64
        Width = 290
        Height = 16
        Font.Name = 'Tahoma'
        Font.Size = 9
      end
      object tvUsers: TIWTreeView
        Left = 16
        Top = 86
        Width = 286
        Height = 396
        Font.Name = 'Tahoma'
        Font.Size = 10
        BorderWidth = 1
        OnTreeItemClick = tvUsersTreeItemClick
      end
      object tbUserAccess: TIWAccessTable
        Left = 320
        Top = 16
        Width = 540
        Height = 466
        Font.Name = 'Tahoma'
        Font.Size = 10
      end
    end
    object pgByPermission: TIWTabPage
      Left = 1
      Top = 20
      Width = 879
      Height = 499
      Color = clWebWhite
      Title = 'By permission'
      object lbFindPermission: TIWLabel
        Left = 16
        Top = 16
        Width = 170
        Height = 16
        Caption = 'Permission name contains'
        Font.Name = 'Tahoma'
        Font.Size = 10
      end
      object edFindPermission: TIWEdit
        Left = 16
        Top = 36
        Width = 200
        Height = 21
        MaxLength = 100
      end
      object btFindPermission: TIWButton
        Left = 222
        Top = 34
        Width = 80
        Height = 25
        Caption = 'Find permission'
        Font.Size = 10
        OnClick = btFindPermissionClick
      end
      object lbPermissionsFound: TIWLabel
        Left = 16
        Top = 64
        Width = 290
        Height = 16
        Font.Name = 'Tahoma'
        Font.Size = 9
      end
      object tvPermissions: TIWTreeView
        Left = 16
        Top = 86
        Width = 286
        Height = 396
        Font.Name = 'Tahoma'
        Font.Size = 10
        BorderWidth = 1
        OnTreeItemClick = tvPermissionsTreeItemClick
      end
      object tbHolders: TIWAccessTable
        Left = 320
        Top = 16
        Width = 540
        Height = 466
        Font.Name = 'Tahoma'
        Font.Size = 10
      end
    end
    object pgMatrix: TIWTabPage
      Left = 1
      Top = 20
      Width = 879
      Height = 499
      Color = clWebWhite
      Title = 'Matrix'
      object btMatrixPrevious: TIWButton
        Left = 16
        Top = 12
        Width = 120
        Height = 25
        Caption = 'Previous rows'
        Font.Size = 10
        OnClick = btMatrixPreviousClick
      end
      object btMatrixNext: TIWButton
        Left = 142
        Top = 12
        Width = 120
        Height = 25
        Caption = 'Next rows'
        Font.Size = 10
        OnClick = btMatrixNextClick
      end
      object lbMatrixRows: TIWLabel
        Left = 276
        Top = 16
        Width = 300
        Height = 16
        Font.Name = 'Tahoma'
        Font.Size = 10
      end
      object mxAccess: TIWAccessMatrix
        Left = 16
        Top = 44
        Width = 846
        Height = 440
        Font.Name = 'Tahoma'
        Font.Size = 10
      end
    end
  end
  object btExport: TIWButton
    Left = 24
    Top = 580
    Width = 200
    Height = 25
    Caption = 'Export access list (CSV)'
    Font.Size = 10
  end
  object btClose: TIWButton
    Left = 805
    Top = 580
    Width = 100
    Height = 25
    Caption = 'Close'
    Font.Size = 10
    OnClick = btCloseClick
  end
end
