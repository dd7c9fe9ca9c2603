// The filter designer window driven through its controls, with the real model, chart and panel.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "designer_test_main.h"
#include "filter/FilterRequirements.h"
#include "filter/filter_keys.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/BKLViewResults.h"
#include "gui/plot/chart_handles.h"
#include "gui/plot/chart_style.h"
#include "gui/filter/BKLWinFilterDesign.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Tests the filter designer window with its real model, chart and results panel, from plain
// entries to drags on the chart. A fixture gives each test its own temporary library, model and
// window; further fixtures build on it to type requirements and to move the chart's handles. A
// test fills the controls, starts a design, then compares the fields, the note, the model and the
// drawn pixels. Units come first when controls are filled, because a change of units converts the
// entries already there. A chart must have been painted before a handle is taken, since pointer
// positions are worked out from its current mapping.
enum Units { Norm = 0, KHz = 1, MHz = 2 };
// The values are the positions in filterTypePopUp, so they must follow the order of its titles.
enum FilterType { LowPass = 0, BandPass = 1, HighPass = 2 };
// Positions in windowTypePopUp, counted from 0: Kaiser is the tenth title and so 9. Windows the
// tests do not pick are left out.
enum Window { Rectangular = 0, Hamming = 2, Hann = 3, Kaiser = 9, Chebyshev = 10 };

// Holds one window with its model and library, and the helpers that act on it as a user would.
// Results are read back through the same named controls.
class DesignerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT ends SetUp at once, and a fatal failure there keeps the test body from running
        // against a half-built window.
        ASSERT_TRUE(dir.isValid());
        library.create();
        // The model gets the library's address, so library is declared before it and outlives it.
        model.setLibrary(&library);
        window.resize(1000, 640);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }

    template <class T>
    T* control(const char* name) {
        T* found = window.findChild<T*>(name);
        // Names the control in the failure, then still returns nullptr, as ASSERT is not possible
        // in a function with a result.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* field(const char* name) { return control<QLineEdit>(name); }
    QString text(const char* name) { return field(name)->text(); }
    QString note() { return text("noteField"); }
    // isHidden looks at the widget's own state and not at its parents, so it answers what the
    // window decided for this control.
    bool shown(const char* name) { return !control<QWidget>(name)->isHidden(); }

    // As the user picks an item: the popup changes and sends its action.
    void choose(const char* popupName, int index) {
        QComboBox* popup = control<QComboBox>(popupName);
        popup->setCurrentIndex(index);
        // Qt sends activated for a user's choice alone, never for setCurrentIndex, so the test
        // sends it.
        emit popup->activated(index);
    }
    void type(const char* name, const QString& value) {
        QLineEdit* f = field(name);
        f->clear();
        // Sends key by key, so the window sees an edit after each character, including half-typed
        // numbers such as "4,".
        QTest::keyClicks(f, value);
    }
    void pressDesign() {
        QTest::mouseClick(control<QPushButton>("designFilterBut"), Qt::LeftButton);
    }

    void enterDesign(Units units, FilterType type_, Window window_, const QString& fs,
                     const QString& cutoff, const QString& centre = {}, const QString& n = "25",
                     const QString& beta = {}) {
        // The three popups come before the fields: a value typed earlier would be converted by the
        // change of units.
        choose("unitsPopUp", units);
        choose("filterTypePopUp", type_);
        choose("windowTypePopUp", window_);
        // Each field is filled whatever the popups show, and an empty argument clears it, so
        // nothing from an earlier design stays behind.
        type("thetaSamplingField", fs);
        type("thetaCutoffField", cutoff);
        type("thetaCenterField", centre);
        type("filterLengthField", n);
        type("betaUpsilonField", beta);
    }

    // The alert of a save refused for want of a design; closes it.
    void expectRefusedSave() {
        // Null when the active dialog is not an alert, which fails the next check.
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), "The design could not be saved.");
        EXPECT_TRUE(alert->informativeText().contains("no valid filter design"))
            << alert->informativeText().toStdString();
        // Closed here so that the test can go on with the window behind it.
        alert->close();
    }

    BKLViewResults* results() { return control<BKLViewResults>("viewResult"); }
    BKLViewFiltDesign* chart() { return control<BKLViewFiltDesign>("viewFiltDesign"); }

    QTemporaryDir dir;
    // Lies in a folder below dir, which removes it with its contents when the fixture is
    // destroyed.
    DesignLibrary library{fs::path(dir.path().toStdString()) / "Tavrin"};
    BKLFilterDesignerModel model;
    // Last, because it is given references to model and library; it is also the first to be
    // destroyed.
    BKLWinFilterDesign window{model, library};
};

TEST_F(DesignerWindowTest, StartsWithItsTitlesDefaultsAndHints) {
    // Titles are compared as one joined string, which checks their number, order and spelling at
    // once. The positions matter, as the enums above and saved designs use them.
    const struct {
        const char* popup;
        const char* titles;
        int selected;
    } popups[] = {
        {"unitsPopUp", "Norm,KHz,MHz", 2},
        {"filterTypePopUp", "Low Pass,Band Pass,High Pass", 0},
        {"bitWidthPopUp",
         "Double,20-bit,19-bit,18-bit,17-bit,16-bit,15-bit,14-bit,13-bit,12-bit,11-bit,10-bit,"
         "9-bit,8-bit",
         0},
        {"windowTypePopUp",
         "Rectangular,Blackman,Hamming,Hann,Blackman-Harris,Cosine,Nutall,Blackman-Nutall,Flat "
         "Top,Kaiser,Chebyshev",
         0},
        {"chartTypePopUp",
         "Magnitude,Phase,Magnitude (linear),Impulse Response,Step Response,Group Delay,Zeros", 0},
    };
    for (const auto& p : popups) {
        QComboBox* popup = control<QComboBox>(p.popup);
        QStringList items;
        for (int i = 0; i < popup->count(); ++i) items << popup->itemText(i);
        EXPECT_EQ(items.join(','), p.titles) << p.popup;
        EXPECT_EQ(popup->currentIndex(), p.selected) << p.popup;
    }
    // Must match the units popup from the start, since the first conversion is worked out from
    // these units.
    EXPECT_EQ(window.previousUnitsSelected(), MHz);
    EXPECT_EQ(text("filterLengthField"), "25");
    EXPECT_EQ(window.sheets().designTitle(), "(Untitled)");
    EXPECT_FALSE(window.filterFilename());

    const struct {
        const char* control;
        const char* hint;
    } hints[] = {
        {"unitsPopUp",
         "Range of Normalized is 0:1 where unity represents one-half the Sampling Frequency"},
        {"bitWidthPopUp", "Fixed-Point required for export of FIR coefficients"},
        {"windowTypePopUp", "Select a Windowing Function to optimize the Filter design"},
        {"chartTypePopUp", "Filter's Magnitude or (Unwrapped) Phase Response"},
        {"thetaSamplingField", "Input the system's Sampling Frequency"},
        {"thetaCutoffField", "Input the Filter's Cutoff Frequency"},
        {"thetaCenterField", "Input the Center Frequency for the Bandpass Filter"},
        {"filterLengthField", "Length of Filter (25 to 255 taps in odd increments)"},
        {"filterLengthStepper", "Length of Filter (25 to 255 taps in odd increments)"},
        {"betaUpsilonField", "Select a small fractional value (less than 10) to optimize response"},
        {"filterTypePopUp", ""},
    };
    for (const auto& h : hints)
        EXPECT_EQ(control<QWidget>(h.control)->toolTip(), QString::fromUtf8(h.hint)) << h.control;
}

