#include "core_interface/access_bindary.h"

#include "rtl/typinfo.h"

const TClassInfo& TkelAccessBindary::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TkelAccessBindary>("TkelAccessBindary", &TkelBindary::StaticClassInfo())
          .Prop("PermissionField", &TkelAccessBindary::PermissionField, &TkelAccessBindary::SetPermissionField)
          .Default(std::string("Permission"))
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelAccessBindary)

const TClassInfo& TkelUserAccessBindary::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TkelUserAccessBindary>("TkelUserAccessBindary", &TkelAccessBindary::StaticClassInfo())
          .Prop("UserNameField", &TkelUserAccessBindary::UserNameField, &TkelUserAccessBindary::SetUserNameField)
          .Default(std::string("UserName"))
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelUserAccessBindary)

const TClassInfo& TkelGroupAccessBindary::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TkelGroupAccessBindary>("TkelGroupAccessBindary", &TkelAccessBindary::StaticClassInfo())
          .Prop("GroupNameField", &TkelGroupAccessBindary::GroupNameField, &TkelGroupAccessBindary::SetGroupNameField)
          .Default(std::string("GroupName"))
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelGroupAccessBindary)

bool TkelAccessBindary::GrantPermission(const std::string& Owner, const std::string& Permission) {
  return AddKeyRow({Owner, Permission});
}

bool TkelAccessBindary::RevokePermission(const std::string& Owner, const std::string& Permission) {
  return DeleteKeyRow({Owner, Permission});
}
