// The filter results panel: which lines it shows, where, and in which face.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "filter/filter_keys.h"
#include "gui/charts/BKLViewResults.h"
#include "gui/plot/chart_style.h"
#include "gui/designer_test_main.h"

using namespace tavrin;

namespace {

Dictionary resultsOf(double low, double high, double bandwidth, double ripple) {
    return {{keys::kFdr3dBLow, Object::real(low)},
            {keys::kFdr3dBHigh, Object::real(high)},
            {keys::kFdr3dBBandwidth, Object::real(bandwidth)},
            {keys::kFdrPassbandRipple, Object::real(ripple)},
            {keys::kFdrDynamicRange, Object::real(96.0)},
            {keys::kFdrDynamicRangeError, Object::real(0.5)}};
}

// One shown line: label and value texts and the height of both.
struct Line {
    std::string label;
    std::string value;
    double y;
    friend bool operator==(const Line&, const Line&) = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << '"' << l.label << "\" \"" << l.value << "\" at " << l.y;
}

// Pairs the label (x 20) and value (x 180) texts line by line.
std::vector<Line> linesOf(const std::vector<ChartLabel>& texts) {
    std::vector<Line> lines;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        EXPECT_EQ(texts[i].at.x, 20.0);
        EXPECT_EQ(texts[i + 1].at.x, 180.0);
        EXPECT_EQ(texts[i].at.y, texts[i + 1].at.y);
        lines.push_back({texts[i].text, texts[i + 1].text, texts[i].at.y});
    }
    return lines;
}

struct PanelCase {
    const char* what;
    int filterType;
    int units;
    Dictionary results;
    std::vector<Line> expected;  // in a panel 120 high
};

TEST(ResultsPanelLines, LayoutsAndTextsPerFilterType) {
    const PanelCase cases[] = {
        {"low pass, Norm",
         0,
         0,
         resultsOf(0.25, -1.0, 0.25, 0.0123),
         {{"3dB Point", "0.250 Norm", 90},
          {"3dB Bandwidth", "0.250 Norm", 60},
          {"Passband Ripple", "0.012 dB", 30}}},
        {"high pass, KHz",
         2,
         1,
         resultsOf(17.5, -24.0, 6.5, 0.25),
         {{"3dB Point", "17.500 KHz", 90},
          {"3dB Bandwidth", "6.500 KHz", 60},
          {"Passband Ripple", "0.250 dB", 30}}},
        {"band pass, MHz",
         1,
         2,
         resultsOf(0.2, 0.4, 0.2, 0.06754),
         {{"3dB Point Low", "0.200 MHz", 95},
          {"3dB Point High", "0.400 MHz", 71},
          {"3dB Bandwidth", "0.200 MHz", 47},
          {"Passband Ripple", "0.068 dB", 23}}},
        // Single precision before "%1.3f": as doubles these would read 0.011 and 0.003.
        {"float rounding",
         0,
         0,
         resultsOf(0.0115, -1.0, 0.0115, 0.0025),
         {{"3dB Point", "0.012 Norm", 90},
          {"3dB Bandwidth", "0.012 Norm", 60},
          {"Passband Ripple", "0.002 dB", 30}}},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.what);
        BKLViewResults panel;
        panel.resize(400, 120);
        panel.setFilterType(c.filterType);
        panel.setFreqUnits(c.units);
        EXPECT_TRUE(panel.displayedLines().empty());  // blank until the first results
        panel.displayFilterDesignResults(c.results);
        EXPECT_EQ(linesOf(panel.displayedLines()), c.expected);
    }
}

TEST(ResultsPanelLines, SpacingFollowsTheHeightFromAFixedFirstLine) {
    const FilterResults r{0.1f, 0.3f, 0.2f, 0.01f, 0.0f, 0.0f};
    std::vector<double> bandPass, lowPass;
    for (const Line& l : linesOf(resultsPanelLines(r, 1, 0, 200))) bandPass.push_back(l.y);
    for (const Line& l : linesOf(resultsPanelLines(r, 0, 0, 200))) lowPass.push_back(l.y);
    EXPECT_EQ(bandPass, (std::vector<double>{95, 55, 15, -25}));
    EXPECT_EQ(lowPass, (std::vector<double>{90, 40, -10}));
}

TEST(BKLViewResults, OnlyASixEntryDictionaryIsTaken) {
    BKLViewResults panel;
    panel.resize(400, 120);
    panel.displayFilterDesignResults(resultsOf(0.25, -1.0, 0.25, 0.0123));
    const auto shown = panel.displayedLines();

    Dictionary five = resultsOf(0.4, -1.0, 0.4, 0.5);
    five.erase(keys::kFdrDynamicRangeError);
    Dictionary seven = resultsOf(0.4, -1.0, 0.4, 0.5);
    seven["KEYFDR_EXTRA"] = Object::real(1.0);
    for (const Dictionary& d : {five, seven, Dictionary{}}) {
        panel.displayFilterDesignResults(d);
        EXPECT_TRUE(panel.validResultsFlag());
        EXPECT_EQ(linesOf(panel.displayedLines()), linesOf(shown));
    }
    // Before any accepted dictionary, a refused one leaves the panel blank.
    BKLViewResults fresh;
    fresh.displayFilterDesignResults(five);
    EXPECT_FALSE(fresh.validResultsFlag());
    EXPECT_TRUE(fresh.displayedLines().empty());
}

