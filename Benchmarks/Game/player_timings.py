#!/usr/bin/env python3
"""What a player waits for, measured on the player itself: a release build's player, headless on the
software rasteriser (llvmpipe) at its 1024 x 768 screen, against the test game server in its game
mode (a new player's state of its own from the sample's rules, every request answered from it, the
walks' answers on purpose over it), playing Benchmarks/Game/player-timings.walk.

    player_timings.py BUILD [WORK]

BUILD is a release build folder holding zorvo-player, zorvo-make-game-sample and test-game-server
(cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release; cmake --build build-rel --target
zorvo-player zorvo-make-game-sample test-game-server); WORK (default BUILD/PlayerTimings) receives
the sample, the logs and the screenshots. Every line the player prints is stamped as it arrives, and
the walk's lines mark the spans:

  start-up       from the player's launch to the login window (window 101) shown
  login          from the quick start's tap to the account's role window (102), and from the role's
                 creation to the main window (2) over the home scene with no request left waiting
  main frame     240 frames on the main window once it has settled
  battle frame   240 frames of the first stage's battle on auto, from its second turn on
  memory         resident and peak resident memory when the main window is up

The player paces its frames to the display's refresh (a frame every 1/30 s, or 1/60 s when the game
asks for it), sleeping until the next one. A frame's own time is its wall time less that sleep: the
main thread is sampled about every millisecond (/proc/PID/task/PID/syscall: running, in the pacing's
clock_nanosleep, or waiting in another call). Where the time goes is read from the kernel's
accounting of the player's threads over the span (/proc/PID/task/TID/schedstat: time on a
processor): the main thread (the game, the scene and the command stream), the software rasteriser's
threads and the rest, per frame. The start-up's and the login's own lines ("Start-up:
...", the walk's actions) are stamped too, so the report shows where their time goes.
"""

import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Tools", "GameSample", "checks"))
import check_game_run  # noqa: E402  (the run's server and sample steps)

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WALK = os.path.join(ROOT, "Benchmarks", "Game", "player-timings.walk")
# The answers the walks take on purpose, over the game mode.
SCENARIO = os.path.join(ROOT, "Tools", "TestGameServer", "Scenarios", "game-sample-on-purpose.scenario")
FRAMES = 240


def find(build, name):
    for folder, _, files in os.walk(build):
        if name in files and os.access(os.path.join(folder, name), os.X_OK):
            return os.path.join(folder, name)
    sys.exit("player_timings: no %s in %s" % (name, build))


def thread_times(pid):
    """Each thread's name and time on a processor in seconds, by thread id."""
    times = {}
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                    ran = int(f.read().split()[0]) / 1e9
                with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
                    name = f.read().strip()
                times[tid] = (name, ran)
            except OSError:
                pass
    except OSError:
        pass
    return times


class MainThreadStates(threading.Thread):
    """Samples what the player's main thread is doing about every millisecond: working ("running"),
    sleeping until the next refresh (clock_nanosleep, the pacing) or waiting otherwise (a lock, the
    rasteriser's fences, a read)."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.path = "/proc/%d/task/%d/syscall" % (pid, pid)
        self.samples = []  # (seconds since launch, state)
        self.launched = 0.0
        self.stopped = False

    def run(self):
        while not self.stopped:
            try:
                with open(self.path) as f:
                    call = f.read().split(" ", 1)[0].strip()
            except OSError:
                return
            state = "working" if call == "running" else "pacing" if call == "230" else "waiting"
            self.samples.append((time.monotonic() - self.launched, state))
            time.sleep(0.001)

    def shares(self, t0, t1):
        counts = {}
        for t, state in self.samples:
            if t0 <= t <= t1:
                counts[state] = counts.get(state, 0) + 1
        total = sum(counts.values()) or 1
        return {k: v / total for k, v in counts.items()}


def memory(pid):
    """Resident and peak resident memory in MB."""
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) / 1024.0
    return values.get("VmRSS", 0.0), values.get("VmHWM", 0.0)


def cost(before, after, main_tid):
    """Processor time per group of threads between two samples (threads started in between count
    from zero): the main thread, the software rasteriser's threads and the rest."""
    spent = {}
    for tid, (name, ran) in after.items():
        key = "main thread" if tid == main_tid else "rasteriser threads" if name.startswith("llvmpipe") else "other threads"
        spent[key] = spent.get(key, 0.0) + ran - before.get(tid, (name, 0.0))[1]
    return spent


