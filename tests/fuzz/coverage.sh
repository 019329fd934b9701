#!/usr/bin/env bash
# Line coverage of the fuzz targets' seed corpora: builds the targets with clang's source-based
# coverage in BUILD_DIR (a Debug tree, so lines are not merged away), replays every target's
# corpora once (no fuzzing) and prints the report for the core and the desktop program (tests
# excluded), plus the total line.
#
# Usage: tests/fuzz/coverage.sh BUILD_DIR [SOURCE_DIR]   (SOURCE_DIR defaults to this checkout,
# so an older revision extracted elsewhere can be measured with the same script).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: coverage.sh BUILD_DIR [SOURCE_DIR]}
source=$(cd "${2:-$here}" && pwd)
flags="-fprofile-instr-generate -fcoverage-mapping"

cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON "-DCMAKE_C_FLAGS=$flags" \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate" >/dev/null
cmake --build "$build" -j 2 --target velmora_fuzz >/dev/null
build=$(cd "$build" && pwd)
profiles=$build/coverage
rm -rf "$profiles"
mkdir -p "$profiles"

objects=()
for exe in "$build"/fuzz/fuzz_*; do
  [[ -x $exe && -f $exe ]] || continue
  target=$(basename "$exe")
  corpora=()
  for dir in "$source/tests/fuzz/corpus/$target" "$build/fuzz/seeds/$target"; do
    [[ -d $dir ]] && corpora+=("$dir")
  done
  LLVM_PROFILE_FILE="$profiles/$target-%p.profraw" "$exe" -runs=0 -timeout=60 "${corpora[@]}" \
    >"$profiles/$target.log" 2>&1
  objects+=(-object "$exe")
done

llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/merged.profdata"
# The source tree's own files, less the tests and whatever the build generated.
llvm-cov report "${objects[@]:1}" -instr-profile "$profiles/merged.profdata" \
  -ignore-filename-regex="^($source/tests/|$build/)" "$source" | sed "s|$source/||"