TEST_F(DesignerWindowTest, FieldsShowAndHideAndRelabelWithUnitsTypeAndWindow) {
    // The sampling rate shows unless the units are Norm, the centre for a band pass alone, and the
    // last entry for Kaiser and Chebyshev, each with its own label.
    const struct {
        Units units;
        FilterType type;
        Window window;
        bool sampling, centre, beta;
        // Null where the label is hidden; its text is then not compared.
        const char* betaLabel;  // when shown
        const char* sampUnit;
        const char* unit;
    } cases[] = {
        {Norm, LowPass, Rectangular, false, false, false, nullptr, "    ", "Norm"},
        {KHz, BandPass, Kaiser, true, true, true, "β:", "KHz", "KHz"},
        {MHz, HighPass, Chebyshev, true, false, true, "ϒ:", "MHz", "MHz"},
        {MHz, BandPass, Hann, true, true, false, nullptr, "MHz", "MHz"},
        {Norm, BandPass, Kaiser, false, true, true, "β:", "    ", "Norm"},
    };
    // The cases follow each other in one window, so controls must also come back after they were
    // hidden, as the centre does in the fourth case.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "units " << c.units << ", type " << c.type << ", window " << c.window);
        choose("unitsPopUp", c.units);
        choose("filterTypePopUp", c.type);
        choose("windowTypePopUp", c.window);
        // An entry, its name and its unit must show and hide together.
        for (const char* name : {"thetaSamplingField", "nameThetaSampling", "unitsSampFreq"})
            EXPECT_EQ(shown(name), c.sampling) << name;
        for (const char* name : {"thetaCenterField", "nameThetaCenter", "unitsCenterFreq"})
            EXPECT_EQ(shown(name), c.centre) << name;
        for (const char* name : {"betaUpsilonField", "nameBetaUpsilon"})
            EXPECT_EQ(shown(name), c.beta) << name;
        if (c.betaLabel) {
            EXPECT_EQ(control<QLabel>("nameBetaUpsilon")->text(), QString::fromUtf8(c.betaLabel));
        }
        EXPECT_EQ(control<QLabel>("unitsSampFreq")->text(), c.sampUnit);
        EXPECT_EQ(control<QLabel>("unitsCutoffFreq")->text(), c.unit);
        EXPECT_EQ(control<QLabel>("unitsCenterFreq")->text(), c.unit);
    }
}

TEST_F(DesignerWindowTest, ChangingUnitsConvertsTheEntriesAndRedesigns) {
    // Between KHz and MHz the factor is 1000. To Norm, frequencies are divided by half the
    // sampling rate: with 48, 6 becomes 6 / 24 = 0.25 and 12 becomes 0.5, while 48 stays. The
    // centre is converted for a band pass only, so a low pass keeps its "3". An empty cutoff stops
    // the conversion, so 48 KHz stays "48" in MHz. From Norm the sampling rate becomes 0 and the
    // fractions stay, as there is no rate to scale them by.
    const struct {
        Units from, to;
        FilterType type;
        const char *fs, *cutoff, *centre;
        const char *fsAfter, *cutoffAfter, *centreAfter;
        const char* noteStart;
    } cases[] = {
        {MHz, KHz, LowPass, "10", "2", "3", "10000", "2000", "3", "Filter Coefficients"},
        {MHz, KHz, BandPass, "10", "1", "3", "10000", "1000", "3000", "Filter Coefficients"},
        {KHz, MHz, LowPass, "48", "6", "", "0.048", "0.006", "", "Filter Coefficients"},
        {KHz, MHz, LowPass, "48", "", "", "48", "", "", "VALID RANGE: fcutoff"},
        {KHz, MHz, BandPass, "48", "6", "0", "0.048", "0.006", "0", "VALID RANGE: (fcenter"},
        {KHz, Norm, BandPass, "48", "6", "12", "48", "0.25", "0.5", "Filter Coefficients"},
        {KHz, Norm, LowPass, "48", "6", "12", "48", "0.25", "12", "Filter Coefficients"},
        {Norm, MHz, LowPass, "48", "0.3", "", "0", "0.3", "", "VALID RANGE: fsampling > 0"},
        {Norm, KHz, BandPass, "", "0.1", "0.5", "0", "0.1", "0.5", "VALID RANGE: fsampling > 0"},
        {MHz, MHz, LowPass, "10", "2", "", "10", "2", "", "Filter Coefficients"},
        // No sampling rate to normalise by: the entry stays as typed rather than become inf.
        {KHz, Norm, LowPass, "", "6", "", "", "6", "", "VALID RANGE: fcutoff ≤"},
        // inf / inf would be no number at all.
        {KHz, Norm, LowPass, "inf", "inf", "", "inf", "inf", "", "VALID RANGE: fsampling > 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "units " << c.from << " -> " << c.to << ", type " << c.type << ", fs "
                     << c.fs << ", cutoff " << c.cutoff << ", centre " << c.centre);
        // Reach the starting unit with empty entries, which no change converts.
        enterDesign(MHz, c.type, Hamming, "", "");
        // Chosen before the values are typed, so that they are taken as typed in the starting
        // units.
        choose("unitsPopUp", c.from);
        type("thetaSamplingField", c.fs);
        type("thetaCutoffField", c.cutoff);
        type("thetaCenterField", c.centre);
        // Emptied so that the note checked below must come from the change of units.
        field("noteField")->clear();

        choose("unitsPopUp", c.to);
        EXPECT_EQ(text("thetaSamplingField"), c.fsAfter);
        EXPECT_EQ(text("thetaCutoffField"), c.cutoffAfter);
        EXPECT_EQ(text("thetaCenterField"), c.centreAfter);
        // The change of units designs again by itself; Design is not pressed here.
        EXPECT_TRUE(note().startsWith(QString::fromUtf8(c.noteStart))) << note().toStdString();
        // The next conversion starts from these units, so they must move on even when the redesign
        // was refused.
        EXPECT_EQ(window.previousUnitsSelected(), c.to);
    }
}

TEST_F(DesignerWindowTest, ADesignReachesThePanelAndTheChartAndTheChartFollowsItsPopup) {
    enterDesign(KHz, LowPass, Hamming, "48", "6");
    pressDesign();
    EXPECT_EQ(note(), "Filter Coefficients: Positive Symmetry");
    ASSERT_TRUE(results()->validResultsFlag());
    const std::vector<ChartLabel> lines = results()->displayedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(QString::fromStdString(lines[1].text).endsWith(" KHz")) << lines[1].text;

    const std::vector<double> plotted = window.theMagPhaseArray();
    EXPECT_EQ(plotted, model.dBmagAndPhaseArray());
    // 4104 is 8 + 2 · 2048. The overlay test below reads the 2048 magnitudes from index 8 up to
    // 2056.
    EXPECT_EQ(plotted.size(), 4104u);
    EXPECT_EQ(chart()->chartType(), 0);
    EXPECT_EQ(chart()->freqUnitsString(), "KHz");
    choose("chartTypePopUp", 1);
    EXPECT_EQ(chart()->chartType(), 1);
    // Forces a paint with the new chart type before the data is compared: changing the view must
    // not alter the plotted array.
    chart()->repaint();
    EXPECT_EQ(chart()->dBmagAndPhaseArray(), plotted);

    // A refused request leaves the results and the chart's array as they were.
    type("thetaCutoffField", "0.2");
    pressDesign();
    // The least cutoff is 0.01 of half the sampling rate: 0.01 · 24 KHz = 0.240, so 0.2 is too
    // low.
    EXPECT_EQ(note(), QString::fromUtf8("VALID RANGE: fcutoff ≥  0.240"));
    EXPECT_TRUE(results()->validResultsFlag());
    EXPECT_EQ(window.theMagPhaseArray(), plotted);
}

