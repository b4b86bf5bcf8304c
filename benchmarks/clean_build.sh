#!/usr/bin/env bash
# Times what a developer waits for after a fresh checkout when the compiler cache is already warm: a clean
# configure and build of everything (program, update program, every test) into an empty build folder.
# The checkout is copied beside this one, so the cache's relative paths match; the first build warms the
# compiler cache when it is cold, the second is the one timed. Only committed work is built.
# usage: bash benchmarks/clean_build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
parent=$(cd .. && pwd)
work=$(mktemp -d "$parent/.clean-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q "$here" "$work/$(basename "$here")"
cd "$work/$(basename "$here")"
export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-include_file_mtime,include_file_ctime}"
configure() { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null; }
configure && cmake --build build -j"$(nproc)" >/dev/null
rm -rf build
start=$(date +%s.%N)
configure && cmake --build build -j"$(nproc)" >/dev/null
end=$(date +%s.%N)
printf 'clean build with a warm cache on %d cores: %.1f s (target <= 60 s on 8 cores; load before: %s)\n' \
  "$(nproc)" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$(cut -d' ' -f1-3 /proc/loadavg)"
