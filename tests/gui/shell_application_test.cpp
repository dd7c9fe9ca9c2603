// Start-up of the application: the design library, the designer window and its menus.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "designer_test_main.h"
#include "gui/shell/BKLApplication.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

QAction* actionTitled(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title) return action;
    return nullptr;
}

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fs::create_directories(samples);
        for (const char* name : {"lp300fc25.filt", "Cos1MHz.signal", "Cos10M3andCos35.tavrin"})
            std::ofstream(samples / name) << "sample";
    }

    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }

    QTemporaryDir dir;
    fs::path base{dir.path().toStdString()};
    fs::path samples{base / "samples"};
    fs::path root{base / "library" / "Tavrin"};
};

TEST_F(ApplicationTest, TheLibraryRootComesFromTheSettingElseTheDefault) {
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(BKLApplication::libraryRoot(settings), DesignLibrary::defaultRoot());
    settings.setValue("DesignLibraryPath", QString::fromStdString((base / "elsewhere").string()));
    EXPECT_EQ(BKLApplication::libraryRoot(settings), base / "elsewhere");
}

TEST_F(ApplicationTest, StartUpCreatesAndSeedsTheLibraryAndShowsTheFilterDesigner) {
    fs::create_directories(base / "library");
    BKLApplication app(root, samples);
    for (DesignFolder folder : {DesignFolder::Filter, DesignFolder::Signal,
                                DesignFolder::ProjectOne, DesignFolder::ProjectTwo})
        EXPECT_TRUE(fs::is_directory(app.library().folder(folder)))
            << DesignLibrary::folderName(folder);
    EXPECT_TRUE(fs::exists(root / "filter" / "lp300fc25.filt"));
    EXPECT_TRUE(fs::exists(root / "signal" / "Cos1MHz.signal"));
    EXPECT_TRUE(fs::exists(root / "projectOne" / "Cos10M3andCos35.tavrin"));

    BKLWinFilterDesign& designer = app.winFilterDesign();
    EXPECT_FALSE(designer.isVisible());
    app.start();
    EXPECT_TRUE(designer.isVisible());
    EXPECT_EQ(designer.windowTitle(), "(Untitled)");

    // The Window menu brings the designer back.
    designer.hide();
    QAction* show = actionTitled(app.menuController().windowMenu(), "Filter Designer");
    ASSERT_NE(show, nullptr);
    show->trigger();
    EXPECT_TRUE(designer.isVisible());

    // The designer carries the menus in its own menu bar.
    QStringList menus;
    for (QAction* action : designer.menuBar()->actions()) menus << action->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Window"}));
}

TEST_F(ApplicationTest, FileItemsReachTheDesignerOnlyWhileItIsTheKeyWindow) {
    BKLApplication app(root, samples);
    BKLWinFilterDesign& designer = app.winFilterDesign();
    app.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
    QAction* saveAs = actionTitled(app.menuController().fileMenu(), "Save As…");
    ASSERT_NE(saveAs, nullptr);

    QWidget inspector;
    inspector.show();
    inspector.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inspector));
    saveAs->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    designer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
    saveAs->trigger();
    QWidget* sheet = QApplication::activeModalWidget();
    ASSERT_NE(sheet, nullptr);
    // Without a design yet, the designer says so at once instead of asking for a name.
    EXPECT_EQ(sheet->parentWidget(), &designer);
}

}  // namespace
}  // namespace tavrin
