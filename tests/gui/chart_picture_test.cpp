// The kept picture of the charts: a pointer move repaints only the crosshair and readout over it,
// and what the window then shows is the very picture a whole repaint makes, pixel for pixel;
// whatever else changes the chart has it painted afresh. Run at the screen's density and again
// under QT_SCALE_FACTOR=2.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer_test_main.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/charts/BKLViewProjFreq.h"
#include "gui/charts/BKLViewProjTime.h"
#include "gui/charts/BKLViewTimeSignalDesign.h"
#include "gui/charts/ChartHandleOwner.h"
#include "gui/plot/filt_design_geometry.h"
#include "tests/gui/low_pass_plot_array.h"
#include "tests/gui/signal_plot_arrays.h"

namespace tavrin {
namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 360;

// The arrays of every chart, counting how often a chart pulls one: a chart pulls at every
// repaint of its picture and never for a readout painted over the kept one.
class Sources : public BKLMagPhaseSource, public BKLSignalArraySource {
public:
    std::vector<double> magPhase = test::lowPassArray(51, 1.0);
    std::vector<double> time = test::signalPlotArray(100.0, 10.0, 0, 0, test::twoToneSamples());
    std::vector<double> freq =
        test::signalPlotArray(100.0, 40.0, 0, 0, test::peakSpectrum(1600, 0.5));
    mutable int pulls = 0;

    std::vector<double> theMagPhaseArray() const override { return pulled(magPhase); }
    std::vector<double> theTimeArray() const override { return pulled(time); }
    std::vector<double> theFreqArray() const override { return pulled(freq); }

private:
    std::vector<double> pulled(const std::vector<double>& a) const {
        ++pulls;
        return a;
    }
};

// A project array of a signal array: the header twice (input, output), then the record twice.
std::vector<double> projectArray(const std::vector<double>& signal) {
    std::vector<double> a(signal.begin(), signal.begin() + 8);
    a.insert(a.end(), signal.begin(), signal.begin() + 8);
    a.insert(a.end(), signal.begin() + 8, signal.end());
    a.insert(a.end(), signal.begin() + 8, signal.end());
    return a;
}

// One cutoff handle, kept where it is dragged; the chart repaints, as it does for a window that
// redesigns.
class CutoffOwner : public ChartHandleOwner {
public:
    explicit CutoffOwner(QWidget& chart) : chart_(chart) {}
    double cutoff = 0.2;
    std::vector<ChartHandle> chartHandles() const override {
        return {{"Cutoff", HandleAxis::Frequency, cutoff}};
    }
    void beginHandleDrag(std::size_t) override {}
    void moveHandle(std::size_t, double value, double) override {
        cutoff = value;
        chart_.update();
    }
    void endHandleDrag(std::size_t, bool) override {}
    void stepLength(int) override {}

private:
    QWidget& chart_;
};

// What the window shows now: a copy of its backing store's image, in device pixels (on a scaled
// screen that image wraps the store's pixels, so only a deep copy stays as it was).
QImage shown(QWidget& view) {
    QPaintDevice* store = view.backingStore()->paintDevice();
    if (store->devType() != QInternal::Image) return {};
    return static_cast<QImage*>(store)->copy().convertToFormat(QImage::Format_RGB32);
}

// The view painted whole, as it would be with no picture kept.
QImage paintedWhole(QWidget& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the window shows is what a whole repaint paints, in device pixels at the view's density.
void expectShownAsPaintedWhole(QWidget& view) {
    QApplication::processEvents();
    const QImage screen = shown(view);
    const QImage whole = paintedWhole(view);
    const QSize device = view.size() * view.devicePixelRatio();
    ASSERT_EQ(screen.size(), device);
    ASSERT_EQ(whole.size(), device);
    int differing = 0;
    QPoint first;
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            if (screen.pixel(x, y) == whole.pixel(x, y)) continue;
            if (differing++ == 0) first = {x, y};
        }
    }
    EXPECT_EQ(differing, 0) << "first at (" << first.x() << ", " << first.y() << ")";
}

// A pointer event as the window system delivers it, the left button held or not.
void sendMouse(QWidget& view, QEvent::Type type, QPoint at, bool held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view.mapToGlobal(at), button,
                      held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

void movePointer(QWidget& view, int x, int y, bool held = false) {
    sendMouse(view, QEvent::MouseMove, QPoint(x, y), held);
    QApplication::processEvents();
}

struct ChartCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(Sources&)> make;
    std::function<BKLChartInteraction&(QWidget&)> interaction;
};

void PrintTo(const ChartCase& c, std::ostream* out) {
    *out << c.name;
}

template <typename View>
BKLChartInteraction& interactionOf(QWidget& view) {
    return static_cast<View&>(view).interaction();
}

