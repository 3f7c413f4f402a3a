#pragma once
// Common ground of the settings dialog's three pages: the apply flag, the write-back run when
// the dialog closes, the message hook and the key handling that keeps Enter and Esc inside a
// page from closing the dialog. Pages are owned by their SettingsDialog; user-interface thread.

#include <QWidget>
#include <functional>

class QKeyEvent;

namespace quorvix::ui {

class SettingsPage : public QWidget {
  Q_OBJECT
public:
  // Shows a message with an exclamation icon and the caption "Quorvix". Tests replace it to
  // record the text instead of opening a modal box.
  using WarnFn = std::function<void(QWidget *parent, const QString &text)>;

  explicit SettingsPage(QWidget *parent = nullptr);

  void SetApply(bool apply) { apply_ = apply; }
  bool applies() const { return apply_; }
  void SetWarn(WarnFn warn) { warn_ = std::move(warn); }

  // Hands the page's results to the dialog's result when the apply flag is set; does nothing
  // otherwise. The dialog calls it once, just before it destroys the page.
  virtual void WriteBack() = 0;

  // Pixels of a dialog-unit size in this page's font, for template-sized pages.
  static QSize DialogUnits(const QFont &font, int x, int y);

protected:
  void Warn(const QString &text);
  void keyPressEvent(QKeyEvent *event) override;

private:
  bool apply_ = false;
  WarnFn warn_;
};

} // namespace quorvix::ui
