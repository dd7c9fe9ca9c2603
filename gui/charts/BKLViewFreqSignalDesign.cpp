#include "gui/charts/BKLViewFreqSignalDesign.h"

#include <QPainter>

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
    QPainter painter(this);
    interactive_.paintChartImage(painter, width(), height(), devicePixelRatioF());
    interaction_.paintOverlay(painter);
}

}  // namespace tavrin
