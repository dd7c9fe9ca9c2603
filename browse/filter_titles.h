#pragma once

#include <array>
#include <span>
#include <string>

#include "filter/filter_keys.h"
#include "platform/Object.h"

namespace tavrin {

// The titles of the filter choice lists, by index, as the inspectors and the export show them.
inline constexpr std::array<const char*, 3> kFilterTypeTitles{"Low Pass", "Band Pass", "High Pass"};
inline constexpr std::array<const char*, kWindowCount> kWindowTypeTitles{
    "Rectangular", "Blackman",        "Hamming",  "Hann",   "Blackman-Harris", "Cosine",
    "Nutall",      "Blackman-Nutall", "Flat Top", "Kaiser", "Chebyshev"};
inline constexpr std::array<const char*, kWidthLast + 1> kBitWidthTitles{
    "Double", "20-bit", "19-bit", "18-bit", "17-bit", "16-bit", "15-bit",
    "14-bit", "13-bit", "12-bit", "11-bit", "10-bit", "9-bit",  "8-bit"};
inline constexpr std::array<const char*, 3> kUnitsFieldTitles{"Norm", "KHz", "MHz"};

// The title the index number selects; empty for anything but a whole number inside the list.
std::string titleOfIndex(std::span<const char* const> titles, const Object& index);

}  // namespace tavrin
