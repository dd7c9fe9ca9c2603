/*
 * Builds one set of menus that the windows' menu bars share, and directs each command to whichever
 * window is in front. File commands and Design go through route(), which asks the registered
 * windows in turn and calls the matching function of the first that is key. Undo and Redo take
 * another path: a QUndoGroup whose active stack is switched on focus changes. Open Recent and the
 * web site items are refreshed just before their menus show. Settings, recent designs and the quit
 * action are supplied after construction, so the code copes with their absence until then.
 */
#include "gui/shell/BKLMenuController.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QUndoGroup>
#include <QUndoStack>
#include <QUrl>

#include "gui/shell/BKLRecentDesigns.h"

namespace tavrin {

BKLMenuController::BKLMenuController()
    : fileMenu_(std::make_unique<QMenu>(QStringLiteral("&File"))),
      editMenu_(std::make_unique<QMenu>(QStringLiteral("&Edit"))),
      windowMenu_(std::make_unique<QMenu>(QStringLiteral("&Window"))),
      helpMenu_(std::make_unique<QMenu>(QStringLiteral("&Help"))),
      undoGroup_(new QUndoGroup(this)),
      openUrl_(&QDesktopServices::openUrl),
      quit_(&QApplication::closeAllWindows) {
    // Each row pairs a title with a standard key and the slot it triggers, so the loop below can
    // build the items alike.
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
        // Prepending makes the added key the primary shortcut, the one shown beside the item; the
        // desktop's own bindings still work.
        if (item.key == QKeySequence::SaveAs && !shortcuts.contains(shiftCtrlS))
            shortcuts.prepend(shiftCtrlS);
        action->setShortcuts(shortcuts);
        connect(action, &QAction::triggered, this, item.action);
        // Handled inside the loop so that the submenu lands directly below Open and above Save.
        if (item.key == QKeySequence::Open) {
            recentMenu_ = new QMenu(QStringLiteral("Open &Recent"), fileMenu_.get());
            fileMenu_->addMenu(recentMenu_);
            connect(recentMenu_, &QMenu::aboutToShow, this, &BKLMenuController::updateRecentMenu);
        }
    }
    fileMenu_->addSeparator();
    QAction* quit = fileMenu_->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence::Quit);
    // The lambda reads quit_ when the item is triggered, so a function given later to setQuit()
    // takes effect without reconnecting.
    connect(quit, &QAction::triggered, this, [this] { quit_(); });

    // The group's actions follow its active stack, including whether they are enabled, so only the
    // active stack needs updating.
    undoItem_ = undoGroup_->createUndoAction(this, QStringLiteral("Undo"));
    undoItem_->setShortcuts(QKeySequence::Undo);
    redoItem_ = undoGroup_->createRedoAction(this, QStringLiteral("Redo"));
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence shiftCtrlZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    // As with Save As, the added key goes first and the desktop's own Redo keys are kept.
    if (!redoKeys.contains(shiftCtrlZ)) redoKeys.prepend(shiftCtrlZ);
    redoItem_->setShortcuts(redoKeys);
    editMenu_->addAction(undoItem_);
    editMenu_->addAction(redoItem_);
    editMenu_->addSeparator();
    QAction* design = editMenu_->addAction(QStringLiteral("&Design"));
    // Qt treats the main Return key and the keypad's Enter as different keys, so both are bound.
    design->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(design, &QAction::triggered, this, &BKLMenuController::designMenuItem);
    editMenu_->addSeparator();
    // Moving to another window changes the focus widget, which is the cue to choose the undo stack
    // again.
    connect(qApp, &QApplication::focusChanged, this, &BKLMenuController::updateActiveUndoStack);

    preferencesItem_ = editMenu_->addAction(QStringLiteral("Preferences…"));
    preferencesItem_->setShortcut(QKeySequence::Preferences);
    // Stays disabled until setPreferencesItem() gives it something to show.
    preferencesItem_->setEnabled(false);

    QAction* manual = helpMenu_->addAction(QStringLiteral("Tavrin User Manual"));
    manual->setShortcut(QKeySequence::HelpContents);
    connect(manual, &QAction::triggered, this, &BKLMenuController::viewManual);
    tavrinWebsiteItem_ = helpMenu_->addAction(QStringLiteral("Tavrin Web Site"));
    connect(tavrinWebsiteItem_, &QAction::triggered, this, &BKLMenuController::viewTavrinWebsite);
    brakelWebsiteItem_ = helpMenu_->addAction(QStringLiteral("Brakel Web Site"));
    connect(brakelWebsiteItem_, &QAction::triggered, this, &BKLMenuController::viewBrakelWebsite);
    helpMenu_->addSeparator();
    connect(helpMenu_->addAction(QStringLiteral("About Tavrin")), &QAction::triggered, this,
            &BKLMenuController::aboutTavrin);
    // An address set while the program runs counts from the next time the menu opens.
    connect(helpMenu_.get(), &QMenu::aboutToShow, this, &BKLMenuController::updateHelpItems);
    // No settings are known yet, so this hides both web site items until setHelp() runs.
    updateHelpItems();
}

