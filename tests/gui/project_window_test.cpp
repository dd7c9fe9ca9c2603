// The project window driven through its controls, with the real model, charts and sample designs.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "designer_test_main.h"
#include "gui/charts/BKLViewBlockDiagram.h"
#include "gui/charts/BKLViewProjFreq.h"
#include "gui/charts/BKLViewProjTime.h"
#include "gui/project/BKLWinProject.h"
#include "gui/shell/BKLApplication.h"
#include "platform/NotificationCenter.h"
#include "project/BKLProject.h"
#include "project/project_keys.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Drives a BKLWinProject through its child widgets, found by object name, and checks what comes of
// it in the widgets, the charts, the model and the files on disk. The fixture gives each test its
// own temporary library seeded with the samples, which the model and the window share. A test
// presents a kind of project, sets the lists and steppers, and presses Design. Saving and opening
// then go through modal sheets and alerts, which the helpers reach as the application's active
// modal widget, so a dialog left open stands in the way of the next step. The last test builds the
// whole application instead, to check that its menus lead to the same window.
const fs::path kSamples = fs::path(TAVRIN_SOURCE_ROOT) / "resources" / "samples";

// Keeps the order of the list, so comparing the result checks the order as well as the contents.
// Where order does not matter, the caller sorts first.
QStringList items(const QComboBox* popup) {
    QStringList all;
    for (int i = 0; i < popup->count(); ++i) all << popup->itemText(i);
    return all;
}

// Null both when nothing modal is open and when the modal widget is something else, such as the
// save sheet. Tests rely on this to assert that an open raised no alert.
QMessageBox* activeAlert() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// Finds the button by its exact label. A failed assertion leaves only this helper, so the calling
// test carries on after it.
void clickAlertButton(const QString& text) {
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr) << "no alert is showing";
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == text) return QTest::mouseClick(button, Qt::LeftButton);
    // Reached only when no label matched, since a match returns from inside the loop.
    FAIL() << "the alert has no button " << text.toStdString();
}

// A project file of the given parameters.
BKLProject projectOf(int kind, int sign1, int sign2, int L, int M, int filterChoice,
                     const char* filter, const char* one, const char* two) {
    // Stores the raw codes unchecked, so a test can write a project that the controls could not
    // produce, such as a sign code of 5. For example, projectOf(2, 0, 2, 12, 11, 1, ...) is a
    // Multirate project with L 12 and M 11.
    BKLProject p;
    p.setBlockDiagramNumber(Object::integer(kind));
    p.setSignalOneSign(Object::integer(sign1));
    p.setSignalTwoSign(Object::integer(sign2));
    p.setMultirateL(Object::integer(L));
    p.setMultirateM(Object::integer(M));
    p.setMultirateFilterType(Object::integer(filterChoice));
    p.setFilterName(Object::string(filter));
    p.setSignalOneName(Object::string(one));
    p.setSignalTwoName(Object::string(two));
    return p;
}

