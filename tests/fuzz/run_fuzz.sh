#!/bin/sh
# Runs every fuzz target for a bounded number of runs: run_fuzz.sh BUILD RUNS.
# Each target's corpus grows in BUILD/fuzz-corpus/<target>, seeded from
# tests/fuzz/seeds and the sample data files; a finding is saved in
# BUILD/fuzz-findings and stops the run with a non-zero exit.
set -eu
build=$(cd "$1" && pwd)
runs=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

# The file targets write a small file per input: on a memory file system
# that costs far less. Removed again on every way out.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}" )/dorvak-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM HUP

mkdir -p "$build/fuzz-findings"
for target in data_file_round_trip print_reader print_pipeline parse_number key_decoder \
    files_from_list; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  case $target in
    parse_number)
      cp "$here"/seeds/numbers/* "$corpus"/
      # Every number line of the sample files (line 5 on) as a seed of its own.
      for sample in "$source_dir"/dist/TEST*.DAT; do
        tail -n +5 "$sample" | tr -d '\r' | awk -v dir="$corpus" -v name="$(basename "$sample")" \
          '{ file = dir "/" name "-" NR; printf "%s", $0 > file; close(file) }'
      done
      max_len=400 ;;
    key_decoder)
      cp "$here"/seeds/keys/* "$corpus"/
      max_len=512 ;;
    files_from_list)
      cp "$here"/seeds/files_from/* "$corpus"/
      max_len=16384 ;;
    *)
      cp "$here"/seeds/data_file/* "$source_dir"/dist/TEST*.DAT "$corpus"/
      max_len=4096 ;;
  esac
  echo "== $target: $runs runs"
  if ! TMPDIR="$scratch" "$build/tests/fuzz/${target}_fuzz" -runs="$runs" -max_len="$max_len" \
      -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-findings/$target-" "$corpus" \
      > "$build/fuzz-findings/$target.log" 2>&1; then
    tail -n 40 "$build/fuzz-findings/$target.log"
    echo "fuzz: $target found a fault; the input is in $build/fuzz-findings/" >&2
    exit 1
  fi
  grep -E '^Done|stat::number_of_executed_units' "$build/fuzz-findings/$target.log" || true
done
echo "fuzz: no findings"
