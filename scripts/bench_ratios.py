#!/usr/bin/env python3
"""Sets the median of every timed path beside the sum of the primitive kernels it cannot avoid.

Reads the Google Benchmark JSON files that scripts/bench.sh writes into one folder; with
--slowest FILE, names the six slowest benchmarks of one file instead, as a filter.
"""
import json
import sys
from pathlib import Path


def medians(path):
    """Median real time in microseconds of every benchmark in one JSON file, by name."""
    result = {}
    for entry in json.loads(Path(path).read_text())["benchmarks"]:
        if entry.get("aggregate_name", "median") != "median":
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[entry["time_unit"]]
        result[entry["run_name"]] = entry["real_time"] * scale
    return result


def main(folder):
    folder = Path(folder)
    k = medians(folder / "limits.json")
    fft4k, fft16k = k["BM_FftwReal/4096"], k["BM_FftwReal/16384"]
    log, atan = k["BM_Logarithm/2048"], k["BM_Arctangent/2048"]
    # Filter design: both responses (transform and logarithm), the phase of the double one, the
    # plot array.
    filter_kernels = 2 * fft4k + 2 * log + atan + k["BM_WritePlotArray/4104"]
    # Signal design: the spectrum's transform, a logarithm and a polynomial (the arctangent's
    # cost) per noise sample for its radius and angle, the two plot arrays; and one polynomial
    # per sample for the function itself, except noise alone (6) and the rectangle (8).
    noise_kernels = fft16k + 8 * log + 8 * atan + k["BM_WritePlotArray/24592"]
    # Project run: the designs' samples read, the input and output spectra, the filtering as one
    # taps transform and one inverse of the 16384-point size, the two arrays.
    project_kernels = (k["BM_ReadMemory/49184"] + 4 * fft16k + k["BM_WritePlotArray/49184"])

    rows = []
    f = medians(folder / "filter.json")
    for taps in (25, 255):
        rows.append((f"filter design 16-bit Kaiser N={taps}",
                     f[f"BM_DesignKaiser16Bit/{taps}"], filter_kernels))
    s = medians(folder / "signal.json")
    for name, time in sorted(s.items(), key=lambda item: int(item[0].split("/")[1])):
        function = int(name.split("/")[1])
        kernels = noise_kernels + (0 if function in (6, 8) else 8 * atan)
        rows.append((f"signal design, function {function} with noise", time, kernels))
    p = medians(folder / "project.json")
    rows.append(("Sum & Filter, 255 taps", p["BM_SumAndFilterRun"], project_kernels))
    multirate = medians(folder / "multirate.json")
    worst = max(multirate, key=multirate.get)
    lm = "/".join(worst.split("/")[1:])
    rows.append((f"Multirate worst (L/M {lm})", multirate[worst], project_kernels))

    print("kernels (median us): " + ", ".join(f"{name} {t:.1f}" for name, t in k.items()))
    print(f"{'path':44} {'median us':>10} {'kernels us':>10} {'ratio':>6}")
    for name, time, kernels in rows:
        print(f"{name:44} {time:10.1f} {kernels:10.1f} {time / kernels:6.2f}")


if __name__ == "__main__":
    if sys.argv[1] == "--slowest":
        times = medians(sys.argv[2])
        print("|".join(sorted(times, key=times.get, reverse=True)[:6]))
    else:
        main(sys.argv[1])