// GoogleTest builds a new fixture object for every TEST_F, so files removed or added by one test
// do not reach another.
class ProjectWindowTest : public ::testing::Test {
protected:
    // The library is created and seeded before the window is built on it, so the samples are in
    // place when the lists are filled. The window is not shown here; presenting a kind does that.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        library.create();
        library.seedFrom(kSamples);
        model.setLibrary(&library);
        window = std::make_unique<BKLWinProject>(model, library);
        window->resize(1100, 800);
    }

    // Some tests end with an alert still open. Modal widgets can be stacked, so the loop closes
    // the active one and asks again until none is left, which relies on each of them accepting
    // close().
    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }

    // Looks through all descendants for a child with both this object name and type T, so a wrong
    // type is reported just as a missing name is. The check is an EXPECT because ASSERT needs a
    // function returning void; the name is therefore logged before a caller uses the null pointer.
    template <class T>
    T* control(const char* name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox* popup(const char* name) { return control<QComboBox>(name); }
    QSpinBox* stepper(const char* name) { return control<QSpinBox>(name); }
    QString text(const char* name) { return control<QLineEdit>(name)->text(); }
    QLineEdit* field(const char* name) { return control<QLineEdit>(name); }
    // isVisible() also needs every ancestor up to the window to be visible, so this is false for
    // all controls until a kind has been presented.
    bool shown(const char* name) { return control<QWidget>(name)->isVisible(); }
    BKLViewProjTime* timeView() { return control<BKLViewProjTime>("viewProjTime"); }
    BKLViewProjFreq* freqView() { return control<BKLViewProjFreq>("viewProjFreq"); }

    // findText gives -1 for an absent item, and setting that index would silently clear the
    // choice. The assertion stops here and names the item instead.
    void select(const char* popupName, const QString& item) {
        QComboBox* p = popup(popupName);
        const int index = p->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        p->setCurrentIndex(index);
    }
    // As the user picks a graph: the list changes and sends its action.
    void chooseGraph(int index) {
        // QComboBox emits activated() only for a user's pick, not for setCurrentIndex, so it is
        // sent by hand. The index is set first so that a slot reading the list sees the new item.
        popup("graphPopUp")->setCurrentIndex(index);
        emit popup("graphPopUp")->activated(index);
    }
    void pressDesign() { QTest::mouseClick(control<QPushButton>("designBut"), Qt::LeftButton); }

    // The Sum & Filter Model on two sample cosines at 300 MHz through the 300 MHz low pass.
    void designSumAndFilter() {
        // The common starting point of the tests that need valid results, for instance to save.
        // Both signals and the filter must have the same sampling rate, or the run ends in a note
        // instead. The empty note and the full-length time array show that the run really
        // succeeded.
        window->showBKLWinProjectOne();
        select("signalOnePopUp", "Cos10M3Fs300");
        select("signalTwoPopUp", "Cos35Fs300");
        select("filterPopUp", "lp300fc25");
        pressDesign();
        ASSERT_EQ(text("noteField"), "");
        ASSERT_EQ(window->theTimeArray().size(), BKLProjectModel::kTimeArrayLength);
    }

    fs::path file(DesignFolder folder, const char* name) const {
        // Names are given without their extension, while the open sheet and the notifications
        // carry it: a test writes "wide" here and opens "wide.tavrin". The result is dereferenced
        // unchecked, so the name must be one for which the library gives a path.
        return *library.designPath(folder, name);
    }

    void saveAs(const QString& name) {
        // The call returns while the sheet is still open, which is what lets the helper fill it
        // in. A sheet running its own event loop would not hand control back until it was closed.
        window->saveAsMenuItem();
        QWidget* sheet = QApplication::activeModalWidget();
        ASSERT_NE(sheet, nullptr);
        // A window with no valid design refuses before it asks a name.
        if (qobject_cast<QMessageBox*>(sheet)) return;
        sheet->findChild<QLineEdit*>("saveSheetText")->setText(name);
        // When the name is already taken, this click leaves a replace question open, which the
        // caller has to answer.
        QTest::mouseClick(sheet->findChild<QPushButton*>("saveSheetSaveButton"), Qt::LeftButton);
    }

    // Opens the project of that name through the open sheet.
    void open(const QString& fileName) {
        window->openMenuItem();
        // The question about unsaved work comes before the sheet, so it has to be answered before
        // the active modal widget is read. The result is ignored, so opening goes on whether or
        // not the question came up.
        test::answerReplaceQuestion("Discard");
        QWidget* sheet = QApplication::activeModalWidget();
        ASSERT_NE(sheet, nullptr);
        auto* table = sheet->findChild<QTableView*>("openSheetTable");
        // Searches the first column downwards from the first row and asks for one hit at most, so
        // a size of 0 means that the sheet does not list the file.
        const auto match = table->model()->match(table->model()->index(0, 0), Qt::DisplayRole,
                                                 fileName, 1, Qt::MatchExactly);
        ASSERT_EQ(match.size(), 1) << fileName.toStdString();
        table->selectRow(match.first().row());
        QTest::mouseClick(sheet->findChild<QPushButton*>("openSheetOpenButton"), Qt::LeftButton);
    }

    // The order of these members matters. The library takes its path from dir, and the window
    // holds on to the model and the library. Destruction runs in reverse, so the window goes first
    // and the temporary folder is deleted last.
    QTemporaryDir dir;
    DesignLibrary library{fs::path(dir.path().toStdString()) / "Tavrin"};
    BKLProjectModel model;
    std::unique_ptr<BKLWinProject> window;
};

