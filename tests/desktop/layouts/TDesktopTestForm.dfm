object DesktopTestForm: TDesktopTestForm
  Caption = 'Every control'
  ClientWidth = 320
  ClientHeight = 240
  Color = clWhite
  BorderStyle = bsDialog
  Position = poScreenCenter
  Scaled = False
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  OnCreate = FormCreate
  object imBanner: TImage
    Left = 8
    Top = 4
    Width = 50
    Height = 16
    Picture.ResourceName = 'TEST_banner'
  end
  object lbTitle: TLabel
    Left = 70
    Top = 4
    Width = 240
    Height = 22
    Caption = 'Title '
    Alignment = taCenter
    Font.Name = 'Arial'
    Font.Height = -19
    Font.Style = [fsBold]
  end
  object lbLink: TLabel
    Left = 8
    Top = 30
    Width = 120
    Height = 13
    Caption = 'www.example.com'
    Font.Color = clBlue
    Font.Style = [fsUnderline]
    OnClick = lbLinkClick
  end
  object edName: TEdit
    Left = 8
    Top = 50
    Width = 120
    Height = 21
    TabOrder = 1
    OnChange = edNameChange
  end
  object rgKind: TRadioGroup
    Left = 140
    Top = 30
    Width = 170
    Height = 60
    Caption = 'Kind'
    Items.Strings = (
      'One'
      'Two')
    ItemIndex = 1
    TabOrder = 2
    OnClick = rgKindClick
  end
  object tvTree: TTreeView
    Left = 8
    Top = 96
    Width = 300
    Height = 90
    Images = ilTree
    TabOrder = 3
    OnChange = tvTreeChange
  end
  object Bevel1: TBevel
    Left = 0
    Top = 0
    Width = 320
    Height = 40
    Align = alBottom
    Shape = bsTopLine
  end
  object btOK: TButton
    Left = 152
    Top = 208
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 0
  end
  object btRaise: TButton
    Left = 236
    Top = 208
    Width = 75
    Height = 25
    Caption = 'Fail'
    Cancel = True
    TabOrder = 4
    OnClick = btRaiseClick
  end
  object ilTree: TImageList
    ResourceNames = (
      'FP_class_label'
      'FP_class_edit')
  end
end
