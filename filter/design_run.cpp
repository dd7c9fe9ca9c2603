#include "filter/design_run.h"

#include "filter/ideal_response.h"
#include "filter/quantisation.h"
#include "filter/windows.h"

namespace tavrin {

void designCoefficients(int filterType, int widthIndex, int windowIndex, double parameter,
                        double prototypeCutoff, double centre, std::size_t taps,
                        DesignedCoefficients& out) {
    std::vector<double> samples(taps), ideal(taps), window(taps), windowed(taps);
    out.c.resize(taps);
    out.precision.resize(taps);
    out.integers.resize(taps);
    idealLowPassSamples(prototypeCutoff, samples);
    iDFTforSinc(samples, ideal);
    winfun(windowIndex, parameter, window);
    winSync(window, ideal, windowed);
    filt(filterType, windowed, centre, out.c);
    bitPrecison(widthIndex, out.c, out.dynamicRange, out.dynamicRangeError, out.integers,
                out.precision);
}

}  // namespace tavrin
