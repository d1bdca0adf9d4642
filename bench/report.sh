#!/usr/bin/env bash
# Builds the release preset (when anything changed), runs every benchmark once and prints one
# table: measure, value, peer, ratio, goal. Peers run side by side with the measure, in the same
# benchmark program. A benchmark that fails or prints no line a row needs shows "failed" or "no
# line" in that row, and the script exits 1 after the table.
#
#   bash bench/report.sh [--no-build] [--keep DIR]
#
# --no-build uses the release build as it is; --keep DIR keeps every benchmark's own output there.
set -uo pipefail
cd "$(dirname "$0")/.."

build=1
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=0 ;;
    --keep) keep="$2"; shift ;;
    *) echo "usage: bash bench/report.sh [--no-build] [--keep DIR]" >&2; exit 2 ;;
  esac
  shift
done

bin=build/release/bench
if [ "$build" = 1 ]; then
  if [ ! -f build/release/build.ninja ]; then
    cmake --preset release >/dev/null || exit 1
  fi
  cmake --build --preset release -j "${BENCH_JOBS:-8}" >/dev/null || {
    echo "the release build failed: cmake --build --preset release" >&2
    exit 1
  }
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# name, then the command (relative to build/release/bench). Missing programs are reported.
run() {
  local name="$1"
  shift
  local exe="$bin/$1"
  shift
  if [ ! -x "$exe" ]; then
    echo "missing: $exe" >"$out/$name.out"
    echo 127 >"$out/$name.rc"
    return
  fi
  echo "running $name" >&2
  "$exe" "$@" >"$out/$name.out" 2>&1
  echo $? >"$out/$name.rc"
}

run level run/run_level_bench
run director run/run_bench
run hop hop/hop_play_bench
run physics physics/physics_step_bench
run store store/store_bench
run progress progress/progress_bench
run startup startup/startup_bench
run heap memory/heap_bench
run render render/render_frame_bench --frames 300
run render_headless render/render_frame_bench --headless --frames 300
run scene_load data/bench_data --benchmark_min_time=0.05 --benchmark_format=csv
run frame_loop frame/bench_frame --benchmark_min_time=0.05 --benchmark_format=csv
# Benchmarks that other folders may add later: run when built.
[ -x "$bin/nrbf/nrbf_bench" ] && run nrbf nrbf/nrbf_bench

