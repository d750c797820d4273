#!/usr/bin/env python3
"""The game sample's headless run, as scripts/run --game makes it, checked.

    check_game_run.py SERVER MAKE_SAMPLE PLAYER SCENARIO WALK WORK

Starts the test game server (SERVER) on the scenario with its resource folder, writes the game
sample with MAKE_SAMPLE (the device one patch file behind), runs PLAYER headless in WORK on the walk
file WALK, watched by the explorer's checks (-exploreChecks, as a replay of the explorer's run is: a
way back that leads elsewhere, a silent tap, a lit control that takes no tap), and checks the run:
none of those checks fails; the player ends with exit code 0 after "Walk: done"; every action of
the walk is logged as done, in its order (the walk's own waits and checks hold: each step's window
shown, its texts as the walk says); the start-up downloads its bundles and reaches the login window,
the map entry runs, no window of the path fails to load, no prefab names an unknown script and no
request goes unanswered. The server must have taken the role windows' requests: window 15's held
action upgrade (4,22) byte-exact (the scenario answers only role 1, slot 0, six levels), windows 25
and 33's questions on opening (4,31) and (4,60), window 22's price question (3,30), window 131's
counters (4,25) and its first option's upgrade (4,23), and window 999's debug value (250,3).
What the server pushes once the map is ready (two chat lines, a mail, a friend application) must
be listed as the chat, mail and friends controllers hold it at the walk's end, with the mail badge.
The screenshots are compared by a few sampled pixels and by colour counts, not as whole images:
Screenshot-login.png the login window (gold title, sand buttons, its dusk picture), Screenshot-servers.png
the server list (the server's slot and its green state), Screenshot-loading.png the loading window on
its way (the bar's gold fill, its violet picture), Screenshot-main.png the main window (teal player panel, the player's name over the character's head,
entry buttons laid out by their groups, their badges, the activity strip, the chat bar and its latest line),
Screenshot-chat.png the expanded chat (the own bubble and another player's),
Screenshot-mail.png the mailbox (a message and its detail), Screenshot-mail-write.png its Write panel (the hint, a letter wrapped in its box), Screenshot-settings.png window 53's full page, Screenshot-friends.png the friends window (the
application of Ma, a sample player, with its buttons), Screenshot-friends-search.png its search tab (the suggested player),
Screenshot-run.png window 19's run going (its green mark, its state and first gain), Screenshot-card.png the player card (its action icons, the
greyed ones, the portrait), Screenshot-party.png the party window's players tab (no rows, its hint: the player
is alone on the server), Screenshot-panel.png window 113's two pictures,
Screenshot-roles.png window 16's role slots, Screenshot-signin.png window 87's claimed stamps, Screenshot-signin-makeup.png its make-up question, Screenshot-bonuses.png window 15's bonus rows,
Screenshot-featurestrip.png window 21's features, Screenshot-growth.png window 22's role strip, Screenshot-starpanel.png
its star panel, Screenshot-stepadvance.png window 22's step panel, Screenshot-lordsteps.png window 24's third tab (ten of its
twelve lines in the view, none below it), Screenshot-stepchain.png,
Screenshot-skill.png, Screenshot-training.png, Screenshot-talents.png and Screenshot-rolecard.png windows 24, 39, 25,
33 and 17 with their lists, Screenshot-transfer.png window 27's two skills side by side with the rate and the boosts,
Screenshot-candidates.png window 131's replacement candidates, Screenshot-sender.png the card of a chat sender, Screenshot-ranking.png
window 106's tree, records and own record, Screenshot-tiers.png window 107's tiers and next tier,
Screenshot-ranking-titles.png the level ranking's rank titles and their badges, Screenshot-titles.png
window 36's title page with the worn title's emblems,
Screenshot-group.png window 137's roster of the founded group, Screenshot-activity.png window 138's
members with their grant buttons (drawn off at no grants left), Screenshot-bout.png window 110's running bout
(its pictures, the yellow countdown, the progress of fifteen strikes), Screenshot-links.png window 114's first list
(the items down the left column first, the group hall open, the two shown tabs),
Screenshot-daytasks.png window 90's first day after a claim (the open task, the claimed one under its mark, the dots),
Screenshot-daytasks-stages.png window 90's stage page (the last stage's reward, the claim control),
Screenshot-holdings.png window 118's positions (the applied one lit, the locked one) with its rewards and generals,
Screenshot-holdings-members.png window 118's member panel,
Screenshot-challenge.png window 130's three opponents (the second chosen: frame and plate under it),
Screenshot-challenge-log.png window 130's battle log (a battle won, one lost),
Screenshot-timedreward.png window 112's cards (the first turned over lucky, the second ready) over the prize table,
Screenshot-guidetypes.png window 134's growth tab (its highlight, the second entry lit, its reward, the preview figure),
Screenshot-contest.png window 125's three opponents (the third chosen: frame and plate under it) with its progress bar,
Screenshot-shop-confirm.png window 80's purchase box,
Screenshot-shop.png window 80's goods with the bought one sold out, Screenshot-draw-pools.png window 73's
pool tabs (the chosen one lit, the locked one under its lock), featured role with his model and draw buttons,
Screenshot-draw.png the draw's results in window 6 over it (the featured model under the popup), Screenshot-giveup-picked.png window 18's roles
page with two roles picked into its grid, Screenshot-giveup.png the grid emptied with the gains notice,
Screenshot-collection.png window 127's upgrade page with cards picked through the amount box, Screenshot-collection-slots.png
its sets page with a set placed, Screenshot-tier.png window 83's tier bar over the tier goods, Screenshot-enhancemenu.png window 126's picture beside its entries, Screenshot-board.png window 777's
board with its top row and the highlight on the last slot, Screenshot-handin.png window 59's rows, Screenshot-craft.png window 91's grid, chain and recipe page, Screenshot-forge-evolve.png and Screenshot-forge.png window 133's evolve and grade-up of the blade,
Screenshot-enhance.png window 32 on the blade, Screenshot-roleslots.png
window 12's slot list (the selected slot marked, the third slot's portrait) over its picture with the selected general's model, the bar full and the three
tokens, one held, Screenshot-roleslots-bought.png the last slot left with its buy button and the greyed token of its group,
Screenshot-roleentries.png window 12's entry row with the selected general's price lines, Screenshot.png window 15 (backdrop,
page, tabs), Screenshot-bag.png the bag window (its items' icons, the empty places, the detail panel),
Screenshot-bag-blade.png the blade's detail with its action button,
Screenshot-market.png the market's buy page (tree, listings), Screenshot-itemtip.png the item tip (its coloured lines). Screenshot-campaign.png the chapter map (pages, stage cards, stars), Screenshot-stage.png a
stage's detail and Screenshot-records.png its clear records. Screenshot-formation.png window 13's role
models and members, Screenshot-drag.png the model dragged onto another place,
Screenshot-items.png window 29's formation items, Screenshot-slots.png window 28's timed slots,
Screenshot-guide.png window 56's first guide step over the main window, Screenshot-worldmap.png window 41's
world map (the points, the locked one greyed, the marker and the mirrored role panel), Screenshot-areamap.png its
room grid with the player's marker, Screenshot-smallmap.png the same grid borrowed by the main window, Screenshot-activities.png window 48 (its tab
bar, its rows and the selected activity's panels), Screenshot-tracks.png window 60's tracks (tabs, attempts,
formation) and Screenshot-difficulties.png its difficulty panel, Screenshot-walk.png the home scene after a
tap on the ground walked the character there, Screenshot-joystick.png window 49's joystick steering it, Screenshot-travel.png
the character where the world map's travel walked it, Screenshot-autoplay.png the dawn hunt's auto-play (window
51's indicator, the character on its task's walk towards the bandit scout), Screenshot-tasks.png window 36's tasks (the claim button, the claimed
stamp, the milestone strip's bar and chests), Screenshot-daily.png window 109's daily tasks (the opened
and the closed boxes, the points bar, a task's go button and a done task's stamp), Screenshot-daily-shop.png
the day tasks' shop on its arms tab (the spear's icon and buy button, the chosen tab lit), Screenshot-steps.png
window 77's first step (its picture, reward items, a mark, the role's stars), Screenshot-privileges.png
window 78's tier progress above the privileges (their icons, the fill, a mark), Screenshot-dialogue.png window 46's first line (its coloured
words) under the speaker's name, Screenshot-effects.png window 7's timed effects (their icons, names and
countdowns), Screenshot-profile.png window 14's profile (its picture, the name and the edit buttons),
Screenshot-activity-posts.png window 36's timed-slot posts (the selected and a locked post, the stages' pictures,
the reroll button), Screenshot-activity-rivals.png its rivals (the reached chest, the bar, a portrait, the raid
button), Screenshot-activity-buy.png the message box offering a locked post (its confirm button),
Screenshot-activity-picker.png window 16 picking a general for a stage, Screenshot-activity-start.png the posts
after the purchase and the start (the started post selected, the bought one open, the greyed collect button),
Screenshot-uses.png window 85 (its buttons), Screenshot-reveal.png window 86 (the drawn general's model and the two icons),
Screenshot-script-battle.png and Screenshot-script-result.png the battle an event script started (its units' cards
with their head pictures) and its victory, Screenshot-battle-hit.png a strike's burst of sparks on the hit unit
in the first stage's battle, the formation's unit cards along the lower left. None may show the plain sample's widgets (their
white boxes).
"""
import ctypes
import ctypes.util
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
from walk_harness import scaled, state_arguments  # noqa: E402
import check_report  # noqa: E402

