// The chart interaction on the filter response chart, driven by real mouse, wheel and key
// events: readout, zoom, pan, reset, the context menu and what it keeps (PNG, SVG, CSV).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/chart_export.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/filt_design_geometry.h"
#include "gui/designer_test_main.h"
#include "tests/gui/low_pass_plot_array.h"

using namespace tavrin;

namespace {

// Checks that what a user does on the chart, what the chart then shows and what it exports agree
// with the data behind it. The fixture feeds a magnitude chart of fixed size from an array the
// tests can replace, and its helpers turn chart coordinates into input events and menu choices.
// Zoom tests take expected values from the mapping in force before a gesture and compare them with
// the view's zoom afterwards. Export tests read the written files back and compare them with the
// same array. The last tests need no fixture: they check the mapping against the drawn curve, a
// picture without data, and the readout texts.
constexpr int kWidth = 1024;
constexpr int kHeight = 400;

// Stands in for the model behind the chart. The array is returned by value and can be replaced at
// any time, but nothing announces the change, so a test repaints the view after replacing it.
class Source : public BKLMagPhaseSource {
public:
    std::vector<double> array;
    std::vector<double> theMagPhaseArray() const override { return array; }
};

// Pixels of an image close to a colour.
int pixelsNear(const QImage& image, const QColor& color, int tolerance = 12) {
    // The tolerance applies to each channel separately and is inclusive, so slightly blended edge
    // pixels of a curve still count.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// The numbers of a CSV text after its header line.
std::vector<std::pair<double, double>> csvRows(const std::string& text, std::string* header) {
    std::istringstream in(text);
    std::getline(in, *header);
    std::vector<std::pair<double, double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        const auto comma = line.find(',');
        // std::stod throws on text that does not start with a number, so a malformed row fails the
        // test instead of reading as zero.
        rows.emplace_back(std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1)));
    }
    return rows;
}