// Presents one kind after the other in the same window, so it checks both what each kind shows and
// what is left over from the first.
TEST_F(ProjectWindowTest, EachKindShowsItsTitlesDiagramAndControls) {
    designSumAndFilter();
    EXPECT_EQ(window->sheets().designTitle(), "(Untitled)");
    EXPECT_EQ(items(popup("graphPopUp")), QStringList({"Input: x[n]", "Output: y[n]"}));
    EXPECT_EQ(control<BKLViewBlockDiagram>("viewBlockDiagram")->blockDiagramIndex(), 1);
    for (const char* sign : {"signalOneSignPopUp", "signalTwoSignPopUp"})
        EXPECT_EQ(items(popup(sign)), QStringList({"+1", "-1", "0"}));
    EXPECT_TRUE(shown("filterPopUp"));
    EXPECT_TRUE(shown("filterLabel"));
    for (const char* rate :
         {"multirateLStepper", "multirateMField", "multirateLLabel", "autoFilterGenBut"})
        EXPECT_FALSE(shown(rate)) << rate;
    // Moves the sign list and the graph list off their first items. Without this the checks for
    // index 0 after the switch would pass even if nothing had been reset.
    popup("signalTwoSignPopUp")->setCurrentIndex(2);
    chooseGraph(1);

    // Presenting the Multirate Model replaces the titles, clears both charts and starts over
    // from the first item of every list, showing the input.
    window->showBKLWinProjectTwo();
    // Here the answer is checked: the finished design has not been saved, so changing the kind
    // must ask before discarding it.
    EXPECT_TRUE(test::answerReplaceQuestion("Discard"));
    EXPECT_EQ(items(popup("graphPopUp")), QStringList({"Input: x[n]", "Output: y[k]"}));
    EXPECT_EQ(popup("graphPopUp")->currentIndex(), 0);
    EXPECT_EQ(popup("signalTwoSignPopUp")->currentIndex(), 0);
    EXPECT_EQ(popup("signalOnePopUp")->currentIndex(), 0);
    EXPECT_TRUE(window->theTimeArray().empty());
    EXPECT_TRUE(window->theFreqArray().empty());
    // The graph was on the output before the switch, so both charts have to go back to their input
    // halves together with the list.
    EXPECT_EQ(timeView()->half().sampleBase, BKLViewProjTime::kInputHalf.sampleBase);
    EXPECT_EQ(freqView()->half().sampleBase, BKLViewProjFreq::kInputHalf.sampleBase);
    EXPECT_EQ(control<BKLViewBlockDiagram>("viewBlockDiagram")->blockDiagramIndex(), 2);
    EXPECT_EQ(window->projectFolder(), DesignFolder::ProjectTwo);
    for (const char* rate :
         {"multirateLStepper", "multirateMField", "multirateLLabel", "autoFilterGenBut"})
        EXPECT_TRUE(shown(rate)) << rate;

    // The automatic filter is chosen at first: the filter list hides until the user's is chosen.
    EXPECT_TRUE(control<QRadioButton>("autoFilterBut")->isChecked());
    EXPECT_FALSE(shown("filterPopUp"));
    QTest::mouseClick(control<QRadioButton>("userFilterBut"), Qt::LeftButton);
    EXPECT_TRUE(shown("filterPopUp"));
    EXPECT_TRUE(shown("filterLabel"));
    QTest::mouseClick(control<QRadioButton>("autoFilterBut"), Qt::LeftButton);
    EXPECT_FALSE(shown("filterPopUp"));
    EXPECT_FALSE(shown("filterLabel"));
}

// Uses a window of its own, because the fixture's was already resized to 1100 by 800. On a screen
// with 1920 by 1080 available, the limits are 1536 and 864 unless the smallest possible size is
// larger.
TEST_F(ProjectWindowTest, TheFirstSizeFitsTheScreen) {
    BKLWinProject fresh(model, library);
    fresh.showBKLWinProjectTwo();
    // At most 0.8 of the screen, unless the window cannot be that small.
    const QSize available = fresh.screen()->availableGeometry().size();
    const QSize smallest = fresh.minimumSizeHint();
    // The factor 1.0 turns the integer size into a double, since std::max needs both arguments to
    // be of one type.
    EXPECT_LE(fresh.width(), std::max(0.8 * available.width(), 1.0 * smallest.width()));
    EXPECT_LE(fresh.height(), std::max(0.8 * available.height(), 1.0 * smallest.height()));
}

// Both lists are sorted before comparing, so the test fixes which designs are offered but not
// their order. The sort goes by character code, which puts "lp300fc25" before "lpNormfcp333" and
// "Cos10M3Fs300" before "Cos1MHz".
TEST_F(ProjectWindowTest, ListsHoldTheLibrarysDesigns) {
    window->showBKLWinProjectOne();
    QStringList filters = items(popup("filterPopUp"));
    filters.sort();
    EXPECT_EQ(filters, QStringList({"bp50fc3fcntr15", "bpNormFcp5Fcutp025", "hp20fc5cheby3p5",
                                    "lp20fc2cheby4", "lp300fc25", "lpNormfcp333"}));
    // The trailing underscore is needed because Qt defines signals as a macro.
    QStringList signals_ = items(popup("signalOnePopUp"));
    signals_.sort();
    EXPECT_EQ(signals_, QStringList({"Cos10M3Fs300", "Cos1MHz", "Cos35Fs300", "Mixer25MHz5MHz",
                                     "NoisyCosine3MHz"}));
    EXPECT_EQ(items(popup("signalTwoPopUp")), items(popup("signalOnePopUp")));
    EXPECT_EQ(popup("filterPopUp")->currentIndex(), 0);
}

TEST_F(ProjectWindowTest, TheOutputReadsAsTheGraphListNamesIt) {
    // Multirate comes twice, the second time after the other kind, so a name left over from Sum &
    // Filter would be caught on the way back.
    for (const int kind : {kMultirate, kSumAndFilter, kMultirate}) {
        SCOPED_TRACE(kind);
        if (kind == kMultirate)
            window->showBKLWinProjectTwo();
        else
            window->showBKLWinProjectOne();
        test::answerReplaceQuestion("Discard");
        const QString listed = popup("graphPopUp")->itemText(1);
        // Only the end is compared, because the list puts "Output: " in front of the name that the
        // chart uses.
        EXPECT_TRUE(listed.endsWith(QString::fromStdString(timeView()->interactive().outputName())))
            << listed.toStdString();
    }
}

