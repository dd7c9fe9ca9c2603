// Nothing a user does is lost: undo and redo in the three design windows, the modified mark and
// the questions before a design is dropped, saves of what the window shows, recent designs, and
// where the windows open. Driven through the application's own menus with key and mouse events.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "designer_test_main.h"
#include "filter/BKLFilter.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/charts/BKLViewProjFreq.h"
#include "gui/charts/BKLViewProjTime.h"
#include "gui/charts/BKLViewTimeSignalDesign.h"
#include "gui/shell/BKLApplication.h"
#include "platform/DesignRecord.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Drives the application with simulated keys, clicks and menu commands, then reads the outcome
// from widgets, charts, alerts, settings and saved files. The fixture builds an application over a
// temporary library filled from these samples and replaces quitting with a counter. Menu commands
// and the undo text follow the active design window, so tests bring a window to the front before
// using them. The usual path is to type entries, design them with Return, then change, save or
// undo them and compare with the earlier state. The last test does without the fixture, because it
// needs two applications in turn on the same settings.
const fs::path kSamples = fs::path(TAVRIN_SOURCE_ROOT) / "resources" / "samples";

// Binary mode keeps the bytes as stored, so two reads compare exactly. A file that cannot be
// opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Null means either that nothing modal is open or that the modal widget is another kind of dialog,
// such as the name sheet; tests also use it to show that no question was asked.
QMessageBox* activeAlert() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// Accepts null and reports it as a failure. The fatal checks leave only this helper, so the
// calling test continues afterwards. The text must match the button's exactly, including any '&'.
void clickButton(QMessageBox* alert, const QString& text) {
    ASSERT_NE(alert, nullptr);
    for (QAbstractButton* button : alert->buttons()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            // The click may close the alert, so its buttons are not touched again.
            return;
        }
    }
    FAIL() << "no button " << text.toStdString();
}

// Compares the raw title, so a mnemonic marker is part of it: Design has to be asked for as
// "&Design". Returns null when nothing matches, which one test uses to show that an entry is
// absent.
QAction* actionTitled(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title) return action;
    return nullptr;
}

