// The Win32 window: its layout at two resolutions, its start state, the
// keyboard, Browse, and OK running the shared convert command.

#include "TestWindow.h"

#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "command/FailureHint.h"
#include "errors/ErrorInfo.h"
#include "layout/WindowLayout.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <oleacc.h>

namespace tamblor {
namespace {

namespace fs = std::filesystem;
using test::TestWindow;
using test::TextOf;

// Where control sits, in pixels, from its parent's top-left corner.
RECT PlaceOf(HWND control) {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Holds a control's place and size as one value, so a single EXPECT_EQ compares all four numbers
// member by member.
struct Place {
  int left;
  int top;
  int width;
  int height;
  bool operator==(const Place&) const = default;
};

// gtest finds this by argument-dependent lookup, so a failed comparison prints a Place as "left,
// top, width x height" instead of its raw bytes.
void PrintTo(const Place& place, std::ostream* out) {
  *out << place.left << ", " << place.top << ", " << place.width << " x " << place.height;
}

Place PlaceOfControl(HWND control) {
  const RECT rect = PlaceOf(control);
  // Turns corners into a size: the Browse button's rect from (8, 32) to (81, 57) at 96 dpi becomes
  // 8, 32, 73 x 25.
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// ---- Layout ----

struct LayoutCase {
  // The resolution handed to LayOut. Every Place beside it is what the window must produce at that
  // resolution, each measured from the control's own parent.
  UINT dpi;
  Place client; // left and top unused
  Place units, browse, ok, exit, frame, box0, box9, box80, label, height;
};

// Empty fixture: each LayoutCase in the instantiation below runs the one test with its own
// numbers.
class frmMainLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(frmMainLayoutTest, ControlsSitWhereTheTwipsSay) {
  const LayoutCase& expected = GetParam();
  TestWindow test;
  frmMain& window = *test.window;
  window.LayOut(expected.dpi);

  RECT client{};
  ::GetClientRect(window.Window(), &client);
  // Only the size is compared, because GetClientRect always reports left and top as 0.
  EXPECT_EQ(client.right, expected.client.width);
  EXPECT_EQ(client.bottom, expected.client.height);
  EXPECT_EQ(PlaceOfControl(window.txtUnits), expected.units);
  EXPECT_EQ(PlaceOfControl(window.cmdBrowse), expected.browse);
  EXPECT_EQ(PlaceOfControl(window.cmdOK), expected.ok);
  EXPECT_EQ(PlaceOfControl(window.cmdExit), expected.exit);
  EXPECT_EQ(PlaceOfControl(window.fraShield), expected.frame);
  // Boxes 0, 9 and 80 pin the grid, and are measured from the frame. At 96 dpi box 9 sits 24
  // pixels below box 0, starting the second row, and box 80 is eight steps down and across: 16 + 8
  // × 24 = 208.
  EXPECT_EQ(PlaceOfControl(window.chkShield[0]), expected.box0);
  EXPECT_EQ(PlaceOfControl(window.chkShield[9]), expected.box9);
  EXPECT_EQ(PlaceOfControl(window.chkShield[80]), expected.box80);
  EXPECT_EQ(PlaceOfControl(window.lblHeight), expected.label);
  // A drop-down list's field is never lower than its font allows (under Wine
  // two pixels more than the layout's); everything else is exact.
  const Place list = PlaceOfControl(window.cboHeight);
  EXPECT_EQ(list.left, expected.height.left);
  EXPECT_EQ(list.top, expected.height.top);
  EXPECT_EQ(list.width, expected.height.width);
  // Hence a range here: at 96 dpi the field may be 21 to 23 pixels high.
  EXPECT_GE(list.height, expected.height.height);
  EXPECT_LE(list.height, expected.height.height + 2);
  // Every box, not only the three measured, must be a child of the frame, which is what makes
  // their expected places relative to it.
  for (int i = 0; i < kSpriteCount; ++i) {
    EXPECT_EQ(::GetParent(window.chkShield[static_cast<std::size_t>(i)]), window.fraShield);
  }
}

// The cases are not a plain 1.5 scaling of each other (258 × 1.5 is 387, yet the 144 dpi client is
// 386 wide), so each case states all of its own values.
INSTANTIATE_TEST_SUITE_P(Resolutions, frmMainLayoutTest,
                         ::testing::Values(LayoutCase{96,
                                                      {0, 0, 258, 344},
                                                      {8, 8, 241, 19},
                                                      {8, 32, 73, 25},
                                                      {88, 32, 81, 25},
                                                      {176, 32, 73, 25},
                                                      {8, 65, 241, 273},
                                                      {16, 16, 17, 25},
                                                      {16, 40, 17, 25},
                                                      {208, 208, 17, 25},
                                                      {16, 245, 81, 17},
                                                      {104, 242, 73, 21}},
                                           LayoutCase{144,
                                                      {0, 0, 386, 517},
                                                      {12, 12, 362, 29},
                                                      {12, 48, 110, 38},
                                                      {132, 48, 122, 38},
                                                      {264, 48, 110, 38},
                                                      {12, 97, 362, 410},
                                                      {24, 24, 26, 38},
                                                      {24, 60, 26, 38},
                                                      {312, 312, 26, 38},
                                                      {24, 368, 122, 26},
                                                      {156, 363, 110, 32}}),
                         [](const auto& testCase) {
                           // Names the instances Dpi96 and Dpi144, so a failure shows its
                           // resolution.
                           return "Dpi" + std::to_string(testCase.param.dpi);
                         });

// Every caption fits its control on one line, in the font the control
// draws with, at every resolution the window may be laid out for.
TEST(frmMainLayoutCaptionTest, EveryCaptionFitsItsControl) {
  TestWindow test;
  frmMain& window = *test.window;
  // Runs from 100% to 300% of 96 dpi, beyond the two resolutions whose exact places are pinned
  // above.
  for (const UINT dpi : {96U, 120U, 144U, 168U, 192U, 288U}) {
    window.LayOut(dpi);
    for (HWND control :
         {window.cmdBrowse, window.cmdOK, window.cmdExit, window.fraShield, window.lblHeight}) {
      const std::wstring caption = TextOf(control);
      SCOPED_TRACE(testing::Message() << "dpi " << dpi << ", " << Utf8(caption));
      // WM_GETFONT returns the font the control draws with. Checking that it is the window's font
      // first means the measurement below measures what is actually drawn.
      const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
      EXPECT_EQ(font, window.Font());
      // Selects the font into the screen DC, measures, then restores the previous object before
      // releasing the DC, so the shared DC is left as it was found.
      HDC screen = ::GetDC(nullptr);
      HGDIOBJ previous = ::SelectObject(screen, font);
      SIZE extent{};
      ::GetTextExtentPoint32W(screen, caption.c_str(), static_cast<int>(caption.size()), &extent);
      ::SelectObject(screen, previous);
      ::ReleaseDC(nullptr, screen);
      RECT client{};
      ::GetClientRect(control, &client);
      // A zero extent would let the fit check pass for an empty caption or a failed measurement.
      EXPECT_GT(extent.cx, 0);
      EXPECT_LE(extent.cx, client.right);
    }
  }
}

TEST(frmMainWindowTest, FixedBorderMinimiseAndCloseButNoMaximise) {
  TestWindow test;
  HWND window = test.window->Window();
  EXPECT_EQ(TextOf(window), L"Tamblor");
  // Caption, system menu and minimise box give the title bar its buttons. The absence of a
  // maximise box and a thick frame means the window can be neither maximised nor resized by
  // dragging its border.
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  EXPECT_NE(style & WS_CAPTION, 0U);
  EXPECT_NE(style & WS_SYSMENU, 0U);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0U);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0U);
  EXPECT_EQ(style & WS_THICKFRAME, 0U);
}

TEST(frmMainWindowTest, StartsEmptyWith768AndTheFocusInThePathBox) {
  TestWindow test;
  frmMain& window = *test.window;
  EXPECT_EQ(TextOf(window.txtUnits), L"");
  for (HWND box : window.chkShield) {
    EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  }
  EXPECT_EQ(TextOf(window.cboHeight), L"768");
  // There are six heights with 768 shown. The keyboard test below reaches 1024 with End, so 1024
  // is the last item.
  EXPECT_EQ(::SendMessageW(window.cboHeight, CB_GETCOUNT, 0, 0), 6);
  for (HWND control : {window.txtUnits, window.cmdBrowse, window.cmdOK, window.cmdExit,
                       window.fraShield, window.cboHeight}) {
    EXPECT_NE(::IsWindowEnabled(control), FALSE);
  }
  EXPECT_EQ(TextOf(window.cmdBrowse), L"Browse...");
  EXPECT_EQ(TextOf(window.cmdOK), L"OK");
  EXPECT_EQ(TextOf(window.cmdExit), L"Exit");
  EXPECT_EQ(TextOf(window.fraShield), L"Hide health bar for the following units:");
  EXPECT_EQ(TextOf(window.lblHeight), L"Unit icon height:");
  // The Tab tests rely on this starting focus: their first Tab moves from the path box to Browse.
  EXPECT_EQ(::GetFocus(), window.txtUnits);
}

// ---- The boxes' names ----

// The tooltip of box i, as its tool in the window's tooltip control holds it.
std::wstring TooltipOf(const frmMain& window, std::size_t i) {
  // TTM_GETTEXTW copies into lpszText up to the size given in wParam. wcslen then cuts the
  // 256-character buffer at the first zero.
  std::wstring text(256, L'\0');
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // With TTF_IDISHWND, as checked in the next test, a tool is found by the frame that holds the
  // boxes and by the box's handle as its id.
  tool.hwnd = window.fraShield;
  tool.uId = reinterpret_cast<UINT_PTR>(window.chkShield[i]);
  tool.lpszText = text.data();
  ::SendMessageW(window.tipShield, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
  text.resize(std::wcslen(text.c_str()));
  return text;
}

TEST(frmMainBoxNamesTest, NameTellsTheUnitAndItsCell) {
  EXPECT_EQ(layout::UnitBoxName(0), "Unit 0: cell row 0, column 0");
  EXPECT_EQ(layout::UnitBoxName(5), "Unit 5: cell row 0, column 5");
  // The row is i / 9 and the column i % 9. For example, 40 = 4 × 9 + 4 gives row 4, column 4.
  EXPECT_EQ(layout::UnitBoxName(9), "Unit 9: cell row 1, column 0");
  EXPECT_EQ(layout::UnitBoxName(40), "Unit 40: cell row 4, column 4");
  EXPECT_EQ(layout::UnitBoxName(80), "Unit 80: cell row 8, column 8");
}

TEST(frmMainBoxNamesTest, EveryBoxHasItsOwnTooltipAndDrawsNoCaption) {
  TestWindow test;
  frmMain& window = *test.window;
  ASSERT_NE(window.tipShield, nullptr);
  // One tool per box, so no box shares a tooltip.
  EXPECT_EQ(::SendMessageW(window.tipShield, TTM_GETTOOLCOUNT, 0, 0), kSpriteCount);
  for (std::size_t i = 0; i < window.chkShield.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TooltipOf(window, i), Utf16(layout::UnitBoxName(static_cast<int>(i))));
    // The box draws no caption: its name lives only in the tooltip and, in the next test, in its
    // accessible name.
    EXPECT_EQ(TextOf(window.chkShield[i]), L"");

    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // Enumerating by index i and finding box i's handle also checks that the tools were added in
    // box order.
    ASSERT_NE(::SendMessageW(window.tipShield, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool)),
              FALSE);
    EXPECT_EQ(tool.uId, reinterpret_cast<UINT_PTR>(window.chkShield[i]));
    // TTF_SUBCLASS lets the tooltip watch each box's mouse messages itself, without relaying them.
    EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS), UINT{TTF_IDISHWND | TTF_SUBCLASS});
  }
}

