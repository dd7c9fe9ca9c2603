/*
 * Turns the mouse, wheel and key events of a chart's view into zooming, panning and a readout of
 * the nearest curve sample, and exports the chart as an image or as CSV. Events enter through a
 * filter on the view. Handlers work in chart coordinates, with y growing upward from the bottom
 * edge, and hand each new range to the chart, whose mapping is fetched again on every use. The
 * readout and drag band are kept as state and drawn by the overlay painter. Without interactive
 * data, only the image entries of the menu work.
 */
#include "gui/charts/BKLChartInteraction.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "gui/charts/chart_export.h"
#include "gui/charts/chart_paint.h"
#include "gui/plot/chart_style.h"

namespace tavrin {

namespace {

// A drag shorter than this along an axis keeps that axis's range, logical pixels.
constexpr double kDragThreshold = 4.0;
// One wheel notch (120 eighths of a degree) zooms in by this factor.
constexpr double kWheelZoom = 0.8;
// A key press pans by this fraction of the shown range; a readout stepped out of a zoomed view
// pans it to stand this fraction inside.
constexpr double kKeyPan = 0.1;
// Shift+Left or Shift+Right moves the readout by this many samples.
constexpr std::size_t kLongStep = 10;
// The focus frame: its width, and how far inside the view's border it stands, logical pixels.
constexpr double kFocusFrameWidth = 2.0;
constexpr double kFocusFrameInset = 2.0;
// The setting that keeps the folder of the last export.
constexpr char kFolderKey[] = "ChartExportFolder";
// The readout stands this far from the crosshair, logical pixels.
constexpr double kReadoutGap = 10.0;
// Counted on both sides of the text when the box is measured in showSample, and taken off again
// when paintOverlay places the text.
constexpr double kReadoutPadding = 4.0;
// Density of an exported or copied picture relative to the screen's.
constexpr double kImageDensity = 2.0;
// A zoom narrower than this fraction of its centre's magnitude is refused: the numbers would no
// longer tell its edges apart.
constexpr double kNarrowestRelativeSpan = 1e-9;

// Every zoom and pan that sets a range passes this test first. Around 1000 the span must exceed
// 1e-6, since 1000 * 1e-9 is the narrowest allowed; an empty, reversed or non-finite range is
// refused and the view stays as it was.
bool usableRange(const ChartRange& r) {
    const auto usable = [](double low, double high) {
        const double span = high - low;
        return std::isfinite(low) && std::isfinite(high) && span > 0.0 &&
               span > kNarrowestRelativeSpan * std::max({std::fabs(low), std::fabs(high), 1e-300});
    };
    return usable(r.xLow, r.xHigh) && usable(r.yLow, r.yHigh);
}

// The inverse of chartPoint: in a view 200 high, chart y 30 becomes widget y 170.
QPointF toWidget(const QPointF& chart, double height) {
    return {chart.x(), height - chart.y()};
}

// The sample the readout shows for the pixel column holding chart x `pixel`: of the samples
// under that column the one the drawing reaches farthest (the highest, or the farthest from
// zero), else the nearest one. Samples ascend in x and the mapping's x scale is positive.
std::size_t sampleUnder(const std::vector<ChartSample>& samples, const AxisMap& x, double pixel,
                        bool highest) {
    const double column = std::floor(pixel);
    const auto columnOf = [&x](const ChartSample& s) { return std::floor(x.toPixel(s.x)); };
    // Both searches rely on the samples ascending in x: columnOf then never decreases, so the
    // column's samples form one run [first, end). With samples at pixels 10.2, 10.7 and 11.1, a
    // pointer at 10.9 gets the first two.
    const auto first = std::partition_point(
        samples.begin(), samples.end(), [&](const ChartSample& s) { return columnOf(s) < column; });
    const auto end = std::partition_point(
        first, samples.end(), [&](const ChartSample& s) { return columnOf(s) <= column; });
    if (first != end) {
        const auto reach = [highest](const ChartSample& s) {
            // A sample without a finite y loses to every finite one, and is chosen only when its
            // whole column is like that; showSample then hides the readout.
            if (!std::isfinite(s.y)) return -HUGE_VAL;
            return highest ? s.y : std::fabs(s.y);
        };
        auto peak = first;
        // The comparison is strict, so of equal peaks the leftmost is kept.
        for (auto s = first; s != end; ++s)
            if (reach(*s) > reach(*peak)) peak = s;
        return static_cast<std::size_t>(peak - samples.begin());
    }
    const double value = x.toValue(pixel);
    auto next = std::lower_bound(samples.begin(), samples.end(), value,
                                 [](const ChartSample& s, double v) { return s.x < v; });
    // Picks the closer neighbour: for value 4.4 between samples at 4 and 5, 0.4 < 0.6 steps back
    // to 4, while an exact tie keeps the right one. Past the last sample it also steps back, which
    // requires that samples is not empty; both callers check that.
    if (next == samples.end() ||
        (next != samples.begin() && value - (next - 1)->x < next->x - value))
        --next;
    return static_cast<std::size_t>(next - samples.begin());
}

}  // namespace

// The view becomes the QObject parent and so deletes this object with itself.
BKLChartInteraction::BKLChartInteraction(QWidget* view, const ChartPaintable& chart, QString title)
    : QObject(view), view_(view), picture_(chart), title_(std::move(title)), kept_(*view) {
    view_->installEventFilter(this);
}

// The cast selects the constructor above; a plain chart argument would match this one again.
// Setting data_ is what enables zoom, pan and readout, as the handlers test it first. Mouse
// tracking makes moves arrive with no button held, which the hover readout needs.
BKLChartInteraction::BKLChartInteraction(QWidget* view, ChartInteractive& chart, QString title)
    : BKLChartInteraction(view, static_cast<const ChartPaintable&>(chart), std::move(title)) {
    data_ = &chart;
    view_->setMouseTracking(true);
}

BKLChartInteraction::~BKLChartInteraction() = default;

QPointF BKLChartInteraction::chartPoint(const QPointF& widgetPoint) const {
    return {widgetPoint.x(), view_->height() - widgetPoint.y()};
}

// Returning true keeps an event from the view. Moves, presses and releases are acted on but still
// passed along, while the menu, the double click, Ctrl+wheel and the keys used here are consumed.
bool BKLChartInteraction::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_) return false;
    switch (event->type()) {
        case QEvent::ContextMenu: {
            buildMenu();
            // resetAction_ is created only when there is data, so this test guards data_ as well.
            if (resetAction_) resetAction_->setEnabled(data_->isZoomed());
            menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::MouseMove: {
            if (!data_) return false;
            const auto* e = static_cast<QMouseEvent*>(event);
            const QPointF at = chartPoint(e->position());
            if (panFrom_) {
                panBy(*panFrom_, at);
                // Advancing the start each time makes panBy receive only the step since the last
                // move; keeping the first point would add the whole distance again at every event.
                panFrom_ = at;
            } else if (dragStart_) {
                pointer_ = at;
                view_->update();
            } else {
                // The pointer takes the readout over from the keys, so losing focus no longer
                // hides it.
                keyboardReadout_ = false;
                showReadoutAt(at);
            }
            return false;
        }
        case QEvent::Leave:
            if (data_) hideReadout();
            return false;
        case QEvent::MouseButtonPress: {
            // Without a mapping, pixels have no values, so neither a pan nor a band is started.
            if (!data_ || !data_->chartMapping()) return false;
            const auto* e = static_cast<QMouseEvent*>(event);
            const QPointF at = chartPoint(e->position());
            const bool pan =
                e->button() == Qt::MiddleButton ||
                (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier));
            if (pan) {
                panFrom_ = at;
            } else if (e->button() == Qt::LeftButton) {
                dragStart_ = at;
                pointer_ = at;
            }
            hideReadout();
            return false;
        }
        case QEvent::MouseButtonRelease: {
            if (!data_) return false;
            if (dragStart_) {
                // The release may lie beyond the last move seen, so the band's end is updated
                // first. The zoom reads dragStart_ and must come before the reset below.
                pointer_ = chartPoint(static_cast<QMouseEvent*>(event)->position());
                zoomToDragged();
            }
            dragStart_.reset();
            panFrom_.reset();
            view_->update();
            return false;
        }
        case QEvent::MouseButtonDblClick:
            if (!data_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            // Drops any band, so that the release which follows a double click does not zoom.
            dragStart_.reset();
            resetZoom();
            return true;
        case QEvent::Wheel: {
            const auto* e = static_cast<QWheelEvent*>(event);
            // A wheel without Ctrl is left to the view and its parents, for instance to scroll.
            if (!data_ || !(e->modifiers() & Qt::ControlModifier)) return false;
            // Fractions of a notch from fine wheels count too, as the factor is a power: one notch
            // gives 0.8, two give 0.64, and one notch back gives 1.25, undoing the first.
            const double notches = e->angleDelta().y() / 120.0;
            if (notches == 0.0) return true;
            const QPointF at = chartPoint(e->position());
            zoomAbout(at.x(), at.y(), std::pow(kWheelZoom, notches));
            // The zoom moved the samples under a pointer that stood still, so the readout is
            // chosen again.
            showReadoutAt(at);
            return true;
        }
        case QEvent::KeyPress: {
            const auto* e = static_cast<QKeyEvent*>(event);
            return data_ && keyPress(e->key(), e->modifiers());
        }
        case QEvent::FocusIn:
            // The focus frame is drawn by paintOverlay according to hasFocus, so gaining or losing
            // focus needs a repaint.
            view_->update();
            return false;
        case QEvent::FocusOut:
            // Only a readout placed by the keys goes with the focus; one that follows the pointer
            // stays.
            if (data_ && keyboardReadout_) hideReadout();
            view_->update();
            return false;
        default:
            return false;
    }
}

