#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gui/shell/BKLLazyWindow.h"
#include "platform/DesignLibrary.h"

class QAction;
class QMenu;
class QMenuBar;
class QSettings;
class QUndoGroup;
class QUndoStack;
class QUrl;

namespace tavrin {

class BKLRecentDesigns;

// The application's File, Edit, Window and Help menus. New, Open…, Open Recent, Save and Save As…
// go to the first registered design window whose window is the key window, and to nothing when
// none is; Undo and Redo act on the history of the design window in front.
// Help opens the user manual with the desktop's PDF viewer and the two web sites with its
// browser, and tells the user when one cannot be opened.
class BKLMenuController : public QObject {
    Q_OBJECT

public:
    // How the menus reach one design window.
    struct DesignWindow {
        std::function<bool()> windowIsKeyWindow;
        std::function<void()> newMenuItem;
        std::function<void()> openMenuItem;
        std::function<void()> saveMenuItem;
        std::function<void()> saveAsMenuItem;
        std::function<void()> designMenuItem;
        // The folder of the window's designs, and opening one of them by name.
        std::function<DesignFolder()> folder;
        std::function<void(const std::string& name)> openRecent;
    };

    // The routing entry of any window controller offering the operations of those names.
    template <class Window>
    static DesignWindow routesTo(Window& window) {
        return {[&window] { return window.windowIsKeyWindow(); },
                [&window] { window.newMenuItem(); },
                [&window] { window.openMenuItem(); },
                [&window] { window.saveMenuItem(); },
                [&window] { window.saveAsMenuItem(); },
                [&window] { window.designMenuItem(); },
                [&window] { return window.sheets().folder(); },
                [&window](const std::string& name) { window.openRecent(name); }};
    }

    // The settings holding the two web addresses; a site without one has no item.
    static constexpr const char* kTavrinWebsiteKey = "TavrinWebsiteKey";
    static constexpr const char* kBrakelWebsiteKey = "BrakelWebsiteKey";
    // The manual's file name in the resources folder.
    static constexpr const char* kManualFileName = "TavrinUserManual.pdf";

    // The same for a window made on first use: a window not yet made is never the key window.
    template <class Window>
    static DesignWindow routesTo(BKLLazyWindow<Window>& lazy) {
        return {[&lazy] { return lazy.made() && lazy.made()->windowIsKeyWindow(); },
                [&lazy] { lazy.get().newMenuItem(); },
                [&lazy] { lazy.get().openMenuItem(); },
                [&lazy] { lazy.get().saveMenuItem(); },
                [&lazy] { lazy.get().saveAsMenuItem(); },
                [&lazy] { lazy.get().designMenuItem(); },
                [&lazy] { return lazy.get().sheets().folder(); },
                [&lazy](const std::string& name) { lazy.get().openRecent(name); }};
    }

    BKLMenuController();
    ~BKLMenuController() override;

    // Design windows are asked in the order they were added.
    void addDesignWindow(DesignWindow window);
    // The undo history of a design window, for Undo and Redo while that window is in front.
    void addUndoStack(QWidget* window, QUndoStack* stack);
    // What File › Open Recent lists; none leaves the menu empty.
    void setRecentDesigns(BKLRecentDesigns* recent);
    // What Quit does (closing every window unless set).
    void setQuit(std::function<void()> quit);
    // An item of the Window menu that brings a window to the front.
    void addWindowMenuItem(const QString& title, std::function<void()> show);
    // The Edit menu's Preferences… item.
    void setPreferencesItem(std::function<void()> show);
    // Where Help finds the web addresses, and the manual (nullopt: the program has no resources).
    void setHelp(QSettings& settings, std::optional<std::filesystem::path> manual);
    // How addresses and files are handed to the desktop (QDesktopServices::openUrl unless set).
    void setUrlOpener(std::function<bool(const QUrl&)> open);
    // Puts the four menus into a window's menu bar (every window gets the same menus).
    void installMenusIn(QMenuBar* menuBar) const;

    void newMenuItem();
    void openMenuItem();
    void saveMenuItem();
    void saveAsMenuItem();
    void designMenuItem();

    void viewTavrinWebsite();
    void viewBrakelWebsite();
    void viewManual();
    void aboutTavrin();
    // Shows each web-site item whose address is set, and hides the others.
    void updateHelpItems();

    // Fills File › Open Recent from the recent designs of the design window in front.
    void updateRecentMenu();
    // Makes Undo and Redo follow the design window in front (none when another window is).
    void updateActiveUndoStack();

    QMenu* fileMenu() const { return fileMenu_.get(); }
    QMenu* recentMenu() const { return recentMenu_; }
    QAction* undoItem() const { return undoItem_; }
    QAction* redoItem() const { return redoItem_; }
    QMenu* editMenu() const { return editMenu_.get(); }
    QMenu* windowMenu() const { return windowMenu_.get(); }
    QMenu* helpMenu() const { return helpMenu_.get(); }

private:
    void route(std::function<void()> DesignWindow::*action);
    DesignWindow* keyDesignWindow();
    QString address(const char* key) const;
    void viewWebsite(const char* key);
    // An alert in front of the active window that does not hold up the event loop.
    void alert(const QString& text, const QString& detail) const;

    std::vector<DesignWindow> designWindows_;
    std::unique_ptr<QMenu> fileMenu_;
    std::unique_ptr<QMenu> editMenu_;
    std::unique_ptr<QMenu> windowMenu_;
    std::unique_ptr<QMenu> helpMenu_;
    QUndoGroup* undoGroup_;
    QAction* undoItem_;
    QAction* redoItem_;
    QMenu* recentMenu_ = nullptr;
    QAction* preferencesItem_;
    QAction* tavrinWebsiteItem_;
    QAction* brakelWebsiteItem_;
    QSettings* settings_ = nullptr;
    std::optional<std::filesystem::path> manual_;
    std::function<bool(const QUrl&)> openUrl_;
    std::function<void()> quit_;
    std::vector<std::pair<QWidget*, QUndoStack*>> undoStacks_;
    BKLRecentDesigns* recent_ = nullptr;
};

}  // namespace tavrin