def launch_player(player, work, walk, env, limit, audio="Audio.wav", every_frame=True):
    """Starts the headless player on a walk, as the walks start it (the player itself, which writes
    each line of its log as it logs it, so that each is stamped when the player prints it), its sound
    mixed into the file AUDIO, samples its main thread and kills it after limit seconds. Returns the
    process, the sampler, the killer and the launch time. EVERY_FRAME: every frame drawn, so that a
    frame's time is what the game costs a frame on the device, drawing with it (the headless player
    otherwise draws only the frames a check reads); a run that measures no frame may leave it off."""
    launched = time.monotonic()
    run = subprocess.Popen([player, "-batchmode"] + (["-drawEveryFrame"] if every_frame else []) +
                           ["-dataFolder", "Data", "-audioFile", audio, "-walk", walk], cwd=work,
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
    states = MainThreadStates(run.pid)
    states.launched = launched
    states.start()
    killer = threading.Timer(limit, run.kill)
    killer.start()
    return run, states, killer, launched


def finish_player(run, states, killer):
    """Waits for the player to end, then stops its killer and its main thread's sampler; its status."""
    status = run.wait()
    killer.cancel()
    states.stopped = True
    return status


def stop_server(server, server_log):
    server.terminate()
    server.wait()
    server_log.close()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    work = os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else os.path.join(build, "PlayerTimings")
    server_bin, make_sample, player = (find(build, n) for n in ("test-game-server", "zorvo-make-game-sample", "zorvo-player"))
    server, server_log = check_game_run.start_server(server_bin, SCENARIO, work, 600)
    try:
        if not check_game_run.write_sample(make_sample, work):
            sys.exit("player_timings: the test game server named no content address (see %s/server.log)" % work)
        env = dict(os.environ, ZORVO_APP_HOME=os.path.join(work, "home"))
        lines = []  # (seconds since launch, line, the main thread's and all threads' processor seconds)
        samples = {}  # mark -> (seconds, thread times)
        marks = {
            "Walk: bench-main: wait frames 60": "main-before",
            "Walk: bench-main: wait frames %d" % FRAMES: "main-after",
            "Walk: bench-battle: wait text 11/TurnText \"2\" within 60": "battle-before",
            "Walk: bench-battle: wait frames %d" % FRAMES: "battle-after",
        }
        run, states, killer, launched = launch_player(player, work, WALK, env, 400)
        main_tid = str(run.pid)
        rss = None
        with open(os.path.join(work, "player.log"), "w") as log:
            for line in run.stdout:
                now = time.monotonic() - launched
                line = line.rstrip("\n")
                log.write("%9.3f %s\n" % (now, line))
                spent = (0.0, 0.0)
                if line.startswith("Start-up:") or line.startswith("Walk: bench-start") or line.startswith("Walk: bench-login") \
                        or line.startswith("Map "):
                    threads = thread_times(run.pid)
                    spent = (threads.get(main_tid, ("", 0.0))[1], sum(ran for _, ran in threads.values()))
                lines.append((now, line, spent))
                for prefix, mark in marks.items():
                    if line.startswith(prefix):
                        samples[mark] = (now, thread_times(run.pid))
                if rss is None and line.startswith("Walk: bench-login: wait closed 3"):
                    rss = memory(run.pid)
        status = finish_player(run, states, killer)
    finally:
        stop_server(server, server_log)

    def at(prefix):
        for t, line, _ in lines:
            if line.startswith(prefix):
                return t
        return None

    if status != 0 or at("Walk: done") is None:
        failed = [line for _, line, _ in lines if line.startswith("Walk: FAILED")]
        sys.exit("player_timings: the walk did not end (status %d): %s; see %s/player.log" %
                 (status, failed[0] if failed else "no failure logged", work))

    print("player timings: release build, headless on llvmpipe, 1024 x 768, against the test game server's game mode")
    start = at("Walk: bench-start: wait window 101")
    print("  start-up to the login window  %7.0f ms (shown at its full scale)" % (start * 1000))
    # Each line with the time since the line before and what the main thread and all threads spent
    # on a processor in between: a span the main thread did not spend working, it waited.
    print("    (at, since the line before, of it the main thread's and all threads' processor time, and the share of it"
          " the main thread slept to the refresh)")

    def step_line(t, since, spent, before, line):
        print("    %7.0f ms  +%5.0f  main %5.0f  all %5.0f  paced %3.0f%%  %s" %
              (since * 1000, (t - before[0]) * 1000, (spent[0] - before[1][0]) * 1000, (spent[1] - before[1][1]) * 1000,
               100 * states.shares(before[0], t).get("pacing", 0.0), line[:72]))

    previous = (0.0, (0.0, 0.0))
    for t, line, spent in lines:
        if (line.startswith("Start-up:") or line.startswith("Walk: bench-start")) and t <= start:
            step_line(t, t, spent, previous, line)
            previous = (t, spent)
    quick = at("Walk: bench-login: tap 101/StartQuickStart")
    role = at("Walk: bench-login: wait window 102")
    create = at("Walk: bench-login: tap 102/CreateButton")
    shown = at("Walk: bench-login: wait window 2 ")
    settled = at("Walk: bench-login: wait closed 3")
    print("  login to the main window      %7.0f ms  (quick start to the role window %.0f ms, the role's creation"
          " to the main window %.0f ms, to no request waiting %.0f ms)" %
          (((role - quick) + (settled - create)) * 1000, (role - quick) * 1000, (shown - create) * 1000,
           (settled - create) * 1000))
    previous = None
    for t, line, spent in lines:
        if quick <= t <= settled and (line.startswith("Walk: bench-login") or line.startswith("Map ")):
            if previous is not None:
                step_line(t, t - quick, spent, previous, line)
            previous = (t, spent)
    for name, before, after in (("main-screen frame", "main-before", "main-after"),
                                ("battle frame", "battle-before", "battle-after")):
        if before not in samples or after not in samples:
            print("  %s: not sampled" % name)
            continue
        (t0, a), (t1, b) = samples[before], samples[after]
        spent = cost(a, b, main_tid)
        total = sum(spent.values())
        # The frame's own time: the wall time a frame less the main thread's sleep until the next
        # refresh (the rest it spent working or waiting for the rasteriser and the other threads).
        wall = (t1 - t0) * 1000 / FRAMES
        share = states.shares(t0, t1)
        print("  %-18s %7.1f ms a frame (wall %.1f ms a frame, paced; the main thread working %.0f%%, waiting %.0f%%,"
              " sleeping to the refresh %.0f%%)" %
              (name, wall * (1 - share.get("pacing", 0.0)), wall, 100 * share.get("working", 0.0),
               100 * share.get("waiting", 0.0), 100 * share.get("pacing", 0.0)))
        print("    processor time a frame %.2f ms: %s" %
              (total * 1000 / FRAMES, ", ".join("%s %.2f" % (k, v * 1000 / FRAMES) for k, v in sorted(spent.items()))))
    if rss:
        print("  memory at the main window     %7.0f MB resident, %.0f MB peak" % rss)


if __name__ == "__main__":
    main()