TEST_F(DesignerWindowTest, TheStepperStepsByTwoAndWraps) {
    QSpinBox* stepper = control<QSpinBox>("filterLengthStepper");
    // Gives the stepper the focus, as it would have when the user presses its arrow keys.
    stepper->setFocus();
    QTest::keyClick(stepper, Qt::Key_Down);
    // From the lowest length, one step down wraps to the highest.
    EXPECT_EQ(text("filterLengthField"), "255");
    QTest::keyClick(stepper, Qt::Key_Up);
    EXPECT_EQ(text("filterLengthField"), "25");
    // 115 steps of two, from 27 to 255. ASSERT stops at the first wrong value rather than
    // reporting each one after it.
    for (int expected = 27; expected <= 255; expected += 2) {
        QTest::keyClick(stepper, Qt::Key_Up);
        ASSERT_EQ(text("filterLengthField"), QString::number(expected));
    }
    QTest::keyClick(stepper, Qt::Key_Up);
    EXPECT_EQ(text("filterLengthField"), "25");

    // A typed length is not held to the stepper; the model judges it.
    type("filterLengthField", "24");
    // 24 is even and below 25, so the stepper keeps its last value while the field keeps the text.
    EXPECT_EQ(stepper->value(), 25);
    enterDesign(Norm, LowPass, Hamming, "", "0.3", "", "24");
    pressDesign();
    EXPECT_TRUE(note().startsWith("VALID RANGE: ")) << note().toStdString();
}

TEST_F(DesignerWindowTest, AnyTextInAnyFieldEndsInANoteAndNeverInANaN) {
    // With KHz, a band pass and a Kaiser window these five fields are in use together, so no bad
    // text is passed over because its field is hidden.
    const char* fields[] = {"thetaSamplingField", "thetaCutoffField", "thetaCenterField",
                            "filterLengthField", "betaUpsilonField"};
    // Covers spellings of NaN and infinity, numbers beyond the range of a double (1e400 overflows,
    // 1e-400 underflows), values out of range, and text with a number in front.
    const char* texts[] = {"",  "abc", "nan",    "-nan", "inf",    "-inf",  "1e400",   "-1e400",
                           "0", "-1",  "100000", "2.5",  "1e-400", "12abc", "NaN(0x1)"};
    for (const char* name : fields) {
        for (const char* t : texts) {
            SCOPED_TRACE(testing::Message() << name << " = \"" << t << "\"");
            // Restores a valid design first, so that the one field under test is the only thing
            // wrong.
            enterDesign(KHz, BandPass, Kaiser, "48", "3", "12", "101", "4");
            type(name, t);
            // Emptied so that a note found afterwards belongs to this press of Design.
            field("noteField")->clear();
            pressDesign();
            EXPECT_FALSE(note().isEmpty());
            EXPECT_FALSE(note().contains("nan", Qt::CaseInsensitive)) << note().toStdString();
            for (const ChartLabel& line : results()->displayedLines())
                EXPECT_EQ(QString::fromStdString(line.text).indexOf("nan", 0, Qt::CaseInsensitive),
                          -1)
                    << line.text;
            // Holds for a refused design too, where the array is still that of an earlier one.
            // ASSERT avoids thousands of failures from one bad array.
            for (double v : window.theMagPhaseArray()) ASSERT_FALSE(std::isnan(v));
        }
    }
}

TEST_F(DesignerWindowTest, RestoreFillsTheControlsAndSetsTheUnitsBeforeTheNextChange) {
    // The cutoff is 1.0 - 0.7, which in a double is 0.30000000000000004, to check that the field
    // shows the short form "0.3".
    Dictionary restored = {{keys::kFpUnits, Object::integer(Norm)},
                           {keys::kFpFilterType, Object::integer(HighPass)},
                           {keys::kFpFilterWidth, Object::integer(5)},
                           {keys::kFpWindowType, Object::integer(Chebyshev)},
                           {keys::kFpSamplingFreq, Object::real(48.0)},
                           {keys::kFpCutoffFreq, Object::real(1.0 - 0.7)},
                           {keys::kFpCenterFreq, Object::real(0.0)},
                           {keys::kFpFilterLength, Object::real(51.0)},
                           {keys::kFpBetaUpsilon, Object::real(3.5)}};
    // An incomplete dictionary is ignored.
    Dictionary incomplete = restored;
    // One missing key is enough to have the dictionary ignored as a whole, which the units still
    // at MHz show.
    incomplete.erase(keys::kFpBetaUpsilon);
    window.restoreFilterParameters(incomplete);
    EXPECT_EQ(control<QComboBox>("unitsPopUp")->currentIndex(), MHz);

    window.restoreFilterParameters(restored);
    EXPECT_EQ(control<QComboBox>("unitsPopUp")->currentIndex(), Norm);
    EXPECT_EQ(control<QComboBox>("filterTypePopUp")->currentIndex(), HighPass);
    EXPECT_EQ(control<QComboBox>("bitWidthPopUp")->currentIndex(), 5);
    EXPECT_EQ(control<QComboBox>("windowTypePopUp")->currentIndex(), Chebyshev);
    EXPECT_EQ(text("thetaCutoffField"), "0.3");
    EXPECT_EQ(text("filterLengthField"), "51");
    EXPECT_EQ(text("betaUpsilonField"), "3.5");
    // The stepper must follow the restored length, or its next step would start from the old one.
    EXPECT_EQ(control<QSpinBox>("filterLengthStepper")->value(), 51);
    // Set along with the popup: otherwise the next change of units would convert from MHz, which
    // the restored values are not in.
    EXPECT_EQ(window.previousUnitsSelected(), Norm);
    EXPECT_FALSE(shown("thetaSamplingField"));
    EXPECT_EQ(control<QLabel>("nameBetaUpsilon")->text(), QString::fromUtf8("ϒ:"));

    // Opened in Norm while MHz was shown: choosing KHz is a Norm -> KHz change.
    choose("unitsPopUp", KHz);
    // The restored 48 gives way to 0, as for any change away from Norm. A change taken as MHz to
    // KHz would have shown 48000.
    EXPECT_EQ(text("thetaSamplingField"), "0");
    EXPECT_EQ(note(), "VALID RANGE: fsampling > 0");
}

TEST_F(DesignerWindowTest, NewClearsTheWindowWhileTheModelKeepsItsDesign) {
    enterDesign(KHz, BandPass, Kaiser, "48", "3", "12", "101", "4");
    choose("bitWidthPopUp", 5);
    pressDesign();
    ASSERT_TRUE(model.validResultsFlag());
    // A copy, to compare the model with after New.
    const std::vector<double> designed = model.dBmagAndPhaseArray();

    window.newMenuItem();

    // Answers the question about the modified design. The result is not needed: the checks below
    // fail if the window was not cleared.
    test::answerReplaceQuestion("Discard");
    EXPECT_EQ(window.sheets().designTitle(), "(Untitled)");
    for (const char* name :
         {"thetaSamplingField", "thetaCutoffField", "thetaCenterField", "betaUpsilonField"})
        EXPECT_EQ(text(name), "") << name;
    EXPECT_EQ(text("filterLengthField"), "25");
    EXPECT_EQ(note(), "");
    EXPECT_EQ(control<QComboBox>("unitsPopUp")->currentIndex(), MHz);
    EXPECT_EQ(control<QComboBox>("filterTypePopUp")->currentIndex(), LowPass);
    EXPECT_EQ(control<QComboBox>("windowTypePopUp")->currentIndex(), Rectangular);
    EXPECT_EQ(control<QComboBox>("bitWidthPopUp")->currentIndex(), 0);
    EXPECT_EQ(control<QSpinBox>("filterLengthStepper")->value(), 25);
    EXPECT_EQ(window.previousUnitsSelected(), MHz);
    // The panel forgets its results while the model, checked below, still has them.
    EXPECT_FALSE(results()->validResultsFlag());
    EXPECT_TRUE(window.theMagPhaseArray().empty());

    EXPECT_TRUE(model.validResultsFlag());
    EXPECT_EQ(model.dBmagAndPhaseArray(), designed);
    // ... yet the blank window has nothing to save: Save As says so instead of writing the old
    // design under a new name.
    window.saveAsMenuItem();
    expectRefusedSave();
    // The folder has been there since SetUp, so an empty one means that the refused save wrote no
    // file.
    EXPECT_TRUE(fs::is_empty(library.folder(DesignFolder::Filter)));
    EXPECT_EQ(window.sheets().designTitle(), "(Untitled)");
}

