"""Walks played in parts on one device against one test game server: between the parts the server is
stopped and started again on the state it kept, ahead by its clock; and the requests the server's log
says no rule answered."""
import os

import check_report
import walk_harness


def device_env(work):
    """The player's environment for a headless part: its home (the device's account) in WORK/home."""
    env = dict(os.environ, ZORVO_APP_HOME=os.path.join(work, "home"))
    env.pop("DISPLAY", None)
    return env


def play_parts(server, player, walks, work, seconds_between, label, restart_failure, after_part=None):
    """Plays the walks in turn headless on one device, each part's log in WORK/player-N.log. Before each
    part after the first the server is stopped and started again SECONDS_BETWEEN ahead by its clock
    (restart_failure(number) is the failure when it does not start, and ends the play). Answers the
    failures, each part's named by label(number). With after_part, a part whose walk failed ends the
    play, and after_part(number) answers what else a part that passed got wrong. The server is stopped
    at the end."""
    env = device_env(work)
    failures = []
    try:
        for number, played in enumerate(walks, 1):
            if number > 1:
                server.stop()
                if not server.start(clock_ahead=seconds_between):
                    failures.append(restart_failure(number))
                    break
            command = [player, "-batchmode", "-dataFolder", "Data", "-audioFile", "Audio.wav", "-walk", played]
            code, log = walk_harness.play(command, work, env, server, 600)
            with open(os.path.join(work, "player-%d.log" % number), "w") as f:
                f.write(log)
            found = ["%s: %s" % (label(number), f) for f in walk_harness.log_failures(played, code, log, [])]
            failures += found
            if after_part is None:
                continue
            if found:
                break
            failures += ["%s: %s" % (label(number), f) for f in after_part(number)]
    finally:
        server.stop()
    return failures


def unanswered_failures(work):
    """A failure for each request the server's log (WORK/server.log) says no rule answered."""
    with open(os.path.join(work, "server.log")) as f:
        unanswered = [line.strip() for line in f if "which no rule answers" in line]
    return ["the server left a request unanswered: " + line for line in unanswered]


def check_parts(server_bin, make_sample, player, scenario, walks, work, rules, seconds_between, label, restart_failure, passed,
                logs, after_part=None):
    """The whole check: the server started in the game mode on RULES (the sample written for the first
    walk), the parts played (play_parts), the unanswered requests; reported as check_report does, with
    PASSED the line that says what held and LOGS where the logs are. Answers the exit code."""
    server = walk_harness.prepare(server_bin, make_sample, scenario, walks[0], work, 900, rules=rules)
    if server is None:
        print("FAILED: the test game server did not start")
        return 1
    failures = play_parts(server, player, walks, work, seconds_between, label, restart_failure, after_part)
    failures += unanswered_failures(work)
    return check_report.report(failures, passed, logs)
