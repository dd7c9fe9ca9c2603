// Reading a text field as a number, the way every designer window reads its entries.
#include <cmath>
#include <limits>

#include "designer_test_main.h"
#include "gui/widgets/text_value.h"

namespace tavrin {
namespace {

TEST(FieldValue, LeadingNumberIsReadAndTheRestIgnored) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0.0},         {"abc", 0.0},        {"  48", 48.0},  {"12abc", 12.0},
        {"-0.25", -0.25},  {"+3", 3.0},         {"1e3", 1000.0}, {"2.5e-1x", 0.25},
        {"1,5", 1.0},      {".5", 0.5},         {"1e400", inf},  {"-1e400", -inf},
        {"inf", inf},      {"-Infinity", -inf}, {"0x10", 0.0},   {"1e-400", 0.0},
        {"\t7 taps", 7.0}, {"- 1", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(doubleValueOfText(c.text), c.expected);
    }
    EXPECT_TRUE(std::isnan(doubleValueOfText("nan")));
}

TEST(FieldValue, WholeTextMustBeOneNumberAndACommaIsADecimalPoint) {
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"", 0.0},
        {"   ", 0.0},
        {" 48 ", 48.0},
        {"4,5", 4.5},
        {"-0,25", -0.25},
        {"1e3", 1000.0},
        {"4x", std::nullopt},
        {"4,5,6", std::nullopt},
        {"1,5.2", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {",", std::nullopt},
        {"abc", std::nullopt},
        {"12 taps", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberOfFieldText(c.text), c.expected);
    }
}

}  // namespace
}  // namespace tavrin
