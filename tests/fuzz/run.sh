#!/usr/bin/env bash
# Replays every fuzz target's seed corpora, then fuzzes each target for a while.
#
# Usage: tests/fuzz/run.sh BUILD_DIR [SECONDS]   (BUILD_DIR configured with -DVELMORA_FUZZ=ON and
# built with the velmora_fuzz target; SECONDS per target, default 60, 0 replays only).
# What a run finds lands in BUILD_DIR/fuzz/work/<target>/ (new inputs) and
# BUILD_DIR/fuzz/artifacts/ (crashes, leaks, timeouts), and fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-60}
fuzz=$build/fuzz
mkdir -p "$fuzz/artifacts"

targets=()
for exe in "$fuzz"/fuzz_*; do
  [[ -x $exe && -f $exe ]] && targets+=("$(basename "$exe")")
done
[[ ${#targets[@]} -gt 0 ]] || { echo "fuzz: no targets in $fuzz (build velmora_fuzz)" >&2; exit 1; }

for target in "${targets[@]}"; do
  corpora=()
  for dir in "$root/tests/fuzz/corpus/$target" "$fuzz/seeds/$target"; do
    [[ -d $dir ]] && corpora+=("$dir")
  done
  common=(-timeout=25 -rss_limit_mb=3072 -print_final_stats=1
          "-artifact_prefix=$fuzz/artifacts/$target-")
  echo "== $target: replaying ${corpora[*]}"
  "$fuzz/$target" "${common[@]}" -runs=0 "${corpora[@]}"
  if [[ $seconds -gt 0 ]]; then
    echo "== $target: fuzzing for $seconds s"
    mkdir -p "$fuzz/work/$target"
    "$fuzz/$target" "${common[@]}" -max_total_time="$seconds" "$fuzz/work/$target" "${corpora[@]}"
  fi
done