TEST_F(DesignerWindowTest, SavedDesignsOpenUnderTheirNameAndARefusedSaveKeepsTheTitle) {
    // No design yet: save says why at once, the title stays.
    window.saveMenuItem();
    // The refusal comes before any sheet asks for a name.
    expectRefusedSave();
    EXPECT_EQ(window.sheets().designTitle(), "(Untitled)");
    EXPECT_FALSE(window.filterFilename());

    QWidget* sheet = nullptr;
    QMessageBox* alert = nullptr;

    enterDesign(Norm, HighPass, Hamming, "", "0.3");
    pressDesign();
    window.saveAsMenuItem();
    // Fetched after the menu action has returned; the sheet is modal but does not block the
    // caller.
    sheet = QApplication::activeModalWidget();
    sheet->findChild<QLineEdit*>("saveSheetText")->setText("highpass");
    QTest::mouseClick(sheet->findChild<QPushButton*>("saveSheetSaveButton"), Qt::LeftButton);
    EXPECT_EQ(window.sheets().designTitle(), "highpass");

    // Clears the window, so that the values checked after the open can come from the file alone.
    window.newMenuItem();

    test::answerReplaceQuestion("Discard");
    window.openMenuItem();
    sheet = QApplication::activeModalWidget();
    ASSERT_NE(sheet, nullptr);
    auto* table = sheet->findChild<QTableView*>("openSheetTable");
    // ASSERT, since the cells read below need the row to exist.
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "highpass.filt");
    QTest::mouseClick(sheet->findChild<QPushButton*>("openSheetOpenButton"), Qt::LeftButton);
    EXPECT_EQ(window.sheets().designTitle(), "highpass");
    EXPECT_EQ(window.filterFilename(), "highpass");
    EXPECT_EQ(control<QComboBox>("filterTypePopUp")->currentIndex(), HighPass);
    EXPECT_EQ(control<QComboBox>("unitsPopUp")->currentIndex(), Norm);
    EXPECT_EQ(text("thetaCutoffField"), "0.3");
    // The open ends in a design from the restored parameters.
    EXPECT_TRUE(results()->validResultsFlag());
    // Filled without a press of Design: opening a file runs the design itself.
    EXPECT_EQ(window.theMagPhaseArray().size(), 4104u);

    // Save of the opened design asks to overwrite it, by name.
    window.saveMenuItem();
    // Only read, never answered; TearDown closes it.
    alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(),
              "\"highpass\" already exists. Do you want to overwrite its original contents?");
    EXPECT_EQ(alert->informativeText(),
              "This Filter design has already been saved. Overwriting it will change the "
              "original Filter design.");
}

// Pixels of the chart in the curve's full blue.
int fullBluePixels(QWidget* chart) {
    // grab draws the widget into a pixmap, so this works with no real screen behind the window.
    const QImage image = chart->grab().toImage();
    const QColor blue = chart_style::curveBlue();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The channel differences are summed and then compared, which adds 1 or 0 for each
            // pixel. The narrow bound of 20 leaves out the paler blue of a stale curve.
            count += std::abs(c.red() - blue.red()) + std::abs(c.green() - blue.green()) +
                         std::abs(c.blue() - blue.blue()) <
                     20;
        }
    return count;
}

TEST_F(DesignerWindowTest, StepperStartsFromTheTypedLength) {
    type("filterLengthField", "101");
    QTest::keyClick(control<QSpinBox>("filterLengthStepper"), Qt::Key_Up);
    // Counts from the typed 101, not from the 25 the stepper started with.
    EXPECT_EQ(text("filterLengthField"), "103");
    type("filterLengthField", "61");
    QTest::keyClick(control<QSpinBox>("filterLengthStepper"), Qt::Key_Down);
    EXPECT_EQ(text("filterLengthField"), "59");
}