bool BKLChartInteraction::keyPress(int key, Qt::KeyboardModifiers modifiers) {
    const double w = view_->width();
    const double h = view_->height();
    switch (key) {
        case Qt::Key_Escape:
            // When there is no zoom to undo, Escape is passed on, so that whatever else listens
            // for it still gets it.
            if (!data_->isZoomed()) return false;
            resetZoom();
            return true;
        case Qt::Key_Plus:
        // On many keyboards plus is Shift with the equals key, so the unshifted key zooms in as
        // well.
        case Qt::Key_Equal:
            zoomAbout(w / 2, h / 2, kWheelZoom);
            return true;
        case Qt::Key_Minus:
            zoomAbout(w / 2, h / 2, 1.0 / kWheelZoom);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            return stepReadout(key, (modifiers & Qt::ShiftModifier) ? kLongStep : 1);
        case Qt::Key_Up:
        case Qt::Key_Down: {
            if (!data_->isZoomed()) return false;
            const double dy = key == Qt::Key_Down ? -h : h;
            // Up acts like dragging the curve downward: in a view 400 high the drag is 40 pixels
            // down, so the shown range moves to higher values. Down is the reverse.
            panBy({0.0, 0.0}, {0.0, -dy * kKeyPan});
            return true;
        }
        default:
            return false;
    }
}