# The head pictures' colours (the UI atlas's head_N sprites) of the battles' unit cards, card by card:
# the event script's battle (Zhao Yun, the militia captain, the militia healer) and the first stage's.
HEADS = {1: (205, 80, 65), 2: (70, 160, 90), 3: (80, 100, 205), 4: (200, 165, 70)}
SCRIPT_BATTLE_HEADS = [HEADS[1], HEADS[3], HEADS[4]]
CAMPAIGN_BATTLE_HEADS = [HEADS[1], HEADS[2], HEADS[3]]

class _PngImage(ctypes.Structure):
    """libpng's png_image, the state of its simplified reading."""
    _fields_ = [("opaque", ctypes.c_void_p), ("version", ctypes.c_uint32), ("width", ctypes.c_uint32), ("height", ctypes.c_uint32),
                ("format", ctypes.c_uint32), ("flags", ctypes.c_uint32), ("colormap_entries", ctypes.c_uint32),
                ("warning_or_error", ctypes.c_uint32), ("message", ctypes.c_char * 64)]


def _load_libpng():
    """The system's libpng (the engine's own image library), or None where it cannot be had."""
    name = ctypes.util.find_library("png16")
    if name is None:
        return None
    try:
        lib = ctypes.CDLL(name)
    except OSError:
        return None
    lib.png_image_begin_read_from_memory.argtypes = [ctypes.POINTER(_PngImage), ctypes.c_char_p, ctypes.c_size_t]
    lib.png_image_finish_read.argtypes = [ctypes.POINTER(_PngImage), ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int32, ctypes.c_void_p]
    lib.png_image_free.argtypes = [ctypes.POINTER(_PngImage)]
    return lib