// Shows a magnitude chart over 0..1 Norm before each test. The view works with raw pointers to the
// source and the settings, both owned here, so a test that replaces the settings object must hand
// the new pointer over again.
class ChartInteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        source.array = test::lowPassArray(51, 1.0);
        view.setMagPhaseSource(&source);
        view.interaction().setExportSettings(settings.get());
        view.newChartOfType(kMagnitudeChart, "Norm");
        view.resize(kWidth, kHeight);
        view.show();
        // The tests read pixels and send input, so they wait until the window is really on screen.
        // A failure here also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.repaint();
    }
    // A test that stops at a failed assertion can leave a save dialog open. Closing whatever is
    // modal keeps it from being taken for the next test's dialog.
    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }

    // The widget point (y down) of chart coordinates (y up).
    QPoint at(double x, double y) const {
        // Rounds to whole pixels and flips y: chart point (100, 300) becomes widget point (100,
        // 100), since the height is 400.
        return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(kHeight - y)));
    }
    ChartMapping mapping() const {
        // Computed afresh from the view's current zoom on every call, so a mapping needed after a
        // gesture must be stored before it. The optional is dereferenced unchecked, so the chart
        // must have data.
        return *filtDesignMapping(view.dBmagAndPhaseArray(), view.chartType(), kWidth, kHeight,
                                  view.zoom());
    }
    void wheel(const QPoint& where, int delta, Qt::KeyboardModifiers modifiers) {
        // Qt counts the wheel angle in eighths of a degree, and a usual notch is 120. The pixel
        // delta stays empty, as with an ordinary mouse wheel.
        QWheelEvent event(where, view.mapToGlobal(where), {}, QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }
    void drag(const QPoint& from, const QPoint& to) {
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        // A stop at the midpoint makes the drag arrive as several moves, so the gesture is also
        // followed between its ends.
        QTest::mouseMove(&view, (from + to) / 2);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    }
    QMenu* openMenu() {
        // What the window system sends for a right click.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(200, 200),
                                view.mapToGlobal(QPoint(200, 200)));
        // sendEvent returns after the event has been handled, so the menu can be asked for at
        // once.
        QApplication::sendEvent(&view, &event);
        QMenu* menu = view.interaction().contextMenu();
        // A fatal assertion cannot be used in a function that returns a value, so a missing menu
        // is recorded and the null pointer goes back to the caller.
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    QAction* menuItem(const QString& title) {
        // Searches the menu that was opened last, so openMenu must come first. The title has to
        // match exactly, including the single-character ellipsis.
        for (QAction* action : view.interaction().contextMenu()->actions())
            if (action->text() == title) return action;
        ADD_FAILURE() << "no menu item " << title.toStdString();
        return nullptr;
    }
    // Chooses `path` in the save dialog that the item opened.
    void saveThroughDialog(const QString& item, const QString& path) {
        openMenu();
        menuItem(item)->trigger();
        // Triggering the item returns while its dialog is still open, so the dialog is found as
        // the active modal widget. The assertion below leaves only this helper, not the calling
        // test.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    }

    // The remembered export folder and format, in a file of this test's own.
    QTemporaryDir settingsDir;
    // Declared after settingsDir because the path comes from it. Destruction runs in reverse, so
    // QSettings can write its last values while the folder still exists.
    std::unique_ptr<QSettings> settings =
        std::make_unique<QSettings>(settingsDir.filePath("settings.ini"), QSettings::IniFormat);
    Source source;
    // Declared last and therefore destroyed first, while the source and the settings it points to
    // are still alive.
    BKLViewFiltDesign view;
};

TEST_F(ChartInteractionTest, ReadoutShowsTheHighestBinOfItsColumnAndLeavesWithThePointer) {
    // Bins 640 (f = 0.3125) and 641 of 2048 share column 320 on a 1024-pixel chart; the readout
    // shows the higher one, at its own frequency.
    const std::size_t bin =
        source.array[kMagnitudeStart + 640] >= source.array[kMagnitudeStart + 641] ? 640 : 641;
    const double y = source.array[kMagnitudeStart + bin];
    QTest::mouseMove(&view, at(320.15, 200));
    // The two bins read differently at four decimals: 640 / 2048 = 0.3125, and 641 / 2048 =
    // 0.31299 shows as 0.3130.
    std::string expected = (bin == 640 ? "f = 0.3125 Norm, " : "f = 0.3130 Norm, ") +
                           axisReadout({"", "", "dB", 2}, y, 2);
    EXPECT_EQ(view.interaction().readoutText().toStdString(), expected);
    EXPECT_NE(expected.find("−"), std::string::npos) << "a stopband value reads with a minus sign";

    // The crosshair stands on the bin's point.
    const QImage shown = view.grab().toImage();
    // Image rows count downwards while the mapping counts upwards, hence the subtraction from the
    // height.
    const int row = static_cast<int>(std::lround(kHeight - mapping().y.toPixel(y)));
    // Sampled near the top edge for the vertical line and near the right edge for the horizontal
    // one, away from the point where they cross. A lightness below 200 means a line is there;
    // above 240 means bare background.
    EXPECT_LT(shown.pixelColor(320, 10).lightness(), 200);
    EXPECT_LT(shown.pixelColor(kWidth - 30, row).lightness(), 200);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_TRUE(view.interaction().readoutText().isEmpty());
    EXPECT_GT(view.grab().toImage().pixelColor(320, 10).lightness(), 240);
}

TEST_F(ChartInteractionTest, DraggedRectangleZoomsIntoItsValuesAndDoubleClickReturns) {
    // Kept from before the drag, because mapping() answers in zoomed coordinates afterwards.
    const ChartMapping whole = mapping();
    drag(at(100, 300), at(400, 250));
    ASSERT_TRUE(view.zoom().has_value());
    const ChartRange z = *view.zoom();
    EXPECT_NEAR(z.xLow, whole.x.toValue(100), 1e-9);
    EXPECT_NEAR(z.xHigh, whole.x.toValue(400), 1e-9);
    // The drag runs downwards from 300 to 250, so its end gives the low value and its start the
    // high one.
    EXPECT_NEAR(z.yLow, whole.y.toValue(250), 1e-9);
    EXPECT_NEAR(z.yHigh, whole.y.toValue(300), 1e-9);
    // The zoomed rectangle fills the view.
    EXPECT_NEAR(mapping().x.toPixel(z.xLow), 0.0, 1e-9);
    EXPECT_NEAR(mapping().y.toPixel(z.yHigh), kHeight, 1e-9);

    // A drag along x alone keeps the y range.
    drag(at(200, 100), at(600, 101));
    // Exact equality, because a range that is kept must not be recomputed. The drag spans 400
    // pixels in x but only 1 in y.
    EXPECT_EQ(view.zoom()->yLow, z.yLow);
    EXPECT_EQ(view.zoom()->yHigh, z.yHigh);
    EXPECT_LT(view.zoom()->xHigh - view.zoom()->xLow, z.xHigh - z.xLow);

    // A click is no zoom.
    const ChartRange before = *view.zoom();
    // One pixel each way is too short to count as a rectangle, so the zoom must stay exactly as it
    // was.
    drag(at(500, 200), at(501, 201));
    EXPECT_EQ(*view.zoom(), before);

    QTest::mouseDClick(&view, Qt::LeftButton, {}, at(300, 200));
    EXPECT_FALSE(view.zoom().has_value());
}

TEST_F(ChartInteractionTest, CtrlWheelZoomsAboutThePointerAndEscapeReturns) {
    const QPoint pointer = at(300, 150);
    // The values under the pointer are noted first; they are the fixed point of the zoom and must
    // map to the same pixel afterwards.
    const double fUnder = mapping().x.toValue(300);
    const double dbUnder = mapping().y.toValue(150);
    wheel(pointer, 120, Qt::NoModifier);
    EXPECT_FALSE(view.zoom().has_value()) << "the wheel alone zooms nothing";

    wheel(pointer, 240, Qt::ControlModifier);
    ASSERT_TRUE(view.zoom().has_value());
    EXPECT_NEAR(mapping().x.toValue(300), fUnder, 1e-9);
    EXPECT_NEAR(mapping().y.toValue(150), dbUnder, 1e-9);
    const double span = view.zoom()->xHigh - view.zoom()->xLow;
    EXPECT_NEAR(span, 0.8 * 0.8 * 1.0, 1e-9);  // two notches on the whole 0..1 Norm

    wheel(pointer, -120, Qt::ControlModifier);
    // A notch back divides by the same factor that a notch forward multiplies by: 0.64 / 0.8 = 0.8
    // of the whole range.
    EXPECT_NEAR(view.zoom()->xHigh - view.zoom()->xLow, span / 0.8, 1e-9);

    // Shift+drag pans: the value under the pointer follows it.
    const double fStart = mapping().x.toValue(300);
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, at(300, 150));
    QTest::mouseMove(&view, at(350, 150));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ShiftModifier, at(350, 150));
    // The pointer went 50 pixels to the right, so the frequency that was at 300 must now be at
    // 350.
    EXPECT_NEAR(mapping().x.toValue(350), fStart, 1e-9);

    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.zoom().has_value());

    // The keyboard alone: + zooms about the middle, Up pans, Escape returns.
    QTest::keyClick(&view, Qt::Key_Plus);
    ASSERT_TRUE(view.zoom().has_value());
    EXPECT_NEAR(mapping().x.toValue(kWidth / 2.0), 0.5, 1e-9);
    const double bottom = view.zoom()->yLow;
    QTest::keyClick(&view, Qt::Key_Up);
    // Up moves the view towards higher values, so its lower edge rises.
    EXPECT_GT(view.zoom()->yLow, bottom);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.zoom().has_value());
}

