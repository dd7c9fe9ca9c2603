/*
 * Paints a framed panel of filter results as label and value texts. Results, units, filter type
 * and extra rows are stored separately, and displayedLines combines them anew at each paint. Extra
 * rows also change the panel's size: their labels decide where their values start, and the values
 * decide the width from there.
 */
#include "gui/charts/BKLViewResults.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "gui/charts/chart_paint.h"
#include "gui/plot/chart_style.h"

namespace tavrin {

namespace {
constexpr int kTextPixelSize = 18;
// The panel's width as the window was laid out for it, logical pixels.
constexpr int kPanelWidth = 360;
// Between a label and its value, and right of the widest value, logical pixels.
constexpr double kColumnGap = 16.0;
constexpr double kLabelX = 20.0;
// How far a stale warning moves towards white, as the other texts go grey.
constexpr double kStaleWarningLightening = 0.55;
}  // namespace

BKLViewResults::BKLViewResults(QWidget* parent)
    : QWidget(parent), textFont_(chart_style::palatinoFont(kTextPixelSize)) {
    setFocusPolicy(Qt::StrongFocus);
}

void BKLViewResults::displayFilterDesignResults(const Dictionary& results) {
    // When readFilterResults returns nothing, the old numbers and the flag both stay, so a blank
    // panel stays blank and a filled one keeps its earlier results.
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

void BKLViewResults::setExtraRows(std::vector<ResultRow> rows) {
    extraRows_ = std::move(rows);
    setFixedHeight(static_cast<int>(std::ceil(resultsPanelHeight(extraRows_.size()))));
    // New rows can change the width hint while the height stays the same, so the layout is told in
    // any case.
    updateGeometry();
    update();
}

double BKLViewResults::extraValueX() const {
    const QFontMetricsF metrics(textFont_);
    double widest = 0.0;
    for (const ResultRow& row : extraRows_)
        widest = std::max(widest, metrics.horizontalAdvance(row.label));
    // A widest label of 180.4 needs 20 + 180.4 + 16 = 216.4, rounded up to 217; kResultsValueX is
    // used instead where it lies farther right.
    return std::max(kResultsValueX, std::ceil(kLabelX + widest + kColumnGap));
}

QSize BKLViewResults::sizeHint() const {
    const QFontMetricsF metrics(textFont_);
    double widest = 0.0;
    for (const ResultRow& row : extraRows_)
        widest = std::max(widest, metrics.horizontalAdvance(row.value));
    // With values starting at 250, a widest one of 100.2 needs 366.2, so 367 pixels; one of 80
    // needs 346 and gets 360.
    const int width =
        std::max(kPanelWidth, static_cast<int>(std::ceil(extraValueX() + widest + kColumnGap)));
    return {width, static_cast<int>(std::ceil(resultsPanelHeight(extraRows_.size())))};
}

QSize BKLViewResults::minimumSizeHint() const {
    return sizeHint();
}

void BKLViewResults::setStale(bool stale) {
    stale_ = stale;
    update();
}

std::vector<ChartLabel> BKLViewResults::displayedLines() const {
    if (!validResultsFlag_) return {};
    return resultsPanelLines(results_, filterType_, freqUnits_, height(), extraRows_,
                             extraValueX());
}

void BKLViewResults::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintFrame(painter, width(), height(), chart_style::kLineWidth);
    painter.setFont(textFont_);
    const QColor text = stale_ ? chart_style::staleTextColor() : QColor(Qt::black);
    const QColor warning =
        stale_ ? chart_style::lighter(chart_style::warningRed(), kStaleWarningLightening)
               : chart_style::warningRed();
    const std::vector<ChartLabel> lines = displayedLines();
    // The extra rows' texts come last, two to a row.
    const std::size_t firstExtra = lines.size() - std::min(lines.size(), 2 * extraRows_.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // With 10 texts and 2 extra rows firstExtra is 6, so texts 8 and 9 both belong to row 1.
        // While the panel is blank there are no texts, and the min above keeps the unsigned
        // subtraction from wrapping.
        const bool red = i >= firstExtra && extraRows_[(i - firstExtra) / 2].warning;
        paintLabel(painter, lines[i], height(), red ? warning : text);
    }
}

}  // namespace tavrin
