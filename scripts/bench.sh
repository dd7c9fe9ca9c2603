#!/usr/bin/env bash
# Times the primitive kernels and the design and project paths in one go and prints each path's
# median beside the sum of its kernels, its ratio to them and its target; exits non-zero, naming
# each path over its target, when any is: scripts/bench.sh [build folder, default build]
# Every program runs in three processes, one after another, and each figure is the median of their
# medians: one process's timings can sit apart from the next one's (where its pages landed), and
# kernels and paths are timed in different processes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {
  local program=$1 file=$2 process
  shift 2
  for process in 1 2 3; do
    if ! "$build/bench/$program" --benchmark_format=json --benchmark_report_aggregates_only=true \
      "$@" >"$out/$file.$process.json" 2>"$out/$file.err"; then
      cat "$out/$file.err" >&2
      echo "bench.sh: $program failed" >&2
      exit 1
    fi
  done
}
run limits_bench limits --benchmark_repetitions=3
run filter_design_bench filter --benchmark_filter='BM_DesignKaiser16Bit' --benchmark_repetitions=3
run signal_design_bench signal --benchmark_filter='BM_DesignSignal/' --benchmark_repetitions=3 \
  --benchmark_min_time=0.2
run project_model_bench project --benchmark_filter='BM_SumAndFilterRun$' --benchmark_repetitions=3
# Every L, M in 1..12 briefly, to find the slowest few, which are then timed as the others are.
run project_model_bench scan --benchmark_filter='BM_MultirateAutomaticRun' \
  --benchmark_repetitions=1 --benchmark_min_time=0.05
slowest=$(python3 "$here/scripts/bench_ratios.py" --slowest "$out" scan)
run project_model_bench multirate --benchmark_filter="^($slowest)\$" --benchmark_repetitions=3
run archive_bench archive --benchmark_filter='BM_DecodeSignal$' --benchmark_repetitions=3
run browse_refresh_bench browse --benchmark_filter='BM_SignalInspectorRefresh|BM_SignalFileBytes' \
  --benchmark_repetitions=3
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
run gui_filter_chart_bench readout_filter --benchmark_filter='BM_PointerMoveToReadout' \
  --benchmark_repetitions=3
run gui_signal_chart_bench readout_signal --benchmark_filter='BM_PointerMoveToReadout' \
  --benchmark_repetitions=3
python3 "$here/scripts/bench_ratios.py" "$out"
