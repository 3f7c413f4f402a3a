#pragma once
// One preset list of the settings dialog with its five buttons (add, modify, delete, up,
// down): the list shows the records' names in order, and each button changes records and list
// together. The page says what the fields make (`makeRecord`, run after it has read them) and
// reruns its button rule (`update`) after every change. `field` is the group's field for typing
// on after a button. Owned by its page; user-interface thread.

#include "settings/PresetListRules.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <array>
#include <functional>
#include <vector>

namespace quorvix::ui {

// Marks a page's own changes of its fields and lists, so that they are not handled as the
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

template <typename Record> class PresetListEditor {
public:
  enum Button { kAdd, kModify, kDelete, kUp, kDown };

  // `quiet` is the page's flag for its own changes, which the list's selection signal skips.
  PresetListEditor(QListWidget *list, std::array<QPushButton *, 5> buttons, QLineEdit *field,
                   std::vector<Record> records, bool &quiet, std::function<Record()> makeRecord,
                   std::function<void()> update)
      : list_(list), buttons_(buttons), field_(field), records_(std::move(records)), quiet_(quiet),
        makeRecord_(std::move(makeRecord)), update_(std::move(update)) {
    for (const Record &r : records_)
      list_->addItem(r.Name());
    const auto on = [this](Button b, auto change) {
      QObject::connect(buttons_[b], &QPushButton::clicked, list_, [this, change] {
        change();
        update_();
      });
    };
    on(kAdd, [this] { Add(); });
    // Without a selection nothing happens, the button rule included.
    QObject::connect(buttons_[kModify], &QPushButton::clicked, list_, [this] {
      if (Modify())
        update_();
    });
    on(kDelete, [this] { Delete(); });
    on(kUp, [this] { Move(-1); });
    on(kDown, [this] { Move(+1); });
  }

  const std::vector<Record> &records() const { return records_; }
  int selected() const {
    const QList<QListWidgetItem *> items = list_->selectedItems();
    return items.isEmpty() ? -1 : list_->row(items.front());
  }
  // Whether an entry of the list has this text.
  bool Holds(const QString &text, Qt::CaseSensitivity cs) const {
    for (int i = 0; i < list_->count(); ++i)
      if (list_->item(i)->text().compare(text, cs) == 0)
        return true;
    return false;
  }
  void ShowButtons(bool addable, bool replaceable) {
    const settings::ListButtons b =
        settings::PresetListButtons(list_->count(), selected(), addable, replaceable);
    const std::array<bool, 5> enabled{b.add, b.modify, b.remove, b.up, b.down};
    // A focused button that gets disabled (the one just pressed) would hand the focus on to the
    // next control in the tab order (after the size buttons the resolution field, its text
    // selected), where the next keys would land. The group's own field takes it first, its text
    // selected for typing over. A prompt during the action has already moved the focus to the field
    // it names.
    for (int i = 0; i < 5; ++i) {
      if (!enabled[i] && buttons_[i]->hasFocus()) {
        field_->setFocus(Qt::OtherFocusReason);
        field_->selectAll();
      }
    }
    for (int i = 0; i < 5; ++i)
      buttons_[i]->setEnabled(enabled[i]);
  }

private:
  void Select(int row) {
    QuietScope quiet(quiet_);
    if (row < 0) {
      list_->clearSelection();
      list_->setCurrentItem(nullptr);
    } else {
      list_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
  }
  void Add() {
    const Record r = makeRecord_();
    const settings::Insertion at = settings::InsertionFor(list_->count(), selected());
    QuietScope quiet(quiet_);
    records_.insert(records_.begin() + at.row, r);
    list_->insertItem(at.row, r.Name());
    Select(at.selectAfter);
  }
  // The new entry goes in before the selected one, which then goes.
  bool Modify() {
    const int s = selected();
    if (s < 0)
      return false;
    Add();
    QuietScope quiet(quiet_);
    delete list_->takeItem(s + 1);
    records_.erase(records_.begin() + s + 1);
    Select(s);
    return true;
  }
  void Delete() {
    const int s = selected();
    QuietScope quiet(quiet_);
    if (s >= 0) {
      delete list_->takeItem(s);
      records_.erase(records_.begin() + s);
    }
    Select(-1);
  }
  // The neighbour is taken out and put back on the other side of the selected entry.
  void Move(int step) {
    const int s = selected();
    const std::optional<int> other = settings::MoveTarget(list_->count(), s, step);
    if (!other)
      return;
    QuietScope quiet(quiet_);
    list_->insertItem(s, list_->takeItem(*other));
    const Record r = records_[*other];
    records_.erase(records_.begin() + *other);
    records_.insert(records_.begin() + s, r);
    Select(*other);
  }

  QListWidget *list_;
  std::array<QPushButton *, 5> buttons_;
  QLineEdit *field_;
  std::vector<Record> records_;
  bool &quiet_;
  std::function<Record()> makeRecord_;
  std::function<void()> update_;
};

} // namespace quorvix::ui
