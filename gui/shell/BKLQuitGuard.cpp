/*
 * Stands between the ways the application can end and its end, and asks about modified designs
 * first. The routes share the registered documents, the filter that picks the modified ones and
 * the alert built from them. requestQuit shows the alert without blocking, and the event filter
 * turns the closing of the last window into such a request. The end of the session runs the alert
 * modally instead, because the session manager must have its reply before commitData returns.
 * Choosing to save starts a chain through pending_, one document at a time, which ends in quit_ or
 * stops at the first save that does not succeed.
 */
#include "gui/shell/BKLQuitGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>

#include "gui/sheets/BKLDesignSheetController.h"
#include "gui/widgets/BKLEntryHistory.h"

namespace tavrin {

namespace {

// Qt leaves the "[*]" placeholder for the modified mark in windowTitle(), so it is taken out
// before the title is shown.
QString shownTitle(const QWidget* window) {
    QString title = window->windowTitle();
    return title.remove(QStringLiteral("[*]"));
}

}  // namespace

// Needs the application object to exist already. A filter on it sees the events of every widget,
// so windows need no filter of their own.
BKLQuitGuard::BKLQuitGuard() : quit_([] { QCoreApplication::quit(); }) {
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &BKLQuitGuard::commitData);
}

BKLQuitGuard::~BKLQuitGuard() {
    qApp->removeEventFilter(this);
}

void BKLQuitGuard::addDocument(QWidget* window, BKLDesignSheetController& sheets,
                               BKLEntryHistory& history) {
    // Only the window is tracked by a QPointer. The sheets and the history are plain pointers, not
    // owned, and must live as long as the window does.
    documents_.append({window, &sheets, &history});
}

void BKLQuitGuard::setQuit(std::function<void()> quit) {
    quit_ = std::move(quit);
}

QList<BKLQuitGuard::Document> BKLQuitGuard::modifiedDocuments() const {
    QList<Document> modified;
    // The window is tested first, so the history of a destroyed window is not touched.
    for (const Document& document : documents_)
        if (document.window && document.history->isModified()) modified.append(document);
    return modified;
}

QStringList BKLQuitGuard::modifiedWindowTitles() const {
    QStringList titles;
    for (const Document& document : modifiedDocuments()) titles << shownTitle(document.window);
    return titles;
}

void BKLQuitGuard::requestQuit() {
    // One question at a time: a second request brings the open alert forward. The QPointer turns
    // null once the alert is deleted.
    if (quitAlert_) {
        quitAlert_->raise();
        return;
    }
    const QList<Document> modified = modifiedDocuments();
    if (modified.isEmpty()) {
        quit_();
        return;
    }
    QMessageBox* alert = makeQuitAlert(modified);
    connect(alert, &QDialog::finished, this, [this, alert] {
        // Deleted later because this runs inside the alert's own signal, and the clicked button is
        // still read below.
        alert->deleteLater();
        if (answer(alert->clickedButton())) quit_();
    });
    alert->open();
}

QMessageBox* BKLQuitGuard::makeQuitAlert(const QList<Document>& modified) {
    QStringList titles;
    for (const Document& document : modified) titles << shownTitle(document.window);
    auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrin"),
                                  modified.size() == 1
                                      ? QStringLiteral("Do you want to save the modified design "
                                                       "before quitting?")
                                      : QStringLiteral("Do you want to save the %1 modified "
                                                       "designs before quitting?")
                                            .arg(modified.size()),
                                  QMessageBox::NoButton, QApplication::activeWindow());
    alert->setObjectName(QStringLiteral("quitAlert"));
    alert->setInformativeText(titles.join(QLatin1Char('\n')) +
                              QStringLiteral("\n\nWhat is not saved is lost."));
    alert->setWindowModality(Qt::ApplicationModal);
    saveAllButton_ = alert->addButton(QStringLiteral("Save All"), QMessageBox::AcceptRole);
    discardButton_ = alert->addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(static_cast<QPushButton*>(saveAllButton_));
    // Escape or closing the box counts as Cancel, which answer() takes as a wish to stay.
    alert->setEscapeButton(cancel);
    quitAlert_ = alert;
    return alert;
}

// Save All returns false too, because saveNext calls quit_ itself; returning true would make
// requestQuit quit a second time.
bool BKLQuitGuard::answer(QAbstractButton* chosen) {
    if (chosen == discardButton_) return true;
    if (chosen != saveAllButton_) return false;
    pending_ = modifiedDocuments();
    saveNext();
    return false;
}

// With A and B modified, A is saved and removed, then B, and the call that finds the list empty
// quits.
void BKLQuitGuard::saveNext() {
    while (!pending_.isEmpty() && !pending_.first().window) pending_.removeFirst();
    if (pending_.isEmpty()) {
        quit_();
        return;
    }
    BKLDesignSheetController* sheets = pending_.first().sheets;
    // Registered before the save starts, so that a save ending within the call is still heard.
    sheets->whenNextSaveEnds(this, [this](bool saved) {
        if (pending_.isEmpty()) return;
        pending_.removeFirst();
        // A save the user cancelled or that failed keeps the application open.
        if (saved)
            saveNext();
        else
            pending_.clear();
    });
    sheets->saveWithoutAsking();
}

void BKLQuitGuard::commitData(QSessionManager& manager) {
    if (modifiedDocuments().isEmpty() || !manager.allowsInteraction()) return;
    QMessageBox* alert = makeQuitAlert(modifiedDocuments());
    alert->exec();
    // Read before the alert is deleted, since the button belongs to it. If Save All finished every
    // save here, ends is false but both lists are empty, so the session goes on.
    const bool ends = answer(alert->clickedButton());
    delete alert;
    // Cancel, a failed save, or a save that cannot finish at once (a design still needs its
    // name): the session does not end.
    if (!ends && (!pending_.isEmpty() || !modifiedDocuments().isEmpty())) manager.cancel();
    // Gives back the right to interact that allowsInteraction granted, so that other applications
    // can ask their users.
    manager.release();
}

bool BKLQuitGuard::isLastWindow(const QWidget* window) {
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        // A minimised window still counts as visible. Dialogs, tool windows and popups have other
        // types and do not keep the application open.
        if (other == window || !other->isVisible()) continue;
        const Qt::WindowType type = other->windowType();
        if (type == Qt::Window || type == Qt::Widget) return false;
    }
    return true;
}

bool BKLQuitGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Close || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* window = static_cast<QWidget*>(watched);
    const bool mainWindow = window->isWindow() && window->windowType() == Qt::Window;
    if (!mainWindow || !window->isVisible() || !QGuiApplication::quitOnLastWindowClosed() ||
        !isLastWindow(window) || modifiedDocuments().isEmpty())
        return QObject::eventFilter(watched, event);
    // The last window closing would end the application: ask first, and stay open meanwhile.
    event->ignore();
    // Queued, so that the close event is over before the alert opens.
    QTimer::singleShot(0, this, &BKLQuitGuard::requestQuit);
    return true;
}

}  // namespace tavrin
