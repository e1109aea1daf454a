#!/usr/bin/env bash
# kalvo-archive add of a generated document of 10,000 surveys (40 values each)
# into a new SQLite archive, against kalvo-inspect on the same document with
# its output to /dev/null (goal: at most 3 times its wall time), and the
# archive's size, indexes included, against the document's (goal: no larger).
# Run by hand from the top of the tree after building kalvo-archive,
# kalvo-inspect and bench_archive:  bench/archive/bench_archive.sh [BUILD [RUNS]]
set -euo pipefail
build="${1:-build}"
runs="${2:-5}"
archive_tool="$build/dist/kalvo-archive"
inspect="$build/dist/kalvo-inspect"
maker="$build/bench/archive/bench_archive"
for program in "$archive_tool" "$inspect" "$maker"; do
    [[ -x $program ]] || { echo "no $program: build it first"; exit 1; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
document="$out/bench.VEK"
"$maker" document "$document" 10000 40
cat "$document" >/dev/null # both commands start from a file in the page cache

# Wall time of one run of the command in microseconds, from the shell's own
# clock; its standard output is thrown away.
timed() {
    local start=${EPOCHREALTIME/./} end
    "$@" >/dev/null
    end=${EPOCHREALTIME/./}
    echo $((end - start))
}

ratios=()
for ((run = 0; run < runs; ++run)); do
    rm -f "$out"/archive.sqlite*
    ins=$(timed "$inspect" "$document")
    add=$(timed "$archive_tool" --database "sqlite:$out/archive.sqlite" add "$document")
    ratio=$(awk -v a="$add" -v b="$ins" 'BEGIN { printf "%.2f", a / b }')
    ratios+=("$ratio")
    printf 'run %d: kalvo-inspect %6.1f ms, kalvo-archive add %7.1f ms, ratio %s\n' \
        "$run" "$(awk -v t="$ins" 'BEGIN { print t / 1000 }')" \
        "$(awk -v t="$add" 'BEGIN { print t / 1000 }')" "$ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "median ratio: $median (goal: at most 3)"
documentBytes=$(stat -c %s "$document")
archiveBytes=$(du -cb "$out"/archive.sqlite* | tail -1 | cut -f1)
echo "document $documentBytes bytes, archive $archiveBytes bytes (goal: no larger)"