TEST_F(ChartInteractionTest, ZoomedPassbandIsLabelledFinelyEnoughToReadItsRipple) {
    // 2 millidecibels of ripple: the whole view labels 10 dB steps, a zoom on the passband
    // labels steps of 0.0005 dB and the readout gives the ripple's digits.
    std::vector<double> magnitude(2048), phase(2048, 0.0);
    for (int i = 0; i < 2048; ++i)
        magnitude[i] = i < 600 ? 0.001 * std::cos(i * 0.05) - 0.001 : -60.0 * (i - 600) / 1448.0;
    source.array = test::plotArray(1.0, magnitude, phase);
    view.repaint();
    // Drags as a user makes them: around the passband, closer, then around its ripple.
    drag(at(0, mapping().y.toPixel(1.0)), at(600, mapping().y.toPixel(-1.0)));
    // Each drag takes its pixels from the zoom left by the one before, because whole pixels limit
    // how finely a rectangle can be placed. At 2 dB over 400 pixels a pixel is 0.005 dB, more than
    // the whole ripple; after this drag it is about 0.00025 dB, and the last rectangle spans some
    // 12 pixels.
    drag(at(0, mapping().y.toPixel(0.05)), at(600, mapping().y.toPixel(-0.05)));
    drag(at(0, mapping().y.toPixel(0.0005)), at(300, mapping().y.toPixel(-0.0025)));
    ASSERT_TRUE(view.zoom().has_value());
    const ChartGeometry g = filtDesignGeometry(source.array, kMagnitudeChart, "Norm", kWidth,
                                               kHeight, 1.0, view.zoom());
    std::vector<std::string> left;
    // Keeps the labels standing at x = 5 and leaves out those at the bottom edge, so that only the
    // dB axis is counted.
    for (const ChartLabel& l : g.labels)
        if (l.at.x == 5.0 && l.at.y > 5.0) left.push_back(l.text);
    for (const char* label : {"-0.0020", "-0.0015", "-0.0010", "-0.0005", " 0 dB"})
        EXPECT_NE(std::find(left.begin(), left.end(), label), left.end()) << label;
    // At most ten divisions give at most eleven labels.
    EXPECT_LE(left.size(), 11u);

    // Bin 63 lies at the bottom of a ripple: cos(63 * 0.05) = cos(3.15) is nearly -1, so its value
    // is close to -0.002 dB. Its frequency is 0.03076, which four decimals would round to 0.0308,
    // so the expected 0.0307 also demands a further digit.
    QTest::mouseMove(&view, at(mapping().x.toPixel(63 / 2048.0), 200));
    const QString readout = view.interaction().readoutText();
    EXPECT_TRUE(readout.startsWith(QString::fromUtf8("f = 0.0307")) &&
                readout.contains(QString::fromUtf8(", −0.00200")))
        << readout.toStdString();
}

