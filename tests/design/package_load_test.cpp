// The package as a design-time host meets it: libkelsec_design.so loaded by the unit loader, its exported
// Register found and called, its registrations in the host's registries, and its palette
// bitmaps and description found by name among the loaded resources.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "designtime/designer.h"
#include "designtime/palette_bitmap.h"
#include "designtime/registry.h"
#include "desktop/bitmap.h"
#include "rtl/package_loader.h"
#include "rtl/resources.h"
#include "rtl/typinfo.h"

namespace {
template <class T>
T Read(std::string_view Bytes, std::size_t Offset) {
  T value{};
  std::memcpy(&value, Bytes.data() + Offset, sizeof value);
  return value;
}

// Loads the package once, as the host does, and calls its exported Register.
class PackageLoadTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ClearRegistrations();
    Package = LoadPackage(KELSEC_LIBRARY);
    RegisteredByLoading = Registrations().size();
    RegisterProc = reinterpret_cast<void (*)()>(GetPackageProc(Package, "Register"));
    if (RegisterProc != nullptr) RegisterProc();
  }
  static TLoadedPackage Package;
  static std::size_t RegisteredByLoading;
  static void (*RegisterProc)();
};
TLoadedPackage PackageLoadTest::Package;
std::size_t PackageLoadTest::RegisteredByLoading = 0;
void (*PackageLoadTest::RegisterProc)() = nullptr;

TEST_F(PackageLoadTest, LoadingRegistersNothingAndTheExportedRegisterFillsTheHostsRegistries) {
  EXPECT_EQ(RegisteredByLoading, 0u);  // an application that only loads the package gets no editor
  ASSERT_NE(RegisterProc, nullptr);
  EXPECT_EQ(Registrations().size(), 27u);

  std::vector<TPalettePage> pages = PalettePages();
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> palette;
  for (const TClassInfo* c : pages[0].Classes) palette.push_back(c->Name);
  EXPECT_EQ(palette, (std::vector<std::string>{"TkelIWSecurityDlg", "TkelIWFormPolicyDlg", "TkelIWChangePasswordDlg"}));

  const TClassInfo* managerClass = FindClassInfo("TkelSecurityManager");
  ASSERT_NE(managerClass, nullptr);
  std::unique_ptr<TComponent> manager(managerClass->CreateComponent(nullptr));
  TDesigner designer(manager.get());
  auto editor = GetComponentEditor(*manager, designer);
  EXPECT_EQ(editor->ClassName(), "TkelSecManEditor");
  EXPECT_EQ(editor->GetVerbCount(), 1);
  EXPECT_EQ(editor->GetVerb(0), "Edit Permissions...");
  EXPECT_EQ(GetPropertyEditor(designer, {manager.get()}, *GetPropInfo(*manager, "Version"))->GetValue(), "2.4.0.0");
}

TEST_F(PackageLoadTest, PaletteBitmapsAre24By24With256ColoursIn1640BytesAndFoundByClassName) {
  for (const char* name : {"TKELIWSECURITYDLG", "TKELIWFORMPOLICYDLG", "TKELIWCHANGEPASSWORDDLG", "TKELIWLOGINDLG"}) {
    SCOPED_TRACE(name);
    auto dib = FindResource(name);
    ASSERT_TRUE(dib.has_value());
    ASSERT_EQ(dib->size(), 1640u);
    EXPECT_EQ(Read<std::uint32_t>(*dib, 0), 40u);    // header size
    EXPECT_EQ(Read<std::int32_t>(*dib, 4), 24);      // width
    EXPECT_EQ(Read<std::int32_t>(*dib, 8), 24);      // height, rows bottom-up
    EXPECT_EQ(Read<std::uint16_t>(*dib, 12), 1);     // planes
    EXPECT_EQ(Read<std::uint16_t>(*dib, 14), 8);     // bits per pixel
    EXPECT_EQ(Read<std::uint32_t>(*dib, 16), 0u);    // uncompressed
    EXPECT_EQ(Read<std::uint32_t>(*dib, 32), 256u);  // colours in the table
  }
  // Each palette entry's class finds its bitmap by its name in capitals, and an image reader
  // takes it as the 24 x 24 image it is; no palette class is named after TKELIWLOGINDLG.
  for (const TRegistration& row : Registrations()) {
    if (row.Kind != rkPaletteEntry) continue;
    SCOPED_TRACE(row.ComponentClass->Name);
    auto file = PaletteBitmap(*row.ComponentClass);
    ASSERT_TRUE(file.has_value());
    TBitmap bitmap;
    bitmap.LoadFromBytes(*file);
    EXPECT_EQ(bitmap.Width(), 24);
    EXPECT_EQ(bitmap.Height(), 24);
    std::string upper = row.ComponentClass->Name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(upper, "TKELIWLOGINDLG");
  }
}

TEST_F(PackageLoadTest, DescriptionIsTheUtf16TextOfThePackage) {
  auto bytes = FindResource("DESCRIPTION");
  ASSERT_TRUE(bytes.has_value());
  std::string text;
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
    auto unit = Read<std::uint16_t>(*bytes, i);
    if (unit == 0) break;
    ASSERT_LT(unit, 0x80u);
    text += static_cast<char>(unit);
  }
  EXPECT_EQ(text, "Quelvo IntraWeb Security System components");
  EXPECT_EQ(bytes->size(), 2 * (text.size() + 1));  // the text and its terminating NUL
}
}  // namespace
