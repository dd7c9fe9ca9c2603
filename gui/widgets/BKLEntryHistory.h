#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <string>

class QUndoStack;
class QWidget;

namespace tavrin {

// The undo history of one design window's entries, and whether they differ from what was last
// saved or opened. The entries are the states of the window's entry controls, keyed by object
// name, and whatever the window adds that no control holds. A change becomes one undoable step
// when it is committed: a field when editing ends (Return, focus leaving, Design), a pop-up or a
// stepper when the window says so. Undo and redo put the entries back and redesign when those
// entries once gave a valid design; otherwise the window marks its charts out of date.
class BKLEntryHistory : public QObject {
    Q_OBJECT

public:
    using Entries = QVariantMap;

    // What the window does around its controls.
    struct Hooks {
        // Adds the entries no control holds (the project's kind); may be empty.
        std::function<void(Entries&)> captureMore;
        // After entries were put back into the controls: relabel, show or hide, re-derive.
        std::function<void(const Entries&)> restored;
        // Runs the design on the entries shown.
        std::function<void()> redesign;
        // Marks the charts as not matching the entries.
        std::function<void()> markStale;
        // The current design name (none while untitled), and setting it back on undo of New/Open.
        std::function<std::optional<std::string>()> designName;
        std::function<void(const std::optional<std::string>&)> setDesignName;
    };

    // Records the entries of controls (line edits, pop-ups, steppers, check and radio buttons)
    // in window; the entries shown now count as saved, as in a blank window.
    BKLEntryHistory(QWidget* window, QList<QWidget*> controls, Hooks hooks);
    ~BKLEntryHistory() override;

    QUndoStack* undoStack() const { return undoStack_; }

    // The entries as the controls show them now.
    Entries entries() const;
    // Records the change from the last committed entries to those shown as one step, named
    // "Change of <title>" after the one entry that changed (or commandName when given); nothing
    // when nothing changed, or while entries are being put back. A step with a mergeKey joins
    // the step before it when that one was committed with the same key and nothing came
    // between: a run of key presses or wheel notches is one step.
    void commit(const QString& commandName = {}, const QString& mergeKey = {});
    // Runs replace, which puts a new design in place of the one shown (New, Open) and answers
    // whether it did; when it did, that is one step that undo takes back whole, name and saved
    // state included, and the entries shown count as saved. Nothing replace changes is committed.
    bool replaceDesign(const QString& commandName, const std::function<bool()>& replace);
    // The entries shown become the blank start, no step recorded: for a window that has no
    // history yet and nothing to lose.
    void rebase();
    // The entries shown now are an outcome of the last step (a design that filled in fields), so
    // they belong to it: no step of their own.
    void absorb();
    // The entries shown gave a valid design, so putting them back redesigns.
    void noteDesigned();
    // The entries shown were just saved under the current design name.
    void markSaved();
    // Whether the entries differ from those last saved or opened.
    bool isModified() const;
    // The window is going: the last signals of its controls (a focus lost while it is destroyed)
    // reach neither the window nor the history. Called first by the window's destructor.
    void stopListening();
    // The title an entry's control goes by in step names, when no label names it.
    void setEntryTitle(QWidget* control, const QString& title);

    // The title a label gives its field: its text without mnemonic, colon and blanks.
    static QString labelTitle(const QString& labelText);

signals:
    // The modified state may have changed.
    void modificationChanged(bool modified);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class EntryChange;
    struct Document {
        std::optional<std::string> name;
        Entries saved;
    };
    struct State {
        Entries entries;
        std::optional<Document> document;
    };

    void apply(const State& state);
    void putBack(const Entries& entries);
    QString stepName(const Entries& before, const Entries& after) const;
    QString titleOf(const QString& key) const;
    void updateModified();

    QWidget* window_;
    QList<QWidget*> controls_;
    Hooks hooks_;
    QUndoStack* undoStack_;
    Entries committed_;
    Document document_;
    QList<Entries> designed_;
    QMap<QString, QString> titles_;
    // The step pushed last, compared with the stack's top before it is touched.
    EntryChange* lastStep_ = nullptr;
    bool restoring_ = false;
    bool modified_ = false;
};

}  // namespace tavrin
