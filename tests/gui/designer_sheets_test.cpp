// The shared open and save flow, driven through its sheets and alerts with a stand-in design.
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "designer_test_main.h"
#include "gui/sheets/BKLDesignSheetController.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Runs the shared open and save flow against callbacks that stand in for a real design: they note
// each name they are given and write a short text or refuse. A test starts a menu action, finds
// the sheet or alert as the active modal widget, presses its buttons, and then checks the noted
// names, the files in a temporary library and the title. The menu actions must return while their
// sheet is still open, or the next statement could not reach it. Closing what is left open falls
// to TearDown.
void writeFile(const fs::path& path, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the next line reads or dates it.
    std::ofstream(path) << text;
}

// A file that cannot be opened gives an empty string, which no expected text here equals.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QWidget* activeModal() {
    return QApplication::activeModalWidget();
}

// Null when nothing modal is open, and also when the modal widget is a sheet rather than an alert.
QMessageBox* activeAlert() {
    return qobject_cast<QMessageBox*>(activeModal());
}

QStringList buttonTexts(QMessageBox* alert) {
    QStringList texts;
    for (QAbstractButton* button : alert->buttons()) texts << button->text();
    // The order of an alert's buttons differs between platforms, so expected lists are written in
    // alphabetical order.
    texts.sort();
    return texts;
}

void click(QAbstractButton* button) {
    // Takes the result of a findChild directly: a button not found fails the test here. The fatal
    // failure leaves this helper alone; the calling test goes on.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void clickAlertButton(const QString& text) {
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr) << "no alert is showing";
    // Returns straight after the click and does not touch the list again, as the click may close
    // the alert.
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == text) return click(button);
    FAIL() << "the alert has no button " << text.toStdString();
}

class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        library.create();
        BKLDesignSheetController::Design design;
        design.folder = [] { return DesignFolder::Filter; };
        design.duplicateInformativeText = QStringLiteral("duplicate informative");
        design.overwriteInformativeText = QStringLiteral("overwrite informative");
        // The name is noted before the refusal, so saved counts attempts, including those that
        // wrote nothing.
        design.save = [this](const std::string& name) {
            saved.push_back(name);
            if (refuseSaves) return false;
            writeFile(*library.designPath(DesignFolder::Filter, name), "new design");
            return true;
        };
        design.saveRefusalReason = [] { return QStringLiteral("no valid design"); };
        // Never reads the file; refuseOpens alone decides whether an open succeeds.
        design.open = [this](const std::string& name) {
            opened.push_back(name);
            return !refuseOpens;
        };
        sheets = new BKLDesignSheetController(&window, library, std::move(design));
        window.resize(600, 400);
        window.show();
        window.activateWindow();
    }

    void TearDown() override {
        // Leave no sheet or alert behind for the next test.
        while (QWidget* modal = activeModal()) modal->close();
    }

    fs::path filterFolder() const { return library.folder(DesignFolder::Filter); }

    // Ends either with the design saved and no sheet open, or with an alert that the caller must
    // answer.
    void saveAs(const QString& name) {
        sheets->saveAsMenuItem();
        auto* sheet = qobject_cast<QDialog*>(activeModal());
        ASSERT_NE(sheet, nullptr);
        auto* text = sheet->findChild<QLineEdit*>("saveSheetText");
        ASSERT_NE(text, nullptr);
        // Set rather than typed, because some names hold a tab or a NUL; a typed tab would move
        // the focus.
        text->setText(name);
        click(sheet->findChild<QPushButton*>("saveSheetSaveButton"));
    }

    // Null when no sheet came up. The table belongs to the sheet of this opening, so tests fetch
    // it again each time.
    QTableView* openTable() {
        sheets->openMenuItem();
        QWidget* sheet = activeModal();
        return sheet ? sheet->findChild<QTableView*>("openSheetTable") : nullptr;
    }

    // Reads the model behind the view, so the values come in the row order the user sees.
    static QStringList column(QTableView* table, int c) {
        QStringList values;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            values << table->model()->index(r, c).data().toString();
        return values;
    }

    QTemporaryDir dir;
    DesignLibrary library{fs::path(dir.path().toStdString()) / "Tavrin"};
    QMainWindow window;
    BKLDesignSheetController* sheets = nullptr;
    std::vector<std::string> saved;
    std::vector<std::string> opened;
    // The callbacks read both flags when they are called, so a test can switch them halfway
    // through.
    bool refuseSaves = false;
    bool refuseOpens = false;
};

