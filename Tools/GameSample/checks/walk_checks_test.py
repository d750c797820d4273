#!/usr/bin/env python3
"""The walks' log check (check_game_run.walk_failures, which every walk's checker and the harness's
log_failures use) and the explorer's replay check (explore.LOG_FAULTS) over planted logs: a walk's
log that played every action fails on each line of the game's own fault checks (an empty hook
called, a text left unfilled, a text cut, a window that disagrees with the server's state), each kind named once with its first line, and passes
without them. Every walk of the project reads a notice's text from window 5's notices as a whole
(5/Tips), never from a numbered slot, whose notice depends on how long the one before it stood
(docs/game-sample-walk.md); a planted walk that does fails."""

import glob
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
import check_game_run  # noqa: E402
import explore  # noqa: E402
import walk_harness  # noqa: E402
import check_report  # noqa: E402

WALK = """step start
  wait window 101
  tap 101/QuickStart  # the login
"""
PLAYED = "Walk: step start\nWalk: start: wait window 101\nWalk: start: tap 101/QuickStart\nWalk: done\n"
PLANTED = [
    ("Hook not installed: JumpHooks.GoToDestination", "a hook called while nothing is installed in it"),
    ('Text unfilled: text 20627 in window 45: "Attempts left today: {0}"', "a text shown with its placeholder unfilled"),
    ('Text cut: Wn045/StagePanel/StageTitle: "Zhuo County"', "a text whose glyphs do not fit its box"),
    ("GameText.GetText: no text 980058 in the text table", "a text id without its text"),
    ('State differs: window 2\'s part 2/AmountPanel/ResourceText2 (the lord\'s gold): the window shows "408", the state holds "480"',
     "a window that disagrees with the server's state"),
]

# A server log of a walk: the game mode's own lines (a refusal it models), and lines of a request the
# state did not answer, each with the kind the check names.
SERVER_LOG = """game mode: /x/game-mode.json, state in /x/game-state.db
server 1 listening on 127.0.0.1:40000
server 1 connection 1: (1,80) 0 bytes
game mode: connection 1 (3,10): too little gold
game mode: connection 1 (15,2) said: the fallback's line 3 answers nothing here
"""
SERVER_PLANTED = [
    ("game mode: connection 2 (5,7): the fallback's line 580 answers", "a request answered by a scenario's fixed lines"),
    ("game mode: connection 1 (2,2): the game mode answers, the fallback's line 70 adds 5 frames",
     "a scenario's fixed lines added to the game mode's answer"),
    ("game mode: connection 1 (15,40): not modelled, refused", "a request the game mode does not model"),
    ("server 1 connection 1: (10,1) 3 bytes, which no rule answers", "a request nothing answered"),
]


# A text read or waited for in one of window 5's numbered notice slots (5/TipText0, 5/Tip1/TipText1).
SLOT_TEXT = re.compile(r"^\s*(?:wait|check)\s+(?:text|contains)\s+5/(?:Tip\d+/)?TipText\d+\s")


def slot_text_lines(path):
    """The lines of a walk file that read a notice's text in a numbered slot: (number, line)."""
    with open(path, encoding="utf-8") as f:
        return [(n, line.strip()) for n, line in enumerate(f, 1) if SLOT_TEXT.match(line)]


def main():
    failures = []
    walks = sorted(glob.glob(os.path.join(ROOT, "Tools", "GameSample", "walk", "walks", "*.walk")) +
                   glob.glob(os.path.join(ROOT, "Benchmarks", "Game", "*.walk")))
    if not walks:
        failures.append("no walk files found under %s" % ROOT)
    for walk in walks:
        for number, line in slot_text_lines(walk):
            failures.append("%s:%d reads a numbered notice slot (wait for the notice in 5/Tips): %s"
                            % (os.path.relpath(walk, ROOT), number, line))
    with tempfile.TemporaryDirectory() as folder:
        walk = os.path.join(folder, "planted.walk")
        with open(walk, "w") as f:
            f.write(WALK)
        clean = check_game_run.walk_failures(PLAYED, walk)
        if clean:
            failures.append("a clean log fails: %s" % clean)
        for line, what in PLANTED:
            # The line amid the walk's own, twice; and in a log whose walk failed too.
            log = PLAYED.replace("Walk: done\n", line + "\nsome other line\n" + line + "\nWalk: done\n")
            got = check_game_run.walk_failures(log, walk)
            if got != ["%s (2 lines): %s" % (what, line)]:
                failures.append("planted %r: %s" % (line, got))
            failed = "Walk: FAILED in step start, line 3: tap 101/QuickStart: not shown\n" + line + "\n"
            got = check_game_run.walk_failures(failed, walk)
            if len(got) != 2 or not got[1].startswith(what):
                failures.append("planted %r after a failed walk: %s" % (line, got))
            if not any(text in line and what == meaning for text, meaning in explore.LOG_FAULTS):
                failures.append("the explorer's replay check does not know %r" % line)
        # The server log's check: a log of answers from the state passes; each planted line fails it
        # by its kind, once however often it comes, and the explorer's check knows it too.
        if walk_harness.server_log_failures(SERVER_LOG):
            failures.append("a server log of answers from the state fails: %s" % walk_harness.server_log_failures(SERVER_LOG))
        for line, what in SERVER_PLANTED:
            got = walk_harness.server_log_failures(SERVER_LOG + line + "\n" + line + "\n")
            if got != ["%s (2 lines): %s" % (what, line)]:
                failures.append("planted server line %r: %s" % (line, got))
            if "no rule answers" not in line and not explore.NOT_FROM_STATE.search(line):
                failures.append("the explorer's check does not know the server line %r" % line)
        # A planted walk reading numbered slots is caught; one waiting for 5/Tips and for a slot to
        # hide is not.
        slots = os.path.join(folder, "slots.walk")
        with open(slots, "w") as f:
            f.write('step s\n  wait text 5/TipText0 "Bought."\n  check text 5/Tip1/TipText1 "Sold."\n'
                    '  wait text 5/Tips "Bought."\n  wait hidden 5/TipText0\n  wait hidden 5/Tip1\n')
        if [n for n, _ in slot_text_lines(slots)] != [2, 3]:
            failures.append("the numbered-slot check reads the planted walk as %s" % slot_text_lines(slots))
        # A walk's own line quoting such a text is not the game's.
        quoted = PLAYED.replace("Walk: done\n", 'Walk: start: check text 45/Hint "Text cut: ok"\nWalk: done\n')
        if check_game_run.walk_failures(quoted, walk):
            failures.append("a walk line quoting a shared prefix fails")
    return check_report.report(failures, "the walks' and the replays' log checks fail on every shared line; no walk reads a "
                                         "numbered notice slot")


if __name__ == "__main__":
    sys.exit(main())
