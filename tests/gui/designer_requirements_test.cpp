// The filter designer designing to requirements through its own controls: the shortest design
// found and shown in the entries, refusals named, undo, and the requirements kept with the file.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <filesystem>

#include "designer_test_main.h"
#include "filter/FilterRequirements.h"
#include "filter/filter_keys.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/BKLViewResults.h"
#include "gui/plot/chart_style.h"
#include "gui/filter/BKLWinFilterDesign.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Drives a real filter designer window through its check box, popups and fields, then reads the
// outcome from the note, the model, the chart and the results panel. Model and window share one
// design library in a temporary folder, made anew for each test. A test turns the requirements on
// and types them with enterLowPass, presses Design and then looks at the results. Units are chosen
// before values are typed, since a change of units converts what the fields hold.
class RequirementsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        library.create();
        model.setLibrary(&library);
        window.resize(1000, 640);
        window.show();
        // A timeout here is a fatal failure in SetUp, and the test body is then not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }

    template <class T>
    T* control(const char* name) {
        T* found = window.findChild<T*>(name);
        // EXPECT, because ASSERT cannot be used in a function that returns a value. A name not
        // found is reported here, and the caller still gets nullptr.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* field(const char* name) { return control<QLineEdit>(name); }
    QString text(const char* name) { return field(name)->text(); }
    void choose(const char* popupName, int index) {
        QComboBox* popup = control<QComboBox>(popupName);
        popup->setCurrentIndex(index);
        // setCurrentIndex does not send activated, which Qt keeps for the user's own choice, so it
        // is sent by hand, even when the index was already current.
        emit popup->activated(index);
    }
    void type(const char* name, const QString& value) {
        QLineEdit* f = field(name);
        f->clear();
        // Key events count as an edit by the user (textEdited), which setText would not. An empty
        // value leaves the field cleared.
        QTest::keyClicks(f, value);
    }
    void pressDesign() {
        QTest::mouseClick(control<QPushButton>("designFilterBut"), Qt::LeftButton);
    }
    // Requirements on, a low pass in Norm (or the units given) with edges, Ap and As typed.
    void enterLowPass(const QString& pass, const QString& stop, const QString& ripple,
                      const QString& attenuation, int units = kFilterUnitsNorm) {
        choose("unitsPopUp", units);
        choose("filterTypePopUp", kLowPass);
        QCheckBox* check = control<QCheckBox>("requirementsCheck");
        // Clicked only when off, as a second click would turn the requirements off again. The
        // click goes near the left end, because the middle of a wide check box can lie outside the
        // area that takes clicks.
        if (!check->isChecked()) QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, 8));
        type("passEdgeField", pass);
        type("stopEdgeField", stop);
        type("rippleField", ripple);
        type("attenuationField", attenuation);
    }
    BKLViewFiltDesign* chart() { return control<BKLViewFiltDesign>("viewFiltDesign"); }

    QTemporaryDir dir;
    // Built inside dir and handed to window by reference, so it stands between the two: members
    // are made in this order and destroyed in reverse.
    DesignLibrary library{fs::path(dir.path().toStdString()) / "Tavrin"};
    BKLFilterDesignerModel model;
    BKLWinFilterDesign window{model, library};
};

TEST_F(RequirementsWindowTest, TheCheckBoxSwapsTheWindowMethodsEntriesForTheRequirements) {
    // isVisible also asks that the parents are on screen, so this needs the window that SetUp has
    // shown.
    const auto shown = [this](const char* name) { return control<QWidget>(name)->isVisible(); };
    EXPECT_TRUE(shown("thetaCutoffField") && shown("filterLengthField"));
    EXPECT_FALSE(shown("passEdgeField") || shown("methodPopUp"));
    enterLowPass("0.2", "0.3", "0.1", "60");
    EXPECT_FALSE(shown("thetaCutoffField") || shown("filterLengthField") ||
                 shown("windowTypePopUp"));
    EXPECT_TRUE(shown("passEdgeField") && shown("stopEdgeField") && shown("rippleField") &&
                shown("attenuationField") && shown("methodPopUp"));
    EXPECT_FALSE(shown("passEdgeHighField"));
    choose("filterTypePopUp", kBandPass);
    EXPECT_TRUE(shown("passEdgeHighField") && shown("stopEdgeHighField"));
    // The window method shows a centre for a band pass; here the two pairs of edges describe the
    // band instead.
    EXPECT_FALSE(shown("thetaCenterField"));
    EXPECT_EQ(control<QComboBox>("methodPopUp")->itemText(0), "Kaiser (shortest)");
}

TEST_F(RequirementsWindowTest, DesignFindsTheShortestKaiserDesignAndShowsItsParameters) {
    enterLowPass("0.2", "0.3", "0.1", "60");
    pressDesign();
    EXPECT_FALSE(text("noteField").startsWith("VALID") || text("noteField").startsWith("ERROR"))
        << text("noteField").toStdString();
    ASSERT_FALSE(window.theMagPhaseArray().empty());
    EXPECT_FALSE(chart()->isStale());
    // The entries the design filled in: Kaiser, at least the formula's length, odd.
    EXPECT_EQ(control<QComboBox>("windowTypePopUp")->currentIndex(), kKaiserWindow);
    const int taps = text("filterLengthField").toInt();
    // 0.1 is the transition width, 0.3 - 0.2. By Kaiser's usual estimate 60 dB over that width
    // takes some 73 taps.
    EXPECT_GE(taps, kaiserLength(60.0, 0.1));
    EXPECT_EQ(taps % 2, 1);
    // Kaiser's β from As, or above it where the verified design needed more.
    EXPECT_GE(text("betaUpsilonField").toDouble(), kaiserBeta(60.0) - 1e-9);
    ASSERT_TRUE(model.filterRequirements().has_value());
    EXPECT_DOUBLE_EQ(model.filterRequirements()->stopbandAttenuation, 60.0);
    // The filled-in entries are no step of their own: one undo takes back the last typed value.
    type("attenuationField", "70");
    pressDesign();
    const int longer = text("filterLengthField").toInt();
    // The same transition with 10 dB more attenuation needs a longer filter.
    EXPECT_GT(longer, taps);
    window.undoStack()->undo();
    EXPECT_EQ(text("attenuationField"), "60");
    EXPECT_EQ(text("filterLengthField").toInt(), taps);
}

