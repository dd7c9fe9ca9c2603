// The signal designer window driven through its controls, with the real model and charts.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "designer_test_main.h"
#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/charts/BKLViewFuncSignalDesign.h"
#include "gui/charts/BKLViewTimeSignalDesign.h"
#include "gui/plot/chart_handles.h"
#include "gui/plot/freq_signal_geometry.h"
#include "gui/plot/time_signal_geometry.h"
#include "gui/signal/BKLWinSignalDesign.h"
#include "signal/signal_keys.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Drives one real window with its own model and library in a temporary folder, so no design or
// file passes from one test to the next. The helpers reach controls by object name and act as a
// user would, with key clicks, mouse clicks and popup choices; the tests then read back texts,
// arrays and chart state.
class SignalWindowTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs against a
    // missing folder or a window that never reached the screen.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        library.create();
        model.setLibrary(&library);
        window.resize(1180, 720);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A test that stops early can leave a sheet or alert open, and one modal may lie over another,
    // so closing goes on until none is active. A modal that refused to close would keep this loop
    // running.
    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }

    // A helper that returns a value cannot use the fatal assertions, so a wrong name is only
    // recorded here and null goes back. The callers use the pointer unchecked: the recorded name
    // is what explains the crash that follows.
    template <class T>
    T* control(const char* name) {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* field(const char* name) { return control<QLineEdit>(name); }
    QString text(const char* name) { return field(name)->text(); }
    QString label(const char* name) { return control<QLabel>(name)->text(); }
    QString note() { return text("noteField"); }

    // Setting the index from code does not emit activated, which Qt keeps for the user's choices,
    // so it is emitted by hand. The index goes first, so that a slot reading the popup sees the
    // new unit. The signal goes out even when the index is unchanged, which is how tests choose
    // the same unit twice.
    void choose(const char* popupName, int index) {
        QComboBox* popup = control<QComboBox>(popupName);
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }
    // An empty value leaves the field cleared. No Return is sent, so typing alone does not ask for
    // a design.
    void type(const char* name, const QString& value) {
        QLineEdit* f = field(name);
        f->clear();
        QTest::keyClicks(f, value);
    }
    // A spin box signals only a real change of value: picking the function already shown leaves
    // the fields' texts in place, while picking another empties them.
    void selectFunction(int index) { control<QSpinBox>("yFuncStepper")->setValue(index); }
    // Picks the function, then types fs and the parameters in order (an empty text skips one).
    void enter(int function, const QString& fs, const QStringList& parms) {
        // The function has to come first, because changing it empties fs and the parameters, which
        // would wipe texts typed before it.
        selectFunction(function);
        type("freqSampField", fs);
        // Fields past the end of the list are not touched. After a change of function they are
        // empty; with the same function they keep their old texts.
        for (int i = 0; i < parms.size(); ++i)
            type(QString("parm%1Field").arg(i + 1).toUtf8().constData(), parms[i]);
    }
    void pressDesign() {
        QTest::mouseClick(control<QPushButton>("designSignalBut"), Qt::LeftButton);
    }
    // All six fields take part, so an empty one shows as nothing between the bars: five parameters
    // typed and the sixth empty give "1|10|0|0|0|".
    QString parmTexts() {
        QStringList texts;
        for (int i = 1; i <= 6; ++i)
            texts << text(QString("parm%1Field").arg(i).toUtf8().constData());
        return texts.join('|');
    }
    // The pattern's %1 becomes 1 to 6. A slot without a symbol or unit holds a single space, not
    // an empty text, so the expected strings have "| |" where parmTexts would give "||".
    QString joined(const char* pattern) {
        QStringList texts;
        for (int i = 1; i <= 6; ++i) texts << label(QString(pattern).arg(i).toUtf8().constData());
        return texts.join('|');
    }
    // Drops the eight header values, leaving 16384 samples. It needs a design first: before one
    // the array is empty and there is nothing to skip.
    std::vector<double> samples() {
        const auto time = window.theTimeArray();
        return {time.begin() + 8, time.end()};
    }

    BKLViewTimeSignalDesign* timeChart() {
        return control<BKLViewTimeSignalDesign>("viewTimeSignalDesign");
    }
    BKLViewFreqSignalDesign* freqChart() {
        return control<BKLViewFreqSignalDesign>("viewFreqSignalDesign");
    }
    BKLViewFuncSignalDesign* funcView() {
        return control<BKLViewFuncSignalDesign>("viewFuncSignalDesign");
    }

    // The order of these members matters. The library's path is taken from dir, and the window is
    // built on the model and the library, so they are made in this order and destroyed in reverse,
    // the window first and the folder last.
    QTemporaryDir dir;
    DesignLibrary library{fs::path(dir.path().toStdString()) / "Tavrin"};
    BKLSignalDesignerModel model;
    BKLWinSignalDesign window{model, library};
};

