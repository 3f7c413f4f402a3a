/*
 * Edits two preset tables, one of sizes and one of resolutions, each through a list editor with
 * its own buttons. Both groups share one set of field values: a user's edit or selection runs the
 * group's button rule, which reads the fields of both groups into members and decides which
 * buttons are enabled. A click on add or modify then makes a record from those members, not from
 * the text directly. A shared flag marks the page's own changes of its widgets, so that they do
 * not run the rules as if the user had made them.
 */
#include "ui/settings_dialog/PresetsPage.h"

#include "settings/PresetNumbers.h"
#include "settings/PresetValidation.h"
#include "ui/Texts.h"
#include "ui/settings_dialog/SettingsControls.h"

#include <QComboBox>
#include <QCoreApplication>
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

struct Words {
  Q_DECLARE_TR_FUNCTIONS(PresetsPage)
};

using settings::ResolutionPreset;
using settings::SizePreset;

QString WholeNumberPrompt() {
  return Words::tr("请键入一个整数。");
}
QString NumberPrompt() {
  return Words::tr("请键入数字。");
}

QPushButton *MakeButton(const QString &caption, const char *id, QWidget *parent) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(id));
  b->setAutoDefault(true); // Enter on a focused button presses it, as Space does
  b->setEnabled(false);
  return b;
}

// The five buttons beside a list (add, modify, delete, up, down) in `column`; the two lists'
// captions differ only for up.
std::array<QPushButton *, 5> MakeListButtons(QWidget *parent, QVBoxLayout *column, const char *up,
                                             const std::array<const char *, 5> &ids) {
  // QT_TRANSLATE_NOOP only marks a text for the translation tools; the lookup happens in the loop
  // below. The caller therefore has to mark `up` itself. The order must match PresetListEditor's
  // Button enum, which picks buttons by index.
  const char *captions[5] = {
      QT_TRANSLATE_NOOP("PresetsPage", "添加"), QT_TRANSLATE_NOOP("PresetsPage", "修改"),
      QT_TRANSLATE_NOOP("PresetsPage", "删除"), up, QT_TRANSLATE_NOOP("PresetsPage", "向下")};
  std::array<QPushButton *, 5> buttons{};
  for (int i = 0; i < 5; ++i) {
    buttons[i] = MakeButton(Words::tr(captions[i]), ids[i], parent);
    column->addWidget(buttons[i]);
  }
  column->addStretch(1);
  return buttons;
}

QLineEdit *MakeEdit(const char *id, QWidget *parent) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(id));
  return e;
}

QListWidget *MakeList(const char *id, QWidget *parent) {
  auto *l = new QListWidget(parent);
  l->setObjectName(QLatin1String(id));
  // PresetListEditor::selected() reports the first selected item, so more than one selection would
  // be lost on it.
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  // Row n of the list must stay record n of the editor's vector; sorting would break that pairing.
  l->setSortingEnabled(false);
  return l;
}

} // namespace

namespace names = settings_controls::presets;

