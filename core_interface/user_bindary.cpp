#include "core_interface/user_bindary.h"

#include "rtl/typinfo.h"

const TClassInfo& TkelUserBindary::StaticClassInfo() {
  using B = TkelUserBindary;
  static const TClassInfo info = TClassBuilder<B>("TkelUserBindary", &TkelBindary::StaticClassInfo())
                                     .Prop("UserNameField", &B::UserNameField, &B::SetUserNameField)
                                     .Default(std::string("UserName"))
                                     .Prop("FullNameField", &B::FullNameField, &B::SetFullNameField)
                                     .Default(std::string("FullName"))
                                     .Prop("PasswordField", &B::PasswordField, &B::SetPasswordField)
                                     .Default(std::string("Password"))
                                     .Prop("AccessCountField", &B::AccessCountField, &B::SetAccessCountField)
                                     .Default(std::string("AccessCount"))
                                     .Prop("CreatedDateField", &B::CreatedDateField, &B::SetCreatedDateField)
                                     .Default(std::string("CreatedDate"))
                                     .Prop("CreatedTimeField", &B::CreatedTimeField, &B::SetCreatedTimeField)
                                     .Default(std::string("CreatedTime"))
                                     .Prop("EnabledField", &B::EnabledField, &B::SetEnabledField)
                                     .Default(std::string("Enabled"))
                                     .Prop("LastAccessField", &B::LastAccessField, &B::SetLastAccessField)
                                     .Default(std::string("LastAccess"))
                                     .Prop("LastAccessTimeField", &B::LastAccessTimeField, &B::SetLastAccessTimeField)
                                     .Default(std::string("LastAccessTime"))
                                     .Object("UserPermissions", &B::UserPermissions)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelUserBindary)

TkelUserBindary::TkelUserBindary(TkelSecurityManager& Manager)
    : TkelBindary(Manager, nullptr, "UserBindary"),
      FUserPermissions(std::make_unique<TkelUserAccessBindary>(Manager, this, "UserBindary.UserPermissions")) {}

TkelUserBindary::~TkelUserBindary() = default;