TEST_F(SignalWindowTest, StartsWithItsUnitsSteppersAndFixedTooltips) {
    // Joins the entries with commas and adds the selected index after an @, so one comparison
    // covers the contents, their order and the selection.
    const auto items = [this](const char* name) {
        QComboBox* popup = control<QComboBox>(name);
        QStringList texts;
        for (int i = 0; i < popup->count(); ++i) texts << popup->itemText(i);
        return texts.join(',') + "@" + QString::number(popup->currentIndex());
    };
    EXPECT_EQ(items("freqUnitsPopUp"), "MHz,KHz@0");
    EXPECT_EQ(items("voltUnitsPopUp"), "V,mV@0");
    EXPECT_EQ(window.sheets().designTitle(), "(Untitled)");
    // The title and the chart hold the zoom separately, so both are checked. The factor is two to
    // the power of the stepper's level, here 2^4 = 16.
    EXPECT_EQ(text("zoomField"), "x16");
    EXPECT_FLOAT_EQ(timeChart()->zoomFactor(), 16.0f);
    EXPECT_EQ(control<QSpinBox>("yFuncStepper")->value(), kCosineFunction);
    EXPECT_EQ(funcView()->functionIndex(), kCosineFunction);
    EXPECT_EQ(label("freqUnitsLabel"), "MHz");
    const std::pair<const char*, const char*> tips[] = {
        {"freqUnitsPopUp",
         "Select the Units for the Sampling Frequency and other frequency parameters"},
        {"voltUnitsPopUp", "Select the Units for all voltage parameters"},
        {"freqSampField", "Input the system's Sampling Frequency"},
        {"zoomField", "Magnification of Time Domain Signal"},
        {"zoomStepper", "Magnification of Time Domain Signal"},
        {"yFuncStepper", "Select a Signal Function"},
    };
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(control<QWidget>(name)->toolTip(), QString::fromUtf8(tip)) << name;
    // Before the first design the arrays are wholly empty, without even the eight header values.
    EXPECT_TRUE(window.theTimeArray().empty() && window.theFreqArray().empty());
}