// The order matters: widgets first, then the editors that fill the lists, then the starting unit
// and field texts, and the page's signal connections last, so that none of this filling runs a
// handler.
PresetsPage::PresetsPage(const std::vector<SizePreset> &sizes,
                         const std::vector<ResolutionPreset> &resolutions, int presetUnit,
                         std::vector<SizePreset> *outSizes,
                         std::vector<ResolutionPreset> *outResolutions, int *outUnitsel,
                         QWidget *parent)
    : SettingsPage(parent), outSizes_(outSizes), outRes_(outResolutions), outUnitsel_(outUnitsel) {
  auto *sizeGroup = new QGroupBox(Words::tr("大小 / 高度比"), this);
  widthEdit_ = MakeEdit(names::kSizeWidth, sizeGroup);
  heightEdit_ = MakeEdit(names::kSizeHeight, sizeGroup);
  nameEdit_ = MakeEdit(names::kSizeName, sizeGroup);
  unit_ = new QComboBox(sizeGroup);
  unit_->setObjectName(QLatin1String(names::kSizeUnit));
  sizeList_ = MakeList(names::kSizeList, sizeGroup);
  auto *sizeButtons = new QVBoxLayout;
  const auto sizeButtonList = MakeListButtons(
      sizeGroup, sizeButtons, QT_TRANSLATE_NOOP("PresetsPage", "向上"),
      {names::kSizeAdd, names::kSizeModify, names::kSizeDelete, names::kSizeUp, names::kSizeDown});

  auto *sizeFields = new QGridLayout;
  const auto addField = [&](int row, const QString &label, QWidget *field) {
    sizeFields->addWidget(new QLabel(label, sizeGroup), row, 0);
    sizeFields->addWidget(field, row, 1);
  };
  addField(0, Words::tr("宽度"), widthEdit_);
  addField(1, Words::tr("高度"), heightEdit_);
  addField(2, Words::tr("名称"), nameEdit_);
  addField(3, Words::tr("数量"), unit_);
  // The empty row below the four fields takes the spare height and keeps them together at the top.
  sizeFields->setRowStretch(4, 1);
  auto *sizeRow = new QHBoxLayout(sizeGroup);
  sizeRow->addLayout(sizeFields);
  sizeRow->addWidget(sizeList_, 1);
  sizeRow->addLayout(sizeButtons);

  auto *resGroup = new QGroupBox(Words::tr("分辨率"), this);
  resEdit_ = MakeEdit(names::kResolutionValue, resGroup);
  resList_ = MakeList(names::kResolutionList, resGroup);
  auto *resButtons = new QVBoxLayout;
  const auto resButtonList =
      MakeListButtons(resGroup, resButtons, QT_TRANSLATE_NOOP("PresetsPage", "上"),
                      {names::kResolutionAdd, names::kResolutionModify, names::kResolutionDelete,
                       names::kResolutionUp, names::kResolutionDown});
  auto *resField = new QHBoxLayout;
  resField->addWidget(new QLabel(Words::tr("名称"), resGroup));
  resField->addWidget(resEdit_);
  resField->addStretch(1);
  auto *resLeft = new QVBoxLayout;
  resLeft->addLayout(resField);
  resLeft->addWidget(resList_, 1);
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
  // Multiplying before dividing keeps the integer result close: a width of 101 gives 151, while 3
  // / 2 alone would be 1.
  sizeList_->setMaximumWidth(listWidth * 3 / 2);
  resList_->setMaximumWidth(listWidth);

  auto *page = new QHBoxLayout(this);
  page->addWidget(sizeGroup, 3);
  page->addWidget(resGroup, 2);

  // The fields are shown anew before a record is made of them, as the user will see it.
  res_ = std::make_unique<PresetListEditor<ResolutionPreset>>(
      resList_, resButtonList, resEdit_, resolutions, quiet_,
      [this] {
        ShowFields();
        return ResolutionPreset::Make(resolution_);
      },
      [this] { UpdateResolutionButtons(); });
  // The callbacks reach the editor through sizes_, which is set only when this assignment
  // completes. That works because the editor runs them on clicks and not in its constructor.
  sizes_ = std::make_unique<PresetListEditor<SizePreset>>(
      sizeList_, sizeButtonList, nameEdit_, sizes, quiet_,
      [this] {
        ShowFields();
        // The two sides come from the last UpdateSizeButtons, as ShowFields does not compute them:
        // 10 wide by 15 high is stored as long side 15, short side 10.
        return SizePreset::Make(name_, unit_->currentIndex(), long_, short_);
      },
      [this] { UpdateSizeButtons(); });
  unit_->addItems(SizeUnitCaptions());
  // A unit outside the list leaves the box without a choice: with four captions, 0 to 3 select
  // one, while 4 or -1 select none.
  unit_->setCurrentIndex(presetUnit >= 0 && presetUnit < unit_->count() ? presetUnit : -1);
  // Shows the members' starting values, so the resolution field holds 0 rather than nothing. This
  // matters to the size group too, because its rule reads that field first.
  ShowFields();

  // No button rule runs before the first event: all ten buttons start disabled.
  const auto byUser = [this](void (PresetsPage::*handler)()) {
    // The flag is tested when the signal arrives, not when it is connected, so one connection
    // serves both the user's changes and the page's own.
    return [this, handler] {
      if (!quiet_)
        (this->*handler)();
    };
  };
  for (QLineEdit *e : {widthEdit_, heightEdit_, nameEdit_})
    connect(e, &QLineEdit::textChanged, this, byUser(&PresetsPage::UpdateSizeButtons));
  connect(unit_, &QComboBox::currentIndexChanged, this, byUser(&PresetsPage::UpdateSizeButtons));
  connect(resEdit_, &QLineEdit::textChanged, this, byUser(&PresetsPage::UpdateResolutionButtons));
  connect(sizeList_, &QListWidget::itemSelectionChanged, this,
          byUser(&PresetsPage::OnSizeSelected));
  connect(resList_, &QListWidget::itemSelectionChanged, this,
          byUser(&PresetsPage::OnResolutionSelected));
}

