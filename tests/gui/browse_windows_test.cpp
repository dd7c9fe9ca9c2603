// The two inspectors and the export window, driven through their tables, dialogs and alerts.
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/support/FilterWindowRecorder.h"
#include "designer_test_main.h"
#include "filter/BKLFilter.h"
#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "gui/browse/BKLHardwareExportDialog.h"
#include "gui/browse/BKLWinFiltInspector.h"
#include "gui/browse/BKLWinFirExport.h"
#include "gui/browse/BKLWinSigInspector.h"
#include "gui/plot/chart_style.h"
#include "gui/shell/BKLApplication.h"
#include "hdl/filter_hdl.h"
#include "platform/DesignRecord.h"
#include "signal/BKLSignal.h"
#include "signal/BKLSignalDesignerModel.h"
#include "signal/signal_keys.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// The offscreen platform's one screen is 800 px wide, narrower than the inspectors' columns: this
// program's windows open on a screen as wide as a desktop's, unless another platform was named.
// Set before main, which makes the application.
struct WideOffscreenScreen {
    // The process id keeps test programs running side by side from overwriting or deleting one
    // another's file.
    fs::path config = fs::temp_directory_path() /
                      ("tavrin-browse-screen-" + std::to_string(::getpid()) + ".json");
    WideOffscreenScreen() {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        // An unset variable and plain "offscreen" both get the wide screen. For another platform
        // no file is written and the variable stays as it was.
        if (!platform.isEmpty() && platform != "offscreen") return;
        std::ofstream(config) << R"({"synchronousWindowSystemEvents": false,
            "windowFrameMargins": true, "screens": [{"name": "wide", "x": 0, "y": 0,
            "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        // The plugin reads its screens from the file named here when the application is made, so
        // the JSON has to be on disk by then.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray(config.c_str()));
    }
    ~WideOffscreenScreen() {
        // The error code keeps the destructor from throwing at program exit. An absent file, as
        // after the constructor's early return, is no error here.
        std::error_code ec;
        fs::remove(config, ec);
    }
} wideOffscreenScreen;

// Binary mode keeps line endings as they are on disk, so texts compare byte for byte. A file that
// cannot be opened gives an empty string, and the caller's comparison then fails instead of this
// function.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QMessageBox* activeAlert() {
    // The result is null when no modal widget is up and also when the one on top is something
    // else, such as a file dialog.
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// Presses the button whose text equals the given text exactly. The assertions leave this helper
// alone, so after a failure the calling test still runs on.
void clickAlertButton(const QString& text) {
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr) << "no alert is showing";
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == text) return QTest::mouseClick(button, Qt::LeftButton);
    FAIL() << "the alert has no button " << text.toStdString();
}

// The texts of one table column, top to bottom.
QStringList column(QTableView* table, int col) {
    // Rows are read through the table's own model, so the texts come in the order the user sees
    // after a sort, not in the order the designs were read.
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, col).data().toString();
    return texts;
}

// Finds a column by its heading, so that the tests do not depend on column positions. The first
// match wins, and -1 means that no column has the title.
int columnTitled(QTableView* table, const QString& title) {
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (table->model()->headerData(c, Qt::Horizontal).toString() == title) return c;
    return -1;
}

// Sorts as a user would, by a click on the heading. The click goes to the header's viewport, 5 px
// inside the section's left edge and halfway down; the position already allows for horizontal
// scrolling.
void clickHeader(QTableView* table, int col) {
    QHeaderView* header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
}

void clickRow(QTableView* table, int row) {
    // visualRect answers in viewport coordinates, so the click must go to the viewport and not to
    // the table itself. It lands in the middle of the row's first cell.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(row, 0)).center());
}

// Gives each test a design library in its own temporary folder, a reader for the windows under
// test, and a filter designer model that saves into that same library. Tests save designs through
// the helpers, open a window on the library and compare what its table shows. The members depend
// on their order: base comes from dir, library from base, and designer takes the recorder's
// address.
class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The library's folders must exist before a helper saves a design or a window lists them.
        library.create();
        designer.setLibrary(&library);
    }
    void TearDown() override {
        // A test that stops at a failed assertion can leave a dialog open, which would block input
        // to the next test's windows. Closing one modal widget may bring the one beneath it to the
        // top, hence the loop, with events processed in between.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            QApplication::processEvents();
        }
    }

    // A signal saved as the designer saves it: the file, then the notification.
    void saveSignal(const std::string& name, double fs, int freqUnits) {
        BKLSignal s;
        s.setSamplingFreq(Object::real(fs));
        s.setYStepIndex(Object::real(kCosineFunction));
        s.setFreqUnits(Object::integer(freqUnits));
        s.setVoltUnits(Object::integer(kVolts));
        // These five parameters get the same nonzero value, so a cell that turns up blank in a
        // table is not blank for want of a stored number.
        for (auto setter : {&BKLSignal::setParm1, &BKLSignal::setParm3, &BKLSignal::setParm4,
                            &BKLSignal::setParm5, &BKLSignal::setParm6})
            (s.*setter)(Object::real(1));
        // This is the frequency that the inspector lists under fₐ: a rate of 9.5 MHz gives 0.95,
        // and 300000 KHz gives 30 once shown in MHz.
        s.setParm2(Object::real(fs / 10));
        // The file has to be complete before the notification goes out, because an open window
        // looks for the design when it hears of it. A failed write returns here and posts nothing.
        ASSERT_TRUE(writeDesignFile(s, *library.designPath(DesignFolder::Signal, name)));
        NotificationCenter::defaultCenter().post(kNotifyNewSigFile);
    }
    // A Hamming low pass saved by the filter designer model (which posts its notification).
    void saveFilter(const std::string& name, int width, double cutoff = 0.3) {
        // The width is an index into the designer's width choices, not a number of bits; callers
        // convert with widthIndexOfBits or pass kWidthDouble. The design has 25 taps, a number
        // that the export tests check for.
        designer.designFilterWithParameters({{keys::kFpUnits, Object::integer(kFilterUnitsNorm)},
                                             {keys::kFpFilterType, Object::integer(kLowPass)},
                                             {keys::kFpFilterWidth, Object::integer(width)},
                                             {keys::kFpWindowType, Object::integer(kHammingWindow)},
                                             {keys::kFpSamplingFreq, Object::real(0)},
                                             {keys::kFpCutoffFreq, Object::real(cutoff)},
                                             {keys::kFpCenterFreq, Object::real(0)},
                                             {keys::kFpFilterLength, Object::real(25)},
                                             {keys::kFpBetaUpsilon, Object::real(0)}});
        // Saving takes the design just computed, so the design call has to come first.
        ASSERT_TRUE(designer.saveFilterDesignWithFileName(name));
    }
    // Exports the saved filter through a separate model to get the text that the window's own
    // export should match. The comparison therefore checks what the window passes on, not the CSV
    // layout itself. It leaves expected.csv in the test folder, which matters to a test that lists
    // that folder.
    std::string csvOf(const std::string& filterName) {
        BKLFirExportModel model(library);
        const fs::path out = base / "expected.csv";
        EXPECT_TRUE(model.openFilterFile(filterName + ".filt", out).written);
        return readFile(out);
    }

    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it; library in turn is built from base.
    fs::path base{dir.path().toStdString()};
    DesignLibrary library{base / "Tavrin"};
    BKLLibraryReader reader;
    // The designer model needs a window to send its messages to; this one just keeps them.
    test::FilterWindowRecorder recorder;
    // Holds the recorder's address, so the recorder is declared first and outlives it.
    BKLFilterDesignerModel designer{&recorder};
};