TEST_F(SignalWindowTest, EachFunctionRelabelsItsParametersWithSymbolsUnitsAndTooltips) {
    struct Case {
        int function;
        const char* symbols;
        const char* units;       // in MHz and V
        const char* unitsKHzmV;  // in KHz and mV
    };
    // The strings list slots 1 to 6. The same slot changes its role with the function: the third
    // is the phase of a cosine but the σ of a rectangle. The rectangle's τ is a time, so its unit
    // is the reciprocal of the frequency unit, μS beside MHz and mS beside KHz.
    const Case cases[] = {
        {kCosineFunction, "A|fₐ|ϕ|σ|μ| ", "V|MHz|Rad| |V| ", "mV|KHz|Rad| |mV| "},
        {kTwoCosinesFunction, "A₁|fₐ₁|A₂|fₐ₂|σ|μ", "V|MHz|V|MHz| |V", "mV|KHz|mV|KHz| |mV"},
        {kCosineSumFunction, "A|fₐ|ϕ|M|σ|μ", "V|MHz|Rad| | |V", "mV|KHz|Rad| | |mV"},
        {kSineFunction, "A|fₐ|ϕ|σ|μ| ", "V|MHz|Rad| |V| ", "mV|KHz|Rad| |mV| "},
        {kTwoSinesFunction, "A₁|fₐ₁|A₂|fₐ₂|σ|μ", "V|MHz|V|MHz| |V", "mV|KHz|mV|KHz| |mV"},
        {kSineSumFunction, "A|fₐ|ϕ|M|σ|μ", "V|MHz|Rad| | |V", "mV|KHz|Rad| | |mV"},
        {kNoiseOnlyFunction, "σ|μ| | | | ", " |V| | | | ", " |mV| | | | "},
        {kMixerFunction, "A₁|fₐ₁|A₂|fₐ₂|σ|μ", "V|MHz|V|MHz| |V", "mV|KHz|mV|KHz| |mV"},
        {kRectangleFunction, "A|τ|σ|μ| | ", "V|μS| |V| | ", "mV|mS| |mV| | "},
        {kSincFunction, "β|σ|μ| | | ", " | |V| | | ", " | |mV| | | "},
        {kSincSquaredFunction, "β|σ|μ| | | ", " | |V| | | ", " | |mV| | | "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // The previous round ended in KHz and mV. New takes the units back to MHz and V, without
        // which the first comparison of units would fail from the second case on.
        window.newMenuItem();
        test::answerReplaceQuestion("Discard");
        selectFunction(c.function);
        EXPECT_EQ(funcView()->functionIndex(), c.function);
        EXPECT_EQ(joined("parm%1Label"), QString::fromUtf8(c.symbols));
        EXPECT_EQ(joined("parm%1UnitsLabel"), QString::fromUtf8(c.units));
        choose("freqUnitsPopUp", kSignalKHz);
        choose("voltUnitsPopUp", kMilliVolts);
        EXPECT_EQ(joined("parm%1UnitsLabel"), QString::fromUtf8(c.unitsKHzmV));
        EXPECT_EQ(label("freqUnitsLabel"), "KHz");
    }
    const auto tip = [this](int i) {
        return field(QString("parm%1Field").arg(i).toUtf8().constData())->toolTip();
    };
    // The tooltips have to follow the roles of the slots: field 3 explains σ here and the phase
    // for the cosine sum below, and field 5, which a rectangle does not use, has none.
    selectFunction(kRectangleFunction);
    EXPECT_EQ(tip(1), "Amplitude of rectangle");
    EXPECT_EQ(tip(2), "Time at which the amplitude transition occurs");
    EXPECT_EQ(tip(3), QString::fromUtf8(
                          "Standard of Deviation of the Additive Gaussian Noise (AGN=0 when σ=0)"));
    EXPECT_EQ(tip(5), "");
    selectFunction(kCosineSumFunction);
    EXPECT_EQ(tip(1), "Amplitude of sinusoid");
    EXPECT_EQ(tip(2), "Analog Frequency of sinusoid");
    EXPECT_EQ(tip(3), "Phase offset of sinusoid");
    EXPECT_EQ(tip(4), "Maximum number of distinct sinusoids");
    EXPECT_EQ(tip(6), "Mean of the Additive Gaussian Noise");
    selectFunction(kSincFunction);
    EXPECT_EQ(tip(1), QString::fromUtf8("β=1 for a normalized Sinc function"));
}

TEST_F(SignalWindowTest, ADesignFillsTheDictionaryAndReachesBothCharts) {
    enter(kCosineFunction, "100", {"1", "10", "0", "0", "0"});
    pressDesign();
    const Dictionary& p = window.signalParameterDictionary();
    ASSERT_EQ(p.size(), 10u);
    // The stored type is checked as well as the value: the two units are integers and the y step
    // is a real.
    EXPECT_TRUE(p.at(keys::kSpFreqUnits).isInteger());
    EXPECT_TRUE(p.at(keys::kSpVoltUnits).isInteger());
    EXPECT_TRUE(p.at(keys::kSpYStep).isReal());
    EXPECT_EQ(p.at(keys::kSpFreqSamp).doubleValue(), 100.0);
    EXPECT_EQ(p.at(keys::kSpParm6).doubleValue(), 0.0);  // empty field
    // Eight header values and 16384 samples make 16392; the spectrum has half as many bins, 8192,
    // and the same header, so 8200.
    EXPECT_EQ(window.theTimeArray().size(), 16392u);
    EXPECT_EQ(window.theFreqArray().size(), 8200u);
    EXPECT_EQ(note(), "");
    // repaint paints at once instead of waiting for the event loop, so the charts have taken the
    // new arrays before they are compared.
    timeChart()->repaint();
    freqChart()->repaint();
    EXPECT_EQ(timeChart()->timeArray(), window.theTimeArray());
    EXPECT_EQ(freqChart()->freqArray(), window.theFreqArray());

    // Return in a field designs too; a refused request leaves the last design on the charts.
    const auto designed = window.theTimeArray();
    // 60 is above half of fs, 100 / 2 = 50, so the design is refused and the arrays stay. The 20
    // typed later is within the range but fs is less than 10 * 20 = 200, so that note is only
    // advice and the design goes ahead.
    type("parm2Field", "60");
    QTest::keyClick(field("parm2Field"), Qt::Key_Return);
    EXPECT_EQ(note(), QString::fromUtf8("VALID RANGE: fₐ <  50.000"));
    EXPECT_EQ(window.theTimeArray(), designed);
    type("parm2Field", "20");
    QTest::keyClick(field("freqSampField"), Qt::Key_Enter);
    EXPECT_EQ(note(), QString::fromUtf8("OPTIMAL RATE: f samp ≥ 10 fₐ"));
    EXPECT_NE(window.theTimeArray(), designed);
}

TEST_F(SignalWindowTest, FrequencyUnitChangesConvertOnlyTheFrequencies) {
    // σ is 0 so that two designs of the same signal can be compared sample by sample; with noise
    // they would differ each time.
    enter(kCosineFunction, "100", {"1", "10", "0.5", "0", "0.25"});
    pressDesign();
    const auto before = samples();
    choose("freqUnitsPopUp", kSignalKHz);
    // fs and fₐ are multiplied by 1000, from 100 and 10 to 100000 and 10000. Amplitude, phase, σ
    // and μ keep their texts.
    EXPECT_EQ(text("freqSampField"), "100000");
    EXPECT_EQ(parmTexts(), "1|10000|0.5|0|0.25|");
    EXPECT_EQ(window.previousFreqUnitsSelected(), kSignalKHz);
    // Without noise the redesigned samples are the same signal.
    const auto after = samples();
    ASSERT_EQ(after.size(), before.size());
    // A stride of 97 checks 169 samples spread over the record. The tolerance allows for rounding,
    // as the same ratio of fₐ to fs is now computed from other numbers.
    for (std::size_t n = 0; n < after.size(); n += 97) EXPECT_NEAR(after[n], before[n], 1e-9) << n;
    choose("freqUnitsPopUp", kSignalMHz);
    EXPECT_EQ(text("freqSampField"), "100");
    EXPECT_EQ(text("parm2Field"), "10");

    // The rectangle's τ keeps its number; two tones convert both frequencies.
    enter(kRectangleFunction, "1", {"2", "5", "0", "0"});
    choose("freqUnitsPopUp", kSignalKHz);
    EXPECT_EQ(text("freqSampField"), "1000");
    EXPECT_EQ(parmTexts(), "2|5|0|0||");
    // The two-tone numbers are meant in MHz, and the popup has to be back there before they are
    // typed, or choosing KHz next would be no change and convert nothing.
    choose("freqUnitsPopUp", kSignalMHz);
    enter(kTwoCosinesFunction, "100", {"1", "3", "0.5", "8", "0", "0"});
    choose("freqUnitsPopUp", kSignalKHz);
    EXPECT_EQ(parmTexts(), "1|3000|0.5|8000|0|0");
}

// σ keeps its number in both directions although it stands beside voltages; its label carries no
// unit either.
TEST_F(SignalWindowTest, VoltageUnitChangesConvertAmplitudesAndMeanButNeverSigma) {
    enter(kTwoCosinesFunction, "100", {"1", "3", "0.5", "8", "0.1", "0.2"});
    choose("voltUnitsPopUp", kMilliVolts);
    // The amplitudes 1 and 0.5 become 1000 and 500 and the mean 0.2 becomes 200, while the
    // frequencies 3 and 8 and σ at 0.1 stay.
    EXPECT_EQ(parmTexts(), "1000|3|500|8|0.1|200");
    EXPECT_EQ(window.previousVoltUnitsSelected(), kMilliVolts);
    EXPECT_EQ(window.theTimeArray()[2], 1.0);  // the design ran in mV

    // The same unit again converts nothing but designs again, with fresh noise.
    const auto first = samples();
    choose("voltUnitsPopUp", kMilliVolts);
    EXPECT_EQ(parmTexts(), "1000|3|500|8|0.1|200");
    EXPECT_NE(samples(), first);

    choose("voltUnitsPopUp", kVolts);
    EXPECT_EQ(parmTexts(), "1|3|0.5|8|0.1|0.2");

    // The voltages sit in other slots for other functions: 1 and 5 for a cosine, 1 and 6 for a
    // cosine sum, 2 for noise alone, 1 and 4 for a rectangle, and only 3 for a sinc, whose β is a
    // plain number.
    const struct {
        int function;
        QStringList parms;
        const char* converted;
    } cases[] = {
        {kCosineFunction, {"1", "10", "2", "0.1", "0.3"}, "1000|10|2|0.1|300|"},
        {kCosineSumFunction, {"1", "10", "2", "3", "0.1", "0.3"}, "1000|10|2|3|0.1|300"},
        {kNoiseOnlyFunction, {"0.1", "0.3"}, "0.1|300||||"},
        {kRectangleFunction, {"2", "5", "0.1", "0.3"}, "2000|5|0.1|300||"},
        {kSincFunction, {"1", "0.1", "0.3"}, "1|0.1|300|||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // The case before left the popup at mV. Without going back to V first, the new numbers
        // would count as mV already and the choice below would convert nothing.
        choose("voltUnitsPopUp", kVolts);
        enter(c.function, "100", c.parms);
        choose("voltUnitsPopUp", kMilliVolts);
        EXPECT_EQ(parmTexts(), c.converted);
    }
}

TEST_F(SignalWindowTest, AConversionThatLeavesTheNumbersStaysAsTyped) {
    // One text for each way a conversion can fail: fs overflows when multiplied by 1000, parameter
    // 1 is empty, parameter 2 is not a number and parameter 5 is letters.
    enter(kCosineFunction, "1e306", {"", "nan", "0", "0", "abc"});
    choose("freqUnitsPopUp", kSignalKHz);
    EXPECT_EQ(text("freqSampField"), "1e306");  // 1e309 is no number
    EXPECT_EQ(text("parm2Field"), "nan");
    choose("voltUnitsPopUp", kMilliVolts);
    EXPECT_EQ(text("parm1Field"), "");   // an empty field stays empty
    EXPECT_EQ(text("parm5Field"), "abc");  // letters are no number: they stay for the note
    choose("freqUnitsPopUp", kSignalMHz);
    // The unit moved to KHz earlier although the text could not follow, so going back divides the
    // unchanged 1e306 by 1000. That result fits in a double, and the text is now rewritten.
    EXPECT_EQ(text("freqSampField"), "1e+303");
}

TEST_F(SignalWindowTest, AnyTextInAnyFieldEndsInANoteAndNeverInANaN) {
    // These cover letters, words and a hexadecimal form (0x1p3 is 8) that C number parsing
    // accepts, a number beyond the range of a double, a negative zero, and finite numbers so large
    // that their squares overflow.
    const char* texts[] = {"abc", "nan", "inf", "-inf", "1e400", "-0", "1e300", "-1e300", "0x1p3"};
    // Looks for the lower-case words anywhere in the text, so a note or label must not contain
    // them even as part of a longer word.
    const auto sane = [](const std::string& s) {
        return s.find("nan") == std::string::npos && s.find("inf") == std::string::npos;
    };
    for (int function = 0; function < kFunctionCount; ++function) {
        for (const char* bad : texts) {
            for (int at = 0; at <= 6; ++at) {
                SCOPED_TRACE(::testing::Message() << function << " " << bad << " at " << at);
                // Typing all seven good texts again undoes the bad one of the round before, so
                // exactly one field is wrong at a time.
                enter(function, "100", {"1", "10", "1", "2", "0.1", "0.1"});
                // Position 0 stands for fs and 1 to 6 for the parameters. The name is kept in a
                // QByteArray because type gets only a pointer to its characters, which must
                // outlive the expression that built them.
                const QByteArray name =
                    at == 0 ? QByteArray("freqSampField") : QString("parm%1Field").arg(at).toUtf8();
                type(name.constData(), bad);
                pressDesign();
                EXPECT_TRUE(sane(note().toStdString())) << note().toStdString();
                // The labels come straight from the geometry functions, without painting. If the
                // bad text was refused, the arrays are those of an earlier design or still empty,
                // and their labels must be clean of such words too.
                for (const ChartLabel& l :
                     timeSignalGeometry(window.theTimeArray(), kSignalDesignHalf,
                                        timeChart()->zoomFactor(), 800, 300, 1.0)
                         .labels)
                    EXPECT_TRUE(sane(l.text)) << l.text;
                for (const ChartLabel& l :
                     freqSignalGeometry(window.theFreqArray(), kSignalDesignHalf, 800, 300, 1.0)
                         .labels)
                    EXPECT_TRUE(sane(l.text)) << l.text;
            }
        }
    }
}

TEST_F(SignalWindowTest, SteppersWrapAndTheFunctionStepperEmptiesTheFields) {
    QSpinBox* function = control<QSpinBox>("yFuncStepper");
    QSpinBox* zoom = control<QSpinBox>("zoomStepper");
    enter(kSincSquaredFunction, "100", {"1", "0.1", "0.2"});
    pressDesign();
    const auto designed = window.theTimeArray();
    // Level 8 is the highest, 2^8 = 256. One step up wraps to level 0, a factor of 1, and one step
    // down from there wraps back to 8.
    zoom->setValue(8);
    EXPECT_EQ(text("zoomField"), "x256");
    EXPECT_FLOAT_EQ(timeChart()->zoomFactor(), 256.0f);
    zoom->stepUp();
    EXPECT_EQ(zoom->value(), 0);
    EXPECT_EQ(text("zoomField"), "x1");
    EXPECT_FLOAT_EQ(timeChart()->zoomFactor(), 1.0f);
    zoom->stepDown();
    EXPECT_EQ(text("zoomField"), "x256");

    function->stepUp();  // past 10
    EXPECT_EQ(function->value(), kCosineFunction);
    EXPECT_EQ(funcView()->functionIndex(), kCosineFunction);
    EXPECT_EQ(text("freqSampField"), "");
    EXPECT_EQ(parmTexts(), "|||||");
    EXPECT_EQ(joined("parm%1Label"), QString::fromUtf8("A|fₐ|ϕ|σ|μ| "));
    // The zoom goes back to x16, chart and title alike; the charts keep the last design.
    EXPECT_EQ(text("zoomField"), "x16");
    EXPECT_FLOAT_EQ(timeChart()->zoomFactor(), 16.0f);
    // Only the texts are emptied by the change of function. The arrays are compared with the ones
    // designed before it, so the curves stay until the next design.
    EXPECT_EQ(window.theTimeArray(), designed);
    function->stepDown();
    EXPECT_EQ(function->value(), kSincSquaredFunction);

    // Every zoom the stepper offers is a power of two of at least 1.
    for (int level = 0; level < 9; ++level) {
        zoom->setValue(level);
        EXPECT_FLOAT_EQ(timeChart()->zoomFactor(), std::ldexp(1.0f, level));
    }
}

TEST_F(SignalWindowTest, TheKeyboardReachesEveryControlInOrder) {
    const char* order[] = {"yFuncStepper", "freqUnitsPopUp", "voltUnitsPopUp",  "freqSampField",
                           "parm1Field",   "parm2Field",     "parm3Field",      "parm4Field",
                           "parm5Field",   "parm6Field",     "designSignalBut", "zoomStepper"};
    control<QWidget>(order[0])->setFocus();
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QWidget* before = QApplication::focusWidget();
        // Tab goes to the widget that has the focus now, so the chain is followed from control to
        // control and a wrong step is reported with the control it started from.
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // The focus may be reported on the editor inside a spin box, which does not carry the
        // expected name, so in that case its parent is compared instead.
        const QWidget* owner =
            qobject_cast<QSpinBox*>(focus->parentWidget()) ? focus->parentWidget() : focus;
        EXPECT_EQ(owner->objectName(), order[i]) << "after " << order[i - 1];
    }
    // Alt and a caption's letter reach its control; none takes the menus' letters F and W.
    QTest::keyClick(&window, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("freqUnitsPopUp"));
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("freqSampField"));
    for (QLabel* caption : window.findChildren<QLabel*>()) {
        // The letter after & is the caption's Alt key. Lower case makes &F and &f count alike,
        // since Alt ignores the difference.
        const QString text = caption->text().toLower();
        EXPECT_FALSE(text.contains("&f") || text.contains("&w")) << caption->text().toStdString();
    }
    // The function stepper steps with the arrow keys.
    control<QSpinBox>("yFuncStepper")->setFocus();
    QTest::keyClick(control<QSpinBox>("yFuncStepper"), Qt::Key_Up);
    EXPECT_EQ(control<QSpinBox>("yFuncStepper")->value(), kTwoCosinesFunction);
}

