#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QMenuBar;

namespace tavrin {

// The application's File and Window menus. New, Open…, Save and Save As… go to the first
// registered design window whose window is the key window, and to nothing when none is.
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
    };

    // The routing entry of any window controller offering the five operations of those names.
    template <class Window>
    static DesignWindow routesTo(Window& window) {
        return {[&window] { return window.windowIsKeyWindow(); },
                [&window] { window.newMenuItem(); }, [&window] { window.openMenuItem(); },
                [&window] { window.saveMenuItem(); }, [&window] { window.saveAsMenuItem(); }};
    }

    BKLMenuController();
    ~BKLMenuController() override;

    // Design windows are asked in the order they were added.
    void addDesignWindow(DesignWindow window);
    // An item of the Window menu that brings a window to the front.
    void addWindowMenuItem(const QString& title, std::function<void()> show);
    // Puts the File and Window menus into a window's menu bar (every window gets the same menus).
    void installMenusIn(QMenuBar* menuBar) const;

    void newMenuItem();
    void openMenuItem();
    void saveMenuItem();
    void saveAsMenuItem();

    QMenu* fileMenu() const { return fileMenu_.get(); }
    QMenu* windowMenu() const { return windowMenu_.get(); }

private:
    void route(std::function<void()> DesignWindow::*action);

    std::vector<DesignWindow> designWindows_;
    std::unique_ptr<QMenu> fileMenu_;
    std::unique_ptr<QMenu> windowMenu_;
};

}  // namespace tavrin
