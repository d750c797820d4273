#!/usr/bin/env python3
"""The login window's ways in, played off the happy path headless and then in a window, checked.

    check_rough_login.py SERVER MAKE_SAMPLE PLAYER SCENARIO WALK WORK

Plays the login walk WALK twice through the harness of walk_harness.py, which owns the test game
server (SERVER on SCENARIO) and stops and starts it when the walk asks: first headless in WORK/headless,
then in a window on a display of its own in WORK/window (xvfb-run, or the display in DISPLAY; without
either the window run is left out and said so). The headless run must do every action of the walk and
end with exit code 0; the window run plays it to the end of the refused names (WINDOW_UNTIL) and must
hold what the walk and the checks ask up to there: quick start tapped three times fast opens one connection and sends one quick start (1,80)
(the server's log) and puts one credentials picture into the album; the role creation's credentials
panel shows its three lines whole (Screenshot-login-credentials.png); the map entry that the server
breaks off ends in the connection's notice over the loading window, with no main window shown
(Screenshot-login-map-broken.png); the remembered account's Start and the account form with the issued
credentials each log in (1,71), and the login again shows the home map as the first did, the tree
beside the top buttons (Screenshot-login-first-map.png, Screenshot-login-second-map.png), sends the first position
report (2,6) as the first did, has the Recruit badge, and opens the group that the first login founded
at the registrar at Legion's first tap (each login asks for the group's record, 10,11); the account form is laid out with its inputs and buttons
(Screenshot-login-form.png); the question after a second role on the device shows its two buttons
(Screenshot-login-account-dialog.png) and its Leave answers it (1,78). Neither log may hold "could not be
loaded", "timed out", "Freeing memory that no allocator owns", "No per-account reset" or an exception.
"""
import os
import re
import sys

sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
from check_game_run import count_pixels, crop, read_png  # noqa: E402
from walk_harness import check_walk_main, log_failures  # noqa: E402

# What neither run's log may hold.
FORBIDDEN = [("could not be loaded", "a window could not be loaded"),
             ("timed out", "a request went unanswered"),
             ("Freeing memory that no allocator owns", "memory was freed through the wrong allocator"),
             ("Exception", "an exception was raised"),
             ("No per-account reset", "a login again kept a controller's state of the account before")]

FRAME = re.compile(r"^server \d+ connection (\d+): \((\d+),(\d+)\) ", re.M)


def sand(r, g, b):
    """The sand of the sample's buttons."""
    return r > 200 and 180 < g < 230 and 100 < b < 160


def box_failures(name, path, buttons):
    """The message box in the middle of the screen: its brown panel and its sand buttons."""
    if not os.path.isfile(path):
        return ["no " + os.path.basename(path)]
    image = read_png(path)
    box = crop(image, 280, 280, 745, 490)
    panel = count_pixels(box, lambda r, g, b: 60 < r < 110 and 35 < g < 70 and 15 < b < 50 and r > g > b)
    button = count_pixels(box, sand)
    failures = []
    if panel < 30000:
        failures.append("%s shows no message box panel (%d panel pixels)" % (name, panel))
    if button < 1500 * buttons:
        failures.append("%s shows not %d buttons on the box (%d button pixels)" % (name, buttons, button))
    return failures


def server_failures(work):
    """What the server took. Before it went away: one connection and one quick start up to the first
    role's creation (1,72), and the first creation's answer (1,78). Once it was back: the logins of the
    remembered account and of the form (1,71), the second quick start and the second role's answer."""
    with open(os.path.join(work, "server.log")) as f:
        runs = re.split(r"^server 1 listening on .*$", f.read(), flags=re.M)[1:]
    if len(runs) != 2:
        return ["the server was started %d times, not twice" % len(runs)]
    failures = []
    frames = [[(m.group(1), (int(m.group(2)), int(m.group(3)))) for m in FRAME.finditer(run)] for run in runs]
    first = next((i for i, (_, pair) in enumerate(frames[0]) if pair == (1, 72)), None)
    if first is None:
        return ["the server took no role creation (1,72) before it went away"]
    failures += quick_start_failures(frames[0][:first])
    for run, pair, expected, what in [(0, (1, 78), 1, "answers after the first role's creation"),
                                      (1, (1, 71), 2, "account logins"), (1, (1, 80), 1, "quick starts"),
                                      (1, (1, 78), 1, "answers after the second role's creation")]:
        count = sum(1 for _, p in frames[run] if p == pair)
        if count != expected:
            failures.append("the server %s took %d %s %s, not %d"
                            % ("before it went away" if run == 0 else "once back", count, what, pair, expected))
    # The two account logins of the same run enter the map alike: the login again, as the first, sends
    # the character's first position report (2,6). The new role is in no group, so neither map entry
    # enters the group feature; each login enters it by taps (10,11): the first founds a group at the
    # registrar, whose window then shows it, and the login again opens it at Legion's first tap.
    logins = []
    for connection, pair in frames[1]:
        if pair == (1, 71) and connection not in logins:
            logins.append(connection)
    for which, connection in zip(("first", "second"), logins[:2]):
        sent = set(pair for c, pair in frames[1] if c == connection)
        for pair, what in [((2, 6), "the first position report"), ((10, 11), "the group's record")]:
            if pair not in sent:
                failures.append("the %s account login sent no %s %s" % (which, what, pair))
    return failures


