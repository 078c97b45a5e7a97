object NextPage: TNextPage
  Title = 'Next page'
  object btBack: TIWButton
    Left = 8
    Top = 8
    Width = 90
    Height = 25
    Caption = 'Back'
    OnClick = btBackClick
  end
end
