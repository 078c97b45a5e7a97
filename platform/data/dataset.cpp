#include "data/dataset.h"

#include <algorithm>

#include "data/field_value.h"
#include "rtl/typinfo.h"

namespace {
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

const std::shared_ptr<const TRecordSet>& NoRows() {
  static const std::shared_ptr<const TRecordSet> none = std::make_shared<const TRecordSet>();
  return none;
}

const Variant& NullValue() {
  static const Variant null;
  return null;
}

// "a;b" -> {"a", "b"}, spaces around the names dropped.
std::vector<std::string> SplitFieldNames(const std::string& Names) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = Names.find(';', start);
    std::string name = Names.substr(start, end == std::string::npos ? std::string::npos : end - start);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    out.push_back(std::move(name));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}
}  // namespace

const TClassInfo& TDataSet::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TDataSet>("TDataSet", &TComponent::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TDataSet)

std::size_t TDataSet::TNameHash::operator()(const std::string& Name) const {
  std::size_t h = 14695981039346656037ull;  // FNV-1a over the folded characters
  for (char c : Name) h = (h ^ static_cast<unsigned char>(Fold(c))) * 1099511628211ull;
  return h;
}

bool TDataSet::TNameEqual::operator()(const std::string& A, const std::string& B) const { return SameText(A, B); }

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner), FRows(NoRows()) {}

TDataSet::~TDataSet() = default;

void TDataSet::CheckActive() const {
  if (FState == dsInactive) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (FState != dsInactive) throw EDatabaseError("Cannot perform this operation on an open dataset");
}

void TDataSet::CheckEditing() const {
  if (FState != dsEdit && FState != dsInsert) throw EDatabaseError("Dataset not in edit or insert mode");
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (FState == dsBrowse) return;
  if (FModified) Post();
  else Cancel();
}

void TDataSet::Open() {
  if (Active()) return;
  std::vector<std::unique_ptr<TField>> fields;
  TRows rows;
  DoOpen(fields, rows);
  FFields = std::move(fields);
  SetRows(std::move(rows));
  for (auto& field : FFields) FFieldsByName.emplace(field->FieldName(), field.get());
  FState = dsBrowse;
  SetPosition(Records().Empty() ? -1 : 0, Records().Empty(), true);
}

void TDataSet::Close() {
  if (!Active()) return;
  FState = dsInactive;
  DoClose();
  FFieldsByName.clear();
  FFields.clear();
  SetRows(NoRows());
  FBuffer = {};
  FModified = false;
  SetPosition(-1, true, true);
}

void TDataSet::SetActive(bool Value) {
  if (Value) Open();
  else Close();
}

void TDataSet::SetRows(TRows Rows) {
  FRows = Rows ? std::move(Rows) : NoRows();
  FOwnRows.reset();
  ++FChangeCount;
}

TRecordSet& TDataSet::ChangeRecords() {
  if (!FOwnRows) {
    FOwnRows = std::make_shared<TRecordSet>(*FRows);
    FRows = FOwnRows;
  }
  ++FChangeCount;
  return *FOwnRows;
}

std::shared_ptr<const TRecordSet> TDataSet::Snapshot() const {
  return FOwnRows ? std::make_shared<const TRecordSet>(*FOwnRows) : FRows;
}

void TDataSet::SetPosition(int RecNo, bool AtEof, bool AtBof) {
  FCurrent = RecNo;
  FEof = AtEof;
  FBof = AtBof;
}

void TDataSet::First() {
  CheckBrowseMode();
  if (DoIsStale()) SetRows(DoReload());
  SetPosition(Records().Empty() ? -1 : 0, Records().Empty(), true);
}

void TDataSet::Next() {
  CheckBrowseMode();
  if (FCurrent + 1 < RecordCount()) SetPosition(FCurrent + 1, false, false);
  else FEof = true;
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (FCurrent > 0) SetPosition(FCurrent - 1, false, false);
  else FBof = true;
}

void TDataSet::Last() {
  CheckBrowseMode();
  SetPosition(RecordCount() - 1, true, Records().Empty());
}

bool TDataSet::Eof() const { return FEof; }

bool TDataSet::Bof() const { return FBof; }

int TDataSet::RecordCount() const { return FRows->Count(); }

void TDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  if (Value < 0 || Value >= RecordCount())
    throw EDatabaseError("Record number " + std::to_string(Value) + " out of range");
  SetPosition(Value, false, false);
}