TEST(BKLViewResults, ClearBlanksUntilNewResultsAndTypeSwitchShowsTheStoredHighPoint) {
    BKLViewResults panel;
    panel.resize(400, 120);
    panel.setFreqUnits(1);
    panel.displayFilterDesignResults(resultsOf(5.0, -24.0, 5.0, 0.02));
    // Low Pass to Band Pass without a new design: four lines, the marker as the high point.
    panel.setFilterType(1);
    const auto lines = linesOf(panel.displayedLines());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], (Line{"3dB Point High", "-24.000 KHz", 71}));

    panel.clearDisplay();
    EXPECT_TRUE(panel.displayedLines().empty());
    panel.setFilterType(0);
    panel.setFreqUnits(0);
    EXPECT_TRUE(panel.displayedLines().empty());
    EXPECT_EQ(panel.results().db3Low, 5.0f);  // the numbers stay stored

    panel.displayFilterDesignResults(resultsOf(0.3, -1.0, 0.3, 0.0));
    EXPECT_EQ(linesOf(panel.displayedLines()).front(), (Line{"3dB Point", "0.300 Norm", 90}));
}

TEST(BKLViewResults, NeverShowsNanOrInfinity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    BKLViewResults panel;
    panel.resize(400, 120);
    panel.setFilterType(1);
    panel.displayFilterDesignResults(resultsOf(nan, inf, -inf, 1.0e39));
    const auto lines = linesOf(panel.displayedLines());
    ASSERT_EQ(lines.size(), 4u);
    for (const Line& l : lines) {
        EXPECT_EQ(l.value.find("nan"), std::string::npos) << l;
        EXPECT_EQ(l.value.find("inf"), std::string::npos) << l;
    }
    EXPECT_EQ(lines[0].value, "");
    EXPECT_EQ(lines[2].value, "");
    // A finite value beyond single precision shows as the largest float, in digits.
    EXPECT_EQ(lines[3].value.substr(0, 6), "340282");
    EXPECT_EQ(lines[3].value.substr(lines[3].value.size() - 7), ".000 dB");
}

QImage grab(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    view.render(&image);
    return image;
}

// Dark pixels in rows [top, bottom) and columns [left, right) of the image.
int darkIn(const QImage& image, int left, int right, int top, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) dark += qGray(image.pixel(x, y)) < 100;
    }
    return dark;
}

TEST(BKLViewResults, PixelsShowTheFrameThenTheTextOnItsLines) {
    BKLViewResults panel;
    panel.resize(400, 120);
    QImage image = grab(panel);
    EXPECT_EQ(image.pixel(0, 60), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(399, 119), qRgb(0, 0, 0));
    EXPECT_EQ(darkIn(image, 2, 398, 2, 118), 0);

    panel.displayFilterDesignResults(resultsOf(0.25, -1.0, 0.25, 0.0123));
    image = grab(panel);
    // Line 0 stands on y = 90 from the bottom (device row 30): its 18-pixel text lies above,
    // the labels from x = 20 and the values from x = 180.
    EXPECT_GT(darkIn(image, 20, 170, 12, 30), 40);
    EXPECT_GT(darkIn(image, 180, 300, 12, 30), 40);
    EXPECT_EQ(darkIn(image, 2, 19, 2, 118), 0);  // nothing left of the labels
    EXPECT_EQ(darkIn(image, 2, 398, 2, 10), 0);  // nor above the first line
    EXPECT_TRUE(QFontInfo(chart_style::palatinoFont(18)).family().startsWith("P052"));
}

// ---- Rows under the panel's own lines ----

const std::vector<ResultRow> kRows{
    {"Stopband Atten.", "61.234 dB", false},
    {"Transition", "0.100 Norm", false},
    {"Margin Ap", "0.012 dB", false},
    {"Margin As", "-1.500 dB", true},
};

// A line's height from the top of its panel.
std::vector<double> fromTop(const std::vector<Line>& lines, double height) {
    std::vector<double> rows;
    for (const Line& l : lines) rows.push_back(height - l.y);
    return rows;
}

