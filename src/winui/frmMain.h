#pragma once

// The main window on Windows, as a native Win32 window: the units path,
// Browse, OK and Exit, the 9 × 9 grid of health-bar boxes and the unit icon
// height. OK runs the shared convert command on a thread of its own
// (CommandThread), so the window keeps handling its messages while the
// command waits or works; the window only reads its options, locks its
// controls and shows the command's boxes. The path, the ticks and the height are
// remembered from one run of the program to the next.

#include "choices/WindowChoices.h"
#include "sheet/GenerateSpriteFile.h"
#include "winui/MessageBoxes.h"
#include "winui/OpenDialog.h"
#include "winui/Win32.h"

#include <array>
#include <memory>
#include <string>

struct IAccPropServices;

namespace tamblor {

class CommandThread;

// Control identifiers. cmdExit is the window's cancel button, so Escape
// presses it; no control is IDOK, which Enter sends.
namespace control_ids {
inline constexpr int kUnits = 100;
inline constexpr int kBrowse = 101;
inline constexpr int kOK = 102;
inline constexpr int kExit = IDCANCEL;
inline constexpr int kShieldFrame = 103;
inline constexpr int kFirstShield = 200; // + i for check box i
inline constexpr int kHeightLabel = 300;
inline constexpr int kHeight = 301;
} // namespace control_ids

class frmMain {
public:
  // The window with MessageBoxW boxes, GetOpenFileNameW and the choices in
  // the registry (RegistryStore).
  frmMain();
  // The window with the given boxes, dialog and store of choices, which it
  // owns. Created hidden, laid out for its monitor, showing the choices the
  // store holds (LoadChoices: "768" and nothing else the first time); it
  // keeps them there after each successful OK and when it is closed (Exit,
  // Escape, the close box). Raises the system's error (ErrorInfo) when
  // Windows cannot create it.
  frmMain(std::unique_ptr<MessageBoxes> messageBoxes, std::unique_ptr<OpenDialog> openDialog,
          std::unique_ptr<ChoiceStore> choices);
  ~frmMain();
  frmMain(const frmMain&) = delete;
  frmMain& operator=(const frmMain&) = delete;

  // Shows the window in the centre of its monitor's work area, with the
  // focus in txtUnits.
  void ShowCentred(int showCommand = SW_SHOWNORMAL);
  // Places the controls and sizes the client area for dpi dots per inch
  // (15 twips a pixel at 96), with the message font of that resolution.
  void LayOut(UINT dpi);

  // Gives msg the meaning of the window's dialog keys: Tab and Shift+Tab
  // move the focus, Escape presses cmdExit, Enter the focused button.
  // Returns true when msg was used up.
  bool HandleDialogKey(MSG& msg);

  // The cmdOK handler: starts the convert command on the path as typed and
  // the options below, with the four controls locked and the busy cursor
  // while it runs, and returns at once. Does nothing while a command runs.
  // The command's boxes come through the window's messages.
  void RunGeneration();
  // From OK until the command has ended and its outcome is handled.
  [[nodiscard]] bool CommandRunning() const;
  // The options as the window shows them: the height from the selected
  // item's text, flag i from check box i.
  [[nodiscard]] GenerationOptions ReadOptions() const;
  // The path as typed (UTF-8) and the options: what the window remembers.
  [[nodiscard]] WindowChoices ReadChoices() const;

  // The window itself; null once it has closed.
  [[nodiscard]] HWND Window() const { return window_; }
  // The font every control uses (the fitted message font).
  [[nodiscard]] HFONT Font() const { return font_; }
  // Whether the system took the boxes' accessible names (Windows does;
  // Wine's accessibility services do not).
  [[nodiscard]] bool BoxNamesAnnotated() const { return boxNamesAnnotated_; }

  // The controls, owned by the window.
  HWND txtUnits = nullptr;
  HWND cmdBrowse = nullptr;
  HWND cmdOK = nullptr;
  HWND cmdExit = nullptr;
  HWND fraShield = nullptr;
  std::array<HWND, kSpriteCount> chkShield{};
  HWND tipShield = nullptr; // the boxes' tooltips: one tool a box
  HWND lblHeight = nullptr;
  HWND cboHeight = nullptr;

private:
  class CommandDialogsAdapter;

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void NameTheBoxes();
  void ShowChoices(const WindowChoices& choices);
  // Keeps the choices and ends the window, and with it the program; while
  // a command runs, once it has ended, so that its commit is never cut off.
  void Close();
  void ForgetBoxNames();
  void OnCommand(int id);
  void Browse();
  void SetCommandControlsEnabled(bool enabled);
  // Makes the command's waiting call, if any; once it has ended, ends its run.
  void ServeCommand();
  void EndCommand(CommandOutcome outcome);

  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  bool comInitialized_ = false;
  IAccPropServices* accessibility_ = nullptr; // holds the boxes' names while the window lives
  bool boxNamesAnnotated_ = false;
  std::unique_ptr<MessageBoxes> messageBoxes_;
  std::unique_ptr<OpenDialog> openDialog_;
  std::unique_ptr<ChoiceStore> choices_;
  std::wstring lastChosenFile_; // what the Open dialog returned last; offered when the box is empty
  HWND focusBeforeRun_ = nullptr;    // where the focus returns when the command ends
  HWND focusWhenInactive_ = nullptr; // where it returns when the window is active again
  bool closeWhenEnded_ = false;      // closed while the command ran
  WindowChoices commandChoices_;     // what the running command was started with
  std::unique_ptr<CommandDialogsAdapter> commandDialogs_; // the running command's
  std::unique_ptr<CommandThread> command_;                // made with the window
};

// Runs the message loop, with the window's dialog keys, until the program
// ends; returns its exit code.
int RunMessageLoop(frmMain& window);

} // namespace tamblor