TEST(frmMainBoxNamesTest, ScreenReadersReadEveryBoxsName) {
  TestWindow test;
  frmMain& window = *test.window;
  // Where the window keeps no annotations the check cannot hold, so the test is skipped rather
  // than failed.
  if (!window.BoxNamesAnnotated()) {
    GTEST_SKIP() << "the system keeps no accessible names for windows (Wine)";
  }
  for (std::size_t i = 0; i < window.chkShield.size(); ++i) {
    SCOPED_TRACE(i);
    IAccessible* accessible = nullptr;
    // The client object's name for CHILDID_SELF is the name a screen reader announces for the box.
    ASSERT_EQ(::AccessibleObjectFromWindow(window.chkShield[i], static_cast<DWORD>(OBJID_CLIENT),
                                           __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&accessible)),
              S_OK);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
    // A null name is compared as empty, so the comparison fails plainly instead of building a
    // string from a null pointer.
    EXPECT_EQ(std::wstring(name == nullptr ? L"" : name),
              Utf16(layout::UnitBoxName(static_cast<int>(i))));
    ::SysFreeString(name);
    // Releases the reference that AccessibleObjectFromWindow handed out.
    accessible->Release();
  }
}

// ---- Keyboard ----

TEST(frmMainKeyboardTest, TabGoesThroughPathButtonsBoxesAndListThenRound) {
  TestWindow test;
  frmMain& window = *test.window;
  // The frame is not a stop; the round closes by returning to the path box, giving 87 entries and
  // 86 moves.
  std::vector<HWND> order = {window.txtUnits, window.cmdBrowse, window.cmdOK, window.cmdExit};
  order.insert(order.end(), window.chkShield.begin(), window.chkShield.end());
  order.push_back(window.cboHeight);
  order.push_back(window.txtUnits);
  // First asks the dialog manager for the order without moving the focus, then presses Tab the
  // same 86 times to see that the keys follow that order.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(::GetNextDlgTabItem(window.Window(), order[i], FALSE), order[i + 1]) << "after " << i;
  }
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    test.Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), order[i + 1]) << "Tab " << i + 1;
  }
}

