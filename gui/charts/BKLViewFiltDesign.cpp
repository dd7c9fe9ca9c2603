#include "gui/charts/BKLViewFiltDesign.h"

#include <QPainter>

#include "gui/charts/chart_paint.h"
#include "gui/charts/filt_design_geometry.h"

namespace tavrin {

BKLViewFiltDesign::BKLViewFiltDesign(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void BKLViewFiltDesign::setMagPhaseSource(BKLMagPhaseSource* source) {
    winFilterDesign_ = source;
    update();
}

void BKLViewFiltDesign::newChartOfType(int chartType, const QString& freqUnits) {
    chartType_ = chartType;
    freqUnitsString_ = freqUnits;
    update();
}

void BKLViewFiltDesign::paintEvent(QPaintEvent*) {
    dBmagAndPhaseArray_ =
        winFilterDesign_ ? winFilterDesign_->theMagPhaseArray() : std::vector<double>{};
    const ChartGeometry geometry =
        filtDesignGeometry(dBmagAndPhaseArray_, chartType_, freqUnitsString_.toStdString(), width(),
                           height(), devicePixelRatioF());
    QPainter painter(this);
    paintChart(painter, geometry);
}

}  // namespace tavrin