if [ -n "$keep" ]; then
  mkdir -p "$keep" && cp "$out"/*.out "$keep"/
fi

python3 - "$out" <<'PY'
import csv, io, os, re, sys

out = sys.argv[1]
rows = []      # (measure, value, peer, ratio, goal)
problems = []

def text(name):
    p = os.path.join(out, name + ".out")
    return open(p, errors="replace").read() if os.path.exists(p) else ""

def ok(name):
    p = os.path.join(out, name + ".rc")
    return os.path.exists(p) and open(p).read().strip() == "0"

def num(s):
    return float(s.replace(",", ""))

def fmt(v, unit=""):
    if v is None:
        return "—"
    if abs(v) >= 100 or (float(v).is_integer() and abs(v) >= 1):
        s = f"{v:,.0f}"
    elif abs(v) >= 10:
        s = f"{v:.1f}"
    else:
        s = f"{v:.3g}" if abs(v) < 1 else f"{v:.2f}"
    return s + (" " + unit if unit else "")

def verdict(v, goal):
    """goal: ('<=', x) or ('>=', x) or None."""
    if goal is None or v is None:
        return ""
    op, x = goal
    met = v <= x if op == "<=" else v >= x
    return " (met)" if met else " (not met)"

def goal_text(goal, unit=""):
    if goal is None:
        return "—"
    op, x = goal
    return ("≤ " if op == "<=" else "≥ ") + fmt(x, unit)

def row(name, measure, pattern, value, unit="", peer=None, ratio=None, goal=None, goal_on=None):
    """pattern: a regex searched in the benchmark's output; value/peer/ratio: functions of the
    match giving numbers; goal_on: which number the goal applies to ('value' or 'ratio')."""
    body = text(name)
    m = re.search(pattern, body, re.M)
    if not m:
        state = "failed" if not ok(name) else "no line"
        rows.append((measure, state, "—", "—", goal_text(goal, unit if goal_on != "ratio" else "")))
        problems.append(f"{name}: {state} for '{measure}'")
        return
    v = value(m)
    p = peer(m) if peer else None
    r = ratio(m) if ratio else (v / p if (p and v is not None) else None)
    judged = r if goal_on == "ratio" else v
    g = goal_text(goal, "" if goal_on == "ratio" else unit) + verdict(judged, goal)
    peer_text = "—"
    if p is not None:
        peer_text = fmt(p, unit)
    rows.append((measure, fmt(v, unit) if not isinstance(v, str) else v, peer_text,
                 fmt(r) if r is not None else "—", g))

f = lambda i: (lambda m: num(m.group(i)))

# The level run (auto-player, headless, level 50).
row("level", "level run: game seconds per wall second", r"([\d.,]+) game seconds per wall second", f(1),
    goal=(">=", 1000))
row("level", "level run: frame cost, median", r"frame cost: median ([\d.]+) us", f(1), "µs", goal=("<=", 17))
row("level", "level run: frame cost, p99", r"frame cost: median [\d.]+ us, p99 ([\d.]+) us", f(1), "µs")
row("level", "level run: heap allocations per frame, median", r"allocations per frame: median ([\d.]+)", f(1),
    goal=("<=", 0))
row("level", "level run: heap allocations per frame, max", r"allocations per frame: median [\d.]+, max ([\d.]+)", f(1))
# One colour-hop game to the auto-player's target score; its steady state recycles cubes and gems.
row("hop", "colour hop: frame cost, median", r"frame cost: median ([\d.]+) us", f(1), "µs")
row("hop", "colour hop: heap allocations per frame, median", r"allocations per frame: median ([\d.]+)", f(1),
    goal=("<=", 0))
row("hop", "colour hop: heap allocations per frame, max", r"allocations per frame: median [\d.]+, max ([\d.]+)", f(1))
row("hop", "colour hop: heap allocations per recycled row", r"([\d.]+) per row", f(1))
row("director", "run director alone: game seconds per wall second", r"game seconds per wall second: ([\d.,]+)", f(1))

# Physics: the engine's step against Bullet doing the same contact-pair work; the ratio from the
# benchmark's summary line, the times from its table.
for n, limit in ((100, 1.05), (300, 1.10)):
    body = text("physics")
    summary = re.search(rf"physics step / bullet, {n} bodies: p50 ([\d.]+), p99 ([\d.]+)", body)
    engine = re.search(rf"^{n}\s+engine\s+([\d.]+)us\s+([\d.]+)us", body, re.M)
    peer = re.search(rf"^{n}\s+bullet\+pairs\s+([\d.]+)us\s+([\d.]+)us", body, re.M)
    for i, pc in ((1, "p50"), (2, "p99")):
        measure = f"physics step, {n} bodies, {pc} (peer: Bullet + pairs)"
        if not summary:
            state = "failed" if not ok("physics") else "no line"
            rows.append((measure, state, "—", "—", goal_text(("<=", limit))))
            problems.append(f"physics: {state} for '{measure}'")
            continue
        r = num(summary.group(i))
        rows.append((measure, fmt(num(engine.group(i)), "µs") if engine else "—",
                     fmt(num(peer.group(i)), "µs") if peer else "—", fmt(r),
                     goal_text(("<=", limit)) + verdict(r, ("<=", limit))))

# Store and progress: the longest call on the game thread.
row("store", "longest store call (peer: raw SQLite upsert)",
    r"longest store call: ([\d.]+) ms \(raw SQLite upsert: ([\d.]+) ms\)", f(1), "ms", peer=f(2), goal=("<=", 1))
row("store", "store: first call of a fresh install, longest",
    r"first call of a fresh install: p50 [\d.]+ ms, longest ([\d.]+) ms \(raw SQLite upserts: p50 [\d.]+ ms, longest ([\d.]+) ms\)",
    f(1), "ms", peer=f(2), goal=("<=", 1))
row("store", "store: first set after open, longest",
    r"first set after open: p50 [\d.]+ ms, longest ([\d.]+) ms \(raw SQLite upsert: p50 [\d.]+ ms, longest ([\d.]+) ms\)",
    f(1), "ms", peer=f(2), goal=("<=", 1))
row("store", "store: a set every frame, longest",
    r"set every frame[^:]*: p50 [\d.]+ ms, longest ([\d.]+) ms \(raw SQLite upsert: p50 [\d.]+ ms, longest ([\d.]+) ms\)",
    f(1), "ms", peer=f(2), goal=("<=", 1))
row("store", "store: open (before the first frame)", r"store open: ([\d.]+) ms \(raw SQLite open: ([\d.]+) ms\)",
    f(1), "ms", peer=f(2))
row("store", "store: write-ahead log, most in a tight loop",
    r"write-ahead log in the tight loop: at most (\d+) bytes, bound (\d+) bytes \(raw SQLite: (\d+) bytes\)",
    lambda m: num(m.group(1)) / 1048576, "MB", peer=lambda m: num(m.group(3)) / 1048576,
    goal=None)
row("progress", "progress: fresh-install first frame, longest",
    r"fresh-install first frame: p50 [\d.]+ ms, longest ([\d.]+) ms", f(1), "ms", goal=("<=", 1))

# Start-up and memory.
row("startup", "start to first frame (offscreen; peer: empty SDL2 + GL app)",
    r"^start to first frame: game ([\d.]+) ms, empty SDL2 \+ GL app ([\d.]+) ms, ratio ([\d.]+)",
    f(1), "ms", peer=f(2), ratio=f(3), goal=("<=", 1.5), goal_on="ratio")
row("startup", "start to first frame, fresh install",
    r"^start to first frame, fresh install: game ([\d.]+) ms, empty SDL2 \+ GL app ([\d.]+) ms, ratio ([\d.]+)",
    f(1), "ms", peer=f(2), ratio=f(3), goal=("<=", 1.5), goal_on="ratio")
row("heap", "peak heap, headless run", r"peak heap, headless run[^:]*: ([\d.]+) MB", f(1), "MB", goal=("<=", 20))
row("heap", "peak heap, windowed run (offscreen; peer: empty SDL2 + GL app)",
    r"peak heap, windowed run[^:]*: ([\d.]+) MB \(empty SDL2 \+ GL app: ([\d.]+) MB\)", f(1), "MB", peer=f(2),
    goal=("<=", 150))

# Whole frames of the render bench (500 lit cubes and a full UI).
row("render", "GL frame, 500 cubes + UI (offscreen), median", r"frames \d+ at \d+x\d+ \(offscreen\): median ([\d.]+) ms",
    f(1), "ms")
row("render_headless", "the same frame with the null renderer, median",
    r"frames \d+ at \d+x\d+ \(null renderer\): median ([\d.]+) ms", f(1), "ms")

# Microbenchmarks (Google Benchmark, CSV): one row each, real time per iteration.
for name, label in (("scene_load", "scene files"), ("frame_loop", "frame loop")):
    body = text(name)
    start = body.find("name,iterations")
    if start < 0:
        rows.append((f"{label}: (no results)", "failed" if not ok(name) else "no line", "—", "—", "—"))
        problems.append(f"{name}: no results")
        continue
    for rec in csv.DictReader(io.StringIO(body[start:])):
        try:
            t = float(rec["real_time"])
        except (KeyError, ValueError):
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}.get(rec.get("time_unit", ""), None)
        if scale is None:
            continue
        t *= scale
        t, unit = (t, "s") if t >= 1 else (t * 1e3, "ms") if t >= 1e-3 else (t * 1e6, "µs") if t >= 1e-6 else (t * 1e9, "ns")
        rows.append((f"{label}: {rec['name']}", fmt(t, unit), "—", "—", "—"))

# The model save file: its table's round-trip rows (microseconds and heap allocations a call).
if os.path.exists(os.path.join(out, "nrbf.rc")):
    found = False
    for m in re.finditer(r"^\s*(\d+) models: round trip\s+(\d+)\s+([\d.]+)\s+(\d+)\s*$", text("nrbf"), re.M):
        rows.append((f"model file, {m.group(1)} models: round trip ({m.group(2)} bytes)", fmt(num(m.group(3)), "µs"),
                     "—", "—", "—"))
        rows.append((f"model file, {m.group(1)} models: heap allocations per round trip", fmt(num(m.group(4))),
                     "—", "—", "—"))
        found = True
    if not found:
        rows.append(("model file: round trip", "failed" if not ok("nrbf") else "no line", "—", "—", "—"))
        problems.append("nrbf: no round-trip line")

for name in sorted(n[:-3] for n in os.listdir(out) if n.endswith(".rc")):
    if not ok(name):
        problems.append(f"{name}: exit {open(os.path.join(out, name + '.rc')).read().strip()}")

head = ("measure", "value", "peer", "ratio", "goal")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(5)]
line = lambda r: "  ".join(c.ljust(widths[i]) if i == 0 else c.rjust(widths[i]) if i < 4 else c for i, c in enumerate(r))
print(line(head))
print("  ".join("-" * w for w in widths))
for r in rows:
    print(line(r))
if problems:
    print()
    for p in sorted(set(problems)):
        print("problem: " + p)
    sys.exit(1)
PY
