#include "design_form.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "data/sqlite_table.h"
#include "layout_order.h"
#include "rtl/data_module.h"
#include "rtl/stream.h"
#include "rtl/stream_format.h"
#include "rtl/typinfo.h"
#include "web/engine/control.h"
#include "web/engine/form.h"

namespace {
// A root of a class known only by its layout: the base's published properties under the
// layout's class name, without the fields and methods of any code.
template <class Base>
class TStandInRoot : public Base {
 public:
  explicit TStandInRoot(const std::string& ClassName) : Base(nullptr), FInfo(Base::StaticClassInfo()) {
    FInfo.Name = ClassName;
    FInfo.Parent = &Base::StaticClassInfo();
    FInfo.CreateComponent = nullptr;
    FInfo.Fields.clear();
    FInfo.Methods.clear();
  }
  const TClassInfo& ClassInfo() const override { return FInfo; }

 private:
  TClassInfo FInfo;
};

bool HoldsWebControl(const TStreamObject& Node) {
  for (const TStreamObject& child : Node.Children) {
    const TClassInfo* cls = FindClassInfo(child.ClassName);
    if ((cls != nullptr && cls->InheritsFrom(TIWControl::StaticClassInfo())) || HoldsWebControl(child)) return true;
  }
  return false;
}

void CollectRoots(const std::vector<TStreamProp>& Props, std::vector<std::string>& Out) {
  for (const TStreamProp& p : Props) {
    const TStreamValue& v = p.Value;
    // Only a reference is an identifier with a dot: enumerations, colours and handlers have none.
    if (v.ValueKind == TStreamValue::Kind::Ident && v.Text.find('.') != std::string::npos)
      Out.push_back(v.Text.substr(0, v.Text.find('.')));
    for (const auto& item : v.Items) CollectRoots(item, Out);
  }
}

void CollectRoots(const TStreamObject& Node, std::vector<std::string>& Out) {
  CollectRoots(Node.Props, Out);
  for (const TStreamObject& child : Node.Children) CollectRoots(child, Out);
}

void ForEachComponent(const TComponent& Root, const std::function<void(TComponent&)>& Proc) {
  for (int i = 0; i < Root.ComponentCount(); ++i) Proc(*Root.Components(i));
}
}  // namespace

TDesignForm::TDesignForm(std::unique_ptr<TComponent> Root, bool WebPage, std::string FileName, std::string ReadText)
    : FRoot(std::move(Root)),
      FWebPage(WebPage),
      FFileName(std::move(FileName)),
      FDesigner(FRoot.get()),
      FReadText(std::move(ReadText)) {}

TDesignForm::~TDesignForm() = default;

std::unique_ptr<TDesignForm> TDesignForm::Open(const std::string& FileName) {
  const std::string text = ReadLayoutFile(FileName);
  TStreamObject tree = ParseStream(text);
  // A root with properties of its own or with web controls is a page; one holding only
  // non-visual components is a data module.
  const bool webPage = !tree.Props.empty() || HoldsWebControl(tree);
  std::unique_ptr<TComponent> root;
  if (webPage) root = std::make_unique<TStandInRoot<TIWAppForm>>(tree.ClassName);
  else root = std::make_unique<TStandInRoot<TDataModule>>(tree.ClassName);
  root->SetDesigning(true);
  ReadComponentText(text, *root);
  return std::unique_ptr<TDesignForm>(new TDesignForm(std::move(root), webPage, FileName, text));
}

std::unique_ptr<TDesignForm> TDesignForm::NewWebPage(const std::string& ClassName, const std::string& Name) {
  auto root = std::make_unique<TStandInRoot<TIWAppForm>>(ClassName);
  root->SetDesigning(true);
  root->SetName(Name);
  root->Width = 640;
  root->Height = 480;
  return std::unique_ptr<TDesignForm>(new TDesignForm(std::move(root), true, "", ""));
}

std::string TDesignForm::Text() const {
  // The layout keeps the database it names, whatever this session works on.
  std::vector<std::pair<TSQLiteConnection*, std::string>> swapped;
  auto restore = [&] {
    for (auto& [connection, path] : swapped) connection->SetDatabaseName(path);
  };
  for (const auto& [connection, stored] : FStoredDatabases) {
    if (!connection) continue;
    swapped.emplace_back(connection.Get(), connection->DatabaseName());
    connection->SetDatabaseName(stored);
  }
  try {
    std::string text = WriteComponentText(*FRoot);
    restore();
    return FReadText.empty() ? text : KeepPropertyOrder(FReadText, text);
  } catch (...) {
    restore();
    throw;
  }
}

void TDesignForm::Save(const std::string& FileName) {
  const std::string text = Text();
  const std::string temporary = FileName + ".saving";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      throw Exception("Cannot write file \"" + FileName + "\"");
    }
  }
  if (std::rename(temporary.c_str(), FileName.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw Exception("Cannot write file \"" + FileName + "\"");
  }
  FFileName = FileName;
  FReadText = text;
  FDesigner.ClearModified();
}

void TDesignForm::UseDatabase(const std::string& Path) {
  ForEachComponent(*FRoot, [&](TComponent& c) {
    auto* connection = dynamic_cast<TSQLiteConnection*>(&c);
    if (connection == nullptr) return;
    FStoredDatabases.emplace_back(connection, connection->DatabaseName());
    connection->SetDatabaseName(Path);
  });
}

std::string ReadLayoutFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw Exception("Cannot open file \"" + FileName + "\"");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ReferencedRoots(const std::string& Text) {
  TStreamObject tree = ParseStream(Text);
  std::vector<std::string> roots;
  CollectRoots(tree, roots);
  std::erase_if(roots, [&](const std::string& r) { return SameText(r, tree.Name); });
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  return roots;
}

std::string LayoutRootName(const std::string& Text) {
  try {
    return ParseStream(Text).Name;
  } catch (const EStreamError&) {
    return {};
  }
}

std::string UniqueComponentName(const TComponent& Root, const std::string& ClassName) {
  for (int n = 1;; ++n) {
    std::string name = ClassName + std::to_string(n);
    if (Root.FindComponent(name) == nullptr && !SameText(Root.Name(), name)) return name;
  }
}