TEST_F(BrowseTest, SignalInspectorShowsRowsSortsNumbersAndNeverKeepsASelection) {
    // The rates are saved out of order and in mixed units. 300000 KHz is 300 MHz, and sorted as
    // text "10" and "300" would come before "9.5", so the expected order proves a sort by value in
    // one common unit.
    saveSignal("khz", 300000, kSignalKHz);
    saveSignal("ten", 10, kSignalMHz);
    saveSignal("nine", 9.5, kSignalMHz);
    // A fourth file that is no readable archive: the count of 3 below shows that it is left out
    // without holding up the others.
    std::ofstream(*library.designPath(DesignFolder::Signal, "broken")) << "broken";
    BKLInspectorSigModel model(library);
    BKLWinSigInspector window(model, reader);
    window.showBKLWinSigInspector();
    // Reading goes on in batches after the window shows, so the rows are complete only once this
    // returns.
    ASSERT_TRUE(window.finishReading());
    auto* table = window.findChild<QTableView*>("table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(window.windowTitle(), "Signal Inspector");
    ASSERT_EQ(table->model()->rowCount(), 3);

    const int fs = columnTitled(table, "fs (MHz)");
    const int a2 = columnTitled(table, "A₂ (V)");
    // columnTitled answers -1 for a missing heading, which would make the clicks and comparisons
    // below meaningless.
    ASSERT_GE(fs, 0);
    clickHeader(table, fs);
    EXPECT_EQ(column(table, fs), QStringList({"9.5", "10", "300"}));
    // The other cells move along with their rows, so this column follows the order of fs.
    EXPECT_EQ(column(table, columnTitled(table, "fₐ, fₐ₁ (MHz)")),
              QStringList({"0.95", "1", "30"}));
    // A cosine has no second amplitude to show, so these cells stay blank although saveSignal
    // stored nonzero parameters.
    EXPECT_EQ(column(table, a2), QStringList({"", "", ""}));
    // A second click on the same heading turns the order round.
    clickHeader(table, fs);
    EXPECT_EQ(column(table, fs), QStringList({"300", "10", "9.5"}));

    clickRow(table, 1);
    EXPECT_FALSE(table->selectionModel()->hasSelection());

    // A save in the signal designer while the window is open shows up at once, in the sorted
    // place.
    BKLSignalDesignerModel signalDesigner;
    // The designer has to save into the library that the window reads, or its notification would
    // lead to no new row.
    signalDesigner.setLibrary(&library);
    signalDesigner.designSignalWithParameters({{keys::kSpFreqUnits, Object::integer(kSignalMHz)},
                                               {keys::kSpVoltUnits, Object::integer(kVolts)},
                                               {keys::kSpFreqSamp, Object::real(100)},
                                               {keys::kSpYStep, Object::real(kCosineFunction)},
                                               {keys::kSpParm1, Object::real(1)},
                                               {keys::kSpParm2, Object::real(10)},
                                               {keys::kSpParm3, Object::real(0)},
                                               {keys::kSpParm4, Object::real(0)},
                                               {keys::kSpParm5, Object::real(0)},
                                               {keys::kSpParm6, Object::real(0)}});
    ASSERT_TRUE(signalDesigner.saveSignalDesignWithFileName("hundred"));
    // There is no finishReading between the save and this check: the row is there when the save
    // returns. 100 falls between 300 and 10 because the descending order chosen above still holds.
    EXPECT_EQ(column(table, fs), QStringList({"300", "100", "10", "9.5"}));

    // Hidden, the window reads the folder again only when it is shown.
    window.hide();
    saveSignal("one", 1, kSignalMHz);
    // The folder now holds five readable signals, but the hidden window still has the four rows
    // from before.
    EXPECT_EQ(window.inspectorDataArray().size(), 4u);
    window.showBKLWinSigInspector();
    ASSERT_TRUE(window.finishReading());
    EXPECT_EQ(table->model()->rowCount(), 5);
}

TEST_F(BrowseTest, FilterInspectorAddsASavedDesignAndSortsTextsOfNumbersByValue) {
    BKLInspectorFiltModel model(library);
    BKLWinFiltInspector window(model, reader);
    window.showBKLWinFiltInspector();
    ASSERT_TRUE(window.finishReading());
    auto* table = window.findChild<QTableView*>("table");
    ASSERT_NE(table, nullptr);
    // An empty library is read to its end without failure and gives an empty table.
    EXPECT_EQ(table->model()->rowCount(), 0);

    // Saved with the larger cutoff first, so the ascending order expected below can come only from
    // the sort. Both rows arrive by notification, without another finishReading.
    saveFilter("wide", 5, 0.75);
    saveFilter("narrow", 5, 0.125);
    ASSERT_EQ(table->model()->rowCount(), 2);
    const int cutoff = columnTitled(table, "fcutoff");
    clickHeader(table, cutoff);
    EXPECT_EQ(column(table, cutoff), QStringList({"0.12500", "0.75000"}));
    // The designs use normalised units, so there is no sampling frequency to show.
    EXPECT_EQ(column(table, columnTitled(table, "fs")), QStringList({"", ""}));
    EXPECT_EQ(column(table, columnTitled(table, "Units")), QStringList({"Norm", "Norm"}));
}

// The right edge of the table's last column, in its viewport's coordinates.
int lastColumnRight(QTableView* table) {
    // The last column is found by its logical number, which fits as long as columns are not
    // dragged into another order. The position shifts with horizontal scrolling, so the result can
    // be compared with the viewport's width.
    const QHeaderView* header = table->horizontalHeader();
    const int last = header->count() - 1;
    return header->sectionViewportPosition(last) + header->sectionSize(last);
}

TEST_F(BrowseTest, TheInspectorsOpenWideEnoughForEveryColumn) {
    // Long names, and a rate that needs converting, make the columns wide enough to put the
    // opening size to the test.
    saveSignal("aSignalWithARatherLongName", 300000, kSignalKHz);
    saveFilter("aFilterWithARatherLongName", widthIndexOfBits(16));
    BKLInspectorSigModel sigModel(library);
    BKLWinSigInspector sig(sigModel, reader);
    BKLInspectorFiltModel filtModel(library);
    BKLWinFiltInspector filt(filtModel, reader);
    for (BKLBrowseWindow* window :
         {static_cast<BKLBrowseWindow*>(&sig), static_cast<BKLBrowseWindow*>(&filt)}) {
        // The trace names the window in each failure message, since both run through the same
        // checks.
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->showWindow();
        ASSERT_TRUE(window->finishReading());
        // The sizes are compared only after the window is really on screen, when its layout has
        // been done.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* table = window->findChild<QTableView*>("table");
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->model()->rowCount(), 1);
        // The available area leaves out what the desktop keeps for itself, such as a task bar, so
        // it is the room that a window can really use.
        const QRect room = window->screen()->availableGeometry();
        EXPECT_LE(window->width(), room.width());
        EXPECT_LE(window->height(), room.height());
        // Columns as wide as their contents: a name cut short would not count.
        EXPECT_GT(table->columnWidth(0), table->fontMetrics().horizontalAdvance(
                                             table->model()->index(0, 0).data().toString()));
        EXPECT_LE(lastColumnRight(table), table->viewport()->width())
            << "screen " << room.width() << " px, window " << window->width() << " px";
        // A maximum of 0 means there is nothing to scroll to, which confirms the edge check from
        // the scroll bar's side.
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    }
}

