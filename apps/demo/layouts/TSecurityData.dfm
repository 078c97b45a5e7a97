object SecurityData: TSecurityData
  object Connection: TSQLiteConnection
    DatabaseName = 'kelsec-demo.db'
    Left = 48
    Top = 16
  end
  object tbUsers: TSQLiteTable
    Connection = Connection
    TableName = 'users'
    Left = 48
    Top = 80
  end
  object dsUsers: TDataSource
    DataSet = tbUsers
    Left = 48
    Top = 136
  end
  object tbUserPermissions: TSQLiteTable
    Connection = Connection
    TableName = 'user_permissions'
    Left = 198
    Top = 80
  end
  object dsUserPermissions: TDataSource
    DataSet = tbUserPermissions
    Left = 198
    Top = 136
  end
  object tbGroups: TSQLiteTable
    Connection = Connection
    TableName = 'groups'
    Left = 348
    Top = 80
  end
  object dsGroups: TDataSource
    DataSet = tbGroups
    Left = 348
    Top = 136
  end
  object tbGroupPermissions: TSQLiteTable
    Connection = Connection
    TableName = 'group_permissions'
    Left = 48
    Top = 200
  end
  object dsGroupPermissions: TDataSource
    DataSet = tbGroupPermissions
    Left = 48
    Top = 256
  end
  object tbGroupMembers: TSQLiteTable
    Connection = Connection
    TableName = 'group_members'
    Left = 198
    Top = 200
  end
  object dsGroupMembers: TDataSource
    DataSet = tbGroupMembers
    Left = 198
    Top = 256
  end
  object tbPermissions: TSQLiteTable
    Connection = Connection
    TableName = 'permissions'
    Left = 348
    Top = 200
  end
  object dsPermissions: TDataSource
    DataSet = tbPermissions
    Left = 348
    Top = 256
  end
  object SecurityManager: TkelSecurityManager
    UserBindary.DataSource = dsUsers
    UserBindary.UserPermissions.DataSource = dsUserPermissions
    GroupBindary.DataSource = dsGroups
    GroupBindary.GroupPermissions.DataSource = dsGroupPermissions
    GroupBindary.GroupMembershipBindary.DataSource = dsGroupMembers
    PermissionBindary.DataSource = dsPermissions
    Left = 198
    Top = 16
  end
end