// Types into the L field as a user would and reads the result from the stepper. Blanks around the
// number are accepted, so " 7 " gives 7, while 13, 0, a fraction or a letter leaves the stepper
// alone and writes a note.
TEST_F(ProjectWindowTest, LAndMTakeATypedWholeNumberFromOneToTwelve) {
    window->showBKLWinProjectTwo();
    // Focus and key handling depend on the window being active, so the typing must not start
    // earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        const char* typed;
        int value;  // 0: refused, the stepper keeps 1
    } cases[] = {{"11", 11}, {"12", 12}, {" 7 ", 7}, {"13", 0}, {"0", 0}, {"2.5", 0}, {"x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from 1 with an empty note. Otherwise the value or the error left by the
        // case before could pass for the result of this one.
        stepper("multirateLStepper")->setValue(1);
        field("noteField")->clear();
        QLineEdit* l = field("multirateLField");
        l->setFocus();
        l->selectAll();
        QTest::keyClicks(l, c.typed);
        // Tab moves the focus away, which ends the edit and makes the window take or refuse the
        // text.
        QTest::keyClick(l, Qt::Key_Tab);
        EXPECT_EQ(stepper("multirateLStepper")->value(), c.value ? c.value : 1);
        // Checks both directions: a refused entry must leave the note, and an accepted one must
        // not.
        EXPECT_EQ(text("noteField").startsWith("ERROR - L \""), c.value == 0);
    }
    // A refused factor runs nothing; Return in the field designs with good ones.
    field("multirateLField")->setText("1");
    QLineEdit* m = field("multirateMField");
    m->setFocus();
    m->selectAll();
    QTest::keyClicks(m, "12");
    QTest::keyClick(m, Qt::Key_Return);
    // The Design button was not pressed, so the 12 in the parameters comes from the run that
    // Return started.
    EXPECT_EQ(window->projectParameterDictionary().at(keys::kModMultirateM).integerValue(), 12);
}

// Uses the stale state of the time chart as a sign of whether a run took place: changing a choice
// sets it and a design clears it.
TEST_F(ProjectWindowTest, ReturnDesignsOnlyFromAFieldOrTheDesignButton) {
    designSumAndFilter();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Picking an item of an open pop-up with Return picks it and runs nothing.
    popup("signalOneSignPopUp")->setFocus();
    // On a closed list the Down key moves to the next item at once, which puts the charts out of
    // date without running anything.
    QTest::keyClick(popup("signalOneSignPopUp"), Qt::Key_Down);
    ASSERT_TRUE(timeView()->isStale());
    QTest::keyClick(popup("signalOneSignPopUp"), Qt::Key_Return);
    EXPECT_TRUE(timeView()->isStale());
    // The focused Save… saves (its sheet opens), Design designs.
    auto* save = control<QPushButton>("saveProjectBut");
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    QWidget* sheet = QApplication::activeModalWidget();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->findChild<QLineEdit*>("saveSheetText"), nullptr);
    // The sheet is modal and would keep the following keys from the window, so it is closed
    // without saving.
    sheet->close();
    // Save designed first, so the charts match again; a new choice makes them out of date.
    EXPECT_FALSE(timeView()->isStale());
    popup("signalOneSignPopUp")->setFocus();
    QTest::keyClick(popup("signalOneSignPopUp"), Qt::Key_Down);
    ASSERT_TRUE(timeView()->isStale());
    auto* design = control<QPushButton>("designBut");
    design->setFocus();
    QTest::keyClick(design, Qt::Key_Return);
    EXPECT_FALSE(timeView()->isStale());
}

// Removes two designs that a saved project refers to, then opens it. Both must be named in a
// single alert, the filter first and one to a line, rather than only the first one found missing.
TEST_F(ProjectWindowTest, AFailedOpenNamesTheDesignsTheProjectLacks) {
    designSumAndFilter();
    saveAs("lacking");
    fs::remove(file(DesignFolder::Signal, "Cos35Fs300"));
    fs::remove(file(DesignFolder::Filter, "lp300fc25"));
    // The files were deleted behind the window's back, so the notification is what makes it read
    // the folders again.
    NotificationCenter::defaultCenter().post(kNotifyNewSigFile);
    window->sheets().openDesignNamed("lacking");
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText(),
              "The filter design \"lp300fc25\" no longer exists.\n"
              "The signal design \"Cos35Fs300\" no longer exists.");
    alert->close();
}

