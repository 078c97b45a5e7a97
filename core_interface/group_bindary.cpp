#include "core_interface/group_bindary.h"

#include "rtl/typinfo.h"

const TClassInfo& TkelGroupBindary::StaticClassInfo() {
  using B = TkelGroupBindary;
  static const TClassInfo info = TClassBuilder<B>("TkelGroupBindary", &TkelBindary::StaticClassInfo())
                                     .Prop("GroupNameField", &B::GroupNameField, &B::SetGroupNameField)
                                     .Default(std::string("GroupName"))
                                     .Prop("GroupDescriptionField", &B::GroupDescriptionField, &B::SetGroupDescriptionField)
                                     .Default(std::string("GroupDescription"))
                                     .Object("GroupPermissions", &B::GroupPermissions)
                                     .Object("GroupMembershipBindary", &B::GroupMembershipBindary)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelGroupBindary)

TkelGroupBindary::TkelGroupBindary(TkelSecurityManager& Manager)
    : TkelBindary(Manager, nullptr, "GroupBindary"),
      FGroupPermissions(std::make_unique<TkelGroupAccessBindary>(Manager, this, "GroupBindary.GroupPermissions")),
      FGroupMembershipBindary(
          std::make_unique<TkelGroupMembershipBindary>(Manager, this, "GroupBindary.GroupMembershipBindary")) {}

TkelGroupBindary::~TkelGroupBindary() = default;