// Gives each test a fresh application. Its window accessors also bring the window to the front, so
// calling one changes which window the menus act on.
class EntryHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<BKLApplication>(root, kSamples, &settings);
        // Counts quit requests instead of ending the test process, so a test can check that
        // quitting happened once or not at all.
        app->quitGuard().setQuit([this] { ++quits; });
    }

    // Runs before the members are destroyed, so open dialogs are closed while the application that
    // owns their windows is still alive.
    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }

    template <class Window>
    Window& front(Window& window) {
        // Activation is asynchronous, and the menus look at the active window, so this waits for
        // it. The check is non-fatal because a fatal one cannot be used in a function that returns
        // a value.
        window.show();
        window.raise();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    }
    BKLWinFilterDesign& filter() { return front(app->winFilterDesign()); }
    BKLWinSignalDesign& signal() { return front(app->winSignalDesign()); }
    // Selects the first project model on every call. Code that only wants the window back in front
    // calls front() instead, which leaves the model alone.
    BKLWinProject& project() {
        app->winProject().showBKLWinProjectOne();
        return front(app->winProject());
    }

    // Searches all descendants by type and object name, so a widget of another type under that
    // name counts as missing. The failure message carries the name, since the caller's line alone
    // may not show it.
    template <class T>
    static T* child(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QLineEdit* field(QWidget& window, const char* name) {
        return child<QLineEdit>(window, name);
    }
    // Types text into a field, replacing what it holds, and leaves it with key (Return, Tab).
    static void type(QWidget& window, const char* name, const QString& text,
                     Qt::Key leave = Qt::Key_Tab) {
        // Selecting the old text makes the first key replace it. The leaving key then ends the
        // edit, which turns the typing into one undo step; Tab only leaves the field, while Return
        // also designs.
        QLineEdit* f = field(window, name);
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, text);
        QTest::keyClick(f, leave);
    }
    // Sends the shortcut to the focused widget, as a keyboard would, so a field holding the focus
    // gets the chance to take it. Without a focus widget the window receives it.
    static void undo(QWidget& window) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Z, Qt::ControlModifier);
    }
    static void redo(QWidget& window) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Reads the one Edit menu item that serves all windows, so the answer is about the window in
    // front.
    QString undoText() const { return app->menuController().undoItem()->text(); }

    // A 25-tap low pass at fs 300 MHz, cutoff 25 MHz, designed with Return.
    void designLowPass(BKLWinFilterDesign& w) {
        // Only the two frequencies are typed and the other entries keep their defaults. Return in
        // the second field designs with both, and a filled magnitude array is the sign that it
        // worked.
        type(w, "thetaSamplingField", "300");
        type(w, "thetaCutoffField", "25", Qt::Key_Return);
        ASSERT_FALSE(w.theMagPhaseArray().empty());
    }
    // A 1 V, 10 MHz cosine sampled at 300 MHz, designed with Return.
    void designCosine(BKLWinSignalDesign& w) {
        // Tab leaves the first five fields without designing, so the single design on the last
        // Return sees all six entries.
        type(w, "freqSampField", "300");
        type(w, "parm1Field", "1");
        type(w, "parm2Field", "10");
        type(w, "parm3Field", "0");
        type(w, "parm4Field", "0");
        type(w, "parm5Field", "0", Qt::Key_Return);
        ASSERT_FALSE(w.theTimeArray().empty());
    }
    // The window must be in front and its entries must give a design, because the command goes to
    // the active window and is refused otherwise. The sheet opens without blocking, so it can be
    // filled in right after the call.
    void saveAs(QWidget& window, const QString& name) {
        app->menuController().saveAsMenuItem();
        auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->parentWidget(), &window);
        sheet->findChild<QLineEdit*>("saveSheetText")->setText(name);
        QTest::mouseClick(sheet->findChild<QPushButton*>("saveSheetSaveButton"), Qt::LeftButton);
    }
    fs::path filterFile(const char* name) const {
        // The result is dereferenced unchecked, so the name has to be one the library accepts.
        return *app->library().designPath(DesignFolder::Filter, name);
    }
    // The cutoff of a saved design at fs 300, in MHz.
    double savedCutoff(const char* name) const {
        // The file holds the cutoff as a fraction of half the sampling rate: 25 MHz at 300 MHz is
        // stored as 25/150, and multiplying by 150 gives 25 again. A file that cannot be read
        // gives -1, which matches no expected cutoff.
        const auto record = readDesignFile<BKLFilter>(filterFile(name));
        return record ? record->dfThetaCutoffFreqNormalized().doubleValue() * 150.0 : -1.0;
    }

    QTemporaryDir dir;
    fs::path root{fs::path(dir.path().toStdString()) / "Tavrin"};
    QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
    // Declared after dir and settings so that it is destroyed before them; it keeps a pointer to
    // the settings.
    std::unique_ptr<BKLApplication> app;
    int quits = 0;
};

