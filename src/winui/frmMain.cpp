#include "winui/frmMain.h"

#include "background/CommandThread.h"
#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "command/FailureHint.h"
#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "files/FileSystem.h"
#include "layout/WindowLayout.h"
#include "winui/RegistryStore.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <commctrl.h>
#include <oleacc.h>

namespace tamblor {

namespace {

constexpr wchar_t kWindowClass[] = L"TamblorMain";
// Posted by the command's thread: a relayed call waits, or the command ended.
constexpr UINT kServeCommandMessage = WM_APP + 1;

using layout::TwipsRect;

int Pixels(int twips, UINT dpi) {
  return layout::Pixels(twips, static_cast<int>(dpi));
}

const std::wstring kHeightCaption = Utf16(layout::kHeightCaption);

// A fixed single border: minimise and close, no maximise, no resizing.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

void Place(HWND control, const TwipsRect& rect, UINT dpi) {
  ::SetWindowPos(control, nullptr, Pixels(rect.left, dpi), Pixels(rect.top, dpi),
                 Pixels(rect.width, dpi), Pixels(rect.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

// A caption and the width it may take in its control.
struct Caption {
  std::wstring text;
  int width;
};

// Every caption of the window with its room at dpi: a push button's text
// keeps clear of its border and focus rectangle, the frame's of the frame's
// corners; the label's may take the whole box.
std::vector<Caption> CaptionsAt(UINT dpi) {
  const int buttonMargins = Pixels(2 * 90, dpi); // 6 pixels a side at 96 dpi
  const int frameMargins = Pixels(2 * 120, dpi); // 8 pixels a side
  return {
      {Utf16(layout::kBrowseCaption), Pixels(layout::kBrowse.width, dpi) - buttonMargins},
      {Utf16(layout::kOKCaption), Pixels(layout::kOK.width, dpi) - buttonMargins},
      {Utf16(layout::kExitCaption), Pixels(layout::kExit.width, dpi) - buttonMargins},
      {Utf16(layout::kShieldFrameCaption), Pixels(layout::kShieldFrame.width, dpi) - frameMargins},
      {kHeightCaption, Pixels(layout::kHeightLabel.width, dpi)},
  };
}

// Whether every caption fits its room on one line in the font selected
// into dc.
bool AllCaptionsFit(HDC dc, const std::vector<Caption>& captions) {
  return std::all_of(captions.begin(), captions.end(), [dc](const Caption& caption) {
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, caption.text.c_str(), static_cast<int>(caption.text.size()),
                            &extent);
    return extent.cx <= caption.width;
  });
}

// The system's message font at dpi, made smaller in whole pixels until every
// caption fits its control: the controls were measured for a compact dialog
// font, and the message font differs from system to system (and between
// Wine prefixes), so every caption is measured each time.
HFONT MessageFontFittingTheLayout(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) ==
      FALSE) {
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  }
  LOGFONTW font = metrics.lfMessageFont;
  const std::vector<Caption> captions = CaptionsAt(dpi);
  const int smallestHeight = Pixels(120, dpi); // 6 points
  HDC screen = ::GetDC(nullptr);
  for (;;) {
    HFONT candidate = ::CreateFontIndirectW(&font);
    HGDIOBJ previous = ::SelectObject(screen, candidate);
    const bool fits = AllCaptionsFit(screen, captions);
    ::SelectObject(screen, previous);
    if (fits || std::abs(font.lfHeight) <= smallestHeight) {
      ::ReleaseDC(nullptr, screen);
      return candidate;
    }
    ::DeleteObject(candidate);
    font.lfHeight += font.lfHeight < 0 ? 1 : -1; // one pixel smaller
  }
}

void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  ::RegisterClassExW(&windowClass); // fails harmlessly when already registered
}

std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

} // namespace

// The convert command's side of the window: its boxes go to the window's
// message boxes, its locking to the four controls. An error's box shows its
// hint (ErrorHint for the sheet at unitsPath).
class frmMain::CommandDialogsAdapter : public CommandDialogs {
public:
  CommandDialogsAdapter(frmMain& window, std::string unitsPath)
      : window_(window), unitsPath_(std::move(unitsPath)) {}

