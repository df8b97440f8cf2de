#include "ui/frmMain.h"

#include "background/CommandThread.h"
#include "command/CommandDialogs.h"
#include "command/ConvertCommand.h"
#include "command/FailureHint.h"
#include "errors/ErrorInfo.h"
#include "errors/ProgramTitle.h"
#include "layout/WindowLayout.h"
#include "ui/SettingsStore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMetaObject>
#include <QMimeData>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// The window's resources (tamblor.qrc) are linked from a static library, so
// they are registered by hand, once, before the first window uses them.
static void RegisterWindowResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(tamblor);
    return true;
  }();
  static_cast<void>(registered);
}

namespace tamblor {

namespace {

// The layout is drawn in twips; Qt's device-independent pixels are those of
// 96 dots per inch.
constexpr int kDevicePixelsPerInch = 96;

constexpr int Pixels(int twips) {
  return layout::Pixels(twips, kDevicePixelsPerInch);
}

QRect TwipsRect(const layout::TwipsRect& rect) {
  return {Pixels(rect.left), Pixels(rect.top), Pixels(rect.width), Pixels(rect.height)};
}

// The boxes were measured for a compact dialog font. Where the platform's
// default font is wider, the window uses the same family at the largest
// size, in half points, at which the label's caption fits its box.
QFont DialogFontFittingTheLayout(QFont font) {
  constexpr qreal kSmallestPointSize = 6.0;
  const QString caption = QString::fromUtf8(layout::kHeightCaption);
  while (QFontMetrics(font).horizontalAdvance(caption) > Pixels(layout::kHeightLabel.width) &&
         font.pointSizeF() - 0.5 >= kSmallestPointSize) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  return font;
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The path of the one local file that data carries, not a folder; nothing
// when it carries anything else (no file, several, a remote address).
std::optional<QString> DraggedFilePath(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) {
    return std::nullopt;
  }
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) {
    return std::nullopt;
  }
  QString path = urls.front().toLocalFile();
  if (path.isEmpty() || QFileInfo(path).isDir()) {
    return std::nullopt;
  }
  return path;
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
    return window_.messageBoxes_->AskBackup(&window_, FromUtf8(text));
  }
  void ShowMessage(MessageIcon icon, const std::string& text) override {
    window_.messageBoxes_->ShowMessage(&window_, icon, FromUtf8(text));
  }
  void ShowError(const ErrorInfo& error) override {
    window_.messageBoxes_->ShowError(&window_, FromUtf8(error.MessageText()),
                                     FromUtf8(ErrorHint(error, unitsPath_).value_or("")));
  }
  void SetControlsEnabled(bool enabled) override { window_.SetCommandControlsEnabled(enabled); }

private:
  frmMain& window_;
  std::string unitsPath_;
};

frmMain::frmMain()
    : frmMain(std::make_unique<QtMessageBoxes>(), std::make_unique<QtOpenDialog>(),
              std::make_unique<SettingsStore>()) {}

frmMain::frmMain(std::unique_ptr<MessageBoxes> messageBoxes, std::unique_ptr<OpenDialog> openDialog,
                 std::unique_ptr<ChoiceStore> choices)
    : messageBoxes_(std::move(messageBoxes)), openDialog_(std::move(openDialog)),
      choices_(std::move(choices)),
      // Called on the command's thread: the call itself is made on this one.
      command_(std::make_unique<CommandThread>([this] {
        QMetaObject::invokeMethod(this, &frmMain::ServeCommand, Qt::QueuedConnection);
      })) {
  RegisterWindowResources();
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  setWindowIcon(QIcon(QStringLiteral(":/icons/tamblor.png")));
  // A fixed single border: minimise and close, no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(Pixels(layout::kClientWidth), Pixels(layout::kClientHeight));
  setFont(DialogFontFittingTheLayout(font()));
  setAcceptDrops(true);

  CreateControls();
  SetTabOrder();

  connect(cmdBrowse, &QPushButton::clicked, this, &frmMain::Browse);
  connect(cmdOK, &QPushButton::clicked, this, &frmMain::RunGeneration);
  // The only window: closing it ends the program.
  connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

  ShowChoices(LoadChoices(*choices_));
  txtUnits->setFocus();
}