def quick_start_failures(frames):
    """The frames (connection, pair) up to the first role's creation: the three fast taps on Quick start
    sent one quick start (1,80) on one connection."""
    quick = sum(1 for _, pair in frames if pair == (1, 80))
    connections = set(connection for connection, _ in frames)
    if quick != 1 or len(connections) != 1:
        return ["three fast taps on Quick start sent %d quick starts (1,80) on %d connections, not one on one"
                % (quick, len(connections))]
    return []


def album_failures(work, expected=2):
    """One credentials picture per quick start that reached the role creation: two in the whole walk."""
    album = os.path.join(work, "home", "Media", "DCIM", "100APPLE")
    pictures = sorted(os.listdir(album)) if os.path.isdir(album) else []
    if len(pictures) != expected:
        return ["the album holds %d pictures (%s), not one per quick start (%d)" % (len(pictures), ", ".join(pictures), expected)]
    return []


def until_names_failures(work):
    """A run played to the end of the refused names (WINDOW_UNTIL): the server, started once, took one
    quick start on one connection and no role yet; one credentials picture; the credentials panel whole."""
    with open(os.path.join(work, "server.log")) as f:
        runs = re.split(r"^server 1 listening on .*$", f.read(), flags=re.M)[1:]
    if len(runs) != 1:
        return ["the server was started %d times, not once" % len(runs)]
    frames = [(m.group(1), (int(m.group(2)), int(m.group(3)))) for m in FRAME.finditer(runs[0])]
    failures = quick_start_failures(frames)
    if any(pair == (1, 72) for _, pair in frames):
        failures.append("the server took a role creation (1,72) of a refused name")
    return failures + album_failures(work, 1) + credentials_failures(work)


def credentials_failures(work):
    failures = []
    path = os.path.join(work, "Screenshot-login-credentials.png")
    if os.path.isfile(path):
        image = read_png(path)
        # The panel lies inside the screen, and its longest line ends in it.
        edge = count_pixels(crop(image, 0, 140, 20, 240), lambda r, g, b: 10 < r < 40 and 10 < g < 40 and 10 < b < 40)
        text = count_pixels(crop(image, 380, 196, 460, 226), lambda r, g, b: r > 180 and g > 180 and b > 180)
        if edge > 100:
            failures.append("the credentials panel runs into the screen's left edge (%d panel pixels)" % edge)
        if text < 40:
            failures.append("the credentials panel's last line ends short of its place (%d text pixels)" % text)
    else:
        failures.append("no Screenshot-login-credentials.png")
    return failures


def screen_failures(work):
    failures = credentials_failures(work)
    failures += box_failures("the connection's notice", os.path.join(work, "Screenshot-login-map-broken.png"), 1)
    path = os.path.join(work, "Screenshot-login-map-broken.png")
    if os.path.isfile(path):
        # The main window's entry buttons along the bottom do not show under the notice.
        buttons = count_pixels(crop(read_png(path), 20, 600, 1004, 680), sand)
        if buttons > 1000:
            failures.append("the main window shows under the connection's notice (%d button pixels)" % buttons)
    failures += box_failures("the question after a second role", os.path.join(work, "Screenshot-login-account-dialog.png"), 2)
    # The home map at the first account login and at the login again, where the player enters by
    # the village: the tree's crown over the top buttons stands in both.
    for which in ("first", "second"):
        path = os.path.join(work, "Screenshot-login-%s-map.png" % which)
        if not os.path.isfile(path):
            failures.append("no " + os.path.basename(path))
            continue
        crown = count_pixels(crop(read_png(path), 360, 10, 460, 100), lambda r, g, b: r < 90 and 80 < g < 180 and b < 90 and g > 1.6 * r)
        if crown < 2500:
            failures.append("the home map at the %s account login shows no tree over the top buttons (%d pixels)" % (which, crown))
    path = os.path.join(work, "Screenshot-login-form.png")
    if os.path.isfile(path):
        image = read_png(path)
        # Two white inputs in the form's middle, OK and Back under them.
        inputs = count_pixels(crop(image, 280, 170, 745, 300), lambda r, g, b: r > 235 and g > 235 and b > 235)
        buttons = count_pixels(crop(image, 250, 375, 780, 450), sand)
        if inputs < 8000:
            failures.append("the account form shows no inputs in its middle (%d white pixels)" % inputs)
        if buttons < 6000:
            failures.append("the account form shows no OK and Back under its inputs (%d button pixels)" % buttons)
    else:
        failures.append("no Screenshot-login-form.png")
    return failures


def run_failures(label, work, walk, code, log, until=None):
    """The run's failures; until: the run was played to the end of that step (WINDOW_UNTIL)."""
    failures = log_failures(walk, code, log, FORBIDDEN, until)
    if until is not None:
        failures += until_names_failures(work)
    else:
        failures += server_failures(work)
        failures += album_failures(work)
        failures += screen_failures(work)
    return ["the %s run: %s" % (label, f) for f in failures]


# The window run plays the walk to the end of this step: the fast taps on Quick start and the names
# typed (blanks, a character outside the basic plane, "@") go in as the window's own events; the
# rest of the walk is taps and typing too, played headless.
WINDOW_UNTIL = "name-messages"


def main():
    return check_walk_main(run_failures, "rough login: %s went through the fast quick start, the refused names, the broken map entry, the "
                           "remembered account, the account form and the second role's question", WINDOW_UNTIL)


if __name__ == "__main__":
    sys.exit(main())
