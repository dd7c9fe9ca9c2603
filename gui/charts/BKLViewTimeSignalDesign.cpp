#include "gui/charts/BKLViewTimeSignalDesign.h"

#include <QPainter>
#include <cmath>

#include "gui/charts/chart_paint.h"
#include "gui/charts/time_signal_geometry.h"

namespace tavrin {

BKLViewTimeSignalDesign::BKLViewTimeSignalDesign(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void BKLViewTimeSignalDesign::setSignalArraySource(BKLSignalArraySource* source) {
    winSignalDesign_ = source;
    update();
}

void BKLViewTimeSignalDesign::newTimeDomainChart() {
    update();
}

void BKLViewTimeSignalDesign::setZoomLevel(double level) {
    const float zoom = static_cast<float>(level);
    zoomFactor_ = std::isfinite(zoom) && zoom >= 1.0f ? zoom : 1.0f;
    update();
}

void BKLViewTimeSignalDesign::paintEvent(QPaintEvent*) {
    timeArray_ = winSignalDesign_ ? winSignalDesign_->theTimeArray() : std::vector<double>{};
    const ChartGeometry geometry = timeSignalGeometry(timeArray_, kSignalDesignHalf, zoomFactor_,
                                                      width(), height(), devicePixelRatioF());
    QPainter painter(this);
    paintChart(painter, geometry);
}

}  // namespace tavrin
