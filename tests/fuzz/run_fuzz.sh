#!/bin/sh
# run_fuzz.sh FUZZER CORPUS: fuzzes for $FUZZ_SECONDS seconds (60 by default), starting
# from a copy of the seed corpus so the repository's stays as it is.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$2"/* "$work"/
"$1" -max_total_time="${FUZZ_SECONDS:-60}" -print_final_stats=1 "$work"
