#include "gui/charts/BKLViewFiltDesign.h"

#include <QAction>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "gui/charts/chart_paint.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/filt_design_geometry.h"

namespace tavrin {

namespace {

// How far the double-precision overlay moves towards white.
constexpr double kOverlayLightening = 0.55;

}  // namespace

BKLViewFiltDesign::BKLViewFiltDesign(QWidget* parent)
    : QWidget(parent),
      doublePrecisionAction_(new QAction(QStringLiteral("Show Double-Precision Magnitude"), this)),
      interaction_(this, *this, QStringLiteral("Filter response")) {
    setFocusPolicy(Qt::StrongFocus);
    doublePrecisionAction_->setCheckable(true);
    connect(doublePrecisionAction_, &QAction::toggled, this,
            &BKLViewFiltDesign::setShowsDoublePrecision);
    interaction_.addMenuAction(doublePrecisionAction_);
    interaction_.setExportChartName([this] {
        return chartType_ == kPhaseChart ? QStringLiteral("phase") : QStringLiteral("magnitude");
    });
}

void BKLViewFiltDesign::setMagPhaseSource(BKLMagPhaseSource* source) {
    winFilterDesign_ = source;
    update();
}

void BKLViewFiltDesign::newChartOfType(int chartType, const QString& freqUnits) {
    if (chartType != chartType_ || freqUnits != freqUnitsString_) forgetZoom();
    chartType_ = chartType;
    freqUnitsString_ = freqUnits;
    update();
}

void BKLViewFiltDesign::setShowsDoublePrecision(bool shown) {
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

void BKLViewFiltDesign::paintEvent(QPaintEvent*) {
    dBmagAndPhaseArray_ =
        winFilterDesign_ ? winFilterDesign_->theMagPhaseArray() : std::vector<double>{};
    // An empty chart (New) forgets its zoom: the next design shows whole.
    if (dBmagAndPhaseArray_.empty()) forgetZoom();
    doubleMagnitudeArray_ = winFilterDesign_ && showsDoublePrecision_
                                ? winFilterDesign_->theDoubleMagnitudeArray()
                                : std::vector<double>{};
    QPainter painter(this);
    paintChartImage(painter, width(), height(), devicePixelRatioF());
    interaction_.paintOverlay(painter);
}

void BKLViewFiltDesign::paintChartImage(QPainter& painter, double width, double height,
                                        double pixelRatio) const {
    ChartGeometry geometry =
        filtDesignGeometry(dBmagAndPhaseArray_, chartType_, freqUnitsString_.toStdString(), width,
                           height, pixelRatio, zoom(), toleranceScheme_);
    const bool overlay = showsDoublePrecision_ && chartType_ == kMagnitudeChart &&
                         doubleMagnitudeArray_.size() == kMagPhasePoints &&
                         dBmagAndPhaseArray_.size() >= kMagPhaseArrayLength;
    if (overlay) {
        // The same header, so the same mapping, with the unquantised magnitudes.
        std::vector<double> unquantised = dBmagAndPhaseArray_;
        std::copy(doubleMagnitudeArray_.begin(), doubleMagnitudeArray_.end(),
                  unquantised.begin() + kMagnitudeStart);
        geometry.underCurve =
            filtDesignGeometry(unquantised, chartType_, freqUnitsString_.toStdString(), width,
                               height, pixelRatio, zoom())
                .curve;
        geometry.underCurveColor = chart_style::lighter(geometry.curveColor, kOverlayLightening);
    }
    paintChart(painter, std::move(geometry), isStale());
}

std::optional<ChartMapping> BKLViewFiltDesign::chartMapping() const {
    return filtDesignMapping(dBmagAndPhaseArray_, chartType_, width(), height(), zoom());
}

void BKLViewFiltDesign::repaintChart() {
    update();
}

std::vector<ChartSample> BKLViewFiltDesign::curveSamples() const {
    return filtDesignSamples(dBmagAndPhaseArray_, chartType_);
}

ChartAxisText BKLViewFiltDesign::xAxisText() const {
    return {"f", "f", freqUnitsString_.toStdString(), 2};
}

bool BKLViewFiltDesign::peaksAreHighest() const {
    return chartType_ == kMagnitudeChart;
}

ChartAxisText BKLViewFiltDesign::yAxisText() const {
    if (chartType_ == kPhaseChart) return {"", "phase", "Rad", 2};
    return {"", "magnitude", "dB", 2};
}

}  // namespace tavrin