TEST_F(ChartInteractionTest, ContextMenuKeepsImageAndDataThatReadBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList titles;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"Copy Image", "Save Image As…", "Copy Data", "Save Data As…",
                                   "Reset Zoom", "Show Double-Precision Magnitude"}));
    // Nothing is zoomed yet, so there is nothing to reset.
    EXPECT_FALSE(menuItem("Reset Zoom")->isEnabled());
    menu->close();

    // PNG at twice the screen's density, showing the blue curve.
    const QString png = dir.filePath("chart.png");
    saveThroughDialog("Save Image As…", png);
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    // The doubling comes on top of the screen's own pixel ratio, so the expected size holds on
    // high-density displays too.
    EXPECT_EQ(image.size(), QSize(2 * kWidth, 2 * kHeight) * view.devicePixelRatioF());
    EXPECT_GT(pixelsNear(image, chart_style::curveBlue()), 2000);

    // SVG through the SVG generator, read back by the SVG reader.
    const QString svg = dir.filePath("chart.svg");
    ASSERT_TRUE(view.interaction().saveImage(svg));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(kWidth, kHeight, QImage::Format_ARGB32);
    // A new QImage has undefined content, so it needs a background before the SVG is drawn on it.
    drawn.fill(Qt::white);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&drawn);
        renderer.render(&painter);
    }
    EXPECT_GT(pixelsNear(drawn, chart_style::curveBlue()), 1000);

    // CSV: a header naming the columns and every bin's values, exactly.
    const QString csv = dir.filePath("chart");
    saveThroughDialog("Save Data As…", csv);
    // The path was chosen without a suffix, and the file is expected under the name with .csv
    // added.
    QFile file(csv + ".csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::string header;
    const auto rows = csvRows(file.readAll().toStdString(), &header);
    EXPECT_EQ(header, "f (Norm),magnitude (dB)");
    ASSERT_EQ(rows.size(), 2048u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Exact comparison works because i / 2048 is a binary fraction and the text must carry
        // enough digits to restore each double unchanged.
        ASSERT_EQ(rows[i].first, i / 2048.0) << i;
        ASSERT_EQ(rows[i].second, source.array[kMagnitudeStart + i]) << i;
    }

    // Copy Data puts the same text on the clipboard; Copy Image the doubled picture.
    openMenu();
    menuItem("Copy Data")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              curveCsv({"f", "f", "Norm", 2}, {"", "magnitude", "dB", 2},
                       filtDesignSamples(source.array, kMagnitudeChart)));
    menuItem("Copy Image")->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().width(), 2 * kWidth * view.devicePixelRatioF());
}

