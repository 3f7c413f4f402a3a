#include "ui/settings_dialog/PresetsPage.h"

#include "settings/PresetValidation.h"
#include "ui/TuningRules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvix::ui {
namespace {

using settings::ResolutionPreset;
using settings::SizePreset;

const QString kWholeNumberPrompt = QStringLiteral("请键入一个整数。");
const QString kNumberPrompt = QStringLiteral("请键入数字。");

QString NameOf(const SizePreset &p) {
  return p.Name();
}
QString NameOf(const ResolutionPreset &p) {
  return p.Name();
}

int SelectedRow(const QListWidget *list) {
  const QList<QListWidgetItem *> items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.front());
}

bool ListHoldsText(const QListWidget *list, const QString &text, Qt::CaseSensitivity cs) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().compare(text, cs) == 0)
      return true;
  return false;
}

QPushButton *MakeButton(const QString &caption, const QString &id, QWidget *parent) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(id);
  b->setAutoDefault(true); // Enter on a focused button presses it, as Space does
  b->setEnabled(false);
  return b;
}

QLineEdit *MakeEdit(const QString &id, QWidget *parent) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(id);
  return e;
}

QListWidget *MakeList(const QString &id, QWidget *parent) {
  auto *l = new QListWidget(parent);
  l->setObjectName(id);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setSortingEnabled(false);
  return l;
}

// Moves entry `from` of both the list and its records to `to`.
template <typename Record>
void MoveEntry(QListWidget *list, std::vector<Record> &records, int from, int to) {
  QListWidgetItem *item = list->takeItem(from);
  list->insertItem(to, item);
  Record r = records[from];
  records.erase(records.begin() + from);
  records.insert(records.begin() + to, r);
}

// Marks the page's own changes of fields, lists and unit, so that they are not handled as the
// user's; restores the previous state on leaving.
class QuietScope {
public:
  explicit QuietScope(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~QuietScope() { flag_ = was_; }
  QuietScope(const QuietScope &) = delete;
  QuietScope &operator=(const QuietScope &) = delete;

private:
  bool &flag_;
  bool was_;
};

} // namespace

