#include "ui/ThumbnailStrip.h"

#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>

#include <algorithm>

namespace quorvix::ui {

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
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ThumbnailStrip::OnSelectionChanged);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          &ThumbnailStrip::OnCurrentChanged);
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

void ThumbnailStrip::AppendItem(const QString &name, const QImage &tile) {
  // A deep copy: the tile may be a view over a buffer that is freed after this call, and a
  // pixmap made from a compatible image shares its pixels.
  auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(tile.copy())), name);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  item->setToolTip(QString()); // the strip shows no tooltips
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

void ThumbnailStrip::Enter(int i) {
  setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
}

void ThumbnailStrip::EnterQuietly(int i) {
  quiet_ = true;
  setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
  quiet_ = false;
}

void ThumbnailStrip::RemoveAll() {
  trackedCurrent_ = -1;
  clear();
  trackedCurrent_ = -1;
}

void ThumbnailStrip::OnSelectionChanged(const QItemSelection &selected, const QItemSelection &) {
  // Selection is announced before the current index moves; an item that was current already
  // had one of the two states.
  if (quiet_)
    return;
  for (const QModelIndex &index : selected.indexes())
    if (index.row() != trackedCurrent_)
      emit itemEntered(index.row());
}

void ThumbnailStrip::OnCurrentChanged(const QModelIndex &current, const QModelIndex &) {
  const int row = current.isValid() ? current.row() : -1;
  const bool had = row == trackedCurrent_ || selectionModel()->isSelected(current);
  trackedCurrent_ = row;
  if (row >= 0 && !had && !quiet_)
    emit itemEntered(row);
}

} // namespace quorvix::ui