TEST_F(SheetsTest, OpenSheetListsOnlyTheFolderDesignsAndOpensTheChosenOne) {
    for (const char* name :
         {"lowpass.filt", "bandpass.filt", "notes.txt", "lowpass.signal", "lowpass.filt.bak"})
        writeFile(filterFolder() / name, "x");
    // A directory with the right ending must not be listed as a design.
    fs::create_directory(filterFolder() / "folder.filt");

    QTableView* table = openTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->window()->isModal());
    EXPECT_EQ(table->window()->parentWidget(), &window);
    QStringList names = column(table, 0);
    // The files were written moments apart, so the order by date is not relied on here.
    names.sort();
    EXPECT_EQ(names, QStringList({"bandpass.filt", "lowpass.filt"}));
    EXPECT_EQ(column(table, 1).size(), 2);

    // Row 0 is selected; the open button is the default button.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 0);
    auto* open = table->window()->findChild<QPushButton*>("openSheetOpenButton");
    EXPECT_TRUE(open->isDefault());

    // The row is looked up by name, since either design may stand first.
    table->selectRow(static_cast<int>(column(table, 0).indexOf("lowpass.filt")));
    click(open);
    EXPECT_EQ(activeModal(), nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"lowpass"});
    EXPECT_EQ(sheets->designTitle(), "lowpass");
    EXPECT_EQ(sheets->designName(), "lowpass");

    // Opened again, the sheet selects the design the window shows, wherever its row stands.
    for (const char* shown : {"lowpass", "bandpass"}) {
        // Only names the design, without opening it. With two names tried against two rows, one of
        // them is not in row 0, so selecting the first row by default would fail.
        sheets->setDesignName(std::string(shown));
        table = openTable();
        ASSERT_NE(table, nullptr);
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().data().toString(), QString(shown) + ".filt");
        click(table->window()->findChild<QPushButton*>("openSheetCancelButton"));
    }
}

TEST_F(SheetsTest, OpenWithoutFolderShowsAnEmptyTableAndOpenOnlyCloses) {
    // With the folder gone there is no row to select, and the open button must then act like
    // cancel.
    fs::remove_all(filterFolder());
    QTableView* table = openTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->rowCount(), 0);
    click(table->window()->findChild<QPushButton*>("openSheetOpenButton"));
    EXPECT_EQ(activeModal(), nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(sheets->designTitle(), "(Untitled)");
}

TEST_F(SheetsTest, CancelAndARefusedOpenKeepTheTitle) {
    writeFile(filterFolder() / "broken.filt", "not an archive");
    QTableView* table = openTable();
    ASSERT_NE(table, nullptr);
    click(table->window()->findChild<QPushButton*>("openSheetCancelButton"));
    EXPECT_EQ(activeModal(), nullptr);
    EXPECT_TRUE(opened.empty());

    refuseOpens = true;
    table = openTable();
    click(table->window()->findChild<QPushButton*>("openSheetOpenButton"));
    // The callback was asked once, with the name stripped of its ending, before the alert
    // appeared.
    EXPECT_EQ(opened, std::vector<std::string>{"broken"});
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "The design could not be opened.");
    clickAlertButton("OK");
    EXPECT_EQ(sheets->designTitle(), "(Untitled)");
    EXPECT_FALSE(sheets->designName());
}

