#pragma once
#include <QDialog>

namespace quorvix::ui {

// The main window: a modal dialog that owns all editing state for its lifetime.
class CQuorvixDlg : public QDialog {
  Q_OBJECT
public:
  explicit CQuorvixDlg(QWidget *parent = nullptr);
  ~CQuorvixDlg() override;
};

} // namespace quorvix::ui