TEST(frmMainKeyboardTest, EscapeEndsTheProgramFromAnyControl) {
  for (const int stop : {0, 1, 3, 4, 85, 86}) { // path, Browse, Exit, box 0, box 81, list
    SCOPED_TRACE(stop);
    // A fresh window for each count, because the previous one was ended by Escape.
    TestWindow test;
    for (int i = 0; i < stop; ++i) {
      test.Press(VK_TAB);
    }
    test.Press(VK_ESCAPE);
    // A destroyed window reports a null handle.
    EXPECT_EQ(test.window->Window(), nullptr);
    MSG quit{};
    // A WM_QUIT must be waiting, so Escape ends the program and not just the window. PM_REMOVE
    // takes the message off the queue so it does not reach the next window.
    EXPECT_NE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE), FALSE);
  }
}

TEST(frmMainKeyboardTest, EnterStartsNothingOutsideAButton) {
  TestWindow test;
  // 87 Tabs make a full round plus one. Enter is pressed at every stop except the three buttons.
  for (int i = 0; i < 87; ++i) {
    if (::GetFocus() != test.window->cmdBrowse && ::GetFocus() != test.window->cmdOK &&
        ::GetFocus() != test.window->cmdExit) {
      test.Press(VK_RETURN);
    }
    test.Press(VK_TAB);
  }
  // Nothing started: no command, no message box, no open dialog, and the window is still there.
  EXPECT_FALSE(test.window->CommandRunning());
  EXPECT_EQ(test.boxes->shown, std::vector<std::wstring>{});
  EXPECT_EQ(test.dialog->offeredNames.size(), 0U);
  EXPECT_NE(test.window->Window(), nullptr);
}

