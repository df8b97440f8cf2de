#pragma once

// The Browse command's file-open dialog. Behind an interface so that tests
// choose a file, or cancel, without a real dialog.

#include <QString>

#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace tamblor {

class OpenDialog {
public:
  virtual ~OpenDialog() = default;

  // Shows the dialog modal over owner, offering offeredName (none when
  // empty) as the file name. Returns the full path of the chosen existing
  // file, or nothing when the user cancels or the dialog fails.
  virtual std::optional<QString> ChooseFile(QWidget* owner, const QString& offeredName) = 0;
};

// The dialog as QFileDialog.
class QtOpenDialog : public OpenDialog {
public:
  std::optional<QString> ChooseFile(QWidget* owner, const QString& offeredName) override;
};

// The unshown dialog that QtOpenDialog runs: an Open dialog for one existing
// file, the filters "All files", "Bitmaps", "Unit bitmaps" and "Sprite
// files" in this order with "Bitmaps" selected, and "bmp" added to a name
// typed without a suffix. Without an offered name it opens in the home
// folder; with one, in that file's folder with the name filled in (in the
// home folder when that folder no longer exists). The caller owns it.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* owner, const QString& offeredName);

} // namespace tamblor
