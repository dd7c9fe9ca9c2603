/*
 * Turns chart values into readout and CSV text, and charts into PNG and SVG files. Both image
 * writers let the chart paint itself through ChartPaintable, collect the encoded bytes in memory,
 * and hand them to one routine that replaces the target file as a whole. The readout rounds to a
 * chosen number of decimals, while the CSV keeps full precision.
 */
#include "gui/charts/chart_export.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "gui/plot/chart_format.h"

namespace tavrin {

namespace {

constexpr int kMostDecimals = 9;

// QSaveFile writes to a temporary file and puts it in place of `path` only on commit(), so an
// early return leaves a file already there as it was.
bool writeWhole(const QByteArray& bytes, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}

// The shortest text that reads back as exactly `value`.
void appendShortest(std::string& text, double value) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code is not read.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text.append(buffer, end);
}

std::string columnTitle(const ChartAxisText& axis) {
    return axis.unit.empty() ? axis.columnName : axis.columnName + " (" + axis.unit + ")";
}

}  // namespace

std::string axisReadout(const ChartAxisText& axis, double value, int decimals) {
    std::string number = formatText("%1.*f", decimals, value);
    // A value that rounds to zero reads 0, not "-0.00".
    if (number.find_first_not_of("-0.") == std::string::npos && number.front() == '-')
        number.erase(0, 1);
    // Comes after the zero test, which looks for the one-byte '-'; the sign put in here is several
    // bytes long in UTF-8.
    if (number.front() == '-') number.replace(0, 1, "−");
    std::string text = axis.readoutName.empty() ? number : axis.readoutName + " = " + number;
    if (!axis.unit.empty()) text += " " + axis.unit;
    return text;
}

std::string sampleReadout(const ChartAxisText& x, const ChartAxisText& y, const ChartSample& s,
                          int xDecimals, int yDecimals) {
    return axisReadout(x, s.x, xDecimals) + ", " + axisReadout(y, s.y, yDecimals);
}

int readoutDecimals(int decimals, double perPixel) {
    // A zero, negative, infinite or NaN step has no usable logarithm, so the default stands.
    if (!(perPixel > 0.0) || !std::isfinite(perPixel)) return decimals;
    // A step of 0.0004 gives -log10 = 3.4, hence 4 decimals; a step of 5 gives 0, which the clamp
    // raises to `decimals`.
    const int needed = static_cast<int>(std::ceil(-std::log10(perPixel)));
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    return std::clamp(needed, decimals, std::max(decimals, kMostDecimals));
}

std::string curveCsv(const ChartAxisText& x, const ChartAxisText& y,
                     std::span<const ChartSample> samples) {
    std::string text = columnTitle(x) + "," + columnTitle(y) + "\n";
    for (const ChartSample& s : samples) {
        appendShortest(text, s.x);
        text += ',';
        appendShortest(text, s.y);
        text += '\n';
    }
    return text;
}

bool writeChartPng(const ChartPaintable& chart, double width, double height, double pixelRatio,
                   const QString& path) {
    QImage image(static_cast<int>(std::ceil(width * pixelRatio)),
                 static_cast<int>(std::ceil(height * pixelRatio)), QImage::Format_ARGB32);
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage has undefined pixels, and rounding the size up can leave a strip at the right
    // or bottom that the chart covers only in part.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        chart.paintChartImage(painter, width, height, pixelRatio);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") && writeWhole(bytes, path);
}

bool writeChartSvg(const ChartPaintable& chart, double width, double height, const QString& title,
                   const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(
        QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))));
    generator.setViewBox(QRectF(0.0, 0.0, width, height));
    generator.setTitle(title);
    {
        // The generator finishes its document when the painter ends, so this scope must close
        // before `bytes` is written out.
        QPainter painter(&generator);
        painter.setClipRect(QRectF(0.0, 0.0, width, height));
        chart.paintChartImage(painter, width, height, 1.0);
    }
    return writeWhole(bytes, path);
}

}  // namespace tavrin