TEST(frmMainKeyboardTest, EnterPressesTheFocusedButton) {
  TestWindow test;
  test.Press(VK_TAB); // Browse
  test.Press(VK_RETURN);
  EXPECT_EQ(test.dialog->offeredNames.size(), 1U);
  test.Press(VK_TAB); // OK
  test.Press(VK_RETURN);
  test.WaitForCommand();
  // With the path empty the command refuses, and its single box is a warning.
  ASSERT_EQ(test.boxes->shown.size(), 1U); // the path is empty: refused by name
  EXPECT_EQ(test.boxes->shown[0].rfind(L"warning: ", 0), 0U);
  // After the box closes, the focus is back on the button that ran the command.
  EXPECT_EQ(::GetFocus(), test.window->cmdOK);
  test.Press(VK_TAB); // Exit
  test.Press(VK_RETURN);
  EXPECT_EQ(test.window->Window(), nullptr);
}

// ---- Browse ----

// The dialog starts from the path in the box, typed or chosen; with the box
// emptied, from the file it returned last; nothing the first time.
TEST(frmMainBrowseTest, TheDialogStartsFromTheBoxOrElseTheLastChoice) {
  TestWindow test;
  frmMain& window = *test.window;
  // Each Browse click takes the next result in turn; an empty result means the dialog was
  // cancelled.
  test.dialog->results = {L"", L"", L"C:\\mods\\Units.bmp", L"", L""};
  TestWindow::Click(window.cmdBrowse); // cancelled
  ::SetWindowTextW(window.txtUnits, L"typed by hand");
  TestWindow::Click(window.cmdBrowse); // cancelled
  EXPECT_EQ(TextOf(window.txtUnits), L"typed by hand");
  TestWindow::Click(window.cmdBrowse);
  EXPECT_EQ(TextOf(window.txtUnits), L"C:\\mods\\Units.bmp");
  TestWindow::Click(window.cmdBrowse); // cancelled again
  EXPECT_EQ(TextOf(window.txtUnits), L"C:\\mods\\Units.bmp");
  ::SetWindowTextW(window.txtUnits, L"");
  TestWindow::Click(window.cmdBrowse); // cancelled
  // Trace: nothing the first time; then the typed text, twice; then the chosen file, still in the
  // box; and finally, with the box emptied, the last file the dialog returned.
  EXPECT_EQ(test.dialog->offeredNames,
            (std::vector<std::wstring>{L"", L"typed by hand", L"typed by hand",
                                       L"C:\\mods\\Units.bmp", L"C:\\mods\\Units.bmp"}));
  // Each of the five dialogs is owned by the main window.
  EXPECT_EQ(test.dialog->owners, std::vector<HWND>(5, window.Window()));
}

