#pragma once
// The main window's key table and the application event filter that applies it.
// UI thread only. The filter is owned by whoever creates it (normally the main window).

#include <QObject>

#include <functional>
#include <span>

class QKeyEvent;
class QWidget;

namespace quorvix::ui {

struct Accelerator {
  int key;                         // Qt::Key
  Qt::KeyboardModifiers modifiers; // exact set, KeypadModifier included
  int command;                     // cmd::...
};

// Every row of the table. Keypad keys appear twice: as the digit (NumLock on) and as their
// navigation meaning (NumLock off), so the keypad works either way. Each keypad command has
// an Alt+key of the main keyboard as well, for keyboards without a keypad; both work at once.
std::span<const Accelerator> AcceleratorTable();

// The command a key maps to, or 0.
int LookupAccelerator(int key, Qt::KeyboardModifiers modifiers);
int LookupAccelerator(const QKeyEvent &event);

// Offers every key press addressed to `window` or one of its children to the table first.
// A match is consumed (its release too) and handed to `dispatch`; other keys go on as usual.
// Keys in other top-level windows (message boxes, other dialogs) are left alone.
class AcceleratorFilter : public QObject {
public:
  AcceleratorFilter(QWidget *window, std::function<void(int)> dispatch, QObject *parent);
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *window_;
  std::function<void(int)> dispatch_;
};

} // namespace quorvix::ui