TEST_F(EntryHistoryTest, FilterDesignerUndoesAPopUpAndATypedFieldAndRedesigns) {
    BKLWinFilterDesign& w = filter();
    designLowPass(w);
    auto* chart = child<BKLViewFiltDesign>(w, "viewFiltDesign");
    // A copy, because the window's own array is to be compared with it after later designs.
    const std::vector<double> rectangular = w.theMagPhaseArray();
    QComboBox* windowType = child<QComboBox>(w, "windowTypePopUp");
    windowType->setFocus();
    QTest::keyClick(windowType, Qt::Key_Down);
    EXPECT_EQ(windowType->currentText(), "Blackman");
    // Changing an entry only marks the chart as out of date; the old curve stays until something
    // designs again.
    EXPECT_TRUE(chart->isStale());
    EXPECT_EQ(undoText(), "Undo Change of Window");

    // Undo puts the pop-up back and, since those entries gave a design, designs again.
    undo(w);
    EXPECT_EQ(windowType->currentText(), "Rectangular");
    EXPECT_FALSE(chart->isStale());
    // Exact comparison works here because the same entries run through the same calculation again.
    EXPECT_EQ(w.theMagPhaseArray(), rectangular);
    redo(w);
    EXPECT_EQ(windowType->currentText(), "Blackman");
    EXPECT_TRUE(chart->isStale());  // Blackman was never designed: out of date, not run

    // A typed value is one step when editing ends; undo while the field has the focus is the
    // window's undo, not the field's.
    type(w, "thetaCutoffField", "40");
    EXPECT_EQ(undoText(), "Undo Change of Cutoff freq");
    // Leaving with Tab moved the focus away, so it is put back to make the shortcut arrive in the
    // field.
    field(w, "thetaCutoffField")->setFocus();
    undo(w);
    EXPECT_EQ(field(w, "thetaCutoffField")->text(), "25");
    // Steps come back in reverse order: the first undo returned 40 to 25, and this one returns
    // Blackman to Rectangular.
    undo(w);
    EXPECT_EQ(windowType->currentText(), "Rectangular");
    EXPECT_FALSE(chart->isStale());

    // A unit conversion is one step: undo puts the converted fields back as they were.
    QComboBox* units = child<QComboBox>(w, "unitsPopUp");
    units->setFocus();
    QTest::keyClick(units, Qt::Key_Up);  // MHz to KHz
    // The value is converted along with the unit, 300 MHz becoming 300000 KHz, so one pop-up
    // change alters several entries that must be undone together.
    EXPECT_EQ(field(w, "thetaSamplingField")->text(), "300000");
    EXPECT_EQ(undoText(), "Undo Change of Units");
    undo(w);
    EXPECT_EQ(units->currentText(), "MHz");
    EXPECT_EQ(field(w, "thetaSamplingField")->text(), "300");
    EXPECT_EQ(field(w, "thetaCutoffField")->text(), "25");
}

TEST_F(EntryHistoryTest, SignalDesignerUndoesTheFunctionStepsWipeInOneStep) {
    BKLWinSignalDesign& w = signal();
    designCosine(w);
    // The sampling frequency comes first, then parm1 to parm5, in the order the lambda below reads
    // them.
    const QStringList typed = {"300", "1", "10", "0", "0", "0"};
    const auto texts = [&w] {
        QStringList t{field(w, "freqSampField")->text()};
        // The byte array holding the built name lives until the end of the statement, which covers
        // the lookup.
        for (int i = 1; i <= 5; ++i)
            t << field(w, QString("parm%1Field").arg(i).toUtf8().constData())->text();
        return t;
    };
    ASSERT_EQ(texts(), typed);
    QSpinBox* function = child<QSpinBox>(w, "yFuncStepper");
    function->setFocus();
    QTest::keyClick(function, Qt::Key_Up);
    EXPECT_EQ(function->value(), 1);
    // Stepping the function empties fields typed for the previous one, so a single key press
    // changes many entries but must leave one undo step.
    EXPECT_EQ(field(w, "parm1Field")->text(), "");
    EXPECT_EQ(undoText(), "Undo Function Step");
    EXPECT_TRUE(child<BKLViewTimeSignalDesign>(w, "viewTimeSignalDesign")->isStale());

    undo(w);
    EXPECT_EQ(function->value(), 0);
    EXPECT_EQ(texts(), typed);
    // Captions depend on the function too, so undo has to restore them along with the values.
    EXPECT_EQ(child<QLabel>(w, "parm2Label")->text(), "fₐ");
    EXPECT_FALSE(child<BKLViewTimeSignalDesign>(w, "viewTimeSignalDesign")->isStale());
    redo(w);
    EXPECT_EQ(function->value(), 1);
    EXPECT_EQ(field(w, "freqSampField")->text(), "");
}