  BackupAnswer AskBackup(const std::string& text) override {
    return window_.messageBoxes_->AskBackup(window_.window_, Utf16(text));
  }
  void ShowMessage(MessageIcon icon, const std::string& text) override {
    window_.messageBoxes_->ShowMessage(window_.window_, icon, Utf16(text));
  }
  void ShowError(const ErrorInfo& error) override {
    window_.messageBoxes_->ShowError(window_.window_, Utf16(error.MessageText()),
                                     Utf16(ErrorHint(error, unitsPath_).value_or("")));
  }
  void SetControlsEnabled(bool enabled) override { window_.SetCommandControlsEnabled(enabled); }

private:
  frmMain& window_;
  std::string unitsPath_;
};

frmMain::frmMain()
    : frmMain(std::make_unique<Win32MessageBoxes>(), std::make_unique<Win32OpenDialog>(),
              std::make_unique<RegistryStore>()) {}

frmMain::frmMain(std::unique_ptr<MessageBoxes> messageBoxes, std::unique_ptr<OpenDialog> openDialog,
                 std::unique_ptr<ChoiceStore> choices)
    : messageBoxes_(std::move(messageBoxes)), openDialog_(std::move(openDialog)),
      choices_(std::move(choices)) {
  RegisterWindowClass(&frmMain::WindowProcedure);
  window_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, Utf16(kProgramTitle).c_str(),
                              kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) {
    throw PlatformError(static_cast<int>(::GetLastError()));
  }
  CreateControls();
  LayOut(::GetDpiForWindow(window_));
  ShowChoices(LoadChoices(*choices_));
  // Called on the command's thread; the window outlives every command.
  command_ = std::make_unique<CommandThread>(
      [window = window_] { ::PostMessageW(window, kServeCommandMessage, 0, 0); });
}

// A remembered path is shown as it was, even when its file has gone since:
// OK reports it as it would a typed one, and Browse opens in its folder.
void frmMain::ShowChoices(const WindowChoices& choices) {
  ::SetWindowTextW(txtUnits, Utf16(choices.unitsPath).c_str());
  const LRESULT item =
      ::SendMessageW(cboHeight, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(std::to_wstring(choices.options.iconHeight).c_str()));
  ::SendMessageW(cboHeight, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  for (std::size_t i = 0; i < chkShield.size(); ++i) {
    const WPARAM state = choices.options.hideHealthBar[i] ? BST_CHECKED : BST_UNCHECKED;
    ::SendMessageW(chkShield[i], BM_SETCHECK, state, 0);
  }
}

frmMain::~frmMain() {
  command_.reset(); // waits for a running command, its boxes shown over the window
  if (window_ != nullptr) {
    ::DestroyWindow(window_); // forgets the boxes' names (WM_DESTROY)
  }
  if (accessibility_ != nullptr) {
    accessibility_->Release();
  }
  if (comInitialized_) {
    ::CoUninitialize();
  }
  if (font_ != nullptr) {
    ::DeleteObject(font_);
  }
}

void frmMain::CreateControls() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  auto make = [instance](DWORD exStyle, const wchar_t* windowClass, const wchar_t* text,
                         DWORD style, HWND parent, int id) {
    return ::CreateWindowExW(exStyle, windowClass, text, style | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                             nullptr);
  };
  // Created in the tab order: txtUnits, the three buttons, the frame (whose
  // boxes and list the focus enters), and round again.
  txtUnits = make(WS_EX_CLIENTEDGE, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, window_,
                  control_ids::kUnits);
  // No default button: Enter presses a button only while it has the focus.
  cmdBrowse = make(0, L"BUTTON", Utf16(layout::kBrowseCaption).c_str(), BS_PUSHBUTTON | WS_TABSTOP,
                   window_, control_ids::kBrowse);
  cmdOK = make(0, L"BUTTON", Utf16(layout::kOKCaption).c_str(), BS_PUSHBUTTON | WS_TABSTOP, window_,
               control_ids::kOK);
  cmdExit = make(0, L"BUTTON", Utf16(layout::kExitCaption).c_str(), BS_PUSHBUTTON | WS_TABSTOP,
                 window_, control_ids::kExit);

  // The frame holds its controls, so that disabling it locks them all.
  fraShield = make(WS_EX_CONTROLPARENT, L"BUTTON", Utf16(layout::kShieldFrameCaption).c_str(),
                   BS_GROUPBOX | WS_CLIPCHILDREN, window_, control_ids::kShieldFrame);
  for (int i = 0; i < kSpriteCount; ++i) {
    chkShield[static_cast<std::size_t>(i)] = make(0, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP,
                                                  fraShield, control_ids::kFirstShield + i);
  }
  lblHeight = make(0, L"STATIC", kHeightCaption.c_str(), SS_LEFT | SS_NOPREFIX, fraShield,
                   control_ids::kHeightLabel);
  cboHeight = make(0, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, fraShield,
                   control_ids::kHeight);
  for (const std::int16_t height : kIconHeights) { // in this order, never sorted
    ::SendMessageW(cboHeight, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(std::to_wstring(height).c_str()));
  }
  NameTheBoxes();
}