TEST_F(SheetsTest, OpensNewestFirstSortsByTheClickedHeadAndRemembersIt) {
    // Modification dates whose text order differs from their time order.
    const struct {
        const char* name;
        int year, month;
    } files[] = {{"beta.filt", 2022, 1}, {"alpha.filt", 2021, 3}, {"gamma.filt", 2021, 12}};
    for (const auto& f : files) {
        writeFile(filterFolder() / f.name, "x");
        // tm counts years from 1900 and months from 0, so January 2022 is 122 and 0. Noon on the
        // 15th keeps the month clear of time zone shifts, and -1 lets mktime work out daylight
        // saving.
        std::tm tm{};
        tm.tm_year = f.year - 1900;
        tm.tm_mon = f.month - 1;
        tm.tm_mday = 15;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
        fs::last_write_time(filterFolder() / f.name, std::chrono::file_clock::from_sys(when));
    }
    QTableView* table = openTable();
    ASSERT_NE(table, nullptr);
    // Newest first: January 2022, December 2021, March 2021.
    EXPECT_EQ(column(table, 0), QStringList({"beta.filt", "gamma.filt", "alpha.filt"}));
    QHeaderView* header = table->horizontalHeader();
    // Header clicks are taken by its viewport. Ten pixels into the section keeps clear of the edge
    // that resizes it.
    const auto clickHead = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 10, 5));
    };

    clickHead(0);
    EXPECT_EQ(column(table, 0), QStringList({"alpha.filt", "beta.filt", "gamma.filt"}));
    // The first click on a head sorts upwards, a second on the same head turns the order round.
    clickHead(0);
    EXPECT_EQ(column(table, 0), QStringList({"gamma.filt", "beta.filt", "alpha.filt"}));

    table->selectRow(0);  // gamma
    clickHead(1);
    // Dates sort by time, not by their text (which would put "Dec" before "Jan" and "Mar").
    EXPECT_EQ(column(table, 0), QStringList({"alpha.filt", "gamma.filt", "beta.filt"}));
    // The selection stays with the design, not the row: gamma moved from row 0 to row 1.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toString(), "gamma.filt");

    // The next open keeps the user's last sort.
    clickHead(0);
    // Cancel must keep the sort too, not just a completed open.
    sheets->openSheetCancel();
    table = openTable();
    EXPECT_EQ(column(table, 0), QStringList({"alpha.filt", "beta.filt", "gamma.filt"}));
}

TEST_F(SheetsTest, InvalidNamesAreRefusedWithTheRuleTheyBreakAndTheSheetComesBack) {
    // Each name comes with a part of the message for its rule. The NUL is joined on as a QChar,
    // because a C string would end there.
    const std::pair<QString, const char*> cases[] = {
        {QString(), "needs a name"},
        {QString("   "), "blanks alone"},
        {QString("\t"), "blanks alone"},
        {QString("/"), "cannot hold \"/\""},
        {QString("a/b"), "cannot hold \"/\""},
        {QString("."), "name folders"},
        {QString(".."), "name folders"},
        {QString("a") + QChar(0) + "b", "NUL"},
        {QString(".hidden"), "cannot start with \".\""},
    };
    for (const auto& [name, rule] : cases) {
        SCOPED_TRACE(name.toStdString());
        saveAs(name);
        QMessageBox* alert = activeAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->icon(), QMessageBox::Warning);
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert->informativeText(), "The Filename is Invalid");
        EXPECT_TRUE(alert->text().contains(QString::fromUtf8(rule))) << alert->text().toStdString();
        EXPECT_EQ(buttonTexts(alert), QStringList({"OK"}));
        clickAlertButton("OK");
        // The sheet is back with the name as typed, selected for mending.
        auto* sheet = qobject_cast<QDialog*>(activeModal());
        ASSERT_NE(sheet, nullptr);
        auto* text = sheet->findChild<QLineEdit*>("saveSheetText");
        EXPECT_EQ(text->text(), name);
        EXPECT_EQ(text->selectedText(), name);
        // Closes the sheet that came back, so that the next case starts with none open.
        click(sheet->findChild<QPushButton*>("saveSheetCancelButton"));
        EXPECT_EQ(activeModal(), nullptr);
    }
    // The names are refused before the save callback is reached.
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(sheets->designTitle(), "(Untitled)");
}

