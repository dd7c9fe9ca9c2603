// The two inspectors and the export window, driven through their tables, dialogs and alerts.
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/support/FilterWindowRecorder.h"
#include "designer_test_main.h"
#include "filter/BKLFilter.h"
#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "gui/browse/BKLWinFiltInspector.h"
#include "gui/browse/BKLWinFirExport.h"
#include "gui/browse/BKLWinSigInspector.h"
#include "gui/shell/BKLApplication.h"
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
    fs::path config = fs::temp_directory_path() /
                      ("tavrin-browse-screen-" + std::to_string(::getpid()) + ".json");
    WideOffscreenScreen() {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && platform != "offscreen") return;
        std::ofstream(config) << R"({"synchronousWindowSystemEvents": false,
            "windowFrameMargins": true, "screens": [{"name": "wide", "x": 0, "y": 0,
            "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray(config.c_str()));
    }
    ~WideOffscreenScreen() {
        std::error_code ec;
        fs::remove(config, ec);
    }
} wideOffscreenScreen;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QMessageBox* activeAlert() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

void clickAlertButton(const QString& text) {
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr) << "no alert is showing";
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == text) return QTest::mouseClick(button, Qt::LeftButton);
    FAIL() << "the alert has no button " << text.toStdString();
}

// The texts of one table column, top to bottom.
QStringList column(QTableView* table, int col) {
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, col).data().toString();
    return texts;
}

int columnTitled(QTableView* table, const QString& title) {
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (table->model()->headerData(c, Qt::Horizontal).toString() == title) return c;
    return -1;
}

void clickHeader(QTableView* table, int col) {
    QHeaderView* header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
}

void clickRow(QTableView* table, int row) {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(row, 0)).center());
}

class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        library.create();
        designer.setLibrary(&library);
    }
    void TearDown() override {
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
        for (auto setter : {&BKLSignal::setParm1, &BKLSignal::setParm3, &BKLSignal::setParm4,
                            &BKLSignal::setParm5, &BKLSignal::setParm6})
            (s.*setter)(Object::real(1));
        s.setParm2(Object::real(fs / 10));
        ASSERT_TRUE(writeDesignFile(s, *library.designPath(DesignFolder::Signal, name)));
        NotificationCenter::defaultCenter().post(kNotifyNewSigFile);
    }
    // A Hamming low pass saved by the filter designer model (which posts its notification).
    void saveFilter(const std::string& name, int width, double cutoff = 0.3) {
        designer.designFilterWithParameters({{keys::kFpUnits, Object::integer(kFilterUnitsNorm)},
                                             {keys::kFpFilterType, Object::integer(kLowPass)},
                                             {keys::kFpFilterWidth, Object::integer(width)},
                                             {keys::kFpWindowType, Object::integer(kHammingWindow)},
                                             {keys::kFpSamplingFreq, Object::real(0)},
                                             {keys::kFpCutoffFreq, Object::real(cutoff)},
                                             {keys::kFpCenterFreq, Object::real(0)},
                                             {keys::kFpFilterLength, Object::real(25)},
                                             {keys::kFpBetaUpsilon, Object::real(0)}});
        ASSERT_TRUE(designer.saveFilterDesignWithFileName(name));
    }
    std::string csvOf(const std::string& filterName) {
        BKLFirExportModel model(library);
        const fs::path out = base / "expected.csv";
        EXPECT_TRUE(model.openFilterFile(filterName + ".filt", out).written);
        return readFile(out);
    }

    QTemporaryDir dir;
    fs::path base{dir.path().toStdString()};
    DesignLibrary library{base / "Tavrin"};
    test::FilterWindowRecorder recorder;
    BKLFilterDesignerModel designer{&recorder};
};

