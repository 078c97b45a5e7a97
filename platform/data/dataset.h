// TDataSet: the host's cursor model over a table of records, with TField values of typed columns.
//
// States: dsInactive (closed), dsBrowse (positioned on a record, or Eof on an empty set),
// dsEdit (the current record is being changed) and dsInsert (a new record, not yet stored).
// Field setters work only in dsEdit/dsInsert; Post stores the change, Cancel drops it. Moving
// the cursor (First, Next, Prior, Last, SetRecNo, Locate) or Append while editing posts a changed
// record first and drops an untouched one, as the host does.
// A descendant supplies the storage (see sqlite_table.h): it loads the records and writes each
// Post and Delete through, so a change is stored when the call returns.
// The records come as a TRecordSet that other data sets on the same table may share; a data set
// keeps only its cursor, state and edit buffer, and copies the set once before changing it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rtl/component.h"
#include "rtl/datetime.h"
#include "rtl/string_list.h"
#include "data/record_set.h"
#include "data/sql_transaction.h"
#include "rtl/variant.h"

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
using enum TDataSetState;

class TDataSet;

// One column of a data set; reads and writes the data set's current record.
class TField {
 public:
  TField(TDataSet& DataSet, std::string FieldName, TFieldType DataType, int Index);

  const std::string& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  int Index() const { return FIndex; }
  TDataSet& DataSet() const { return *FDataSet; }

  bool IsNull() const;
  // Text form: integers in decimal, booleans "True"/"False", dates "YYYY-MM-DD", times
  // "HH:MM:SS", date-times "YYYY-MM-DD HH:MM:SS"; empty for null.
  std::string AsString() const;
  std::int64_t AsInteger() const;  // EConvertError when the value has no integer form
  bool AsBoolean() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  Variant Value() const;
  // The value of the stored record (null while inserting), whatever the edit changed.
  Variant OldValue() const;

  // Setters convert to the field's type (EConvertError when they cannot) and raise
  // EDatabaseError unless the data set is in edit or insert state. A boolean or integer field
  // takes "true"/"false" (any case) as true/false.
  void SetAsString(const std::string& Value);
  void SetAsInteger(std::int64_t Value);
  void SetAsBoolean(bool Value);
  void SetAsFloat(double Value);
  // A date field keeps only the date, a time field only the time of day.
  void SetAsDateTime(TDateTime Value);
  void SetValue(const Variant& Value);
  void Clear();

 private:
  TDataSet* FDataSet;
  std::string FFieldName;
  TFieldType FDataType;
  int FIndex;
};

struct TLocateOptions {
  bool CaseInsensitive = false;
};