PresetsPage::PresetsPage(const std::vector<SizePreset> &sizes,
                         const std::vector<ResolutionPreset> &resolutions, int unitsel,
                         std::vector<SizePreset> *outSizes,
                         std::vector<ResolutionPreset> *outResolutions, int *outUnitsel,
                         QWidget *parent)
    : SettingsPage(parent), outSizes_(outSizes), outRes_(outResolutions), outUnitsel_(outUnitsel),
      sizes_(sizes), res_(resolutions) {
  auto *sizeGroup = new QGroupBox(QStringLiteral("大小 / 高度比"), this);
  widthEdit_ = MakeEdit(QStringLiteral("1028"), sizeGroup);
  heightEdit_ = MakeEdit(QStringLiteral("1029"), sizeGroup);
  nameEdit_ = MakeEdit(QStringLiteral("1027"), sizeGroup);
  unit_ = new QComboBox(sizeGroup);
  unit_->setObjectName(QStringLiteral("1024"));
  sizeList_ = MakeList(QStringLiteral("1025"), sizeGroup);
  sizeAdd_ = MakeButton(QStringLiteral("添加"), QStringLiteral("1006"), sizeGroup);
  sizeMod_ = MakeButton(QStringLiteral("修改"), QStringLiteral("1020"), sizeGroup);
  sizeDel_ = MakeButton(QStringLiteral("删除"), QStringLiteral("1021"), sizeGroup);
  sizeUp_ = MakeButton(QStringLiteral("向上"), QStringLiteral("1014"), sizeGroup);
  sizeDown_ = MakeButton(QStringLiteral("向下"), QStringLiteral("1022"), sizeGroup);

  auto *sizeFields = new QGridLayout;
  const auto addField = [&](int row, const QString &label, QWidget *field) {
    sizeFields->addWidget(new QLabel(label, sizeGroup), row, 0);
    sizeFields->addWidget(field, row, 1);
  };
  addField(0, QStringLiteral("宽度"), widthEdit_);
  addField(1, QStringLiteral("高度"), heightEdit_);
  addField(2, QStringLiteral("名称"), nameEdit_);
  addField(3, QStringLiteral("数量"), unit_);
  sizeFields->setRowStretch(4, 1);
  auto *sizeButtons = new QVBoxLayout;
  for (QPushButton *b : {sizeAdd_, sizeMod_, sizeDel_, sizeUp_, sizeDown_})
    sizeButtons->addWidget(b);
  sizeButtons->addStretch(1);
  auto *sizeRow = new QHBoxLayout(sizeGroup);
  sizeRow->addLayout(sizeFields);
  sizeRow->addWidget(sizeList_, 1);
  sizeRow->addLayout(sizeButtons);

  auto *resGroup = new QGroupBox(QStringLiteral("分辨率"), this);
  resEdit_ = MakeEdit(QStringLiteral("1015"), resGroup);
  resList_ = MakeList(QStringLiteral("1016"), resGroup);
  resAdd_ = MakeButton(QStringLiteral("添加"), QStringLiteral("1005"), resGroup);
  resMod_ = MakeButton(QStringLiteral("修改"), QStringLiteral("1017"), resGroup);
  resDel_ = MakeButton(QStringLiteral("删除"), QStringLiteral("1018"), resGroup);
  resUp_ = MakeButton(QStringLiteral("上"), QStringLiteral("1013"), resGroup);
  resDown_ = MakeButton(QStringLiteral("向下"), QStringLiteral("1019"), resGroup);
  auto *resField = new QHBoxLayout;
  resField->addWidget(new QLabel(QStringLiteral("名称"), resGroup));
  resField->addWidget(resEdit_);
  resField->addStretch(1);
  auto *resLeft = new QVBoxLayout;
  resLeft->addLayout(resField);
  resLeft->addWidget(resList_, 1);
  auto *resButtons = new QVBoxLayout;
  for (QPushButton *b : {resAdd_, resMod_, resDel_, resUp_, resDown_})
    resButtons->addWidget(b);
  resButtons->addStretch(1);
  auto *resRow = new QHBoxLayout(resGroup);
  resRow->addLayout(resLeft, 1);
  resRow->addLayout(resButtons);

  // Fields sized for their content rather than the edit's default, so the page stays compact.
  const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000000"));
  for (QWidget *w : std::initializer_list<QWidget *>{widthEdit_, heightEdit_, nameEdit_, unit_})
    w->setFixedWidth(fieldWidth);
  resEdit_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
  const int listWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000000000"));
  sizeList_->setMinimumWidth(listWidth);
  sizeList_->setMaximumWidth(listWidth * 3 / 2);
  resList_->setMaximumWidth(listWidth);

  auto *page = new QHBoxLayout(this);
  page->addWidget(sizeGroup, 3);
  page->addWidget(resGroup, 2);

  for (const ResolutionPreset &r : res_)
    resList_->addItem(NameOf(r));
  for (const SizePreset &s : sizes_)
    sizeList_->addItem(NameOf(s));
  unit_->addItems({QStringLiteral("asp.ratio"), QStringLiteral("象素"), QStringLiteral("英寸"),
                   QStringLiteral("cm")});
  unit_->setCurrentIndex(unitsel >= 0 && unitsel < unit_->count() ? unitsel : -1);
  ShowFields();

  // No button rule runs before the first event: all ten buttons start disabled.
  for (QLineEdit *e : {widthEdit_, heightEdit_, nameEdit_})
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (!quiet_)
        UpdateSizeButtons();
    });
  connect(unit_, &QComboBox::currentIndexChanged, this, [this] {
    if (!quiet_)
      UpdateSizeButtons();
  });
  connect(resEdit_, &QLineEdit::textChanged, this, [this] {
    if (!quiet_)
      UpdateResolutionButtons();
  });
  connect(sizeList_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!quiet_)
      OnSizeSelected();
  });
  connect(resList_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!quiet_)
      OnResolutionSelected();
  });
  connect(sizeAdd_, &QPushButton::clicked, this, &PresetsPage::OnSizeAdd);
  connect(sizeMod_, &QPushButton::clicked, this, &PresetsPage::OnSizeModify);
  connect(sizeDel_, &QPushButton::clicked, this, &PresetsPage::OnSizeDelete);
  connect(sizeUp_, &QPushButton::clicked, this, [this] { OnSizeMove(-1); });
  connect(sizeDown_, &QPushButton::clicked, this, [this] { OnSizeMove(1); });
  connect(resAdd_, &QPushButton::clicked, this, &PresetsPage::OnResolutionAdd);
  connect(resMod_, &QPushButton::clicked, this, &PresetsPage::OnResolutionModify);
  connect(resDel_, &QPushButton::clicked, this, &PresetsPage::OnResolutionDelete);
  connect(resUp_, &QPushButton::clicked, this, [this] { OnResolutionMove(-1); });
  connect(resDown_, &QPushButton::clicked, this, [this] { OnResolutionMove(1); });
}

