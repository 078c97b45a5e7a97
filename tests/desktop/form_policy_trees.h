// Fills a TfrmFormPolicy's trees as its openers and its own code do: a class node with its image
// and its components under it, a policy node with its type as image and its governed components
// (image 4) under it.
#pragma once

#include <string>
#include <vector>

#include "core_interface/form_policy_dialog.h"

TTreeNode* AddClassNode(TfrmFormPolicy& Dialog, const std::string& ClassName, int Image,
                        const std::vector<std::string>& Components);
TTreeNode* AddPolicyNode(TfrmFormPolicy& Dialog, const std::string& Name, int Type,
                         const std::vector<std::string>& Components);
