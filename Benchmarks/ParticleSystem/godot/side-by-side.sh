#!/bin/bash
# Side by side: one emitter of 10,000 particles for 600 frames at 60 steps per second, in the
# engine (BM_SideBySideEmitterFrame: update, render values and billboards on one thread) and in the
# Debian package of Godot 3.2's CPU particles (the process's CPU time with the emitter emitting
# minus the same run without emission, medians of five). Both run on one core, three times; prints
# both per frame and the ratio (the target is at most 0.5).
#   Benchmarks/ParticleSystem/godot/side-by-side.sh [BUILD_DIR]   (a Release build; default build-rel)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build-rel}
core=${CORE:-$(($(nproc) - 1))}
bench=$build/Benchmarks/ParticleSystem/ZorvoParticleSystemBenchmarks
if [ ! -x "$bench" ]; then
  echo "build $bench first: cmake --build $build --target ZorvoParticleSystemBenchmarks" >&2
  exit 2
fi
if ! command -v godot3-server > /dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "godot3-server is missing: install the Debian package godot3-server (as root)" >&2
    exit 2
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q godot3-server > /dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/project.godot" "$here/main.gd" "$here/main.tscn" "$work/"
HOME=$work python3 - "$work" "$bench" "$core" <<'PY'
import json, resource, subprocess, sys
work, bench, core = sys.argv[1], sys.argv[2], sys.argv[3]

def godot_cpu(extra):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(["taskset", "-c", core, "godot3-server", "--path", work, "--fixed-fps", "60", "--"] + extra,
                   check=True, capture_output=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

def engine_frame():
    # The engine logs to standard output; the figures go to a file of their own.
    result = work + "/engine.json"
    subprocess.run(["taskset", "-c", core, bench, "--benchmark_filter=SideBySide", "--benchmark_out=" + result,
                    "--benchmark_out_format=json"], check=True, capture_output=True)
    with open(result) as f:
        run = json.load(f)["benchmarks"][0]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
    return run["cpu_time"] * scale

# Process start-up varies by tens of milliseconds between runs: medians of five runs each.
def median(values):
    values = sorted(values)
    return values[len(values) // 2]

for attempt in range(3):
    particles = median([godot_cpu([]) for _ in range(5)])
    idle = median([godot_cpu(["--idle"]) for _ in range(5)])
    godot = (particles - idle) / 600.0
    ours = median([engine_frame() for _ in range(5)])
    print("run %d: engine %.3f ms per frame, Godot 3.2 CPU particles %.3f ms per frame (%.2f s - %.2f s idle over 600),"
          " ratio %.2f" % (attempt + 1, ours * 1e3, godot * 1e3, particles, idle, ours / godot))
PY