// The boxes have no caption, so each gets its unit's name twice: as a
// tooltip for the mouse, and as its accessible name for screen readers.
// The usual accessible name of a check box is its window text, but a box
// draws that text beside its square, and whether a narrow box clips it away
// entirely depends on the theme and the resolution. Dynamic annotation
// (IAccPropServices::SetHwndPropStr with PROPID_ACC_NAME) is Windows' own
// way to name a control without showing the name; UI Automation reads it
// too. Without it (Wine), the tooltip is what is left.
void frmMain::NameTheBoxes() {
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_BAR_CLASSES; // tooltips
  ::InitCommonControlsEx(&classes);
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  tipShield =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance, nullptr);

  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  comInitialized_ = SUCCEEDED(com); // S_FALSE too: each success needs its CoUninitialize
  if (comInitialized_ || com == RPC_E_CHANGED_MODE) { // or COM runs in another model already
    void* services = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IAccPropServices, &services))) {
      accessibility_ = static_cast<IAccPropServices*>(services);
    }
  }

  boxNamesAnnotated_ = accessibility_ != nullptr;
  for (int i = 0; i < kSpriteCount; ++i) {
    HWND box = chkShield[static_cast<std::size_t>(i)];
    std::wstring name = Utf16(layout::UnitBoxName(i));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = fraShield;
    tool.uId = reinterpret_cast<UINT_PTR>(box);
    tool.lpszText = name.data(); // copied by the tooltip control
    ::SendMessageW(tipShield, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (accessibility_ != nullptr &&
        FAILED(accessibility_->SetHwndPropStr(box, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                              PROPID_ACC_NAME, name.c_str()))) {
      boxNamesAnnotated_ = false;
    }
  }
}

