#include "gui/charts/BKLViewResults.h"

#include <QPainter>

#include "gui/charts/chart_paint.h"
#include "gui/charts/chart_style.h"

namespace tavrin {

namespace {
constexpr int kTextPixelSize = 18;
}

BKLViewResults::BKLViewResults(QWidget* parent)
    : QWidget(parent), textFont_(chart_style::palatinoFont(kTextPixelSize)) {
    setFocusPolicy(Qt::StrongFocus);
}

void BKLViewResults::displayFilterDesignResults(const Dictionary& results) {
    if (const auto read = readFilterResults(results)) {
        results_ = *read;
        validResultsFlag_ = true;
    }
    update();
}

void BKLViewResults::clearDisplay() {
    validResultsFlag_ = false;
    update();
}

void BKLViewResults::setFreqUnits(int unitsIndex) {
    freqUnits_ = unitsIndex;
    update();
}

void BKLViewResults::setFilterType(int filterType) {
    filterType_ = filterType;
    update();
}

void BKLViewResults::setStale(bool stale) {
    stale_ = stale;
    update();
}

std::vector<ChartLabel> BKLViewResults::displayedLines() const {
    if (!validResultsFlag_) return {};
    return resultsPanelLines(results_, filterType_, freqUnits_, height());
}

void BKLViewResults::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintFrame(painter, width(), height(), chart_style::kLineWidth);
    painter.setFont(textFont_);
    const QColor text = stale_ ? chart_style::staleTextColor() : QColor(Qt::black);
    for (const ChartLabel& line : displayedLines()) paintLabel(painter, line, height(), text);
}

}  // namespace tavrin