TEST_F(DesignerWindowTest, ChartAndResultsGoStaleOnEveryChangeUntilTheNextDesign) {
    // Each entry is one way to make the shown design outdated. The lambdas capture the fixture and
    // run later, inside the loop.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"window", [this] { choose("windowTypePopUp", Hann); }},
        {"width", [this] { choose("bitWidthPopUp", 3); }},
        {"type", [this] { choose("filterTypePopUp", HighPass); }},
        {"field", [this] { QTest::keyClicks(field("thetaCutoffField"), "5"); }},
        {"refused design",
         [this] {
             // 30 KHz lies above half of the 48 KHz sampling rate, so the model refuses it.
             type("thetaCutoffField", "30");
             pressDesign();
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Designs afresh for each case; without it the chart would still be stale from the one
        // before.
        enterDesign(KHz, LowPass, Hamming, "48", "6", {}, "51");
        pressDesign();
        ASSERT_FALSE(chart()->isStale());
        ASSERT_FALSE(results()->isStale());
        const int blue = fullBluePixels(chart());
        // Makes sure there is a curve to compare with. With more than 500 pixels the bound of blue
        // / 20 below is at least 25 and leaves room for stray ones.
        ASSERT_GT(blue, 500);
        c.change();
        EXPECT_TRUE(chart()->isStale());
        EXPECT_TRUE(results()->isStale());
        // Muted, not erased: the curve and the numbers are still there.
        EXPECT_LT(fullBluePixels(chart()), blue / 20);
        // The old data stays in place, so a stale chart can still be read.
        EXPECT_EQ(window.theMagPhaseArray().size(), 4104u);
        EXPECT_TRUE(results()->validResultsFlag());
    }
    enterDesign(KHz, LowPass, Hamming, "48", "6", {}, "51");
    pressDesign();
    // A new design takes the stale mark away from both views again.
    EXPECT_FALSE(chart()->isStale());
    EXPECT_FALSE(results()->isStale());

    // Norm to KHz empties fs, so the redesign is refused: the old chart still says Norm, and
    // says it is out of date.
    enterDesign(Norm, LowPass, Hamming, "", "0.3", {}, "51");
    pressDesign();
    choose("unitsPopUp", KHz);
    EXPECT_EQ(note(), "VALID RANGE: fsampling > 0");
    // The chart keeps the units it was drawn in, although the popup already says KHz, because its
    // curve still belongs to the old design.
    EXPECT_EQ(chart()->freqUnitsString(), "Norm");
    EXPECT_TRUE(chart()->isStale());
}

TEST_F(DesignerWindowTest, WheelChangesAPopupOnlyWhileItHasTheFocus) {
    QComboBox* units = control<QComboBox>("unitsPopUp");
    // Sends one notch upwards (120 units of angle) straight to the popup, wherever the real
    // pointer is.
    const auto wheel = [&] {
        const QPoint centre = units->rect().center();
        QWheelEvent event(centre, units->mapToGlobal(centre), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(units, &event);
    };
    // Puts the focus elsewhere first: scrolling past a popup must not change the units and convert
    // the entries.
    control<QPushButton>("designFilterBut")->setFocus();
    wheel();
    EXPECT_EQ(units->currentIndex(), MHz);
    EXPECT_EQ(window.previousUnitsSelected(), MHz);
    units->setFocus();
    wheel();
    // A notch upwards goes one item towards the top, from MHz (2) to KHz (1).
    EXPECT_EQ(units->currentIndex(), KHz);
}

TEST_F(DesignerWindowTest, FieldsReadADecimalCommaAndRefuseTextThatIsNoNumber) {
    enterDesign(KHz, LowPass, Hamming, "48", "4,5", {}, "51");
    pressDesign();
    // The comma is read as a decimal point, so "4,5" reaches the design as 4.5.
    EXPECT_EQ(window.filterParameterDictionary().at(keys::kFpCutoffFreq).doubleValue(), 4.5);
    EXPECT_TRUE(results()->validResultsFlag());
    EXPECT_FALSE(chart()->isStale());

    type("thetaCutoffField", "4x");
    pressDesign();
    // The note names the entry and quotes the text as typed, so the user can find it.
    EXPECT_EQ(note(), "ERROR - Cutoff freq \"4x\" is not a number");
    // Text that cannot be read does not replace the value of the last accepted design.
    EXPECT_EQ(window.filterParameterDictionary().at(keys::kFpCutoffFreq).doubleValue(), 4.5);
    EXPECT_TRUE(chart()->isStale());

    // A hidden field is not the user's entry: Low Pass ignores what the centre field holds.
    type("thetaCutoffField", "6");
    // Set directly in the hidden field. Were it read for a low pass, Design would refuse it and
    // leave the chart stale.
    field("thetaCenterField")->setText("junk");
    pressDesign();
    EXPECT_FALSE(chart()->isStale());
}

TEST_F(DesignerWindowTest, ReturnOnDesignDesigns) {
    enterDesign(KHz, LowPass, Hamming, "48", "6", {}, "51");
    auto* design = control<QPushButton>("designFilterBut");
    // As the default button, Design is also what Return presses from elsewhere in the window.
    EXPECT_TRUE(design->isDefault());
    design->setFocus();
    QTest::keyClick(design, Qt::Key_Return);
    EXPECT_TRUE(results()->validResultsFlag());
    EXPECT_EQ(window.theMagPhaseArray().size(), 4104u);
}

TEST_F(DesignerWindowTest, FirstSizeFitsTheScreen) {
    BKLFilterDesignerModel otherModel;
    // A window of its own, as the fixture's has already been resized. It is never shown, so its
    // size is the one it was built with.
    BKLWinFilterDesign fresh(otherModel, library);
    const QSize room = fresh.screen()->availableGeometry().size();
    // At most 80 % of the free screen, unless the least size the window can have is larger than
    // that.
    EXPECT_LE(fresh.width(), std::max(0.8 * room.width(), 1.0 * fresh.minimumSizeHint().width()));
    EXPECT_LE(fresh.height(),
              std::max(0.8 * room.height(), 1.0 * fresh.minimumSizeHint().height()));
    EXPECT_LE(fresh.width(), 1040);
}

TEST_F(DesignerWindowTest, DoublePrecisionOverlayShowsTheCostOfTheWidth) {
    // A Kaiser window with 8 and 101 taps gives a deep stop band, so that rounding to 8 bits makes
    // a visible difference.
    enterDesign(KHz, LowPass, Kaiser, "48", "6", {}, "101", "8");
    choose("bitWidthPopUp", 13);  // 8-bit
    pressDesign();
    auto* check = control<QCheckBox>("doublePrecisionCheck");
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(chart()->showsDoublePrecision());

    // The second curve is drawn in a lighter tint of the curve's blue; this computes the same tint
    // to search for.
    const QColor overlay = chart_style::lighter(chart_style::curveBlue(), 0.55);
    const auto overlayPixels = [&] {
        const QImage image = chart()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += std::abs(image.pixelColor(x, y).blue() - overlay.blue()) +
                             std::abs(image.pixelColor(x, y).red() - overlay.red()) <
                         12;
        return count;
    };
    // Counted before the overlay is on, because blended edges of the main curve can already come
    // close to this tint.
    const int before = overlayPixels();
    check->click();
    EXPECT_TRUE(chart()->showsDoublePrecision());
    // The check box and the chart's own action hold one setting, so a click on either must show in
    // both.
    EXPECT_TRUE(chart()->doublePrecisionAction()->isChecked());
    EXPECT_GT(overlayPixels(), before + 300);
    // The unquantised stop band lies far below the 8-bit one.
    const std::vector<double> exact = window.theDoubleMagnitudeArray();
    const std::vector<double> shown = window.theMagPhaseArray();
    // One magnitude for each frequency, without the leading entries and the second half of the
    // other array.
    ASSERT_EQ(exact.size(), 2048u);
    // Compares the lowest points in dB. The range 8 to 2056 picks the magnitudes out of the
    // plotted array, and the exact ones must reach at least 20 dB lower.
    EXPECT_LT(*std::min_element(exact.begin(), exact.end()),
              *std::min_element(shown.begin() + 8, shown.begin() + 2056) - 20.0);

    // The way back goes through the chart's action, to check that the check box follows it.
    chart()->doublePrecisionAction()->trigger();
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(chart()->showsDoublePrecision());
}

// Pixels of the chart in the colour of `colour`, give or take a little antialiasing.
int pixelsOf(QWidget* view, const QColor& colour) {
    const QImage image = view->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Works like the count of the curve's blue, with a wider bound of 30 for the sum of
            // the channel differences.
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <
                     30;
        }
    }
    return count;
}

// The designer with requirements on, through the check box, a low pass in Norm (or the units
// given) with its edges, Ap and As typed.
class RequirementsWindowTest : public DesignerWindowTest {
protected:
    // Switches the requirements on if need be and fills their four entries. The sampling rate is
    // left alone, so outside Norm the caller types it afterwards.
    void enterLowPass(const QString& pass, const QString& stop, const QString& ripple,
                      const QString& attenuation, int units = kFilterUnitsNorm) {
        choose("unitsPopUp", units);
        choose("filterTypePopUp", kLowPass);
        QCheckBox* check = control<QCheckBox>("requirementsCheck");
        // The state is checked first so that a second call does not switch them off. The point is
        // near the left end, where a check box takes clicks however wide it is.
        if (!check->isChecked()) QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, 8));
        type("passEdgeField", pass);
        type("stopEdgeField", stop);
        type("rippleField", ripple);
        type("attenuationField", attenuation);
    }
};

TEST_F(RequirementsWindowTest, TheCheckBoxSwapsTheWindowMethodsEntriesForTheRequirements) {
    // Replaces the fixture's helper of the same name within this test, and asks for controls that
    // are really on screen.
    const auto shown = [this](const char* name) { return control<QWidget>(name)->isVisible(); };
    EXPECT_TRUE(shown("thetaCutoffField") && shown("filterLengthField"));
    EXPECT_FALSE(shown("passEdgeField") || shown("methodPopUp"));
    enterLowPass("0.2", "0.3", "0.1", "60");
    EXPECT_FALSE(shown("thetaCutoffField") || shown("filterLengthField") ||
                 shown("windowTypePopUp"));
    EXPECT_TRUE(shown("passEdgeField") && shown("stopEdgeField") && shown("rippleField") &&
                shown("attenuationField") && shown("methodPopUp"));
    EXPECT_FALSE(shown("passEdgeHighField"));
    // A band has two sides, so the band pass brings in the upper pair of edges.
    choose("filterTypePopUp", kBandPass);
    EXPECT_TRUE(shown("passEdgeHighField") && shown("stopEdgeHighField"));
    // The edges already place the band, so no centre is asked for.
    EXPECT_FALSE(shown("thetaCenterField"));
    EXPECT_EQ(control<QComboBox>("methodPopUp")->itemText(0), "Kaiser (shortest)");
}

