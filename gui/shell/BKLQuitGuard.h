#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QSessionManager;
class QWidget;

namespace tavrin {

class BKLDesignSheetController;
class BKLEntryHistory;

// Quitting never drops a modified design silently: Quit, closing the last window and the end of
// the desktop session ask once, naming every window whose design is modified, whether to save
// them all, discard them or not quit.
class BKLQuitGuard : public QObject {
    Q_OBJECT

public:
    BKLQuitGuard();
    ~BKLQuitGuard() override;

    // A design window: its sheets save it, its history tells whether it is modified.
    void addDocument(QWidget* window, BKLDesignSheetController& sheets, BKLEntryHistory& history);
    // How the application ends once nothing is left to ask (QCoreApplication::quit unless set).
    void setQuit(std::function<void()> quit);

    // Quits, asking first when a design is modified.
    void requestQuit();
    // The titles of the windows whose designs are modified, in the order they were added.
    QStringList modifiedWindowTitles() const;
    // The question on screen, if any.
    QMessageBox* quitAlert() const { return quitAlert_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Document {
        QPointer<QWidget> window;
        BKLDesignSheetController* sheets;
        BKLEntryHistory* history;
    };

    QList<Document> modifiedDocuments() const;
    QMessageBox* makeQuitAlert(const QList<Document>& modified);
    // Acts on the button the user chose; true when the application may end.
    bool answer(QAbstractButton* chosen);
    // Saves the pending documents one after another; quits when all are saved.
    void saveNext();
    void commitData(QSessionManager& manager);
    // Whether closing window leaves no other main window shown.
    static bool isLastWindow(const QWidget* window);

    QList<Document> documents_;
    QList<Document> pending_;
    QPointer<QMessageBox> quitAlert_;
    QAbstractButton* saveAllButton_ = nullptr;
    QAbstractButton* discardButton_ = nullptr;
    std::function<void()> quit_;
};

}  // namespace tavrin