bool PresetsPage::ReadFields() {
  const auto fail = [this](QLineEdit *field, const QString &prompt) {
    Warn(prompt);
    // The field may belong to the other group: an edit of the width can end with the focus in the
    // resolution field. Selecting its text lets the next typing replace it.
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return false;
  };
  const std::optional<int> res = settings::ParseWholeNumber(resEdit_->text());
  if (!res)
    return fail(resEdit_, WholeNumberPrompt());
  // Each value is stored as soon as it reads. If the width then fails, resolution_ and name_ are
  // new while width_ and height_ keep their earlier values.
  resolution_ = *res;
  name_ = nameEdit_->text();
  const std::optional<float> w = settings::ParseNumber(widthEdit_->text());
  if (!w)
    return fail(widthEdit_, NumberPrompt());
  width_ = *w;
  const std::optional<float> h = settings::ParseNumber(heightEdit_->text());
  if (!h)
    return fail(heightEdit_, NumberPrompt());
  height_ = *h;
  return true;
}

void PresetsPage::ShowFields() {
  // Not user edits: no button rule runs for these text changes.
  QuietScope quiet(quiet_);
  resEdit_->setText(QString::number(resolution_));
  nameEdit_->setText(name_);
  widthEdit_->setText(settings::ShowNumber(width_));
  heightEdit_->setText(settings::ShowNumber(height_));
}

void PresetsPage::UpdateSizeButtons() {
  ReadFields();
  // Changes the member only; the field keeps the user's text until ShowFields writes the member
  // back, so the text does not change under the cursor.
  name_ = settings::TrimSizeName(name_);
  // Orientation does not count: 10 by 15 and 15 by 10 give the same pair, and so match the same
  // record below.
  long_ = std::max(width_, height_);
  short_ = std::min(width_, height_);
  const int unit = unit_->currentIndex();
  const bool valid = settings::IsValidSizeEntry(unit, long_, short_, name_);
  const std::vector<SizePreset> &records = sizes_->records();
  // A record is the same when unit and both sides are equal and the names differ at most in case.
  const bool same = std::any_of(records.begin(), records.end(), [&](const SizePreset &p) {
    return p.kind == unit && p.longSide == long_ && p.shortSide == short_ &&
           p.Name().compare(name_, Qt::CaseInsensitive) == 0;
  });
  // Adding needs a name the list does not hold, while modifying needs only some difference from
  // every record. With "Card" at 15 by 10 listed, "Card" at 18 by 13 can replace an entry but not
  // be added; "card" at 15 by 10 can do neither.
  sizes_->ShowButtons(valid && !sizes_->Holds(name_, Qt::CaseInsensitive), valid && !same);
}

void PresetsPage::UpdateResolutionButtons() {
  ReadFields();
  const bool add = settings::IsValidResolution(resolution_) &&
                   !res_->Holds(QString::number(resolution_), Qt::CaseSensitive);
  // A resolution is compared by its number alone, so one already listed can be neither added nor
  // used as a replacement.
  res_->ShowButtons(add, add);
}

void PresetsPage::OnSizeSelected() {
  const int s = sizes_->selected();
  if (s >= 0) {
    const SizePreset &p = sizes_->records()[s];
    {
      // Without the flag the unit's signal would run UpdateSizeButtons now, which would read the
      // previous texts back from the fields.
      QuietScope quiet(quiet_);
      unit_->setCurrentIndex(p.kind >= 0 && p.kind < unit_->count() ? p.kind : -1);
    }
    name_ = p.Name();
    // The long side goes into the width, so a size typed as 10 by 15 returns as 15 by 10 when
    // selected.
    width_ = p.longSide;
    height_ = p.shortSide;
    ShowFields();
  }
  // Runs without a selection as well, because the button rule also depends on whether an entry is
  // selected, and on which.
  UpdateSizeButtons();
}

void PresetsPage::OnResolutionSelected() {
  const int s = res_->selected();
  if (s >= 0) {
    resolution_ = res_->records()[s].dpi;
    // Rewrites the size fields too, from the members as last read.
    ShowFields();
  }
  UpdateResolutionButtons();
}

// Hands over the lists' records, so text typed into the fields but never added or used to modify
// an entry is dropped. The unit is stored as -1 when none is chosen.
void PresetsPage::WriteBack() {
  if (!applies())
    return;
  *outRes_ = res_->records();
  *outSizes_ = sizes_->records();
  *outUnitsel_ = unit_->currentIndex();
}

} // namespace quorvix::ui
