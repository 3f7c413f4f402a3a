#pragma once
// The thumbnail strip: one row of 100 x 100 tiles, file names as labels, check boxes as the
// saved marks, single selection. Emits `itemEntered(i)` when item i becomes selected or
// current while it was neither, which is when the window changes the current image: once per
// change, after the change is complete (a click, a key, Enter), and never from inside another
// `itemEntered` (a change made by its receiver is announced when the receiver has returned).
// An item whose file turned out not to decode shows the unreadable tile and cannot be
// selected; clicks and the strip's own keys pass over it.
// UI thread only; owned by its parent widget.

#include "workflow/FolderListing.h"

#include <QListWidget>
#include <QPersistentModelIndex>

#include <filesystem>

class QImage;

namespace quorvix::ui {

class ThumbnailStrip : public QListWidget {
  Q_OBJECT
public:
  explicit ThumbnailStrip(QWidget *parent);

  // Appends an item with `name` as its text and `tile` (100 x 100) as its picture, for the
  // folder entry `entry` (empty: the entry named by the text's UTF-8).
  // `pictureDecoded` false: the tile came from the file's embedded thumbnail, and whether
  // the picture itself decodes is not known yet.
  void AppendItem(const QString &name, const QImage &tile, bool pictureDecoded = true,
                  const std::filesystem::path &entry = {});
  // Gives item i another picture (100 x 100); nothing when there is no item i.
  void SetTile(int i, const QImage &tile);
  // The name shown, and the folder entry it stands for, which may hold bytes the text cannot.
  QString itemName(int i) const;
  workflow::ListedName itemEntry(int i) const;
  // The picture of item i has been decoded once (at listing or since).
  bool pictureDecoded(int i) const;
  void MarkPictureDecoded(int i);
  // Item i's file does not decode: the unreadable tile, and the item can no longer be
  // selected. Not for the current item.
  void MarkUnreadable(int i);
  // Item i exists and has not been marked unreadable.
  bool readable(int i) const;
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
  // The same without `itemEntered` (puts the selection back after a failed change, or on the
  // item the receiver took instead). i < 0: no item selected or current.
  void EnterQuietly(int i);
  void RemoveAll();

signals:
  void itemEntered(int row);

protected:
  void changeEvent(QEvent *event) override;
  bool event(QEvent *event) override;
  bool viewportEvent(QEvent *event) override;

private:
  static constexpr int kTileGap = 4; // between one tile and the next item's check box
  // Holds announcements while one change is under way; the outermost one announces.
  class Change;
  void FitGrid();
  // The item that is selected or current now (the current one first); -1 none.
  int EnteredRow() const;
  // Announces the entered item unless it is the one announced last, repeating while a
  // receiver moves it on.
  void Announce();

  int announced_ = -1; // the item last announced or entered quietly
  int changing_ = 0;   // depth of the changes under way
  bool announcing_ = false;
};

} // namespace quorvix::ui