TEST_F(EntryHistoryTest, ProjectWindowUndoesItsChoicesAndEachWindowHasItsOwnHistory) {
    BKLWinProject& w = project();
    // Opening a design is itself recorded as a step, so this window's history starts with Open and
    // the multiplier change follows it.
    app->winProject().sheets().openDesignNamed("Cos10M3andCos35");
    ASSERT_FALSE(w.theTimeArray().empty());
    QComboBox* sign = child<QComboBox>(w, "signalOneSignPopUp");
    const QString before = sign->currentText();
    sign->setFocus();
    QTest::keyClick(sign, Qt::Key_Down);
    ASSERT_NE(sign->currentText(), before);
    EXPECT_TRUE(child<BKLViewProjTime>(w, "viewProjTime")->isStale());
    EXPECT_TRUE(child<BKLViewProjFreq>(w, "viewProjFreq")->isStale());
    EXPECT_EQ(undoText(), "Undo Change of Multiplier of x₁[n]");

    // The filter designer in front has nothing to undo; the project window keeps its step.
    filter();
    // The menu item is shared, but each window keeps its own stack. Bringing another window to the
    // front disables the item without losing the project window's step.
    EXPECT_FALSE(app->menuController().undoItem()->isEnabled());
    front(w);
    EXPECT_TRUE(app->menuController().undoItem()->isEnabled());
    undo(w);
    EXPECT_EQ(sign->currentText(), before);
    EXPECT_FALSE(child<BKLViewProjTime>(w, "viewProjTime")->isStale());
    // Undo of Open goes back to the untitled window it replaced.
    EXPECT_EQ(undoText(), "Undo Open");
    undo(w);
    EXPECT_EQ(w.sheets().designTitle(), "(Untitled)");
    redo(w);
    EXPECT_EQ(w.sheets().designTitle(), "Cos10M3andCos35");
    // Redoing Open restores the file's entries under the file's name, so nothing differs from what
    // is saved.
    EXPECT_FALSE(w.isWindowModified());
}

TEST_F(EntryHistoryTest, TitlesNameWindowAndDesignAndMarkAModifiedDesign) {
    BKLWinFilterDesign& w = filter();
    // Qt keeps the "[*]" placeholder in windowTitle() and draws the mark there only while the
    // window is flagged as modified, so the string is the same in both states.
    EXPECT_EQ(w.windowTitle(), "Filter Designer — (Untitled)[*]");
    EXPECT_FALSE(w.isWindowModified());
    designLowPass(w);
    EXPECT_TRUE(w.isWindowModified());
    saveAs(w, "myLP");
    EXPECT_EQ(w.windowTitle(), "Filter Designer — myLP[*]");
    EXPECT_FALSE(w.isWindowModified());
    // Typing marks it at once; typing the saved value back clears the mark.
    QLineEdit* cutoff = field(w, "thetaCutoffField");
    cutoff->setFocus();
    // The cursor stands at the end, so this leaves "2", and typing 5 restores the saved "25". The
    // mark follows a comparison with the saved entries, not the mere fact of typing.
    QTest::keyClick(cutoff, Qt::Key_Backspace);
    EXPECT_TRUE(w.isWindowModified());
    QTest::keyClicks(cutoff, "5");
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(signal().windowTitle(), "Signal Designer — (Untitled)[*]");
    EXPECT_EQ(project().windowTitle(), "Sum & Filter Model — (Untitled)[*]");
}

TEST_F(EntryHistoryTest, NewOverAModifiedDesignAsksAndCancelKeepsIt) {
    BKLWinFilterDesign& w = filter();
    designLowPass(w);
    app->menuController().newMenuItem();
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Do you want to save the changes to \"(Untitled)\"?");
    clickButton(alert, "Cancel");
    EXPECT_EQ(field(w, "thetaCutoffField")->text(), "25");

    // Save: the name sheet, then the New goes on.
    app->menuController().newMenuItem();
    clickButton(activeAlert(), "Save");
    // An untitled design has no file to go to, so Save has to ask for a name before the pending
    // New can clear the window.
    auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QLineEdit*>("saveSheetText")->setText("kept");
    QTest::mouseClick(sheet->findChild<QPushButton*>("saveSheetSaveButton"), Qt::LeftButton);
    EXPECT_TRUE(fs::exists(filterFile("kept")));
    EXPECT_EQ(field(w, "thetaCutoffField")->text(), "");
    EXPECT_EQ(w.sheets().designTitle(), "(Untitled)");
    // A blank window asks nothing.
    app->menuController().newMenuItem();
    EXPECT_EQ(activeAlert(), nullptr);
}

