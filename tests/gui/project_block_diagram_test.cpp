// The block diagrams of both project kinds: where the blocks, wires and labels go as the view
// changes size, and what the painted view shows.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>

#include "designer_test_main.h"
#include "gui/charts/BKLViewBlockDiagram.h"
#include "gui/plot/block_diagram_geometry.h"
#include "gui/plot/chart_style.h"

namespace tavrin {
namespace {

// Gives the first label with this text, or null. The pointer leads into g.labels, so g must
// outlive it. Texts such as "fs" occur several times, and only the first of them can be reached
// this way.
const DiagramLabel* labelOf(const BlockDiagramGeometry& g, const std::string& text) {
    const auto it = std::find_if(g.labels.begin(), g.labels.end(),
                                 [&](const DiagramLabel& l) { return l.label.text == text; });
    return it == g.labels.end() ? nullptr : &*it;
}

// Keeps the order of the labels and their repeats, so a comparison with an expected list checks
// both.
std::vector<std::string> texts(const BlockDiagramGeometry& g) {
    std::vector<std::string> all;
    for (const DiagramLabel& l : g.labels) all.push_back(l.label.text);
    return all;
}

TEST(BlockDiagramGeometry, KindOneIsTheSumAndFilterModelAndAnyOtherTheMultirateModel) {
    using Texts = std::vector<std::string>;
    const Texts sumAndFilter = {"x₁[n]", "fs",   "x₂[n]", "fs", "Sum & Filter Model", "x[n]", "fs",
                                "∑",     "H[n]", "y[n]",  "fs"};
    const Texts multirate = {"x₁[n]", "fs",   "x₂[n]", "fs",  "Multirate Model",
                             "x[n]",  "fs",   "∑",     "↑L",  "w[m]",
                             "Lfs",   "H[m]", "p[m]",  "Lfs", "↓M",
                             "y[k]",  "Lfs/M"};
    const struct {
        int index;
        const Texts* labels;
        // One block is the filter alone; three are the filter with the up-sampler and the
        // down-sampler. Indexes 0 and 7 stand for the values that fall back to the multirate
        // model.
        std::size_t blocks;
    } cases[] = {{1, &sumAndFilter, 1}, {2, &multirate, 3}, {0, &multirate, 3}, {7, &multirate, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const BlockDiagramGeometry g = blockDiagramGeometry(c.index, 900, 200);
        EXPECT_EQ(texts(g), *c.labels);
        EXPECT_EQ(g.blocks.size(), c.blocks);
    }
}

TEST(BlockDiagramGeometry, BlocksMoveWithTheWidthButKeepTheirSize) {
    const struct {
        int index;
        double junction;  // share of the width
        // Shares of the width as well, listed like the fills: the filter first, then the
        // up-sampler and the down-sampler. At width 700 the multirate centres are 420, 280 and
        // 560.
        std::vector<double> centres;
        std::vector<double> widths;
        std::vector<QColor> fills;  // in fill order
    } cases[] = {
        {1, 1.0 / 3, {2.0 / 3}, {80}, {chart_style::filterColor()}},
        {2,
         1.0 / 5,
         {3.0 / 5, 2.0 / 5, 4.0 / 5},
         {80, 50, 50},
         {chart_style::filterColor(), chart_style::multiColor(), chart_style::multiColor()}},
    };
    for (const auto& c : cases) {
        for (const double width : {700.0, 1400.0}) {
            for (const double height : {180.0, 300.0}) {
                SCOPED_TRACE(testing::Message() << c.index << " " << width << "x" << height);
                const BlockDiagramGeometry g = blockDiagramGeometry(c.index, width, height);
                const double mid = height / 2;
                EXPECT_DOUBLE_EQ(g.junction.x, c.junction * width);
                EXPECT_DOUBLE_EQ(g.junction.y, mid);
                EXPECT_EQ(g.junctionRadius, 20);
                ASSERT_EQ(g.blocks.size(), c.centres.size());
                for (std::size_t b = 0; b < g.blocks.size(); ++b) {
                    const DiagramBlock& block = g.blocks[b];
                    // The origin is the lower-left corner, so half the width is added to reach the
                    // centre. The filter at width 700 runs from 380 to 460 around 420.
                    EXPECT_DOUBLE_EQ(block.origin.x + block.width / 2, c.centres[b] * width);
                    // Half of the block height of 100 lies below the middle line. At height 180
                    // the block spans 40 to 140, at height 300 it spans 100 to 200.
                    EXPECT_DOUBLE_EQ(block.origin.y, mid - 50);
                    EXPECT_EQ(block.width, c.widths[b]);
                    EXPECT_EQ(block.height, 100);
                    EXPECT_EQ(block.fill, c.fills[b]);
                }
                // The inputs come in at three and one quarter of the height, the output leaves
                // at the right edge on the middle line.
                EXPECT_EQ(g.wires[0].front(), (ChartPoint{0, 0.75 * height}));
                // With y growing upwards, the first input meets the junction circle at its top and
                // the second at its bottom, 20 being the radius.
                EXPECT_EQ(g.wires[0].back(), (ChartPoint{g.junction.x, mid + 20}));
                EXPECT_EQ(g.wires[1].back(), (ChartPoint{g.junction.x, mid - 20}));
                EXPECT_EQ(g.wires.back().back(), (ChartPoint{width, mid}));
            }
        }
    }
}

TEST(BlockDiagramGeometry, ALowDiagramShrinksItsBlocksUnderTheTitleAndATallOneKeepsThem) {
    for (const int kind : {1, 2}) {
        // The first three heights are below the limit of 152 used further down, and only 200 is
        // above it. At 110 a full block centred on the middle line would reach up to 105, while
        // the title has to start at 88 or lower to fit.
        for (const double height : {110.0, 130.0, 150.0, 200.0}) {
            SCOPED_TRACE(std::to_string(kind) + " at " + std::to_string(height));
            const BlockDiagramGeometry g = blockDiagramGeometry(kind, 640, height);
            const DiagramLabel* title =
                labelOf(g, kind == 1 ? "Sum & Filter Model" : "Multirate Model");
            ASSERT_NE(title, nullptr);
            // The title's face stands about 22 px tall above its lower-left corner.
            EXPECT_LE(title->label.at.y + 22.0, height);
            for (const DiagramBlock& b : g.blocks) {
                EXPECT_GE(b.origin.y, 0.0);
                EXPECT_LE(b.origin.y + b.height, title->label.at.y);
                // At 200 a full block ends at 150, which leaves room below a title at 0.85 of the
                // height, 170.
                if (height >= 152.0) {
                    EXPECT_DOUBLE_EQ(b.height, 100.0);
                }
            }
        }
    }
}

TEST(BlockDiagramGeometry, WiresJoinEachBlockToTheNextWithoutCrossingIt) {
    // At width 1000 the junction is at 200 with radius 20, so its wire starts at 220. The samplers
    // at 400 and 800 reach 25 to each side, the filter at 600 reaches 40, and the last wire ends
    // at the right edge. This gives the spans below.
    const BlockDiagramGeometry g = blockDiagramGeometry(2, 1000, 200);
    // Junction to up-sampler, up-sampler to filter, filter to down-sampler, down-sampler out.
    const std::vector<std::pair<double, double>> spans = {
        {220, 375}, {425, 560}, {640, 775}, {825, 1000}};
    ASSERT_EQ(g.wires.size(), 2 + spans.size());
    // The first two wires are the inputs, so the span with index i belongs to wire 2 + i.
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_DOUBLE_EQ(g.wires[2 + i].front().x, spans[i].first) << i;
        EXPECT_DOUBLE_EQ(g.wires[2 + i].back().x, spans[i].second) << i;
    }
}

TEST(BlockDiagramGeometry, LabelsKeepTheirOffsetsFromTheirPlaces) {
    const double w = 1000, h = 240, mid = 120;
    const BlockDiagramGeometry g = blockDiagramGeometry(2, w, h);
    // The offsets are in pixels and do not scale with the view: at width 1000 "↑L" starts at 387,
    // 13 left of its block's centre. The 16.666666 has to keep exactly these digits, since
    // EXPECT_DOUBLE_EQ allows only a few units in the last place and 50.0 / 3 would already differ
    // too much.
    const struct {
        const char* text;
        double x, y;
        bool large;
    } cases[] = {
        {"x₁[n]", 15, 0.75 * h, false},           {"Multirate Model", 2 * w / 5, 0.85 * h, true},
        {"↑L", 2 * w / 5 - 13, mid - 12.5, true}, {"↓M", 4 * w / 5 - 16.666666, mid - 12.5, true},
        {"w[m]", w / 2 - 25, mid, false},         {"Lfs/M", w - 55, mid - 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DiagramLabel* label = labelOf(g, c.text);
        ASSERT_NE(label, nullptr);
        EXPECT_DOUBLE_EQ(label->label.at.x, c.x);
        EXPECT_DOUBLE_EQ(label->label.at.y, c.y);
        EXPECT_EQ(label->large, c.large);
    }
    // The other model has its own places, with the title 25 right of the junction at a third of
    // the width and "H[n]" 22 left of the filter's centre at two thirds.
    const BlockDiagramGeometry one = blockDiagramGeometry(1, w, h);
    EXPECT_DOUBLE_EQ(labelOf(one, "Sum & Filter Model")->label.at.x, w / 3 + 25);
    EXPECT_DOUBLE_EQ(labelOf(one, "H[n]")->label.at.x, 2 * w / 3 - 22);
}

// The image has the size of the view, so a pixel position in it equals a position in the view.
QImage render(BKLViewBlockDiagram& view, int width, int height) {
    view.resize(width, height);
    QImage image(width, height, QImage::Format_ARGB32);
    view.render(&image);
    return image;
}

// Compares red, green and blue, each of which may differ by up to 5; alpha is not looked at.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 6 && std::abs(a.green() - b.green()) < 6 &&
           std::abs(a.blue() - b.blue()) < 6;
}

TEST(BlockDiagramView, PaintsTheFilledBlocksWithTheirOutlinesOverTheFill) {
    BKLViewBlockDiagram view;
    // A new view starts at index 0, so the multirate index is set explicitly before painting.
    EXPECT_EQ(view.blockDiagramIndex(), 0);
    view.newBlockDiagramWithIndex(2);
    for (const int width : {700, 1200}) {
        SCOPED_TRACE(width);
        const QImage image = render(view, width, 200);
        // Device rows count from the top; the blocks span rows 50 to 150.
        const int filter = 3 * width / 5;
        // Both widths divide by 5, so the integer centres are exact: 420 and 280 at width 700, 720
        // and 480 at width 1200.
        const int sampler = 2 * width / 5;
        // Row 60 is 10 rows inside the block and above its label, which sits near the middle row
        // 100, so the pixel shows the plain fill.
        EXPECT_TRUE(near(image.pixelColor(filter, 60), chart_style::filterColor()));
        EXPECT_TRUE(near(image.pixelColor(sampler, 60), chart_style::multiColor()));
        EXPECT_TRUE(near(image.pixelColor(4 * width / 5, 60), chart_style::multiColor()));
        // The outline stays black where the fill meets it, and the blocks stay 80 wide.
        EXPECT_LT(image.pixelColor(filter - 40, 100).lightness(), 100);
        EXPECT_LT(image.pixelColor(filter + 40, 100).lightness(), 100);
        // Four pixels outside the filter's left edge, and well above the wire on row 100, the
        // background must show.
        EXPECT_EQ(image.pixelColor(filter - 44, 60), QColor(Qt::white));
    }
    view.newBlockDiagramWithIndex(1);
    const QImage one = render(view, 900, 200);
    // At width 900 this model has its filter centred at 600. The up-sampler of the other model
    // would be centred at 360, and the junction at 300 reaches only to 320, so that pixel stays
    // white.
    EXPECT_TRUE(near(one.pixelColor(600, 60), chart_style::filterColor()));
    EXPECT_EQ(one.pixelColor(360, 60), QColor(Qt::white));  // no up-sampler in this diagram
}

}  // namespace
}  // namespace tavrin
