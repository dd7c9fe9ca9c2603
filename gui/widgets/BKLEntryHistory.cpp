/*
 * Turns changes in a window's entry controls into undo steps and tracks whether the entries differ
 * from the saved design. It works by comparing snapshots: entries() reads the controls, committed_
 * is where the last recorded change ended, and document_.saved is what the modified state is
 * measured against. commit pushes a difference as a step; undo and redo go through apply, which
 * writes a snapshot back with signals blocked, then redesigns or marks the charts stale. While
 * restoring_ is set, commit and absorb do nothing, so the history's own writes do not become
 * steps.
 */
#include "gui/widgets/BKLEntryHistory.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QUndoCommand>
#include <QUndoStack>

namespace tavrin {

// One step of the history: the entries before and after, and for New and Open the design
// (name and saved entries) on either side.
class BKLEntryHistory::EntryChange : public QUndoCommand {
public:
    EntryChange(BKLEntryHistory& history, State before, State after, const QString& text,
                QString mergeKey = {})
        : QUndoCommand(text),
          history_(history),
          before_(std::move(before)),
          after_(std::move(after)),
          mergeKey_(std::move(mergeKey)) {}

    void undo() override { history_.apply(before_); }
    // Steps with a merge key are of one kind; mergeWith tells them apart by the key.
    int id() const override { return mergeKey_.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override {
        // QUndoStack offers only a step whose id equals this one's and is not -1, so on this stack
        // the cast meets another EntryChange.
        const auto* next = static_cast<const EntryChange*>(other);
        if (next->mergeKey_ != mergeKey_) return false;
        // before_ stays, so a merged run undoes to its start: 5 to 6 and 6 to 7 become one step
        // from 5 to 7.
        after_ = next->after_;
        return true;
    }
    // What the step ended in once its design filled in the entries it derives.
    void takeAfter(const Entries& after) { after_.entries = after; }
    // The first redo is the push: the window already shows the entries after.
    void redo() override {
        if (pushed_) {
            pushed_ = false;
            return;
        }
        history_.apply(after_);
    }

private:
    // The stack is a child of the history and owns its steps, so they go when the history goes.
    BKLEntryHistory& history_;
    State before_;
    State after_;
    QString mergeKey_;
    bool pushed_ = true;
};

BKLEntryHistory::BKLEntryHistory(QWidget* window, QList<QWidget*> controls, Hooks hooks)
    : QObject(window),
      window_(window),
      controls_(std::move(controls)),
      hooks_(std::move(hooks)),
      undoStack_(new QUndoStack(this)) {
    for (QWidget* control : controls_) {
        auto* field = qobject_cast<QLineEdit*>(control);
        if (!field) continue;
        connect(field, &QLineEdit::editingFinished, this, [this] { commit(); });
        // textEdited fires for typing but not for setText, so the modified state follows each key
        // while the step itself waits for editingFinished.
        connect(field, &QLineEdit::textEdited, this, &BKLEntryHistory::updateModified);
    }
    // Fields and steppers keep an undo of their own text, which would take the keys first.
    for (QWidget* editor : window_->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(editor) || qobject_cast<QAbstractSpinBox*>(editor))
            editor->installEventFilter(this);
    // Both snapshots start equal, which matches modified_ starting as false. designName is called
    // here already, so the hooks must work before the constructor returns.
    committed_ = entries();
    document_ = {hooks_.designName(), committed_};
}

BKLEntryHistory::~BKLEntryHistory() = default;

// Each control is read through the first type that matches; a control of another type adds
// nothing. Object names are the keys, so two controls with one name would share an entry. A pop-up
// is stored by its text, not its index, so putBack can find the item after the list has changed
// order.
BKLEntryHistory::Entries BKLEntryHistory::entries() const {
    Entries entries;
    for (const QWidget* control : controls_) {
        const QString key = control->objectName();
        if (const auto* field = qobject_cast<const QLineEdit*>(control))
            entries.insert(key, field->text());
        else if (const auto* popup = qobject_cast<const QComboBox*>(control))
            entries.insert(key, popup->currentText());
        else if (const auto* stepper = qobject_cast<const QSpinBox*>(control))
            entries.insert(key, stepper->value());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            entries.insert(key, button->isChecked());
    }
    if (hooks_.captureMore) hooks_.captureMore(entries);
    return entries;
}

// A control without an entry keeps its state. Signals are blocked control by control, so no slot
// sees a half-restored window; apply calls the restored hook once everything is in place.
void BKLEntryHistory::putBack(const Entries& entries) {
    // Unchecking first, so that an exclusive group lets the checked button go.
    for (const bool checked : {false, true}) {
        for (QWidget* control : controls_) {
            auto* button = qobject_cast<QAbstractButton*>(control);
            const auto it = entries.find(control->objectName());
            if (!button || it == entries.end() || it->toBool() != checked) continue;
            const QSignalBlocker quiet(button);
            button->setChecked(checked);
        }
    }
    for (QWidget* control : controls_) {
        const auto it = entries.find(control->objectName());
        if (it == entries.end()) continue;
        const QSignalBlocker quiet(control);
        if (auto* field = qobject_cast<QLineEdit*>(control)) {
            field->setText(it->toString());
        } else if (auto* popup = qobject_cast<QComboBox*>(control)) {
            // A design removed from the library since leaves its list as it is.
            const int index = popup->findText(it->toString(), Qt::MatchExactly);
            if (index >= 0) popup->setCurrentIndex(index);
        } else if (auto* stepper = qobject_cast<QSpinBox*>(control)) {
            // setValue clamps to the range: with a maximum of 50, a stored 80 would come back as
            // 50, so the maximum first grows to 80.
            stepper->setMaximum(std::max(stepper->maximum(), it->toInt()));
            stepper->setValue(it->toInt());
        }
    }
}

// Shared by undo and redo. A state without a document leaves the design name and the saved entries
// alone, so undoing an ordinary step after a save shows the window as modified again.
void BKLEntryHistory::apply(const State& state) {
    restoring_ = true;
    putBack(state.entries);
    if (hooks_.restored) hooks_.restored(state.entries);
    if (state.document) {
        hooks_.setDesignName(state.document->name);
        document_ = *state.document;
    }
    // Read back instead of copied from state, because a pop-up may lack the stored item and the
    // restored hook may change controls.
    committed_ = entries();
    // Cleared before the design runs, since absorb ignores the entries a design fills in while
    // this is set.
    restoring_ = false;
    if (designed_.contains(committed_))
        hooks_.redesign();
    else
        hooks_.markStale();
    updateModified();
}

void BKLEntryHistory::commit(const QString& commandName, const QString& mergeKey) {
    if (restoring_) return;
    Entries now = entries();
    if (now != committed_) {
        const QString name = commandName.isEmpty() ? stepName(committed_, now) : commandName;
        auto* step = new EntryChange(*this, {committed_, std::nullopt}, {now, std::nullopt}, name,
                                     mergeKey);
        // push may merge the step into the one before and delete it. The index then stays the
        // same, while a step that was kept raises it by one.
        const int before = undoStack_->index();
        undoStack_->push(step);
        // A step merged into the one before is gone; that one is still the last.
        if (undoStack_->index() != before) lastStep_ = step;
        committed_ = std::move(now);
    }
    updateModified();
}

bool BKLEntryHistory::replaceDesign(const QString& commandName,
                                    const std::function<bool()>& replace) {
    // Text still being typed becomes its own step first, so undoing the replacement returns to the
    // entries as typed.
    commit();
    State before{committed_, document_};
    // Commits set off by controls while replace fills them are ignored.
    restoring_ = true;
    const bool replaced = replace();
    restoring_ = false;
    if (!replaced) return false;
    committed_ = entries();
    document_ = {hooks_.designName(), committed_};
    // Without a merge key the id is -1, so the stack keeps this very object and lastStep_ can
    // point to it.
    lastStep_ = new EntryChange(*this, std::move(before), {committed_, document_}, commandName);
    undoStack_->push(lastStep_);
    updateModified();
    return true;
}

void BKLEntryHistory::rebase() {
    committed_ = entries();
    document_ = {hooks_.designName(), committed_};
    updateModified();
}

void BKLEntryHistory::absorb() {
    if (restoring_) return;
    committed_ = entries();
    // The step that led here redoes into the entries as the design left them.
    const int last = undoStack_->index() - 1;
    // Only a step at the very top is rewritten. With one of three steps undone, index is 2 and
    // last is 1, not 2, so no step changes. The pointers are compared before lastStep_ is used, as
    // the stack may have deleted that step.
    if (lastStep_ && last >= 0 && last == undoStack_->count() - 1 &&
        undoStack_->command(last) == lastStep_)
        lastStep_->takeAfter(committed_);
    updateModified();
}

void BKLEntryHistory::noteDesigned() {
    const Entries now = entries();
    if (!designed_.contains(now)) designed_.append(now);
}

void BKLEntryHistory::markSaved() {
    commit();
    document_ = {hooks_.designName(), committed_};
    updateModified();
}

bool BKLEntryHistory::isModified() const {
    // Reads the live controls, not committed_, so unfinished typing counts, and typing the saved
    // text again clears the state.
    return entries() != document_.saved;
}

void BKLEntryHistory::stopListening() {
    for (QWidget* control : window_->findChildren<QWidget*>()) {
        control->disconnect(this);
        control->disconnect(window_);
        control->removeEventFilter(this);
    }
}

void BKLEntryHistory::setEntryTitle(QWidget* control, const QString& title) {
    titles_.insert(control->objectName(), title);
}

// "&Order: " becomes "Order": the blanks go before the colon is looked for, or a trailing blank
// would hide it.
QString BKLEntryHistory::labelTitle(const QString& labelText) {
    QString title = labelText;
    title.remove(QLatin1Char('&'));
    title = title.trimmed();
    if (title.endsWith(QLatin1Char(':'))) title.chop(1);
    return title;
}

// A title given through setEntryTitle wins over a label. An empty result makes stepName fall back
// to the general name.
QString BKLEntryHistory::titleOf(const QString& key) const {
    if (const auto it = titles_.find(key); it != titles_.end()) return *it;
    for (const QLabel* label : window_->findChildren<QLabel*>()) {
        if (label->buddy() && label->buddy()->objectName() == key) {
            const QString title = labelTitle(label->text());
            if (!title.isEmpty()) return title;
        }
    }
    return {};
}

// Several changed entries still give a specific name when they share one title; two different
// titles, or one unknown, give "Change of Entries".
QString BKLEntryHistory::stepName(const Entries& before, const Entries& after) const {
    QString title;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) == it.value()) continue;
        const QString changed = titleOf(it.key());
        if (changed.isEmpty() || (!title.isEmpty() && changed != title))
            return QStringLiteral("Change of Entries");
        title = changed;
    }
    return QStringLiteral("Change of %1").arg(title);
}

void BKLEntryHistory::updateModified() {
    const bool modified = isModified();
    window_->setWindowModified(modified);
    // The signal goes out only when the state flips, though this runs on each typed key.
    if (modified == modified_) return;
    modified_ = modified;
    emit modificationChanged(modified);
}

// Qt sends ShortcutOverride before it tries shortcuts, and a field accepts it to claim the key.
// Returning true keeps the event from the field, and ignoring it lets the key go on as the
// window's shortcut.
bool BKLEntryHistory::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Undo) && !key->matches(QKeySequence::Redo)) return false;
    // The window's undo, not the field's own: what was typed becomes a step first, so that Undo
    // takes it back.
    commit();
    event->ignore();
    return true;
}

}  // namespace tavrin