bool PresetsPage::ReadFields() {
  const auto fail = [this](QLineEdit *field, const QString &prompt) {
    Warn(prompt);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return false;
  };
  const std::optional<int> res = ParseWholeNumber(resEdit_->text());
  if (!res)
    return fail(resEdit_, kWholeNumberPrompt);
  resolution_ = *res;
  name_ = nameEdit_->text();
  const std::optional<float> w = ParseNumber(widthEdit_->text());
  if (!w)
    return fail(widthEdit_, kNumberPrompt);
  width_ = *w;
  const std::optional<float> h = ParseNumber(heightEdit_->text());
  if (!h)
    return fail(heightEdit_, kNumberPrompt);
  height_ = *h;
  return true;
}

void PresetsPage::ShowFields() {
  // Not user edits: no button rule runs for these text changes.
  QuietScope quiet(quiet_);
  resEdit_->setText(QString::number(resolution_));
  nameEdit_->setText(name_);
  widthEdit_->setText(ShowNumber(width_));
  heightEdit_->setText(ShowNumber(height_));
}

void PresetsPage::Select(QListWidget *list, int row) {
  QuietScope quiet(quiet_);
  if (row < 0) {
    list->clearSelection();
    list->setCurrentItem(nullptr);
  } else {
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  }
}

void PresetsPage::UpdateSizeButtons() {
  ReadFields();
  name_ = settings::TrimSizeName(name_);
  long_ = std::max(width_, height_);
  short_ = std::min(width_, height_);
  const int unit = unit_->currentIndex();
  const int n = sizeList_->count();
  const int s = SelectedRow(sizeList_);
  bool add = false;
  bool modify = false;
  if (settings::IsValidSizeEntry(unit, long_, short_, name_)) {
    add = !ListHoldsText(sizeList_, name_, Qt::CaseInsensitive);
    const bool same = std::any_of(sizes_.begin(), sizes_.end(), [&](const SizePreset &p) {
      return p.kind == unit && p.longSide == long_ && p.shortSide == short_ &&
             NameOf(p).compare(name_, Qt::CaseInsensitive) == 0;
    });
    modify = s >= 0 && !same;
  }
  sizeAdd_->setEnabled(add);
  sizeMod_->setEnabled(modify);
  sizeDel_->setEnabled(s >= 0);
  sizeUp_->setEnabled(n >= 2 && s >= 0 && s > 0);
  sizeDown_->setEnabled(n >= 2 && s >= 0 && s < n - 1);
}

void PresetsPage::UpdateResolutionButtons() {
  ReadFields();
  const int v = resolution_;
  const int n = resList_->count();
  const int s = SelectedRow(resList_);
  const bool add = settings::IsValidResolution(v) &&
                   !ListHoldsText(resList_, QString::number(v), Qt::CaseSensitive);
  resAdd_->setEnabled(add);
  resMod_->setEnabled(s >= 0 && add);
  resDel_->setEnabled(s >= 0);
  resUp_->setEnabled(n >= 2 && s >= 0 && s > 0);
  resDown_->setEnabled(n >= 2 && s >= 0 && s < n - 1);
}

void PresetsPage::OnSizeSelected() {
  const int s = SelectedRow(sizeList_);
  if (s >= 0) {
    const SizePreset &p = sizes_[s];
    {
      QuietScope quiet(quiet_);
      unit_->setCurrentIndex(p.kind >= 0 && p.kind < unit_->count() ? p.kind : -1);
    }
    name_ = NameOf(p);
    width_ = p.longSide;
    height_ = p.shortSide;
    ShowFields();
  }
  UpdateSizeButtons();
}

