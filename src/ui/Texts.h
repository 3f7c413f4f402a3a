#pragma once
// The words of the window's lines, lists and captions, made from the values and reasons the
// modules below ui return; message boxes are worded in Messages, tooltips in Tooltips. Each
// function gives one text exactly as shown, so a translation has one place to go. Pure
// functions; any thread.

#include <QString>
#include <QStringList>

namespace quorvix::ui {

// Entry 0 of both preset lists.
QString AutoEntryText();
// A preset list as shown: "自动", then the records' names in order.
QStringList PresetListTexts(const QStringList &recordNames);
// The preset editor's unit list; the entry index is the size kind.
QStringList SizeUnitCaptions();

} // namespace quorvix::ui