TField* TDataSet::Fields(int Index) const {
  if (Index < 0 || Index >= FieldCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FFields[static_cast<std::size_t>(Index)].get();
}

TField* TDataSet::FindField(const std::string& FieldName) const {
  auto it = FFieldsByName.find(FieldName);
  return it == FFieldsByName.end() ? nullptr : it->second;
}

TField* TDataSet::FieldByName(const std::string& FieldName) const {
  TField* field = FindField(FieldName);
  if (field == nullptr) throw EDatabaseError("Field '" + FieldName + "' not found");
  return field;
}

void TDataSet::GetFieldNames(TStringList& List) const {
  List.Clear();
  if (!Active()) DoGetFieldNames(List);
  for (auto& field : FFields) List.Add(field->FieldName());
}

void TDataSet::Append() {
  CheckBrowseMode();
  FBuffer = TRecord{0, std::vector<Variant>(FFields.size())};
  FInsertAt = RecordCount();
  FModified = false;
  FState = dsInsert;
}

void TDataSet::Edit() {
  CheckActive();
  if (FState != dsBrowse) return;
  if (FCurrent < 0) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  FBuffer = Records()[FCurrent];
  FModified = false;
  FState = dsEdit;
}

int TDataSet::SubscribeBeforePost(TBeforePost Handler) {
  FBeforePost.emplace_back(++FLastSubscription, std::move(Handler));
  return FLastSubscription;
}

void TDataSet::UnsubscribeBeforePost(int Handle) {
  std::erase_if(FBeforePost, [Handle](const auto& subscriber) { return subscriber.first == Handle; });
}

int TDataSet::SubscribeWrite(TWriteHook Hook) {
  FWriteHooks.emplace_back(++FLastSubscription, std::move(Hook));
  return FLastSubscription;
}

void TDataSet::UnsubscribeWrite(int Handle) {
  std::erase_if(FWriteHooks, [Handle](const auto& hook) { return hook.first == Handle; });
}

void TDataSet::RunWriteHooks(const TRowWrite& Write, TSqlTransaction& Transaction) {
  // A copy: a hook may subscribe or unsubscribe others while it runs.
  const auto hooks = FWriteHooks;
  for (const auto& hook : hooks) hook.second(*this, Write, Transaction);
}

void TDataSet::RunInTransaction(const std::function<void(TSqlTransaction&)>&, bool) {
  throw EDatabaseError("Data set '" + Name() + "' runs no SQL statements");
}

void TDataSet::RunBeforePost() {
  CheckEditing();
  // By index: a subscriber may subscribe or unsubscribe others while it runs.
  for (std::size_t i = 0; i < FBeforePost.size(); ++i) {
    const TBeforePost handler = FBeforePost[i].second;
    handler(this);
    CheckEditing();
  }
}

void TDataSet::AppendAll(std::size_t Count, const std::function<void(std::size_t)>& SetValues) {
  std::vector<TRecord> records;
  records.reserve(Count);
  for (std::size_t i = 0; i < Count; ++i) {
    Append();
    try {
      SetValues(i);
      RunBeforePost();
    } catch (...) {
      Cancel();
      throw;
    }
    records.push_back(std::move(FBuffer));
    Cancel();
  }
  DoPostAll(records, [this](TRecord Stored) {
    ChangeRecords().Insert(RecordCount(), std::move(Stored));
    SetPosition(RecordCount() - 1, false, false);
  });
}

void TDataSet::DoPostAll(const std::vector<TRecord>& Records, const std::function<void(TRecord)>& Stored) {
  for (const TRecord& record : Records) Stored(DoPost(record, nullptr));
}

void TDataSet::Post() {
  RunBeforePost();
  // The state and the buffer change only once the record is stored: a failing write leaves
  // both as they were, so the caller can correct the values and post again.
  bool inserting = FState == dsInsert;
  TRecord stored = DoPost(FBuffer, inserting ? nullptr : &Records()[FCurrent]);
  if (inserting) {
    FCurrent = std::min(FInsertAt, RecordCount());
    ChangeRecords().Insert(FCurrent, std::move(stored));
  } else {
    ChangeRecords().Replace(FCurrent, std::move(stored));
  }
  FBuffer = {};
  FModified = false;
  FState = dsBrowse;
  SetPosition(FCurrent, false, false);
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  FBuffer = {};
  FModified = false;
  FState = dsBrowse;
}

void TDataSet::Delete() {
  CheckActive();
  bool inserting = FState == dsInsert;
  Cancel();
  if (inserting) return;  // the new record was never stored: dropping it is the delete
  if (FCurrent < 0) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  DoDelete(Records()[FCurrent]);
  ChangeRecords().Erase(FCurrent);
  // The next record takes the deleted one's place; past the last one the cursor is at Eof.
  if (FCurrent < RecordCount()) SetPosition(FCurrent, false, false);
  else SetPosition(RecordCount() - 1, true, Records().Empty());
}

const Variant& TDataSet::CurrentValue(int FieldIndex) const {
  auto i = static_cast<std::size_t>(FieldIndex);
  if (FState == dsEdit || FState == dsInsert) return FBuffer.Values[i];
  return StoredValue(FieldIndex);
}

const Variant& TDataSet::StoredValue(int FieldIndex) const {
  if (FState == dsInsert || FCurrent < 0) return NullValue();
  return Records()[FCurrent].Values[static_cast<std::size_t>(FieldIndex)];
}

void TDataSet::SetCurrentValue(int FieldIndex, Variant Value) {
  CheckEditing();
  FBuffer.Values[static_cast<std::size_t>(FieldIndex)] = std::move(Value);
  FModified = true;
}

TTextIndex::TTextOf TDataSet::TextOf(int FieldIndex, bool CaseInsensitive) const {
  return FRows->TextOf(FieldIndex, FFields[static_cast<std::size_t>(FieldIndex)]->DataType(), CaseInsensitive);
}

const TTextIndex& TDataSet::Index(int FieldIndex, bool CaseInsensitive) {
  return FRows->Index(FieldIndex, FFields[static_cast<std::size_t>(FieldIndex)]->DataType(), CaseInsensitive);
}

const TTextIndex::TSlot* TDataSet::Match(const TField& Field, const Variant& Key, bool CaseInsensitive) {
  std::string text;
  try {
    text = FieldText(Field.DataType(), FieldValueOf(Field.DataType(), Key));
  } catch (const EConvertError&) {
    return nullptr;  // a value the field cannot hold matches no record
  }
  if (CaseInsensitive) text = FoldText(std::move(text));
  return Index(Field.Index(), CaseInsensitive).Find(text, TextOf(Field.Index(), CaseInsensitive));
}

bool TDataSet::Locate(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  const TTextIndex::TSlot* slot = nullptr;
  if (KeyFields.find(';') == std::string::npos) {
    // One key field, the common case: its first match is the answer.
    bool single = KeyValues.IsArray() && KeyValues.AsArray().size() == 1;
    slot = Match(*FieldByName(KeyFields), single ? KeyValues.AsArray()[0] : KeyValues, Options.CaseInsensitive);
    if (slot == nullptr) return false;
    SetPosition(slot->First, false, false);
    return true;
  }
  std::vector<std::string> names = SplitFieldNames(KeyFields);
  if (!KeyValues.IsArray() || KeyValues.AsArray().size() != names.size())
    throw EDatabaseError("Locate needs one key value for each of the fields '" + KeyFields + "'");
  std::vector<TField*> fields;
  for (const std::string& name : names) fields.push_back(FieldByName(name));
  std::vector<const std::vector<int>*> matches;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    slot = Match(*fields[i], KeyValues.AsArray()[i], Options.CaseInsensitive);
    if (slot == nullptr) return false;
    matches.push_back(&Index(fields[i]->Index(), Options.CaseInsensitive).Records(*slot));
  }
  // Walk the shortest list; a record matches when every other list holds it too.
  std::sort(matches.begin(), matches.end(), [](auto* a, auto* b) { return a->size() < b->size(); });
  for (int r : *matches[0]) {
    bool all = std::all_of(matches.begin() + 1, matches.end(),
                           [r](auto* list) { return std::binary_search(list->begin(), list->end(), r); });
    if (all) {
      SetPosition(r, false, false);
      return true;
    }
  }
  return false;
}

bool TDataSet::IsStale() {
  CheckActive();
  return DoIsStale();
}

std::optional<std::vector<TDataRecord>> TDataSet::ReadRecordsWithValues(const TField& Field,
                                                                        const std::vector<std::string>& Texts) {
  CheckActive();
  std::vector<std::string> texts = Texts;  // each once, so that no row is read twice
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  if (texts.empty()) return std::vector<TDataRecord>();
  std::optional<std::vector<TRecord>> records = DoReadWithValues(Field, texts);
  // The storage may answer more (a column whose collation ignores case): the same test as the index's.
  if (records)
    std::erase_if(*records, [&](const TRecord& Record) {
      const std::string text = FieldText(Field.DataType(), Record.Values[static_cast<std::size_t>(Field.Index())]);
      return !std::binary_search(texts.begin(), texts.end(), text);
    });
  return records;
}

std::vector<int> TDataSet::RecordsWithValue(const std::string& FieldName, const std::string& Text) {
  CheckActive();
  int field = FieldByName(FieldName)->Index();
  const TTextIndex& index = Index(field, false);
  const TTextIndex::TSlot* slot = index.Find(Text, TextOf(field, false));
  return slot == nullptr ? std::vector<int>() : index.Records(*slot);
}
