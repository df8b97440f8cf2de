// The window remembers the path, the ticks and the height from one start of
// the program to the next, in the registry.

#include "TestWindow.h"

#include "support/BitmapWriter.h"
#include "support/TempFolder.h"
#include "winui/RegistryStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tamblor {
namespace {

using test::MemoryChoiceStore;
using test::TestWindow;
using test::TextOf;
using Texts = MemoryChoiceStore::Texts;

// What the window shows: the path, the height's text, the ticked boxes.
struct Shown {
  // The text in the path box.
  std::wstring path;
  // The combo box's text, compared as shown rather than as a number.
  std::wstring height;
  // Indices of the ticked boxes, in ascending order as ShownBy collects them.
  std::vector<int> ticked;
  bool operator==(const Shown&) const = default;
};

// Lets gtest print a Shown in failures; kChosen prints as "C:\mods\Größe\Units.bmp", 1024, ticked
// 0 9 80.
void PrintTo(const Shown& shown, std::ostream* out) {
  *out << '"' << Utf8(shown.path) << "\", " << Utf8(shown.height) << ", ticked";
  for (const int i : shown.ticked) {
    *out << ' ' << i;
  }
}

Shown ShownBy(const frmMain& window) {
  Shown shown{TextOf(window.txtUnits), TextOf(window.cboHeight), {}};
  // Indices are pushed in loop order, so vector equality with a literal such as {0, 9, 80} holds
  // only if that literal is ascending.
  for (int i = 0; i < kSpriteCount; ++i) {
    if (::SendMessageW(window.chkShield[static_cast<std::size_t>(i)], BM_GETCHECK, 0, 0) ==
        BST_CHECKED) {
      shown.ticked.push_back(i);
    }
  }
  return shown;
}

// Sets the window to shown's choices as a user would.
void Choose(const frmMain& window, const Shown& shown) {
  ::SetWindowTextW(window.txtUnits, shown.path.c_str());
  // The search starts at index -1, so from the top of the list; if the height is not an item,
  // CB_ERR is passed on and CB_SETCURSEL clears the selection.
  const LRESULT item = ::SendMessageW(window.cboHeight, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(shown.height.c_str()));
  ::SendMessageW(window.cboHeight, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  for (const int i : shown.ticked) {
    // Each box is clicked rather than set, so the window's own handling of the tick runs as it
    // would for a user.
    TestWindow::Click(window.chkShield[static_cast<std::size_t>(i)]);
  }
}

// A non-ASCII folder and ticks at both ends of the range check that the choices survive storing
// and reading back.
const Shown kChosen{L"C:\\mods\\Größe\\Units.bmp", L"1024", {0, 9, 80}};
// What a first start with empty settings shows.
const Shown kDefaults{L"", L"768", {}};

TEST(frmMainChoicesTest, EveryWayOfClosingKeepsTheChoicesForTheNextStart) {
  struct Case {
    const char* name;
    std::function<void(TestWindow&)> close;
  };
  const std::vector<Case> cases = {
      {"Exit", [](TestWindow& w) { TestWindow::Click(w.window->cmdExit); }},
      {"Escape",
       [](TestWindow& w) {
         ::SetFocus(w.window->chkShield[40]);
         w.Press(VK_ESCAPE);
       }},
      {"close box", [](TestWindow& w) { ::SendMessageW(w.window->Window(), WM_CLOSE, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets fresh settings, so nothing from an earlier case can make its second start
    // pass.
    const auto settings = std::make_shared<Texts>();
    {
      TestWindow first(settings);
      EXPECT_EQ(ShownBy(*first.window), kDefaults) << "a first start";
      Choose(*first.window, kChosen);
      c.close(first);
      EXPECT_EQ(first.window->Window(), nullptr);
    }
    // The first window is destroyed at the end of the inner block, so the second start reads what
    // closing wrote.
    const TestWindow second(settings);
    EXPECT_EQ(ShownBy(*second.window), kChosen);
  }
}

TEST(frmMainChoicesTest, ChoicesThatConvertAreKeptAtOnceAndFailingOnesOnlyOnClosing) {
  test::TempFolder folder;
  const std::string units = folder.File("Units.bmp");
  test::WriteBitmap(units, test::UnitsSheet().Pixels());
  const auto settings = std::make_shared<Texts>();
  TestWindow test(settings);

  Choose(*test.window, {Utf16(folder.File("missing.bmp")), L"512", {40}});
  test.PressOk();
  // The missing sheet makes OK fail, and nothing is written before the window closes.
  EXPECT_TRUE(settings->empty()) << "a path that fails is not kept by OK";

  ::SetWindowTextW(test.window->txtUnits, Utf16(units).c_str());
  test.PressOk();
  ASSERT_EQ(test.boxes->shown.size(), 2U);
  EXPECT_EQ(test.boxes->shown[1].rfind(L"information: ", 0), 0U) << Utf8(test.boxes->shown[1]);
  // As if the program were killed now: the next start shows what converted.
  const TestWindow next(std::make_shared<Texts>(*settings));
  EXPECT_EQ(ShownBy(*next.window), (Shown{Utf16(units), L"512", {40}}));
}

// A sheet that has gone since is still shown; OK reports it as it would a
// typed path, and Browse starts from it.
TEST(frmMainChoicesTest, ARememberedPathThatHasGoneIsShownAndReportedOnOk) {
  test::TempFolder folder;
  const std::string gone = folder.File("Units.bmp");
  // "tall" is not one of the heights, and the window is expected to fall back to 768.
  TestWindow test(std::make_shared<Texts>(Texts{{"unitsPath", gone}, {"iconHeight", "tall"}}));
  EXPECT_EQ(ShownBy(*test.window), (Shown{Utf16(gone), L"768", {}}));
  test.PressOk();
  ASSERT_EQ(test.boxes->shown.size(), 1U);
  EXPECT_EQ(test.boxes->shown[0].rfind(L"warning: Tamblor caused an error (#53):\n", 0), 0U)
      << Utf8(test.boxes->shown[0]);
  // The remembered path is expected to be offered to the dialog as the starting name.
  TestWindow::Click(test.window->cmdBrowse);
  EXPECT_EQ(test.dialog->offeredNames, std::vector<std::wstring>{Utf16(gone)});
}

// A key of the test's own under HKEY_CURRENT_USER, removed at the end: the
// program's own key is never touched.
class RegistryStoreTest : public ::testing::Test {
protected:
  // The whole test key is deleted, so no values remain in the registry after the test.
  ~RegistryStoreTest() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }

  // The process id keeps test processes that run at the same time on separate keys.
  std::wstring key_ = L"Software\\Tamblor test " + std::to_wstring(::GetCurrentProcessId());
};

TEST_F(RegistryStoreTest, KeepsTextsUnderTheKeyAcrossStores) {
  RegistryStore store(key_);
  EXPECT_FALSE(store.Read("unitsPath").has_value()) << "nothing before the first write";
  store.Write("unitsPath", "C:\\mods\\Größe\\Units.bmp");
  // An empty text must read back as "", not as absent.
  store.Write("hiddenHealthBars", "");
  store.Write("iconHeight", "640");
  // The second write replaces the first, so 960 is read back.
  store.Write("iconHeight", "960");
  const RegistryStore again(key_);
  EXPECT_EQ(again.Read("unitsPath"), "C:\\mods\\Größe\\Units.bmp");
  EXPECT_EQ(again.Read("hiddenHealthBars"), "");
  EXPECT_EQ(again.Read("iconHeight"), "960");
  EXPECT_FALSE(again.Read("other").has_value());
}

TEST_F(RegistryStoreTest, TwoWindowsOnTheKeyAreTwoStartsOfTheProgram) {
  // Each call builds a window on a fresh RegistryStore over the same key, as a new start of the
  // program would.
  const auto start = [this] {
    return std::make_unique<frmMain>(std::make_unique<test::FakeMessageBoxes>(),
                                     std::make_unique<test::FakeOpenDialog>(),
                                     std::make_unique<RegistryStore>(key_));
  };
  {
    const auto first = start();
    EXPECT_EQ(ShownBy(*first), kDefaults);
    Choose(*first, kChosen);
    ::SendMessageW(first->Window(), WM_CLOSE, 0, 0);
    // Closing posts the program's end, which is drained here so that it does not stop the second
    // window.
    test::ForgetQuit();
  }
  auto second = start();
  EXPECT_EQ(ShownBy(*second), kChosen);
  second.reset();
  test::ForgetQuit();
}

} // namespace
} // namespace tamblor