TEST_F(EntryHistoryTest, QuitAsksOnceNamingExactlyTheModifiedWindows) {
    designLowPass(filter());
    designCosine(signal());
    // Present but without entries, so it must not count towards the two designs in the question.
    project();  // shown, blank
    app->menuController().fileMenu();
    actionTitled(app->menuController().fileMenu(), "Quit")->trigger();
    QMessageBox* alert = app->quitGuard().quitAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Do you want to save the 2 modified designs before quitting?");
    EXPECT_TRUE(alert->informativeText().startsWith(
        "Filter Designer — (Untitled)\nSignal Designer — (Untitled)\n"));
    // "Model" appears in the project window's title and in neither designer's, so its absence
    // shows that the blank window is not listed.
    EXPECT_FALSE(alert->informativeText().contains("Model"));
    clickButton(alert, "Cancel");
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(field(app->winFilterDesign(), "thetaCutoffField")->text(), "25");
    EXPECT_EQ(field(app->winSignalDesign(), "parm2Field")->text(), "10");

    // Closing the last window asks the same; Discard quits.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &app->winFilterDesign() && window->isVisible()) window->hide();
    // The other windows are hidden, so this is the last visible one. close() returns false because
    // the window stays until the question is answered.
    EXPECT_FALSE(app->winFilterDesign().close());
    // The question may open only after the close event has been handled, so this waits for it.
    QTRY_VERIFY(app->quitGuard().quitAlert() != nullptr);
    clickButton(app->quitGuard().quitAlert(), "Discard");
    // Exactly one: the Cancel above must not have counted.
    EXPECT_EQ(quits, 1);
}

TEST_F(EntryHistoryTest, SaveAllWritesNamedDesignsWithoutAskingThenQuits) {
    BKLWinFilterDesign& w = filter();
    designLowPass(w);
    saveAs(w, "lp");
    // Tab ends the edit without designing, so the saved 40 further down shows that Save All
    // designs the entries before it writes them.
    type(w, "thetaCutoffField", "40");
    ASSERT_TRUE(w.isWindowModified());
    app->quitGuard().requestQuit();
    clickButton(app->quitGuard().quitAlert(), "Save All");
    EXPECT_EQ(activeAlert(), nullptr);  // no overwrite question
    // The value goes through a division and a multiplication by 150, so a small rounding
    // difference is allowed.
    EXPECT_NEAR(savedCutoff("lp"), 40.0, 1e-9);
    EXPECT_EQ(quits, 1);
}

TEST_F(EntryHistoryTest, SaveWritesTheEntriesShownAndRefusesWhenTheyGiveNoDesign) {
    BKLWinFilterDesign& w = filter();
    designLowPass(w);
    saveAs(w, "lp");
    ASSERT_NEAR(savedCutoff("lp"), 25.0, 1e-9);
    // Typed but not designed: Save designs first, so the file holds what the window shows.
    QLineEdit* cutoff = field(w, "thetaCutoffField");
    cutoff->setFocus();
    cutoff->selectAll();
    // The field is not left, so Save has to take up text whose editing has not ended yet.
    QTest::keyClicks(cutoff, "40");
    app->menuController().saveMenuItem();
    clickButton(activeAlert(), "Overwrite");
    EXPECT_NEAR(savedCutoff("lp"), 40.0, 1e-9);
    EXPECT_FALSE(child<BKLViewFiltDesign>(w, "viewFiltDesign")->isStale());

    // Entries that give no design: nothing is written, the note says why, no sheet.
    const std::string before = readFile(filterFile("lp"));
    // With a sampling rate of 300 MHz the cutoff can reach at most half of it, 150 MHz, so 400 is
    // refused.
    type(w, "thetaCutoffField", "400");
    app->menuController().saveAsMenuItem();
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "The design could not be saved.");
    EXPECT_TRUE(field(w, "noteField")->text().startsWith("VALID RANGE"));
    alert->close();
    // Comparing the bytes shows that the refused save left the existing file untouched.
    EXPECT_EQ(readFile(filterFile("lp")), before);
}

