// OK on the designer page: the policies tree back into the form policy's collection and storage.
#include "core_interface/form_policy.h"
#include "core_interface/security_manager.h"
#include "data/dataset_open_state.h"
#include "policy/uIWFormPolicyDesigner.h"
#include "security/tree_items.h"

void TIWFormPolicyDesigner::SavePolicies() {
  TkelPolicy& policies = RequirePolicies();
  TkelPermissionBindary& permissions = *PoliciesManager().PermissionBindary();
  WithDataSetsOpen({&permissions.BoundDataSet()}, [&] {
    policies.Clear();
    const TIWTreeViewItems& entries = tvPolicies->Items();
    for (int i = 0; i < entries.Count(); ++i) {
      const TIWTreeViewItem& entry = *entries[i];
      if (entry.Parent() != nullptr) continue;
      TkelPolicyItem& item = *policies.Add();
      item.SetPolicyName(ItemPlainText(entry));
      item.SetPolicyType(static_cast<std::uint8_t>(entry.Tag & 0xFF));
      std::string components;
      // Children always stand after their parent.
      for (int j = i; j < entries.Count(); ++j) {
        if (entries[j]->Parent() != &entry) continue;
        const std::string& name = ItemPlainText(*entries[j]);
        components += components.empty() ? name : "," + name;
        item.Components()->Add(name);
      }
      permissions.StorePolicy(item.PolicyName(), components, DialogFormName, item.PolicyType());
    }
  });
}