// Defined here, where QMenu is a complete type; the header only declares it, and the unique_ptr
// members need the full type to delete their menus.
BKLMenuController::~BKLMenuController() = default;

void BKLMenuController::addDesignWindow(DesignWindow window) {
    designWindows_.push_back(std::move(window));
}

void BKLMenuController::addUndoStack(QWidget* window, QUndoStack* stack) {
    undoStacks_.emplace_back(window, stack);
    undoGroup_->addStack(stack);
    // The entry goes when its window does, so a later window at the same address cannot be matched
    // to an old stack. Only the pointer's value is compared, since the window is already being
    // destroyed.
    connect(window, &QObject::destroyed, this, [this, window] {
        std::erase_if(undoStacks_, [window](const auto& entry) { return entry.first == window; });
    });
    // The window may already be active when its stack is added, with no focus change to follow.
    updateActiveUndoStack();
}

// When no registered window is active the stack stays null, which leaves the group without a
// target and disables Undo and Redo.
void BKLMenuController::updateActiveUndoStack() {
    const QWidget* active = QApplication::activeWindow();
    QUndoStack* stack = nullptr;
    for (const auto& [window, windowStack] : undoStacks_)
        if (window == active) stack = windowStack;
    undoGroup_->setActiveStack(stack);
}

void BKLMenuController::setRecentDesigns(BKLRecentDesigns* recent) {
    recent_ = recent;
}

void BKLMenuController::setQuit(std::function<void()> quit) {
    quit_ = std::move(quit);
}

// The result points into designWindows_, and the recent items keep it until the menu is next
// filled. Adding a design window can move the vector's elements, so windows should be registered
// before the menus are used.
BKLMenuController::DesignWindow* BKLMenuController::keyDesignWindow() {
    for (DesignWindow& window : designWindows_)
        if (window.windowIsKeyWindow()) return &window;
    return nullptr;
}

void BKLMenuController::updateRecentMenu() {
    // Clearing deletes the old items along with their connections, so handlers for an earlier
    // window do not pile up.
    recentMenu_->clear();
    DesignWindow* window = keyDesignWindow();
    if (!window || !recent_) {
        recentMenu_->addAction(QStringLiteral("No Design Window in Front"))->setEnabled(false);
        return;
    }
    // The folder and the window are fixed when the menu fills, so an item acts on the list that
    // was shown even if the front window has changed since.
    const DesignFolder folder = window->folder();
    const QStringList names = recent_->list(folder);
    for (const QString& name : names) {
        // A name is text, never a mnemonic.
        QAction* item = recentMenu_->addAction(QString(name).replace(QLatin1Char('&'), "&&"));
        // Captures the plain name, not the item's text: "A&B" is labelled "A&&B", shown as "A&B",
        // and opened as "A&B".
        connect(item, &QAction::triggered, this,
                [window, name] { window->openRecent(name.toStdString()); });
    }
    if (names.isEmpty()) recentMenu_->addAction(QStringLiteral("No Recent Designs"))->setEnabled(false);
    recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(QStringLiteral("Clear Menu"));
    clear->setEnabled(!names.isEmpty());
    connect(clear, &QAction::triggered, this, [this, folder] { recent_->clear(folder); });
}

void BKLMenuController::addWindowMenuItem(const QString& title, std::function<void()> show) {
    // A title is text: "Sum & Filter Model" shows its ampersand, not a mnemonic.
    QAction* action = windowMenu_->addAction(QString(title).replace(QLatin1Char('&'), "&&"));
    connect(action, &QAction::triggered, this, std::move(show));
}

void BKLMenuController::setPreferencesItem(std::function<void()> show) {
    // Each call adds a connection, so a second call would make the item run both functions.
    connect(preferencesItem_, &QAction::triggered, this, std::move(show));
    preferencesItem_->setEnabled(true);
}

