object SecurityData: TSecurityData
  object Connection: TSQLiteConnection
    DatabaseName = 'kelsec-demo.db'
    Left = 24
    Top = 16
  end
  object tbUsers: TSQLiteTable
    Connection = Connection
    TableName = 'users'
    Left = 24
    Top = 80
  end
  object dsUsers: TDataSource
    DataSet = tbUsers
    Left = 24
    Top = 136
  end
  object tbUserPermissions: TSQLiteTable
    Connection = Connection
    TableName = 'user_permissions'
    Left = 174
    Top = 80
  end
  object dsUserPermissions: TDataSource
    DataSet = tbUserPermissions
    Left = 174
    Top = 136
  end
  object tbGroups: TSQLiteTable
    Connection = Connection
    TableName = 'groups'
    Left = 324
    Top = 80
  end
  object dsGroups: TDataSource
    DataSet = tbGroups
    Left = 324
    Top = 136
  end
  object tbGroupPermissions: TSQLiteTable
    Connection = Connection
    TableName = 'group_permissions'
    Left = 24
    Top = 200
  end
  object dsGroupPermissions: TDataSource
    DataSet = tbGroupPermissions
    Left = 24
    Top = 256
  end
  object tbGroupMembers: TSQLiteTable
    Connection = Connection
    TableName = 'group_members'
    Left = 174
    Top = 200
  end
  object dsGroupMembers: TDataSource
    DataSet = tbGroupMembers
    Left = 174
    Top = 256
  end
  object tbPermissions: TSQLiteTable
    Connection = Connection
    TableName = 'permissions'
    Left = 324
    Top = 200
  end
  object dsPermissions: TDataSource
    DataSet = tbPermissions
    Left = 324
    Top = 256
  end
  object SecurityManager: TkelSecurityManager
    UserBindary.DataSource = dsUsers
    UserBindary.UserPermissions.DataSource = dsUserPermissions
    GroupBindary.DataSource = dsGroups
    GroupBindary.GroupPermissions.DataSource = dsGroupPermissions
    GroupBindary.GroupMembershipBindary.DataSource = dsGroupMembers
    PermissionBindary.DataSource = dsPermissions
    Left = 174
    Top = 16
  end
end
