object IWSecDlgForm: TIWSecDlgForm
  Title = 'Security Settings'
  Width = 858
  Height = 461
  OnCreate = IWAppFormCreate
  OnRender = IWAppFormRender
  object IWRegion2: TIWRegion
    Left = 24
    Top = 16
    Width = 681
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
    object lbFormPolicy: TIWLabel
      Left = 24
      Top = 4
      Width = 114
      Height = 16
      Caption = 'Edit Permissions'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Style = [fsBold]
    end
  end
  object IWRegion1: TIWRegion
    Left = 24
    Top = 40
    Width = 681
    Height = 289
    object tabPermissions: TIWTabControl
      Left = 1
      Top = 1
      Width = 677
      Height = 281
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
      object IWTabControl1Page0: TIWTabPage
        Left = 1
        Top = 20
        Width = 677
        Height = 261
        Color = clWebWhite
        Title = 'Users'
        object lbUsers: TIWLabel
          Left = 16
          Top = 16
          Width = 150
          Height = 16
          Caption = 'Users'
          Font.Name = 'Tahoma'
          Font.Size = 10
        end
        object lbPermissions: TIWLabel
          Left = 375
          Top = 16
          Width = 150
          Height = 16
          Caption = 'Permissions'
          Font.Name = 'Tahoma'
          Font.Size = 10
        end
        object tvUsers: TIWTreeView
          Left = 16
          Top = 38
          Width = 200
          Height = 200
          Font.Name = 'Tahoma'
          Font.Size = 10
          BorderWidth = 1
          OnTreeItemClick = tvUsersTreeItemClick
        end
        object tvPermissions: TIWTreeView
          Left = 375
          Top = 38
          Width = 200
          Height = 200
          Font.Name = 'Tahoma'
          Font.Size = 10
          BorderWidth = 1
          OnTreeItemClick = tvPermissionsTreeItemClick
        end
        object btAddPermisson: TIWButton
          Left = 222
          Top = 38
          Width = 147
          Height = 25
          Caption = 'Add Permisson'
          Font.Size = 10
          OnClick = btAddPermissonClick
        end
        object btRemovePermission: TIWButton
          Left = 222
          Top = 69
          Width = 147
          Height = 25
          Caption = 'Remove Permission'
          Font.Size = 10
          ClickScript = 'return confirm("Are you sure you want to remove the selected Permission?");'
          OnClick = btRemovePermissionClick
        end
        object btAddUser: TIWButton
          Left = 581
          Top = 38
          Width = 90
          Height = 25
          Caption = 'Add User'
          Font.Size = 10
          OnClick = btAddUserClick
        end
        object btEditUser: TIWButton
          Left = 581
          Top = 69
          Width = 90
          Height = 25
          Caption = 'Edit User'
          Font.Size = 10
          OnClick = btEditUserClick
        end
        object btRemove: TIWButton
          Left = 581
          Top = 100
          Width = 90
          Height = 25
          Caption = 'Remove User'
          Font.Size = 10
          ClickScript = 'return confirm("Are you sure you want to remove the selected User?");'
          OnClick = btRemoveClick
        end
        object btClose: TIWButton
          Left = 581
          Top = 216
          Width = 90
          Height = 25
          Caption = 'Close'
          Font.Size = 10
          OnClick = btCloseClick
        end
        object lbUserWhatIf: TIWLabel
          Left = 16
          Top = 242
          Width = 560
          Height = 18
          WordWrap = True
          Font.Name = 'Tahoma'
          Font.Size = 9
        end
      end
      object IWTabControl1Page1: TIWTabPage
        Left = 1
        Top = 20
        Width = 677
        Height = 261
        Color = clWebWhite
        Title = 'Groups'
        object lbGroups: TIWLabel
          Left = 16
          Top = 16
          Width = 150
          Height = 16
          Caption = 'Groups'
          Font.Name = 'Tahoma'
          Font.Size = 10
        end
        object IWLabel2: TIWLabel
          Left = 375
          Top = 16
          Width = 150
          Height = 16
          Caption = 'Permissions'
          Font.Name = 'Tahoma'
          Font.Size = 10
        end
        object tvGroups: TIWTreeView
          Left = 16
          Top = 38
          Width = 200
          Height = 200
          Font.Name = 'Tahoma'
          Font.Size = 10
          BorderWidth = 1
          OnTreeItemClick = tvGroupsTreeItemClick
        end
        object tvPermGroups: TIWTreeView
          Left = 375
          Top = 38
          Width = 200
          Height = 200
          Font.Name = 'Tahoma'
          Font.Size = 10
          BorderWidth = 1
          IndentChildren = False
          OnTreeItemClick = tvPermGroupsTreeItemClick
        end
        object btAddPermGroup: TIWButton
          Left = 222
          Top = 38
          Width = 147
          Height = 25
          Caption = 'Add Permisson'
          Font.Size = 10
          OnClick = btAddPermGroupClick
        end
        object btRemovePermGroup: TIWButton
          Left = 222
          Top = 69
          Width = 147
          Height = 25
          Caption = 'Remove Permission'
          Font.Size = 10
          ClickScript = 'return confirm("Are you sure you want to remove the selected Permission?");'
          OnClick = btRemovePermGroupClick
        end
        object btAddGroup: TIWButton
          Left = 581
          Top = 38
          Width = 90
          Height = 25
          Caption = 'Add Group ...'
          Font.Size = 10
          OnClick = btAddGroupClick
        end
        object btEditGroup: TIWButton
          Left = 581
          Top = 69
          Width = 90
          Height = 25
          Caption = 'Edit Group ...'
          Font.Size = 10
          OnClick = btEditGroupClick
        end
        object btRemoveGroup: TIWButton
          Left = 581
          Top = 100
          Width = 90
          Height = 25
          Caption = 'Remove'
          Font.Size = 10
          ClickScript = 'return confirm("Are you sure you want to remove the selected Group?");'
          OnClick = btRemovePermGroupClick
        end
        object btCloseGroup: TIWButton
          Left = 581
          Top = 216
          Width = 90
          Height = 25
          Caption = 'Close'
          Font.Size = 10
          OnClick = btCloseClick
        end
      end
      object IWTabControl1Page2: TIWTabPage
        Left = 1
        Top = 20
        Width = 677
        Height = 261
        Color = clWebWhite
        Title = 'Membership'
        object IWLabel1: TIWLabel
          Left = 16
          Top = 16
          Width = 150
          Height = 16
          Caption = 'Groups'
          Font.Name = 'Tahoma'
          Font.Size = 10
        end
        object IWLabel3: TIWLabel
          Left = 375
          Top = 16
          Width = 150
          Height = 16
          Caption = 'Users'
          Font.Name = 'Tahoma'
          Font.Size = 10
        end
        object tvGroupMembers: TIWTreeView
          Left = 16
          Top = 38
          Width = 200
          Height = 200
          Font.Name = 'Tahoma'
          Font.Size = 10
          BorderWidth = 1
          OnTreeItemClick = tvGroupMembersTreeItemClick
        end
        object tvUserMembers: TIWTreeView
          Left = 375
          Top = 38
          Width = 200
          Height = 200
          Font.Name = 'Tahoma'
          Font.Size = 10
          BorderWidth = 1
          OnTreeItemClick = tvUserMembersTreeItemClick
        end
        object btAddPermMembers: TIWButton
          Left = 222
          Top = 38
          Width = 147
          Height = 25
          Caption = 'Add User'
          Font.Size = 10
          OnClick = btAddPermMembersClick
        end
        object btRemovePermMembers: TIWButton
          Left = 222
          Top = 69
          Width = 147
          Height = 25
          Caption = 'Remove User'
          Font.Size = 10
          ClickScript = 'return confirm("Are you sure you want to remove the selected User?");'
          OnClick = btRemovePermMembersClick
        end
        object btRemoveMembers: TIWButton
          Left = 581
          Top = 38
          Width = 90
          Height = 25
          Caption = 'Remove'
          Font.Size = 10
          ClickScript = 'return confirm("Are you sure you want to remove the selected User?");'
          OnClick = btRemoveMembersClick
        end
        object btCloseMembers: TIWButton
          Left = 581
          Top = 216
          Width = 90
          Height = 25
          Caption = 'Close'
          Font.Size = 10
          OnClick = btCloseClick
        end
        object lbMemberWhatIf: TIWLabel
          Left = 16
          Top = 242
          Width = 560
          Height = 18
          WordWrap = True
          Font.Name = 'Tahoma'
          Font.Size = 9
        end
      end
    end
  end
end