void BKLChartInteraction::showReadoutAt(const QPointF& at) {
    const auto mapping = data_->chartMapping();
    const std::vector<ChartSample>& samples = data_->curveSamples();
    if (!mapping || samples.empty()) {
        hideReadout();
        return;
    }
    pointer_ = at;
    showSample(samples, sampleUnder(samples, mapping->x, at.x(), data_->peaksAreHighest()));
}

bool BKLChartInteraction::stepReadout(int key, std::size_t step) {
    const auto mapping = data_->chartMapping();
    const std::vector<ChartSample>& samples = data_->curveSamples();
    if (!mapping || samples.empty()) return false;
    // Indexes below are into the whole curve, while first and end mark the part in view. Either
    // can equal the number of samples, or the two can be equal when no sample is in view, hence
    // the clamping to last.
    const ChartRange shown = visibleRange(*mapping, view_->width(), view_->height());
    const auto below = [](const ChartSample& s, double v) { return s.x < v; };
    const auto above = [](double v, const ChartSample& s) { return v < s.x; };
    // The samples in view are [first, end).
    const std::size_t first =
        std::lower_bound(samples.begin(), samples.end(), shown.xLow, below) - samples.begin();
    const std::size_t end =
        std::upper_bound(samples.begin(), samples.end(), shown.xHigh, above) - samples.begin();
    const std::size_t last = samples.size() - 1;
    // The remembered index counts only while it fits the present curve, which may have become
    // shorter since the readout was shown.
    const bool shownNow = hovered_ && hoveredIndex_ && *hoveredIndex_ <= last;
    std::size_t target = 0;
    if (key == Qt::Key_Home) {
        target = std::min(first, last);
    } else if (key == Qt::Key_End) {
        target = end > 0 ? end - 1 : 0;
    } else if (key == Qt::Key_Right) {
        // With no readout yet, Right starts from the left end of the view and Left from the right
        // end.
        target = shownNow ? std::min(*hoveredIndex_ + step, last) : std::min(first, last);
    } else {
        // The step is capped at the index because the subtraction is unsigned: from index 3 a step
        // of 10 takes off 3 and lands on 0.
        target =
            shownNow ? *hoveredIndex_ - std::min(step, *hoveredIndex_) : (end > 0 ? end - 1 : 0);
    }
    if (target < first || target >= end) {
        if (data_->isZoomed()) {
            // A zoomed view follows the readout, which then stands a little inside its edge.
            const double span = shown.xHigh - shown.xLow;
            const double x = samples[target].x;
            // Showing 100 to 200, a step to x 210 shifts by 210 - 200 + 10 = 20, giving 120 to
            // 220. A step to x 95 shifts by 95 - 100 - 10 = -15, giving 85 to 185. The readout
            // stands 10 inside either way.
            const double shift =
                target < first ? x - shown.xLow - kKeyPan * span : x - shown.xHigh + kKeyPan * span;
            const ChartRange moved{shown.xLow + shift, shown.xHigh + shift, shown.yLow,
                                   shown.yHigh};
            // The pan comes before showSample, which fetches the mapping again and so places the
            // readout in the moved view.
            if (usableRange(moved)) data_->setVisibleRange(moved);
        } else if (first < end) {
            // An unzoomed view does not pan, so the readout stops at the last sample in view. The
            // check that first < end is required, since std::clamp needs its bounds in order.
            target = std::clamp(target, first, end - 1);
        }
    }
    keyboardReadout_ = true;
    showSample(samples, target);
    return true;
}

