#pragma once

#include <QString>
#include <span>
#include <string>

#include "gui/charts/ChartInteractive.h"

// Texts and files a chart is kept as: the pointer readout, the data file, the images.
namespace tavrin {

// "name = value unit" of one axis with `decimals` decimals (the name and " = " left out when
// the axis has no readout name, the unit when it has none), a minus sign written as "−".
std::string axisReadout(const ChartAxisText& axis, double value, int decimals);

// The readout of a sample: the x axis text, ", ", the y axis text.
std::string sampleReadout(const ChartAxisText& x, const ChartAxisText& y, const ChartSample& s,
                          int xDecimals, int yDecimals);

// Decimals that tell apart values `perPixel` apart (perPixel > 0), at least `decimals` and at
// most 9.
int readoutDecimals(int decimals, double perPixel);

// The curve as comma-separated text: a header line "x (unit),y (unit)" from the column names,
// then one line per sample with both values in the shortest text that reads back exactly.
std::string curveCsv(const ChartAxisText& x, const ChartAxisText& y,
                     std::span<const ChartSample> samples);

// Writes the chart as a PNG of width x height logical pixels at pixelRatio device pixels each;
// false when the file cannot be written.
bool writeChartPng(const ChartPaintable& chart, double width, double height, double pixelRatio,
                   const QString& path);
// Writes the chart as an SVG picture of width x height; false when it cannot be written.
bool writeChartSvg(const ChartPaintable& chart, double width, double height, const QString& title,
                   const QString& path);

}  // namespace tavrin