_LIBPNG = _load_libpng()
_PNG_FORMAT_RGB, _PNG_FORMAT_RGBA = 0x02, 0x03


def _libpng_rows(data, width, height, channels):
    """The rows of the PNG in data, decoded by libpng as the file's own 8-bit RGB or RGBA, or None when
    libpng is not there or refuses it."""
    if _LIBPNG is None:
        return None
    image = _PngImage(version=1)
    if not _LIBPNG.png_image_begin_read_from_memory(ctypes.byref(image), data, len(data)):
        return None
    image.format = _PNG_FORMAT_RGBA if channels == 4 else _PNG_FORMAT_RGB
    stride = width * channels
    buffer = ctypes.create_string_buffer(stride * height)
    done = _LIBPNG.png_image_finish_read(ctypes.byref(image), None, buffer, stride, None)
    _LIBPNG.png_image_free(ctypes.byref(image))
    if not done or (image.width, image.height) != (width, height):
        return None
    raw = buffer.raw
    return [bytearray(raw[y * stride:(y + 1) * stride]) for y in range(height)]


def read_png(path, decoder=None):
    """Width, height and rows of RGB(A) bytes of an 8-bit RGB or RGBA PNG. The rows come from libpng
    where it can be had (the walks' checks read a hundred screenshots), else from the unfiltering
    below; decoder "python" asks for the latter."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    # libpng would convert the colours of a file that names its gamma, colour space or transparent
    # colour; such a file is unfiltered below, as it stands.
    plain = True
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        plain = plain and kind in (b"IHDR", b"IDAT", b"IEND", b"tEXt", b"zTXt", b"iTXt", b"pHYs", b"tIME")
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    rows = _libpng_rows(data, width, height, channels) if decoder != "python" and plain else None
    if rows is not None:
        return width, height, channels, rows
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def crop(image, x0, y0, x1, y1):
    """The part of the image from (x0, y0) up to (x1, y1)."""
    width, height, channels, rows = image
    return (x1 - x0, y1 - y0, channels, [row[x0 * channels:x1 * channels] for row in rows[y0:y1]])


def count_pixels(image, test):
    width, height, channels, rows = image
    count = 0
    for row in rows:
        for x in range(width):
            if test(row[x * channels], row[x * channels + 1], row[x * channels + 2]):
                count += 1
    return count


def start_server(server_bin, scenario, work, seconds):
    """Empties WORK and starts the test game server there in the game mode, the scenario's answers on
    purpose over it, with its resource folder WORK/Content, for at most SECONDS: the process and its
    log file (WORK/server.log)."""
    from walk_harness import GameServer
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    server = GameServer(server_bin, scenario, work, seconds)
    server.start()
    return server.process, server.log


def write_sample(make_sample, work, quit_after=None):
    """Waits for the test game server started in WORK (its log server.log) to name its content
    address, then writes the game sample there with MAKE_SAMPLE, the device one patch file behind,
    whose headless player quits after QUIT_AFTER seconds (default 600, scaled); false when the server
    never named its address. With ZORVO_GAME_SAMPLE_MADE naming a sample made before (ctest's fixture
    GameSampleMade), that one is copied."""
    content = ""
    for _ in range(200):
        with open(os.path.join(work, "server.log")) as f:
            found = re.search(r"^content at http://([^/]*)/", f.read(), re.M)
        if found:
            content = found.group(1)
            break
        time.sleep(0.05)
    if not content:
        return False
    # The device's earlier install lies in the player's persistent data folder: Documents under the
    # application home the runs are given.
    # A headless player quits after 600 seconds, longer in a slower build.
    if quit_after is None:
        quit_after = scaled(600)
    # A test run's sample made once (walk/make_sample_once.py) is copied, only the run's own files
    # written again.
    made = os.environ.get("ZORVO_GAME_SAMPLE_MADE", "")
    reuse = ["--from", made] if made and os.path.isdir(os.path.join(made, "Data")) else []
    subprocess.run([make_sample, "--device", os.path.join(work, "home", "Documents"), "--quit-after", str(quit_after)] + reuse +
                   [os.path.join(work, "Data"), os.path.join(work, "Content"), content], check=True)
    return True


def walk_actions(walk):
    """The walk file's actions as the driver logs them once done: (step, action without its comment)."""
    actions, step = [], ""
    with open(walk, encoding="utf-8") as f:
        for line in f:
            text, quoted, escaped = "", False, False
            for c in line.rstrip("\r\n"):
                if c == "#" and not quoted:
                    break
                if escaped:
                    escaped = False
                elif c == "\\" and quoted:
                    escaped = True
                elif c == '"':
                    quoted = not quoted
                text += c
            text = text.strip()
            if not text:
                continue
            if text.startswith("step "):
                step = text[5:].strip()
            else:
                actions.append((step, text))
    return actions


