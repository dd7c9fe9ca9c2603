/*
 * Derives from a filter the figures and test data that describe its hardware: product count,
 * latency, HDL name and stimuli. The latency follows from the product count, so changing which
 * taps earn a multiplier moves both. Expected outputs come from running the finished samples
 * through filterSamples with the same filter. No state is kept between calls.
 */
#include "hdl/hdl_design.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace tavrin {

namespace {

// Samples past the filter's length that an impulse and a step run on, to show it settle.
constexpr std::size_t kSettle = 16;
constexpr std::size_t kRandomSamples = 2048;
constexpr std::size_t kChirpSamples = 1024;
constexpr double kChirpAmplitude = 0.9;

std::int64_t fullScale(int width) {
    return (std::int64_t{1} << (width - 1)) - 1;
}

HdlStimulus stimulus(const FixedPointFilter& filter, std::string name,
                     std::vector<std::int64_t> samples) {
    HdlStimulus s{std::move(name), std::move(samples), {}};
    // Reads s.samples because the parameter has already been moved from.
    s.expected = filterSamples(filter, s.samples);
    return s;
}

}  // namespace

int hdlProducts(const FixedPointFilter& filter) {
    const std::size_t n = filter.taps.size();
    const bool paired = filter.symmetry != TapSymmetry::None;
    int products = 0;
    for (std::size_t k = 0; k < (paired ? (n + 1) / 2 : n); ++k)
        if (filter.taps[k] != 0) ++products;
    // At least 1 even when all taps are 0, since hdlLatency subtracts 1 from the count as unsigned
    // and 0 would wrap.
    return std::max(products, 1);
}

int hdlLatency(const FixedPointFilter& filter) {
    const auto products = static_cast<unsigned>(hdlProducts(filter));
    // Gives ceil(log2 P) without floating point: 5 products give bit_width(4) = 3 levels, 4 give
    // 2, and a single product gives 0.
    const int levels = static_cast<int>(std::bit_width(products - 1));
    return 4 + levels;
}

std::string hdlIdentifier(const std::string& designName) {
    // "Low-Pass (2)" becomes "fir_low_pass_2". The prefix's own underscore absorbs leading
    // punctuation. Different names can meet: "a-b" and "a b" both give "fir_a_b".
    std::string id = "fir_";
    for (const char c : designName) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        const bool keep = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9');
        if (keep)
            id += lower;
        else if (id.back() != '_')
            id += '_';
    }
    while (id.size() > 4 && id.back() == '_') id.pop_back();
    if (id == "fir_") id = "fir_design";
    return id;
}

std::vector<HdlStimulus> hdlStimuli(const FixedPointFilter& filter) {
    const int width = filter.format.inputWidth;
    const std::int64_t top = fullScale(width);
    const std::size_t settled = filter.taps.size() + kSettle;
    std::vector<std::int64_t> impulse(settled, 0);
    impulse[0] = top;
    std::vector<std::int64_t> chirp(kChirpSamples);
    for (std::size_t i = 0; i < chirp.size(); ++i) {
        // Frequency rising linearly from 0 to fs/2 over the stimulus.
        const double t = static_cast<double>(i);
        // The phase advances by pi * t / length radians per sample, which approaches pi, half the
        // sample rate, at the end.
        const double phase = std::numbers::pi * t * t / (2.0 * static_cast<double>(chirp.size()));
        chirp[i] = std::llround(kChirpAmplitude * static_cast<double>(top) * std::cos(phase));
    }
    return {stimulus(filter, "impulse", std::move(impulse)),
            stimulus(filter, "step", std::vector<std::int64_t>(settled, top)),
            stimulus(filter, "random", fullScaleRandom(width, kRandomSamples)),
            stimulus(filter, "chirp", std::move(chirp))};
}

std::string hexSample(std::int64_t value, int width) {
    const int digits = (width + 3) / 4;
    // Shifting a 64-bit value by 64 is undefined, so full width has its own mask. The mask also
    // strips sign extension: -1 at width 10 prints as "3ff".
    const std::uint64_t mask = width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
    char text[20];
    std::snprintf(text, sizeof text, "%0*llx", digits,
                  static_cast<unsigned long long>(static_cast<std::uint64_t>(value) & mask));
    return text;
}

}  // namespace tavrin
