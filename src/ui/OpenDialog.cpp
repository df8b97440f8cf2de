#include "ui/OpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace tamblor {

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* owner, const QString& offeredName) {
  auto dialog = std::make_unique<QFileDialog>(owner);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // "*" rather than "*.*": on this platform "*.*" would hide names without a dot.
  const QString bitmaps = QStringLiteral("Bitmaps (*.bmp)");
  dialog->setNameFilters({QStringLiteral("All files (*)"), bitmaps,
                          QStringLiteral("Unit bitmaps (*units*.bmp)"),
                          QStringLiteral("Sprite files (*.spr)")});
  dialog->selectNameFilter(bitmaps);
  dialog->setDefaultSuffix(QStringLiteral("bmp"));
  if (offeredName.isEmpty()) {
    dialog->setDirectory(QDir::homePath());
    return dialog;
  }
  const QFileInfo offered(offeredName);
  if (offered.absoluteDir().exists()) {
    dialog->selectFile(offeredName); // opens the file's folder
  } else {
    // The folder has gone since: the name alone, in the home folder.
    dialog->setDirectory(QDir::homePath());
    dialog->selectFile(offered.fileName());
  }
  return dialog;
}

std::optional<QString> QtOpenDialog::ChooseFile(QWidget* owner, const QString& offeredName) {
  const auto dialog = MakeOpenDialog(owner, offeredName);
  if (dialog->exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty()) {
    return std::nullopt;
  }
  return chosen.front();
}

} // namespace tamblor