frmMain::~frmMain() = default;

void frmMain::CreateControls() {
  txtUnits = new QLineEdit(this);
  txtUnits->setObjectName(QStringLiteral("txtUnits"));
  txtUnits->setGeometry(TwipsRect(layout::kUnits));
  txtUnits->setAccessibleName(QStringLiteral("Units bitmap path"));
  txtUnits->setPlaceholderText(QStringLiteral("Path of the units bitmap (.bmp)"));
  // A file dropped on the box goes to the window, which replaces the text with
  // the file's path; the box itself would insert the dragged text.
  txtUnits->setAcceptDrops(false);

  // No default button: Enter presses a button only while it has the focus.
  const auto makeButton = [this](const char* name, const char* caption,
                                 const layout::TwipsRect& geometry) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(false);
    button->setGeometry(TwipsRect(geometry));
    return button;
  };
  cmdBrowse = makeButton("cmdBrowse", layout::kBrowseCaption, layout::kBrowse);
  cmdOK = makeButton("cmdOK", layout::kOKCaption, layout::kOK);
  cmdExit = makeButton("cmdExit", layout::kExitCaption, layout::kExit);

  fraShield = new QGroupBox(QString::fromUtf8(layout::kShieldFrameCaption), this);
  fraShield->setObjectName(QStringLiteral("fraShield"));
  fraShield->setGeometry(TwipsRect(layout::kShieldFrame));

  for (int i = 0; i < kSpriteCount; ++i) {
    auto* box = new QCheckBox(fraShield);
    box->setObjectName(QStringLiteral("chkShield_%1").arg(i));
    box->setGeometry(TwipsRect(layout::CheckBox(i)));
    const QString name = QString::fromStdString(layout::UnitBoxName(i));
    box->setToolTip(name);
    box->setAccessibleName(name);
    chkShield[static_cast<std::size_t>(i)] = box;
  }

  lblHeight = new QLabel(QString::fromUtf8(layout::kHeightCaption), fraShield);
  lblHeight->setObjectName(QStringLiteral("lblHeight"));
  lblHeight->setGeometry(TwipsRect(layout::kHeightLabel));

  cboHeight = new QComboBox(fraShield);
  cboHeight->setObjectName(QStringLiteral("cboHeight"));
  cboHeight->setEditable(false);
  for (const std::int16_t height : kIconHeights) { // in this order, never sorted
    cboHeight->addItem(QString::number(height));
  }
  cboHeight->setGeometry(TwipsRect(layout::kHeight));
}

void frmMain::SetTabOrder() {
  // txtUnits, the three buttons, boxes 0 to 80, the list, and round again.
  QWidget* previous = txtUnits;
  const auto chain = [&previous](QWidget* next) {
    setTabOrder(previous, next);
    previous = next;
  };
  chain(cmdBrowse);
  chain(cmdOK);
  chain(cmdExit);
  for (QCheckBox* box : chkShield) {
    chain(box);
  }
  chain(cboHeight);
  chain(txtUnits);
}

// A remembered path is shown as it was, even when its file has gone since:
// OK reports it as it would a typed one, and Browse opens in its folder.
void frmMain::ShowChoices(const WindowChoices& choices) {
  txtUnits->setText(QString::fromStdString(choices.unitsPath));
  cboHeight->setCurrentIndex(cboHeight->findText(QString::number(choices.options.iconHeight)));
  for (std::size_t i = 0; i < chkShield.size(); ++i) {
    chkShield[i]->setChecked(choices.options.hideHealthBar[i]);
  }
}

void frmMain::ShowCentred() {
  const QRect screenArea = screen()->availableGeometry();
  setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size(), screenArea));
  show();
}

GenerationOptions frmMain::ReadOptions() const {
  GenerationOptions options;
  options.iconHeight = static_cast<std::int16_t>(cboHeight->currentText().toInt());
  for (std::size_t i = 0; i < chkShield.size(); ++i) {
    options.hideHealthBar[i] = chkShield[i]->isChecked();
  }
  return options;
}