void BKLChartInteraction::showSample(const std::vector<ChartSample>& samples, std::size_t index) {
    const auto mapping = data_->chartMapping();
    const ChartSample& sample = samples[index];
    // No number that is not finite is ever shown.
    if (!mapping || !std::isfinite(sample.x) || !std::isfinite(sample.y)) {
        hideReadout();
        return;
    }
    // The old pixels must be collected before hovered_ changes, because overlayRegion is computed
    // from it; old and new are then repainted together, or the previous crosshair would stay on
    // screen.
    const QRegion before = overlayRegion();
    // A copy of the sample, so the crosshair does not depend on the curve, which paintView lets
    // the chart forget.
    hovered_ = sample;
    hoveredIndex_ = index;
    const ChartAxisText xText = data_->xAxisText();
    const ChartAxisText yText = data_->yAxisText();
    // The last argument is one pixel's worth in axis units: at 50 pixels per unit it is 0.02.
    const int xDecimals = readoutDecimals(xText.decimals, 1.0 / std::fabs(mapping->x.scale));
    const int yDecimals = readoutDecimals(yText.decimals, 1.0 / std::fabs(mapping->y.scale));
    readout_ = QString::fromStdString(sampleReadout(xText, yText, sample, xDecimals, yDecimals));
    // Measured with the font that paintOverlay draws in; the two must stay the same or the text
    // will not fit its box.
    const QFontMetricsF metrics(readoutFont_);
    readoutSize_ = QSizeF(metrics.horizontalAdvance(readout_) + 2 * kReadoutPadding,
                          metrics.height() + 2 * kReadoutPadding);
    kept_.updateOverlay(before | overlayRegion());
}

