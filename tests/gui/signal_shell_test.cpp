// The signal designer in the application: its Window menu item, and the File items that reach it
// first while it is the key window.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "designer_test_main.h"
#include "gui/shell/BKLApplication.h"

namespace tavrin {
namespace {

QAction* actionTitled(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title) return action;
    return nullptr;
}

TEST(SignalShell, TheWindowMenuShowsItAndTheFileItemsFollowTheKeyWindow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BKLApplication app(dir.filePath("Tavrin").toStdString(), std::nullopt);
    BKLWinSignalDesign& signal = app.winSignalDesign();
    BKLWinFilterDesign& filter = app.winFilterDesign();
    app.start();
    EXPECT_FALSE(signal.isVisible());  // not a start-up window unless asked

    QAction* show = actionTitled(app.menuController().windowMenu(), "Signal Designer");
    ASSERT_NE(show, nullptr);
    show->trigger();
    EXPECT_TRUE(signal.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&signal));
    EXPECT_FALSE(signal.menuBar()->actions().isEmpty());

    QAction* saveAs = actionTitled(app.menuController().fileMenu(), "Save As…");
    ASSERT_NE(saveAs, nullptr);
    saveAs->trigger();
    QWidget* sheet = QApplication::activeModalWidget();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), &signal);
    sheet->close();

    filter.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&filter));
    saveAs->trigger();
    sheet = QApplication::activeModalWidget();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), &filter);
    sheet->close();

    // New from the menu while the signal designer is key empties it, not the filter designer.
    signal.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&signal));
    signal.findChild<QLineEdit*>("freqSampField")->setText("100");
    filter.findChild<QLineEdit*>("thetaCutoffField")->setText("3");
    actionTitled(app.menuController().fileMenu(), "New")->trigger();
    EXPECT_TRUE(test::answerReplaceQuestion("Discard"));
    EXPECT_EQ(signal.findChild<QLineEdit*>("freqSampField")->text(), "");
    EXPECT_EQ(filter.findChild<QLineEdit*>("thetaCutoffField")->text(), "3");
}

}  // namespace
}  // namespace tavrin