TEST_F(SignalWindowTest, NewEmptiesTheWindowWhileTheModelKeepsItsDesign) {
    enter(kMixerFunction, "100", {"1", "10", "1", "5", "0", "0"});
    choose("freqUnitsPopUp", kSignalKHz);
    choose("voltUnitsPopUp", kMilliVolts);
    control<QSpinBox>("zoomStepper")->setValue(7);
    ASSERT_TRUE(model.validResultsFlag());
    // A zero amplitude is refused, which puts up a note for New to clear. The model's flag was set
    // by the valid designs before it.
    type("parm1Field", "0");
    pressDesign();
    ASSERT_NE(note(), "");

    window.newMenuItem();

    test::answerReplaceQuestion("Discard");
    EXPECT_EQ(window.sheets().designTitle(), "(Untitled)");
    EXPECT_EQ(text("freqSampField"), "");
    EXPECT_EQ(parmTexts(), "|||||");
    EXPECT_EQ(note(), "");
    EXPECT_EQ(control<QComboBox>("freqUnitsPopUp")->currentIndex(), kSignalMHz);
    EXPECT_EQ(control<QComboBox>("voltUnitsPopUp")->currentIndex(), kVolts);
    // The remembered units have to go back together with the popups. If they stayed at KHz and mV,
    // the next choice of a unit would be measured against one that the window no longer shows.
    EXPECT_EQ(window.previousFreqUnitsSelected(), kSignalMHz);
    EXPECT_EQ(window.previousVoltUnitsSelected(), kVolts);
    EXPECT_EQ(text("zoomField"), "x16");
    EXPECT_EQ(label("parm2UnitsLabel"), "MHz");
    EXPECT_TRUE(window.theTimeArray().empty() && window.theFreqArray().empty());
    // New leaves the function as it was, and the model's valid design outlives the emptied window.
    EXPECT_EQ(control<QSpinBox>("yFuncStepper")->value(), kMixerFunction);
    EXPECT_TRUE(model.validResultsFlag());
}

