#!/usr/bin/env python3
"""Sets the median of every timed path beside the sum of the primitive kernels it cannot avoid.

Reads the Google Benchmark JSON files that scripts/bench.sh writes into one folder, NAME.K.json
for the K-th process of each program, prints each path's ratio to its kernels beside its target
and exits with status 1, naming each path over its target, when any is; with --slowest FOLDER
NAME, names the six slowest benchmarks of one program instead, as a filter.
"""
import json
import statistics
import sys
from fnmatch import fnmatch
from pathlib import Path

# The largest ratio of median to kernels each path may take: the first pattern that matches a
# path's name gives its target.
TARGETS = [
    ("filter design 16-bit Kaiser N=255", 1.3),
    ("signal file decode", 1.2),
    ("Multirate worst *", 1.3),
    ("signal design, function *", 1.3),
    ("*", 1.5),
]


def target(path):
    """The target ratio of a path by its name."""
    return next(limit for pattern, limit in TARGETS if fnmatch(path, pattern))


def process_medians(path):
    """Median real time in microseconds of every benchmark in one process's JSON file, by name."""
    result = {}
    for entry in json.loads(Path(path).read_text())["benchmarks"]:
        if entry.get("aggregate_name", "median") != "median":
            continue
        if entry.get("error_occurred"):
            sys.exit(f"{path}: {entry['run_name']} failed: {entry.get('error_message', '')}")
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[entry["time_unit"]]
        result[entry["run_name"]] = entry["real_time"] * scale
    return result


def runs(folder, name):
    """The JSON files of every process of the program whose files are called name."""
    files = sorted(Path(folder).glob(f"{name}.*.json"))
    if not files:
        sys.exit(f"{folder}: no results of {name}")
    return files


def medians(folder, name):
    """Median over the processes of each benchmark's median, in microseconds, by name."""
    per_process = [process_medians(path) for path in runs(folder, name)]
    return {benchmark: statistics.median(times[benchmark] for times in per_process)
            for benchmark in per_process[0]}


def rows(folder):
    """(path, median us, kernels us) of every timed path."""
    k = medians(folder, "limits")
    fft4k, fft16k = k["BM_FftwReal/4096"], k["BM_FftwReal/16384"]
    log, atan = k["BM_Logarithm/2048"], k["BM_Arctangent/2048"]
    # Filter design: both responses (transform and logarithm, the fastest of the response's own and
    # the vector library's bare one), the phase of the double one, the plot array.
    response_log = min(log, k["BM_LogarithmVector/2048"])
    filter_kernels = 2 * fft4k + 2 * response_log + atan + k["BM_WritePlotArray/4104"]
    # Signal design: the spectrum's transform, a logarithm and a cosine per noise sample for its
    # radius and angle (the fastest of the own series and the vector library, both measured), the
    # two plot arrays; and one cosine per sample for the function itself, except noise alone (6)
    # and the rectangle (8).
    vector_log = min(k["BM_LogarithmVector/16384"], 8 * log)
    vector_cos = min(k["BM_CosineVector/16384"], 8 * atan)
    noise_kernels = fft16k + vector_log + vector_cos + k["BM_WritePlotArray/24592"]
    # Project run: the designs' samples read, the input and output spectra, the filtering as one
    # taps transform and one inverse of the 16384-point size, the two arrays.
    project_kernels = (k["BM_ReadMemory/49184"] + 4 * fft16k + k["BM_WritePlotArray/49184"])

    result = []
    f = medians(folder, "filter")
    for taps in (25, 255):
        result.append((f"filter design 16-bit Kaiser N={taps}",
                       f[f"BM_DesignKaiser16Bit/{taps}"], filter_kernels))
    s = medians(folder, "signal")
    for name, time in sorted(s.items(), key=lambda item: int(item[0].split("/")[1])):
        function = int(name.split("/")[1])
        kernels = noise_kernels + (0 if function in (6, 8) else vector_cos)
        result.append((f"signal design, function {function} with noise", time, kernels))
    p = medians(folder, "project")
    result.append(("Sum & Filter, 255 taps", p["BM_SumAndFilterRun"], project_kernels))
    multirate = medians(folder, "multirate")
    worst = max(multirate, key=multirate.get)
    lm = "/".join(worst.split("/")[1:])
    result.append((f"Multirate worst (L/M {lm})", multirate[worst], project_kernels))
    # A whole signal file decoded, against a minimal reader walking the same references.
    a = medians(folder, "archive")
    result.append(("signal file decode", a["BM_DecodeSignal"], k["BM_SignalFileWalk"]))
    return k, result


# Paths held to a time of their own rather than to kernels: (path, target in microseconds).
TIME_TARGETS = [
    ("signal inspector refresh, per file beyond its bytes", 50.0),
    ("pointer move to readout, filter chart 1920 x 1080", 300.0),
    ("pointer move to readout, signal time chart", 300.0),
    ("pointer move to readout, signal spectrum chart", 300.0),
]


def timed_rows(folder):
    """(path, median us) of every path held to a time of its own."""
    b = medians(folder, "browse")
    files = next(entry["files"] for entry in json.loads(runs(folder, "browse")[0].read_text())
                 ["benchmarks"] if entry["run_name"] == "BM_SignalFileBytes" and "files" in entry)
    per_file = (b["BM_SignalInspectorRefresh"] - b["BM_SignalFileBytes"]) / files
    f = medians(folder, "readout_filter")
    s = medians(folder, "readout_signal")
    return [("signal inspector refresh, per file beyond its bytes", per_file),
            ("pointer move to readout, filter chart 1920 x 1080",
             f["BM_PointerMoveToReadout/width:1920/height:1080"]),
            ("pointer move to readout, signal time chart", s["BM_PointerMoveToReadout/chart:0"]),
            ("pointer move to readout, signal spectrum chart", s["BM_PointerMoveToReadout/chart:1"])]


def main(folder):
    """Prints the table; answers the exit status, 1 when a path is over its target."""
    kernels, table = rows(Path(folder))
    print("kernels (median us): " + ", ".join(f"{name} {t:.1f}" for name, t in kernels.items()))
    print(f"{'path':44} {'median us':>10} {'kernels us':>10} {'ratio':>6} {'target':>6}")
    over = []
    for path, time, floor in table:
        ratio, limit = time / floor, target(path)
        mark = "  OVER" if ratio > limit else ""
        print(f"{path:44} {time:10.1f} {floor:10.1f} {ratio:6.2f} {limit:6.2f}{mark}")
        if ratio > limit:
            over.append(f"OVER TARGET: {path}: {ratio:.3f} times its kernels, target {limit:.2f}")
    limits = dict(TIME_TARGETS)
    for path, time in timed_rows(Path(folder)):
        limit = limits[path]
        mark = "  OVER" if time > limit else ""
        print(f"{path:55} {time:10.1f} us, target {limit:.1f} us{mark}")
        if time > limit:
            over.append(f"OVER TARGET: {path}: {time:.1f} us, target {limit:.1f} us")
    for line in over:
        print(line, file=sys.stderr)
    return 1 if over else 0


if __name__ == "__main__":
    if sys.argv[1] == "--slowest":
        times = medians(sys.argv[2], sys.argv[3])
        print("|".join(sorted(times, key=times.get, reverse=True)[:6]))
    else:
        sys.exit(main(sys.argv[1]))