TEST_F(RequirementsWindowTest, DesignFindsTheShortestKaiserDesignAndShowsItsParameters) {
    enterLowPass("0.2", "0.3", "0.1", "60");
    pressDesign();
    EXPECT_FALSE(text("noteField").startsWith("VALID") || text("noteField").startsWith("ERROR"))
        << text("noteField").toStdString();
    // ASSERT, since without a design the checks of its parameters would say nothing.
    ASSERT_FALSE(window.theMagPhaseArray().empty());
    EXPECT_FALSE(chart()->isStale());
    // The entries the design filled in: Kaiser, at least the formula's length, odd.
    EXPECT_EQ(control<QComboBox>("windowTypePopUp")->currentIndex(), kKaiserWindow);
    const int taps = text("filterLengthField").toInt();
    // 0.1 is the width between the edges 0.2 and 0.3. The formula is an estimate, so the design
    // found may be longer but not shorter.
    EXPECT_GE(taps, kaiserLength(60.0, 0.1));
    EXPECT_EQ(taps % 2, 1);
    // Kaiser's β from As, or above it where the verified design needed more.
    EXPECT_GE(text("betaUpsilonField").toDouble(), kaiserBeta(60.0) - 1e-9);
    ASSERT_TRUE(model.filterRequirements().has_value());
    EXPECT_DOUBLE_EQ(model.filterRequirements()->stopbandAttenuation, 60.0);
    // The filled-in entries are no step of their own: one undo takes back the last typed value.
    type("attenuationField", "70");
    // Fills in the length for 70 dB, which the undo below must take back together with the typed
    // value.
    pressDesign();
    const int longer = text("filterLengthField").toInt();
    EXPECT_GT(longer, taps);
    window.undoStack()->undo();
    EXPECT_EQ(text("attenuationField"), "60");
    // The length went back with the attenuation, although the user never typed it.
    EXPECT_EQ(text("filterLengthField").toInt(), taps);
}

TEST_F(RequirementsWindowTest, TheSchemeIsDrawnAndTheMarginsListedWhileDesigningToRequirements) {
    enterLowPass("0.2", "0.3", "0.1", "60");
    pressDesign();
    ASSERT_TRUE(chart()->toleranceScheme().has_value());
    EXPECT_EQ(chart()->toleranceScheme()->bands.size(), 2u);
    // Looks for the scheme in the painted picture as well, as the data alone would not show that
    // it was drawn.
    EXPECT_GT(pixelsOf(chart(), chart_style::toleranceColor()), 300);
    const auto* panel = control<BKLViewResults>("viewResult");
    ASSERT_EQ(panel->extraRows().size(), 2u);
    EXPECT_EQ(panel->extraRows()[0].label, "Stopband");
    EXPECT_EQ(panel->extraRows()[1].label, "Margins");
    // No warning on the margins means that the design meets its requirements.
    EXPECT_FALSE(panel->extraRows()[1].warning);
    // The window, rows and all, still fits a 1920 × 1080 screen at 2×.
    EXPECT_LE(window.minimumSizeHint().height(), 1080 / 2 - 64);

    // By the window method: no scheme, the stopband row alone.
    QTest::mouseClick(control<QCheckBox>("requirementsCheck"), Qt::LeftButton, {}, QPoint(8, 8));
    pressDesign();
    EXPECT_FALSE(chart()->toleranceScheme().has_value());
    // A few pixels are allowed, as blended edges of other parts can come near the scheme's colour.
    EXPECT_LT(pixelsOf(chart(), chart_style::toleranceColor()), 20);
    EXPECT_EQ(panel->extraRows().size(), 1u);
}