TEST_F(BrowseTest, TwoThousandDesignsFillTheTableAsTheyComeWhileTheWindowAnswersClicks) {
    // One design is computed and then copied as a file 2000 times, which spares designing each.
    // With the seed itself that makes the 2001 rows expected below.
    saveFilter("seed", widthIndexOfBits(16));
    const fs::path folder = library.folder(DesignFolder::Filter);
    for (int i = 0; i < 2000; ++i)
        fs::copy_file(folder / "seed.filt", folder / ("design" + std::to_string(i) + ".filt"));
    BKLInspectorFiltModel model(library);
    BKLWinFiltInspector window(model, reader);
    window.showWindow();
    // showWindow returns while the reading is still under way; a window that read first would fail
    // here.
    EXPECT_TRUE(window.readingLibrary()) << "the window shows before the library is read";
    auto* table = window.findChild<QTableView*>("table");
    ASSERT_NE(table, nullptr);
    // Waiting this way runs the event loop, which lets the first batch reach the table.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() > 0; }));
    // The remaining checks need a half-read library, so the test stops here if a single batch took
    // everything.
    ASSERT_TRUE(window.readingLibrary()) << "every design was read in one batch";
    const int partly = table->model()->rowCount();
    EXPECT_LT(partly, 2001);
    // The pattern takes a count of one to four digits with an optional thousands comma, such as
    // "64" or "1,200". The total has to read 2,001 exactly.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Reading [0-9],?[0-9]{0,3} of 2,001 designs\u2026$"))
            .match(window.readingText())
            .hasMatch())
        << window.readingText().toStdString();

    // A click on a column's title sorts the rows read so far, at once.
    const int length = columnTitled(table, "Name");
    clickHeader(table, length);
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), length);
    // Still reading at this point means that the click did not have to wait for the rest of the
    // designs.
    EXPECT_TRUE(window.readingLibrary()) << "the click was answered only after the reading";

    ASSERT_TRUE(window.finishReading());
    EXPECT_EQ(table->model()->rowCount(), 2001);
    EXPECT_TRUE(window.readingText().isEmpty());
    QStringList names = column(table, length);
    EXPECT_EQ(names.front(), "design0");
    // Whatever its number, a "design" name sorts before "seed", so the seed has to come last.
    EXPECT_EQ(names.back(), "seed");
    QStringList sorted = names;
    // Names compare character by character without regard to case, so "design10" comes before
    // "design2". No two names are equal, which leaves just one correct order to compare with.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(names, sorted) << "the rows read after the click take the sort too";
}

