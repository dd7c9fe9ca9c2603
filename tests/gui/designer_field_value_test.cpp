// Reading a text field as a number, the way every designer window reads its entries.
#include <optional>

#include "designer_test_main.h"
#include "gui/widgets/text_value.h"

namespace tavrin {
namespace {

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
