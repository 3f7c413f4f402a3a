#pragma once
// Texts of the main window's message boxes, exactly as shown. Boxes use the caption
// "Quorvix" and plain text (the undo text holds "<Toggle Corr.>", which is not markup).

#include <QString>
#include <QStringList>

class QWidget;

namespace quorvix::ui {

inline const QString kAppName = QStringLiteral("Quorvix");

QString NoJpegMessage();
QString DropQuestion(const QString &folderPath);
QString UndoExplanation();
// Save/Next refused: the output folder is the input folder; the output would exceed 20
// megapixels.
QString CoincideMessage();
QString OversizeMessage();
QString SavingFailedMessage();
// The same, followed by a line naming the file that was not written and why ("img_1.jpg: the
// disk is full."): by the time the box shows, the window shows another picture.
QString SavingFailedMessage(const QString &fileName, const QString &reason);
// Error boxes for folders that cannot be used; `reason` is a clause such as "permission denied".
QString OutputFolderFailedMessage(const QString &folder, const QString &reason);
QString FolderEntryFailedMessage(const QString &folder, const QString &reason);
// The relative output folder name holds a character no folder name may have (exclamation
// icon).
QString ForbiddenCharsMessage();
QString BrokenLinkMessage(const QString &link, const QString &missingTarget);
// Listed files that no longer decode (changed or removed since the folder was listed), all
// those one step passed over: "a.jpg", "a.jpg and b.jpg", "a.jpg, b.jpg and c.jpg"; past five
// names the rest are counted ("... and 5 other files").
QString FilesGoneMessage(const QStringList &names);
// Asked before Save/Next replaces an output file that this photo (`source`, its path) did not
// write: another card's photo of the same name, or a file of someone else's.
QString ReplaceOutputQuestion(const QString &output, const QString &source);

// Modal boxes owned by `parent`. Question returns true for OK.
void ShowWarning(QWidget *parent, const QString &text);
void ShowError(QWidget *parent, const QString &text);
void ShowInformation(QWidget *parent, const QString &text);
bool AskOkCancel(QWidget *parent, const QString &text);
// Yes and No, No the default; true for Yes.
bool AskYesNo(QWidget *parent, const QString &text);

} // namespace quorvix::ui