TEST_F(BrowseTest, AnInspectorWiderThanTheScreenStopsAtItsEdge) {
    // 240 wide letters make a column broader than the screen, while leaving room for an extension
    // within the 255 bytes that file systems commonly allow a name.
    saveSignal(std::string(240, 'w'), 300, kSignalMHz);
    BKLInspectorSigModel model(library);
    BKLWinSigInspector window(model, reader);
    window.showWindow();
    ASSERT_TRUE(window.finishReading());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* table = window.findChild<QTableView*>("table");
    // The content must really be wider than the screen, or the check on the window's width would
    // prove nothing.
    ASSERT_GT(lastColumnRight(table), window.screen()->availableGeometry().width());
    // frameGeometry counts the window's frame as well, so the borders have to fit on the screen
    // too.
    EXPECT_LE(window.frameGeometry().width(), window.screen()->availableGeometry().width());
}

// Opens the export window on a library of two filters: "lp" with 16-bit integer coefficients,
// which can be exported, and "dbl" with floating-point ones, which the window refuses. A test
// picks a row with selectFile, then presses Export and answers the save dialog with exportAs. The
// window's controls are found by object name, so renaming one in the window breaks SetUp.
class ExportTest : public BrowseTest {
protected:
    void SetUp() override {
        // The base SetUp creates the library and wires the designer that the two saves below rely
        // on.
        BrowseTest::SetUp();
        saveFilter("lp", widthIndexOfBits(16));
        saveFilter("dbl", kWidthDouble);
        window.showBKLWinFirExport();
        ASSERT_TRUE(window.finishReading());
        table = window.findChild<QTableView*>("table");
        exportBut = window.findChild<QPushButton*>("exportBut");
        ASSERT_NE(table, nullptr);
        ASSERT_NE(exportBut, nullptr);
    }

    // Takes the name with its extension, as this window lists it: "lp.filt" for the design saved
    // as "lp".
    void selectFile(const std::string& fileName) {
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->model()->index(row, 0).data().toString().toStdString() == fileName)
                return clickRow(table, row);
        FAIL() << "no row " << fileName;
    }
    // Presses Export and answers the save dialog with a name in the test folder.
    void exportAs(const QString& name, const QString& nameFilter = {}) {
        // The dialog is window modal and the click returns while it is open, which lets the test
        // go on to answer it from here.
        QTest::mouseClick(exportBut, Qt::LeftButton);
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(panel, nullptr) << "no save dialog";
        EXPECT_EQ(panel->parentWidget(), &window);
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        if (!nameFilter.isEmpty()) panel->selectNameFilter(nameFilter);
        // The folder is set first and the file then given by its full path, so the export lands in
        // the test folder whichever folder the dialog opened on.
        panel->setDirectory(dir.path());
        panel->selectFile(dir.filePath(name));
        // QFileDialog keeps accept protected, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(panel, "accept");
        // Lets the window act on the answer, so that the file or the alert is there when the
        // caller looks.
        QApplication::processEvents();
    }

    BKLFirExportModel model{library};
    // Built before SetUp runs, when the library's folders do not exist yet, so it must not be
    // shown until they do.
    BKLWinFirExport window{model, reader};
    QTableView* table = nullptr;
    QPushButton* exportBut = nullptr;
};

TEST_F(ExportTest, TheListShowsFourColumnsAndTheButtonItsTip) {
    EXPECT_EQ(table->model()->columnCount(), 4);
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(exportBut->toolTip(), "Export Coefficients of Selected Filter");
    selectFile("lp.filt");
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << table->model()->index(rows[0].row(), c).data().toString();
    // The type, length and width given to saveFilter come back here as texts: a low pass, 25 taps,
    // 16-bit.
    EXPECT_EQ(cells, QStringList({"lp.filt", "Low Pass", "25", "16-bit"}));
}

