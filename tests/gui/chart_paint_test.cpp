// Drawing shared by every chart: the curve reductions and the proof that they look the same as
// the plain polyline, the faces, and the grid's dash.
#include "gui/charts/chart_paint.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "gui/plot/ChartGeometry.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/curve_envelope.h"
#include "gui/designer_test_main.h"

using namespace tavrin;

namespace {

// A polyline of n points over `width` pixels with a fast wobble, denser than the pixels.
std::vector<ChartPoint> wobble(std::size_t n, double width) {
    std::vector<ChartPoint> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        points[i] = {t * width / static_cast<double>(n),
                     100.0 + 60.0 * std::sin(t * 0.37) * std::cos(t * 0.011) + 0.5 * (i % 7)};
    }
    return points;
}

// The points of `points` in each device column of width 1 / ratio.
std::vector<std::vector<ChartPoint>> byColumn(const std::vector<ChartPoint>& points, double ratio) {
    std::vector<std::vector<ChartPoint>> columns;
    double current = std::numeric_limits<double>::quiet_NaN();
    for (const ChartPoint& p : points) {
        const double column = std::floor(p.x * ratio);
        if (column != current) columns.emplace_back();
        current = column;
        columns.back().push_back(p);
    }
    return columns;
}

TEST(CurveEnvelope, KeepsEachColumnsEndsAndExtremesInOrder) {
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const auto plain = wobble(4096, 300.0);
        const auto reduced = curveEnvelope(plain, ratio);
        const auto plainColumns = byColumn(plain, ratio);
        const auto reducedColumns = byColumn(reduced, ratio);
        ASSERT_EQ(reducedColumns.size(), plainColumns.size());
        std::size_t next = 0;  // the reduced curve is a subsequence of the plain one
        for (std::size_t c = 0; c < plainColumns.size(); ++c) {
            const auto& in = plainColumns[c];
            const auto& out = reducedColumns[c];
            EXPECT_LE(out.size(), 8u);
            EXPECT_EQ(out.front(), in.front());
            EXPECT_EQ(out.back(), in.back());
            const auto byY = [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; };
            EXPECT_EQ(std::min_element(out.begin(), out.end(), byY)->y,
                      std::min_element(in.begin(), in.end(), byY)->y);
            EXPECT_EQ(std::max_element(out.begin(), out.end(), byY)->y,
                      std::max_element(in.begin(), in.end(), byY)->y);
            for (const ChartPoint& p : out) {
                while (next < plain.size() && !(plain[next] == p)) ++next;
                ASSERT_LT(next, plain.size()) << "column " << c << " is out of order";
            }
        }
    }
}

TEST(CurveEnvelope, LeavesASparseCurveAlone) {
    const auto plain = wobble(2048, 1200.0);  // at most two points per column
    const auto reduced = curveEnvelope(plain, 1.0);
    ASSERT_EQ(reduced.size(), plain.size());
    EXPECT_TRUE(std::equal(reduced.begin(), reduced.end(), plain.begin()));
    EXPECT_TRUE(curveEnvelope({}, 1.0).empty());
}

