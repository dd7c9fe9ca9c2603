// The start-up preferences: defaults, stored values, the order windows open in, and the
// preferences window's checkboxes.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "designer_test_main.h"
#include "gui/shell/BKLPrefController.h"

namespace tavrin {
namespace {

using Window = BKLPrefController::Window;

// Gives every window a show function that only notes its number, so opened holds which windows
// were asked for and in what order. No real design window is made.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (int window = 0; window < BKLPrefController::kWindowCount; ++window)
            prefs.setShowWindow(Window(window), [this, window] { opened.push_back(window); });
    }

    // The preferences window must have been made by setPrefControllerWin() before this is called.
    // The result is null when no checkbox has that object name.
    QCheckBox* box(const char* name) const {
        return prefs.prefControllerWindow()->findChild<QCheckBox*>(QString::fromLatin1(name));
    }

    // The settings file lies inside dir and the controller works on settings, so these three must
    // stay in this order.
    QTemporaryDir dir;
    QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
    BKLPrefController prefs{settings};
    std::vector<int> opened;
};

TEST_F(PreferencesTest, StoredValuesWinOverTheDefaultsAndWindowsOpenInOrder) {
    // A key left out of stored keeps its default, and the first row shows the defaults: filter
    // designer and both inspectors on, the rest off. In the second row the filter designer drops
    // out, while the signal designer and the first project join in window order, not in the order
    // the keys were stored.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, bool>> stored;
        std::vector<int> opened;
    } cases[] = {
        {"nothing stored",
         {},
         {Window::FilterDesign, Window::FilterInspector, Window::SignalInspector}},
        {"designer off, signal designer and Sum & Filter on",
         {{"BKLWinFilterDesignKey", false},
          {"BKLWinSignalDesignKey", true},
          {"BKLWinProjectOneKey", true}},
         {Window::SignalDesign, Window::FilterInspector, Window::SignalInspector,
          Window::ProjectOne}},
        // Both project keys (stored from outside): the project window ends as the Multirate Model.
        {"both projects",
         {{"BKLWinFilterInspectorKey", false},
          {"BKLWinSignalInspectorKey", false},
          {"BKLWinProjectOneKey", true},
          {"BKLWinProjectTwoKey", true}},
         {Window::FilterDesign, Window::ProjectOne, Window::ProjectTwo}},
        {"all off",
         {{"BKLWinFilterDesignKey", false},
          {"BKLWinFilterInspectorKey", false},
          {"BKLWinSignalInspectorKey", false}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One controller serves all the rows. Clearing removes the keys of the row before, and the
        // values written next must be read afresh when the windows are opened.
        settings.clear();
        for (const auto& [key, value] : c.stored) settings.setValue(key, value);
        opened.clear();
        prefs.openPreferredWindows();
        EXPECT_EQ(opened, c.opened);
    }
}

TEST_F(PreferencesTest, AWindowThatCannotBeShownIsPassedOver) {
    // The filter inspector is on by default but now has no show function. It must be skipped
    // without a call, and the signal inspector that comes after it must still open.
    prefs.setShowWindow(Window::FilterInspector, nullptr);
    prefs.openPreferredWindows();
    EXPECT_EQ(opened, (std::vector<int>{Window::FilterDesign, Window::SignalInspector}));
}

TEST_F(PreferencesTest, FirstStartShowsThreeBoxesOnAndThreeOff) {
    prefs.setPrefControllerWin();
    ASSERT_NE(prefs.prefControllerWindow(), nullptr);
    EXPECT_TRUE(prefs.prefControllerWindow()->isVisible());
    EXPECT_EQ(prefs.prefControllerWindow()->windowTitle(), "Preferences");
    const struct {
        const char* name;
        bool on;
    } boxes[] = {{"filterDesignCheckbox", true},    {"signalDesignCheckbox", false},
                 {"filterInspectorCheckbox", true}, {"signalInspectorCheckbox", true},
                 {"projectOneCheckbox", false},     {"projectTwoCheckbox", false}};
    for (const auto& b : boxes) {
        // The box is asserted before it is used, since a misspelt object name would give a null
        // pointer on the next line.
        ASSERT_NE(box(b.name), nullptr) << b.name;
        EXPECT_EQ(box(b.name)->isChecked(), b.on) << b.name;
    }
    // Showing the window stores nothing.
    EXPECT_TRUE(settings.allKeys().isEmpty());
}

TEST_F(PreferencesTest, BoxesStoreTheirKeysAndOpenNothing) {
    prefs.setPrefControllerWin();
    // Nothing is stored yet, so the first click turns a default of off into on and the second a
    // default of on into off.
    box("signalDesignCheckbox")->click();
    box("filterDesignCheckbox")->click();
    EXPECT_TRUE(settings.value("BKLWinSignalDesignKey").toBool());
    // The fallback is true here, so only a false that was really stored can pass; a missing key
    // would read as true.
    EXPECT_FALSE(settings.value("BKLWinFilterDesignKey", true).toBool());
    EXPECT_TRUE(opened.empty());

    // The window is made once and shows what is stored.
    QWidget* window = prefs.prefControllerWindow();
    // Closing must only hide the window: the same pointer is expected when it is shown again.
    window->close();
    prefs.setPrefControllerWin();
    EXPECT_EQ(prefs.prefControllerWindow(), window);
    EXPECT_TRUE(box("signalDesignCheckbox")->isChecked());
}

TEST_F(PreferencesTest, TheKeyboardTogglesTheBoxesAndEscapeCloses) {
    prefs.setPrefControllerWin();
    QWidget* window = prefs.prefControllerWindow();
    // Without an active window there is no focus widget to send keys to, so the test stops here if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Tab order follows the list: the Multirate box comes right after the Sum & Filter box.
    box("projectOneCheckbox")->setFocus();
    // Keys go to whichever widget has the focus, not to a fixed box, so the Tab press really moves
    // the place where the second Space lands.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), box("projectTwoCheckbox"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // The second Space turns the Multirate box on, which must also clear the box ticked by the
    // first Space, in the preference as well as on screen.
    EXPECT_TRUE(prefs.projectTwoPref());
    EXPECT_FALSE(prefs.projectOnePref());
    EXPECT_FALSE(box("projectOneCheckbox")->isChecked());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PreferencesTest, APreferenceThatCannotBeSavedIsToldWithTheFile) {
    // The settings file would lie below a plain file: it can never be written.
    QFile blocker(dir.filePath("blocker"));
    // Opening for writing creates the plain file. Because "blocker" is then no folder, no
    // settings.ini can be made below it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings unwritable(dir.filePath("blocker/settings.ini"), QSettings::IniFormat);
    BKLPrefController failing(unwritable);
    failing.setPrefControllerWin();
    auto* note = failing.prefControllerWindow()->findChild<QLabel*>("saveFailedLabel");
    ASSERT_NE(note, nullptr);
    // The label exists from the start but stays hidden until a store fails.
    EXPECT_FALSE(note->isVisible());
    failing.prefControllerWindow()->findChild<QCheckBox*>("signalDesignCheckbox")->click();
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(dir.filePath("blocker/settings.ini")))
        << note->text().toStdString();

    // A store that succeeds takes the note away again.
    prefs.setPrefControllerWin();
    box("signalDesignCheckbox")->click();
    auto* fine = prefs.prefControllerWindow()->findChild<QLabel*>("saveFailedLabel");
    EXPECT_FALSE(fine->isVisible());
    failing.prefControllerWindow()->close();
}

