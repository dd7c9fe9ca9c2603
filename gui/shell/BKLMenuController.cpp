#include "gui/shell/BKLMenuController.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace tavrin {

BKLMenuController::BKLMenuController()
    : fileMenu_(std::make_unique<QMenu>(QStringLiteral("&File"))),
      windowMenu_(std::make_unique<QMenu>(QStringLiteral("&Window"))) {
    const struct {
        const char* title;
        QKeySequence::StandardKey key;
        void (BKLMenuController::*action)();
    } items[] = {{"New", QKeySequence::New, &BKLMenuController::newMenuItem},
                 {"Open…", QKeySequence::Open, &BKLMenuController::openMenuItem},
                 {"Save", QKeySequence::Save, &BKLMenuController::saveMenuItem},
                 {"Save As…", QKeySequence::SaveAs, &BKLMenuController::saveAsMenuItem}};
    for (const auto& item : items) {
        QAction* action = fileMenu_->addAction(QString::fromUtf8(item.title));
        QList<QKeySequence> shortcuts = QKeySequence::keyBindings(item.key);
        // Not every desktop binds Save As; Shift+Ctrl+S is the key users expect of it.
        const QKeySequence shiftCtrlS(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        if (item.key == QKeySequence::SaveAs && !shortcuts.contains(shiftCtrlS))
            shortcuts.prepend(shiftCtrlS);
        action->setShortcuts(shortcuts);
        connect(action, &QAction::triggered, this, item.action);
    }
    fileMenu_->addSeparator();
    QAction* quit = fileMenu_->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);
}

BKLMenuController::~BKLMenuController() = default;

void BKLMenuController::addDesignWindow(DesignWindow window) {
    designWindows_.push_back(std::move(window));
}

void BKLMenuController::addWindowMenuItem(const QString& title, std::function<void()> show) {
    QAction* action = windowMenu_->addAction(title);
    connect(action, &QAction::triggered, this, std::move(show));
}

void BKLMenuController::installMenusIn(QMenuBar* menuBar) const {
    menuBar->addMenu(fileMenu_.get());
    menuBar->addMenu(windowMenu_.get());
}

void BKLMenuController::route(std::function<void()> DesignWindow::*action) {
    for (DesignWindow& window : designWindows_) {
        if (window.windowIsKeyWindow()) {
            (window.*action)();
            return;
        }
    }
}

void BKLMenuController::newMenuItem() {
    route(&DesignWindow::newMenuItem);
}

void BKLMenuController::openMenuItem() {
    route(&DesignWindow::openMenuItem);
}

void BKLMenuController::saveMenuItem() {
    route(&DesignWindow::saveMenuItem);
}

void BKLMenuController::saveAsMenuItem() {
    route(&DesignWindow::saveAsMenuItem);
}

}  // namespace tavrin