QImage render(const ChartGeometry& g) {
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

RenderDifference compare(const QImage& a, const QImage& b) {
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
void expectSamePixels(const ChartGeometry& plain, const ChartGeometry& reduced) {
    const RenderDifference d = compare(render(plain), render(reduced));
    ASSERT_GT(d.touched, 1000);
    EXPECT_LE(d.touchedInOneOnly, d.touched / 200) << "of " << d.touched;
    EXPECT_LT(static_cast<double>(d.total) / d.touched, 10.0) << "mean grey difference";
}

TEST(CurveEnvelope, CoversThePixelsOfThePlainPolyline) {
    // Over thirteen points per pixel column, each column holding a full swing of the curve.
    ChartGeometry plain;
    plain.width = 300;
    plain.height = 200;
    plain.curveColor = chart_style::curveBlue();
    plain.curve = wobble(4096, plain.width);
    ChartGeometry reduced = plain;
    reduced.curve = curveEnvelope(plain.curve, 1.0);
    ASSERT_LT(reduced.curve.size(), plain.curve.size() / 2);

    expectSamePixels(plain, reduced);
}

// A response-like curve of 2048 points across `width`: a Dirichlet kernel of `taps` in dB, 120 dB
// over 0.8 of a 500-pixel height, with its lobes and sharp notches.
std::vector<ChartPoint> lobes(int taps, double width) {
    std::vector<ChartPoint> points;
    for (int i = 0; i < 2048; ++i) {
        const double f = (i + 0.5) / 4096.0;
        const double gain = std::sin(M_PI * taps * f) / (taps * std::sin(M_PI * f));
        const double dB = 20.0 * std::log10(std::max(std::abs(gain), 1e-6));
        points.push_back({i * width / 2048.0, 450.0 + dB * 400.0 / 120.0});
    }
    return points;
}

TEST(CurveEnvelope, CoversThePixelsOfAPlainResponse) {
    for (const int taps : {25, 255}) {
        for (const double width : {150.0, 100.0}) {
            SCOPED_TRACE(::testing::Message() << taps << " taps, " << width << " pixels");
            ChartGeometry plain;
            plain.width = width;
            plain.height = 500;
            plain.curveColor = chart_style::curveBlue();
            plain.curve = lobes(taps, width);
            ChartGeometry reduced = plain;
            reduced.curve = curveEnvelope(plain.curve, 1.0);
            EXPECT_LT(reduced.curve.size(), plain.curve.size());
            expectSamePixels(plain, reduced);
        }
    }
}

TEST(ChartStyle, FacesResolveToTheMetricTwins) {
    EXPECT_TRUE(QFontInfo(chart_style::labelFont()).family().startsWith("Nimbus Sans"))
        << QFontInfo(chart_style::labelFont()).family().toStdString();
    EXPECT_EQ(QFontInfo(chart_style::labelFont()).pixelSize(), 12);
    EXPECT_TRUE(QFontInfo(chart_style::palatinoFont(18)).family().startsWith("P052"))
        << QFontInfo(chart_style::palatinoFont(18)).family().toStdString();
}

TEST(ChartStyle, GridDashesStayFourOnSixOffInLogicalPixels) {
    for (const int ratio : {2, 3}) {
        SCOPED_TRACE(ratio);
        ChartGeometry g;
        g.width = 100;
        g.height = 20;
        g.grid.push_back({{0.0, 10.0}, {g.width, 10.0}});
        QImage image(100 * ratio, 20 * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        paintChart(painter, g);
        painter.end();
        const int row = 10 * ratio;  // the line lies on the boundary above this device row
        for (int x = 2 * ratio; x < 90 * ratio; ++x) {
            const bool on = (x / ratio) % 10 < 4;
            EXPECT_EQ(qGray(image.pixel(x, row)) < 250, on) << x;
        }
    }
}

TEST(ChartStyle, GridDashesAreFourOnSixOffFromTheStartOfTheLine) {
    ChartGeometry g;
    g.width = 200;
    g.height = 40;
    g.grid.push_back({{0.0, 20.5}, {g.width, 20.5}});     // centred on device row 19
    g.grid.push_back({{100.5, 0.0}, {100.5, g.height}});  // centred on column 100, from the bottom
    const QImage image = render(g);
    const QRgb white = qRgb(255, 255, 255);
    for (int x = 2; x < 95; ++x) {
        SCOPED_TRACE(x);
        const QRgb p = image.pixel(x, 19);
        if (x % 10 < 4) {
            EXPECT_NE(p, white);
            EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << std::hex << p;
            EXPECT_NEAR(qRed(p), 198, 12);  // grey 0.4 over a 0.375-pixel width
        } else {
            EXPECT_EQ(p, white);
        }
    }
    for (int up = 2; up < 38; ++up) {
        SCOPED_TRACE(up);
        const bool on = up % 10 < 4;
        EXPECT_EQ(image.pixel(100, 39 - up) != white, on);
    }
}

}  // namespace

// The crosshair's vertical line, drawn in pieces, is the very line one drawLine strokes, at the
// screen's density and twice it, on a pixel's edge, inside one and on its middle, with the thin
// pen of the crosshair and a wider one, over a picture that is not plain white.
TEST(VerticalLine, InPiecesIsTheOneStroke) {
    for (const int ratio : {1, 2}) {
        for (const double x : {100.0, 100.3, 100.5, 333.77}) {
            for (const double width : {1.0, 2.5}) {
                SCOPED_TRACE(testing::Message() << ratio << " " << x << " " << width);
                QImage whole(400 * ratio, 700 * ratio, QImage::Format_RGB32);
                whole.setDevicePixelRatio(ratio);
                whole.fill(QColor(200, 220, 240));
                QImage pieces = whole.copy();
                QColor colour = chart_style::outlineColor();
                colour.setAlphaF(0.6);
                const QPen pen = chart_style::solidPen(colour, width);
                const auto paint = [&](QImage& image, bool inPieces) {
                    QPainter painter(&image);
                    painter.setRenderHint(QPainter::Antialiasing, true);
                    painter.setPen(pen);
                    if (inPieces) {
                        drawVerticalLine(painter, x, 3.25, 690.0);
                    } else {
                        painter.drawLine(QPointF(x, 3.25), QPointF(x, 690.0));
                    }
                };
                paint(whole, false);
                paint(pieces, true);
                EXPECT_EQ(pieces, whole);
            }
        }
    }
}