void frmMain::LayOut(UINT dpi) {
  HFONT font = MessageFontFittingTheLayout(dpi);
  // The client area's size plus the frame as the window has it now.
  RECT frame{};
  RECT client{};
  ::GetWindowRect(window_, &frame);
  ::GetClientRect(window_, &client);
  ::SetWindowPos(window_, nullptr, 0, 0,
                 Pixels(layout::kClientWidth, dpi) + (frame.right - frame.left) - client.right,
                 Pixels(layout::kClientHeight, dpi) + (frame.bottom - frame.top) - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  Place(txtUnits, layout::kUnits, dpi);
  Place(cmdBrowse, layout::kBrowse, dpi);
  Place(cmdOK, layout::kOK, dpi);
  Place(cmdExit, layout::kExit, dpi);
  Place(fraShield, layout::kShieldFrame, dpi);
  for (int i = 0; i < kSpriteCount; ++i) {
    Place(chkShield[static_cast<std::size_t>(i)], layout::CheckBox(i), dpi);
  }
  Place(lblHeight, layout::kHeightLabel, dpi);
  // A drop-down list is as tall as its field plus its list: the field comes
  // out at the layout's height, the list shows all six items.
  const int fieldHeight = Pixels(layout::kHeight.height, dpi);
  ::SetWindowPos(cboHeight, nullptr, Pixels(layout::kHeight.left, dpi),
                 Pixels(layout::kHeight.top, dpi), Pixels(layout::kHeight.width, dpi),
                 fieldHeight * 8, SWP_NOZORDER | SWP_NOACTIVATE);

  for (HWND control : {txtUnits, cmdBrowse, cmdOK, cmdExit, fraShield, lblHeight, cboHeight}) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  for (HWND box : chkShield) {
    ::SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // The field's own height follows the font; bring it to the layout's by
  // the height of its text line.
  for (int attempt = 0; attempt < 2; ++attempt) {
    RECT field{};
    ::GetWindowRect(cboHeight, &field);
    const int lineHeight =
        static_cast<int>(::SendMessageW(cboHeight, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    ::SendMessageW(cboHeight, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                   std::max<LPARAM>(lineHeight + fieldHeight - (field.bottom - field.top), 1));
  }

  if (font_ != nullptr) {
    ::DeleteObject(font_);
  }
  font_ = font;
  ::InvalidateRect(window_, nullptr, TRUE);
}

void frmMain::ShowCentred(int showCommand) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT frame{};
  ::GetWindowRect(window_, &frame);
  const RECT& area = monitor.rcWork;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  ::SetWindowPos(window_, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(window_, showCommand);
  ::UpdateWindow(window_);
  ::SetFocus(txtUnits);
}

bool frmMain::HandleDialogKey(MSG& msg) {
  return window_ != nullptr && ::IsDialogMessageW(window_, &msg) != FALSE;
}

GenerationOptions frmMain::ReadOptions() const {
  GenerationOptions options;
  const auto selected = ::SendMessageW(cboHeight, CB_GETCURSEL, 0, 0);
  std::wstring item(static_cast<std::size_t>(::SendMessageW(cboHeight, CB_GETLBTEXTLEN,
                                                            static_cast<WPARAM>(selected), 0)) +
                        1,
                    L'\0');
  ::SendMessageW(cboHeight, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                 reinterpret_cast<LPARAM>(item.data()));
  options.iconHeight = static_cast<std::int16_t>(std::stoi(item));
  for (std::size_t i = 0; i < chkShield.size(); ++i) {
    options.hideHealthBar[i] =
        ::SendMessageW(chkShield[i], BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED);
  }
  return options;
}

WindowChoices frmMain::ReadChoices() const {
  return {Utf8(TextOf(txtUnits)), ReadOptions()};
}

void frmMain::RunGeneration() {
  if (command_->Running()) {
    return; // a second press before the first has locked OK
  }
  // Read here, on the window's thread; the locked frame keeps them as they
  // are, but the path box stays editable while the command runs.
  commandChoices_ = ReadChoices();
  const std::string unitsPath = commandChoices_.unitsPath;
  const GenerationOptions options = commandChoices_.options;
  commandDialogs_ = std::make_unique<CommandDialogsAdapter>(*this, unitsPath);
  command_->Start(*commandDialogs_, [unitsPath, options](CommandDialogs& dialogs) {
    return tamblor::RunGeneration(unitsPath, options, dialogs);
  });
}

bool frmMain::CommandRunning() const {
  return command_->Running();
}

void frmMain::ServeCommand() {
  if (const std::optional<CommandOutcome> outcome = command_->ServePending()) {
    EndCommand(*outcome);
  }
}

void frmMain::EndCommand(CommandOutcome outcome) {
  commandDialogs_.reset();
  if (outcome == CommandOutcome::Succeeded) {
    // The choices that worked, even if the program is killed: those the
    // command started with, whatever the path box holds now.
    SaveChoices(*choices_, commandChoices_);
  }
  if (std::exchange(closeWhenEnded_, false)) {
    Close();
  }
}

void frmMain::Close() {
  if (command_->Running()) {
    closeWhenEnded_ = true; // the command's boxes are still shown over the window
    return;
  }
  SaveChoices(*choices_, ReadChoices());
  ::DestroyWindow(window_);
}

void frmMain::SetCommandControlsEnabled(bool enabled) {
  if (!enabled) {
    focusBeforeRun_ = ::GetFocus();
  }
  // The frame locks the boxes and the list inside it; txtUnits stays usable.
  for (HWND control : {cmdBrowse, cmdOK, cmdExit, fraShield}) {
    ::EnableWindow(control, enabled ? TRUE : FALSE);
  }
  // Disabling the focused control took the focus away; give it back.
  if (enabled && focusBeforeRun_ != nullptr) {
    ::SetFocus(focusBeforeRun_);
    // The window's messages go on during the command: deactivated meanwhile,
    // it kept no focus (the control was disabled), and is given this one
    // when it is active again.
    focusWhenInactive_ = focusBeforeRun_;
    focusBeforeRun_ = nullptr;
  }
}

void frmMain::Browse() {
  // The dialog opens where the path box points, typed or remembered; with
  // the box empty, at what it returned last.
  const std::wstring typed = TextOf(txtUnits);
  const std::optional<std::wstring> chosen =
      openDialog_->ChooseFile(window_, typed.empty() ? lastChosenFile_ : typed);
  if (!chosen) {
    return;
  }
  lastChosenFile_ = *chosen;
  ::SetWindowTextW(txtUnits, chosen->c_str());
}

// The system keeps annotations until they are cleared, whatever becomes of
// the window: cleared with the boxes, before a new window can get their
// handles.
void frmMain::ForgetBoxNames() {
  if (accessibility_ == nullptr) {
    return;
  }
  MSAAPROPID name = PROPID_ACC_NAME;
  for (HWND box : chkShield) {
    accessibility_->ClearHwndProps(box, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
  }
}

void frmMain::OnCommand(int id) {
  switch (id) {
  case control_ids::kBrowse:
    Browse();
    break;
  case control_ids::kOK:
    RunGeneration();
    break;
  case control_ids::kExit: // the button, or Escape
    if (::IsWindowEnabled(cmdExit) != FALSE) {
      Close();
    }
    break;
  case IDOK: // Enter: presses the push button that has the focus, nothing else
    for (HWND button : {cmdBrowse, cmdOK, cmdExit}) {
      if (::GetFocus() == button && ::IsWindowEnabled(button) != FALSE) {
        OnCommand(::GetDlgCtrlID(button));
      }
    }
    break;
  default:
    break;
  }
}

LRESULT CALLBACK frmMain::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<frmMain*>(create->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<frmMain*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) {
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT frmMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_COMMAND:
    if (HIWORD(wParam) == BN_CLICKED) {
      OnCommand(LOWORD(wParam));
    }
    return 0;
  case WM_ACTIVATE:
    // A top-level window that is not a dialog forgets its focused control
    // when another window (a message box) is active; keep it.
    if (LOWORD(wParam) == WA_INACTIVE) {
      focusWhenInactive_ = ::GetFocus();
    } else if (focusWhenInactive_ != nullptr && ::IsWindow(focusWhenInactive_) != FALSE) {
      ::SetFocus(focusWhenInactive_);
      return 0;
    }
    break;
  case WM_DPICHANGED: {
    LayOut(HIWORD(wParam));
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  case WM_CLOSE:
    Close();
    return 0;
  case kServeCommandMessage:
    ServeCommand();
    return 0;
  case WM_SETCURSOR:
    // Busy, yet the window still moves and repaints: the arrow with the
    // hourglass, over the window and its controls.
    if (command_ != nullptr && command_->Running() && LOWORD(lParam) == HTCLIENT) {
      ::SetCursor(::LoadCursorW(nullptr, IDC_APPSTARTING));
      return TRUE;
    }
    break;
  case WM_DESTROY:
    ForgetBoxNames();
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    window_ = nullptr;
    ::PostQuitMessage(0); // the only window: the program ends
    return 0;
  default:
    break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

int RunMessageLoop(frmMain& window) {
  MSG msg{};
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!window.HandleDialogKey(msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

} // namespace tamblor
