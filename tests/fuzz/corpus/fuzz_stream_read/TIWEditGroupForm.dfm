object IWEditGroupForm: TIWEditGroupForm
  Width = 555
  Height = 400
  Title = 'Edit Group'
  LockUntilLoaded = True
  LockOnSubmit = True
  ShowHint = True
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
      URL = '/files/groups.gif'
      Cacheable = True
    end
    object lbFormPolicy: TIWLabel
      Left = 22
      Top = 4
      Width = 72
      Height = 16
      Caption = 'Edit Group'
      Font.Name = 'Tahoma'
      Font.Size = 10
      Font.Style = [fsBold]
    end
  end
  object IWRegion1: TIWRegion
    Left = 24
    Top = 40
    Width = 337
    Height = 113
    BorderWidth = 1
    object lbGroupName: TIWLabel
      Left = 16
      Top = 16
      Width = 78
      Height = 16
      Caption = 'Group Name'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edGroupName: TIWDBEdit
      Left = 128
      Top = 16
      Width = 191
      Height = 21
      TabOrder = 2
      DataSource = dsGroups
    end
    object lbGroupDescription: TIWLabel
      Left = 16
      Top = 43
      Width = 111
      Height = 16
      Caption = 'Group Description'
      Font.Name = 'Tahoma'
      Font.Size = 10
    end
    object edGroupDescription: TIWDBEdit
      Left = 128
      Top = 43
      Width = 191
      Height = 21
      TabOrder = 3
      DataSource = dsGroups
    end
    object cbOK: TIWButton
      Left = 137
      Top = 70
      Width = 88
      Height = 25
      TabOrder = 0
      Caption = 'OK'
      Default = True
      OnClick = cbOKClick
    end
    object btCancel: TIWButton
      Left = 231
      Top = 70
      Width = 88
      Height = 25
      TabOrder = 1
      Caption = 'Cancel'
      OnClick = btCancelClick
    end
  end
  object dsGroups: TDataSource
  end
end