void BKLChartInteraction::hideReadout() {
    // With nothing shown there is nothing to repaint, so frequent calls such as one for every
    // press cost little.
    if (!hovered_ && readout_.isEmpty()) return;
    const QRegion before = overlayRegion();
    hovered_.reset();
    hoveredIndex_.reset();
    keyboardReadout_ = false;
    readout_.clear();
    kept_.updateOverlay(before);
}

// Worked out from the sample's values at each call, so the crosshair stays on its sample through
// zooms and pans. The result is in widget coordinates, y downward.
std::optional<QPointF> BKLChartInteraction::crosshairPoint() const {
    if (!hovered_ || !data_) return std::nullopt;
    const auto mapping = data_->chartMapping();
    if (!mapping) return std::nullopt;
    return QPointF(mapping->x.toPixel(hovered_->x),
                   view_->height() - mapping->y.toPixel(hovered_->y));
}

QRectF BKLChartInteraction::readoutBox(const QPointF& at) const {
    const double w = view_->width();
    const double h = view_->height();
    QRectF box(QPointF(0.0, 0.0), readoutSize_);
    // Beside the crosshair, on whichever side keeps it inside the view.
    double left = at.x() + kReadoutGap;
    // In a view 300 wide with a box of 80, a crosshair at 250 would end the box at 340, so it goes
    // to the left, at 250 - 10 - 80 = 160.
    if (left + box.width() > w) left = at.x() - kReadoutGap - box.width();
    double top = at.y() - kReadoutGap - box.height();
    if (top < 0.0) top = at.y() + kReadoutGap;
    // The final limits matter in views too small for either side: the box then covers part of the
    // crosshair rather than leave the view, though one larger than the view still overflows.
    box.moveTo(std::max(0.0, left), std::min(top, h - box.height()));
    return box;
}

// Shared by overlayRegion, which says what to repaint, and paintOverlay, which clips to it; using
// one source keeps drawing from leaving pixels that are not refreshed later.
BKLChartInteraction::OverlayPixels BKLChartInteraction::overlayPixels(const QPointF& at) const {
    // Two pixels either side of each line and of the box cover their antialiased edges.
    const int x = static_cast<int>(std::floor(at.x()));
    const int y = static_cast<int>(std::floor(at.y()));
    const QRectF box = readoutBox(at);
    return {QRect(x - 2, 0, 5, view_->height()), QRect(0, y - 2, view_->width(), 5),
            box.toAlignedRect().adjusted(-2, -2, 2, 2), box};
}

// Covers the crosshair and readout only. The drag band and the focus frame are not in it, so their
// changes ask for view_->update() instead.
QRegion BKLChartInteraction::overlayRegion() const {
    const std::optional<QPointF> at = crosshairPoint();
    if (!at) return {};
    const OverlayPixels pixels = overlayPixels(*at);
    return QRegion(pixels.vertical) + pixels.horizontal + pixels.box;
}

void BKLChartInteraction::paintView(const QPaintEvent& event,
                                    const std::function<void(QPainter&)>& paintChart) {
    // The view pulls its data as it paints its chart afresh: the curve kept before may be gone.
    const auto paintAfresh = [&](QPainter& painter) {
        paintChart(painter);
        // No reference from curveSamples may be held across a repaint, which is why the readout
        // keeps an index and a copied sample.
        if (data_) data_->forgetCurve();
    };
    kept_.paint(event.region(), paintAfresh, [this](QPainter& painter) { paintOverlay(painter); });
}

