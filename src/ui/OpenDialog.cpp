#include "ui/OpenDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace tamblor {

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* owner, const QString& offeredName) {
  auto dialog = std::make_unique<QFileDialog>(owner);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // "*" rather than "*.*": on this platform "*.*" would hide names without a dot.
  dialog->setNameFilters({QStringLiteral("All files (*)"), QStringLiteral("Bitmaps (*.bmp)"),
                          QStringLiteral("Unit bitmaps (*units*.bmp)"),
                          QStringLiteral("Sprite files (*.spr)")});
  dialog->setDefaultSuffix(QStringLiteral("bmp"));
  if (!offeredName.isEmpty()) {
    dialog->selectFile(offeredName);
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