def missing_in_order(log, lines):
    """The lines of the list the log lacks, in their order."""
    missing, at = [], 0
    for line in lines:
        found = log.find(line, at)
        if found < 0:
            missing.append(line)
        else:
            at = found
    return missing


# The lines the game writes where its own checks find a fault a person meets, by their prefix, and
# what each means (the explorer's log check, Tools/GameSample/explorer/ExploreChecks.cpp, fails on the same).
SHARED_LOG_LINES = [("Hook not installed: ", "a hook called while nothing is installed in it"),
                    ("Text unfilled: ", "a text shown with its placeholder unfilled"),
                    ("Text cut: ", "a text whose glyphs do not fit its box"),
                    ("GameText.GetText: no text ", "a text id without its text"),
                    ("State differs: ", "a window that disagrees with the server's state")]


def shared_line_failures(log):
    """The log's lines of the game's own fault checks (SHARED_LOG_LINES): what each means, with the
    first such line, for every kind the log holds."""
    failures = []
    for prefix, what in SHARED_LOG_LINES:
        lines = [line.strip() for line in log.splitlines() if line.lstrip().startswith(prefix)]
        if lines:
            failures.append("%s (%d lines): %s" % (what, len(lines), lines[0][:300]))
    return failures


def walk_failures(log, walk, until=None):
    """What the log says against the walk: its failure, or the actions it lacks, in their order, and
    the lines of the game's own fault checks. until: the walk was played to the end of that step
    (the player's -walkUntil), the steps after it left out."""
    failures = [line for line in log.splitlines() if line.startswith("Walk: FAILED") or line.startswith("Walk: ") and ".walk:" in line]
    if failures:
        return failures + shared_line_failures(log)
    actions = walk_actions(walk)
    if until is not None:
        last = max(i for i, (step, _) in enumerate(actions) if step == until)
        lines = ["Walk: %s: %s" % action for action in actions[:last + 1]] + ["Walk: stopped after step " + until]
    else:
        lines = ["Walk: %s: %s" % action for action in actions] + ["Walk: done"]
    return ["the log lacks, in its place: " + line for line in missing_in_order(log, lines)] + shared_line_failures(log)