void BKLChartInteraction::paintOverlay(QPainter& painter) const {
    const double h = view_->height();
    const double w = view_->width();
    painter.save();
    if (view_->hasFocus()) {
        // Crisp, so that it reads as the view's frame rather than part of the chart.
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(view_->palette().color(QPalette::Highlight), kFocusFrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the rectangle's line, so the line runs 3 pixels in and the 2 pixel
        // stroke covers 2 to 4. Width and height shrink by 6.
        const double middle = kFocusFrameInset + kFocusFrameWidth / 2;
        painter.drawRect(QRectF(middle, middle, w - 2 * middle, h - 2 * middle));
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (dragStart_) {
        // Normalized because the drag may run in any direction, and a rectangle of negative size
        // would not draw properly.
        const QRectF band = QRectF(toWidget(*dragStart_, h), toWidget(pointer_, h)).normalized();
        QColor fill = chart_style::curveBlue();
        fill.setAlphaF(0.15);
        painter.setPen(chart_style::solidPen(chart_style::curveBlue(), 1.0));
        painter.setBrush(fill);
        painter.drawRect(band);
    } else if (const std::optional<QPointF> at = crosshairPoint()) {
        // Each part clipped to its own pixels, which it never leaves: under the many rectangles
        // of a paint's region the raster engine clips every span against them.
        const OverlayPixels pixels = overlayPixels(*at);
        QColor cross = chart_style::outlineColor();
        cross.setAlphaF(0.6);
        painter.setPen(chart_style::solidPen(cross, 1.0));
        painter.setClipRect(pixels.vertical, Qt::IntersectClip);
        drawVerticalLine(painter, at->x(), 0.0, h);
        // Clipping is turned off between parts; otherwise the next rectangle would be intersected
        // with the previous one, and the horizontal line would survive only where it crosses the
        // vertical.
        painter.setClipping(false);
        painter.setClipRect(pixels.horizontal, Qt::IntersectClip);
        painter.drawLine(QPointF(0.0, at->y()), QPointF(w, at->y()));
        painter.setClipping(false);
        painter.setClipRect(pixels.box, Qt::IntersectClip);
        painter.setFont(readoutFont_);
        const QRectF& box = pixels.readoutBox;
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(
            box.adjusted(kReadoutPadding, kReadoutPadding, -kReadoutPadding, -kReadoutPadding),
            Qt::AlignLeft | Qt::AlignVCenter, readout_);
    }
    painter.restore();
}

void BKLChartInteraction::zoomToDragged() {
    const auto mapping = data_->chartMapping();
    if (!mapping || !dragStart_) return;
    const ChartRange shown = visibleRange(*mapping, view_->width(), view_->height());
    const QPointF a = *dragStart_;
    const QPointF b = pointer_;
    const bool alongX = std::fabs(b.x() - a.x()) >= kDragThreshold;
    const bool alongY = std::fabs(b.y() - a.y()) >= kDragThreshold;
    // A plain click moves less than the threshold on both axes and leaves the view alone. A drag
    // of 80 pixels across and 3 up zooms x and keeps the y range.
    if (!alongX && !alongY) return;
    ChartRange zoom = shown;
    if (alongX) {
        zoom.xLow = mapping->x.toValue(std::min(a.x(), b.x()));
        zoom.xHigh = mapping->x.toValue(std::max(a.x(), b.x()));
    }
    if (alongY) {
        zoom.yLow = mapping->y.toValue(std::min(a.y(), b.y()));
        zoom.yHigh = mapping->y.toValue(std::max(a.y(), b.y()));
    }
    if (usableRange(zoom)) data_->setVisibleRange(zoom);
}

void BKLChartInteraction::zoomAbout(double x, double y, double factor) {
    const auto mapping = data_ ? data_->chartMapping() : std::nullopt;
    if (!mapping) return;
    const ChartRange shown = visibleRange(*mapping, view_->width(), view_->height());
    const double px = mapping->x.toValue(x);
    const double py = mapping->y.toValue(y);
    // The value under the point stays at its place: with 0 to 100 shown, zooming by 0.8 about 40
    // gives 8 to 88, where 40 is still two fifths of the way across.
    const ChartRange zoom{px + (shown.xLow - px) * factor, px + (shown.xHigh - px) * factor,
                          py + (shown.yLow - py) * factor, py + (shown.yHigh - py) * factor};
    if (usableRange(zoom)) data_->setVisibleRange(zoom);
}

void BKLChartInteraction::panBy(const QPointF& from, const QPointF& to) {
    const auto mapping = data_->chartMapping();
    if (!mapping) return;
    const double dx = (to.x() - from.x()) / mapping->x.scale;
    const double dy = (to.y() - from.y()) / mapping->y.scale;
    if (dx == 0.0 && dy == 0.0) return;
    const ChartRange shown = visibleRange(*mapping, view_->width(), view_->height());
    // The range moves against the drag so that the curve follows the pointer: 30 pixels right at
    // 10 pixels per unit turns 0 to 50 into -3 to 47.
    const ChartRange moved{shown.xLow - dx, shown.xHigh - dx, shown.yLow - dy, shown.yHigh - dy};
    if (usableRange(moved)) data_->setVisibleRange(moved);
}

void BKLChartInteraction::resetZoom() {
    // An empty range stands for no zoom. The data check is needed here because the double click
    // and the menu both end in this method.
    if (data_ && data_->isZoomed()) data_->setVisibleRange(std::nullopt);
}

void BKLChartInteraction::buildMenu() {
    // Built once, on first use, whether by a right click or by addMenuAction; a second pass would
    // duplicate the entries.
    if (menu_) return;
    menu_ = new QMenu(view_);
    connect(menu_->addAction(QStringLiteral("Copy Image")), &QAction::triggered, this,
            &BKLChartInteraction::copyImage);
    connect(menu_->addAction(QStringLiteral("Save Image As…")), &QAction::triggered, this,
            &BKLChartInteraction::saveImageAs);
    if (!data_) return;
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("Copy Data")), &QAction::triggered, this,
            &BKLChartInteraction::copyData);
    connect(menu_->addAction(QStringLiteral("Save Data As…")), &QAction::triggered, this,
            &BKLChartInteraction::saveDataAs);
    menu_->addSeparator();
    resetAction_ = menu_->addAction(QStringLiteral("Reset Zoom"));
    connect(resetAction_, &QAction::triggered, this, &BKLChartInteraction::resetZoom);
}

