// The File menu routing to the key design window.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <string>
#include <vector>

#include "designer_test_main.h"
#include "gui/shell/BKLMenuController.h"

namespace tavrin {
namespace {

// A design window that records what reaches it.
struct RecordingWindow {
    // The windows of one case share a single log, so an entry shows both which window was reached
    // and by which item.
    std::string name;
    std::vector<std::string>* log;
    bool key = false;

    bool windowIsKeyWindow() const { return key; }
    void newMenuItem() { log->push_back(name + " new"); }
    void openMenuItem() { log->push_back(name + " open"); }
    void saveMenuItem() { log->push_back(name + " save"); }
    void saveAsMenuItem() { log->push_back(name + " save as"); }
    void designMenuItem() { log->push_back(name + " design"); }
    void openRecent(const std::string& design) { log->push_back(name + " open " + design); }
    // Each window reports the Filter folder, even those named signal and project; the cases tell
    // the windows apart by their names in the log.
    struct Sheets {
        DesignFolder designs;
        DesignFolder folder() const { return designs; }
    } sheetsOfWindow{DesignFolder::Filter};
    const Sheets& sheets() const { return sheetsOfWindow; }
};

QAction* fileAction(const BKLMenuController& menus, const QString& title) {
    for (QAction* action : menus.fileMenu()->actions())
        if (action->text() == title) return action;
    return nullptr;
}

// Every row sets the key flags of the three windows and names the one that may react. With several
// flags set the earliest added window wins: all three give "signal", and filter with project gives
// "filter".
TEST(MenuRouting, EachFileItemGoesToTheFirstKeyDesignWindowInOrder) {
    const struct {
        bool signalKey, filterKey, projectKey;
        const char* receiver;  // null: nobody
    } cases[] = {
        {false, false, false, nullptr}, {false, true, false, "filter"},
        {true, false, false, "signal"}, {false, false, true, "project"},
        {true, true, true, "signal"},   {false, true, true, "filter"},
    };
    // New, Open and Save use the platform's standard keys, while Save As is pinned to
    // Ctrl+Shift+S.
    const struct {
        const char* title;
        QKeySequence key;
        const char* suffix;
    } items[] = {{"New", QKeySequence(QKeySequence::New), " new"},
                 {"Open…", QKeySequence(QKeySequence::Open), " open"},
                 {"Save", QKeySequence(QKeySequence::Save), " save"},
                 {"Save As…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), " save as"}};

    for (const auto& c : cases) {
        // The log and windows are declared before the controller, so they outlive the routes that
        // lead to them.
        std::vector<std::string> log;
        RecordingWindow signal{"signal", &log, c.signalKey};
        RecordingWindow filter{"filter", &log, c.filterKey};
        RecordingWindow project{"project", &log, c.projectKey};
        BKLMenuController menus;
        // The order of these three calls is the order of precedence that the rows above expect.
        menus.addDesignWindow(BKLMenuController::routesTo(signal));
        menus.addDesignWindow(BKLMenuController::routesTo(filter));
        menus.addDesignWindow(BKLMenuController::routesTo(project));

        for (const auto& item : items) {
            SCOPED_TRACE(std::string(item.title) + " with " +
                         (c.receiver ? c.receiver : "no design window") + " in front");
            // The titles hold a UTF-8 ellipsis, so they are converted explicitly before the
            // comparison.
            QAction* action = fileAction(menus, QString::fromUtf8(item.title));
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->shortcuts().contains(item.key))
                << action->shortcut().toString().toStdString();
            // Clearing before each trigger leaves room for one entry at most.
            log.clear();
            action->trigger();
            // For the row with filter and project in front, "Save" must give just "filter save".
            // With no window in front the log must stay empty, so nothing may fall back to some
            // default window.
            const std::vector<std::string> expected =
                c.receiver ? std::vector<std::string>{c.receiver + std::string(item.suffix)}
                           : std::vector<std::string>{};
            EXPECT_EQ(log, expected);
        }
    }
}

}  // namespace
}  // namespace tavrin