TEST_F(BrowseTest, SignalInspectorShowsRowsSortsNumbersAndNeverKeepsASelection) {
    saveSignal("khz", 300000, kSignalKHz);
    saveSignal("ten", 10, kSignalMHz);
    saveSignal("nine", 9.5, kSignalMHz);
    std::ofstream(*library.designPath(DesignFolder::Signal, "broken")) << "broken";
    BKLInspectorSigModel model(library);
    BKLWinSigInspector window(model);
    window.showBKLWinSigInspector();
    auto* table = window.findChild<QTableView*>("table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(window.windowTitle(), "Signal Inspector");
    ASSERT_EQ(table->model()->rowCount(), 3);

    const int fs = columnTitled(table, "fs (MHz)");
    const int a2 = columnTitled(table, "A₂ (V)");
    ASSERT_GE(fs, 0);
    clickHeader(table, fs);
    EXPECT_EQ(column(table, fs), QStringList({"9.5", "10", "300"}));
    EXPECT_EQ(column(table, columnTitled(table, "fₐ, fₐ₁ (MHz)")),
              QStringList({"0.95", "1", "30"}));
    EXPECT_EQ(column(table, a2), QStringList({"", "", ""}));
    clickHeader(table, fs);
    EXPECT_EQ(column(table, fs), QStringList({"300", "10", "9.5"}));

    clickRow(table, 1);
    EXPECT_FALSE(table->selectionModel()->hasSelection());

    // A save in the signal designer while the window is open shows up at once, in the sorted
    // place.
    BKLSignalDesignerModel signalDesigner;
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
    EXPECT_EQ(column(table, fs), QStringList({"300", "100", "10", "9.5"}));

    // Hidden, the window reads the folder again only when it is shown.
    window.hide();
    saveSignal("one", 1, kSignalMHz);
    EXPECT_EQ(window.inspectorDataArray().size(), 4u);
    window.showBKLWinSigInspector();
    EXPECT_EQ(table->model()->rowCount(), 5);
}

TEST_F(BrowseTest, FilterInspectorAddsASavedDesignAndSortsTextsOfNumbersByValue) {
    BKLInspectorFiltModel model(library);
    BKLWinFiltInspector window(model);
    window.showBKLWinFiltInspector();
    auto* table = window.findChild<QTableView*>("table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->rowCount(), 0);

    saveFilter("wide", 5, 0.75);
    saveFilter("narrow", 5, 0.125);
    ASSERT_EQ(table->model()->rowCount(), 2);
    const int cutoff = columnTitled(table, "fcutoff");
    clickHeader(table, cutoff);
    EXPECT_EQ(column(table, cutoff), QStringList({"0.12500", "0.75000"}));
    EXPECT_EQ(column(table, columnTitled(table, "fs")), QStringList({"", ""}));
    EXPECT_EQ(column(table, columnTitled(table, "Units")), QStringList({"Norm", "Norm"}));
}

// The right edge of the table's last column, in its viewport's coordinates.
int lastColumnRight(QTableView* table) {
    const QHeaderView* header = table->horizontalHeader();
    const int last = header->count() - 1;
    return header->sectionViewportPosition(last) + header->sectionSize(last);
}

TEST_F(BrowseTest, TheInspectorsOpenWideEnoughForEveryColumn) {
    saveSignal("aSignalWithARatherLongName", 300000, kSignalKHz);
    saveFilter("aFilterWithARatherLongName", widthIndexOfBits(16));
    BKLInspectorSigModel sigModel(library);
    BKLWinSigInspector sig(sigModel);
    BKLInspectorFiltModel filtModel(library);
    BKLWinFiltInspector filt(filtModel);
    for (BKLBrowseWindow* window :
         {static_cast<BKLBrowseWindow*>(&sig), static_cast<BKLBrowseWindow*>(&filt)}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* table = window->findChild<QTableView*>("table");
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->model()->rowCount(), 1);
        const QRect room = window->screen()->availableGeometry();
        EXPECT_LE(window->width(), room.width());
        EXPECT_LE(window->height(), room.height());
        // Columns as wide as their contents: a name cut short would not count.
        EXPECT_GT(table->columnWidth(0), table->fontMetrics().horizontalAdvance(
                                             table->model()->index(0, 0).data().toString()));
        EXPECT_LE(lastColumnRight(table), table->viewport()->width())
            << "screen " << room.width() << " px, window " << window->width() << " px";
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    }
}

TEST_F(BrowseTest, AnInspectorWiderThanTheScreenStopsAtItsEdge) {
    saveSignal(std::string(240, 'w'), 300, kSignalMHz);
    BKLInspectorSigModel model(library);
    BKLWinSigInspector window(model);
    window.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* table = window.findChild<QTableView*>("table");
    ASSERT_GT(lastColumnRight(table), window.screen()->availableGeometry().width());
    EXPECT_LE(window.frameGeometry().width(), window.screen()->availableGeometry().width());
}

class ExportTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        saveFilter("lp", widthIndexOfBits(16));
        saveFilter("dbl", kWidthDouble);
        window.showBKLWinFirExport();
        table = window.findChild<QTableView*>("table");
        exportBut = window.findChild<QPushButton*>("exportBut");
        ASSERT_NE(table, nullptr);
        ASSERT_NE(exportBut, nullptr);
    }

    void selectFile(const std::string& fileName) {
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->model()->index(row, 0).data().toString().toStdString() == fileName)
                return clickRow(table, row);
        FAIL() << "no row " << fileName;
    }
    // Presses Export and answers the save dialog with a name in the test folder.
    void exportAs(const QString& name, const QString& nameFilter = {}) {
        QTest::mouseClick(exportBut, Qt::LeftButton);
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(panel, nullptr) << "no save dialog";
        EXPECT_EQ(panel->parentWidget(), &window);
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        if (!nameFilter.isEmpty()) panel->selectNameFilter(nameFilter);
        panel->setDirectory(dir.path());
        panel->selectFile(dir.filePath(name));
        QMetaObject::invokeMethod(panel, "accept");
        QApplication::processEvents();
    }

    BKLFirExportModel model{library};
    BKLWinFirExport window{model};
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
    EXPECT_EQ(cells, QStringList({"lp.filt", "Low Pass", "25", "16-bit"}));
}

