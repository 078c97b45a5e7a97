// TkelBindary: couples one data set to the security manager. The data set is reached through
// DataSource (a guarded reference: it reads null once the data source goes); the columns
// are named by the string properties ending in "Field" of the descendants. A binding is a
// sub-object of the manager (or of another binding), published so that a stored layout can say
// "UserBindary.DataSource = dsUsers".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "rtl/component.h"
#include "rtl/persistent.h"
#include "rtl/variant.h"

class TkelSecurityManager;

class TkelBindary : public TPersistent {
  KEL_CLASS
 public:
  ~TkelBindary() override;
  TkelBindary(const TkelBindary&) = delete;
  TkelBindary& operator=(const TkelBindary&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  // The user binding's data set carries the core's password step; the manager moves it along.
  void SetDataSource(TDataSource* Value);
  TkelSecurityManager& SecurityManager() const { return FManager; }
  // The enclosing binding, or the manager for a top binding.
  TPersistent* GetOwner() const override;
  // The binding's place under the manager, as the designer names it: "UserBindary.UserPermissions".
  const std::string& Path() const { return FPath; }

  // The data set behind DataSource, as it stands. Raises Exception when the binding has no data
  // source ("You must specify a DataSource for the SecurityManager's UserBindary.") or the data
  // source no data set ("You must specify a DataSet for the DataSource of the SecurityManager's
  // UserBindary.").
  TDataSet& BoundDataSet() const;
  // The bound data set, opened when closed; raises as BoundDataSet.
  TDataSet& OpenDataSet() const;
  // Positions the data set on the first row, in row order, whose key columns equal Value: one
  // name, or an array with one value per key column ([user name, group name] on a membership
  // binding). Answers false and leaves the position alone when there is none. Sees rows stored
  // since the data set last read, by any connection. A key column that the data set lacks raises
  // EDatabaseError "Field 'X' not found".
  bool FindRecord(const Variant& Value);
  // Appends a row (Adding) or edits the current one, lets SetValues fill it in and posts. On any
  // failure cancels the change (the binding started it) and re-raises, so the data set is left
  // browsing.
  void StoreRow(bool Adding, const std::function<void()>& SetValues) const;
  // The column of that name, or null when Name is empty (an optional column left unnamed); a
  // name that the data set lacks raises "Field 'X' not found".
  TField* OptionalField(const std::string& Name) const;
  // Subscribes the name step to the data set that DataSource now leads to, once, and takes it off
  // the one it led to before: every post of that data set keeps the name rules
  // (core_interface/name_rules.h) in the key columns it sets or changes.
  void WatchDataSet() const;

 protected:
  TkelBindary(TkelSecurityManager& Manager, TPersistent* Owner, std::string Path);
  // The names of the columns that FindRecord compares, in the order of its values.
  virtual std::vector<std::string> KeyFields() const = 0;
  // What each key column holds, in KeyFields' order, as a message calls it: "user name".
  virtual std::vector<std::string> KeyNouns() const = 0;
  // Positions the data set on the first row whose Fields equal Values, as FindRecord.
  bool LocateRow(const std::vector<std::string>& Fields, const Variant::Array& Values) const;
  // Appends a row holding Values in the key columns unless one is stored already; true = stored.
  bool AddKeyRow(const Variant::Array& Values);
  // Deletes the row found by its key values; false (nothing changed) when there is none.
  bool DeleteKeyRow(const Variant::Array& Values);

 private:
  TkelSecurityManager& FManager;
  TPersistent* FOwner;
  std::string FPath;
  TComponentRef<TDataSource> FDataSource;
  // The data set that carries the name step, and the step's subscription there.
  mutable TComponentRef<TDataSet> FWatched;
  mutable int FNameStep = 0;
};
