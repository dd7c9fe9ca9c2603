#!/usr/bin/env bash
# Times the primitive kernels and the design and project paths in one go and prints each path's
# median beside the sum of its kernels, its ratio to them and its target; exits non-zero, naming
# each path over its target, when any is: scripts/bench.sh [build folder, default build]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {
  local program=$1 file=$2
  shift 2
  if ! "$build/bench/$program" --benchmark_format=json --benchmark_report_aggregates_only=true \
    "$@" >"$out/$file.json" 2>"$out/$file.err"; then
    cat "$out/$file.err" >&2
    echo "bench.sh: $program failed" >&2
    exit 1
  fi
}
run limits_bench limits --benchmark_repetitions=9
run filter_design_bench filter --benchmark_filter='BM_DesignKaiser16Bit' --benchmark_repetitions=9
run signal_design_bench signal --benchmark_filter='BM_DesignSignal/' --benchmark_repetitions=5 \
  --benchmark_min_time=0.2
run project_model_bench project --benchmark_filter='BM_SumAndFilterRun$' --benchmark_repetitions=9
# Every L, M in 1..12 briefly, to find the slowest few, which are then timed as the others are.
run project_model_bench scan --benchmark_filter='BM_MultirateAutomaticRun' \
  --benchmark_repetitions=3 --benchmark_min_time=0.05
slowest=$(python3 "$here/scripts/bench_ratios.py" --slowest "$out/scan.json")
run project_model_bench multirate --benchmark_filter="^($slowest)\$" --benchmark_repetitions=9
run archive_bench archive --benchmark_filter='BM_DecodeSignal$' --benchmark_repetitions=9
run browse_refresh_bench browse --benchmark_filter='BM_SignalInspectorRefresh|BM_SignalFileBytes' \
  --benchmark_repetitions=5
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
run gui_filter_chart_bench readout_filter --benchmark_filter='BM_PointerMoveToReadout' \
  --benchmark_repetitions=7
run gui_signal_chart_bench readout_signal --benchmark_filter='BM_PointerMoveToReadout' \
  --benchmark_repetitions=7
python3 "$here/scripts/bench_ratios.py" "$out"
