#pragma once

#include <QColor>
#include <QFont>
#include <QPen>

// Colours, line widths, dash and fonts shared by every chart and panel.
namespace tavrin::chart_style {

// Default line width of the frame and of every curve segment, logical pixels.
inline constexpr double kLineWidth = 2.0;
// Default line width of the block diagram, logical pixels.
inline constexpr double kBlockDiagramLineWidth = 1.25;
// Width of the lines of a tolerance scheme, logical pixels.
inline constexpr double kToleranceLineWidth = 1.5;
// Width of the dashed grid lines, logical pixels.
inline constexpr double kGridLineWidth = 0.375;
// Left margin of horizontal-line labels and height of vertical-line labels, logical pixels.
inline constexpr double kLabelInset = 5.0;
// How far a double-precision overlay moves towards white (see lighter).
inline constexpr double kOverlayLightening = 0.55;
// Point size of the value charts' label face (one point is one logical pixel, as on the
// original platform).
inline constexpr int kLabelPixelSize = 12;

QColor backgroundColor();
QColor outlineColor();
QColor gridColor();
// Filter magnitude and time curves.
QColor curveBlue();
// Filter phase and spectrum curves.
QColor curveGreen();
// The colour moved `amount` (0 unchanged, 1 white) towards white: the double-precision
// overlay and the curve of a chart that no longer matches its window's entries.
QColor lighter(const QColor& color, double amount);
// The lines of a tolerance scheme on the filter response chart.
QColor toleranceColor();
// What fails its requirements: the curve outside its tolerance scheme, a negative margin.
QColor warningRed();
// Texts of a chart or panel that no longer matches its window's entries.
QColor staleTextColor();
// The double-precision zeros over the quantised ones on the zeros chart.
QColor doubleZeroColor();
// The unit circle and the axes of the z-plane.
QColor guideColor();
// Filter blocks of the block diagram.
QColor filterColor();
// Up- and down-sampler blocks of the block diagram.
QColor multiColor();

// A solid pen of `width` logical pixels with flat caps, so that a line ends where it is told to.
QPen solidPen(const QColor& color, double width);
// The grid pen: grey, 0.375 wide, 4 on and 6 off (logical pixels) from the start of each line,
// on a device of `pixelRatio` device pixels per logical pixel. Qt counts dashes in pen widths of
// at least one device pixel, and a flat cap keeps each dash at its length.
QPen gridPen(double pixelRatio);

// The value charts' label face: 12-pixel Helvetica, or its metric twin Nimbus Sans.
QFont labelFont();
// "Palatino-Roman" at `pixelSize` logical pixels, or its metric twin P052.
QFont palatinoFont(int pixelSize);

}  // namespace tavrin::chart_style