// Adds the save and open sheets, driven through their own controls. Both helpers leave any alert
// that follows on the screen, for the test to read and close.
class SignalWindowFileTest : public SignalWindowTest {
protected:
    QWidget* modal() { return QApplication::activeModalWidget(); }
    // A fatal assertion in this helper ends only the helper, not the test, so tests check the
    // resulting title, file or alert themselves.
    void saveAs(const QString& name) {
        window.saveAsMenuItem();
        QWidget* sheet = modal();
        ASSERT_NE(sheet, nullptr);
        // A window with no valid design refuses before it asks a name.
        if (qobject_cast<QMessageBox*>(sheet)) return;
        sheet->findChild<QLineEdit*>("saveSheetText")->setText(name);
        QTest::mouseClick(sheet->findChild<QPushButton*>("saveSheetSaveButton"), Qt::LeftButton);
    }
    // Opens the row named fileName in the open sheet.
    void open(const QString& fileName) {
        // Opening may first ask whether to discard the window's contents. That question has to be
        // answered before the active modal is taken, or it would be mistaken for the sheet.
        window.openMenuItem();
        test::answerReplaceQuestion("Discard");
        QWidget* sheet = modal();
        ASSERT_NE(sheet, nullptr);
        auto* table = sheet->findChild<QTableView*>("openSheetTable");
        // Column 0 holds the file name with its extension. If no row matches, the selection stays
        // as the sheet set it and Open is pressed all the same.
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->model()->index(row, 0).data().toString() == fileName) table->selectRow(row);
        QTest::mouseClick(sheet->findChild<QPushButton*>("openSheetOpenButton"), Qt::LeftButton);
    }
    // Null both when nothing modal is open and when the open modal is a sheet, so a null check
    // also tells an alert from a sheet.
    QMessageBox* alert() { return qobject_cast<QMessageBox*>(modal()); }
    fs::path signalFile(const char* name) {
        return library.folder(DesignFolder::Signal) / (std::string(name) + ".signal");
    }
};

