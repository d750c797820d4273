#!/bin/bash
# Side by side at 1024x768, vsync off, on llvmpipe: the engine's camera frame (offscreen, glFinish in
# each frame, 100 repetitions of one frame each: min and median frame of 100) and Godot 3.2's GLES2
# and GLES3 drivers (Debian's godot3 in Xvfb, the same scene in GDScript: min and median of 100 frames). Prints
# each one's figures and the ratio of the engine's median to Godot's faster driver. Scenes:
#   sprites  10,000 sprites of one texture, blended (BM_SpriteFrame10000; target at most 0.8)
#   cubes    1,000 lit cubes under one directional light (BM_LitCubeFrame1000; target at most 0.5)
#   Benchmarks/Renderers/godot/side-by-side.sh [sprites|cubes] [BUILD_DIR]   (a Release build; default build-rel)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
scene=sprites
case "${1:-}" in
  sprites|cubes) scene=$1; shift ;;
esac
build=${1:-$root/build-rel}
if [ "$scene" = cubes ]; then
  target=ZorvoLitCubeFrameBenchmarks; filter=BM_LitCubeFrame1000; godot_scene=res://cubes.tscn
else
  target=ZorvoSpriteFrameBenchmarks; filter=BM_SpriteFrame10000; godot_scene=res://main.tscn
fi
bench=$build/Benchmarks/Renderers/$target
if [ ! -x "$bench" ]; then
  echo "build $bench first: cmake --build $build --target $target" >&2
  exit 2
fi
if ! command -v godot3 > /dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "godot3 is missing: install the Debian package godot3 (as root)" >&2
    exit 2
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q godot3 > /dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/project.godot" "$here/main.gd" "$here/main.tscn" "$here/cubes.gd" "$here/cubes.tscn" "$work/"
HOME=$work python3 - "$work" "$bench" "$filter" "$godot_scene" <<'PY'
import json, os, re, subprocess, sys
work, bench, filter, scene = sys.argv[1:5]

def godot(driver):
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
    out = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "godot3", "--path", work,
                          "--video-driver", driver, "--resolution", "1024x768", scene],
                         env=env, check=True, capture_output=True, text=True).stdout
    found = re.search(r"frames min ([0-9.]+) median ([0-9.]+)", out)
    if not found:
        sys.exit("no frame figures from Godot's %s driver:\n%s" % (driver, out))
    return float(found.group(1)), float(found.group(2))

def engine():
    result = work + "/engine.json"
    subprocess.run([bench, "--benchmark_filter=^" + filter + "(/|$)", "--benchmark_repetitions=100", "--benchmark_min_time=0",
                    "--benchmark_out=" + result, "--benchmark_out_format=json"], check=True, capture_output=True)
    with open(result) as f:
        runs = [r for r in json.load(f)["benchmarks"] if r.get("run_type") == "iteration"]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[runs[0]["time_unit"]]
    times = sorted(r["real_time"] * scale for r in runs)
    cpu = sorted(r["cpu_time"] * scale for r in runs)
    return times[0], times[len(times) // 2], cpu[len(cpu) // 2]

for attempt in range(3):
    gles2 = godot("GLES2")
    gles3 = godot("GLES3")
    ours = engine()
    best = min(gles2[1], gles3[1])
    print("run %d: engine min %.2f median %.2f ms (main-thread CPU %.2f ms); Godot GLES2 min %.2f median %.2f ms;"
          " GLES3 min %.2f median %.2f ms; ratio to the faster %.2f"
          % (attempt + 1, ours[0], ours[1], ours[2], gles2[0], gles2[1], gles3[0], gles3[1], ours[1] / best))
PY
