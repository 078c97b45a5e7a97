object PasswordHostPage: TPasswordHostPage
  Title = 'Host'
end
