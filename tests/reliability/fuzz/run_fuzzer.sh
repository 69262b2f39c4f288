#!/usr/bin/env bash
# Runs one fuzzer for SECONDS on a copy of its corpus (new inputs never land in the repository).
#   run_fuzzer.sh FUZZER CORPUS_DIR SECONDS [more libFuzzer flags]
# A crash leaves its input beside the copy and fails the run.
set -euo pipefail
fuzzer=$1 corpus=$2 seconds=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-$(basename "$fuzzer")-XXXXXX")
mkdir -p "$work/corpus"
cp -r "$corpus"/. "$work/corpus/"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$@" "$work/corpus" >"$work/output.txt" 2>&1 || status=$?
grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$work/output.txt" | tail -2 || true
if [ $status -ne 0 ]; then
  tail -40 "$work/output.txt"
  echo "fuzzer failed; its input and output are in $work" >&2
  exit $status
fi
rm -rf "$work"