TEST_F(EntryHistoryTest, SaveAfterNewIsRefusedInEveryDesignWindowBeforeTheNameSheet) {
    designLowPass(filter());
    designCosine(signal());
    app->winProject().sheets().openDesignNamed("Cos10M3andCos35");
    // Each function brings its window to the front when called, so a window becomes active only on
    // its turn. The return type is spelled out because a deduced one would return the window by
    // value. The project entry uses front() to keep the design just opened.
    const std::pair<const char*, std::function<QWidget&()>> windows[] = {
        {"filter", [this]() -> QWidget& { return filter(); }},
        {"signal", [this]() -> QWidget& { return signal(); }},
        {"project", [this]() -> QWidget& { return front(app->winProject()); }}};
    for (const auto& [name, show] : windows) {
        SCOPED_TRACE(name);
        QWidget& window = show();
        app->menuController().newMenuItem();
        test::answerReplaceQuestion("Discard");
        // New has emptied the window, so its entries give no design. The alert must appear in
        // place of the name sheet, or the user would pick a name for nothing.
        app->menuController().saveMenuItem();
        QMessageBox* alert = activeAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->parentWidget(), &window);
        EXPECT_EQ(alert->text(), "The design could not be saved.");
        alert->close();
    }
}

TEST_F(EntryHistoryTest, SignalAndProjectChartsAreOutOfDateUntilTheNextDesign) {
    BKLWinSignalDesign& s = signal();
    designCosine(s);
    auto* time = child<BKLViewTimeSignalDesign>(s, "viewTimeSignalDesign");
    auto* freq = child<BKLViewFreqSignalDesign>(s, "viewFreqSignalDesign");
    EXPECT_FALSE(time->isStale() || freq->isStale());
    // A unit switch redesigns; a refused design leaves both charts marked.
    QLineEdit* fs = field(s, "freqSampField");
    fs->setFocus();
    // Moves the cursor behind the digits so that the added letter gives "300x", the text quoted in
    // the note.
    QTest::keyClick(fs, Qt::Key_End);
    QTest::keyClicks(fs, "x");
    EXPECT_TRUE(time->isStale() && freq->isStale());
    QTest::keyClick(fs, Qt::Key_Return);
    EXPECT_EQ(field(s, "noteField")->text(), "ERROR - fs \"300x\" is not a number");
    // A refused design does not clear the marks, because the charts still show the result of the
    // earlier entries.
    EXPECT_TRUE(time->isStale() && freq->isStale());
    type(s, "freqSampField", "300", Qt::Key_Return);
    EXPECT_FALSE(time->isStale() || freq->isStale());

    BKLWinProject& p = project();
    app->winProject().sheets().openDesignNamed("Cos10M3andCos35");
    auto* ptime = child<BKLViewProjTime>(p, "viewProjTime");
    auto* pfreq = child<BKLViewProjFreq>(p, "viewProjFreq");
    EXPECT_FALSE(ptime->isStale() || pfreq->isStale());
    QSpinBox* l = child<QSpinBox>(p, "multirateLStepper");
    // Set directly because a hidden stepper cannot take the focus or keys. The change still counts
    // as an entry and marks both charts.
    l->setValue(2);  // hidden in this kind, still an entry
    EXPECT_TRUE(ptime->isStale() && pfreq->isStale());
    QTest::mouseClick(child<QPushButton>(p, "designBut"), Qt::LeftButton);
    EXPECT_FALSE(ptime->isStale() || pfreq->isStale());
}

TEST_F(EntryHistoryTest, LettersInASignalFieldEndInANoteAndDesignNothing) {
    BKLWinSignalDesign& w = signal();
    designCosine(w);
    const std::vector<double> designed = w.theTimeArray();
    type(w, "parm1Field", "abc", Qt::Key_Return);
    EXPECT_EQ(field(w, "noteField")->text(), "ERROR - A \"abc\" is not a number");
    // The refused entry leaves the last good result in place instead of clearing it.
    EXPECT_EQ(w.theTimeArray(), designed);
    EXPECT_FALSE(w.signalParameterDictionary().empty());
}

