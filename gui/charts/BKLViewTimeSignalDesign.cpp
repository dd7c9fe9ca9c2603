#include "gui/charts/BKLViewTimeSignalDesign.h"

#include <QPainter>
#include <cmath>

namespace tavrin {

BKLViewTimeSignalDesign::BKLViewTimeSignalDesign(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Every picture fills the whole view, so the window's background need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    interaction_.setExportChartName([] { return QStringLiteral("waveform"); });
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
    interactive_.forgetZoom();   // the stepper sets a new whole view; a mouse zoom lies on top
    interactive_.forgetCurve();  // the times are in the unit of the span shown
    update();
}

void BKLViewTimeSignalDesign::paintEvent(QPaintEvent* event) {
    interaction_.paintView(*event, [this](QPainter& painter) {
        const auto units = interactive_.axisUnits();
        timeArray_ = winSignalDesign_ ? winSignalDesign_->theTimeArray() : std::vector<double>{};
        interactive_.keepZoomIfUnitsStay(units);
        interactive_.paintChartImage(painter, width(), height(), devicePixelRatioF());
    });
}

}  // namespace tavrin