TEST_F(SheetsTest, SaveAsOverAnExistingDesignAsksToReplace) {
    const fs::path existing = filterFolder() / "lowpass.filt";
    writeFile(existing, "original design");

    saveAs("lowpass");
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->icon(), QMessageBox::Warning);
    EXPECT_EQ(alert->text(), "\"lowpass\" already exists. Do you want to replace it?");
    EXPECT_EQ(alert->informativeText(), "duplicate informative");
    EXPECT_EQ(buttonTexts(alert), QStringList({"Cancel", "Replace"}));
    // Cancel must leave the file, the noted names and the title as they were.
    clickAlertButton("Cancel");
    EXPECT_EQ(readFile(existing), "original design");
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(sheets->designTitle(), "(Untitled)");

    saveAs("lowpass");
    clickAlertButton("Replace");
    EXPECT_EQ(readFile(existing), "new design");
    EXPECT_EQ(sheets->designTitle(), "lowpass");
    EXPECT_EQ(sheets->designName(), "lowpass");
}

TEST_F(SheetsTest, SaveOfANamedDesignAsksToOverwriteAndUntitledAsksForAName) {
    // Without a name there is nothing to overwrite, so save goes to the same sheet as Save As.
    sheets->saveMenuItem();
    auto* sheet = qobject_cast<QDialog*>(activeModal());
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->findChild<QLineEdit*>("saveSheetText"), nullptr);
    EXPECT_TRUE(sheet->findChild<QPushButton*>("saveSheetSaveButton")->isDefault());
    click(sheet->findChild<QPushButton*>("saveSheetCancelButton"));
    EXPECT_EQ(activeModal(), nullptr);
    EXPECT_TRUE(saved.empty());

    // No file has this name yet, so it is saved without a question.
    saveAs("mine");
    ASSERT_EQ(saved, std::vector<std::string>{"mine"});
    const fs::path file = filterFolder() / "mine.filt";
    // Replaces what the callback wrote, so that a second save shows in the file's text.
    writeFile(file, "first version");

    sheets->saveMenuItem();
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(),
              "\"mine\" already exists. Do you want to overwrite its original contents?");
    EXPECT_EQ(alert->informativeText(), "overwrite informative");
    EXPECT_EQ(buttonTexts(alert), QStringList({"Cancel", "Overwrite"}));
    clickAlertButton("Cancel");
    EXPECT_EQ(readFile(file), "first version");

    sheets->saveMenuItem();
    clickAlertButton("Overwrite");
    EXPECT_EQ(readFile(file), "new design");
    // One entry from Save As and one from Overwrite; the cancelled save in between added none.
    EXPECT_EQ(saved, (std::vector<std::string>{"mine", "mine"}));

    // After the design is made untitled, save asks for a name again.
    sheets->clearDesignName();
    EXPECT_EQ(sheets->designTitle(), "(Untitled)");
    sheets->saveMenuItem();
    EXPECT_NE(qobject_cast<QDialog*>(activeModal())->findChild<QLineEdit*>("saveSheetText"),
              nullptr);
}

TEST_F(SheetsTest, ARefusedSaveKeepsTheTitleAndSaysWhy) {
    saveAs("first");
    ASSERT_EQ(sheets->designTitle(), "first");

    refuseSaves = true;
    saveAs("second");
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "The design could not be saved.");
    EXPECT_EQ(alert->informativeText(), "no valid design");
    clickAlertButton("OK");
    EXPECT_EQ(sheets->designTitle(), "first");
    EXPECT_EQ(sheets->designName(), "first");
    // A refusing callback returns before it writes.
    EXPECT_FALSE(fs::exists(filterFolder() / "second.filt"));

    // The same through the overwrite alert.
    sheets->saveMenuItem();
    // Two alerts follow each other here: the question, answered with Overwrite, then the refusal,
    // answered with OK.
    clickAlertButton("Overwrite");
    clickAlertButton("OK");
    EXPECT_EQ(sheets->designTitle(), "first");
}

}  // namespace
}  // namespace tavrin