WindowChoices frmMain::ReadChoices() const {
  return {txtUnits->text().toStdString(), ReadOptions()};
}

void frmMain::RunGeneration() {
  if (command_->Running()) {
    return; // a second press before the first has locked OK
  }
  // The path goes to the file calls as the bytes the system uses for names.
  const std::string unitsPath = QFile::encodeName(txtUnits->text()).toStdString();
  // Read here, on the window's thread; the locked frame keeps them as they
  // are, but the path box stays editable while the command runs.
  commandChoices_ = ReadChoices();
  const GenerationOptions options = commandChoices_.options;
  commandDialogs_ = std::make_unique<CommandDialogsAdapter>(*this, unitsPath);
  setCursor(Qt::BusyCursor); // busy, yet the window still moves and repaints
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
  unsetCursor();
  if (outcome == CommandOutcome::Succeeded) {
    // The choices that worked, even if the program is killed: those the
    // command started with, whatever the path box holds now.
    SaveChoices(*choices_, commandChoices_);
  }
  if (std::exchange(closeWhenEnded_, false)) {
    close();
  }
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (command_->Running()) {
    // Closed now, the program would end inside the command; the window goes
    // once the command has ended, its boxes answered.
    closeWhenEnded_ = true;
    event->ignore();
    return;
  }
  SaveChoices(*choices_, ReadChoices());
  QWidget::closeEvent(event);
}

void frmMain::SetCommandControlsEnabled(bool enabled) {
  if (!enabled) {
    focusBeforeRun_ = focusWidget();
  }
  // The frame locks the boxes and the list inside it; txtUnits stays usable.
  cmdBrowse->setEnabled(enabled);
  cmdOK->setEnabled(enabled);
  cmdExit->setEnabled(enabled);
  fraShield->setEnabled(enabled);
  // Disabling the focused control took the focus away; give it back.
  if (enabled && focusBeforeRun_ != nullptr) {
    focusBeforeRun_->setFocus();
    focusBeforeRun_ = nullptr;
  }
}

void frmMain::Browse() {
  // The dialog opens where the path box points, typed or remembered; with
  // the box empty, at what it returned last.
  const QString typed = txtUnits->text();
  const std::optional<QString> chosen =
      openDialog_->ChooseFile(this, typed.isEmpty() ? lastChosenFile_ : typed);
  if (!chosen) {
    return;
  }
  lastChosenFile_ = *chosen;
  txtUnits->setText(*chosen);
}

std::optional<QString> frmMain::AnswerDrag(QDropEvent* event) const {
  std::optional<QString> path = DraggedFilePath(event->mimeData());
  // Only the name is taken, so the file is copied, or linked, but never moved:
  // a move would let the source remove the file.
  const Qt::DropActions actions = event->possibleActions();
  const Qt::DropAction action = actions.testFlag(Qt::CopyAction)   ? Qt::CopyAction
                                : actions.testFlag(Qt::LinkAction) ? Qt::LinkAction
                                                                   : Qt::IgnoreAction;
  if (command_->Running() || !path || action == Qt::IgnoreAction) {
    event->ignore();
    return std::nullopt;
  }
  event->setDropAction(action);
  event->accept();
  return path;
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
  AnswerDrag(event);
}

void frmMain::dragMoveEvent(QDragMoveEvent* event) {
  AnswerDrag(event);
}

void frmMain::dropEvent(QDropEvent* event) {
  if (const std::optional<QString> path = AnswerDrag(event)) {
    txtUnits->setText(*path);
  }
}

void frmMain::keyPressEvent(QKeyEvent* event) {
  // Keys the focused control leaves alone arrive here.
  switch (event->key()) {
  case Qt::Key_Escape:
    if (cmdExit->isEnabled()) {
      cmdExit->click();
    }
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    for (QPushButton* button : {cmdBrowse, cmdOK, cmdExit}) {
      if (focusWidget() == button && button->isEnabled()) {
        if (!event->isAutoRepeat()) {
          button->click();
        }
        return;
      }
    }
    break;
  default:
    break;
  }
  QWidget::keyPressEvent(event);
}

} // namespace tamblor