const ChartCase kCharts[] = {
    {"FilterResponse",
     [](Sources& s) {
         auto view = std::make_unique<BKLViewFiltDesign>();
         view->setMagPhaseSource(&s);
         view->newChartOfType(kMagnitudeChart, "Norm");
         return std::unique_ptr<QWidget>(std::move(view));
     },
     interactionOf<BKLViewFiltDesign>},
    {"SignalWaveform",
     [](Sources& s) {
         auto view = std::make_unique<BKLViewTimeSignalDesign>();
         view->setSignalArraySource(&s);
         return std::unique_ptr<QWidget>(std::move(view));
     },
     interactionOf<BKLViewTimeSignalDesign>},
    {"SignalSpectrum",
     [](Sources& s) {
         auto view = std::make_unique<BKLViewFreqSignalDesign>();
         view->setSignalArraySource(&s);
         return std::unique_ptr<QWidget>(std::move(view));
     },
     interactionOf<BKLViewFreqSignalDesign>},
    {"ProjectWaveform",
     [](Sources& s) {
         s.time = projectArray(s.time);
         auto view = std::make_unique<BKLViewProjTime>();
         view->setSignalArraySource(&s);
         return std::unique_ptr<QWidget>(std::move(view));
     },
     interactionOf<BKLViewProjTime>},
    {"ProjectSpectrum",
     [](Sources& s) {
         s.freq = projectArray(s.freq);
         auto view = std::make_unique<BKLViewProjFreq>();
         view->setSignalArraySource(&s);
         return std::unique_ptr<QWidget>(std::move(view));
     },
     interactionOf<BKLViewProjFreq>},
};

class ChartPictureTest : public ::testing::TestWithParam<ChartCase> {
protected:
    void SetUp() override {
        view = GetParam().make(sources);
        view->resize(kWidth, kHeight);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QApplication::processEvents();
    }
    BKLChartInteraction& interaction() { return GetParam().interaction(*view); }

    Sources sources;
    std::unique_ptr<QWidget> view;
};

TEST_P(ChartPictureTest, PointerMovesPaintTheReadoutOverTheKeptPictureAsAWholeRepaintWould) {
    // The first move keeps the picture; the moves after it, across the chart and back, the
    // readout switching sides near the right edge, paint over it.
    movePointer(*view, 100, 150);
    const int pullsBefore = sources.pulls;
    for (const int x : {200, 210, kWidth - 20, 400}) movePointer(*view, x, 150);
    EXPECT_FALSE(interaction().readoutText().isEmpty());
    EXPECT_EQ(sources.pulls, pullsBefore) << "a pointer move repainted the chart";
    expectShownAsPaintedWhole(*view);

    // Focused, with its frame; then the readout taken away leaves the bare chart.
    view->setFocus();
    QApplication::processEvents();
    movePointer(*view, 300, 100);
    expectShownAsPaintedWhole(*view);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_TRUE(interaction().readoutText().isEmpty());
    expectShownAsPaintedWhole(*view);
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartPictureTest, ::testing::ValuesIn(kCharts),
                         [](const auto& info) { return std::string(info.param.name); });

// Each change of what the filter chart shows, made with the readout showing, then the pointer
// moved on: the readout is painted over the changed chart, not the one kept before.
TEST(ChartPictureChanges, AnythingElseTheChartShowsIsPaintedAfresh) {
    Sources sources;
    BKLViewFiltDesign view;
    CutoffOwner owner(view);
    view.setMagPhaseSource(&sources);
    view.newChartOfType(kMagnitudeChart, "Norm");
    view.handles().setOwner(&owner);
    view.resize(kWidth, kHeight);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto cutoffPixel = [&] {
        return static_cast<int>(std::lround(view.chartMapping()->x.toPixel(owner.cutoff)));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"new design",
         [&] {
             sources.magPhase = test::lowPassArray(31, 1.0);
             view.newChartOfType(kMagnitudeChart, "Norm");
         }},
        {"zoom", [&] { view.interaction().zoomAbout(300, 200, 0.5); }},
        {"pan", [&] { QTest::keyClick(&view, Qt::Key_Up); }},
        {"zoom reset", [&] { view.interaction().resetZoom(); }},
        {"resize", [&] { view.resize(kWidth - 100, kHeight + 40); }},
        {"stale", [&] { view.setStale(true); }},
        {"type", [&] { view.newChartOfType(kPhaseChart, "Norm"); }},
        {"magnitude again", [&] { view.newChartOfType(kMagnitudeChart, "Norm"); }},
        {"handle hovered", [&] { movePointer(view, cutoffPixel() + 2, 150); }},
        {"handle dragged",
         [&] {
             sendMouse(view, QEvent::MouseButtonPress, QPoint(cutoffPixel(), 150), true);
             movePointer(view, cutoffPixel() + 60, 150, true);
         }},
        {"handle let go",
         [&] {
             sendMouse(view, QEvent::MouseButtonRelease, QPoint(cutoffPixel(), 150), false);
             movePointer(view, 700, 200);
         }},
        {"handle selected", [&] { QTest::keyClick(&view, Qt::Key_Tab); }},
        {"palette",
         [&] {
             QPalette palette = view.palette();
             palette.setColor(QPalette::Highlight, Qt::darkGreen);
             view.setPalette(palette);
         }},
    };
    view.setFocus();
    movePointer(view, 500, 120);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const QImage before = shown(view);
        change();
        QApplication::processEvents();
        EXPECT_NE(shown(view), before) << "the change shows nothing";
        expectShownAsPaintedWhole(view);
        const bool dragging = view.handles().isDragging();
        movePointer(view, 640, 140, dragging);
        movePointer(view, 500, 120, dragging);
        expectShownAsPaintedWhole(view);
    }
}

}  // namespace
}  // namespace tavrin
