#!/usr/bin/env bash
# kalvo-inspect on the generated document of 1,000,000 values against `wc -l`
# on the same file (goal: within 20 times its wall time), and its peak memory
# per value from /usr/bin/time -v (goal: at most 64 bytes). The output goes to
# a file, so that its size is shown and the writing is counted in full.
# Run by hand from the top of the tree after building kalvo-inspect and
# bench_million_values:  bench/store/bench_store_json.sh [BUILD [RUNS]]
set -euo pipefail
build="${1:-build}"
runs="${2:-5}"
inspect="$build/dist/kalvo-inspect"
[[ -x $inspect ]] || { echo "no $inspect: build kalvo-inspect first"; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is not installed (apt-get install time)"; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

document="$out/bench.VEK"
values=$("$build/bench/store/bench_million_values" "$document")
cat "$document" >/dev/null # both commands start from a file in the page cache

# Wall time of one run of the command in microseconds, read from the shell's
# own clock (no process start in the measure); its output is kept.
timed() {
    rm -f "$out/output" # truncating the last run's output is not this run's work
    local start=${EPOCHREALTIME/./} end
    "$@" >"$out/output"
    end=${EPOCHREALTIME/./}
    echo $((end - start))
}

ratios=()
wcs=()
inspects=()
for ((run = 0; run < runs; ++run)); do
    wc=$(timed wc -l "$document")
    ins=$(timed "$inspect" "$document")
    wcs+=("$wc")
    inspects+=("$ins")
    ratios+=("$(awk -v a="$ins" -v b="$wc" 'BEGIN { printf "%.2f", a / b }')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

/usr/bin/time -v "$inspect" "$document" 2>"$out/time.txt" >"$out/output"
peakKb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out/time.txt")

echo "document:     $(stat -c %s "$document") bytes, $values values"
echo "output:       $(stat -c %s "$out/output") bytes"
echo "wc -l:        median $(awk -v n="$(median "${wcs[@]}")" 'BEGIN { printf "%.1f", n / 1e3 }') ms"
echo "kalvo-inspect: median $(awk -v n="$(median "${inspects[@]}")" 'BEGIN { printf "%.1f", n / 1e3 }') ms"
echo "ratio:        median $(median "${ratios[@]}") of $runs runs (${ratios[*]})"
echo "memory:       peak $peakKb kB, $(awk -v k="$peakKb" -v n="$values" 'BEGIN { printf "%.1f", k * 1024 / n }') bytes per value"