// The zoom stepper holds an exponent: the magnification is 2 to the power of its value. Its start
// value 4 therefore reads "x16", and its range of 0 to 8 runs from "x1" to "x256".
TEST_F(ProjectWindowTest, SteppersWrapAndShowTheirValues) {
    window->showBKLWinProjectTwo();
    EXPECT_EQ(text("zoomField"), "x16");
    EXPECT_EQ(timeView()->zoomFactor(), 16.0f);
    EXPECT_EQ(text("multirateLField"), "1");
    // Each row sets a start value, sends one key and gives the value and text expected after it.
    // Rows starting at an end of the range check wrapping, such as L from 12 up to 1, and the
    // others check a plain step, such as 10 to 11.
    const struct {
        const char* stepper;
        const char* field;
        int from;
        Qt::Key key;
        int to;
        const char* shows;
    } cases[] = {
        {"multirateLStepper", "multirateLField", 12, Qt::Key_Up, 1, "1"},
        {"multirateLStepper", "multirateLField", 1, Qt::Key_Down, 12, "12"},
        {"multirateLStepper", "multirateLField", 10, Qt::Key_Up, 11, "11"},
        {"multirateMStepper", "multirateMField", 4, Qt::Key_Up, 5, "5"},
        {"multirateMStepper", "multirateMField", 12, Qt::Key_Up, 1, "1"},
        {"zoomStepper", "zoomField", 0, Qt::Key_Down, 8, "x256"},
        {"zoomStepper", "zoomField", 8, Qt::Key_Up, 0, "x1"},
        {"zoomStepper", "zoomField", 2, Qt::Key_Up, 3, "x8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stepper << " from " << c.from);
        stepper(c.stepper)->setValue(c.from);
        QTest::keyClick(stepper(c.stepper), c.key);
        EXPECT_EQ(stepper(c.stepper)->value(), c.to);
        EXPECT_EQ(text(c.field), c.shows);
    }
    // The last row left the zoom stepper at 3, so the chart must draw at 2 to the power of 3,
    // which is 8.
    EXPECT_EQ(timeView()->zoomFactor(), 8.0f);

    // The design reads the steppers.
    stepper("multirateLStepper")->setValue(3);
    stepper("multirateMStepper")->setValue(2);
    pressDesign();
    EXPECT_EQ(window->projectParameterDictionary().at(keys::kModMultirateL).integerValue(), 3);
    EXPECT_EQ(window->projectParameterDictionary().at(keys::kModMultirateM).integerValue(), 2);

    // New resets the steppers, and the chart draws at the zoom the field shows.
    window->newMenuItem();
    test::answerReplaceQuestion("Discard");
    EXPECT_EQ(text("zoomField"), "x16");
    EXPECT_EQ(timeView()->zoomFactor(), 16.0f);
    EXPECT_EQ(text("multirateLField"), "1");
    EXPECT_EQ(stepper("multirateMStepper")->value(), 1);
}

// A zoom of 6 gives 64, which differs from the starting 16, so a zoom reset by switching graphs
// would show.
TEST_F(ProjectWindowTest, TheGraphListSwitchesBothChartsAndKeepsTheZoom) {
    designSumAndFilter();
    stepper("zoomStepper")->setValue(6);
    chooseGraph(1);
    EXPECT_EQ(timeView()->half().sampleBase, BKLViewProjTime::kOutputHalf.sampleBase);
    EXPECT_EQ(freqView()->half().sampleBase, BKLViewProjFreq::kOutputHalf.sampleBase);
    EXPECT_EQ(timeView()->zoomFactor(), 64.0f);
    chooseGraph(0);
    // The input half begins at the start of the header data, hence the base of 0.
    EXPECT_EQ(timeView()->half().headerBase, 0u);
    EXPECT_EQ(freqView()->half().headerBase, 0u);
    EXPECT_EQ(timeView()->zoomFactor(), 64.0f);
}

// The dictionary holds the same nine entries for either kind, so L and M are in it even though Sum
// & Filter hides their steppers. The other seven are checked by value below.
TEST_F(ProjectWindowTest, DesignSendsTheNineParametersOfTheControls) {
    designSumAndFilter();
    popup("signalOneSignPopUp")->setCurrentIndex(1);
    popup("signalTwoSignPopUp")->setCurrentIndex(2);
    pressDesign();
    const Dictionary& p = window->projectParameterDictionary();
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(p.at(keys::kModBlockDiagram).integerValue(), kSumAndFilter);
    EXPECT_EQ(p.at(keys::kModFilterName).stringValue(), "lp300fc25");
    EXPECT_EQ(p.at(keys::kModSigOneName).stringValue(), "Cos10M3Fs300");
    EXPECT_EQ(p.at(keys::kModSigTwoName).stringValue(), "Cos35Fs300");
    // The sign lists read "+1", "-1", "0", so index 1 gives kSignMinus and index 2 gives
    // kSignUnused.
    EXPECT_EQ(p.at(keys::kModSigOneSign).integerValue(), kSignMinus);
    EXPECT_EQ(p.at(keys::kModSigTwoSign).integerValue(), kSignUnused);
    EXPECT_EQ(p.at(keys::kModMultirateFilt).integerValue(), kAutomaticFilter);
    EXPECT_EQ(model.signalOneSign(), kSignMinus);
    EXPECT_EQ(model.signalTwoSign(), kSignUnused);
}

TEST_F(ProjectWindowTest, RatesThatDoNotFitShowTheKindsNoteAndKeepTheCharts) {
    designSumAndFilter();
    // Taken as a copy, so that it still holds the earlier results if the window's own array
    // changes in the next run.
    const std::vector<double> before = window->theTimeArray();
    select("filterPopUp", "lp20fc2cheby4");  // a 20 KHz filter for 300 MHz signals
    pressDesign();
    EXPECT_EQ(text("noteField"), "ERROR - Both x₁[n] and x₂[n] must have same fs as H[n]");
    EXPECT_EQ(window->theTimeArray(), before);
}

TEST_F(ProjectWindowTest, AnEmptyFilterFolderLeavesDesignSilent) {
    // The folder is emptied before the kind is presented, so the filter list is already empty when
    // it first appears.
    for (const auto& entry : fs::directory_iterator(library.folder(DesignFolder::Filter)))
        fs::remove(entry.path());
    window->showBKLWinProjectOne();
    EXPECT_EQ(popup("filterPopUp")->count(), 0);
    // With no filter to choose, Design does nothing visible: no note, no data and no valid
    // results.
    pressDesign();
    EXPECT_EQ(text("noteField"), "");
    EXPECT_TRUE(window->theTimeArray().empty());
    EXPECT_FALSE(model.validResultsFlag());
}

TEST_F(ProjectWindowTest, ADesignWhoseFileVanishedIsNamedNotRunOnOldData) {
    designSumAndFilter();
    const std::vector<double> before = window->theTimeArray();
    // No notification follows, so the list still offers the vanished signal and the run itself has
    // to notice that the file is gone.
    fs::remove(file(DesignFolder::Signal, "Cos35Fs300"));
    pressDesign();
    EXPECT_EQ(text("noteField"), "ERROR - The signal design \"Cos35Fs300\" cannot be read");
    EXPECT_EQ(window->theTimeArray(), before);
    // The charts keep the earlier data, but the results no longer count as valid.
    EXPECT_FALSE(model.validResultsFlag());
}

// Every choice is first moved off its default where a reset would otherwise go unseen, and the
// lists are then refreshed in three ways: by a notification with a file name, by one without, and
// by the application becoming active.
TEST_F(ProjectWindowTest, ListsFollowTheLibraryKeepingTheChoicesThatStillExist) {
    window->showBKLWinProjectOne();
    select("filterPopUp", "lp300fc25");
    select("signalOnePopUp", "Cos1MHz");
    select("signalTwoPopUp", "Mixer25MHz5MHz");
    popup("signalOneSignPopUp")->setCurrentIndex(1);
    chooseGraph(1);

    // A filter saved anywhere in the application, under a new name; then one saved again, which
    // changes no list.
    fs::copy_file(file(DesignFolder::Filter, "lp300fc25"), file(DesignFolder::Filter, "copied"));
    NotificationCenter::defaultCenter().post(kNotifyNewFiltFile, "copied.filt");
    EXPECT_GE(popup("filterPopUp")->findText("copied"), 0);
    // Counted after the new filter was added, so the second notification, for a file already
    // listed, must not add another entry.
    const int filters = popup("filterPopUp")->count();
    NotificationCenter::defaultCenter().post(kNotifyNewFiltFile, "lp300fc25.filt");
    EXPECT_EQ(popup("filterPopUp")->count(), filters);
    EXPECT_EQ(popup("filterPopUp")->currentText(), "lp300fc25");
    EXPECT_EQ(popup("signalOnePopUp")->currentText(), "Cos1MHz");
    EXPECT_EQ(popup("signalTwoPopUp")->currentText(), "Mixer25MHz5MHz");
    EXPECT_EQ(popup("signalOneSignPopUp")->currentIndex(), 1);
    EXPECT_EQ(popup("graphPopUp")->currentIndex(), 1);

    // The chosen design removed: its list falls back to the first item.
    fs::remove(file(DesignFolder::Signal, "Cos1MHz"));
    NotificationCenter::defaultCenter().post(kNotifyNewSigFile);
    EXPECT_EQ(popup("signalOnePopUp")->findText("Cos1MHz"), -1);
    EXPECT_EQ(popup("signalOnePopUp")->currentIndex(), 0);
    EXPECT_EQ(popup("signalTwoPopUp")->currentText(), "Mixer25MHz5MHz");
    EXPECT_EQ(popup("filterPopUp")->currentText(), "lp300fc25");

    // A design copied in from outside shows when the application becomes active again.
    fs::copy_file(file(DesignFolder::Signal, "Cos35Fs300"), file(DesignFolder::Signal, "outside"));
    // Emitted by hand, since the test cannot switch to another application and back. No
    // notification is posted for the copied file, so this alone has to refresh the lists.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_GE(popup("signalTwoPopUp")->findText("outside"), 0);
    EXPECT_EQ(popup("signalTwoPopUp")->currentText(), "Mixer25MHz5MHz");
}

TEST_F(ProjectWindowTest, ARefusedSaveKeepsTitleAndNameAndSaysWhy) {
    window->showBKLWinProjectOne();
    // Nothing has been designed, so an alert comes up in place of the sheet and saveAs returns
    // early, leaving the alert open for the checks below.
    saveAs("never");
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->informativeText().startsWith("There is no successful run to save yet"));
    clickAlertButton("OK");
    EXPECT_EQ(window->sheets().designTitle(), "(Untitled)");
    EXPECT_FALSE(window->projectFilename());
    EXPECT_FALSE(fs::exists(file(DesignFolder::ProjectOne, "never")));
}