TEST_F(SignalWindowFileTest, ARefusedSaveKeepsTheTitleAndSaysWhy) {
    // No design has run yet, so the refusal comes before the name sheet and the name given here is
    // never typed.
    saveAs("early");
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->text(), "The design could not be saved.");
    EXPECT_TRUE(alert()->informativeText().contains("no valid signal design"));
    alert()->close();
    EXPECT_EQ(window.sheets().designTitle(), "(Untitled)");
    EXPECT_FALSE(window.signalFilename());
    EXPECT_FALSE(fs::exists(signalFile("early")));
}

TEST_F(SignalWindowFileTest, SavedDesignsOpenUnderTheirNameInTheirUnits) {
    enter(kCosineFunction, "48", {"2", "3", "0", "0", "0"});
    choose("freqUnitsPopUp", kSignalKHz);
    choose("voltUnitsPopUp", kMilliVolts);
    ASSERT_EQ(text("freqSampField"), "48000");
    saveAs("tone");
    EXPECT_TRUE(fs::exists(signalFile("tone")));
    EXPECT_EQ(window.sheets().designTitle(), "tone");
    EXPECT_EQ(window.signalFilename(), "tone");

    window.newMenuItem();

    test::answerReplaceQuestion("Discard");
    // Another function is selected before opening, so the cosine found afterwards can only have
    // come from the file.
    selectFunction(kSincFunction);
    open("tone.signal");
    EXPECT_EQ(window.sheets().designTitle(), "tone");
    EXPECT_EQ(control<QSpinBox>("yFuncStepper")->value(), kCosineFunction);
    EXPECT_EQ(funcView()->functionIndex(), kCosineFunction);
    EXPECT_EQ(control<QComboBox>("freqUnitsPopUp")->currentIndex(), kSignalKHz);
    EXPECT_EQ(label("parm1UnitsLabel"), "mV");
    EXPECT_EQ(text("freqSampField"), "48000");
    // The sixth field was empty when saved and comes back as "0": the dictionary holds 0.0 for an
    // empty field, and the file's numbers are what the open writes into the fields.
    EXPECT_EQ(parmTexts(), "2000|3000|0|0|0|0");
    EXPECT_EQ(window.theTimeArray().size(), 16392u);  // the open designs again
    // Choosing the unit the design is in converts nothing.
    choose("freqUnitsPopUp", kSignalKHz);
    EXPECT_EQ(text("freqSampField"), "48000");
    choose("voltUnitsPopUp", kMilliVolts);
    EXPECT_EQ(text("parm1Field"), "2000");

    // Save of the opened design asks to overwrite it, by name, with this window's texts.
    window.saveMenuItem();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->text(),
              "\"tone\" already exists. Do you want to overwrite its original contents?");
    EXPECT_EQ(alert()->informativeText(),
              "This Signal design has already been saved. Overwriting it will change the "
              "original Signal design.");
    // Closing the alert without an answer leaves the file as it is; the next part only needs it to
    // exist.
    alert()->close();
    window.newMenuItem();
    test::answerReplaceQuestion("Discard");
    // After New the window no longer stands for the saved design, so saving under the same name is
    // worded as replacing another file, not as overwriting its own.
    enter(kCosineFunction, "100", {"1", "10"});
    pressDesign();
    saveAs("tone");
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->informativeText(),
              "A Signal file with the same name already exists. Replacing it will delete the "
              "original Signal design.");
}

