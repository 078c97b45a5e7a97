// TStringList: an ordered list of strings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rtl/persistent.h"

class TStringList : public TPersistent {
  KEL_CLASS
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> Items);

  int Add(const std::string& S);
  void Insert(int Index, const std::string& S);
  void Delete(int Index);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Strings(int Index) const;
  void SetStrings(int Index, const std::string& S);
  int IndexOf(const std::string& S) const;  // exact match; -1 when absent
  // The items joined with Separator and nothing else.
  std::string Join(const std::string& Separator) const;
  // One item per line, each followed by a line break.
  std::string Text() const;
  const std::vector<std::string>& Items() const { return FItems; }
  void Assign(const TPersistent& Source) override;
  bool operator==(const TStringList& Other) const { return FItems == Other.FItems; }

 private:
  void Check(int Index, bool AllowEnd) const;
  std::vector<std::string> FItems;
};
