// The unit loader: initialisations in table order and once per process, finalisations in reverse
// once the last package listing a unit goes, and loading package libraries from files.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "rtl/exception.h"
#include "rtl/package_loader.h"

namespace {
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
bool gFailSecondUnit = false;
}  // namespace

// Called by the units of the test package library (test_package.cpp).
extern "C" void kelTestRecordUnit(const char* Event) { Log().push_back(Event); }
extern "C" bool kelTestFailSecondUnit() { return gFailSecondUnit; }

namespace {

// Units are known by name to the whole process, so every test uses names of its own.
template <const char* Name>
void Init() {
  Log().push_back(std::string("init ") + Name);
}
template <const char* Name>
void Fin() {
  Log().push_back(std::string("fin ") + Name);
}
template <const char* Name>
TUnitEntry Unit() {
  return {Name, &Init<Name>, &Fin<Name>};
}

using Events = std::vector<std::string>;

constexpr char kA[] = "OrderA", kB[] = "OrderB", kC[] = "OrderC", kD[] = "OrderD";

TEST(PackageLoaderTest, UnitsStartInTableOrderOnceAndStopInReverseWhenTheirLastPackageGoes) {
  const std::vector<TUnitEntry> first{Unit<kA>(), Unit<kB>(), Unit<kC>()};
  const std::vector<TUnitEntry> second{Unit<kB>(), Unit<kD>()};
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "first package unloaded first" : "second package unloaded first");
    Log().clear();
    TPackageHandle p1 = LoadUnits(first);
    TPackageHandle p2 = LoadUnits(second);
    EXPECT_EQ(Log(), (Events{"init OrderA", "init OrderB", "init OrderC", "init OrderD"}));

    Log().clear();
    UnloadUnits(firstGoesFirst ? p1 : p2);
    EXPECT_EQ(Log(), (firstGoesFirst ? Events{"fin OrderC", "fin OrderA"} : Events{"fin OrderD"}));
    Log().clear();
    UnloadUnits(firstGoesFirst ? p2 : p1);
    EXPECT_EQ(Log(), (firstGoesFirst ? Events{"fin OrderD", "fin OrderB"}
                                     : Events{"fin OrderC", "fin OrderB", "fin OrderA"}));
  }
}

constexpr char kSame[] = "SameTwice";

TEST(PackageLoaderTest, SamePackageLoadedTwiceStartsItsUnitsOnceAndStopsThemWithTheSecondUnload) {
  const std::vector<TUnitEntry> table{Unit<kSame>()};
  Log().clear();
  TPackageHandle p1 = LoadUnits(table);
  TPackageHandle p2 = LoadUnits(table);
  EXPECT_NE(p1, p2);
  UnloadUnits(p2);
  EXPECT_EQ(Log(), Events{"init SameTwice"});
  UnloadUnits(p2);  // a handle already unloaded, and one never given, change nothing
  UnloadUnits(-12345);
  EXPECT_EQ(Log(), Events{"init SameTwice"});
  UnloadUnits(p1);
  EXPECT_EQ(Log(), (Events{"init SameTwice", "fin SameTwice"}));
}

constexpr char kNoInit[] = "NoInit", kNoFin[] = "NoFin";

TEST(PackageLoaderTest, UnitWithoutInitialisationOrFinalisationIsSkippedForThatPartOnly) {
  const std::vector<TUnitEntry> table{{kNoInit, nullptr, &Fin<kNoInit>}, {kNoFin, &Init<kNoFin>, nullptr}};
  Log().clear();
  UnloadUnits(LoadUnits(table));
  EXPECT_EQ(Log(), (Events{"init NoFin", "fin NoInit"}));
}

constexpr char kHeld[] = "FailHeld", kOwn[] = "FailOwn", kBad[] = "FailBad", kAfter[] = "FailAfter";
bool gBadFails = true;
void InitBad() {
  if (gBadFails) throw Exception("FailBad cannot start");
  Log().push_back("init FailBad");
}

