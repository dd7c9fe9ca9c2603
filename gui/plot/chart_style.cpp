/*
 * Builds a new colour, pen or font value on each call and keeps no state, so calls may come in any
 * order; the grid pen starts from the solid pen, and both fonts share one helper.
 */
#include "gui/plot/chart_style.h"

#include <QStringList>
#include <algorithm>

namespace tavrin::chart_style {

QColor backgroundColor() {
    return QColor(Qt::white);
}

QColor outlineColor() {
    return QColor(Qt::black);
}

QColor gridColor() {
    return QColor::fromRgbF(0.4f, 0.4f, 0.4f);
}

QColor curveBlue() {
    return QColor::fromRgbF(0.239f, 0.357f, 0.675f);
}

QColor curveGreen() {
    return QColor::fromRgbF(0.239f, 0.675f, 0.357f);
}

// Each channel covers the fraction `amount` of its distance to 1: red 0.239 at 0.55 gives about
// 0.658. The result is opaque, as alpha is not carried over.
QColor lighter(const QColor& color, double amount) {
    const auto mix = [amount](float c) { return static_cast<float>(c + (1.0 - c) * amount); };
    return QColor::fromRgbF(mix(color.redF()), mix(color.greenF()), mix(color.blueF()));
}

QColor toleranceColor() {
    return QColor::fromRgbF(0.93f, 0.60f, 0.0f);
}

QColor warningRed() {
    return QColor::fromRgbF(0.85f, 0.08f, 0.08f);
}

QColor staleTextColor() {
    return QColor::fromRgbF(0.55f, 0.55f, 0.55f);
}

QColor doubleZeroColor() {
    return QColor::fromRgbF(0.80f, 0.33f, 0.0f);
}

QColor guideColor() {
    return QColor::fromRgbF(0.3f, 0.3f, 0.3f);
}

QColor filterColor() {
    return QColor::fromRgbF(0.82f, 0.936f, 0.998f);
}

QColor multiColor() {
    return QColor::fromRgbF(0.882f, 1.0f, 0.878f);
}

QPen solidPen(const QColor& color, double width) {
    QPen pen(color, width);
    // Qt's default square cap would extend each end by half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPen gridPen(double pixelRatio) {
    QPen pen = solidPen(gridColor(), kGridLineWidth);
    // The dash unit in logical pixels: 1 at ratio 1, giving pattern 4, 6; 0.375 at ratio 4, giving
    // about 10.67, 16, still 4 and 6 logical pixels.
    const double unit = std::max(kGridLineWidth * pixelRatio, 1.0) / pixelRatio;
    pen.setDashPattern({4.0 / unit, 6.0 / unit});
    pen.setDashOffset(0.0);
    return pen;
}

namespace {

QFont fontOf(const QStringList& families, int pixelSize) {
    QFont font;
    // Order matters: earlier families are preferred.
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QFont labelFont() {
    return fontOf({"Helvetica", "Nimbus Sans", "Nimbus Sans L", "Arial", "sans-serif"},
                  kLabelPixelSize);
}

QFont palatinoFont(int pixelSize) {
    return fontOf({"Palatino", "P052", "URW Palladio L", "serif"}, pixelSize);
}

}  // namespace tavrin::chart_style