TEST_F(ExportTest, TheKeyboardAloneSelectsAndExports) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_TRUE(exportBut->hasFocus());
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    auto* opened = QApplication::activeModalWidget();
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
    EXPECT_EQ(window.findChild<QFileDialog*>(), nullptr);
    clickAlertButton("OK");
}

TEST_F(ExportTest, ANameGetsItsExtensionOnceAndAnExistingFileIsReplacedOnlyWhenAsked) {
    selectFile("lp.filt");
    exportAs("coeffs");
    const fs::path coeffs = base / "coeffs.csv";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(fs::exists(coeffs));
    EXPECT_EQ(readFile(coeffs), csvOf("lp"));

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
    EXPECT_FALSE(fs::exists(base / "coeffs.csv.csv"));
}

TEST_F(ExportTest, TheDialogOffersAHeaderBesideTheCsv) {
    selectFile("lp.filt");
    exportAs("taps", "C header (*.h)");
    const std::string header = readFile(base / "taps.h");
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
    window.savePanelDidEnd(true, missing, FirExportFormat::Csv);
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_TRUE(activeAlert()->text().contains(missing + ".csv"))
        << activeAlert()->text().toStdString();
    EXPECT_EQ(activeAlert()->informativeText(), "The folder does not exist.");
    clickAlertButton("OK");

    // The design vanished between listing and export.
    fs::remove(*library.designPath(DesignFolder::Filter, "lp"));
    window.savePanelDidEnd(true, dir.filePath("late"), FirExportFormat::Csv);
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_TRUE(activeAlert()->informativeText().contains("lp.filt"));
    EXPECT_FALSE(fs::exists(base / "late.csv"));
}

TEST_F(ExportTest, TheListFollowsSavesAndReturnsToTheApplicationKeepingTheSelection) {
    selectFile("lp.filt");
    saveFilter("another", widthIndexOfBits(8));
    EXPECT_EQ(table->model()->rowCount(), 3);
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows()[0].data().toString(), "lp.filt");

    // A design added from outside appears when the user comes back to the application.
    fs::copy_file(*library.designPath(DesignFolder::Filter, "lp"),
                  *library.designPath(DesignFolder::Filter, "copied"));
    EXPECT_EQ(table->model()->rowCount(), 3);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(table->model()->rowCount(), 4);
    EXPECT_EQ(table->selectionModel()->selectedRows()[0].data().toString(), "lp.filt");
}

TEST_F(BrowseTest, TheWindowMenuShowsTheThreeWindows) {
    BKLApplication app(base / "app", std::nullopt);
    const std::pair<QString, QWidget*> items[] = {{"Signal Inspector", &app.winSigInspector()},
                                                  {"Filter Inspector", &app.winFiltInspector()},
                                                  {"FIR Coefficient Export", &app.winFirExport()}};
    for (const auto& [title, window] : items) {
        QAction* show = nullptr;
        for (QAction* action : app.menuController().windowMenu()->actions())
            if (action->text() == title) show = action;
        ASSERT_NE(show, nullptr) << title.toStdString();
        EXPECT_FALSE(window->isVisible());
        show->trigger();
        EXPECT_TRUE(window->isVisible()) << title.toStdString();
    }
}

}  // namespace
}  // namespace tavrin
