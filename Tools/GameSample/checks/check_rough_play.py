#!/usr/bin/env python3
"""The game sample played off the happy path, headless and then in a window, checked.

    check_rough_play.py SERVER MAKE_SAMPLE PLAYER SCENARIO WALK WORK

Plays the rough-play walk WALK twice through the harness of walk_harness.py, which owns the test game
server (SERVER on SCENARIO) and stops and starts it when the walk asks: first headless in WORK/headless,
then in a window on a display of its own in WORK/window (xvfb-run, or the display in DISPLAY; without
either the window run is left out and said so). Each run starts with the server down. The headless
run must do every action of the walk and end with exit code 0; the window run plays it to the end of
the chat line (WINDOW_UNTIL, by when every kind of the walk's input has gone in as the window's own
events) and must hold what the walk and the checks ask up to there: the start-up's server-list notice
(Screenshot-rough-down.png) and its retry to the login window, the chat line of Chinese and accented
text whole in its input, the settings opened and closed, the help window's topics opened, shown
and closed (Screenshot-rough-help.png), a milestone chest claimed and a talent learnt, the level-up
short of experience with its resources named (Screenshot-rough-levelup.png), the 300-character
letter refused with its notice, a friend application accepted and the friend's gift sent
(Screenshot-rough-friends.png), a general of the formation window dragged onto a free place
(Screenshot-rough-formation-drag.png), five taps 200 ms apart on the first task's Claim that claim it once
(4,15) while the next task slides into its row unclaimed (Screenshot-rough-tasks.png), the market's
item tip closed by four taps 170 ms apart that leave the listing beneath unchosen, five taps 250 ms
apart on Buy that buy the chosen spear once (9,3) and leave the bow that slides into its row
unchosen, so that Buy asks for a choice (Screenshot-rough-market.png), the server stopped mid-play
with the disconnection notice over the main window
(Screenshot-rough-disconnected.png) and nothing sent until its button, pressed once the server is
back, starts the login again behind the loading window, no screen blank on the way
(Screenshot-rough-leaving.png, Screenshot-rough-login-waits.png); the remembered account then finds on the
server started again on its state what it had before the server went (the walk reads the coins, the
listing, the bag and the stages); the login again of a role with the guides off, whose picture notices show over the main
window with their downloaded pictures (Screenshot-rough-notices.png), the first's toggle checked
(Screenshot-rough-notice-kept.png), which then reaches the main
window with its ground textured (Screenshot-rough-main-again.png), and three fast taps on a stage's Fight that send one request and
open the battle on its textured ground with both sides' models standing on it (Screenshot-rough-battle.png), then
two taps on Retreat that send one request, which ends the battle lost in the result window
whose tip rows show their pictures and texts (Screenshot-rough-retreat.png), and the tip to the enhancement menu opens
window 126 (Screenshot-rough-enhance.png), whose back button returns to the stage window. On the home map the
joystick held towards the map's corner leaves the character standing on the ground at the corner in the
middle part of the view (Screenshot-rough-home-edge.png), and the view 1.5 seconds later is the same
(Screenshot-rough-home-edge-later.png): no glide, no snap, no sinking. Neither log may hold "could not be loaded", "Freeing memory that no allocator
owns", "No per-account reset" or an exception.
"""
import os
import re
import sys

sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
from check_game_run import count_pixels, crop, pixel_failures, read_png  # noqa: E402
from walk_harness import check_walk_main, log_failures  # noqa: E402

# What neither run's log may hold.
FORBIDDEN = [("could not be loaded", "a window could not be loaded"),
             ("Freeing memory that no allocator owns", "memory was freed through the wrong allocator"),
             ("Exception", "an exception was raised"),
             ("No per-account reset", "a login again kept a controller's state of the account before"),
             ("timed out", "a request or a connection timed out")]


