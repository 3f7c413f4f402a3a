#include "ui/CQuorvixDlg.h"

namespace quorvix::ui {

CQuorvixDlg::CQuorvixDlg(QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Quorvix"));
  resize(720, 600);
}

CQuorvixDlg::~CQuorvixDlg() = default;

} // namespace quorvix::ui