TEST(BKLViewResults, ExtraRowsFollowTheLinesWhichKeepTheirPlaceAndThePanelGrows) {
    for (const int filterType : {0, 1}) {
        SCOPED_TRACE(filterType);
        BKLViewResults plain;
        plain.resize(400, 120);
        plain.setFilterType(filterType);
        plain.displayFilterDesignResults(resultsOf(0.2, 0.4, 0.2, 0.01));
        const auto own = linesOf(plain.displayedLines());

        BKLViewResults panel;
        panel.resize(400, 120);
        panel.setFilterType(filterType);
        panel.displayFilterDesignResults(resultsOf(0.2, 0.4, 0.2, 0.01));
        panel.setExtraRows(kRows);
        const double h = panel.height();
        EXPECT_EQ(h, 120 + 4 * 24);
        EXPECT_EQ(panel.sizeHint().height(), h);
        EXPECT_EQ(panel.minimumSizeHint().height(), h);

        const auto lines = linesOf(panel.displayedLines());
        ASSERT_EQ(lines.size(), own.size() + kRows.size());
        // The panel's own lines: the same texts at the same distance from the top.
        const std::vector<Line> first(lines.begin(), lines.begin() + own.size());
        for (std::size_t j = 0; j < own.size(); ++j) {
            EXPECT_EQ(first[j].label, own[j].label);
            EXPECT_EQ(first[j].value, own[j].value);
        }
        EXPECT_EQ(fromTop(first, h), fromTop(own, 120));
        // Then the rows in order, a pitch apart, the last as high above the bottom as the last
        // of the panel's own lines is without rows.
        for (std::size_t k = 0; k < kRows.size(); ++k) {
            const Line& row = lines[own.size() + k];
            EXPECT_EQ(row.label, kRows[k].label.toStdString());
            EXPECT_EQ(row.value, kRows[k].value.toStdString());
            EXPECT_EQ(row.y, lines[own.size() + k - 1].y - 24);
        }
        EXPECT_EQ(lines.back().y, own.back().y);

        // Fewer rows shrink it again; none gives back the panel as it was.
        panel.setExtraRows({});
        EXPECT_EQ(panel.height(), 120);
        EXPECT_EQ(linesOf(panel.displayedLines()), own);
        // Blank panel, no rows shown either.
        panel.setExtraRows(kRows);
        panel.clearDisplay();
        EXPECT_TRUE(panel.displayedLines().empty());
    }
}

TEST(BKLViewResults, ARowsValueStandsClearOfItsLabel) {
    BKLViewResults panel;
    panel.displayFilterDesignResults(resultsOf(0.2, -1.0, 0.2, 0.01));
    const QString label = "Stopband Attenuation at the edge";
    panel.setExtraRows({{label, "61.234 dB", false}});
    const auto lines = panel.displayedLines();
    const QFontMetricsF metrics(chart_style::palatinoFont(18));
    EXPECT_GT(lines.back().at.x, 20 + metrics.horizontalAdvance(label));
    EXPECT_GE(panel.sizeHint().width(), lines.back().at.x + metrics.horizontalAdvance("61.234 dB"));
    // The panel's own values stay at 180.
    EXPECT_EQ(lines[1].at.x, 180.0);
}

// Pixels of the warning colour, and dark ones, in rows [top, bottom).
int redIn(const QImage& image, int top, int bottom) {
    int red = 0;
    const QColor want = chart_style::warningRed();
    for (int y = top; y < bottom; ++y) {
        for (int x = 2; x < image.width() - 2; ++x) {
            const QRgb p = image.pixel(x, y);
            red += std::abs(qRed(p) - want.red()) < 40 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    }
    return red;
}

TEST(BKLViewResults, AWarningRowIsRedTheOthersBlackAndStaleMutesBoth) {
    BKLViewResults panel;
    panel.resize(400, 120);
    panel.displayFilterDesignResults(resultsOf(0.2, -1.0, 0.2, 0.01));
    panel.setExtraRows(kRows);
    const int h = panel.height();
    QImage image = grab(panel);
    if (const char* dir = std::getenv("TAVRIN_CHART_PNG"))
        image.save(QString::fromUtf8(dir) + "/results-rows.png");
    // Row k's text stands on its line, its 18-pixel face above it.
    const auto lines = panel.displayedLines();
    const auto band = [&](std::size_t text) {
        const int bottom = static_cast<int>(h - lines[text].at.y);
        return std::pair{bottom - 20, bottom};
    };
    for (std::size_t k = 0; k < kRows.size(); ++k) {
        SCOPED_TRACE(k);
        const auto [top, bottom] = band(lines.size() - 2 * (kRows.size() - k));
        EXPECT_GT(darkIn(image, 20, 380, top, bottom), 40);
        if (kRows[k].warning) {
            EXPECT_GT(redIn(image, top, bottom), 40);
        } else {
            EXPECT_EQ(redIn(image, top, bottom), 0);
        }
    }
    EXPECT_EQ(redIn(image, 0, band(lines.size() - 2).first), 0);  // only in the warning row

    panel.setStale(true);
    image = grab(panel);
    EXPECT_EQ(redIn(image, 0, h), 0);
    EXPECT_EQ(darkIn(image, 2, 398, 2, h - 2), 0);
    // Muted, the warning row still leans to red.
    const auto [top, bottom] = band(lines.size() - 1);
    int reddish = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 20; x < 380; ++x) {
            const QRgb p = image.pixel(x, y);
            reddish += qRed(p) > qGreen(p) + 40 && qRed(p) > qBlue(p) + 40;
        }
    }
    EXPECT_GT(reddish, 20);
}

}  // namespace