TEST_F(PreferencesTest, TheTwoProjectBoxesExcludeEachOther) {
    prefs.setPrefControllerWin();
    QCheckBox* sumAndFilter = box("projectOneCheckbox");
    QCheckBox* multirate = box("projectTwoCheckbox");

    sumAndFilter->click();
    EXPECT_TRUE(sumAndFilter->isChecked());
    EXPECT_TRUE(settings.value("BKLWinProjectOneKey").toBool());

    // One click has to write two keys: its own as true and the other project's as false.
    multirate->click();
    EXPECT_TRUE(multirate->isChecked());
    EXPECT_FALSE(sumAndFilter->isChecked());
    EXPECT_TRUE(settings.value("BKLWinProjectTwoKey").toBool());
    // A missing key would also read as false, so its presence is checked before its value.
    ASSERT_TRUE(settings.contains("BKLWinProjectOneKey"));
    EXPECT_FALSE(settings.value("BKLWinProjectOneKey").toBool());

    // Turning one off leaves the other off too: no project window at start-up.
    multirate->click();
    EXPECT_FALSE(multirate->isChecked());
    EXPECT_FALSE(sumAndFilter->isChecked());
    EXPECT_FALSE(prefs.projectOnePref());
    EXPECT_FALSE(prefs.projectTwoPref());

    // After both were off, either box must still be able to come on again alone.
    sumAndFilter->click();
    EXPECT_TRUE(prefs.projectOnePref());
    EXPECT_FALSE(prefs.projectTwoPref());
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace tavrin
