#pragma once
// Texts of the main window's message boxes, exactly as shown. Boxes use the caption
// "Quorvix" and plain text (the undo text holds "<Toggle Corr.>", which is not markup).

#include <QString>

class QWidget;

namespace quorvix::ui {

inline const QString kAppName = QStringLiteral("Quorvix");

QString NoJpegMessage();
QString DropQuestion(const QString &folderPath);
QString UndoExplanation();
QString SavingFailedMessage();
// The same, followed by a line naming the file that was not written and why ("img_1.jpg: the
// disk is full."): by the time the box shows, the window shows another picture.
QString SavingFailedMessage(const QString &fileName, const QString &reason);
// Error boxes for folders that cannot be used; `reason` is a clause such as "permission denied".
QString OutputFolderFailedMessage(const QString &folder, const QString &reason);
QString FolderEntryFailedMessage(const QString &folder, const QString &reason);
QString BrokenLinkMessage(const QString &link, const QString &missingTarget);

// Modal boxes owned by `parent`. Question returns true for OK.
void ShowWarning(QWidget *parent, const QString &text);
void ShowError(QWidget *parent, const QString &text);
void ShowInformation(QWidget *parent, const QString &text);
bool AskOkCancel(QWidget *parent, const QString &text);

} // namespace quorvix::ui