// The standard entries are built first, so added ones come after them. The menu does not take
// ownership, so the caller keeps the action alive.
void BKLChartInteraction::addMenuAction(QAction* action) {
    buildMenu();
    menu_->addAction(action);
}

void BKLChartInteraction::copyImage() const {
    const double ratio = kImageDensity * view_->devicePixelRatioF();
    // Rounded up so that a partial last pixel is not lost: 401 logical pixels at a ratio of 2.5
    // are 1002.5, stored as 1003.
    QImage image(static_cast<int>(std::ceil(view_->width() * ratio)),
                 static_cast<int>(std::ceil(view_->height() * ratio)), QImage::Format_ARGB32);
    // Set before painting, so the chart draws in the view's logical coordinates. The fill is
    // needed because a new QImage holds undefined pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image goes to the clipboard, as the image must not
        // be copied while still being painted on.
        QPainter painter(&image);
        picture_.paintChartImage(painter, view_->width(), view_->height(), ratio);
    }
    QApplication::clipboard()->setImage(image);
}

void BKLChartInteraction::copyData() const {
    const std::vector<ChartSample>& samples = data_->curveSamples();
    QApplication::clipboard()->setText(
        QString::fromStdString(curveCsv(data_->xAxisText(), data_->yAxisText(), samples)));
}

bool BKLChartInteraction::saveImage(const QString& path) const {
    // The path's ending alone decides the format, in either case of letters; anything other than
    // .svg is written as PNG.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return writeChartSvg(picture_, view_->width(), view_->height(), title_, path);
    return writeChartPng(picture_, view_->width(), view_->height(),
                         kImageDensity * view_->devicePixelRatioF(), path);
}

bool BKLChartInteraction::saveData(const QString& path) const {
    const std::string text =
        curveCsv(data_->xAxisText(), data_->yAxisText(), data_->curveSamples());
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a short
    // write, which skips commit, leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto size = static_cast<qint64>(text.size());
    return file.write(text.data(), size) == size && file.commit();
}

void BKLChartInteraction::alert(const QString& message, const QString& path) const {
    // Opened without blocking, so the box must outlive this call; it deletes itself when closed.
    auto* box =
        new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::Ok, view_->window());
    box->setInformativeText(path);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void BKLChartInteraction::setExportDesignName(std::function<QString()> designName) {
    designName_ = std::move(designName);
}

void BKLChartInteraction::setExportChartName(std::function<QString()> chartName) {
    chartName_ = std::move(chartName);
}

QString BKLChartInteraction::exportBaseName() const {
    // The name functions are asked at each export, so the proposed name follows the current
    // design: "lowpass" and "gain" give "lowpass-gain", and an empty design name gives just
    // "gain".
    const QString chart = chartName_ ? chartName_() : title_;
    const QString design = designName_ ? designName_() : QString();
    return design.isEmpty() ? chart : design + QLatin1Char('-') + chart;
}