void PresetsPage::OnResolutionSelected() {
  const int s = SelectedRow(resList_);
  if (s >= 0) {
    resolution_ = res_[s].dpi;
    ShowFields();
  }
  UpdateResolutionButtons();
}

void PresetsPage::InsertSize() {
  ShowFields();
  const SizePreset p = SizePreset::Make(name_, unit_->currentIndex(), long_, short_);
  const int s = SelectedRow(sizeList_);
  QuietScope quiet(quiet_);
  if (s >= 0) {
    sizes_.insert(sizes_.begin() + s, p);
    sizeList_->insertItem(s, NameOf(p));
    Select(sizeList_, s + 1); // the selected entry moved down and stays selected
  } else {
    sizes_.push_back(p);
    sizeList_->addItem(NameOf(p));
    Select(sizeList_, -1);
  }
}

void PresetsPage::OnSizeAdd() {
  InsertSize();
  UpdateSizeButtons();
}

void PresetsPage::OnSizeModify() {
  const int p = SelectedRow(sizeList_);
  if (p < 0)
    return;
  InsertSize();
  {
    QuietScope quiet(quiet_);
    delete sizeList_->takeItem(p + 1);
    sizes_.erase(sizes_.begin() + p + 1);
    Select(sizeList_, p);
  }
  UpdateSizeButtons();
}

void PresetsPage::OnSizeDelete() {
  const int s = SelectedRow(sizeList_);
  {
    QuietScope quiet(quiet_);
    if (s >= 0) {
      delete sizeList_->takeItem(s);
      sizes_.erase(sizes_.begin() + s);
    }
    Select(sizeList_, -1);
  }
  UpdateSizeButtons();
}

void PresetsPage::OnSizeMove(int step) {
  const int s = SelectedRow(sizeList_);
  const int other = s + step;
  if (s >= 0 && other >= 0 && other < sizeList_->count()) {
    QuietScope quiet(quiet_);
    // The neighbour is taken out and put back on the other side of the selected entry.
    MoveEntry(sizeList_, sizes_, other, s);
    Select(sizeList_, other);
  }
  UpdateSizeButtons();
}

void PresetsPage::InsertResolution() {
  ShowFields();
  const ResolutionPreset p = ResolutionPreset::Make(resolution_);
  const int s = SelectedRow(resList_);
  QuietScope quiet(quiet_);
  if (s >= 0) {
    res_.insert(res_.begin() + s, p);
    resList_->insertItem(s, NameOf(p));
    Select(resList_, s + 1);
  } else {
    res_.push_back(p);
    resList_->addItem(NameOf(p));
    Select(resList_, -1);
  }
}

void PresetsPage::OnResolutionAdd() {
  InsertResolution();
  UpdateResolutionButtons();
}

void PresetsPage::OnResolutionModify() {
  const int p = SelectedRow(resList_);
  if (p < 0)
    return;
  InsertResolution();
  {
    QuietScope quiet(quiet_);
    delete resList_->takeItem(p + 1);
    res_.erase(res_.begin() + p + 1);
    Select(resList_, p);
  }
  UpdateResolutionButtons();
}

void PresetsPage::OnResolutionDelete() {
  const int s = SelectedRow(resList_);
  {
    QuietScope quiet(quiet_);
    if (s >= 0) {
      delete resList_->takeItem(s);
      res_.erase(res_.begin() + s);
    }
    Select(resList_, -1);
  }
  UpdateResolutionButtons();
}

void PresetsPage::OnResolutionMove(int step) {
  const int s = SelectedRow(resList_);
  const int other = s + step;
  if (s >= 0 && other >= 0 && other < resList_->count()) {
    QuietScope quiet(quiet_);
    MoveEntry(resList_, res_, other, s);
    Select(resList_, other);
  }
  UpdateResolutionButtons();
}

void PresetsPage::WriteBack() {
  if (!applies())
    return;
  *outRes_ = res_;
  *outSizes_ = sizes_;
  *outUnitsel_ = unit_->currentIndex();
}

} // namespace quorvix::ui
