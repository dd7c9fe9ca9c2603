#pragma once

// The signal-sized keyed archive the archive benchmarks read: one record of 13 numbers and a list
// of 16384 reals, about 16,400 archived objects with 2-byte references.
#include <cmath>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace tavrin::bench {

inline std::vector<Record> signalArchive() {
    Record r{"BKLSignal", {}};
    r.fields["samplingFreq"] = Object::real(300.0);
    r.fields["yStepIndex"] = Object::real(3.0);
    r.fields["freqUnits"] = Object::integer(0);
    r.fields["voltUnits"] = Object::integer(0);
    for (int k = 1; k <= 6; ++k) r.fields["parm" + std::to_string(k)] = Object::real(0.5 * k);
    r.fields["maxAmplitude"] = Object::real(1.25);
    r.fields["minAmplitude"] = Object::real(-1.25);
    r.fields["maxFreq"] = Object::real(150.0);
    Array samples;
    for (int i = 0; i < 16384; ++i) samples.push_back(Object::real(std::sin(0.01 * i) + 1e-7 * i));
    r.fields["sampledSignalArray"] = Object::array(std::move(samples));
    return {r};
}

}  // namespace tavrin::bench
