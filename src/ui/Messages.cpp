#include "ui/Messages.h"

#include <QMessageBox>

namespace quorvix::ui {

namespace {

const QString kTail = QStringLiteral("          "); // ten spaces end the first paragraph

int Run(QWidget *parent, QMessageBox::Icon icon, const QString &text,
        QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, kAppName, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  return box.exec();
}

} // namespace

QString NoJpegMessage() {
  return QStringLiteral(u"\nNo JPEG\u2019s. 尝试其他文件夹.") + kTail + QStringLiteral("\n\n");
}

QString DropQuestion(const QString &folderPath) {
  return QStringLiteral("\nBeing fast sequential photo editor Quorvix do not support processing "
                        "of separate images.\nYou can choose dropped file's parent folder, and "
                        "then process all required images, skipping unnecessary.") +
         kTail + QStringLiteral("\n\nProcess folder ") + folderPath + QStringLiteral("?") + kTail +
         QStringLiteral("\n\n");
}

QString UndoExplanation() {
  return QStringLiteral("\nCtrl+Z pressed. Probably you wanted to undo the previous action.") +
         kTail +
         QStringLiteral("\n\nYou do not need to control history in Quorvix.You can control\n"
                        "and reset different kinds of operations independently.\n\n"
                        "To toggle color correction on/off push <Toggle Corr.> button or\n"
                        "press Esc.\n\n"
                        "To reset cropping layout use rotation commands.\n\n"
                        "To eliminate anti-red-eye effect use right mouse button.\n");
}

QString CoincideMessage() {
  return QStringLiteral("\nInput and output folders may not coincide. Choose another output "
                        "folder.") +
         kTail + QStringLiteral("\n\n");
}

QString OversizeMessage() {
  return QStringLiteral("\nSize of output image exceeds 20 megapixels. Decrease size and/or "
                        "resolution.") +
         kTail + QStringLiteral("\n\n");
}

QString SavingFailedMessage() {
  return QStringLiteral("\nSaving failed. Follow to output folder and make sure that writing is "
                        "possible.") +
         kTail + QStringLiteral("\n\n");
}

QString SavingFailedMessage(const QString &fileName, const QString &reason) {
  return SavingFailedMessage() + fileName + QStringLiteral(": ") + reason + QStringLiteral(".\n");
}

QString OutputFolderFailedMessage(const QString &folder, const QString &reason) {
  return QStringLiteral("\nCannot create output folder ") + folder + QStringLiteral(": ") + reason +
         QStringLiteral(". Choose another output folder.") + kTail + QStringLiteral("\n\n");
}

QString FolderEntryFailedMessage(const QString &folder, const QString &reason) {
  return QStringLiteral("\nCannot open folder ") + folder + QStringLiteral(": ") + reason +
         QStringLiteral(u". 尝试其他文件夹.") + kTail + QStringLiteral("\n\n");
}

QString ForbiddenCharsMessage() {
  return QStringLiteral("\nThese characters are not allowed: \\ / : * ? \" < > |") + kTail +
         QStringLiteral("\n\n");
}

QString BrokenLinkMessage(const QString &link, const QString &missingTarget) {
  return QStringLiteral("\nThe dropped link ") + link + QStringLiteral(" points to ") +
         missingTarget + QStringLiteral(", which does not exist.") + kTail + QStringLiteral("\n\n");
}

QString FilesGoneMessage(const QStringList &names) {
  // The box does not wrap its text: one line of a few names, however many files went away
  // with a card.
  constexpr int kNamed = 5;
  QString list;
  const int shown = names.size() > kNamed + 1 ? kNamed : static_cast<int>(names.size());
  for (int i = 0; i < shown; ++i) {
    if (i > 0)
      list += i + 1 == names.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
    list += names[i];
  }
  if (shown < names.size())
    list += QStringLiteral(" and %1 other files").arg(names.size() - shown);
  return QStringLiteral("\nCannot read ") + list +
         (names.size() == 1 ? QStringLiteral(" any more; it is skipped.")
                            : QStringLiteral(" any more; they are skipped.")) +
         kTail + QStringLiteral("\n\n");
}

QString ReplaceOutputQuestion(const QString &output, const QString &source) {
  return QStringLiteral("\nThe output file ") + output +
         QStringLiteral(" was not saved from this photo.") + kTail +
         QStringLiteral("\n\nReplace it with ") + source + QStringLiteral("?") + kTail +
         QStringLiteral("\n\n");
}

void ShowWarning(QWidget *parent, const QString &text) {
  Run(parent, QMessageBox::Warning, text, QMessageBox::Ok);
}

void ShowError(QWidget *parent, const QString &text) {
  Run(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

void ShowInformation(QWidget *parent, const QString &text) {
  Run(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

bool AskOkCancel(QWidget *parent, const QString &text) {
  return Run(parent, QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

bool AskYesNo(QWidget *parent, const QString &text) {
  QMessageBox box(QMessageBox::Warning, kAppName, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

} // namespace quorvix::ui
