#!/bin/sh
# The whole process of dv927 --aggregate over generated data files named by
# --files-from, against the trivial C++ program, on one core: for each
# count of files, rounds that each time a loop of runs of both in turn; the
# median over the rounds of the time a run and of the ratio. Goals: 1,000
# files within 60 times the trivial program, 10,000 within 1,000 times,
# 100,000 within 15,000 times.
# With BENCH_PLAYS=1 the files lie in 20 correlated plays, as in the
# structure bench: ten of correlation 0.3, each holding one of 0.6, MP read
# given the plays (goal: 1,000 files within 300 times the trivial program).
# Usage: bench/aggregate_process_bench.sh [BUILD_FOLDER] [FILES ...]
#   (default: build 1000 10000); BENCH_CPU picks the core (default 0),
#   BENCH_ROUNDS the rounds (default 9).
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 1000 10000
cpu=${BENCH_CPU:-0}
plays=${BENCH_PLAYS:-0}
rounds=${BENCH_ROUNDS:-9}
dv927=$(realpath "$build/cli/dv927")
trivial=$(realpath "$build/bench/trivial_program")
for program in "$dv927" "$trivial"; do
  [ -x "$program" ] || { echo "build $program first (cmake --build $build)" >&2; exit 1; }
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT INT TERM

# N data files of one curve each, as the portfolio bench draws them (F05
# about 3 to 3,000, F05 / F95 from 5 to 50, MP 0.05 to 0.45), and their
# list, as ls gives it.
generate() {
  mkdir -p "$folder/$1"
  awk -v n="$1" -v dir="$folder/$1" -v plays="$plays" 'BEGIN {
    srand(7)
    for (i = 0; i < n; i++) {
      # Play k of 20 holds files k n / 20 onwards; 11 to 20 lie inside 1 to 10.
      if (plays && i % (n / 20) == 0) {
        k = i / (n / 20) + 1
        printf "--play %.3f\n--name play%d\n", 0.5 + 0.5 * rand(), k > (dir "/list")
        if (k > 10) printf "--in play%d\n", k - 10 > (dir "/list")
        printf "--correlation %s\n", (k > 10 ? "0.6" : "0.3") > (dir "/list")
      }
      f05 = exp(1 + 6 * rand()); f95 = f05 / (5 + 45 * rand()); mp = 0.05 + 0.4 * rand()
      name = sprintf("P%06d.DAT", i)
      printf "DORVAK92.7\r\nProspect %d\r\nGenerated\r\nMillions of barrels\r\n1\r\n%.4f\r\n0\r\n%.6g\r\n%.6g\r\n",
             i, mp, f95, f05 > (dir "/" name)
      close(dir "/" name)
      print name > (dir "/list")
    }
  }'
}

# Nanoseconds for RUNS runs of a command, in a loop pinned to the core, so
# that the clock's own start-up is not counted in each run.
timed() {
  runs=$1; shift
  taskset -c "$cpu" sh -c '
    runs=$1; shift
    start=$(date +%s%N)
    while [ "$runs" -gt 0 ]; do "$@" >/dev/null || exit 1; runs=$((runs - 1)); done
    echo $(( $(date +%s%N) - start ))' timed "$runs" "$@"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-8s %12s %12s %10s\n' files "dv927 ms" "trivial ms" ratio
for files in "$@"; do
  generate "$files"
  cd "$folder/$files"
  command="$dv927 --aggregate --files-from list --xlabel Millions"
  [ "$plays" = 0 ] || command="$command --mp given-play"
  # Runs a round: about a fifth of a second of each.
  one=$(timed 1 $command)
  runs=$((200000000 / one)); [ "$runs" -ge 1 ] || runs=1
  trivial_runs=200
  : >"$folder/times"
  round=0
  while [ "$round" -lt "$rounds" ]; do
    a=$(timed "$runs" $command)
    b=$(timed "$trivial_runs" "$trivial")
    echo "$a $b" | awk -v r="$runs" -v t="$trivial_runs" \
      '{ printf "%.6f %.6f %.3f\n", $1 / r / 1e6, $2 / t / 1e6, ($1 / r) / ($2 / t) }' >>"$folder/times"
    round=$((round + 1))
  done
  printf '%-8s %12.2f %12.3f %10.1f\n' "$files" \
    "$(cut -d' ' -f1 "$folder/times" | median)" "$(cut -d' ' -f2 "$folder/times" | median)" \
    "$(cut -d' ' -f3 "$folder/times" | median)"
  cd - >/dev/null
  rm -rf "${folder:?}/$files"
done