def pixel_failures(name, image, samples):
    """The sampled pixels (x, y, (r, g, b), what it shows) that differ from their colour by more than 30."""
    width, height, channels, rows = image
    failures = []
    for x, y, colour, what in samples:
        got = tuple(rows[y][x * channels:x * channels + 3])
        if any(abs(a - b) > 30 for a, b in zip(got, colour)):
            failures.append("%s shows no %s at (%d, %d): %s, not about %s" % (name, what, x, y, got, colour))
    return failures


def unit_card_failures(name, image, portraits):
    """The formation's unit cards along the battle window's lower left, side by side from its corner:
    each a dark frame around its unit's head picture (portraits: their colours, card by card), the
    ground showing between them."""
    failures = []
    for i, colour in enumerate(portraits):
        failures += pixel_failures(name, image, [
            (15 + 120 * i, 700, (32, 40, 20), "unit card %d's frame" % (i + 1)),
            (63 + 120 * i, 690, colour, "unit card %d's head picture" % (i + 1))])
        if i > 0:
            between = count_pixels(crop(image, 120 * i - 2, 670, 120 * i + 8, 730), lambda r, g, b: g > r + 15 and g > b + 15)
            if between < 500:
                failures.append("%s shows no ground between unit cards %d and %d (%d of 600 pixels grass)" % (name, i, i + 1, between))
    return failures


