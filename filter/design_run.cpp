#include "filter/design_run.h"

#include "filter/ideal_response.h"
#include "filter/quantisation.h"
#include "filter/windows.h"

namespace tavrin {

void designCoefficients(int filterType, int widthIndex, int windowIndex, double parameter,
                        double prototypeCutoff, double centre, std::size_t taps,
                        DesignedCoefficients& out) {
    // Kept between runs so that a design allocates no working arrays; one pair per thread.
    thread_local std::vector<double> ideal, window;
    ideal.resize(taps);
    window.resize(taps);
    out.c.resize(taps);
    out.precision.resize(taps);
    out.integers.resize(taps);
    idealLowPassResponse(prototypeCutoff, ideal);
    winfun(windowIndex, parameter, window);
    // The windowed prototype replaces the window.
    winSync(window, ideal, window);
    filt(filterType, window, centre, out.c);
    bitPrecison(widthIndex, out.c, out.dynamicRange, out.dynamicRangeError, out.integers,
                out.precision);
}

}  // namespace tavrin
