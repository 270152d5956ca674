#!/usr/bin/env bash
# The performance table of docs/benchmarks.md: whole processes measured side by side with hyperfine, each
# group in several rounds so that a busy machine slows every command of a round alike. A figure
# is the median over the rounds of a command's median time divided by its reference's.
#
#   cmake --preset bench && cmake --build --preset bench && bench/compare.sh [BUILD_DIR]
#
# Needs hyperfine, deutex, python3-omg (Debian's /usr/bin/python3) and freedoom2.wad.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
rounds=${ROUNDS:-5}
grimloft=$build/grimloft
wadinfo=$build/wadinfo
floor=$build/bench/minimal_io
makewads=$build/bench/grimloft_bench
freedoom=${FREEDOOM2:-/usr/share/games/doom/freedoom2.wad}
python=/usr/bin/python3
deutex=$(command -v deutex || echo /usr/games/deutex)

for f in "$grimloft" "$wadinfo" "$floor" "$makewads"; do
    [ -x "$f" ] || { echo "compare.sh: $f is missing; build the bench preset first" >&2; exit 1; }
done
for f in hyperfine "$deutex" "$python" "$freedoom"; do
    command -v "$f" >/dev/null || [ -e "$f" ] || { echo "compare.sh: $f is missing" >&2; exit 1; }
done

# deutex lower-cases the main WAD's folder as DOS would: the work folder's name has no capitals.
work=${TMPDIR:-/tmp}/grimloft-compare-$$
mkdir -m 700 "$work"
trap 'rm -rf "$work"' EXIT
"$makewads" --make-board "$work/PLAIN.WAD" 0
"$makewads" --make-board "$work/BIG.WAD" 30000
for n in 1000 10000 100000 1000000; do
    "$makewads" --make-wad "$work/e$n.wad" "$n"
done
# deutex lists a WAD against a main one, read too; the same file serves as both.
mkdir "$work/main"
ln -s "$freedoom" "$work/main/doom2.wad"
cat >"$work/omg_ls.py" <<'EOF'
import sys
import omg
wad = omg.WadIO(sys.argv[1])
for e in wad.entries:
    print("%9s Off:%8x Len:%8x" % (e.name, e.ptr, e.size))
EOF

# group NAME RUNS COMMAND...: the commands, measured together in each of the rounds.
group() {
    local name=$1 runs=$2
    shift 2
    for r in $(seq "$rounds"); do
        hyperfine -N --style none --warmup 3 --runs "$runs" --output=null \
            --export-json "$work/$name.$r.json" "$@" >/dev/null

    done
}

group board 40 "$grimloft 12 $work/PLAIN.WAD" "$floor $work/PLAIN.WAD" \
    "$grimloft 12 $work/BIG.WAD" "$floor $work/BIG.WAD"
group freedoom 10 "$wadinfo -dir $freedoom" "$deutex -doom2 $work/main -wadir $freedoom" \
    "$python $work/omg_ls.py $freedoom"
for n in 1000 10000 100000 1000000; do
    runs=$([ "$n" = 1000000 ] && echo 10 || echo 30)
    group "e$n" "$runs" "cat $work/e$n.wad" "$wadinfo -dir $work/e$n.wad" \
        "$wadinfo -types $work/e$n.wad" "$wadinfo -ranges $work/e$n.wad"
done

"$python" - "$work" "$rounds" <<'EOF'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])

def medians(group):
    """Per command, its median in each round (ms)."""
    per = None
    for r in range(1, rounds + 1):
        res = json.load(open(f"{work}/{group}.{r}.json"))["results"]
        per = per or [[] for _ in res]
        for i, x in enumerate(res):
            per[i].append(x["median"] * 1e3)
    return per

def row(label, group, i, j, target=""):
    m = medians(group)
    ratio = statistics.median(a / b for a, b in zip(m[i], m[j]))
    print(f"| {label} | {statistics.median(m[i]):.2f} | {statistics.median(m[j]):.2f} "
          f"| {ratio:.2f} | {target} |")

print(f"Medians over {rounds} rounds; times in ms.\n")
print("| Comparison | Tool (ms) | Reference (ms) | Ratio | Target |")
print("|---|---:|---:|---:|---|")
row("`grimloft 12`, plain board / floor", "board", 0, 1, "≤ 1.1")
row("`grimloft 12`, 30,000 extra lines / floor", "board", 2, 3, "≤ 1.3")
row("`wadinfo -dir` / `deutex -wadir`, freedoom2.wad", "freedoom", 0, 1)
row("`wadinfo -dir` / python3-omg listing, freedoom2.wad", "freedoom", 0, 2)
row("`-dir` / `cat`, 1,000,000 entries", "e1000000", 1, 0, "≤ 5")
row("`-types` / `-dir`, 1,000,000 entries", "e1000000", 2, 1, "≤ 2")
row("`-ranges` / `cat`, 1,000,000 entries", "e1000000", 3, 0, "≤ 3")

print("\nGrowth with the directory's size; each tool's median in ms and its ratio to `cat`.\n")
print("| Entries | `cat` | `-dir` | `-types` | `-ranges` |")
print("|---:|---:|---:|---:|---:|")
for n in (1000, 10000, 100000, 1000000):
    m = medians(f"e{n}")
    cells = [f"{statistics.median(m[0]):.2f}"]
    for i in (1, 2, 3):
        ratio = statistics.median(a / b for a, b in zip(m[i], m[0]))
        cells.append(f"{statistics.median(m[i]):.2f} ({ratio:.1f}x)")
    print(f"| {n:,} | " + " | ".join(cells) + " |")
EOF
