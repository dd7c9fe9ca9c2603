// Start-up of the application: the design library, the designer window and its menus.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "designer_test_main.h"
#include "gui/shell/BKLApplication.h"
#include "project/project_keys.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Runs application start-up against a temporary directory: the fixture writes three stub samples
// there and sets the library root and a settings file, and the tests build a BKLApplication from
// them. Constructing the application creates and seeds the library, and start() then opens windows
// by the stored preferences, so a test stores its preferences before that call. Menu actions are
// found by exact title, with null for no match, and triggered directly, some of them acting on
// whichever window is active. Whether a window was made at all is read from the top-level widgets,
// because asking the application for it would make it.
QAction* actionTitled(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title) return action;
    return nullptr;
}

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seeding tests check only that files arrive under these names, so any content will
        // do; the test that opens a project uses the real samples.
        ASSERT_TRUE(dir.isValid());
        fs::create_directories(samples);
        for (const char* name : {"lp300fc25.filt", "Cos1MHz.signal", "Cos10M3andCos35.tavrin"})
            std::ofstream(samples / name) << "sample";
    }

    // Repeats because closing one dialog can uncover another beneath it, and a dialog left open
    // would block input in the next test.
    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }

    // The order of these members matters: base needs dir, and samples and root need base.
    // Destruction runs in reverse, so settings writes its pending values while the directory still
    // exists.
    QTemporaryDir dir;
    fs::path base{dir.path().toStdString()};
    fs::path samples{base / "samples"};
    // Only a path: nothing is created here, so a test decides how much of the library exists
    // before the application is built.
    fs::path root{base / "library" / "Tavrin"};
    QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
};

TEST_F(ApplicationTest, TheLibraryRootComesFromTheSettingElseTheDefault) {
    // The function is called on the class, so this test builds no application and no window. The
    // settings file is still empty here, which gives the default.
    EXPECT_EQ(BKLApplication::libraryRoot(settings), DesignLibrary::defaultRoot());
    settings.setValue("DesignLibraryPath", QString::fromStdString((base / "elsewhere").string()));
    EXPECT_EQ(BKLApplication::libraryRoot(settings), base / "elsewhere");
}

TEST_F(ApplicationTest, StartUpCreatesAndSeedsTheLibraryAndOpensTheDefaultWindows) {
    // Creates the parent only, so the root and the folders in it must come from the application.
    fs::create_directories(base / "library");
    BKLApplication app(root, samples, &settings);
    // Checked before start(), since the constructor alone has to create and fill the folders.
    for (DesignFolder folder : {DesignFolder::Filter, DesignFolder::Signal,
                                DesignFolder::ProjectOne, DesignFolder::ProjectTwo})
        EXPECT_TRUE(fs::is_directory(app.library().folder(folder)))
            << DesignLibrary::folderName(folder);
    EXPECT_TRUE(fs::exists(root / "filter" / "lp300fc25.filt"));
    EXPECT_TRUE(fs::exists(root / "signal" / "Cos1MHz.signal"));
    EXPECT_TRUE(fs::exists(root / "projectOne" / "Cos10M3andCos35.tavrin"));

    BKLWinFilterDesign& designer = app.winFilterDesign();
    // Asking for the designer makes the window but does not show it; that is left to start().
    EXPECT_FALSE(designer.isVisible());
    app.start();
    EXPECT_TRUE(designer.isVisible());
    EXPECT_EQ(designer.sheets().designTitle(), "(Untitled)");
    // With nothing stored, the two inspectors open too, and nothing else is made.
    EXPECT_TRUE(app.winFiltInspector().isVisible());
    EXPECT_TRUE(app.winSigInspector().isVisible());
    // The accessors make a window on demand, so calling them here would create what the check
    // expects to be absent.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<BKLWinSignalDesign*>(window), nullptr);
        EXPECT_EQ(qobject_cast<BKLWinProject*>(window), nullptr);
        EXPECT_EQ(qobject_cast<BKLWinFirExport*>(window), nullptr);
    }

    // The Window menu brings the designer back.
    designer.hide();
    // The designer was hidden first, so its being visible afterwards can only come from this
    // action.
    QAction* show = actionTitled(app.menuController().windowMenu(), "Filter Designer");
    ASSERT_NE(show, nullptr);
    show->trigger();
    EXPECT_TRUE(designer.isVisible());

    // The designer carries the menus in its own menu bar.
    QStringList menus;
    for (QAction* action : designer.menuBar()->actions()) menus << action->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Window", "&Help"}));
}

TEST_F(ApplicationTest, SamplesThatCannotBeCopiedAreNamedInOneAlertAndTheOthersArrive) {
    // Searches by object name among the visible top-level widgets and does not rely on the alert
    // being the active modal one. Both returns need the same pointer type for the lambda's result
    // to be deduced, hence the cast of null.
    const auto alertShown = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window);
                box && box->objectName() == "seedFailureAlert" && box->isVisible())
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    // A file where the filter folder should be: its sample has nowhere to go.
    fs::create_directories(root);
    // A regular file with the folder's name keeps the directory from being created, while signal
    // and projectOne stay usable.
    std::ofstream(root / "filter") << "in the way";
    BKLApplication app(root, samples, &settings);
    EXPECT_TRUE(fs::exists(root / "signal" / "Cos1MHz.signal"));
    EXPECT_TRUE(fs::exists(root / "projectOne" / "Cos10M3andCos35.tavrin"));
    app.start();
    QMessageBox* alert = alertShown();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Some sample designs could not be copied into the design library.");
    // Only the file name and colon are compared, which leaves the wording of the reason open.
    EXPECT_TRUE(alert->informativeText().startsWith("lp300fc25.filt: "))
        << alert->informativeText().toStdString();
    EXPECT_FALSE(alert->informativeText().contains("Cos1MHz"));
    alert->close();
    // Lets events queued by closing the alert run while the application still exists.
    QApplication::processEvents();
}