def box_failures(name, path):
    """The message box in the middle of the screen: its brown panel and its sand button."""
    if not os.path.isfile(path):
        return ["no " + os.path.basename(path)]
    image = read_png(path)
    box = crop(image, 280, 280, 745, 490)
    panel = count_pixels(box, lambda r, g, b: 60 < r < 110 and 35 < g < 70 and 15 < b < 50 and r > g > b)
    button = count_pixels(box, lambda r, g, b: r > 200 and 180 < g < 230 and 100 < b < 160)
    failures = []
    if panel < 30000:
        failures.append("%s shows no message box panel (%d panel pixels)" % (name, panel))
    if button < 1500:
        failures.append("%s shows no button on the box (%d button pixels)" % (name, button))
    return failures


def blank_failures(name, path):
    """A screen a person would call blank: one colour over nearly all of it (a camera clearing with
    nothing in front, a frame between two scenes), or that it is missing."""
    if not os.path.exists(path):
        return ["%s: no screenshot %s" % (name, path)]
    width, height, channels, rows = read_png(path)
    counts = {}
    for y in range(0, height, 8):
        row = rows[y]
        for x in range(0, width, 8):
            colour = tuple(row[x * channels:x * channels + 3])
            counts[colour] = counts.get(colour, 0) + 1
    # Two colours at most: a window's bars beside the picture may be the second.
    top = sorted(counts.items(), key=lambda item: -item[1])[:2]
    total = sum(counts.values())
    if sum(n for _, n in top) > 0.97 * total:
        return ["%s is blank: %d%% of it is %s" % (name, 100 * sum(n for _, n in top) // total, " and ".join(str(c) for c, _ in top))]
    return []


def shot_failures(name, path, samples):
    """The screenshot's sampled pixels (pixel_failures), or that it is missing."""
    if not os.path.isfile(path):
        return ["no " + os.path.basename(path)]
    return pixel_failures(name, read_png(path), samples)


def ground_failures(name, path, area):
    """The ground drawn with its textures: no wide patch of the untextured white that a material
    without its texture (or without its material) draws in the given area."""
    if not os.path.isfile(path):
        return ["no " + os.path.basename(path)]
    white = count_pixels(crop(read_png(path), *area), lambda r, g, b: r > 235 and g > 235 and b > 215)
    if white > 5000:
        return ["%s shows the ground white, untextured (%d white pixels)" % (name, white)]
    return []


def model_failures(name, path):
    """The units' models on the battle ground below the action bar: their armour, cloth and weapons
    are what is not grass there (the field is all grass while the units stand behind their lines)."""
    if not os.path.isfile(path):
        return ["no " + os.path.basename(path)]
    figures = count_pixels(crop(read_png(path), 100, 260, 900, 600), lambda r, g, b: not (g > r + 15 and g > b + 15))
    if figures < 2000:
        return ["%s shows no unit models on the field (%d pixels not grass)" % (name, figures)]
    return []


def formation_drag_failures(name, path):
    """Zhao Yun dragged from the front place 0 onto the free back place 7: his silver armour stands
    on place 7 and no longer on place 0 (the window's places in the 1024 x 768 screen)."""
    if not os.path.isfile(path):
        return ["no " + os.path.basename(path)]
    image = read_png(path)
    silver = lambda r, g, b: r > 170 and g > 170 and b > 170 and abs(r - g) < 20 and abs(g - b) < 25
    on_target = count_pixels(crop(image, 400, 310, 490, 475), silver)
    on_source = count_pixels(crop(image, 300, 470, 400, 630), silver)
    if on_target < 150 or on_source > 50:
        return ["%s: the general did not move onto the free place (%d armour pixels there, %d on his old place)" %
                (name, on_target, on_source)]
    return []


def near(colour, tolerance=30):
    return lambda r, g, b: abs(r - colour[0]) <= tolerance and abs(g - colour[1]) <= tolerance and abs(b - colour[2]) <= tolerance


# The defeat panel's two tip lists (left and right of the panel's middle, below its title), each an
# icon column and a text column; the pictures of the tips every lost battle lists (the leader's in the
# first list, recruiting in the second), and what a tip icon left without its picture shows: the
# stone of the row's template or the white of an image without a sprite.
TIP_LISTS = {"first": (222, 274, 502, 534), "second": (542, 274, 802, 534)}
TIP_ICON_WIDTH = 40
TIP_PICTURES = {"first": (205, 80, 65), "second": (90, 170, 200)}
BLANK_ICONS = [(191, 178, 153), (255, 255, 255)]


def defeat_failures(name, path):
    """The defeat panel's tip rows, each with its picture and its text."""
    if not os.path.isfile(path):
        return ["no " + os.path.basename(path)]
    image = read_png(path)
    failures = []
    for which, (x0, y0, x1, y1) in TIP_LISTS.items():
        icons = crop(image, x0, y0, x0 + TIP_ICON_WIDTH, y1)
        texts = crop(image, x0 + TIP_ICON_WIDTH, y0, x1, y1)
        pictures = count_pixels(icons, near(TIP_PICTURES[which]))
        blank = sum(count_pixels(icons, near(colour, 12)) for colour in BLANK_ICONS)
        text = count_pixels(texts, lambda r, g, b: r > 200 and g > 200 and b > 200)
        if pictures < 300:
            failures.append("%s: the %s tip list shows no tip's picture (%d pixels)" % (name, which, pictures))
        if blank > 300:
            failures.append("%s: the %s tip list shows icons without their pictures (%d pixels)" % (name, which, blank))
        if text < 150:
            failures.append("%s: the %s tip list shows no text (%d text pixels)" % (name, which, text))
    return failures


def still_failures(name, first, later):
    """Two screenshots of a standing character, 1.5 seconds apart: alike but for a few pixels (the
    character's idle animation), and the character's armour in the middle part of the view, clear of
    the main window's controls."""
    for path in (first, later):
        if not os.path.isfile(path):
            return ["no " + os.path.basename(path)]
    a, b = read_png(first), read_png(later)
    width, height, channels, rows_a = a
    rows_b = b[3]
    changed = sum(1 for y in range(height) for x in range(width)
                  if max(abs(rows_a[y][x * channels + c] - rows_b[y][x * channels + c]) for c in range(3)) > 24)
    failures = []
    if changed > 2500:
        failures.append("%s changes in 1.5 seconds (%d pixels differ): the view glides, snaps or the character sinks" % (name, changed))
    armour = count_pixels(crop(a, 350, 300, 680, 560), lambda r, g, b: r > 150 and g > 150 and b > 150 and abs(r - b) < 30)
    if armour < 150:
        failures.append("%s shows no character in the middle of the view (%d armour pixels)" % (name, armour))
    return failures


def help_failures(name, path):
    """Window 57 with two groups open: the gold squares of the three headers down the list, the row
    texts, the selected entry's teal mark, and its gold title and body text beside the list."""
    if not os.path.isfile(path):
        return ["no " + os.path.basename(path)]
    image = read_png(path)
    failures = pixel_failures(name, image, [(122, 196, (255, 219, 114), "first header's square"),
                                            (122, 384, (255, 219, 114), "second header's square"),
                                            (122, 525, (255, 219, 114), "third header's square")])
    white = lambda r, g, b: r > 200 and g > 200 and b > 200
    for what, area, test, least in [("row texts", (140, 180, 420, 545), white, 800),
                                    ("selected entry's mark", (110, 465, 140, 492), lambda r, g, b: g > 180 and b > 150 and r < 90, 8),
                                    ("entry's title", (455, 178, 700, 205), lambda r, g, b: r > 200 and 150 < g < 220 and b < 140, 100),
                                    ("entry's text", (455, 210, 940, 275), white, 400)]:
        found = count_pixels(crop(image, *area), test)
        if found < least:
            failures.append("%s shows no %s (%d pixels)" % (name, what, found))
    return failures


def levelup_failures(name, path):
    """Window 22's level panel short of experience: the captions over the gold and the experience
    held and over the next level's costs, and the experience cost in red."""
    if not os.path.isfile(path):
        return ["no " + os.path.basename(path)]
    image = read_png(path)
    white = lambda r, g, b: r > 200 and g > 200 and b > 200
    failures = []
    for what, area, test, least in [("gold's caption", (630, 190, 715, 212), white, 30),
                                    ("experience's caption", (835, 190, 935, 212), white, 30),
                                    ("costs' caption", (700, 247, 860, 263), white, 50),
                                    ("experience cost in red", (860, 272, 930, 294), lambda r, g, b: r > 180 and g < 60 and b < 60, 60)]:
        found = count_pixels(crop(image, *area), test)
        if found < least:
            failures.append("%s shows no %s (%d pixels)" % (name, what, found))
    return failures


def run_failures(label, work, walk, code, log, until=None):
    """The run's failures; until: the run was played to the end of that step (WINDOW_UNTIL), and what the
    steps after it do is not looked for."""
    failures = log_failures(walk, code, log, FORBIDDEN, until)
    with open(os.path.join(work, "server.log")) as f:
        requests = f.read()
    # The chat line, sent by the keyboard's Return alone: one request (8,1).
    chats = len(re.findall(r"connection \d+: \(8,1\) ", requests))
    if chats != 1:
        failures.append("the chat line went out in %d requests (8,1), not one" % chats)
    failures += box_failures("the start-up notice", os.path.join(work, "Screenshot-rough-down.png"))
    failures += still_failures("the home map after the joystick held towards its corner", os.path.join(work, "Screenshot-rough-home-edge.png"),
                               os.path.join(work, "Screenshot-rough-home-edge-later.png"))
    if until is None:
        failures += later_failures(work, log, requests)
    return ["the %s run: %s" % (label, f) for f in failures]


def later_failures(work, log, requests):
    """What the steps after the chat line do: the taps at a person's speed, the server gone and back,
    the login again and the battle after it."""
    failures = []
    # Taps at a person's speed: one claim, one purchase. The milestone chest's claim, earlier in the
    # walk, is a (4,15) too: it comes before the talent's learn (4,36), the tasks' burst after it.
    learned = re.search(r"connection \d+: \(4,36\) ", requests)
    after_learn = requests[learned.end():] if learned else requests
    for pair, what, sent_in in (("4,15", "the taps on the task's Claim", after_learn),
                                ("9,3", "the taps on the market's Buy", requests)):
        sent = len(re.findall(r"connection \d+: \(%s\) " % pair, sent_in))
        if sent != 1:
            failures.append("%s sent %d requests (%s), not one" % (what, sent, pair))
    milestone_claims = len(re.findall(r"connection \d+: \(4,15\) ", requests[:learned.start()])) if learned else 0
    if milestone_claims != 1:
        failures.append("the milestone chest's tap sent %d claims (4,15), not one" % milestone_claims)
    # Three fast taps on Fight: one request.
    fights = len(re.findall(r"connection \d+: \(5,1\) ", requests))
    if fights != 1:
        failures.append("the fast taps on Fight sent %d requests (5,1), not one" % fights)
    # Retreat tapped twice: one request (5,6), answered, so the connection stays (one drop below).
    retreats = len(re.findall(r"connection \d+: \(5,6\) ", requests))
    if retreats != 1:
        failures.append("the two taps on Retreat sent %d requests (5,6), not one" % retreats)
    # The server went away once; nothing was sent until the notice's button started the login again,
    # whose connection's first frame is the login's own.
    drops = log.count("NetManager: connection dropped")
    if drops != 1:
        failures.append("the connection was dropped %d times, not once" % drops)
    gone = log.find("Harness: stop-server done")
    back = log.find("Harness: start-server done", gone)
    if gone >= 0 and back >= 0 and "NetManager.SendRequest" in log[gone:back]:
        failures.append("a request was sent while the server was gone")
    started = [m.end() for m in re.finditer(r"^content at ", requests, re.M)]
    if len(started) >= 3:
        after = re.search(r"connection \d+: \((\d+),(\d+)\)", requests[started[2]:])
        if not after or (after.group(1), after.group(2)) not in (("1", "50"), ("1", "71"), ("1", "80"), ("1", "60")):
            failures.append("the restarted server's first frame is %s, not the login's" % (after.group(0) if after else "none"))
    else:
        failures.append("the server was not started three times (%d)" % len(started))
    failures += formation_drag_failures("the formation's drag", os.path.join(work, "Screenshot-rough-formation-drag.png"))
    # The first task claimed (its Done at the bottom), the next one in the first row with its Claim.
    failures += shot_failures("the tasks after the taps", os.path.join(work, "Screenshot-rough-tasks.png"),
                              [(880, 330, (184, 74, 10), "Claim of the task that slid in"), (880, 610, (132, 51, 38), "Done of the claimed task")])
    # The bow alone, in the first row, without the gold ring of a chosen listing.
    failures += shot_failures("the market after the purchase", os.path.join(work, "Screenshot-rough-market.png"),
                              [(336, 190, (80, 100, 205), "bow's icon"), (301, 190, (56, 45, 34), "bow's row without a ring"),
                               (600, 273, (46, 43, 31), "no second listing")])
    failures += box_failures("the disconnection notice", os.path.join(work, "Screenshot-rough-disconnected.png"))
    for shot, what in [("Screenshot-rough-leaving.png", "the screen half a second after the notice's button"),
                       ("Screenshot-rough-login-waits.png", "the screen while the login's panel waits to pop in")]:
        failures += blank_failures(what, os.path.join(work, shot))
    failures += help_failures("the help window", os.path.join(work, "Screenshot-rough-help.png"))
    failures += levelup_failures("the level-up short of experience", os.path.join(work, "Screenshot-rough-levelup.png"))
    # The milestone chest's claim and the talent's learn were taken (the server's answers: 4,15 and
    # 4,36 of the first talent), not refused.
    for pair, what in [("(4,15) 2 bytes", "milestone claim"), ("(4,36) 2 bytes", "talent's learn")]:
        if not re.search(r"connection \d+: " + re.escape(pair), requests):
            failures.append("no %s %s reached the server" % (what, pair.split(" ")[0]))
    # The first picture notice after the login again: its picture, a gold disc on its gradient, and its
    # "Do not show again" toggle's empty box, which the check fills once tapped.
    failures += shot_failures("the picture notice", os.path.join(work, "Screenshot-rough-notices.png"),
                              [(512, 354, (250, 210, 70), "picture's disc"), (512, 200, (208, 170, 88), "picture's gradient"),
                               (213, 623, (77, 66, 51), "empty box of its toggle")])
    failures += shot_failures("the kept picture notice", os.path.join(work, "Screenshot-rough-notice-kept.png"),
                              [(213, 623, (191, 51, 38), "check in its toggle's box")])
    # The map entered again after the login again and the battle after it: the map's ground and its
    # backdrop, and the battle ground, keep their textures.
    failures += ground_failures("the main window after the login again", os.path.join(work, "Screenshot-rough-main-again.png"),
                                (0, 300, 1024, 600))
    failures += ground_failures("the battle after the login again", os.path.join(work, "Screenshot-rough-battle.png"),
                                (0, 260, 1024, 640))
    failures += model_failures("the battle after the login again", os.path.join(work, "Screenshot-rough-battle.png"))
    failures += defeat_failures("the lost battle's result", os.path.join(work, "Screenshot-rough-retreat.png"))
    # The enhancement menu the defeat's tip opened: its entry buttons down the right of its dark panel.
    # The defeat's notice may still be fading out centred low over the panel (x 405-615 from y 570),
    # over the last entry's left half, so the last entry is read right of it.
    failures += shot_failures("the enhancement menu", os.path.join(work, "Screenshot-rough-enhance.png"),
                              [(540, 270, (242, 216, 140), "first enhancement entry"), (740, 575, (242, 216, 140), "last entry"),
                               (250, 300, (36, 36, 45), "menu panel")])
    return failures


# The window run plays the walk to the end of this step: by then every kind of the walk's input has
# gone in as the window's own events (taps on controls, the scene and the character, the role's name
# typed, the joystick's press, move and release, keys of Chinese and accented text, edit keys with
# Shift, Return). The headless run plays the whole walk.
WINDOW_UNTIL = "chat-line"


def main():
    return check_walk_main(run_failures, "rough play: %s went through the server down at start-up, the repeated taps, the settings, the long "
                           "letter, the chat line and the server gone mid-play", WINDOW_UNTIL)


if __name__ == "__main__":
    sys.exit(main())