def main():
    server_bin, make_sample, player, scenario, walk, work = sys.argv[1:7]
    failures = []
    server, server_log = start_server(server_bin, scenario, work, 900)
    try:
        if not write_sample(make_sample, work):
            print("the test game server did not start")
            return 1
        env = dict(os.environ, ZORVO_APP_HOME=os.path.join(work, "home"))
        env.pop("DISPLAY", None)
        # The explorer's checks watch the walk, with the sample's file of what they need of it.
        import explore  # noqa: E402  (it reads this module's log lines: imported here, not above)
        sample_file = os.path.join(work, "explore-sample.txt")
        explore.write_sample_file(sample_file)
        checks = ["-exploreChecks", "-exploreSample", sample_file]
        run = subprocess.run([player, "-batchmode", "-dataFolder", "Data", "-audioFile", "Audio.wav", "-walk", walk] + checks + state_arguments(work),
                             cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=scaled(700))
        log = run.stdout.decode("utf-8", "replace")
        watched = re.search(r"^Explore: FAILED on the walk: (.*)$", log, re.M)
        if watched:
            failures.append("the explorer's checks: " + watched.group(1))
        if run.returncode != 0:
            failures.append("the player ended with exit code %d" % run.returncode)
        with open(os.path.join(work, "player.log"), "w") as f:
            f.write(log)
    finally:
        server.kill()
        server.wait()
        server_log.close()

    # The start-up and the map entry, then every action of the walk in its order.
    for line in missing_in_order(log, ["Start-up: update check ended: ", "Start-up: login window opened",
                                       "Map 101: entering", "Map 101 ready"]):
        failures.append("the log lacks, in its place: " + line)
    # Every bundle of the version list arrives (as many as the list has).
    counts = re.search(r"Start-up: update check ended: (\d+) of (\d+) bundles downloaded", log)
    if not counts or counts.group(1) != counts.group(2):
        failures.append("not every bundle was downloaded: " + (counts.group(0) if counts else "no update check line"))
    failures += walk_failures(log, walk)
    for window in (1, 2, 3, 4, 8, 101, 102, 116, 21, 16, 15, 22, 25, 27, 33, 131, 999, 103, 104, 113, 42, 45, 50, 137, 105, 13, 29, 28, 56, 110, 114, 73, 6, 138, 41, 18, 5, 127, 139, 11, 34, 90, 118, 130):
        if "UIManager: window %d could not be loaded" % window in log:
            failures.append("window %d did not load" % window)
    for text, what in (("could not be loaded", "a window could not be loaded"), ("timed out", "a request or a connection timed out")):
        lines = [line for line in log.splitlines() if text in line]
        if lines:
            failures.append("%s: %s" % (what, lines[0].strip()))
    if "The referenced script on this Behaviour is missing!" in log:
        failures.append("a window prefab names a script the player does not know")
    # Every block goes back to the allocator that gave it, also what the job workers gathered for a
    # battle's animators and sparks.
    if "Freeing memory that no allocator owns" in log:
        failures.append("memory no allocator owns was freed %d times" % log.count("Freeing memory that no allocator owns"))
    # What the server pushed once the map was ready, as the controllers stored it at the walk's end:
    # the two chat lines and the own line sent, the mail (read in the mailbox, so that the main
    # window's mail badge went again) and the friend application. The group's mark (15,28) redraws
    # the main window's badges, on which the roles' and the feature entries' badges of the sample's
    # state show. The flags the developer step had sent again hold no task reached, which the
    # collection's flag (set later) makes the task list count anew; the sub-panel's aggregate badge
    # is lit, and the draw's by the six tokens the lord's step left. The generals who joined from
    # window 12's slots wait for the formation's open place, which lights the placement badge. The campaign's chest badge stays
    # off: the first chapter's chest opens only with every star of its stages, and the first stage
    # has two of its three. The friends badge is lit by Ma's application, which waits.
    for line in missing_in_order(log, ["Social: chat channel 2 from Sun: Meet at the pass",
                                       "Social: chat channel 2 from ZhaoYun: Hold the pass",
                                       "Social: chat channel 6: Welcome to the sample server",
                                       "Social: mail 1, title text 20950, read", "Social: relation 800002 of kind 2",
                                       "Social: main window badges: Friend Aggregate Role FeatureEntry Placement Module3"]):
        failures.append("the log lacks, in its place: " + line)
    # The held upgrade reached the server as one (4,22) of four bytes (the scenario answers only
    # role 1, slot 0, six levels); windows 25 and 33 asked for their options (4,31) and talent
    # points (4,60) when they opened, window 22 for the price of its level-up (3,30), window 131's
    # counters (4,25) went out and its first option's upgrade (4,23: the scenario answers only
    # counter 0 by one); window 999 sent its debug value (250,3).
    with open(os.path.join(work, "server.log")) as f:
        requests = f.read()
    # Every request of the walk was answered from the state: none by fixed lines, none refused as not
    # modelled.
    from walk_harness import server_log_failures  # noqa: E402
    failures += server_log_failures(requests)
    # Window 13 made the second formation current (4,13) and saved it after the drag (4,9); window 29
    # attached the drum to it (4,8). The market asked for the weapons' first page (9,4: kinds 101-109,
    # page 0) and bought its first listing (9,3). Window 36 claimed task 1 (4,15), window 109 asked for
    # the day's tasks (4,17) and claimed its first box (4,19), window 78 for the tier data (3,101).
    # Window 15's equip-all button sent the helm and the ring staged on role 1 (3,5: two entries); window
    # 71 used the tonic (3,3). Window 73 drew ten from pool 1 for gold (3,31 of priced action 3, the
    # pool and the mode); window 18 gave up the general it brought (4,2).
    for request in ("(4,15) 2 bytes", "(4,17) 0 bytes", "(4,19) 1 bytes", "(3,101) 0 bytes", "(4,13) 1 bytes", "(4,9) 17 bytes", "(4,8) 3 bytes", "(4,22) 4 bytes", "(3,30) 4 bytes", "(4,31) 0 bytes", "(4,60) 0 bytes", "(4,25) 0 bytes", "(4,23) 3 bytes",
                    "(250,3) 5 bytes", "(8,1)", "(9,4) 3 bytes", "(9,3) 4 bytes", "(3,5) 9 bytes", "(3,3) 4 bytes",
                    "(3,31) 5 bytes", "(4,2) 2 bytes"):
        if request not in requests:
            failures.append("the server took no " + request)
    # Both saves of the formation were taken: the server keeps what the player dragged.
    if requests.count("(4,9) 17 bytes") < 2 or "Win13Ctrl: the save of formation 1 was refused" in log:
        failures.append("the formation's saves were not both taken (%d saves)" % requests.count("(4,9) 17 bytes"))
    if "a request timed out" in log:
        failures.append("a request of the run was not answered")
    # Claim and Buy were tapped five times fast: one claim of task 1 and one purchase went out (the
    # walk's other claims are the activity's milestone and task 2, which brings the generals' road
    # up), and the sweeps of the two-star stage sent none.
    if requests.count("(4,15) 2 bytes") != 3 or requests.count("(9,3) 4 bytes") != 1:
        failures.append("the fast taps sent %d claims (4,15) and %d purchases (9,3), not 3 and 1" %
                        (requests.count("(4,15) 2 bytes"), requests.count("(9,3) 4 bytes")))
    if "(6,9)" in requests:
        failures.append("a sweep of a stage without its three stars reached the server")
    # Window 12's hand-ins reached the server as the scenario answers them only for those bytes (one
    # bronze token, then six silver ones: the walk waited for both answers).
    if requests.count("(3,22) 6 bytes") < 2:
        failures.append("window 12 did not hand in twice (%d hand-ins)" % requests.count("(3,22) 6 bytes"))
    # The windows' screenshots, each against what it must show (game_run_shots.py).
    from game_run_shots import SHOTS, shot_failures  # noqa: E402  (it reads the helpers above)
    for shot in SHOTS:
        failures += shot_failures(work, shot)
    return check_report.report(failures, "game sample run: the walk went through from the login window to the role windows; "
                                         "screenshots checked",
                               "the whole log is in " + os.path.join(work, "player.log"))


if __name__ == "__main__":
    sys.exit(main())
