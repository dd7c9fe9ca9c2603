#include "gui/charts/BKLViewFreqSignalDesign.h"

#include <QPainter>

#include "gui/charts/chart_paint.h"
#include "gui/charts/freq_signal_geometry.h"

namespace tavrin {

BKLViewFreqSignalDesign::BKLViewFreqSignalDesign(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void BKLViewFreqSignalDesign::setSignalArraySource(BKLSignalArraySource* source) {
    winSignalDesign_ = source;
    update();
}

void BKLViewFreqSignalDesign::newFreqDomainChart() {
    update();
}

void BKLViewFreqSignalDesign::paintEvent(QPaintEvent*) {
    freqArray_ = winSignalDesign_ ? winSignalDesign_->theFreqArray() : std::vector<double>{};
    const ChartGeometry geometry =
        freqSignalGeometry(freqArray_, kSignalDesignHalf, width(), height(), devicePixelRatioF());
    QPainter painter(this);
    paintChart(painter, geometry);
}

}  // namespace tavrin