TEST_F(ExportTest, TheKeyboardAloneSelectsAndExports) {
    window.activateWindow();
    // Keyboard focus works only in the active window, so the keys must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    // With nothing selected yet, the Down key has to select a row by itself.
    QTest::keyClick(table, Qt::Key_Down);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(table, Qt::Key_Tab);
    // Tab has to leave the table for the button, not walk from cell to cell.
    EXPECT_TRUE(exportBut->hasFocus());
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    auto* opened = QApplication::activeModalWidget();
    // The test does not fix which row Down selected: "lp" opens the save dialog and "dbl" raises
    // the alert. Either one shows that Return in the table exports.
    EXPECT_TRUE(qobject_cast<QFileDialog*>(opened) || qobject_cast<QMessageBox*>(opened));
    QTest::keyClick(opened, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ExportTest, NothingSelectedOrADoubleDesignAlertsWithoutADialog) {
    QTest::mouseClick(exportBut, Qt::LeftButton);
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_EQ(activeAlert()->text(), "A Row must first be selected");
    clickAlertButton("OK");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    selectFile("dbl.filt");
    QTest::mouseClick(exportBut, Qt::LeftButton);
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_EQ(activeAlert()->informativeText(),
              "Filter Coefficient Width must be an Integer Value\n(Not Floating Point)");
    // The search covers hidden children too, so this shows that no save dialog was even made.
    EXPECT_EQ(window.findChild<QFileDialog*>(), nullptr);
    clickAlertButton("OK");
}

TEST_F(ExportTest, ANameGetsItsExtensionOnceAndAnExistingFileIsReplacedOnlyWhenAsked) {
    selectFile("lp.filt");
    // The name has no extension, so the window must add ".csv" itself.
    exportAs("coeffs");
    const fs::path coeffs = base / "coeffs.csv";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(fs::exists(coeffs));
    EXPECT_EQ(readFile(coeffs), csvOf("lp"));

    // This marker text tells later whether the export replaced the file or left it alone.
    std::ofstream(coeffs) << "edited";
    exportAs("coeffs");
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "\"coeffs.csv\" already exists. Do you want to replace it?");
    // The alert is about the export file, not a design, and names its folder too.
    EXPECT_TRUE(alert->informativeText().contains("\"coeffs.csv\""))
        << alert->informativeText().toStdString();
    EXPECT_TRUE(alert->informativeText().contains(dir.path()))
        << alert->informativeText().toStdString();
    EXPECT_TRUE(alert->informativeText().contains("overwrite"))
        << alert->informativeText().toStdString();
    EXPECT_FALSE(alert->informativeText().contains("design"))
        << alert->informativeText().toStdString();
    // Return and Escape both keep the file: replacing takes a click on Replace.
    ASSERT_NE(alert->defaultButton(), nullptr);
    // Cancel as the default button is what makes the Return key harmless to the existing file.
    EXPECT_EQ(alert->defaultButton()->text(), "Cancel");
    // The key goes where the user's key would: to the button that has the focus.
    QTest::keyClick(alert->focusWidget() ? alert->focusWidget() : alert, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(readFile(coeffs), "edited");
    exportAs("coeffs");
    ASSERT_NE(activeAlert(), nullptr);
    QTest::keyClick(activeAlert(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(readFile(coeffs), "edited");

    exportAs("coeffs.csv");
    ASSERT_NE(activeAlert(), nullptr) << "the name typed with its extension is the same file";
    clickAlertButton("Replace");
    EXPECT_EQ(readFile(coeffs), csvOf("lp"));
    // A name that already ends in ".csv" must not get the extension a second time.
    EXPECT_FALSE(fs::exists(base / "coeffs.csv.csv"));
}

TEST_F(ExportTest, TheDialogOffersAHeaderBesideTheCsv) {
    selectFile("lp.filt");
    // The name filter chosen in the dialog decides the format, and with it the extension added to
    // "taps".
    exportAs("taps", "C header (*.h)");
    const std::string header = readFile(base / "taps.h");
    // The names inside the header come from the design "lp", not from the file name "taps". The
    // 16-bit width chosen in SetUp gives int16_t.
    EXPECT_NE(header.find("#define FIR_LP_TAPS 25\n"), std::string::npos) << header;
    EXPECT_NE(header.find("static const int16_t fir_lp[FIR_LP_TAPS]"), std::string::npos) << header;
}

TEST_F(ExportTest, AFailedWriteIsReportedWithThePathAndTheReason) {
    selectFile("lp.filt");
    QTest::mouseClick(exportBut, Qt::LeftButton);
    auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(panel, nullptr);
    panel->reject();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "cancel writes nothing";

    const QString missing = QString::fromStdString((base / "gone" / "lp").string());
    // Calls the dialog's end handler directly, as if this path had been accepted, because the test
    // needs a folder that does not exist. The row selected above still names the design to export.
    window.savePanelDidEnd(true, missing, FirExportFormat::Csv);
    ASSERT_NE(activeAlert(), nullptr);
    // The message shows the path with its extension added, which is the file that could not be
    // written.
    EXPECT_TRUE(activeAlert()->text().contains(missing + ".csv"))
        << activeAlert()->text().toStdString();
    EXPECT_EQ(activeAlert()->informativeText(), "The folder does not exist.");
    clickAlertButton("OK");

    // The design vanished between listing and export.
    fs::remove(*library.designPath(DesignFolder::Filter, "lp"));
    window.savePanelDidEnd(true, dir.filePath("late"), FirExportFormat::Csv);
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_TRUE(activeAlert()->informativeText().contains("lp.filt"));
    // A design that cannot be read must not leave an empty or partial output file behind.
    EXPECT_FALSE(fs::exists(base / "late.csv"));
}

TEST_F(ExportTest, TheListFollowsSavesAndReturnsToTheApplicationKeepingTheSelection) {
    selectFile("lp.filt");
    saveFilter("another", widthIndexOfBits(8));
    EXPECT_EQ(table->model()->rowCount(), 3);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    // The selection has to stay with the design's name when the list is filled again, whatever row
    // the design then has.
    EXPECT_EQ(table->selectionModel()->selectedRows()[0].data().toString(), "lp.filt");

    // A design added from outside appears when the user comes back to the application.
    fs::copy_file(*library.designPath(DesignFolder::Filter, "lp"),
                  *library.designPath(DesignFolder::Filter, "copied"));
    // A plain file copy posts no notification, so the window does not know of the fourth design
    // yet.
    EXPECT_EQ(table->model()->rowCount(), 3);
    // Sent by hand in place of the user switching back to the application.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Coming back starts a new reading in batches, which has to finish before the rows are
    // counted.
    ASSERT_TRUE(window.finishReading());
    EXPECT_EQ(table->model()->rowCount(), 4);
    EXPECT_EQ(table->selectionModel()->selectedRows()[0].data().toString(), "lp.filt");
}

// The hardware export dialog of the selected design, driven through its controls.
class HardwareExportTest : public ExportTest {
protected:
    void SetUp() override {
        // The base SetUp shows the window and fills its table; the hardware button is looked up in
        // that same window.
        ExportTest::SetUp();
        hardwareBut = window.findChild<QPushButton*>("hardwareBut");
        ASSERT_NE(hardwareBut, nullptr);
    }

    // Selects the design and presses Export to Hardware; the dialog it opened, if any.
    BKLHardwareExportDialog* openDialog(const std::string& fileName = "lp.filt") {
        selectFile(fileName);
        QTest::mouseClick(hardwareBut, Qt::LeftButton);
        // The cast gives null when an alert came up in place of the dialog, which is how the
        // refusal test uses it.
        return qobject_cast<BKLHardwareExportDialog*>(QApplication::activeModalWidget());
    }
    // Finds a child by type and object name. A missing one is reported with its name, which tells
    // more than a bare null.
    template <class Control>
    static Control* control(QWidget* dialog, const char* name) {
        auto* found = dialog->findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString report(QWidget* dialog, const char* name) {
        return control<QLabel>(dialog, name)->text();
    }
    // Presses the dialog's Export… and answers the save dialog with the folder name it proposes
    // (checked against `proposed`) in the test folder, or with `name` when given.
    void exportAs(QWidget* dialog, const QString& proposed, const QString& name = {}) {
        // This function hides ExportTest::exportAs, so a test of this fixture that wants the CSV
        // export has to qualify the call.
        QTest::mouseClick(control<QPushButton>(dialog, "exportBut"), Qt::LeftButton);
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(panel, nullptr) << "no save dialog";
        EXPECT_EQ(panel->parentWidget(), dialog);
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        // Qt's own dialog is required here: a native panel would not take the folder and file name
        // set from the test in the same way.
        EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
        // The proposal has to be checked first, since the calls below replace it.
        EXPECT_EQ(QFileInfo(panel->selectedFiles().value(0)).fileName(), proposed);
        panel->setDirectory(dir.path());
        panel->selectFile(dir.filePath(name.isEmpty() ? proposed : name));
        QMetaObject::invokeMethod(panel, "accept");
        QApplication::processEvents();
    }
    // What filterHdl makes of the saved design under format.
    FilterHdl hardwareOf(const FixedPointFormat& format) {
        // Reads the saved design and runs the generator directly, which gives the report that the
        // dialog's labels should show. If the design cannot be read, the failure is recorded and
        // an empty result keeps the test from using a missing value.
        const auto design = model.readFilterDesign("lp.filt");
        EXPECT_TRUE(design.has_value());
        return design ? filterHdl(design->filter, design->name, format) : FilterHdl{};
    }
    static std::vector<std::string> filesIn(const fs::path& folder) {
        std::vector<std::string> names;
        // Lists one level only, folders included. A directory iterator promises no order, so the
        // names are sorted before they are compared.
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    QPushButton* hardwareBut = nullptr;
};

TEST_F(HardwareExportTest, TheButtonAlertsAsExportDoesWithoutASelectionOrForADoubleDesign) {
    EXPECT_EQ(hardwareBut->toolTip(),
              "Write a Verilog or VHDL filter of the selected design, with a testbench");
    QTest::mouseClick(hardwareBut, Qt::LeftButton);
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_EQ(activeAlert()->text(), "A Row must first be selected");
    clickAlertButton("OK");
    QApplication::processEvents();

    // The double design raises an alert, which is no hardware dialog, so openDialog answers null.
    EXPECT_EQ(openDialog("dbl.filt"), nullptr);
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_EQ(activeAlert()->informativeText(),
              "Filter Coefficient Width must be an Integer Value\n(Not Floating Point)");
    // No dialog was created at all, not merely one that stayed hidden.
    EXPECT_EQ(window.findChild<BKLHardwareExportDialog*>(), nullptr);
    clickAlertButton("OK");
}

TEST_F(HardwareExportTest, TheReportFollowsEveryOptionBeforeAnythingIsWritten) {
    BKLHardwareExportDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    auto* inputWidth = control<QSpinBox>(dialog, "inputWidthField");
    auto* outputWidth = control<QSpinBox>(dialog, "outputWidthField");
    auto* outputShift = control<QSpinBox>(dialog, "outputShiftField");
    auto* rounding = control<QComboBox>(dialog, "roundingPopup");
    auto* overflow = control<QComboBox>(dialog, "overflowPopup");
    auto* language = control<QComboBox>(dialog, "languagePopup");
    EXPECT_EQ(language->currentText(), "Verilog module + testbench");
    EXPECT_EQ(language->itemText(1), "VHDL entity + testbench");
    EXPECT_EQ(inputWidth->value(), 16);
    EXPECT_EQ(outputWidth->value(), 16);
    EXPECT_EQ(outputShift->text(), "Automatic");
    EXPECT_EQ(rounding->currentText(), "Convergent");
    EXPECT_EQ(overflow->currentText(), "Saturate");

    // One setting of the dialog paired with the same setting as the generator takes it. The two
    // indexes are positions in the popups and must name the same choices as the enum values:
    // rounding 0, 1 and 2 are Truncate, HalfUp and Convergent, and overflow 0 and 1 are Saturate
    // and Wrap.
    struct Case {
        const char* what;
        int input, output, shift;  // a shift below 0 is Automatic
        int roundingIndex, overflowIndex;
        Rounding rounding;
        Overflow overflowRule;
    };
    const Case cases[] = {
        {"defaults", 16, 16, -1, 2, 0, Rounding::Convergent, Overflow::Saturate},
        {"a wider output", 16, 24, -1, 2, 0, Rounding::Convergent, Overflow::Saturate},
        {"a wider input", 24, 16, -1, 0, 1, Rounding::Truncate, Overflow::Wrap},
        {"a shift that keeps the gain", 16, 16, 15, 1, 1, Rounding::HalfUp, Overflow::Wrap},
    };
    std::vector<FixedPointReport> shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inputWidth->setValue(c.input);
        outputWidth->setValue(c.output);
        outputShift->setValue(c.shift);
        rounding->setCurrentIndex(c.roundingIndex);
        overflow->setCurrentIndex(c.overflowIndex);
        // An empty shift stands for Automatic and matches -1 in the dialog's field; the next line
        // fills it in for cases with a fixed shift.
        FixedPointFormat format{c.input, c.output, c.rounding, c.overflowRule, std::nullopt};
        if (c.shift >= 0) format.outputShift = c.shift;
        const FilterHdl expected = hardwareOf(format);
        // A refused format carries no design, and the latency check below needs one.
        ASSERT_TRUE(expected.design.has_value()) << expected.refusal;
        const FixedPointReport& r = expected.report;
        EXPECT_EQ(report(dialog, "accumulatorValue"), QString("%1 bits").arg(r.accumulatorWidth));
        EXPECT_EQ(report(dialog, "shiftValue"), QString("%1 bits").arg(r.outputShift));
        // Equal taps on either side of the middle share a multiplier: 12 pairs and the centre tap
        // make 13.
        EXPECT_EQ(report(dialog, "multipliersValue"), "13") << "25 symmetric taps pair up";
        EXPECT_EQ(report(dialog, "latencyValue"),
                  QString("%1 clocks").arg(hdlLatency(expected.design->filter)));
        EXPECT_EQ(report(dialog, "sqnrValue"), QString::number(r.sqnrDb, 'f', 1) + " dB");
        const QColor overflowColour =
            control<QLabel>(dialog, "overflowValue")->palette().color(QPalette::WindowText);
        EXPECT_EQ(report(dialog, "overflowValue").startsWith("possible"), r.overflowPossible);
        // Comparing two truth values checks both ways: red when overflow is possible, and not red
        // when it is not.
        EXPECT_EQ(overflowColour == chart_style::warningRed(), r.overflowPossible);
        // Kept so that the cases can be compared with one another after the loop.
        shown.push_back(r);
    }
    EXPECT_GT(shown[1].sqnrDb, shown[0].sqnrDb) << "8 more output bits";
    // The input is 24 bits wide in place of 16, and those 8 bits pass straight into the
    // accumulator.
    EXPECT_EQ(shown[2].accumulatorWidth, shown[0].accumulatorWidth + 8);
    EXPECT_FALSE(shown[0].overflowPossible) << "the automatic shift keeps the top bits";
    ASSERT_TRUE(shown[3].overflowPossible) << "a Hamming low pass has a worst-case gain above 1";
    // The message gives the range of the 16-bit signed output, from -2^15 to 2^15 - 1.
    EXPECT_TRUE(report(dialog, "overflowValue").contains("-32768 to 32767"))
        << report(dialog, "overflowValue").toStdString();

    // The field follows typing, digit by digit.
    outputShift->setValue(-1);
    outputWidth->setFocus();
    outputWidth->selectAll();
    QTest::keyClicks(outputWidth, "24");
    // The last case left half-up rounding and wrapping selected, while shown[1] was convergent and
    // saturating. The two figures still agree to the one decimal shown.
    EXPECT_EQ(report(dialog, "sqnrValue"), QString::number(shown[1].sqnrDb, 'f', 1) + " dB");

    // A shift the accumulator cannot give: Export waits for one it can.
    inputWidth->setValue(32);
    outputShift->setValue(outputShift->maximum());
    // Only the accumulator width is used from this report, for the dialog's present input of 32
    // and output of 24 bits.
    const int acc32 =
        hardwareOf({32, 24, Rounding::Truncate, Overflow::Saturate, {}}).report.accumulatorWidth;
    // A shift has to stay below the accumulator width, so the field's maximum is one less.
    EXPECT_EQ(outputShift->value(), acc32 - 1);
    // A 2-bit input makes the accumulator far narrower, and the shift chosen for 32 bits no longer
    // fits. The dialog then refuses the setting and says why, instead of changing the shift by
    // itself.
    inputWidth->setValue(2);
    auto* exportBut = control<QPushButton>(dialog, "exportBut");
    EXPECT_FALSE(exportBut->isEnabled());
    EXPECT_TRUE(control<QLabel>(dialog, "refusalLabel")->text().contains("below the accumulator"))
        << control<QLabel>(dialog, "refusalLabel")->text().toStdString();
    // The automatic shift suits any accumulator, so the refusal goes away and Export can be
    // pressed again.
    outputShift->setValue(-1);
    EXPECT_TRUE(exportBut->isEnabled());
    EXPECT_TRUE(control<QLabel>(dialog, "refusalLabel")->isHidden());

    // The library folder is still the sole entry in the test folder after all these changes.
    EXPECT_EQ(filesIn(base), std::vector<std::string>{"Tavrin"}) << "nothing is written yet";
}

TEST_F(HardwareExportTest, TheKeyboardReachesEveryControlReturnExportsEscapeCancels) {
    BKLHardwareExportDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // A dialog counts as active as soon as its parent is: wait until it has the focus itself.
    ASSERT_TRUE(QTest::qWaitFor(
        [dialog] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }));
    // The order in which Tab should visit the controls; the loop compares the real focus with it
    // step by step.
    const char* order[] = {"languagePopup",    "inputWidthField", "outputWidthField",
                           "outputShiftField", "roundingPopup",   "overflowPopup",
                           "cancelBut",        "exportBut"};
    control<QWidget>(dialog, order[0])->setFocus();
    for (const char* name : order) {
        auto* expected = control<QWidget>(dialog, name);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus, expected)
            << name << " has not the focus, " << qPrintable(focus->objectName()) << " has";
        // The key goes to the widget that has the focus, so each step starts where the previous
        // one ended.
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Each option's label takes its control's mnemonic.
    const std::pair<Qt::Key, const char*> mnemonics[] = {
        {Qt::Key_L, "languagePopup"},    {Qt::Key_I, "inputWidthField"},
        {Qt::Key_U, "outputWidthField"}, {Qt::Key_H, "outputShiftField"},
        {Qt::Key_R, "roundingPopup"},    {Qt::Key_V, "overflowPopup"}};
    for (const auto& [key, name] : mnemonics) {
        QTest::keyClick(dialog, key, Qt::AltModifier);
        EXPECT_TRUE(control<QWidget>(dialog, name)->hasFocus()) << name;
    }

    // Return is sent to a spin box, not to the button, so it has to reach the dialog's default
    // button from a field.
    QTest::keyClick(control<QSpinBox>(dialog, "inputWidthField"), Qt::Key_Return);
    auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(panel, nullptr) << "Return presses Export…";
    panel->reject();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), dialog) << "the dialog stays after a cancel";
    QTest::keyClick(dialog, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Neither the cancelled save dialog nor Escape has written anything beside the library.
    EXPECT_EQ(filesIn(base), std::vector<std::string>{"Tavrin"});
}

TEST_F(HardwareExportTest, ANewFolderGetsTheModuleTestbenchHexFilesAndReadme) {
    BKLHardwareExportDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Both widths differ from the default of 16, so finding them in the README shows that the
    // dialog's settings reached the generator.
    control<QSpinBox>(dialog, "inputWidthField")->setValue(12);
    control<QSpinBox>(dialog, "outputWidthField")->setValue(20);
    exportAs(dialog, "fir_lp-verilog");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a written folder closes the dialog";
    const fs::path verilog = base / "fir_lp-verilog";
    ASSERT_TRUE(fs::is_directory(verilog));
    std::vector<std::string> expected = {"README.md", "fir_lp.v", "fir_lp_tb.v"};
    // Four stimuli with two files each give 8 hex files, and with the three above the folder holds
    // 11.
    for (const char* stimulus : {"chirp", "impulse", "random", "step"})
        for (const char* kind : {"expected_", "stimulus_"})
            expected.push_back(std::string(kind) + stimulus + ".hex");
    // Put in the same order that filesIn uses, where the capitals of README.md sort before small
    // letters.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(verilog), expected);
    const std::string readme = readFile(verilog / "README.md");
    EXPECT_NE(readme.find("input: 12 bits, output: 20 bits"), std::string::npos) << readme;
    EXPECT_NE(readFile(verilog / "fir_lp.v").find("module fir_lp"), std::string::npos);

    // The next export opens where the last one went, and proposes the language's folder.
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    control<QComboBox>(dialog, "languagePopup")->setCurrentIndex(1);
    QTest::mouseClick(control<QPushButton>(dialog, "exportBut"), Qt::LeftButton);
    auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(panel, nullptr);
    // This time the test sets no folder, so the dialog itself must have remembered the last one.
    // Accepting the proposal as it stands then writes next to the Verilog export.
    EXPECT_EQ(panel->directory().absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(QFileInfo(panel->selectedFiles().value(0)).fileName(), "fir_lp-vhdl");
    QMetaObject::invokeMethod(panel, "accept");
    QApplication::processEvents();
    EXPECT_TRUE(fs::exists(base / "fir_lp-vhdl" / "fir_lp.vhd"));
    EXPECT_TRUE(fs::exists(base / "fir_lp-vhdl" / "fir_lp_tb.vhd"));
    EXPECT_EQ(filesIn(verilog), expected) << "the Verilog folder is left as it was";
}

TEST_F(HardwareExportTest, AFolderHoldingFilesIsReplacedOnlyWhenAskedAnEmptyOneAtOnce) {
    const fs::path target = base / "fir_lp-verilog";
    fs::create_directories(target);
    // A file the export would not write itself, so it shows whether the folder was kept or
    // replaced.
    std::ofstream(target / "notes.txt") << "mine";
    BKLHardwareExportDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    exportAs(dialog, "fir_lp-verilog");
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr) << "choosing the folder again asks, rather than opening it";
    EXPECT_EQ(alert->text(), "\"fir_lp-verilog\" already exists. Do you want to replace it?");
    EXPECT_TRUE(alert->informativeText().contains(dir.path()))
        << alert->informativeText().toStdString();
    ASSERT_NE(alert->defaultButton(), nullptr);
    EXPECT_EQ(alert->defaultButton()->text(), "Cancel");
    clickAlertButton("Cancel");
    QApplication::processEvents();
    // Cancelling the alert goes back to the same hardware dialog, which the second export below
    // uses again.
    EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    EXPECT_EQ(filesIn(target), std::vector<std::string>{"notes.txt"});

    exportAs(dialog, "fir_lp-verilog");
    clickAlertButton("Replace");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Replace clears the old contents away; the new files are not mixed in among them.
    EXPECT_FALSE(fs::exists(target / "notes.txt"));
    EXPECT_TRUE(fs::exists(target / "fir_lp.v"));

    fs::create_directories(base / "empty");
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The proposal is checked as before, but the answer names the empty folder.
    exportAs(dialog, "fir_lp-verilog", "empty");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "an empty folder is not asked about";
    EXPECT_TRUE(fs::exists(base / "empty" / "fir_lp_tb.v"));
}

TEST_F(HardwareExportTest, AFailedWriteShowsTheReasonAndKeepsTheDialog) {
    // A regular file under the chosen name stands where the folder would have to go.
    std::ofstream(base / "taken") << "a file";
    BKLHardwareExportDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    exportAs(dialog, "fir_lp-verilog", "taken");
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_TRUE(activeAlert()->text().contains(dir.filePath("taken")))
        << activeAlert()->text().toStdString();
    EXPECT_TRUE(activeAlert()->informativeText().endsWith("exists and is not a folder."))
        << activeAlert()->informativeText().toStdString();
    clickAlertButton("OK");
    QApplication::processEvents();
    // The dialog stays open with its settings, so that the user can pick another name, and the
    // file in the way keeps its contents.
    EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    EXPECT_EQ(readFile(base / "taken"), "a file");
}

TEST_F(BrowseTest, TheWindowMenuShowsTheThreeWindows) {
    // The application gets a folder of its own below the test folder, apart from the fixture's
    // library.
    BKLApplication app(base / "app", std::nullopt);
    // The windows belong to app, so these pointers hold as long as app lives.
    const std::pair<QString, QWidget*> items[] = {{"Signal Inspector", &app.winSigInspector()},
                                                  {"Filter Inspector", &app.winFiltInspector()},
                                                  {"FIR Coefficient Export", &app.winFirExport()}};
    for (const auto& [title, window] : items) {
        QAction* show = nullptr;
        for (QAction* action : app.menuController().windowMenu()->actions())
            if (action->text() == title) show = action;
        ASSERT_NE(show, nullptr) << title.toStdString();
        // The window already exists but is not shown, so its being visible afterwards comes from
        // the menu action.
        EXPECT_FALSE(window->isVisible());
        show->trigger();
        EXPECT_TRUE(window->isVisible()) << title.toStdString();
    }
}

}  // namespace
}  // namespace tavrin
