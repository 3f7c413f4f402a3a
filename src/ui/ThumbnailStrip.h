#pragma once
// The thumbnail strip: one row of 100 x 100 tiles, file names as labels, check boxes as the
// saved marks, single selection. Emits `itemEntered(i)` when item i becomes selected or
// current while it was neither, which is when the window changes the current image.
// UI thread only; owned by its parent widget.

#include <QListWidget>
#include <QPersistentModelIndex>

class QImage;

namespace quorvix::ui {

class ThumbnailStrip : public QListWidget {
  Q_OBJECT
public:
  explicit ThumbnailStrip(QWidget *parent);

  // Appends an item with `name` as its text and `tile` (100 x 100) as its picture.
  void AppendItem(const QString &name, const QImage &tile);
  // Gives item i another picture (100 x 100); nothing when there is no item i.
  void SetTile(int i, const QImage &tile);
  QString itemName(int i) const;
  bool savedMark(int i) const;
  // A mark as Save/Next set it, so that it can be taken back when that export fails: the item
  // (followed while the strip changes, lost when the strip is emptied for another folder) and
  // whether it was checked before.
  struct SetMark {
    QPersistentModelIndex item;
    bool wasChecked = false;
  };
  SetMark SetSavedMark(int i);
  // Puts the item's mark back as it was before; nothing when the item is gone.
  void TakeBackSavedMark(const SetMark &mark);
  // Gives item i the selected and current states (runs `itemEntered` if it had neither).
  void Enter(int i);
  // The same without `itemEntered` (puts the selection back after a failed change).
  void EnterQuietly(int i);
  void RemoveAll();

signals:
  void itemEntered(int row);

protected:
  void changeEvent(QEvent *event) override;

private:
  static constexpr int kTileGap = 4; // between one tile and the next item's check box
  void FitGrid();
  void OnSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
  void OnCurrentChanged(const QModelIndex &current, const QModelIndex &previous);

  int trackedCurrent_ = -1;
  bool quiet_ = false;
};

} // namespace quorvix::ui