TEST_F(ApplicationTest, TheStartUpPreferencesChooseTheWindows) {
    settings.setValue("BKLWinFilterDesignKey", false);
    BKLApplication app(root, samples, &settings);
    app.start();
    // A window that does not open at start-up is not even made.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<BKLWinFilterDesign*>(window), nullptr);
    // This call makes the window, so it has to come after the scan above.
    EXPECT_FALSE(app.winFilterDesign().isVisible());

    // Edit > Preferences… shows the stored value; a change opens nothing now.
    QAction* preferences = actionTitled(app.menuController().editMenu(), "Preferences…");
    ASSERT_NE(preferences, nullptr);
    preferences->trigger();
    QWidget* window = app.prefController().prefControllerWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QCheckBox* designer = window->findChild<QCheckBox*>("filterDesignCheckbox");
    ASSERT_NE(designer, nullptr);
    EXPECT_FALSE(designer->isChecked());
    // The click turns false into true and writes it to the same settings object, so the new value
    // can be read back at once.
    designer->click();
    EXPECT_TRUE(settings.value("BKLWinFilterDesignKey").toBool());
    EXPECT_FALSE(app.winFilterDesign().isVisible());
    window->close();
}

TEST_F(ApplicationTest, FileItemsReachTheDesignerOnlyWhileItIsTheKeyWindow) {
    BKLApplication app(root, samples, &settings);
    BKLWinFilterDesign& designer = app.winFilterDesign();
    app.start();
    designer.activateWindow();
    // Menu commands go to the active window, so the checks below mean nothing until activation has
    // happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
    QAction* saveAs = actionTitled(app.menuController().fileMenu(), "Save As…");
    ASSERT_NE(saveAs, nullptr);

    // A plain widget stands in front as a window that is no design window, so Save As has no
    // target and opens nothing.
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

TEST_F(ApplicationTest, EachPreferredWindowOpensAndBothProjectKeysEndAsTheMultirateModel) {
    settings.setValue("BKLWinFilterDesignKey", false);
    settings.setValue("BKLWinSignalDesignKey", true);
    // Both project keys lead to the same window, so the number checked below tells which model it
    // is left with.
    settings.setValue("BKLWinProjectOneKey", true);
    settings.setValue("BKLWinProjectTwoKey", true);
    BKLApplication app(root, samples, &settings);
    app.start();
    EXPECT_TRUE(app.winSignalDesign().isVisible());
    EXPECT_TRUE(app.winProject().isVisible());
    EXPECT_EQ(app.winProject().blockDiagramNumber(), kMultirate);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<BKLWinFilterDesign*>(window), nullptr);
    // Every window carries the same menus.
    for (QMainWindow* window :
         std::initializer_list<QMainWindow*>{&app.winSignalDesign(), &app.winProject()}) {
        QStringList menus;
        for (QAction* action : window->menuBar()->actions()) menus << action->text();
        EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Window", "&Help"}));
    }
}

// Save goes to the project window only while it is in front: a window that is no design window
// (an inspector) takes nothing, and the project window then saves its project into its folder.
TEST_F(ApplicationTest, SaveWithTheProjectWindowInFrontSavesTheProject) {
    // Takes the samples from the source tree because a project has to be loaded, which the
    // fixture's stubs do not provide.
    BKLApplication app(root, fs::path(TAVRIN_SOURCE_ROOT) / "resources" / "samples", &settings);
    ASSERT_TRUE(fs::exists(root / "projectOne" / "Cos10M3andCos35.tavrin"));
    BKLWinProject& project = app.winProject();
    project.showBKLWinProjectOne();
    ASSERT_TRUE(
        app.projectModel().openProjectWithFilePath(root / "projectOne" / "Cos10M3andCos35.tavrin"));
    // Designs the loaded project first, so that there is a result to save.
    project.pressDesignBut();
    QAction* save = actionTitled(app.menuController().fileMenu(), "Save");
    ASSERT_NE(save, nullptr);

    QWidget inspector;
    inspector.show();
    inspector.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inspector));
    save->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    project.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&project));
    save->trigger();
    QWidget* sheet = QApplication::activeModalWidget();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), &project);
    auto* name = sheet->findChild<QLineEdit*>("saveSheetText");
    ASSERT_NE(name, nullptr);
    // A name different from the opened project's lets the last check tell this save from the
    // seeded file.
    name->setText("fromTheMenu");
    sheet->findChild<QPushButton*>("saveSheetSaveButton")->click();
    EXPECT_TRUE(fs::exists(root / "projectOne" / "fromTheMenu.tavrin"));
}

}  // namespace
}  // namespace tavrin
