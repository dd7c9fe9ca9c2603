#include "gui/charts/BKLViewProjTime.h"

#include <QPainter>
#include <cmath>

namespace tavrin {

BKLViewProjTime::BKLViewProjTime(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Every picture fills the whole view, so the window's background need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    interaction_.setExportChartName([this] {
        return half_.headerBase == kInputHalf.headerBase ? QStringLiteral("input-waveform")
                                                         : QStringLiteral("output-waveform");
    });
}

void BKLViewProjTime::setOutputName(const QString& name) {
    interactive_.setOutputName(name.toStdString());
    update();
}

void BKLViewProjTime::setSignalArraySource(BKLSignalArraySource* source) {
    winProject_ = source;
    update();
}

void BKLViewProjTime::newTimeDomainChart() {
    update();
}

void BKLViewProjTime::selectChartOne(bool one) {
    if ((one ? kInputHalf : kOutputHalf).headerBase != half_.headerBase) interactive_.forgetZoom();
    half_ = one ? kInputHalf : kOutputHalf;
    interactive_.forgetCurve();
    update();
}

void BKLViewProjTime::setZoomLevel(double level) {
    zoomFactor_ = std::isfinite(level) ? static_cast<float>(std::trunc(level)) : 1.0f;
    interactive_.forgetZoom();   // the stepper sets a new whole view; a mouse zoom lies on top
    interactive_.forgetCurve();  // the times are in the unit of the span shown
    update();
}

void BKLViewProjTime::paintEvent(QPaintEvent* event) {
    interaction_.paintView(*event, [this](QPainter& painter) {
        const auto units = interactive_.axisUnits();
        timeArray_ = winProject_ ? winProject_->theTimeArray() : std::vector<double>{};
        interactive_.keepZoomIfUnitsStay(units);
        interactive_.paintChartImage(painter, width(), height(), devicePixelRatioF());
    });
}

}  // namespace tavrin
