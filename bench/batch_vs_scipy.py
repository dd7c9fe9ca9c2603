#!/usr/bin/python3
"""Times 10,000 filter designs: tavrin-cli batch on every core against one scipy process.

The same sweep on both sides: N from 25 to 255, the eleven windows, low, band and high pass.
scipy designs each with firwin and measures it with freqz on 2048 points (the magnitude in dB and
the phase, as our designs do); tavrin-cli batch reads the requests on standard input and prints
every design (coefficients, integers, measurements). Prints the median wall time of each over
the runs (ours with its process start-up, scipy's loop after its imports) and their ratio.

    /usr/bin/python3 bench/batch_vs_scipy.py build/tavrin-cli [--runs 5] [--jobs N]

Needs python3-scipy and python3-numpy (Debian), for this measurement only.
"""
import argparse
import json
import statistics
import subprocess
import time

WINDOWS = ["rectangular", "blackman", "hamming", "hann", "blackman-harris", "cosine", "nutall",
           "blackman-nutall", "flat-top", "kaiser", "chebyshev"]
TYPES = ["lowpass", "bandpass", "highpass"]
DESIGNS = 10_000


def requests():
    """The sweep as batch requests."""
    for i in range(DESIGNS):
        window = WINDOWS[i % len(WINDOWS)]
        kind = TYPES[(i // len(WINDOWS)) % len(TYPES)]
        request = {"command": "filter", "taps": 25 + 2 * (i % 116), "window": window, "type": kind,
                   "cutoff": 0.1 + 0.05 * (i % 7) if kind != "bandpass" else 0.1}
        if kind == "bandpass":
            request["center"] = 0.5
        if window in ("kaiser", "chebyshev"):
            request["param"] = 2.0 + i % 5
        yield request


def scipy_window(request):
    """The scipy window of a request."""
    name = request["window"]
    return {"rectangular": "boxcar", "blackman": "blackman", "hamming": "hamming", "hann": "hann",
            "blackman-harris": "blackmanharris", "cosine": "cosine", "nutall": "nuttall",
            "blackman-nutall": ("general_cosine", [0.3635819, 0.4891775, 0.1365995, 0.0106411]),
            "flat-top": "flattop", "kaiser": ("kaiser", request.get("param", 0.0)),
            "chebyshev": ("chebwin", 60)}[name]


def run_scipy(sweep):
    """Seconds one scipy process takes over the sweep, once numpy and scipy are imported."""
    import numpy as np
    from scipy import signal
    start = time.perf_counter()
    for r in sweep:
        kind, taps = r["type"], r["taps"]
        if kind == "bandpass":
            edges = [r["center"] - r["cutoff"], r["center"] + r["cutoff"]]
            h = signal.firwin(taps, edges, window=scipy_window(r), pass_zero=False)
        else:
            h = signal.firwin(taps, r["cutoff"], window=scipy_window(r), pass_zero=kind == "lowpass")
        _, response = signal.freqz(h, worN=2048)
        magnitude = 20 * np.log10(np.maximum(np.abs(response), 1e-300))
        phase = np.unwrap(np.angle(response))
        assert magnitude.size == phase.size == 2048
    return time.perf_counter() - start


def run_batch(cli, text, jobs):
    """Seconds tavrin-cli batch takes over the sweep, start-up included."""
    words = [cli, "batch"] + (["--jobs", str(jobs)] if jobs else [])
    start = time.perf_counter()
    done = subprocess.run(words, input=text, capture_output=True, text=True, check=False)
    seconds = time.perf_counter() - start
    lines = done.stdout.splitlines()
    assert len(lines) == DESIGNS, (len(lines), done.stderr[:500])
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cli")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=0, help="batch --jobs (default all cores)")
    args = parser.parse_args()
    sweep = list(requests())
    text = "".join(json.dumps(r) + "\n" for r in sweep)
    ours = statistics.median(run_batch(args.cli, text, args.jobs) for _ in range(args.runs))
    one = statistics.median(run_batch(args.cli, text, 1) for _ in range(args.runs))
    theirs = statistics.median(run_scipy(sweep) for _ in range(args.runs))
    print(f"{DESIGNS} designs, median of {args.runs} runs")
    print(f"scipy, one process:          {theirs:.3f} s")
    print(f"tavrin-cli batch --jobs 1:   {one:.3f} s")
    print(f"tavrin-cli batch (all jobs): {ours:.3f} s   {theirs / ours:.1f}x faster than scipy")


if __name__ == "__main__":
    main()