TEST_F(ChartInteractionTest, SaveDialogsProposeTheDesignsNameInTheLastFolderAndFormat) {
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absolutePath();
    // Opens the menu, triggers the item and returns the dialog still open, or null if no file
    // dialog is the active modal widget.
    const auto dialogOf = [this](const QString& item) {
        openMenu();
        menuItem(item)->trigger();
        return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    };
    // The first time: the chart's name alone, in the home folder, as PNG.
    QFileDialog* dialog = dialogOf("Save Image As…");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());
    EXPECT_EQ(dialog->selectedNameFilter(), "PNG image (*.png)");
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), "magnitude.png");
    // The dialog opened with the PNG filter, yet the .svg suffix of the chosen name decides what
    // is written, as the SVG reader confirms below.
    dialog->selectFile(dir.filePath("kept.svg"));
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(QSvgRenderer(dir.filePath("kept.svg")).isValid());

    // The next start: that folder and format, the design's name before the chart's.
    settings->sync();
    settings =
        std::make_unique<QSettings>(settingsDir.filePath("settings.ini"), QSettings::IniFormat);
    // The assignment above destroyed the object the interaction was pointing to, so the new
    // pointer must be set before a dialog opens.
    view.interaction().setExportSettings(settings.get());
    view.interaction().setExportDesignName([] { return QStringLiteral("myLP"); });
    const struct {
        int chartType;
        const char* item;
        const char* filter;
        const char* name;
    } cases[] = {
        {kMagnitudeChart, "Save Image As…", "SVG image (*.svg)", "myLP-magnitude.svg"},
        {kPhaseChart, "Save Image As…", "SVG image (*.svg)", "myLP-phase.svg"},
        {kPhaseChart, "Save Data As…", "CSV file (*.csv)", "myLP-phase.csv"},
    };
    // Images and data share the remembered folder but not the format: after an SVG export the data
    // dialog still offers CSV. The proposed name joins design, chart and suffix, as in
    // myLP-phase.csv.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.newChartOfType(c.chartType, "Norm");
        dialog = dialogOf(c.item);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(), folder);
        EXPECT_EQ(dialog->selectedNameFilter(), c.filter);
        EXPECT_EQ(dialog->selectedFiles().value(0), QDir(folder).filePath(c.name));
        // Closes the dialog without writing a file, so the next case finds its own dialog as the
        // active one.
        dialog->reject();
    }
}

TEST_F(ChartInteractionTest, ExportsThatCannotBeWrittenSayNo) {
    // PNG and SVG are tried separately because they are written in different ways. Failure is
    // reported by the return value.
    EXPECT_FALSE(view.interaction().saveImage("/nonexistent/folder/chart.png"));
    EXPECT_FALSE(view.interaction().saveImage("/nonexistent/folder/chart.svg"));
    EXPECT_FALSE(view.interaction().saveData("/nonexistent/folder/chart.csv"));
}

TEST_F(ChartInteractionTest, EmptyChartHasNoReadoutRefusesZoomAndForgetsAnEarlierOne) {
    drag(at(100, 300), at(400, 250));
    ASSERT_TRUE(view.zoom().has_value());
    // The zoom made above is still set when the data disappears. The final check therefore covers
    // both that it is dropped and that neither the drag nor the wheel sets a new one.
    source.array.clear();
    view.repaint();
    QTest::mouseMove(&view, at(300, 200));
    EXPECT_TRUE(view.interaction().readoutText().isEmpty());
    drag(at(100, 300), at(400, 250));
    wheel(at(300, 200), 120, Qt::ControlModifier);
    EXPECT_FALSE(view.zoom().has_value());
}

