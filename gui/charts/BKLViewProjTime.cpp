#include "gui/charts/BKLViewProjTime.h"

#include <QPainter>
#include <cmath>

#include "gui/charts/chart_paint.h"
#include "gui/charts/time_signal_geometry.h"

namespace tavrin {

BKLViewProjTime::BKLViewProjTime(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void BKLViewProjTime::setSignalArraySource(BKLSignalArraySource* source) {
    winProject_ = source;
    update();
}

void BKLViewProjTime::newTimeDomainChart() {
    update();
}

void BKLViewProjTime::selectChartOne(bool one) {
    half_ = one ? kInputHalf : kOutputHalf;
    update();
}

void BKLViewProjTime::setZoomLevel(double level) {
    zoomFactor_ = std::isfinite(level) ? static_cast<float>(std::trunc(level)) : 1.0f;
    update();
}

void BKLViewProjTime::paintEvent(QPaintEvent*) {
    timeArray_ = winProject_ ? winProject_->theTimeArray() : std::vector<double>{};
    const ChartGeometry geometry =
        timeSignalGeometry(timeArray_, half_, zoomFactor_, width(), height(), devicePixelRatioF());
    QPainter painter(this);
    paintChart(painter, geometry);
}

}  // namespace tavrin
