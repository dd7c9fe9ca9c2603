// Every window fits the screens users have: 1920 × 1080 at 2× and 1366 × 768 at 1×, with room
// for the desktop's top bar and the window's title bar, and at its smallest still shows its note
// line and its Design button.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>

#include "designer_test_main.h"
#include "gui/shell/BKLApplication.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Logical pixels a window's client area may take: the screen at its scale, less a top bar and a
// title bar (both drawn at that scale).
constexpr int kDesktopChrome = 64;
const QSize kScreens[] = {QSize(1920 / 2, 1080 / 2 - kDesktopChrome),
                          QSize(1366, 768 - kDesktopChrome)};

// Whether child is shown whole: inside every widget that holds it up to window, so neither the
// window's edge nor a scroll area's viewport cuts it.
bool wholeInside(const QWidget& window, const QWidget* child) {
    if (!child || !child->isVisibleTo(&window)) return false;
    for (const QWidget* holder = child->parentWidget(); holder; holder = holder->parentWidget()) {
        const QRect at(child->mapTo(holder, QPoint(0, 0)), child->size());
        if (!holder->rect().contains(at)) return false;
        if (holder == &window) return true;
    }
    return false;
}

TEST(WindowFit, EveryWindowFitsBothScreensAndShowsItsNoteAndDesignAtItsSmallest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    BKLApplication app(fs::path(dir.path().toStdString()) / "Tavrin",
                       fs::path(TAVRIN_SOURCE_ROOT) / "resources" / "samples", &settings);
    const struct {
        const char* name;
        std::function<QWidget&()> show;
        const char* designButton;  // null: the window has none
    } windows[] = {
        {"filter designer", [&]() -> QWidget& {
             app.winFilterDesign().showBKLWinFilterDesign();
             return app.winFilterDesign();
         }, "designFilterBut"},
        {"signal designer", [&]() -> QWidget& {
             app.winSignalDesign().showBKLWinSignalDesign();
             return app.winSignalDesign();
         }, "designSignalBut"},
        {"sum & filter model", [&]() -> QWidget& {
             app.winProject().showBKLWinProjectOne();
             return app.winProject();
         }, "designBut"},
        {"multirate model", [&]() -> QWidget& {
             app.winProject().showBKLWinProjectTwo();
             return app.winProject();
         }, "designBut"},
        {"filter inspector", [&]() -> QWidget& {
             app.winFiltInspector().showBKLWinFiltInspector();
             return app.winFiltInspector();
         }, nullptr},
        {"signal inspector", [&]() -> QWidget& {
             app.winSigInspector().showBKLWinSigInspector();
             return app.winSigInspector();
         }, nullptr},
        {"coefficient export", [&]() -> QWidget& {
             app.winFirExport().showBKLWinFirExport();
             return app.winFirExport();
         }, nullptr},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        QWidget& window = w.show();
        const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
        for (const QSize& screen : kScreens) {
            EXPECT_LE(smallest.width(), screen.width()) << screen.width();
            EXPECT_LE(smallest.height(), screen.height()) << screen.height();
        }
        // Maximised on each screen, and at its smallest unless it scrolls its entries.
        QList<QSize> sizes(std::begin(kScreens), std::end(kScreens));
        if (!window.findChild<QScrollArea*>()) sizes << smallest;
        for (const QSize& size : sizes) {
            window.resize(size);
            QApplication::processEvents();
            if (!w.designButton) continue;
            EXPECT_TRUE(wholeInside(window, window.findChild<QPushButton*>(w.designButton)))
                << size.width() << "x" << size.height();
            EXPECT_TRUE(wholeInside(window, window.findChild<QLineEdit*>("noteField")))
                << size.width() << "x" << size.height();
        }
        window.hide();
    }
}

}  // namespace
}  // namespace tavrin
