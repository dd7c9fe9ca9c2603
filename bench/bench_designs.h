/*
 * Fills signal and filter records in memory with made-up but repeatable values. Each builder
 * depends only on its argument i, so the same i gives the same record on every run, while
 * different i give records that differ. Fields that take one common number are set in a loop over
 * pointers to setters, and each coefficient or sample list is built first and then moved into its
 * record.
 */
#pragma once

// Designs as the designers save them, for the benchmarks that fill a library.
#include <cmath>
#include <cstdint>
#include <utility>

#include "filter/BKLFilter.h"
#include "platform/Object.h"
#include "signal/BKLSignal.h"

namespace tavrin::bench {

// A noisy cosine: 16384 distinct reals, as the designer saves them.
inline BKLSignal noisyCosine(int i) {
    BKLSignal s;
    s.setSamplingFreq(Object::real(300.0 + i));
    s.setYStepIndex(Object::real(0));
    s.setFreqUnits(Object::integer(0));
    s.setVoltUnits(Object::integer(0));
    // The braced list needs setters of one signature, since auto must deduce a single pointer
    // type.
    for (auto setter : {&BKLSignal::setParm1, &BKLSignal::setParm2, &BKLSignal::setParm3,
                        &BKLSignal::setParm4, &BKLSignal::setParm5, &BKLSignal::setParm6})
        (s.*setter)(Object::real(1.0 + i));
    Array samples;
    for (int n = 0; n < 16384; ++n)
        samples.push_back(Object::real(std::cos(0.1 * n + i) + 1e-3 * std::sin(7.3 * n)));
    s.setSampledSignalArray(Object::array(std::move(samples)));
    return s;
}

// A 101-tap 16-bit design with its three coefficient lists.
inline BKLFilter savedFilter(int i) {
    BKLFilter f;
    for (auto setter :
         {&BKLFilter::setFilterType, &BKLFilter::setWindowType, &BKLFilter::setUnitsType})
        (f.*setter)(Object::integer(i % 3));
    f.setFilterWidth(Object::integer(5));
    // These fields share one number that shifts with i: 0.25 at i = 0, 0.449 at i = 199.
    for (auto setter : {&BKLFilter::setDfThetaSamplingFreq, &BKLFilter::setDfFilterLengthN,
                        &BKLFilter::setDfBetaUpsilon, &BKLFilter::setDfThetaCutoffFreqNormalized,
                        &BKLFilter::setDfThetaCenterFreqNormalized, &BKLFilter::setDfGimeldbLow,
                        &BKLFilter::setDfGimeldbHigh, &BKLFilter::setDfGimeldbBandwidth,
                        &BKLFilter::setDfPassbandRipple, &BKLFilter::setDfDynamicRange,
                        &BKLFilter::setDfDynamicRangeError})
        (f.*setter)(Object::real(0.25 + 1e-3 * i));
    Array integers, reals, precise;
    for (int n = 0; n < 101; ++n) {
        // The added 0.5 keeps the divisor off zero: at n = 50 it is 0.5. The largest value, about
        // 0.591 at n = 49, scales to about 19366.6, well inside 16 bits.
        const double c = std::sin(0.3 * (n - 50) + 1e-9) / (n - 50 + 0.5);
        integers.push_back(Object::integer(static_cast<std::int64_t>(c * 32767)));
        reals.push_back(Object::real(c));
        // Rounds to the nearest multiple of 1/32767, so 0.59104 at n = 49 is stored as
        // 19367/32767.
        precise.push_back(Object::real(std::round(c * 32767) / 32767));
    }
    f.setIntegerCoefficients(Object::array(std::move(integers)));
    f.setFilterCoefficients(Object::array(std::move(reals)));
    f.setFilterPrecisionCoefficients(Object::array(std::move(precise)));
    return f;
}

}  // namespace tavrin::bench
