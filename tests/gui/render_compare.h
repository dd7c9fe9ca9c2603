#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "gui/charts/ChartGeometry.h"
#include "gui/charts/chart_paint.h"

// Offscreen renders of chart geometry and their pixel-by-pixel comparison, for the tests that
// prove a reduced curve looks like the plain one.
namespace tavrin::test {

inline QImage render(const ChartGeometry& g) {
    QImage image(static_cast<int>(g.width), static_cast<int>(g.height),
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paintChart(painter, g);
    return image;
}

// A pixel is touched by the curve when it is visibly darker than white (over 2% ink).
constexpr int kVisible = 250;

// Compares two renders pixel by pixel: the pixels touched in either, those touched in one only,
// and the total grey difference.
struct RenderDifference {
    int touched = 0;
    int touchedInOneOnly = 0;
    long total = 0;
};

inline RenderDifference compare(const QImage& a, const QImage& b) {
    RenderDifference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int ga = qGray(a.pixel(x, y));
            const int gb = qGray(b.pixel(x, y));
            d.touched += ga < kVisible || gb < kVisible;
            d.touchedInOneOnly += (ga < kVisible) != (gb < kVisible);
            d.total += std::abs(ga - gb);
        }
    }
    return d;
}

// The reduced curve touches the pixels of the plain one, bar a few faint edge pixels; only
// shades differ, where many dropped segments overlapped and their antialiased edges compounded
// into darker pixels. A lost peak or stroke end would leave a run of pixels untouched.
inline void expectSamePixels(const ChartGeometry& plain, const ChartGeometry& reduced) {
    const RenderDifference d = compare(render(plain), render(reduced));
    ASSERT_GT(d.touched, 1000);
    EXPECT_LE(d.touchedInOneOnly, d.touched / 200) << "of " << d.touched;
    EXPECT_LT(static_cast<double>(d.total) / d.touched, 10.0) << "mean grey difference";
}

}  // namespace tavrin::test