// A unit that fails to start makes the load fail as a whole: the units that this load started
// are stopped again (not those another package holds), and a later load starts them all anew.
TEST(PackageLoaderTest, FailingInitialisationStopsWhatTheLoadStartedAndCanBeRetried) {
  const std::vector<TUnitEntry> holder{Unit<kHeld>()};
  const std::vector<TUnitEntry> table{Unit<kHeld>(), Unit<kOwn>(), {kBad, &InitBad, &Fin<kBad>}, Unit<kAfter>()};
  Log().clear();
  TPackageHandle held = LoadUnits(holder);
  gBadFails = true;
  EXPECT_THROW(LoadUnits(table), Exception);
  EXPECT_EQ(Log(), (Events{"init FailHeld", "init FailOwn", "fin FailOwn"}));

  Log().clear();
  gBadFails = false;
  TPackageHandle retried = LoadUnits(table);
  EXPECT_EQ(Log(), (Events{"init FailOwn", "init FailBad", "init FailAfter"}));
  Log().clear();
  UnloadUnits(retried);
  UnloadUnits(held);
  EXPECT_EQ(Log(), (Events{"fin FailAfter", "fin FailBad", "fin FailOwn", "fin FailHeld"}));
}

bool IsLoaded(const char* file) {
  void* h = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
  if (h != nullptr) dlclose(h);
  return h != nullptr;
}

TEST(PackageLoaderTest, PackageLibraryRunsItsUnitTableAndUnloadingStopsIt) {
  Log().clear();
  gFailSecondUnit = false;
  TLoadedPackage first = LoadPackage(KEL_TEST_PACKAGE);
  TLoadedPackage second = LoadPackage(KEL_TEST_PACKAGE);
  EXPECT_EQ(Log(), (Events{"init PkgFirst", "init PkgSecond"}));

  auto answer = reinterpret_cast<int (*)()>(GetPackageProc(first, "kelTestPackageAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetPackageProc(first, "noSuchProc"), nullptr);

  UnloadPackage(second);
  EXPECT_EQ(second.Library, nullptr);
  EXPECT_EQ(GetPackageProc(second, "kelTestPackageAnswer"), nullptr);
  EXPECT_EQ(Log().size(), 2u);
  UnloadPackage(first);
  UnloadPackage(first);
  EXPECT_EQ(Log(), (Events{"init PkgFirst", "init PkgSecond", "fin PkgSecond", "fin PkgFirst"}));
  EXPECT_FALSE(IsLoaded(KEL_TEST_PACKAGE));
}

// The unit's own exception may be of a class that lives in the library, so the loader reports it
// as an Exception of its own, after the library is closed.
TEST(PackageLoaderTest, PackageWhoseUnitFailsIsStoppedClosedAndNamed) {
  Log().clear();
  gFailSecondUnit = true;
  std::string message = "no exception";
  try {
    LoadPackage(KEL_TEST_PACKAGE);
  } catch (const Exception& e) {
    message = e.Message();
  }
  gFailSecondUnit = false;
  EXPECT_EQ(message, std::string("Cannot load package '") + KEL_TEST_PACKAGE + "': PkgSecond cannot start");
  EXPECT_EQ(Log(), (Events{"init PkgFirst", "fin PkgFirst"}));
  EXPECT_FALSE(IsLoaded(KEL_TEST_PACKAGE));
}

TEST(PackageLoaderTest, FileThatIsNoPackageRaisesAnExceptionNamingIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/nonexistent/libnothing.so", "Cannot load package '/nonexistent/libnothing.so': "},
      {KEL_RTL_LIBRARY, std::string("Cannot load package '") + KEL_RTL_LIBRARY + "': it has no unit table"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    try {
      LoadPackage(file);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().starts_with(message)) << e.Message();
    }
  }
}

}  // namespace