TEST_F(ProjectWindowTest, SavedProjectsReopenUnderTheirName) {
    designSumAndFilter();
    // A sign other than the default is designed and saved. New sets the list back to index 0, so
    // finding index 1 after reopening proves that it came from the file.
    popup("signalTwoSignPopUp")->setCurrentIndex(1);
    pressDesign();
    saveAs("mine");
    EXPECT_EQ(window->sheets().designTitle(), "mine");
    ASSERT_TRUE(fs::exists(file(DesignFolder::ProjectOne, "mine")));

    // Save of a named project asks first.
    window->saveMenuItem();
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_EQ(activeAlert()->text(),
              "\"mine\" already exists. Do you want to overwrite its original contents?");
    EXPECT_EQ(activeAlert()->informativeText(),
              "This Model design has already been saved. Overwriting it will change the original "
              "Model design.");
    clickAlertButton("Cancel");
    saveAs("mine");
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_EQ(activeAlert()->text(), "\"mine\" already exists. Do you want to replace it?");
    EXPECT_EQ(activeAlert()->informativeText(),
              "A Model file with the same name already exists. Replacing it will delete the "
              "original Model design.");
    clickAlertButton("Cancel");

    window->newMenuItem();

    test::answerReplaceQuestion("Discard");
    EXPECT_EQ(window->sheets().designTitle(), "(Untitled)");
    EXPECT_TRUE(window->theTimeArray().empty());
    EXPECT_EQ(popup("signalTwoSignPopUp")->currentIndex(), 0);
    open("mine.tavrin");
    EXPECT_EQ(window->sheets().designTitle(), "mine");
    EXPECT_EQ(popup("signalOnePopUp")->currentText(), "Cos10M3Fs300");
    EXPECT_EQ(popup("signalTwoPopUp")->currentText(), "Cos35Fs300");
    EXPECT_EQ(popup("filterPopUp")->currentText(), "lp300fc25");
    EXPECT_EQ(popup("signalTwoSignPopUp")->currentIndex(), 1);
    // New had emptied the array, so a full one shows that opening a project also runs it.
    EXPECT_EQ(window->theTimeArray().size(), BKLProjectModel::kTimeArrayLength);
}