// Only the address of settings is kept, so the object must outlive its use here. The items are
// updated at once because their addresses can now be read.
void BKLMenuController::setHelp(QSettings& settings, std::optional<std::filesystem::path> manual) {
    settings_ = &settings;
    manual_ = std::move(manual);
    updateHelpItems();
}

void BKLMenuController::setUrlOpener(std::function<bool(const QUrl&)> open) {
    openUrl_ = std::move(open);
}

// QMenuBar::addMenu does not take ownership, which is what lets several menu bars show the same
// menus while this object keeps them.
void BKLMenuController::installMenusIn(QMenuBar* menuBar) const {
    for (QMenu* menu : {fileMenu_.get(), editMenu_.get(), windowMenu_.get(), helpMenu_.get()})
        menuBar->addMenu(menu);
}

// The argument selects one of the function fields of DesignWindow, so the search for the key
// window is written once. With &DesignWindow::saveMenuItem, for example, the key window's save
// function is called; with no key window nothing happens.
void BKLMenuController::route(std::function<void()> DesignWindow::*action) {
    if (DesignWindow* window = keyDesignWindow()) (window->*action)();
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

void BKLMenuController::designMenuItem() {
    route(&DesignWindow::designMenuItem);
}

// Trimming makes an address of spaces alone count as unset, so its item is hidden and
// viewWebsite() returns without an alert.
QString BKLMenuController::address(const char* key) const {
    if (!settings_) return {};
    return settings_->value(QLatin1String(key)).toString().trimmed();
}

void BKLMenuController::updateHelpItems() {
    tavrinWebsiteItem_->setVisible(!address(kTavrinWebsiteKey).isEmpty());
    brakelWebsiteItem_->setVisible(!address(kBrakelWebsiteKey).isEmpty());
}

void BKLMenuController::viewTavrinWebsite() {
    viewWebsite(kTavrinWebsiteKey);
}

void BKLMenuController::viewBrakelWebsite() {
    viewWebsite(kBrakelWebsiteKey);
}

void BKLMenuController::viewWebsite(const char* key) {
    const QString text = address(key);
    if (text.isEmpty()) return;
    // A bare host name is taken as a web address; anything else must parse as it stands.
    QUrl url(text, QUrl::StrictMode);
    // A text without a scheme can still parse as a valid relative URL, so the scheme is tested
    // separately. Validity is checked after this line because fromUserInput may itself return an
    // invalid URL.
    if (url.isValid() && url.scheme().isEmpty()) url = QUrl::fromUserInput(text);
    if (!url.isValid()) {
        alert(QStringLiteral("The web address is not valid."), text);
        return;
    }
    // The opener's result reports whether the address could be handed over; false is the only
    // failure seen here.
    if (!openUrl_(url)) alert(QStringLiteral("No browser could open the web site."), text);
}

void BKLMenuController::viewManual() {
    // An absent path and a path with no file behind it get separate messages: the first means
    // there is no resources folder, the second names the place that was tried.
    if (!manual_) {
        alert(QStringLiteral("The user manual cannot be found: the program's resources folder "
                             "is missing."),
              QString::fromLatin1(kManualFileName));
        return;
    }
    const QString path = QString::fromStdString(manual_->string());
    std::error_code error;
    // The error_code overload does not throw on a file system error; a failed query returns false
    // and is reported as a missing manual.
    if (!std::filesystem::is_regular_file(*manual_, error)) {
        alert(QStringLiteral("The user manual cannot be found."), path);
        return;
    }
    if (!openUrl_(QUrl::fromLocalFile(path)))
        alert(QStringLiteral("No PDF viewer could open the user manual."), path);
}

void BKLMenuController::aboutTavrin() {
    // TAVRIN_VERSION must expand to a string literal, because QStringLiteral is resolved at
    // compile time.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("About Tavrin"),
                                QStringLiteral("Tavrin %1").arg(QStringLiteral(TAVRIN_VERSION)),
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setInformativeText(
        QStringLiteral("Designs FIR filters by the window method and test signals, runs two "
                       "system models on saved designs, inspects the design library and exports "
                       "fixed-point coefficients."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// open() returns at once, so the box must live on the heap and delete itself on closing. With no
// active window the parent is null and the box stands alone.
void BKLMenuController::alert(const QString& text, const QString& detail) const {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrin"), text,
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setInformativeText(detail);
    box->setObjectName(QStringLiteral("helpAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace tavrin