TEST_F(RequirementsWindowTest, BadOrUnmeetableRequirementsAreNamedAndDesignNothing) {
    enterLowPass("0.2", "0.3", "0.1", "60");
    pressDesign();
    const std::vector<double> designed = window.theMagPhaseArray();
    // The first five break a rule for the numbers, such as a stop edge that does not lie above the
    // pass edge or an attenuation of 2 below a ripple of 3. The sixth cannot be read, and the last
    // has a transition of 0.001, too narrow for a filter of usable length.
    const struct {
        const char* pass;
        const char* stop;
        const char* ripple;
        const char* attenuation;
        const char* says;  // a part of the note
    } cases[] = {
        {"0.3", "0.2", "0.1", "60", "VALID RANGE"},
        {"0.2", "0.2", "0.1", "60", "VALID RANGE"},
        {"0.2", "1.3", "0.1", "60", "VALID RANGE"},
        {"0.2", "0.3", "0", "60", "VALID RANGE"},
        {"0.2", "0.3", "3", "2", "VALID RANGE"},
        {"0.2", "0.3", "x", "60", "is not a number"},
        {"0.2", "0.201", "0.1", "60", "taps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pass) + " " + c.stop + " " + c.ripple + " " + c.attenuation);
        // All four are typed in each case, so an error in one entry does not carry over into the
        // next case.
        type("passEdgeField", c.pass);
        type("stopEdgeField", c.stop);
        type("rippleField", c.ripple);
        type("attenuationField", c.attenuation);
        pressDesign();
        EXPECT_TRUE(text("noteField").contains(c.says)) << text("noteField").toStdString();
        // A refusal leaves the last good design in the window, marked as stale.
        EXPECT_EQ(window.theMagPhaseArray(), designed);
        EXPECT_TRUE(chart()->isStale());
    }
}

TEST_F(RequirementsWindowTest, EdgesAreEnteredInTheWindowsUnitsAndConvertWithThem) {
    enterLowPass("6", "9", "0.1", "50", kFilterUnitsKHz);
    // Shown outside Norm only, so it is typed once enterLowPass has chosen KHz.
    type("thetaSamplingField", "48");
    pressDesign();
    ASSERT_TRUE(model.filterRequirements().has_value()) << text("noteField").toStdString();
    // Stored as a fraction of half the sampling rate: 6 / 24 = 0.25, and for the stop edge 9 / 24
    // = 0.375.
    EXPECT_DOUBLE_EQ(model.filterRequirements()->passEdge[0], 0.25);
    EXPECT_DOUBLE_EQ(model.filterRequirements()->stopEdge[0], 0.375);
    choose("unitsPopUp", kFilterUnitsMHz);
    // The entries are divided by 1000 along with the units.
    EXPECT_EQ(text("passEdgeField"), "0.006");
    EXPECT_EQ(text("stopEdgeField"), "0.009");
}

TEST_F(RequirementsWindowTest, RequirementsAreSavedWithTheDesignAndComeBackOnOpen) {
    enterLowPass("0.2", "0.3", "0.1", "60");
    pressDesign();
    // Goes past the window's save sheet, so the later open is the first the window hears of this
    // name.
    ASSERT_TRUE(model.saveFilterDesignWithFileName("req"));
    window.newMenuItem();
    // New returns with its question still open; this answers it if it is showing.
    test::answerReplaceQuestion("Discard");
    EXPECT_FALSE(control<QCheckBox>("requirementsCheck")->isChecked());
    window.sheets().openDesignNamed("req");
    EXPECT_TRUE(control<QCheckBox>("requirementsCheck")->isChecked());
    EXPECT_EQ(text("passEdgeField"), "0.2");
    EXPECT_EQ(text("stopEdgeField"), "0.3");
    EXPECT_EQ(text("attenuationField"), "60");
    // Opening sets fields and runs a design, neither of which may count as a change to save.
    EXPECT_FALSE(window.isWindowModified());
}

TEST_F(DesignerWindowTest, TheResponsePopUpShowsEveryViewOfTheDesignAndItsCoefficients) {
    enterDesign(Norm, LowPass, Hamming, "", "0.3");
    // A fixed-point width, so that the rounded coefficients and the exact ones are two different
    // sets to check.
    choose("bitWidthPopUp", 5);
    pressDesign();
    ASSERT_FALSE(window.theMagPhaseArray().empty());
    EXPECT_EQ(window.theCoefficients(), model.filterPrecisionCoefficients());
    EXPECT_EQ(window.theDoubleCoefficients(), model.filterCoefficients());
    // In the order of the popup, as each name is looked up by the chart type's number.
    const char* const names[] = {"magnitude", "phase", "magnitude-linear", "impulse",
                                 "step", "group-delay", "zeros"};
    QImage previous;
    for (int type = 0; type < 7; ++type) {
        SCOPED_TRACE(names[type]);
        QComboBox* popup = control<QComboBox>("chartTypePopUp");
        popup->setFocus();
        // Starts from the neighbouring item so that one arrow key arrives at the wanted one: type
        // 3 is reached from 2 with Down, type 0 from 1 with Up.
        popup->setCurrentIndex(type == 0 ? 1 : type - 1);
        QTest::keyClick(popup, type == 0 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(chart()->chartType(), type);
        EXPECT_EQ(chart()->interaction().exportBaseName(), names[type]);
        const QImage shown = chart()->grab().toImage();
        // Pulled at the paint: every view reads out samples of this design.
        EXPECT_FALSE(chart()->curveSamples().empty());
        // Each view must look different from the one before it; the first is compared with an
        // empty image.
        EXPECT_NE(shown, previous);
        previous = shown;
    }
    // New empties every view.
    window.newMenuItem();
    test::answerReplaceQuestion("Discard");
    // The coefficients must go too, because several of the views are drawn from them.
    EXPECT_TRUE(window.theCoefficients().empty());
}

// Shaping the design on its chart: real presses, moves and releases at the handles' pixels.
class DragTest : public RequirementsWindowTest {
protected:
    // Asked for anew at each use, since a redesign can change the axes. Without a mapping the
    // failure is recorded and a default one keeps the test from throwing.
    ChartMapping mapping() {
        const auto m = chart()->chartMapping();
        EXPECT_TRUE(m.has_value());
        return m.value_or(ChartMapping{});
    }
    // The widget point of frequency f (chart units) halfway up the chart.
    QPoint at(double f) {
        // Rounds to a whole pixel, so the frequency really hit can be off by half a pixel; this is
        // why the tests compare within pixel().
        return QPoint(static_cast<int>(std::lround(mapping().x.toPixel(f))), chart()->height() / 2);
    }
    // A drag from frequency `from` through `steps` moves to `to`.
    void drag(double from, double to, int steps = 5) {
        QTest::mousePress(chart(), Qt::LeftButton, {}, at(from));
        // Both ends are fixed before the first move, so redesigns on the way cannot shift the
        // target.
        const QPoint a = at(from), b = at(to);
        // The last move, i = steps, lands exactly on the end point, where the button is then
        // released.
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(chart(), a + (b - a) * i / steps);
        QTest::mouseRelease(chart(), Qt::LeftButton, {}, b);
    }
    double number(const char* name) { return text(name).toDouble(); }
    // How much frequency one pixel covers on the chart's axis, used as the tolerance for pointer
    // positions.
    double pixel() { return pixelValue(mapping().x); }
    std::string undoText() { return window.undoStack()->undoText().toStdString(); }
    std::string noteText() { return note().toStdString(); }
    // Designs and paints, as the user sees it before taking a handle.
    void designShown() {
        pressDesign();
        chart()->repaint();
    }
};

TEST_F(DragTest, TheCutoffFollowsThePointerAndOneUndoTakesTheDragBack) {
    enterDesign(Norm, LowPass, Hamming, "", "0.25", {}, "51");
    designShown();
    const std::vector<double> before = window.theMagPhaseArray();
    // Counted after the typed entries have made their own steps, so the drag's share can be told
    // apart.
    const int steps = window.undoStack()->count();
    QTest::mousePress(chart(), Qt::LeftButton, {}, at(0.25));
    EXPECT_TRUE(chart()->handles().isDragging());
    for (const double f : {0.3, 0.35, 0.42}) {
        QTest::mouseMove(chart(), at(f));
        // Every move redesigns: fields, chart and results follow.
        EXPECT_NEAR(number("thetaCutoffField"), f, pixel());
        EXPECT_FALSE(chart()->isStale());
        // The field must say what the model was designed with, not merely where the pointer is.
        EXPECT_NEAR(model.thetaCutoffFreqNormalized(), number("thetaCutoffField"), 1e-12);
    }
    QTest::mouseRelease(chart(), Qt::LeftButton, {}, at(0.42));
    EXPECT_NE(window.theMagPhaseArray(), before);
    // Three moves and three redesigns make a single undo step.
    EXPECT_EQ(window.undoStack()->count(), steps + 1);
    EXPECT_EQ(undoText(), "Drag of Cutoff");
    EXPECT_TRUE(window.isWindowModified());
    window.undoStack()->undo();
    EXPECT_EQ(text("thetaCutoffField"), "0.25");
    // Compared exactly: the same entries must give the same numbers again.
    EXPECT_EQ(window.theMagPhaseArray(), before);
    window.undoStack()->redo();
    EXPECT_NEAR(number("thetaCutoffField"), 0.42, pixel());
    // Redo runs the design as well and does not just put the text back.
    EXPECT_FALSE(chart()->isStale());
}

TEST_F(DragTest, ABandEdgeMovesAloneAndEveryHandleStopsAtItsLimitWithItsNote) {
    // Limits are 0.01 and 0.99 of half the sampling rate, so 0.24 and 23.76 KHz at 48. A band with
    // cutoff 0.1 and centre 0.5 has its edges at 0.4 and 0.6. Its half width cannot go below 0.01,
    // so the lower edge dragged past the upper stops at 0.6 - 2 · 0.01 = 0.58.
    const struct {
        FilterType type;
        Units units;
        const char* fs;
        const char* cutoff;
        const char* centre;
        double from, to;  // chart units
        double stopsAt;   // where the dragged value must end up
        const char* note;
    } cases[] = {
        {LowPass, Norm, "", "0.25", "", 0.25, -0.1, 0.01, "VALID RANGE: fcutoff ≥  0.010"},
        {HighPass, KHz, "48", "6", "", 6.0, 30.0, 23.76, "VALID RANGE: fcutoff ≤  23.760"},
        {LowPass, KHz, "48", "6", "", 6.0, -3.0, 0.24, "VALID RANGE: fcutoff ≥  0.240"},
        {BandPass, Norm, "", "0.1", "0.5", 0.4, -0.2, 0.01,
         "VALID RANGE: (fcenter - fcutoff) ≥  0.010"},
        {BandPass, Norm, "", "0.1", "0.5", 0.6, 1.2, 0.99,
         "VALID RANGE: (fcenter + fcutoff) ≤  0.990"},
        // The lower edge dragged onto the upper stops two least half widths below it.
        {BandPass, Norm, "", "0.1", "0.5", 0.4, 0.9, 0.58, "VALID RANGE: fcutoff ≥  0.010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cutoff) + " to " + std::to_string(c.to));
        // The longest filter, so that the limit is reached before the design itself fails, as it
        // does for the short one at the end.
        enterDesign(c.units, c.type, Hamming, c.fs, c.cutoff, c.centre, "255");
        designShown();
        ASSERT_FALSE(chart()->isStale()) << note().toStdString();
        const bool band = c.type == BandPass;
        // The drag starts at 0.4 for the lower edge and at 0.6 for the upper; other stands for the
        // one that must stay.
        const bool lower = band && c.from < 0.5;
        const double other = lower ? 0.6 : 0.4;
        // Within the range first: a band edge moves, the other stays.
        const double inside = c.from + (c.to > c.from ? 1 : -1) * 0.05 * (c.units == KHz ? 24 : 1);
        QTest::mousePress(chart(), Qt::LeftButton, {}, at(c.from));
        QTest::mouseMove(chart(), at(inside));
        // Works the dragged edge out of the two fields: centre minus cutoff for the lower, plus
        // for the upper. Without a band the cutoff is the dragged value itself.
        const auto dragged = [&] {
            const double w = number("thetaCutoffField"), m = number("thetaCenterField");
            return band ? (lower ? m - w : m + w) : w;
        };
        EXPECT_NEAR(dragged(), inside, pixel());
        if (band) {
            const double w = number("thetaCutoffField"), m = number("thetaCenterField");
            // Moving one edge changes both fields. With the lower edge at 0.45 the cutoff is 0.075
            // and the centre 0.525, and their sum is still 0.6.
            EXPECT_NEAR(lower ? m + w : m - w, other, 1e-12);
        }
        // Past the limit: held at it, the design still valid, the note naming the limit.
        QTest::mouseMove(chart(), at(c.to));
        QTest::mouseRelease(chart(), Qt::LeftButton, {}, at(c.to));
        // Two pixels are allowed, as both the start and the end of the drag were rounded.
        EXPECT_NEAR(dragged(), c.stopsAt, 2 * pixel());
        EXPECT_EQ(noteText(), c.note);
        EXPECT_FALSE(chart()->isStale());
        EXPECT_TRUE(model.validResultsFlag());
        // One step takes back the whole drag, the moves past the limit included.
        window.undoStack()->undo();
        EXPECT_EQ(text("thetaCutoffField"), c.cutoff);
    }
    // Where a short filter has no 3 dB point any more, the drag stops at the last design.
    enterDesign(Norm, LowPass, Hamming, "", "0.25", {}, "51");
    designShown();
    // Pulls the cutoff of a 51-tap filter towards zero, where the design fails before the range
    // limit of 0.01 is reached.
    drag(0.25, 0.0);
    EXPECT_EQ(noteText(), "WARNING: Increase Filter Length (3dB Point Not Found)");
    // Held above the limit of the range, so it was the failed design that stopped it and not the
    // rule.
    EXPECT_GT(number("thetaCutoffField"), 0.01);
    EXPECT_LT(number("thetaCutoffField"), 0.05);
    EXPECT_TRUE(model.validResultsFlag());
    // The field shows the last design that worked, and not the position that failed.
    EXPECT_NEAR(model.thetaCutoffFreqNormalized(), number("thetaCutoffField"), 1e-12);
}

TEST_F(DragTest, AltWheelStepsTheLengthAndTheKeysMoveTheSelectedHandle) {
    enterDesign(Norm, LowPass, Hamming, "", "0.25", {}, "51");
    designShown();
    // One notch is 120 units of angle; a negative count turns the wheel the other way. Alt is what
    // gives the wheel this meaning here.
    const auto altWheel = [this](int notches) {
        const QPointF p = at(0.5);
        QWheelEvent e(p, chart()->mapToGlobal(p), {}, QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::AltModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart(), &e);
    };
    altWheel(1);
    EXPECT_EQ(text("filterLengthField"), "53");
    // The filter itself has been designed again at the new length, not just the entry changed.
    EXPECT_EQ(model.filterCoefficients().size(), 53u);
    altWheel(2);
    // Two notches in one event count as two steps of 2: 53 + 4 = 57.
    EXPECT_EQ(text("filterLengthField"), "57");
    EXPECT_EQ(control<QSpinBox>("filterLengthStepper")->value(), 57);
    // The notches in a row are one step.
    window.undoStack()->undo();
    EXPECT_EQ(text("filterLengthField"), "51");
    // Twenty notches down from 51 would give 11; the length is held at 25 instead of wrapping as
    // the stepper does.
    altWheel(-20);
    EXPECT_EQ(text("filterLengthField"), "25");
    altWheel(-1);
    // Already at the lowest length, a further notch changes nothing and the note gives the range.
    EXPECT_EQ(noteText(), "VALID RANGE: 25 ≤ N ≤ 255 (odd)");

    // Tab selects the handle, the arrows move it by a pixel (Shift: ten), Tab again moves on.
    chart()->setFocus();
    QTest::keyClick(chart(), Qt::Key_Tab);
    EXPECT_EQ(chart()->handles().selectedHandle(), "Cutoff");
    // The first Tab is used up by the chart to select its handle, so the focus stays.
    EXPECT_TRUE(chart()->hasFocus());
    QTest::keyClick(chart(), Qt::Key_Right);
    EXPECT_NEAR(number("thetaCutoffField"), 0.25 + pixel(), pixel() / 2);
    QTest::keyClick(chart(), Qt::Key_Right, Qt::ShiftModifier);
    // One pixel from the first key and ten with Shift make eleven.
    EXPECT_NEAR(number("thetaCutoffField"), 0.25 + 11 * pixel(), pixel());
    EXPECT_FALSE(chart()->isStale());
    EXPECT_EQ(undoText(), "Move of Cutoff");
    // Both key moves go back together, as one step.
    window.undoStack()->undo();
    EXPECT_EQ(text("thetaCutoffField"), "0.25");
    QTest::keyClick(chart(), Qt::Key_Tab);
    // Past its last handle the chart selects none and lets Tab carry the focus to the next
    // control.
    EXPECT_TRUE(chart()->handles().selectedHandle().empty());
    EXPECT_FALSE(chart()->hasFocus());
}

TEST_F(DragTest, ATouchDragMovesTheCutoffAsTheMouseDoes) {
    enterDesign(Norm, LowPass, Hamming, "", "0.25", {}, "51");
    designShown();
    // The test owns the device it makes.
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    // Each touchEvent is a temporary that sends its event when it is destroyed at the end of the
    // statement, so press, moves and release arrive one by one.
    QTest::touchEvent(chart(), screen.get()).press(0, at(0.25));
    QTest::touchEvent(chart(), screen.get()).move(0, at(0.3));
    QTest::touchEvent(chart(), screen.get()).move(0, at(0.35));
    QTest::touchEvent(chart(), screen.get()).release(0, at(0.35));
    EXPECT_NEAR(number("thetaCutoffField"), 0.35, pixel());
    // The touch makes the same undo step as the mouse would.
    EXPECT_EQ(undoText(), "Drag of Cutoff");
}

TEST_F(DragTest, RequirementEdgesRedesignToTheRequirementsAndStopAtTheirRules) {
    enterLowPass("0.2", "0.3", "0.1", "60");
    designShown();
    ASSERT_FALSE(chart()->isStale()) << note().toStdString();
    // The starting length, to compare with after each drag and after the undos.
    const int taps = text("filterLengthField").toInt();
    // A narrower transition needs a longer filter.
    drag(0.3, 0.25);
    EXPECT_NEAR(number("stopEdgeField"), 0.25, pixel());
    // The transition has shrunk from 0.1 to about 0.05, and the length needed grows roughly as one
    // over that width.
    EXPECT_GT(text("filterLengthField").toInt(), taps);
    EXPECT_EQ(undoText(), "Drag of Stop Edge");
    EXPECT_FALSE(chart()->isStale());
    // The stop edge cannot cross the pass edge.
    drag(0.25, 0.1);
    // Aimed at 0.1 but held above the pass edge at 0.2, having still moved from 0.25.
    EXPECT_GT(number("stopEdgeField"), 0.2);
    EXPECT_LT(number("stopEdgeField"), 0.25);
    EXPECT_FALSE(chart()->isStale());
    // Two things can stop it: the rule on the order of the edges, or a transition too narrow to
    // design for. Either note is accepted.
    EXPECT_TRUE(note().startsWith("VALID RANGE: stop edge > pass edge") ||
                note().startsWith("ERROR - "))
        << note().toStdString();
    // Two drags were made, so two steps lead back to the typed edge.
    window.undoStack()->undo();
    window.undoStack()->undo();
    EXPECT_EQ(text("stopEdgeField"), "0.3");
    EXPECT_EQ(text("filterLengthField").toInt(), taps);

    // The As level, dragged down, asks for more attenuation.
    const ChartMapping m = mapping();
    // Takes the level at 0.6, well inside the stop band that begins at 0.3. The mapping counts
    // height from the bottom and the widget from the top, so the pixel is subtracted from the
    // chart's height.
    const QPoint level(static_cast<int>(m.x.toPixel(0.6)),
                       chart()->height() - static_cast<int>(std::lround(m.y.toPixel(-60.0))));
    QTest::mousePress(chart(), Qt::LeftButton, {}, level);
    // Thirty pixels down the screen is a lower level in dB, and so a higher attenuation.
    QTest::mouseMove(chart(), level + QPoint(0, 30));
    QTest::mouseRelease(chart(), Qt::LeftButton, {}, level + QPoint(0, 30));
    EXPECT_GT(number("attenuationField"), 60.0);
    EXPECT_GT(text("filterLengthField").toInt(), taps);
    EXPECT_EQ(undoText(), "Drag of Attenuation As");
}

}  // namespace
}  // namespace tavrin