TEST(frmMainBrowseTest, TheDialogOpensInTheFolderOfTheOfferedPathWhenThereIsOne) {
  test::TempFolder folder;
  fs::create_directory(folder.Path() / "mod");
  // The expected folder ends with a backslash, as OpenDialogStartFor returns it.
  const std::wstring mod = Utf16(folder.File("mod")) + L"\\";
  struct Case {
    const char* name;
    std::wstring offered;
    OpenDialogStart start;
  };
  const std::vector<Case> cases = {
      {"nothing offered", L"", {L"", L""}},
      {"a file there or not", mod + L"Units.bmp", {mod, L"Units.bmp"}},
      {"a folder that has gone", mod + L"gone\\Units.bmp", {L"", L"Units.bmp"}},
      {"the other separator", Utf16(folder.File("mod")) + L"/Units.bmp", {mod, L"Units.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenDialogStart start = OpenDialogStartFor(c.offered);
    EXPECT_EQ(start.folder, c.start.folder);
    EXPECT_EQ(start.name, c.start.name);
  }
  // A name typed alone is looked for in the current folder.
  const OpenDialogStart relative = OpenDialogStartFor(L"Units.bmp");
  // Appending "" gives the current folder its trailing separator, matching the folder returned.
  EXPECT_EQ(fs::path(relative.folder), fs::current_path() / "");
  EXPECT_EQ(relative.name, L"Units.bmp");
}

TEST(frmMainBrowseTest, DialogHasTheFourFiltersInOrder) {
  const wchar_t* text = kOpenDialogFilters;
  std::vector<std::wstring> parts;
  // The filter string is a run of zero-terminated strings ended by an empty one. Each step moves
  // past a piece and its terminator.
  while (*text != L'\0') {
    parts.emplace_back(text);
    text += parts.back().size() + 1;
  }
  EXPECT_EQ(parts,
            (std::vector<std::wstring>{L"All files", L"*.*", L"Bitmaps", L"*.bmp", L"Unit bitmaps",
                                       L"*units*.bmp", L"Sprite files", L"*.spr"}));
  EXPECT_EQ(kOpenDialogFlags, 0x1004U);
  // It starts on "Bitmaps": the second filter, counted from 1.
  ASSERT_GE(kOpenDialogStartFilter, 1U);
  ASSERT_LE(2 * kOpenDialogStartFilter, parts.size());
  EXPECT_EQ(parts[2 * (kOpenDialogStartFilter - 1)], L"Bitmaps");
  EXPECT_EQ(kOpenDialogStartFilter, 2U);
}

// ---- Generation ----

class frmMainConvertTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::UnitsSheet sheet;
    // One black pixel per cell, placed by i % 30, so that neighbouring cells differ.
    for (int i = 0; i < kSpriteCount; ++i) {
      sheet.Cell(i, 10, 20 + i % 30) = test::kBlack;
    }
    test::WriteBitmap(unitsPath_, sheet.Pixels());
  }

  std::vector<std::byte> Expected(const GenerationOptions& options) const {
    // The bytes the generator gives directly for the same sheet and options, so the window's
    // output is checked against the library rather than against fixed bytes.
    return SerializeSpriteFile(GenerateSpriteFile(unitsPath_, "", options));
  }

  // Declared before the two paths, so it is built first: members are initialised in declaration
  // order, and the paths call folder_.File.
  test::TempFolder folder_;
  std::string unitsPath_ = folder_.File("Units.bmp");
  std::string outputPath_ = folder_.File("Static.spr");
};