// Uses the settings object given to this class when there is one, else the application's own,
// which exists only during the call; use must not keep the reference.
void BKLChartInteraction::withSettings(const std::function<void(QSettings&)>& use) const {
    if (settings_) {
        use(*settings_);
        return;
    }
    QSettings settings;
    use(settings);
}

// filters and suffixes run in parallel: entry i of one belongs to entry i of the other. The call
// returns as soon as the dialog is open, and save runs later if a file is chosen.
void BKLChartInteraction::openSaveDialog(const QString& caption, const QStringList& filters,
                                         const QStringList& suffixes, const QString& formatKey,
                                         std::function<bool(const QString&)> save,
                                         const QString& failure) {
    QString folder;
    qsizetype format = 0;
    withSettings([&](QSettings& settings) {
        folder = settings.value(kFolderKey).toString();
        // An unknown or absent stored suffix gives index -1, raised to 0, so the first format is
        // proposed; a stored "svg" in the list png, svg gives 1.
        if (!formatKey.isEmpty())
            format = std::max<qsizetype>(0, suffixes.indexOf(settings.value(formatKey).toString()));
    });
    // The remembered folder may have been removed or unmounted since the last export.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();

    auto* dialog = new QFileDialog(view_->window(), caption, folder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.value(format));
    dialog->setDefaultSuffix(suffixes.value(format));
    dialog->selectFile(exportBaseName() + QLatin1Char('.') + suffixes.value(format));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Another format puts its suffix on the proposed name.
    connect(dialog, &QFileDialog::filterSelected, dialog,
            [dialog, filters, suffixes](const QString& filter) {
                const QString suffix = suffixes.value(filters.indexOf(filter));
                dialog->setDefaultSuffix(suffix);
                const QStringList chosen = dialog->selectedFiles();
                if (chosen.isEmpty()) return;
                const QFileInfo file(chosen.first());
                // Only a known suffix is replaced, and only the last one: "v1.2.png" becomes
                // "v1.2.svg", while "plot.v2" keeps its name.
                if (suffixes.contains(file.suffix(), Qt::CaseInsensitive))
                    dialog->selectFile(file.completeBaseName() + QLatin1Char('.') + suffix);
            });
    // The lists and the save function are captured by value, since openSaveDialog has returned by
    // the time this runs.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, dialog, filters, suffixes, formatKey, save = std::move(save),
             failure](const QString& path) {
                const QFileInfo file(path);
                QString suffix = file.suffix().toLower();
                // A name ending in no known suffix is remembered under the format of the filter
                // chosen in the dialog.
                if (!suffixes.contains(suffix))
                    suffix = suffixes.value(filters.indexOf(dialog->selectedNameFilter()));
                // Stored before saving, so the folder and format are remembered even when the save
                // fails.
                withSettings([&](QSettings& settings) {
                    settings.setValue(kFolderKey, file.absolutePath());
                    if (!formatKey.isEmpty()) settings.setValue(formatKey, suffix);
                });
                if (!save(path)) alert(failure, path);
            });
    dialog->open();
}

// The suffixes must stay in the order of the filters, and be ones that saveImage tells apart by
// the path's ending.
void BKLChartInteraction::saveImageAs() {
    openSaveDialog(
        QStringLiteral("Save Image As…"),
        {QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")},
        {QStringLiteral("png"), QStringLiteral("svg")}, QStringLiteral("ChartExportImageFormat"),
        [this](const QString& path) { return saveImage(path); },
        QStringLiteral("The image could not be saved."));
}

// With a single format there is no choice to remember, so no format key is passed and only the
// folder is stored.
void BKLChartInteraction::saveDataAs() {
    openSaveDialog(
        QStringLiteral("Save Data As…"), {QStringLiteral("CSV file (*.csv)")},
        {QStringLiteral("csv")}, QString(), [this](const QString& path) { return saveData(path); },
        QStringLiteral("The data could not be saved."));
}

}  // namespace tavrin
