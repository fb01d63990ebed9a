#!/bin/sh
# Whole-process start-up of dv927 --estimates against a trivial C++ program,
# side by side: the wall time per run (the mean of RUNS runs, alternating)
# and the peak resident size. Goal: dv927 within 3 ms and 6 MB.
# Usage: bench/startup_bench.sh [BUILD_FOLDER] [RUNS]
set -eu
build=${1:-build}
runs=${2:-500}
dv927=$build/cli/dv927
trivial=$build/bench/trivial_program
data=$(dirname "$0")/../dist/TEST2.DAT
for program in "$dv927" "$trivial"; do
  [ -x "$program" ] || { echo "build $program first (cmake --build $build)" >&2; exit 1; }
done

now_ns() { date +%s%N; }
# Each program's runs timed as one loop, so that the clock's own start-up
# (a `date` process) is not counted in every run; the loops alternate.
loop() {
  n=$1; shift
  while [ "$n" -gt 0 ]; do "$@" >/dev/null; n=$((n - 1)); done
}
dv927_ns=0
trivial_ns=0
rounds=10
round=0
while [ "$round" -lt "$rounds" ]; do
  start=$(now_ns); loop $((runs / rounds)) "$dv927" --estimates "$data"; end=$(now_ns)
  dv927_ns=$((dv927_ns + end - start))
  start=$(now_ns); loop $((runs / rounds)) "$trivial"; end=$(now_ns)
  trivial_ns=$((trivial_ns + end - start))
  round=$((round + 1))
done
runs=$((runs / rounds * rounds))
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
printf '%-26s %8s %8s\n' program "ms/run" "peak KB"
printf '%-26s %8.2f %8s\n' "dv927 --estimates" "$(echo "$dv927_ns / $runs / 1000000" | bc -l)" \
  "$(rss "$dv927" --estimates "$data")"
printf '%-26s %8.2f %8s\n' "trivial C++ program" "$(echo "$trivial_ns / $runs / 1000000" | bc -l)" \
  "$(rss "$trivial")"
printf 'shared libraries of dv927: %s\n' "$(ldd "$dv927" | wc -l)"