TEST_F(EntryHistoryTest, OpenRecentListsTheNewestFirstAndDropsAVanishedDesign) {
    BKLWinFilterDesign& w = filter();
    designLowPass(w);
    saveAs(w, "first");
    type(w, "thetaCutoffField", "30");
    saveAs(w, "second");
    // The list is rebuilt on request; the menu is not opened here, so the update is called by
    // hand.
    app->menuController().updateRecentMenu();
    QStringList listed;
    for (QAction* item : app->menuController().recentMenu()->actions())
        if (!item->isSeparator()) listed << item->text();
    EXPECT_EQ(listed, QStringList({"second", "first", "Clear Menu"}));

    fs::remove(filterFile("first"));
    // The menu was filled before the file was removed, so it still offers the name. Choosing it
    // fails, and that failure is what drops the entry from the stored list.
    actionTitled(app->menuController().recentMenu(), "first")->trigger();
    QMessageBox* alert = activeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->informativeText().contains("not a readable design"));
    alert->close();
    EXPECT_EQ(app->recentDesigns().list(DesignFolder::Filter), QStringList({"second"}));
    // The signal designer in front lists its own designs.
    signal();
    app->menuController().updateRecentMenu();
    // Recent designs are kept per design folder, so a filter's name must not show up for signals.
    EXPECT_EQ(actionTitled(app->menuController().recentMenu(), "second"), nullptr);
}