// Tries three files that cannot be opened: one that is not a project, one naming a signal the
// library lacks, and one with a sign code outside the list. After each, everything belonging to
// the open project "kept" must be unchanged.
TEST_F(ProjectWindowTest, AFailedOpenKeepsNameTitleAndControls) {
    designSumAndFilter();
    saveAs("kept");
    ASSERT_EQ(window->sheets().designTitle(), "kept");
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before anything opens it.
    std::ofstream(file(DesignFolder::ProjectOne, "broken")) << "not a project";
    ASSERT_TRUE(writeDesignFile(projectOf(1, 0, 0, 1, 1, 0, "lp300fc25", "gone", "Cos35Fs300"),
                                file(DesignFolder::ProjectOne, "missing")));
    // A sign code the list does not offer is erroneous information too.
    ASSERT_TRUE(writeDesignFile(projectOf(1, 5, 0, 1, 1, 0, "lp300fc25", "Cos1MHz", "Cos35Fs300"),
                                file(DesignFolder::ProjectOne, "badsign")));
    const QString erroneous =
        "This Project File Contains Erroneous Information and Cannot be Opened";
    const std::pair<const char*, QString> cases[] = {
        {"broken.tavrin", erroneous},
        {"missing.tavrin", "The signal design \"gone\" no longer exists."},
        {"badsign.tavrin", erroneous}};
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        open(name);
        QMessageBox* alert = activeAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->informativeText(), why);
        EXPECT_EQ(alert->icon(), QMessageBox::Warning);
        clickAlertButton("OK");
        EXPECT_EQ(window->sheets().designTitle(), "kept");
        EXPECT_EQ(*window->projectFilename(), "kept");
        EXPECT_EQ(popup("signalOnePopUp")->currentText(), "Cos10M3Fs300");
    }
    // The next Save still names the project that was open.
    window->saveMenuItem();
    ASSERT_NE(activeAlert(), nullptr);
    EXPECT_TRUE(activeAlert()->text().startsWith("\"kept\""));
}

TEST_F(ProjectWindowTest, ARestoredFactorAboveTheSteppersRangeIsShownAndRun) {
    window->showBKLWinProjectTwo();
    // L is 12, the top of the steppers' range, and M is 11, just below it. Both must reach the
    // fields and the model unchanged, and L then serves as the start for the wrap check.
    ASSERT_TRUE(
        writeDesignFile(projectOf(2, 0, 2, 12, 11, 1, "lp300fc25", "Cos10M3Fs300", "Cos35Fs300"),
                        file(DesignFolder::ProjectTwo, "wide")));
    open("wide.tavrin");
    ASSERT_EQ(activeAlert(), nullptr);
    EXPECT_EQ(text("multirateLField"), "12");
    EXPECT_EQ(text("multirateMField"), "11");
    EXPECT_EQ(model.multirateL(), 12);
    EXPECT_EQ(model.multirateM(), 11);
    EXPECT_TRUE(model.validResultsFlag());
    // The steppers run 1 to 12 and wrap: up from 12 is 1, and 1 down is 12 again.
    QTest::keyClick(stepper("multirateLStepper"), Qt::Key_Up);
    EXPECT_EQ(text("multirateLField"), "1");
    QTest::keyClick(stepper("multirateLStepper"), Qt::Key_Down);
    EXPECT_EQ(text("multirateLField"), "12");
}

