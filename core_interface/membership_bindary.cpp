#include "core_interface/membership_bindary.h"

#include "rtl/typinfo.h"

const TClassInfo& TkelGroupMembershipBindary::StaticClassInfo() {
  using B = TkelGroupMembershipBindary;
  static const TClassInfo info = TClassBuilder<B>("TkelGroupMembershipBindary", &TkelBindary::StaticClassInfo())
                                     .Prop("UserNameField", &B::UserNameField, &B::SetUserNameField)
                                     .Default(std::string("UserName"))
                                     .Prop("GroupNameField", &B::GroupNameField, &B::SetGroupNameField)
                                     .Default(std::string("GroupName"))
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelGroupMembershipBindary)

bool TkelGroupMembershipBindary::AddMember(const std::string& UserName, const std::string& GroupName) {
  return AddKeyRow({UserName, GroupName});
}

bool TkelGroupMembershipBindary::RemoveMember(const std::string& UserName, const std::string& GroupName) {
  return DeleteKeyRow({UserName, GroupName});
}

std::vector<std::string> TkelGroupMembershipBindary::GroupsOf(const std::string& UserName) {
  TDataSet& dataSet = OpenDataSet();
  dataSet.FieldByName(FUserNameField);  // a misnamed column raises here
  TField* group = dataSet.FieldByName(FGroupNameField);
  dataSet.First();
  std::vector<std::string> groups;
  // Copied: the record list is the data set's index, which moving the cursor may rebuild.
  const std::vector<int> records = dataSet.RecordsWithValue(FUserNameField, UserName);
  for (int record : records) {
    dataSet.SetRecNo(record);
    groups.push_back(group->AsString());
  }
  return groups;
}