// What a user does with the keyboard alone: path, Tab 4 times and Space
// (box 0), Tab 81 times and End (1024), Tab 3 times and Space (OK).
TEST_F(frmMainConvertTest, KeyboardAloneConvertsWithTheChosenOptions) {
  TestWindow test;
  frmMain& window = *test.window;
  test.Type(Utf16(unitsPath_));
  for (int i = 0; i < 4; ++i) {
    test.Press(VK_TAB);
  }
  test.Press(VK_SPACE);
  // From box 0, 81 Tabs reach the height list, where End picks its last item, 1024.
  for (int i = 0; i < 81; ++i) {
    test.Press(VK_TAB);
  }
  test.Press(VK_END);
  // Three Tabs go from the list through the path box and Browse to OK.
  for (int i = 0; i < 3; ++i) {
    test.Press(VK_TAB);
  }
  ASSERT_EQ(::GetFocus(), window.cmdOK);
  // Runs while the message box is up, that is, while the command still holds the controls locked.
  // The path box alone stays enabled.
  test.boxes->onBox = [&] {
    for (HWND control : {window.cmdBrowse, window.cmdOK, window.cmdExit, window.fraShield}) {
      EXPECT_EQ(::IsWindowEnabled(control), FALSE); // locked while the command runs
    }
    EXPECT_NE(::IsWindowEnabled(window.txtUnits), FALSE);
    test.Press(VK_ESCAPE); // Exit is disabled: nothing happens
    EXPECT_NE(window.Window(), nullptr);
  };
  test.Press(VK_SPACE);
  test.WaitForCommand();

  GenerationOptions options;
  options.iconHeight = 1024;
  options.hideHealthBar[0] = true;
  EXPECT_EQ(window.ReadOptions().iconHeight, 1024);
  // There is exactly one information box. EarlierFile::None is expected because no Static.spr
  // existed before this run.
  EXPECT_EQ(test.boxes->shown,
            std::vector<std::wstring>{L"information: " +
                                      Utf16(ConvertSuccessText(outputPath_, "", EarlierFile::None,
                                                               outputPath_ + ".bak"))});
  EXPECT_EQ(test.boxes->owners, std::vector<HWND>{window.Window()});
  EXPECT_EQ(test::ReadBytes(outputPath_), Expected(options));
  // Unlocked, the focus back on OK, every choice as it was.
  for (HWND control : {window.cmdBrowse, window.cmdOK, window.cmdExit, window.fraShield}) {
    EXPECT_NE(::IsWindowEnabled(control), FALSE);
  }
  EXPECT_EQ(::GetFocus(), window.cmdOK);
  EXPECT_EQ(TextOf(window.txtUnits), Utf16(unitsPath_));
  EXPECT_EQ(::SendMessageW(window.chkShield[0], BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(frmMainConvertTest, SecondRunBacksUpThirdAsksAndCancelKeepsTheBackup) {
  TestWindow test;
  frmMain& window = *test.window;
  ::SetWindowTextW(window.txtUnits, Utf16(unitsPath_).c_str());
  test.PressOk();
  // The first run writes Static.spr. The second moves it to the .bak name unasked, since no backup
  // existed yet. The third finds one and asks.
  test.PressOk(); // Static.spr moved aside without a question
  ASSERT_TRUE(fs::exists(outputPath_ + ".bak"));
  const std::vector<std::byte> backup = test::ReadBytes(outputPath_ + ".bak");
  test.boxes->answers = {BackupAnswer::Cancel};
  test.PressOk();
  // The boxes are: two successes, the question, and the aborted notice after Cancel.
  ASSERT_EQ(test.boxes->shown.size(), 4U);
  EXPECT_EQ(test.boxes->shown[2], L"question: " + Utf16(BackupQuestionText(outputPath_ + ".bak")));
  EXPECT_EQ(test.boxes->shown[3], L"information: " + Utf16(kAbortedText));
  EXPECT_EQ(test::ReadBytes(outputPath_ + ".bak"), backup);
}

TEST_F(frmMainConvertTest, FailureIsShownAfterTheControlsAreUnlocked) {
  TestWindow test;
  frmMain& window = *test.window;
  ::SetWindowTextW(window.txtUnits, Utf16(folder_.File("missing.bmp")).c_str());
  // The failure's box must find OK already enabled, so the unlock comes before the message.
  test.boxes->onBox = [&] { EXPECT_NE(::IsWindowEnabled(window.cmdOK), FALSE); };
  test.PressOk();
  ASSERT_EQ(test.boxes->shown.size(), 1U);
  // Error #53 is the missing sheet, and nothing is written.
  EXPECT_EQ(test.boxes->shown[0].rfind(L"warning: Tamblor caused an error (#53):\n", 0), 0U);
  EXPECT_FALSE(fs::exists(outputPath_));
}

// The error box shows the hint that tamblor-cli prints after a blank line
// under the error's own text, which stays as it is (a Windows message box
// has no place of its own for it).
TEST_F(frmMainConvertTest, ErrorBoxShowsTheHintAfterTheError) {
  test::UnitsSheet sheet;
  // A 32-bit bitmap is refused. The test builds the same refusal, error 514 on this path, to
  // derive the box text it expects.
  test::WriteBitmap(unitsPath_, sheet.Pixels(), {.bitCount = 32});
  TestWindow test;
  ::SetWindowTextW(test.window->txtUnits, Utf16(unitsPath_).c_str());
  test.PressOk();
  const ErrorInfo refusal(514, unitsPath_, "Not a true color bitmap");
  const std::optional<std::string> hint = FailureHint(refusal);
  ASSERT_TRUE(hint.has_value());
  // Windows users have Paint and GIMP; no ImageMagick is named.
  EXPECT_NE(hint->find("Paint: Save as type"), std::string::npos) << *hint;
  EXPECT_EQ(hint->find("magick"), std::string::npos) << *hint;
  EXPECT_TRUE(hint->ends_with(": " + ToBmpCommandLine(unitsPath_))) << *hint;
  EXPECT_EQ(test.boxes->shown,
            (std::vector<std::wstring>{L"warning: " + Utf16(refusal.MessageText()) + L"\n\n" +
                                       Utf16(*hint)}));

  // A missing sheet, which the command reports without its path, is named.
  test.boxes->shown.clear();
  // Hints are also recorded on their own, so the second run can be checked by its hint alone.
  test.boxes->hints.clear();
  const std::string missing = folder_.File("missing.bmp");
  ::SetWindowTextW(test.window->txtUnits, Utf16(missing).c_str());
  test.PressOk();
  EXPECT_EQ(test.boxes->hints,
            (std::vector<std::wstring>{
                Utf16("there is no file \"" + missing + "\": check its name and its folder")}));
}

TEST(ErrorBoxTextTest, HintFollowsABlankLineAndNoHintAddsNothing) {
  // A non-empty hint follows a blank line; an empty hint leaves the error text unchanged.
  EXPECT_EQ(ErrorBoxText(L"a (#514):\nNot", L"the bitmap"), L"a (#514):\nNot\n\nthe bitmap");
  EXPECT_EQ(ErrorBoxText(L"a (#52):\nBad", L""), L"a (#52):\nBad");
}

} // namespace
} // namespace tamblor