// Pixels of the chart in the colour of `colour`, give or take a little antialiasing.
int pixelsOf(QWidget* view, const QColor& colour) {
    const QImage image = view->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are added before the comparison, which then adds 1 or
            // 0: differences of 9, 9 and 9 count (27), 10, 10 and 10 do not (30).
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <
                     30;
        }
    }
    return count;
}

TEST_F(RequirementsWindowTest, TheSchemeIsDrawnAndTheMarginsListedWhileDesigningToRequirements) {
    enterLowPass("0.2", "0.3", "0.1", "60");
    pressDesign();
    ASSERT_TRUE(chart()->toleranceScheme().has_value());
    // A low pass has one pass band and one stop band.
    EXPECT_EQ(chart()->toleranceScheme()->bands.size(), 2u);
    EXPECT_GT(pixelsOf(chart(), chart_style::toleranceColor()), 300);
    const auto* panel = control<BKLViewResults>("viewResult");
    ASSERT_EQ(panel->extraRows().size(), 2u);
    EXPECT_EQ(panel->extraRows()[0].label, "Stopband");
    EXPECT_EQ(panel->extraRows()[1].label, "Margins");
    EXPECT_FALSE(panel->extraRows()[1].warning);
    // The window, rows and all, still fits a 1920 × 1080 screen at 2×.
    EXPECT_LE(window.minimumSizeHint().height(), 1080 / 2 - 64);

    // By the window method: no scheme, the stopband row alone.
    QTest::mouseClick(control<QCheckBox>("requirementsCheck"), Qt::LeftButton, {}, QPoint(8, 8));
    pressDesign();
    EXPECT_FALSE(chart()->toleranceScheme().has_value());
    EXPECT_LT(pixelsOf(chart(), chart_style::toleranceColor()), 20);
    EXPECT_EQ(panel->extraRows().size(), 1u);
}

TEST_F(RequirementsWindowTest, BadOrUnmeetableRequirementsAreNamedAndDesignNothing) {
    enterLowPass("0.2", "0.3", "0.1", "60");
    pressDesign();
    // A copy, so that each refusal below can be checked against the last good design.
    const std::vector<double> designed = window.theMagPhaseArray();
    // In turn: edges swapped, edges equal, a stop edge above 1 (half the sampling rate), no ripple
    // at all, an attenuation below the ripple, text in a field, and a transition of 0.001, which
    // by Kaiser's estimate takes more than 7000 taps.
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
    // The cases share one window, so each types all four entries and nothing of the case before it
    // remains.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pass) + " " + c.stop + " " + c.ripple + " " + c.attenuation);
        type("passEdgeField", c.pass);
        type("stopEdgeField", c.stop);
        type("rippleField", c.ripple);
        type("attenuationField", c.attenuation);
        pressDesign();
        EXPECT_TRUE(text("noteField").contains(c.says)) << text("noteField").toStdString();
        EXPECT_EQ(window.theMagPhaseArray(), designed);
        EXPECT_TRUE(chart()->isStale());
    }
}

TEST_F(RequirementsWindowTest, EdgesAreEnteredInTheWindowsUnitsAndConvertWithThem) {
    enterLowPass("6", "9", "0.1", "50", kFilterUnitsKHz);
    // Typed after KHz is chosen, as the edges are: the fields are read in the units the window
    // shows.
    type("thetaSamplingField", "48");
    pressDesign();
    ASSERT_TRUE(model.filterRequirements().has_value()) << text("noteField").toStdString();
    // The model keeps edges as fractions of half the sampling rate: 6 / 24 = 0.25 and 9 / 24 =
    // 0.375.
    EXPECT_DOUBLE_EQ(model.filterRequirements()->passEdge[0], 0.25);
    EXPECT_DOUBLE_EQ(model.filterRequirements()->stopEdge[0], 0.375);
    choose("unitsPopUp", kFilterUnitsMHz);
    // KHz to MHz divides by 1000, so 6 becomes 0.006.
    EXPECT_EQ(text("passEdgeField"), "0.006");
    EXPECT_EQ(text("stopEdgeField"), "0.009");
}

TEST_F(RequirementsWindowTest, RequirementsAreSavedWithTheDesignAndComeBackOnOpen) {
    enterLowPass("0.2", "0.3", "0.1", "60");
    pressDesign();
    // Saved through the model, without the save sheet, so the test needs to answer no dialog here.
    ASSERT_TRUE(model.saveFilterDesignWithFileName("req"));
    window.newMenuItem();
    test::answerReplaceQuestion("Discard");
    // New has switched the requirements off, so what is checked after the open must come from the
    // file.
    EXPECT_FALSE(control<QCheckBox>("requirementsCheck")->isChecked());
    window.sheets().openDesignNamed("req");
    EXPECT_TRUE(control<QCheckBox>("requirementsCheck")->isChecked());
    EXPECT_EQ(text("passEdgeField"), "0.2");
    EXPECT_EQ(text("stopEdgeField"), "0.3");
    EXPECT_EQ(text("attenuationField"), "60");
    // Filling the controls from a file is not an edit by the user.
    EXPECT_FALSE(window.isWindowModified());
}

}  // namespace
}  // namespace tavrin