class TDataSet : public TComponent {
  KEL_CLASS
 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  void Open();  // no-op when already open
  void Close();
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool Value);
  TDataSetState State() const { return FState; }

  // First sees every change committed since the data set last read its records, by this or any
  // other connection; over unchanged data it costs no query.
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const;
  bool Bof() const;
  bool IsEmpty() const { return RecordCount() == 0; }
  int RecordCount() const;
  int RecNo() const { return FCurrent; }  // 0-based; -1 when empty
  void SetRecNo(int Value);

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TField* Fields(int Index) const;
  TField* FindField(const std::string& FieldName) const;  // case-insensitive; null when absent
  TField* FieldByName(const std::string& FieldName) const;  // EDatabaseError "Field 'X' not found"
  // The field names in field order, replacing List's contents. A closed data set answers the
  // names that opening it would give its fields, as far as its storage tells without opening.
  void GetFieldNames(TStringList& List) const;

  void Append();
  void Edit();
  void Post();
  // Appends Count records, each filled by SetValues(i) as after Append and posted as Post does,
  // in order; a back end may send their writes together where a failure gives up the whole
  // transaction anyway (TSqlTransaction's Defer), which saves a round trip per record. Their
  // before-post subscribers run first, all of them before any write. On a failure the records
  // stored so far stay, and the one that failed and those after it are not stored.
  void AppendAll(std::size_t Count, const std::function<void(std::size_t)>& SetValues);
  void Cancel();
  // Deletes the current record (an edit in progress is dropped first).
  void Delete();
  // Before-post subscribers: Post runs each, in the order they subscribed, before the record is
  // stored; one may change field values or raise to refuse the post. Subscribe answers the handle
  // that Unsubscribe takes.
  using TBeforePost = std::function<void(TDataSet*)>;
  int SubscribeBeforePost(TBeforePost Handler);
  void UnsubscribeBeforePost(int Handle);
  // Write hooks: a SQL table data set runs each, in the order they subscribed, inside the
  // transaction of every Post and Delete it writes through, after the row is written and before
  // the commit, so what a hook writes through the transaction commits with the row or not at
  // all. A hook that raises rolls the write back, and the Post or Delete raises.
  using TWriteHook = std::function<void(TDataSet&, const TRowWrite&, TSqlTransaction&)>;
  int SubscribeWrite(TWriteHook Hook);
  void UnsubscribeWrite(int Handle);
  // Runs Body in a transaction of its own on the data set's storage (opening the data set first),
  // committed when Body returns and rolled back when it raises. Writes says that Body writes: the
  // transaction then takes the database's write lock at once where the back end has one.
  // EDatabaseError on a data set whose storage runs no SQL (the base's answer).
  virtual void RunInTransaction(const std::function<void(TSqlTransaction&)>& Body, bool Writes);

  // Moves to the first record, in record order, whose KeyFields ("a;b") equal KeyValues (one
  // value, or an array with one value per field). Answers false and stays put when none does.
  // Served from an index, so a lookup does not grow with the table.
  bool Locate(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options = {});
  // The record numbers, in record order, whose field text (AsString) equals Text exactly: a list
  // of the caller's own, which it may keep while the cursor moves and the records change (the
  // numbers then name the records as they were when it was made).
  std::vector<int> RecordsWithValue(const std::string& FieldName, const std::string& Text);
  // True when the stored records may have changed since the records held were read (a commit by
  // this or any other connection): the next First reads them again.
  bool IsStale();
  // The stored records whose field text (AsString) is one of Texts, in record order, read now
  // from the storage by the field's value, so that a question about a few rows costs no read of
  // the whole table; the records held and the cursor stay as they are. None when the storage
  // cannot read rows by that field's value: First then reads them all.
  std::optional<std::vector<TDataRecord>> ReadRecordsWithValues(const TField& Field, const std::vector<std::string>& Texts);
  // Moves on every change of the records held (opened, read again, posted, deleted, closed), so
  // what a caller worked out from them stays valid while it is unchanged.
  std::uint64_t ChangeCount() const { return FChangeCount; }
  // The records held: shared with the other data sets on the same table until this one changes
  // them, so two data sets that read the same committed rows answer the same set.
  const TRecordSet& RecordSet() const { return *FRows; }
  // The records held, as a set that nothing changes any more: the shared one itself, or a copy
  // (sharing records and indexes) of this data set's own. Readers on other threads may keep it.
  std::shared_ptr<const TRecordSet> Snapshot() const;

 protected:
  using TRecord = TDataRecord;
  using TRows = std::shared_ptr<const TRecordSet>;

  // Storage hooks of a descendant.
  virtual void DoOpen(std::vector<std::unique_ptr<TField>>& Fields, TRows& Rows) = 0;
  virtual void DoClose() {}
  // Answers true when the stored records may have changed since the last load.
  virtual bool DoIsStale() = 0;
  virtual TRows DoReload() = 0;
  // The stored records whose Field holds one of Texts (at least one), or a superset of them, in
  // record order; none when the storage cannot read by that field (the base's answer).
  virtual std::optional<std::vector<TRecord>> DoReadWithValues(const TField& /*Field*/,
                                                               const std::vector<std::string>& /*Texts*/) {
    return std::nullopt;
  }
  // Stores the record and answers it as stored (rowid, defaults): an insert when Original is
  // null, else a change of Original, the record as it was read.
  virtual TRecord DoPost(const TRecord& Record, const TRecord* Original) = 0;
  // Stores new records in order, calling Stored with each as stored; by default a DoPost each.
  virtual void DoPostAll(const std::vector<TRecord>& Records, const std::function<void(TRecord)>& Stored);
  virtual void DoDelete(const TRecord& Record) = 0;
  // The field names of a closed data set, appended to List; the base knows none.
  virtual void DoGetFieldNames(TStringList& /*List*/) const {}
  void CheckInactive() const;
  // Runs the write hooks on Write; the descendant calls it inside the write's transaction.
  void RunWriteHooks(const TRowWrite& Write, TSqlTransaction& Transaction);

 private:
  friend class TField;
  // Field names are matched case-insensitively without building a folded copy of the name.
  struct TNameHash {
    std::size_t operator()(const std::string& Name) const;
  };
  struct TNameEqual {
    bool operator()(const std::string& A, const std::string& B) const;
  };
  void CheckActive() const;
  void CheckEditing() const;
  // Runs the before-post subscribers on the record being edited or appended.
  void RunBeforePost();
  // Leaves edit or insert state before the cursor moves: posts a change, drops an untouched one.
  void CheckBrowseMode();
  void SetPosition(int RecNo, bool AtEof, bool AtBof);
  const Variant& CurrentValue(int FieldIndex) const;
  const Variant& StoredValue(int FieldIndex) const;
  void SetCurrentValue(int FieldIndex, Variant Value);
  const TRecordSet& Records() const { return *FRows; }
  // The records to change: the set's own copy, made on first use after each load.
  TRecordSet& ChangeRecords();
  void SetRows(TRows Rows);
  TTextIndex::TTextOf TextOf(int FieldIndex, bool CaseInsensitive) const;
  const TTextIndex& Index(int FieldIndex, bool CaseInsensitive);
  // The records whose field equals Key, once Key is in the field's type; null when none.
  const TTextIndex::TSlot* Match(const TField& Field, const Variant& Key, bool CaseInsensitive);

  TDataSetState FState = dsInactive;
  std::vector<std::unique_ptr<TField>> FFields;
  std::unordered_map<std::string, TField*, TNameHash, TNameEqual> FFieldsByName;
  TRows FRows;                    // never null; shared with other data sets until changed
  std::shared_ptr<TRecordSet> FOwnRows;  // FRows once this data set has its own copy
  int FCurrent = -1;      // record number, -1 when empty
  bool FEof = true;
  bool FBof = true;
  TRecord FBuffer;        // the record being edited or inserted
  bool FModified = false;  // a field of FBuffer was set since Edit or Append
  int FInsertAt = -1;
  std::vector<std::pair<int, TBeforePost>> FBeforePost;  // (handle, handler), in subscription order
  int FLastSubscription = 0;
  std::vector<std::pair<int, TWriteHook>> FWriteHooks;  // (handle, hook), in subscription order
  std::uint64_t FChangeCount = 0;  // moves with every change of FRows or of its records
};

// TDataSource: what data-aware controls and bindings point at; a guarded reference to a data set,
// null once that data set goes.
class TDataSource : public TComponent {
  KEL_CLASS
 public:
  explicit TDataSource(TComponent* AOwner);
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value) { FDataSet = Value; }

 private:
  TComponentRef<TDataSet> FDataSet;
};
