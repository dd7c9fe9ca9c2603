/*
 * Supplies the formula text shown for each test signal function. The three lines of a formula are
 * kept in one comma-separated string; functionDefinition splits the string chosen by index, and
 * funcSignalLines turns the pieces into labels stacked downwards. An index outside the table gives
 * no definition and therefore no labels.
 */
#include "gui/plot/func_signal_geometry.h"

#include <string_view>

#include "signal/signal_keys.h"

namespace tavrin {

namespace {

// One string per function, in function index order: top line, formula line and bottom line
// separated by commas.
constexpr std::string_view kFunctionDefinitions[kFunctionCount] = {
    "      ,x[n] = A cos(2π fₐ nT + Φ) + AGN              ,      ",
    "      ,x[n] = A₁ cos(2π fₐ₁ nT) + A₂ cos(2π fₐ₂ nT) + AGN,      ",
    "               M     ,x[n] = A ∑ cos(2π m fₐ nT + Φ) + AGN          ,               m=1   ",
    "      ,x[n] = A sin(2π fₐ nT + Φ) + AGN              ,      ",
    "      ,x[n] = A₁ sin(2π fₐ₁ nT) + A₂ sin(2π fₐ₂ nT) + AGN,      ",
    "               M     ,x[n] = A ∑ sin(2π m fₐ nT + Φ) + AGN          ,               m=1   ",
    "      ,x[n] = AGN = μ + Rayleigh(σ) cos()           ,      ",
    "      ,x[n] = A₁ sin(2π fₐ₁ nT) * A₂ sin(2π fₐ₂ nT) + AGN,      ",
    "      ,x[n] = A rect(nT/τ) + AGN                     ,      ",
    "      ,x[n] = sinc(β π nT) + AGN                     ,      ",
    "      ,x[n] = sinc²(β π nT) + AGN                    ,      ",
};

constexpr int kTextLeft = 20;
constexpr int kTopLine = 55;
constexpr int kLineSpacing = 25;

}  // namespace

std::optional<std::array<std::string, 3>> functionDefinition(int functionIndex) {
    if (functionIndex < 0 || functionIndex >= kFunctionCount) return std::nullopt;
    const std::string_view text = kFunctionDefinitions[functionIndex];
    // The split relies on exactly two commas per entry: another one inside a formula would push
    // the rest of it into the bottom line. Padding spaces are kept, as they set M and m=1 above
    // and below the sum sign.
    const std::size_t first = text.find(',');
    const std::size_t second = text.find(',', first + 1);
    return std::array<std::string, 3>{std::string(text.substr(0, first)),
                                      std::string(text.substr(first + 1, second - first - 1)),
                                      std::string(text.substr(second + 1))};
}

std::vector<ChartLabel> funcSignalLines(int functionIndex) {
    const auto definition = functionDefinition(functionIndex);
    if (!definition) return {};
    std::vector<ChartLabel> lines;
    for (int j = 0; j < 3; ++j) {
        // Heights count upwards from the bottom of the chart, so the three lines land at 55, 30
        // and 5.
        lines.push_back({{double{kTextLeft}, double(kTopLine - kLineSpacing * j)},
                         (*definition)[static_cast<std::size_t>(j)]});
    }
    return lines;
}

}  // namespace tavrin