TEST_F(ProjectWindowTest, AProjectOfTheOtherKindShowsThatKind) {
    window->showBKLWinProjectOne();
    // A project of kind 2 is written into the folder for Sum & Filter projects, so its contents
    // and its folder disagree. The kind shown must follow the contents.
    ASSERT_TRUE(
        writeDesignFile(projectOf(2, 0, 0, 2, 1, 0, "lp300fc25", "Cos10M3Fs300", "Cos35Fs300"),
                        file(DesignFolder::ProjectOne, "other")));
    open("other.tavrin");
    ASSERT_EQ(activeAlert(), nullptr);
    EXPECT_EQ(window->blockDiagramNumber(), kMultirate);
    EXPECT_EQ(control<BKLViewBlockDiagram>("viewBlockDiagram")->blockDiagramIndex(), 2);
    EXPECT_EQ(items(popup("graphPopUp")), QStringList({"Input: x[n]", "Output: y[k]"}));
    EXPECT_TRUE(shown("multirateLStepper"));
    // The project stays in the folder it came from.
    EXPECT_EQ(window->projectFolder(), DesignFolder::ProjectOne);
}

TEST_F(ProjectWindowTest, ASampleProjectOpensRestoresItsKindAndRuns) {
    window->showBKLWinProjectTwo();
    open("multirateUser300to450.tavrin");
    ASSERT_EQ(activeAlert(), nullptr);
    EXPECT_EQ(window->sheets().designTitle(), "multirateUser300to450");
    EXPECT_EQ(window->blockDiagramNumber(), kMultirate);
    EXPECT_EQ(text("noteField"), "");
    EXPECT_EQ(window->theFreqArray().size(), BKLProjectModel::kFreqArrayLength);
    // The project uses the user's filter, which is why the filter list is visible here although a
    // newly presented Multirate Model hides it.
    EXPECT_EQ(model.multirateFilterType(), kUserFilter);
    EXPECT_TRUE(shown("filterPopUp"));
}

// A field and its stepper carry the same tip, so the help does not depend on which of the two the
// pointer is over.
TEST_F(ProjectWindowTest, TooltipsNameWhatEachControlDoes) {
    const std::pair<const char*, const char*> tips[] = {
        {"signalOnePopUp", "Select a Signal from the Signal Designer"},
        {"signalTwoPopUp", "Select a Signal from the Signal Designer"},
        {"signalOneSignPopUp", "Multiplier for x₁[n]"},
        {"signalTwoSignPopUp", "Multiplier for x₂[n]"},
        {"filterPopUp", "Select a Filter from the Filter Designer"},
        {"graphPopUp", "Select either System Input or Output Response"},
        {"autoFilterGenBut", "Option to automatically generate Filter H[m]"},
        {"multirateLField", "Interpolate x[n] by L"},
        {"multirateLStepper", "Interpolate x[n] by L"},
        {"multirateMField", "Decimate x[n] by M"},
        {"multirateMStepper", "Decimate x[n] by M"},
        {"zoomField", "Magnification of Time Domain Signal"},
        {"zoomStepper", "Magnification of Time Domain Signal"},
    };
    // The tips are converted as UTF-8 because of the subscripts in x₁[n] and x₂[n].
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(control<QWidget>(name)->toolTip(), QString::fromUtf8(tip)) << name;
}

// Does without the fixture because BKLApplication builds its own window and library, here from the
// same samples in a temporary folder.
TEST(ProjectWindowInTheApplication, WindowItemsPresentEachKindAndFileItemsReachIt) {
    QTemporaryDir dir;
    BKLApplication app(fs::path(dir.path().toStdString()) / "Tavrin", kSamples);
    BKLWinProject& project = app.winProject();
    QAction* sumAndFilter = nullptr;
    QAction* multirate = nullptr;
    for (QAction* action : app.menuController().windowMenu()->actions()) {
        // In a menu text a single & marks a shortcut key, so a literal one is written twice.
        // iconText() gives the name with that undone, whereas the other title has no & and can be
        // compared directly.
        if (action->iconText() == "Sum & Filter Model") sumAndFilter = action;
        if (action->text() == "Multirate Model") multirate = action;
    }
    ASSERT_TRUE(sumAndFilter && multirate);
    EXPECT_FALSE(project.isVisible());
    sumAndFilter->trigger();
    EXPECT_TRUE(project.isVisible());
    EXPECT_EQ(project.blockDiagramNumber(), kSumAndFilter);
    multirate->trigger();
    EXPECT_EQ(project.blockDiagramNumber(), kMultirate);
    EXPECT_EQ(project.projectFolder(), DesignFolder::ProjectTwo);

    // The File item is called on the menu controller, not on the window, so the project window has
    // to be active for the sheet to open on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&project));
    app.menuController().openMenuItem();
    QWidget* sheet = QApplication::activeModalWidget();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), &project);
    auto* table = sheet->findChild<QTableView*>("openSheetTable");
    // The project window was left on the Multirate kind, so the sheet lists only that kind's
    // folder, where the samples supply one project.
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "multirateUser300to450.tavrin");
    sheet->close();
}

}  // namespace
}  // namespace tavrin
