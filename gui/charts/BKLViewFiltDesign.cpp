/*
 * Draws a filter's response in one of seven views and answers the readout, zoom and handles that
 * work on it. A redraw runs through the interaction, which calls back to pull the source's arrays,
 * derive those of the view shown and paint. Magnitude in dB and phase are drawn straight from the
 * plot array, the other five views from data kept in viewData_ until the arrays change. Painting,
 * mapping and samples all read the same member copies, never the source, so the pointer reads the
 * design that was last drawn.
 */
#include "gui/charts/BKLViewFiltDesign.h"

#include <QAction>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

#include "gui/charts/chart_paint.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/filt_design_geometry.h"

namespace tavrin {

namespace {

using chart_style::kOverlayLightening;

// How far the marks of a stale view move towards white, as its curves do.
constexpr double kStaleLightening = 0.6;

// Guards each use of chartType_ as an index into viewData_: the upper bound keeps it inside the
// array. Types outside the range take the magnitude and phase path instead.
bool isDerivedView(int chartType) {
    return chartType >= kLinearMagnitudeChart && chartType < kChartTypeCount;
}

QPointF toDevice(const ChartPoint& p, double height) {
    return {p.x, height - p.y};
}

// A marker of the set as a path about (0, 0) in device orientation.
QPainterPath markerPath(const ChartMarkers& markers, QPointF at) {
    QPainterPath path;
    // The size is a half-extent: with size 3 a cross or circle spans 6 units, before the width of
    // its stroke.
    const double r = markers.size;
    if (markers.shape == MarkerShape::Cross) {
        path.moveTo(at + QPointF(-r, -r));
        path.lineTo(at + QPointF(r, r));
        path.moveTo(at + QPointF(-r, r));
        path.lineTo(at + QPointF(r, -r));
    } else {
        path.addEllipse(at, r, r);
    }
    return path;
}

void paintMarker(QPainter& painter, const ChartMarkers& markers, QPointF at) {
    const QPainterPath path = markerPath(markers, at);
    if (markers.shape == MarkerShape::Dot) {
        painter.fillPath(path, markers.color);
    } else {
        painter.strokePath(path, chart_style::solidPen(markers.color, markers.lineWidth));
    }
}

// The stems and markers of one set. Vertical stems are filled rectangles and, on a raster
// device, every marker is a copy of one drawn once: stroking hundreds of antialiased circles
// would cost more than the rest of the chart.
void paintMarkers(QPainter& painter, const ChartMarkers& markers, double height) {
    QPainterPath slanted;
    for (const ChartLine& line : markers.stems) {
        const QPointF from = toDevice(line.from, height);
        const QPointF to = toDevice(line.to, height);
        // Only exactly vertical stems can be plain rectangles; the others are gathered into one
        // path and stroked together below. Either end may be the higher one, so min and max put
        // the rectangle's corners in order.
        if (from.x() == to.x()) {
            const double half = 0.5 * markers.lineWidth;
            painter.fillRect(QRectF(QPointF(from.x() - half, std::min(from.y(), to.y())),
                                    QPointF(from.x() + half, std::max(from.y(), to.y()))),
                             markers.color);
        } else {
            slanted.moveTo(from);
            slanted.lineTo(to);
        }
    }
    if (!slanted.isEmpty())
        painter.strokePath(slanted, chart_style::solidPen(markers.color, markers.lineWidth));
    if (markers.points.empty()) return;
    // Engines that are not raster, such as SVG, get each marker as a real path, which stays sharp
    // at any scale where a copied bitmap would not.
    if (painter.paintEngine()->type() != QPaintEngine::Raster) {
        for (const ChartPoint& p : markers.points)
            paintMarker(painter, markers, toDevice(p, height));
        return;
    }
    const double ratio = painter.device()->devicePixelRatioF();
    // The sprite must hold the marker with its stroke and antialiased edge. For size 3, line width
    // 1 and ratio 2 the reach is 4, the side 2 * 4 * 2 + 2 = 18 device pixels, and the middle 0.5
    // * 18 / 2 = 4.5 logical units.
    const double reach = markers.size + markers.lineWidth;
    const int side = static_cast<int>(std::ceil(2.0 * reach * ratio)) + 2;
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.setDevicePixelRatio(ratio);
    sprite.fill(Qt::transparent);
    const double middle = 0.5 * side / ratio;
    {
        // The inner block ends this painter before the sprite is copied from.
        QPainter draw(&sprite);
        draw.setRenderHint(QPainter::Antialiasing, true);
        paintMarker(draw, markers, QPointF(middle, middle));
    }
    for (const ChartPoint& p : markers.points) {
        // Whole device pixels, so the copy is not resampled.
        const QPointF at = toDevice(p, height);
        // With ratio 2 and middle 4.5, a marker at x = 10.3 has its corner at 5.8, or 11.6 device
        // pixels; that rounds to 12, so the corner lands at 6.0 and the centre at 10.5. A marker
        // moves by at most half a device pixel each way.
        const QPointF corner(std::round((at.x() - middle) * ratio) / ratio,
                             std::round((at.y() - middle) * ratio) / ratio);
        painter.drawImage(corner, sprite);
    }
}

// The chart, then the guides and markers over it inside the frame; a stale one muted, with its
// note when it shows any data.
void paintViewGeometry(QPainter& painter, FiltViewGeometry v, bool stale) {
    // A curve needs two points to show a line, while a single marker is visible by itself. Without
    // either, a stale view is an empty frame and gets no note.
    const bool hasData = v.chart.curve.size() >= 2 ||
                         std::any_of(v.markers.begin(), v.markers.end(),
                                     [](const ChartMarkers& m) { return !m.points.empty(); });
    // The geometry was taken by value, so muting changes this paint's copy alone. Everything must
    // be recoloured before the first drawing call.
    if (stale) {
        muteStaleCurves(v.chart);
        v.guideColor = chart_style::lighter(v.guideColor, kStaleLightening);
        for (ChartMarkers& m : v.markers) m.color = chart_style::lighter(m.color, kStaleLightening);
    }
    paintChart(painter, v.chart);
    const double h = v.chart.height;
    // Under a zoom, guides and markers may fall outside the view, so they are clipped to it. The
    // restore lifts the clip again before the note is painted.
    painter.save();
    painter.setClipRect(QRectF(0.0, 0.0, v.chart.width, h));
    if (!v.guides.empty()) {
        QPainterPath path;
        for (const std::vector<ChartPoint>& line : v.guides) {
            if (line.empty()) continue;
            path.moveTo(toDevice(line.front(), h));
            for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(toDevice(line[i], h));
        }
        painter.strokePath(path, chart_style::solidPen(v.guideColor, 1.0));
    }
    for (const ChartMarkers& m : v.markers) paintMarkers(painter, m, h);
    painter.restore();
    if (stale && hasData) paintStaleNote(painter, v.chart.width);
}

}  // namespace

// handles_ is built from interaction_, so it must stay declared after it in the class: members are
// initialised in declaration order, not in the order of this list.
BKLViewFiltDesign::BKLViewFiltDesign(QWidget* parent)
    : QWidget(parent),
      doublePrecisionAction_(new QAction(QStringLiteral("Show Double-Precision Magnitude"), this)),
      interaction_(this, *this, QStringLiteral("Filter response")),
      handles_(this, *this, interaction_) {
    setFocusPolicy(Qt::StrongFocus);
    // Every picture fills the whole view, so the window's background need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    doublePrecisionAction_->setCheckable(true);
    connect(doublePrecisionAction_, &QAction::toggled, this,
            &BKLViewFiltDesign::setShowsDoublePrecision);
    interaction_.addMenuAction(doublePrecisionAction_);
    interaction_.setExportChartName([this] {
        switch (chartType_) {
            case kPhaseChart:
                return QStringLiteral("phase");
            case kLinearMagnitudeChart:
                return QStringLiteral("magnitude-linear");
            case kImpulseChart:
                return QStringLiteral("impulse");
            case kStepChart:
                return QStringLiteral("step");
            case kGroupDelayChart:
                return QStringLiteral("group-delay");
            case kZerosChart:
                return QStringLiteral("zeros");
            default:
                return QStringLiteral("magnitude");
        }
    });
}

void BKLViewFiltDesign::updateDoublePrecisionText() {
    // These three views are computed from the coefficients, so the menu item names those; the
    // remaining types keep the magnitude wording.
    const bool coefficients =
        chartType_ == kImpulseChart || chartType_ == kStepChart || chartType_ == kZerosChart;
    doublePrecisionAction_->setText(coefficients
                                        ? QStringLiteral("Show Double-Precision Coefficients")
                                        : QStringLiteral("Show Double-Precision Magnitude"));
}

void BKLViewFiltDesign::setMagPhaseSource(BKLMagPhaseSource* source) {
    // The pointer is kept without ownership, so the source must outlive its use here or be
    // replaced by null, which takeArrays reads as empty arrays.
    winFilterDesign_ = source;
    update();
}

void BKLViewFiltDesign::newChartOfType(int chartType, const QString& freqUnits) {
    // A zoom chosen on one pair of axes has no meaning on another. The comparison has to come
    // before the fields are overwritten; a call with the same type and unit keeps the zoom.
    if (chartType != chartType_ || freqUnits != freqUnitsString_) forgetZoom();
    chartType_ = chartType;
    freqUnitsString_ = freqUnits;
    forgetCurve();
    updateDoublePrecisionText();
    update();
}

void BKLViewFiltDesign::setShowsDoublePrecision(bool shown) {
    // The setter and the menu item call each other: setChecked emits toggled, which comes back
    // here. The field is already set by then, so this return ends the loop and the signal goes out
    // once per change.
    if (shown == showsDoublePrecision_) return;
    showsDoublePrecision_ = shown;
    doublePrecisionAction_->setChecked(shown);
    update();
    emit showsDoublePrecisionChanged(shown);
}

void BKLViewFiltDesign::setToleranceScheme(std::optional<ToleranceScheme> scheme) {
    toleranceScheme_ = std::move(scheme);
    update();
}

void BKLViewFiltDesign::takeArrays() {
    const BKLMagPhaseSource* source = winFilterDesign_;
    // The double-precision arrays are asked for only while the overlay is on. Switching it on
    // therefore turns an empty array into a filled one when the source has one, the comparison
    // below sees a change, and the derived views are built again with their overlay.
    std::vector<double> magPhase = source ? source->theMagPhaseArray() : std::vector<double>{};
    std::vector<double> doubleMagnitude =
        source && showsDoublePrecision_ ? source->theDoubleMagnitudeArray() : std::vector<double>{};
    std::vector<double> coefficients = source ? source->theCoefficients() : std::vector<double>{};
    std::vector<double> doubleCoefficients =
        source && showsDoublePrecision_ ? source->theDoubleCoefficients() : std::vector<double>{};
    // The contents are compared, so a redraw of an unchanged design keeps the derived views. A
    // change in one array drops all of them, not just the one shown.
    if (magPhase != dBmagAndPhaseArray_ || doubleMagnitude != doubleMagnitudeArray_ ||
        coefficients != coefficients_ || doubleCoefficients != doubleCoefficients_) {
        viewData_.fill(std::nullopt);
        dBmagAndPhaseArray_ = std::move(magPhase);
        doubleMagnitudeArray_ = std::move(doubleMagnitude);
        coefficients_ = std::move(coefficients);
        doubleCoefficients_ = std::move(doubleCoefficients);
    }
    // This must follow the assignments above, since the derivation reads the members. Only the
    // view shown is derived; another one waits until it is selected and redrawn.
    if (isDerivedView(chartType_) && !viewData_[chartType_]) {
        viewData_[chartType_] = filtViewData(
            chartType_,
            {dBmagAndPhaseArray_, doubleMagnitudeArray_, coefficients_, doubleCoefficients_});
    }
}

const FiltViewData* BKLViewFiltDesign::viewData() const {
    // Null covers both a type without derived data and a view not derived yet, so callers have to
    // handle it even for a valid type.
    if (!isDerivedView(chartType_) || !viewData_[chartType_]) return nullptr;
    return &*viewData_[chartType_];
}

void BKLViewFiltDesign::paintEvent(QPaintEvent* event) {
    interaction_.paintView(*event, [this](QPainter& painter) {
        // The arrays are taken first because paintChartImage is const and works from the members
        // alone. The zoom is dropped before painting so that this very picture already shows the
        // whole view.
        takeArrays();
        // An empty chart (New) forgets its zoom: the next design shows whole.
        if (dBmagAndPhaseArray_.empty() && coefficients_.empty()) forgetZoom();
        paintChartImage(painter, width(), height(), devicePixelRatioF());
        // The handles are painted here rather than in paintChartImage, so a picture made by that
        // method alone does not contain them.
        handles_.paintOverlay(painter);
    });
}

void BKLViewFiltDesign::paintChartImage(QPainter& painter, double width, double height,
                                        double pixelRatio) const {
    // Size and pixel ratio come from the caller, not the widget, so the same code serves other
    // targets than the screen. Before any data is derived, the geometry is built from empty data
    // without unit or zoom.
    if (isDerivedView(chartType_)) {
        const FiltViewData* data = viewData();
        paintViewGeometry(painter,
                          data ? filtViewGeometry(*data, freqUnitsString_.toStdString(), width,
                                                  height, pixelRatio, zoom())
                               : filtViewGeometry({}, {}, width, height, pixelRatio),
                          isStale());
        return;
    }
    ChartGeometry geometry =
        filtDesignGeometry(dBmagAndPhaseArray_, chartType_, freqUnitsString_.toStdString(), width,
                           height, pixelRatio, zoom(), toleranceScheme_);
    // The two size checks protect the copy below: the unquantised magnitudes overwrite exactly the
    // magnitude part of a complete plot array. A source that has none returns an empty array,
    // which fails the first check and leaves the overlay out.
    const bool overlay = showsDoublePrecision_ && chartType_ == kMagnitudeChart &&
                         doubleMagnitudeArray_.size() == kMagPhasePoints &&
                         dBmagAndPhaseArray_.size() >= kMagPhaseArrayLength;
    if (overlay) {
        // The same header, so the same mapping, with the unquantised magnitudes.
        std::vector<double> unquantised = dBmagAndPhaseArray_;
        std::copy(doubleMagnitudeArray_.begin(), doubleMagnitudeArray_.end(),
                  unquantised.begin() + kMagnitudeStart);
        // Only the curve of this second geometry is used; its grid and labels are discarded. It is
        // built without the tolerance scheme, which applies to the quantised curve alone.
        geometry.underCurve =
            filtDesignGeometry(unquantised, chartType_, freqUnitsString_.toStdString(), width,
                               height, pixelRatio, zoom())
                .curve;
        geometry.underCurveColor = chart_style::lighter(geometry.curveColor, kOverlayLightening);
    }
    paintChart(painter, std::move(geometry), isStale());
}

std::optional<ChartMapping> BKLViewFiltDesign::chartMapping() const {
    if (isDerivedView(chartType_)) {
        const FiltViewData* data = viewData();
        // The mapping uses the widget's own size and the current zoom, so it fits the chart on
        // screen and not a picture painted at another size. There is none until the view's data
        // has been derived.
        return data ? filtViewMapping(*data, width(), height(), zoom()) : std::nullopt;
    }
    return filtDesignMapping(dBmagAndPhaseArray_, chartType_, width(), height(), zoom());
}

void BKLViewFiltDesign::repaintChart() {
    update();
}

std::vector<ChartSample> BKLViewFiltDesign::buildCurveSamples() const {
    if (isDerivedView(chartType_)) {
        const FiltViewData* data = viewData();
        return data ? data->samples : std::vector<ChartSample>{};
    }
    // For magnitude and phase the samples come from the plot array alone, so the readout follows
    // the main curve and not the double-precision one under it.
    return filtDesignSamples(dBmagAndPhaseArray_, chartType_);
}

ChartAxisText BKLViewFiltDesign::xAxisText() const {
    switch (chartType_) {
        case kImpulseChart:
        case kStepChart:
            return {"n", "n", "", 0};
        case kZerosChart:
            return {"Re", "Re", "", 3};
        default:
            break;
    }
    // Both magnitudes, the phase and the group delay run over frequency and carry the chosen unit.
    return {"f", "f", freqUnitsString_.toStdString(), 2};
}

bool BKLViewFiltDesign::peaksAreHighest() const {
    // The linear magnitude answers no as well, like the phase and the time responses, whose
    // extremes may lie below zero.
    return chartType_ == kMagnitudeChart;
}

ChartAxisText BKLViewFiltDesign::yAxisText() const {
    switch (chartType_) {
        case kPhaseChart:
            return {"", "phase", "Rad", 2};
        case kLinearMagnitudeChart:
            return {"|H|", "magnitude", "", 4};
        case kImpulseChart:
            return {"h[n]", "h", "", 5};
        case kStepChart:
            return {"s[n]", "s", "", 5};
        case kGroupDelayChart:
            return {"τ", "group delay", "samples", 2};
        case kZerosChart:
            return {"Im", "Im", "", 3};
        default:
            break;
    }
    // The magnitude in dB ends up here, as does any type not listed above.
    return {"", "magnitude", "dB", 2};
}

}  // namespace tavrin