TEST_F(EntryHistoryTest, EditDesignWithCtrlReturnDesignsTheWindowInFrontFromAnyControl) {
    QAction* design = actionTitled(app->menuController().editMenu(), "&Design");
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    BKLWinFilterDesign& f = filter();
    type(f, "thetaSamplingField", "300");
    type(f, "thetaCutoffField", "25");
    // Both entries were left with Tab, so nothing has been designed yet and the shortcut alone
    // must account for the result below.
    ASSERT_TRUE(f.theMagPhaseArray().empty());
    QComboBox* windowType = child<QComboBox>(f, "windowTypePopUp");
    // With the focus on the pop-up, the key combination has to reach the menu action although the
    // focused control handles keys of its own.
    windowType->setFocus();
    QTest::keyClick(windowType, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(f.theMagPhaseArray().empty());

    BKLWinSignalDesign& s = signal();
    // Only the sampling frequency and two parameters are typed; the other three stay blank and the
    // design still succeeds.
    type(s, "freqSampField", "300");
    type(s, "parm1Field", "1");
    type(s, "parm2Field", "10");
    child<QSpinBox>(s, "zoomStepper")->setFocus();
    QTest::keyClick(child<QSpinBox>(s, "zoomStepper"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(s.theTimeArray().empty());
    EXPECT_TRUE(f.isVisible());
}

// The letter after a lone '&' of a text, lower case; none without a mnemonic.
std::optional<QChar> mnemonic(const QString& text) {
    // Stops one short of the end, so a trailing '&' gives no letter. A doubled '&' is a literal
    // one and is skipped as a pair: in "A && &B" the loop passes both characters of the pair and
    // returns b.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return std::nullopt;
}

TEST_F(EntryHistoryTest, EveryDesignerLabelAndButtonHasItsOwnMnemonic) {
    // The initials of File, Edit, Window and Help count as taken from the start, since the menu
    // bar is in every window.
    const std::vector<QChar> menus = {'f', 'e', 'w', 'h'};
    // Both windows are shown while this list is built, before the first pass, so the visibility
    // tests below hold for each.
    for (QWidget* window : std::initializer_list<QWidget*>{&filter(), &signal()}) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Starts afresh for each window, because mnemonics compete only within one window; labels
        // and buttons share the same list.
        std::vector<QChar> taken = menus;
        const auto take = [&taken](const QString& text) {
            const std::optional<QChar> letter = mnemonic(text);
            EXPECT_TRUE(letter.has_value()) << text.toStdString();
            if (!letter) return;
            EXPECT_EQ(std::count(taken.begin(), taken.end(), *letter), 0) << text.toStdString();
            taken.push_back(*letter);
        };
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            // Symbols of the signal parameters and β stand for themselves.
            const QString title = BKLEntryHistory::labelTitle(label->text());
            // A label's mnemonic moves the focus to its buddy, so a label without a visible buddy
            // needs none. Titles of one or two characters are taken to be symbols.
            if (label->buddy() && label->buddy()->isVisible() && title.size() > 2) take(label->text());
        }
        for (const QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isVisible()) take(button->text());
    }
}

TEST_F(EntryHistoryTest, ChartExportsProposeTheDesignsName) {
    BKLWinFilterDesign& f = filter();
    auto& magnitude = child<BKLViewFiltDesign>(f, "viewFiltDesign")->interaction();
    // While the design is untitled, the proposal is the chart's own name with no prefix.
    EXPECT_EQ(magnitude.exportBaseName(), "magnitude");
    designLowPass(f);
    saveAs(f, "myLP");
    EXPECT_EQ(magnitude.exportBaseName(), "myLP-magnitude");
    BKLWinSignalDesign& s = signal();
    designCosine(s);
    saveAs(s, "tone");
    EXPECT_EQ(child<BKLViewFreqSignalDesign>(s, "viewFreqSignalDesign")->interaction().exportBaseName(),
              "tone-spectrum");
    BKLWinProject& p = project();
    app->winProject().sheets().openDesignNamed("Cos10M3andCos35");
    // Opening a design is enough to supply the prefix; the project is not saved here.
    EXPECT_EQ(child<BKLViewProjTime>(p, "viewProjTime")->interaction().exportBaseName(),
              "Cos10M3andCos35-input-waveform");
}

TEST_F(EntryHistoryTest, MenusShowTitlesAsTextAndOnlyTheWebSitesThatHaveAnAddress) {
    QStringList shown;
    // iconText() gives the title with mnemonic markers removed, so an '&' that was not doubled in
    // the title would be missing from this text.
    for (QAction* item : app->menuController().windowMenu()->actions()) shown << item->iconText();
    EXPECT_TRUE(shown.contains("Sum & Filter Model")) << shown.join('|').toStdString();
    QMenu* help = app->menuController().helpMenu();
    // The visible help items are worked out when the menu is about to show. It is not opened here,
    // so the signal is sent by hand, and again after the setting changes.
    emit help->aboutToShow();
    const auto visibleItems = [help] {
        QStringList items;
        for (QAction* item : help->actions())
            if (item->isVisible() && !item->isSeparator()) items << item->text();
        return items;
    };
    EXPECT_EQ(visibleItems(), QStringList({"Tavrin User Manual", "About Tavrin"}));
    settings.setValue(BKLMenuController::kTavrinWebsiteKey, "https://example.org/tavrin");
    emit help->aboutToShow();
    EXPECT_EQ(visibleItems(),
              QStringList({"Tavrin User Manual", "Tavrin Web Site", "About Tavrin"}));
}

TEST(StartUp, TheFilterDesignerComesFirstWindowsCascadeAndPlacesAreKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = fs::path(dir.path().toStdString()) / "Tavrin";
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    QRect moved;
    {
        // The inner scope destroys the first application before the second reads the settings, as
        // between two runs of the program.
        BKLApplication app(root, kSamples, &settings);
        app.start();
        BKLWinFilterDesign& designer = app.winFilterDesign();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
        EXPECT_EQ(QApplication::activeWindow(), &designer);
        // The focus may be on the window itself or on one of its controls; either means that
        // typing goes to the designer.
        EXPECT_TRUE(designer.hasFocus() || designer.isAncestorOf(QApplication::focusWidget()));
        const QPoint a = designer.pos();
        const QPoint b = app.winFiltInspector().pos();
        const QPoint c = app.winSigInspector().pos();
        EXPECT_TRUE(a != b && b != c && a != c) << a.x() << "," << b.x() << "," << c.x();
        // Moves the window 40 to the right and 30 down, so opening at the default place again
        // would not pass the final check.
        designer.setGeometry(designer.geometry().translated(40, 30));
        // Reads the geometry back instead of computing it, in case the window system adjusted the
        // request.
        moved = designer.geometry();
    }
    BKLApplication again(root, kSamples, &settings);
    again.start();
    EXPECT_EQ(again.winFilterDesign().geometry(), moved);
}

}  // namespace
}  // namespace tavrin
