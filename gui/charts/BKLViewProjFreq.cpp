#include "gui/charts/BKLViewProjFreq.h"

#include <QPainter>

#include "gui/charts/chart_paint.h"
#include "gui/charts/freq_signal_geometry.h"

namespace tavrin {

BKLViewProjFreq::BKLViewProjFreq(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void BKLViewProjFreq::setSignalArraySource(BKLSignalArraySource* source) {
    winProject_ = source;
    update();
}

void BKLViewProjFreq::newFreqDomainChart() {
    update();
}

void BKLViewProjFreq::selectChartOne(bool one) {
    half_ = one ? kInputHalf : kOutputHalf;
    update();
}

void BKLViewProjFreq::paintEvent(QPaintEvent*) {
    freqArray_ = winProject_ ? winProject_->theFreqArray() : std::vector<double>{};
    const ChartGeometry geometry =
        freqSignalGeometry(freqArray_, half_, width(), height(), devicePixelRatioF());
    QPainter painter(this);
    paintChart(painter, geometry);
}

}  // namespace tavrin