TEST(ChartMapping, PutsEverySampleWhereTheGeometryDrawsIt) {
    // 2 pixels per bin: the envelope keeps every point, so each can be compared.
    const auto array = test::lowPassArray(51, 24.0);
    const std::optional<ChartRange> zooms[] = {std::nullopt, ChartRange{3.0, 9.0, -40.0, 2.0}};
    for (const int type : {kMagnitudeChart, kPhaseChart}) {
        for (const auto& zoom : zooms) {
            SCOPED_TRACE(testing::Message() << "type " << type << (zoom ? " zoomed" : " whole"));
            const ChartGeometry g = filtDesignGeometry(array, type, "KHz", 4096, 500, 1.0, zoom);
            const auto m = filtDesignMapping(array, type, 4096, 500, zoom);
            ASSERT_TRUE(m.has_value());
            std::vector<ChartPoint> expected;
            for (const ChartSample& s : filtDesignSamples(array, type)) {
                // Bins are 24 / 2048 = 0.0117 KHz apart, so the margin of 0.02 takes in one bin
                // beyond each edge. The curve needs these neighbours to run on to the border of
                // the view.
                const bool near = !zoom || (s.x >= zoom->xLow - 0.02 && s.x <= zoom->xHigh + 0.02);
                if (near) expected.push_back({m->x.toPixel(s.x), m->y.toPixel(s.y)});
            }
            // Equal sizes are required first, since the loop indexes both lists together.
            ASSERT_EQ(g.curve.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_NEAR(g.curve[i].x, expected[i].x, 1e-3) << i;
                // The tolerance grows with the distance from zero, because samples outside the
                // zoom land far off the chart. With -40..2 dB over 500 pixels, a sample at -80 dB
                // maps to about -476, which allows an error of 0.95.
                ASSERT_NEAR(g.curve[i].y, expected[i].y,
                            2e-3 * std::max(1.0, std::fabs(expected[i].y)))
                    << i;
            }
        }
    }
}

// A picture without data, as the block diagram is.
class Picture : public ChartPaintable {
public:
    // Paints a block over the middle half of the area, so the centre pixel has a known colour at
    // any size. The scale argument is not used.
    void paintChartImage(QPainter& painter, double width, double height, double) const override {
        painter.fillRect(QRectF(0, 0, width, height), Qt::white);
        painter.fillRect(QRectF(width / 4, height / 4, width / 2, height / 2),
                         chart_style::filterColor());
    }
};

TEST(ChartPictureOnly, MenuKeepsTheImageAndNoData) {
    QWidget widget;
    widget.resize(300, 200);
    Picture picture;
    // Built without a data source, which is why the menu below has only the two image items. The
    // picture is passed by reference and must outlive the interaction.
    BKLChartInteraction interaction(&widget, picture, "Block diagram");
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10), QPoint(10, 10));
    QApplication::sendEvent(&widget, &event);
    ASSERT_NE(interaction.contextMenu(), nullptr);
    QStringList titles;
    for (QAction* a : interaction.contextMenu()->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"Copy Image", "Save Image As…"}));
    interaction.contextMenu()->close();

    QTemporaryDir dir;
    const QString png = dir.filePath("diagram.png");
    ASSERT_TRUE(interaction.saveImage(png));
    const QImage image(png);
    EXPECT_EQ(image.size(), QSize(600, 400) * widget.devicePixelRatioF());
    // The centre pixel is copied into a 1 by 1 image so that pixelsNear can compare it; a count of
    // 1 means that it matches.
    QImage centre(1, 1, QImage::Format_ARGB32);
    centre.setPixel(0, 0, image.pixel(image.width() / 2, image.height() / 2));
    EXPECT_EQ(pixelsNear(centre, chart_style::filterColor(), 1), 1);
}

TEST(ChartReadout, AxisTextsAndDecimals) {
    const struct {
        ChartAxisText axis;
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {{"f", "f", "Norm", 4}, 0.3125, 4, "f = 0.3125 Norm"},
        {{"", "magnitude", "dB", 2}, -6.0206, 2, "−6.02 dB"},
        {{"", "magnitude", "dB", 2}, -0.001, 2, "0.00 dB"},
        {{"x[n]", "x[n]", "V", 3}, 0.532, 3, "x[n] = 0.532 V"},
        {{"t", "t", "", 2}, 1.25, 2, "t = 1.25"},
    };
    // An empty name drops the "name =" part and an empty unit leaves no trailing space. -0.001 at
    // two decimals rounds to zero and must lose its minus sign.
    for (const auto& c : cases) EXPECT_EQ(axisReadout(c.axis, c.value, c.decimals), c.expected);
    // A fine second argument raises the number of decimals: 1 / 1024 is about 0.00098 and gives 4.
    // At 0.3 the base of 2 is kept, and 1e-30 stops at 9 instead of asking for some thirty digits.
    EXPECT_EQ(readoutDecimals(2, 1.0 / 1024), 4);
    EXPECT_EQ(readoutDecimals(2, 0.3), 2);
    EXPECT_EQ(readoutDecimals(2, 1e-30), 9);
}

}  // namespace
