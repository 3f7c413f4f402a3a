#include "ui/ThumbnailStrip.h"

#include "workflow/FilePreparation.h"

#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>

namespace quorvix::ui {

namespace {
constexpr int kDecodedRole = Qt::UserRole + 1;
constexpr int kUnreadableRole = Qt::UserRole + 2;
constexpr int kEntryRole = Qt::UserRole + 3;
} // namespace

class ThumbnailStrip::Change {
public:
  explicit Change(ThumbnailStrip *strip) : strip_(strip) { ++strip_->changing_; }
  ~Change() {
    if (--strip_->changing_ == 0)
      strip_->Announce();
  }
  Change(const Change &) = delete;
  Change &operator=(const Change &) = delete;

private:
  ThumbnailStrip *strip_;
};

ThumbnailStrip::ThumbnailStrip(QWidget *parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setFlow(QListView::LeftToRight);
  setWrapping(false);
  setMovement(QListView::Static);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(100, 100));
  FitGrid();
  setTextElideMode(Qt::ElideMiddle);
  setUniformItemSizes(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFrameShape(QFrame::NoFrame); // the window paints the sunken edge around it
  QPalette pal = palette();
  pal.setColor(QPalette::Base, QColor(128, 128, 128));
  pal.setColor(QPalette::Text, QColor(0, 0, 0));
  setPalette(pal);
  // A change from outside the strip's own events and Enter (a selection set directly) is
  // announced as it comes; inside them, Change announces once it is complete.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (changing_ == 0)
      Announce();
  });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (changing_ == 0)
      Announce();
  });
}

void ThumbnailStrip::FitGrid() {
  // As wide as the style lays out a check box beside a tile, so every tile shows whole, its
  // raised edge included; names longer than that are elided.
  QStandardItemModel probe;
  auto *item = new QStandardItem(QIcon(QPixmap(iconSize())), QString());
  item->setCheckable(true);
  probe.appendRow(item);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int width = itemDelegate()->sizeHint(option, probe.index(0, 0)).width();
  setGridSize(QSize(std::max(112, width + kTileGap), 118));
}

void ThumbnailStrip::changeEvent(QEvent *event) {
  QListWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    FitGrid();
}

void ThumbnailStrip::AppendItem(const QString &name, const QImage &tile, bool pictureDecoded,
                                const std::filesystem::path &entry) {
  // A deep copy: the tile may be a view over a buffer that is freed after this call, and a
  // pixmap made from a compatible image shares its pixels.
  auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(tile.copy())), name);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  item->setToolTip(QString()); // the strip shows no tooltips
  item->setData(kDecodedRole, pictureDecoded);
  if (!entry.empty())
    item->setData(kEntryRole, QVariant::fromValue(entry));
  addItem(item);
}

void ThumbnailStrip::SetTile(int i, const QImage &tile) {
  if (QListWidgetItem *it = item(i))
    it->setIcon(QIcon(QPixmap::fromImage(tile.copy())));
}

QString ThumbnailStrip::itemName(int i) const {
  const QListWidgetItem *it = item(i);
  return it ? it->text() : QString();
}

workflow::ListedName ThumbnailStrip::itemEntry(int i) const {
  const QListWidgetItem *it = item(i);
  if (!it)
    return {};
  const QVariant entry = it->data(kEntryRole);
  if (!entry.isValid())
    return workflow::ListedName::FromText(it->text());
  return {entry.value<std::filesystem::path>(), it->text()};
}

bool ThumbnailStrip::savedMark(int i) const {
  const QListWidgetItem *it = item(i);
  return it && it->checkState() == Qt::Checked;
}

ThumbnailStrip::SetMark ThumbnailStrip::SetSavedMark(int i) {
  QListWidgetItem *it = item(i);
  if (!it)
    return {};
  SetMark mark{QPersistentModelIndex(model()->index(i, 0)), it->checkState() == Qt::Checked};
  it->setCheckState(Qt::Checked);
  return mark;
}

void ThumbnailStrip::TakeBackSavedMark(const SetMark &mark) {
  if (!mark.item.isValid() || mark.item.model() != model())
    return;
  if (QListWidgetItem *it = item(mark.item.row()))
    it->setCheckState(mark.wasChecked ? Qt::Checked : Qt::Unchecked);
}

bool ThumbnailStrip::pictureDecoded(int i) const {
  const QListWidgetItem *it = item(i);
  return it && it->data(kDecodedRole).toBool();
}

void ThumbnailStrip::MarkPictureDecoded(int i) {
  if (QListWidgetItem *it = item(i))
    it->setData(kDecodedRole, true);
}

void ThumbnailStrip::MarkUnreadable(int i) {
  QListWidgetItem *it = item(i);
  if (!it)
    return;
  const imaging::Image tile = workflow::UnreadableTile();
  it->setIcon(QIcon(QPixmap::fromImage(tile.view().copy())));
  it->setData(kUnreadableRole, true);
  // Neither selectable nor enabled: clicks, the arrow keys, Home and End pass over it; its
  // label is drawn greyed.
  it->setFlags(Qt::NoItemFlags);
}

bool ThumbnailStrip::readable(int i) const {
  const QListWidgetItem *it = item(i);
  return it && !it->data(kUnreadableRole).toBool();
}

void ThumbnailStrip::Enter(int i) {
  Change change(this);
  setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
}

void ThumbnailStrip::EnterQuietly(int i) {
  ++changing_; // held, and not announced when it ends
  if (i < 0)
    selectionModel()->clear();
  else
    setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
  --changing_;
  announced_ = EnteredRow();
}

void ThumbnailStrip::RemoveAll() {
  {
    Change change(this);
    // Back to the start while the items are there: scrolling an emptied view moves what it
    // last painted, and a repaint then leaves the old tiles on screen.
    horizontalScrollBar()->setValue(0);
    clear();
  }
  announced_ = -1;
}

bool ThumbnailStrip::event(QEvent *event) {
  Change change(this);
  return QListWidget::event(event);
}

bool ThumbnailStrip::viewportEvent(QEvent *event) {
  Change change(this);
  return QListWidget::viewportEvent(event);
}

int ThumbnailStrip::EnteredRow() const {
  const QModelIndex current = currentIndex();
  if (current.isValid())
    return current.row();
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.first().row();
}

void ThumbnailStrip::Announce() {
  if (announcing_)
    return; // the loop below announces what the receiver changed, once it has returned
  announcing_ = true;
  for (int row = EnteredRow(); row >= 0 && row != announced_; row = EnteredRow()) {
    announced_ = row;
    emit itemEntered(row);
  }
  if (EnteredRow() < 0)
    announced_ = -1;
  announcing_ = false;
}

} // namespace quorvix::ui
