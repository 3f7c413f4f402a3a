/*
 * Builds the wording of the message boxes and runs the boxes themselves. The two halves are
 * independent: the text functions only return a QString, and a caller passes that to one of the
 * Show or Ask functions, which choose icon and buttons and block until the user answers. Run is
 * the common path to the screen; AskYesNo builds its own box because it needs a default button.
 */
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace quorvix::ui {

namespace {

const QString kTail = QStringLiteral("          "); // ten spaces end the first paragraph

// Blocks in the box's own event loop, so timers and other events of the program go on running
// before it returns. The result is the standard button chosen; Esc counts as Cancel where there is
// one, and as OK when that is the only button.
int Run(QWidget *parent, QMessageBox::Icon icon, const QString &text,
        QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, kAppName, text, buttons, parent);
  // File and folder names are inserted into these texts. Left to detect the format itself, Qt
  // could take a name such as "<b>x</b>.jpg" for markup and swallow part of it.
  box.setTextFormat(Qt::PlainText);
  return box.exec();
}

// The message texts are the interface language's; the blank lines and the gap that ends a
// first paragraph belong to the box's shape and stay the same in every language.
struct Words {
  Q_DECLARE_TR_FUNCTIONS(Messages)
};

} // namespace

QString NoJpegMessage() {
  return Words::tr("\nNo JPEG’s. 尝试其他文件夹.") + kTail + QStringLiteral("\n\n");
}

// The path goes into the second translated piece alone, since arg binds to that tr call and not to
// the whole sum.
QString DropQuestion(const QString &folderPath) {
  return Words::tr(
             "\nBeing fast sequential photo editor Quorvix do not support processing of separate "
             "images.\nYou can choose dropped file's parent folder, and then process all required "
             "images, skipping unnecessary.") +
         kTail + Words::tr("\n\nProcess folder %1?").arg(folderPath) + kTail +
         QStringLiteral("\n\n");
}

QString UndoExplanation() {
  return Words::tr("\nCtrl+Z pressed. Probably you wanted to undo the previous action.") + kTail +
         Words::tr("\n\nYou do not need to control history in Quorvix.You can control\n"
                   "and reset different kinds of operations independently.\n\n"
                   "To toggle color correction on/off push <Toggle Corr.> button or\n"
                   "press Esc.\n\n"
                   "To reset cropping layout use rotation commands.\n\n"
                   "To eliminate anti-red-eye effect use right mouse button.\n");
}

QString CoincideMessage() {
  return Words::tr("\nInput and output folders may not coincide. Choose another output folder.") +
         kTail + QStringLiteral("\n\n");
}

QString OversizeMessage() {
  return Words::tr(
             "\nSize of output image exceeds 20 megapixels. Decrease size and/or resolution.") +
         kTail + QStringLiteral("\n\n");
}

QString SavingFailedMessage() {
  return Words::tr(
             "\nSaving failed. Follow to output folder and make sure that writing is possible.") +
         kTail + QStringLiteral("\n\n");
}

// The general text already ends in a blank line, so the file's line stands as a paragraph of its
// own. Both values are filled in by one arg call: with two chained calls, a file named "a%2.jpg"
// would have its own "%2" replaced by the reason.
QString SavingFailedMessage(const QString &fileName, const QString &reason) {
  return SavingFailedMessage() + Words::tr("%1: %2.\n").arg(fileName, reason);
}

QString OutputFolderFailedMessage(const QString &folder, const QString &reason) {
  return Words::tr("\nCannot create output folder %1: %2. Choose another output folder.")
             .arg(folder, reason) +
         kTail + QStringLiteral("\n\n");
}

QString FolderEntryFailedMessage(const QString &folder, const QString &reason) {
  return Words::tr("\nCannot open folder %1: %2. 尝试其他文件夹.").arg(folder, reason) + kTail +
         QStringLiteral("\n\n");
}

QString ForbiddenCharsMessage() {
  return Words::tr("\nThese characters are not allowed: \\ / : * ? \" < > |") + kTail +
         QStringLiteral("\n\n");
}

QString BrokenLinkMessage(const QString &link, const QString &missingTarget) {
  return Words::tr("\nThe dropped link %1 points to %2, which does not exist.")
             .arg(link, missingTarget) +
         kTail + QStringLiteral("\n\n");
}

// Needs at least one name, as the sentence is built around the list.
QString FilesGoneMessage(const QStringList &names) {
  // The box does not wrap its text: one line of a few names, however many files went away
  // with a card.
  constexpr int kNamed = 5;
  QString list;
  // The list is cut only when at least two names would be left over, so "other files" is always a
  // true plural. Six names are all written out; seven give five names and "and 2 other files".
  const int shown = names.size() > kNamed + 1 ? kNamed : static_cast<int>(names.size());
  for (int i = 0; i < shown; ++i) {
    // The word "and" goes before the very last name of the whole list. In a shortened list that
    // name is never reached, so commas are used throughout and the counted rest brings its own
    // "and".
    if (i > 0)
      list += i + 1 == names.size() ? Words::tr(" and ") : Words::tr(", ");
    list += names[i];
  }
  if (shown < names.size())
    list += Words::tr(" and %1 other files").arg(names.size() - shown);
  return (names.size() == 1 ? Words::tr("\nCannot read %1 any more; it is skipped.")
                            : Words::tr("\nCannot read %1 any more; they are skipped."))
             .arg(list) +
         kTail + QStringLiteral("\n\n");
}

QString ReplaceOutputQuestion(const QString &output, const QString &source) {
  return Words::tr("\nThe output file %1 was not saved from this photo.").arg(output) + kTail +
         Words::tr("\n\nReplace it with %1?").arg(source) + kTail + QStringLiteral("\n\n");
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

// False for Cancel and also when the box is closed without choosing a button.
bool AskOkCancel(QWidget *parent, const QString &text) {
  return Run(parent, QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

// Enter, Esc and closing the box all end in No, so going ahead takes a deliberate Yes.
bool AskYesNo(QWidget *parent, const QString &text) {
  QMessageBox box(QMessageBox::Warning, kAppName, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

} // namespace quorvix::ui