TEST_F(SignalWindowFileTest, ARefusedOpenKeepsTheTitleTheNameAndTheFields) {
    enter(kCosineFunction, "100", {"1", "10"});
    pressDesign();
    saveAs("good");
    // The file has the first bytes of a binary property list but no contents, so it fails while
    // being read. The temporary stream closes at the end of this statement, so the text is on disk
    // before the open.
    std::ofstream(signalFile("broken")) << "bplist00 but nothing more";
    // These unsaved texts differ from the saved design, so the checks at the end can tell fields
    // left alone from fields reloaded. They survive even though the question about discarding them
    // was answered with Discard.
    enter(kSineFunction, "50", {"1", "5"});
    open("broken.signal");
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->text(), "The design could not be opened.");
    alert()->close();
    EXPECT_EQ(window.sheets().designTitle(), "good");
    EXPECT_EQ(window.signalFilename(), "good");
    EXPECT_EQ(text("freqSampField"), "50");
    EXPECT_EQ(control<QSpinBox>("yFuncStepper")->value(), kSineFunction);
}

TEST_F(SignalWindowTest, TheWheelChangesAPopupOrStepperOnlyWhileItHasTheFocus) {
    // Sends one notch, 120 units, away from the user, straight to the widget. Delivery is
    // immediate, so the result can be checked on the next line.
    const auto wheel = [](QWidget* target) {
        const QPoint centre = target->rect().center();
        QWheelEvent event(centre, target->mapToGlobal(centre), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    QComboBox* units = control<QComboBox>("freqUnitsPopUp");
    QSpinBox* function = control<QSpinBox>("yFuncStepper");
    // A notch up moves a popup to the entry before, so it starts at the second one. At the first
    // it could not move, and the test would pass without showing anything.
    units->setCurrentIndex(kSignalKHz);
    control<QPushButton>("designSignalBut")->setFocus();
    wheel(units);
    wheel(function);
    EXPECT_EQ(units->currentIndex(), kSignalKHz);
    EXPECT_EQ(function->value(), 0);
    units->setFocus();
    wheel(units);
    EXPECT_EQ(units->currentIndex(), kSignalMHz);
}

// A tone's frequency dragged on the spectrum: real presses, moves and releases at its pixels.
class SpectrumDragTest : public SignalWindowTest {
protected:
    ChartMapping mapping() {
        // The mapping is empty while the chart has none to offer. That is recorded as a failure
        // and a default one is returned, because a helper with a return value cannot stop the
        // test.
        const auto m = freqChart()->interactive().chartMapping();
        EXPECT_TRUE(m.has_value());
        return m.value_or(ChartMapping{});
    }
    // The widget point of frequency f (chart units) halfway up the spectrum.
    QPoint at(double f) {
        // Rounded to a whole pixel, so the frequency really pointed at can be up to half a pixel
        // away from f. The tests therefore allow at least one pixel's worth of frequency.
        return {static_cast<int>(std::lround(mapping().x.toPixel(f))), freqChart()->height() / 2};
    }
    double pixel() { return pixelValue(mapping().x); }
    // The text of parameter field i (1-based).
    QString parm(int i) { return text(QString("parm%1Field").arg(i).toUtf8().constData()); }
    // Designs and paints, as the user sees it before taking a handle.
    void designShown() {
        pressDesign();
        freqChart()->repaint();
    }
    // The frequency of the spectrum's largest bin.
    double peak() {
        const auto spectrum = window.theFreqArray();
        const auto largest = std::max_element(spectrum.begin() + 8, spectrum.end());
        // Bin k stands for k * fs / 16384, with fs in the first header value. For fs = 1 a tone at
        // 0.1 falls nearest to bin 1638, which gives 0.09998.
        return static_cast<double>(largest - spectrum.begin() - 8) * spectrum[0] / 16384.0;
    }
    std::vector<std::string> handleNames() {
        std::vector<std::string> names;
        for (const ChartHandle& h : window.chartHandles()) names.push_back(h.name);
        return names;
    }
};

TEST_F(SpectrumDragTest, TheToneFollowsThePointerAndOneUndoTakesTheDragBack) {
    enter(kCosineFunction, "1", {"1", "0.1", "0", "0", "0"});
    designShown();
    const std::vector<double> before = window.theFreqArray();
    const double scale = mapping().x.scale;
    // Typing may already have put steps on the undo stack, so the drag is counted from here and
    // not from zero.
    const int steps = window.undoStack()->count();
    QTest::mousePress(freqChart(), Qt::LeftButton, {}, at(0.1));
    ASSERT_TRUE(freqChart()->handles().isDragging());
    for (const double f : {0.12, 0.15, 0.18}) {
        QTest::mouseMove(freqChart(), at(f));
        // Every move designs, and the spectrum, repainted, keeps its scale under the pointer.
        freqChart()->repaint();
        EXPECT_NEAR(parm(2).toDouble(), f, pixel());
        EXPECT_NEAR(peak(), f, pixel());
        EXPECT_FALSE(freqChart()->isStale() || timeChart()->isStale());
        // If the axis were fitted again during the drag, the same pixel would mean another
        // frequency and the tone would run away from the pointer. The new fit waits for the
        // release.
        EXPECT_EQ(mapping().x.scale, scale);
    }
    QTest::mouseRelease(freqChart(), Qt::LeftButton, {}, at(0.18));
    // Three moves made three designs, but they are gathered into a single step.
    EXPECT_EQ(window.undoStack()->count(), steps + 1);
    EXPECT_EQ(window.undoStack()->undoText().toStdString(), "Drag of fₐ");
    // Let go, the spectrum fits the new tone again.
    freqChart()->repaint();
    EXPECT_FALSE(freqChart()->interactive().isZoomed());
    EXPECT_NE(mapping().x.scale, scale);

    window.undoStack()->undo();
    EXPECT_EQ(parm(2), "0.1");
    // The arrays can be compared exactly because σ is 0: undo designs from the old text and,
    // without noise, gets the same numbers.
    EXPECT_EQ(window.theFreqArray(), before);
    window.undoStack()->redo();
    EXPECT_NEAR(parm(2).toDouble(), 0.18, pixel());
    EXPECT_FALSE(freqChart()->isStale());
}

TEST_F(SpectrumDragTest, ADraggedToneStopsInsideItsValidRangeWithTheNoteOfTheLimit) {
    // All limits come from half of fs, 0.5: a sum with M = 3 must stay below 0.5 / 3 = 0.167, and
    // a mixer whose other tone is at 0.1 below 0.5 - 0.1 = 0.4. The sine case tries the lower end,
    // where the tone must stay above 0.
    const struct {
        int function;
        QStringList parms;  // fs 1 MHz
        int dragged;        // the parameter of the tone dragged (1-based)
        double to;          // past the limit
        double limit;       // the tone stops just inside it
        double stopsIn;     // +1: the tone stops above the limit, -1 below
        const char* note;
    } cases[] = {
        {kCosineFunction, {"1", "0.3", "0", "0", "0"}, 2, 0.6, 0.5, -1,
         "VALID RANGE: fₐ <  0.500"},
        {kSineFunction, {"1", "0.3", "0", "0", "0"}, 2, -0.1, 0.0, +1,
         "VALID RANGE: fₐ > 0"},
        {kCosineSumFunction, {"1", "0.1", "0", "3", "0", "0"}, 2, 0.3, 0.5 / 3, -1,
         "VALID RANGE: M * fₐ <  0.500"},
        {kTwoSinesFunction, {"1", "0.1", "1", "0.3", "0", "0"}, 4, 0.6, 0.5, -1,
         "VALID RANGE: fₐ <  0.500"},
        {kMixerFunction, {"1", "0.1", "1", "0.2", "0", "0"}, 4, 0.45, 0.4, -1,
         "VALID RANGE: fₐ₁ + fₐ₂ <  0.500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "parameter " << c.dragged << " of " << c.function);
        enter(c.function, "1", c.parms);
        designShown();
        ASSERT_FALSE(freqChart()->isStale()) << note().toStdString();
        const QString from = parm(c.dragged);
        // The parameters other than the one dragged.
        const auto others = [&] {
            QStringList texts = parmTexts().split('|');
            texts.removeAt(c.dragged - 1);
            return texts.join('|').toStdString();
        };
        const std::string before = others();
        QTest::mousePress(freqChart(), Qt::LeftButton, {}, at(from.toDouble()));
        // One jump goes from the start to beyond the limit, so the stop has to be found from a
        // single refused position and not by creeping up to it.
        QTest::mouseMove(freqChart(), at(c.to));
        QTest::mouseRelease(freqChart(), Qt::LeftButton, {}, at(c.to));
        const double stopped = parm(c.dragged).toDouble();
        // The sign turns both directions into one check: stopping at 0.499 under 0.5 gives -1 *
        // -0.001, which is above 0. Stopping exactly on the limit fails, since the ranges exclude
        // their ends.
        EXPECT_GT(c.stopsIn * (stopped - c.limit), 0.0) << stopped;
        EXPECT_NEAR(stopped, c.limit, 2 * pixel());
        EXPECT_EQ(note().toStdString(), c.note);
        // The design shown is the one at the stop, and the other tone never moved.
        EXPECT_FALSE(freqChart()->isStale());
        // Compared exactly: the text in the field has to read back as the very number that was
        // designed.
        EXPECT_EQ(model.designedParameters().parm[c.dragged - 1], stopped);
        EXPECT_EQ(others(), before);
        window.undoStack()->undo();
        EXPECT_EQ(parm(c.dragged), from);
    }
}

TEST_F(SpectrumDragTest, EachToneOffersOneHandleInTheSpectrumsUnitWhileADesignIsShown) {
    enter(kTwoCosinesFunction, "1", {"1", "0.1", "1", "0.3", "0", "0"});
    EXPECT_TRUE(window.chartHandles().empty());  // no design yet
    designShown();
    EXPECT_EQ(handleNames(), (std::vector<std::string>{"fₐ₁", "fₐ₂"}));
    choose("freqUnitsPopUp", kSignalKHz);
    freqChart()->repaint();
    // Handles are in the unit of the spectrum shown, so after the redesign in KHz the second tone
    // of 0.3 MHz stands at 300.
    EXPECT_EQ(window.chartHandles().at(1).value, 300.0);
    EXPECT_EQ(freqChart()->interactive().xAxisText().unit, "KHz");
    // A unit change whose design is refused leaves the spectrum in the old unit: so do the
    // handles.
    type("parm1Field", "0");
    // With both amplitudes at 0 the next design is refused, so the unit change below converts the
    // fields but cannot replace the spectrum.
    type("parm3Field", "0");
    choose("freqUnitsPopUp", kSignalMHz);
    ASSERT_TRUE(freqChart()->isStale());
    // The field already reads 0.3 in MHz while the handle stays at 300, because the curve it sits
    // on is still drawn in KHz.
    EXPECT_EQ(parm(4), "0.3");
    EXPECT_EQ(window.chartHandles().at(1).value, 300.0);
    // None without a valid fs, and none for a function without a tone.
    type("freqSampField", "abc");
    EXPECT_TRUE(window.chartHandles().empty());
    // A valid design is shown this time, so the missing handles are due to the rectangle having no
    // tone and not to a stale or absent design.
    enter(kRectangleFunction, "1", {"1", "5", "0", "0"});
    designShown();
    EXPECT_TRUE(window.chartHandles().empty());
}

}  // namespace
}  // namespace tavrin
