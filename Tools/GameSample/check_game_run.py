#!/usr/bin/env python3
"""The game sample's headless run, as scripts/run --game makes it, checked.

    check_game_run.py SERVER MAKE_SAMPLE PLAYER SCENARIO WORK

Starts the test game server (SERVER) on the scenario with its resource folder, writes the game
sample with MAKE_SAMPLE (the device one patch file behind), runs PLAYER headless in WORK and checks
its log: the start-up reaches the login window, the login path's windows load from the UI bundle,
the demonstration taps quick start on the shown login window, creates the new account's role in
the role creation window, the server's map becomes ready and the main window shows the new role.
Before the quick start the demonstration opens the server list, whose server shows the probe's mark
(Screenshot-servers.png), and picks that server. After the main window the role windows: window 21
lists its feature entries, window 16 the account's three roles in its list, whose slot a tap opens
window 15 on; window 15 shows the role and its tab bar, a finger held on its first action's button
adds levels and its release sends (4,22) byte-exact, which is answered, window 22 shows its
level-up panel, whose level-up is bought through entry 132 ((3,30), (3,31)) and floats the power
change in window 9; back on window 15 its develop button opens window 21, whose entries open windows 25
and 33 (each asks the server on opening), window 999 sends a debug value, and the run ends on
window 15.
Screenshot-login.png, saved while the login window is up, must show it: its gold title and its
buttons; Screenshot-loading.png, saved half-way through the map entry, the loading window's
picture and progress bar; Screenshot-main.png, saved once the main window is up, the main window: its player
panel and its entry buttons; Screenshot-roles.png, window 16's list: its role slots; Screenshot.png, saved at the end, window 15: its backdrop, its page and
its tab buttons. None may show the plain sample's widgets (their white boxes).
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib


def read_png(path):
    """Width, height and rows of RGB(A) bytes of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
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


def count_pixels(image, test):
    width, height, channels, rows = image
    count = 0
    for row in rows:
        for x in range(width):
            if test(row[x * channels], row[x * channels + 1], row[x * channels + 2]):
                count += 1
    return count


def start_server(server_bin, scenario, work, seconds):
    """Empties WORK and starts the test game server there on the scenario, with its resource folder
    WORK/Content, for at most SECONDS: the process and its log file (WORK/server.log)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    server_log = open(os.path.join(work, "server.log"), "w")
    server = subprocess.Popen([server_bin, "--port", "0", "--scenario", scenario, "--content",
                               os.path.join(work, "Content"), "--seconds", str(seconds)],
                              stdout=server_log, stderr=subprocess.STDOUT)
    return server, server_log


def write_sample(make_sample, work):
    """Waits for the test game server started in WORK (its log server.log) to name its content
    address, then writes the game sample there with MAKE_SAMPLE, the device one patch file behind;
    false when the server never named its address."""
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
    subprocess.run([make_sample, "--device", os.path.join(work, "PersistentData"), os.path.join(work, "Data"),
                    os.path.join(work, "Content"), content], check=True)
    return True


def main():
    server_bin, make_sample, player, scenario, work = sys.argv[1:6]
    failures = []
    server, server_log = start_server(server_bin, scenario, work, 300)
    try:
        if not write_sample(make_sample, work):
            print("the test game server did not start")
            return 1
        env = dict(os.environ, ZORVO_APP_HOME=os.path.join(work, "home"))
        env.pop("DISPLAY", None)
        run = subprocess.run([player, "-batchmode", "-dataFolder", "Data", "-audioFile", "Audio.wav"], cwd=work, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=200)
        log = run.stdout.decode("utf-8", "replace")
        with open(os.path.join(work, "player.log"), "w") as f:
            f.write(log)
    finally:
        server.kill()
        server.wait()
        server_log.close()

    # The login path, in order.
    expected = ["Start-up: update check ended: 5 of 5 bundles downloaded", "Start-up: login window opened",
                "Demo: login window shown on page", ", account history 0 accounts", "Demo: tap StartServerList",
                'Demo: server list shown: "Server 1", state shown, probe mark shown, second slot hidden', "Demo: tap ServerSlot0",
                'Demo: server list closed, server "Server 1"', "Demo: tap StartQuickStart", "Demo: role creation shown",
                "Demo: role ZhaoYun, choice 0, gender 0", "Demo: tap CreateButton", "Map 101: entering", "Map 101 ready",
                "Demo: account history after the login: 1 accounts: demo7#guest",
                'Demo: account history picked "demo7#guest", item 0', "Demo: main window shown: ZhaoYun, level ", "Demo: tap SubPanelButton", "Demo: sub-panel open",
                "Demo: the role windows", "Demo: tap EntryLineup", "Demo: window 21 shows 7 feature entries",
                "Demo: tap BackButton", "Demo: tap EntryGenerals",
                'Demo: window 16 lists 3 roles, count "Generals 3/30"', "Demo: window 16 picks role 1",
                '" and "Guan Yu"', "Demo: tap RoleSlot1",
                'Demo: window 15 shows role 1, level "18", power "Power', "Demo: tap TabBonuses", "Demo: tap TabActions",
                "Demo: window 15 on tab 1, tab bar on 1", "Demo: press Action1",
                "Demo: during the hold the role strip's scrolling is off, the strip on role 1", "Demo: release Action1",
                "Demo: released Action1 with 6 levels, the role strip's scrolling on",
                "Demo: the action upgrade was answered", "Demo: window 22 shows", "Demo: level up",
                'Demo: the level-up was answered, level "Lv.21"', "Demo: the power change 230 -> 239 floats in window 9",
                "Demo: tap FeatureButton", "Demo: tap 21033", "Demo: window 25 shown", "Demo: tap 20714",
                "Demo: window 33 shown", "Demo: tap 21452", "Demo: window 131 shown", "Demo: window 131 lists 6 options",
                "Demo: tap SkillAction", "Demo: open feature 20766", "Demo: window 27 shown", "Demo: window 27 lists 1 materials",
                "Demo: tap MaterialPick", "Demo: window 27 picked material role 2 for slot 2", "Demo: tap TransferButton",
                "Demo: tap MsgButton2", 'Demo: window 999 shown, value "7"', "Demo: tap DebugValueButton",
                "Demo: window 15 shown again", "Demo: role windows walked, quitting"]
    at = 0
    for line in expected:
        found = log.find(line, at)
        if found < 0:
            failures.append("the log lacks, in its place: " + line)
        else:
            at = found
    for window in (2, 3, 4, 8, 101, 102, 116, 21, 16, 15, 22):
        if "UIManager: window %d could not be loaded" % window in log:
            failures.append("window %d did not load" % window)
    if "The referenced script on this Behaviour is missing!" in log:
        failures.append("a window prefab names a script the player does not know")
    if ", waiting window up" in log:
        failures.append("a request of the login path waits for an answer the scenario does not give")

    # The held upgrade reached the server as one (4,22) of four bytes (the scenario answers only
    # role 1, slot 0, six levels); windows 25 and 33 asked for their options (4,31) and talent
    # points (4,60) when they opened, window 131's counters (4,25) went out and its first option's
    # upgrade (4,23: the scenario answers only counter 0 by one), window 27's confirmed transfer
    # (4,21: only role 2's slot 2 to role 1); window 22's level-up asked for the price of entry 132 (3,30)
    # and used it for one level of role 0 (3,31: the scenario answers only those bytes); window 999
    # sent its debug value (250,3).
    with open(os.path.join(work, "server.log")) as f:
        requests = f.read()
    for request in ("(4,22) 4 bytes", "(3,30) 4 bytes", "(3,31) 6 bytes", "(4,31) 0 bytes", "(4,60) 0 bytes", "(4,25) 0 bytes",
                    "(4,23) 3 bytes", "(4,21) 7 bytes", "(250,3) 5 bytes"):
        if request not in requests:
            failures.append("the server took no " + request)
    if "a request timed out" in log:
        failures.append("a request of the run was not answered")

    def sample_widgets(image):
        # The plain sample's widget canvas draws white boxes (buttons, toggles, slider, list rows).
        return count_pixels(image, lambda r, g, b: r > 250 and g > 250 and b > 250)

    # The login screen: its gold title and its sand-coloured buttons.
    path = os.path.join(work, "Screenshot-login.png")
    if not os.path.isfile(path):
        failures.append("no Screenshot-login.png")
    else:
        image = read_png(path)
        gold = count_pixels(image, lambda r, g, b: r > 245 and 205 < g < 232 and 95 < b < 128)
        sand = count_pixels(image, lambda r, g, b: 215 < r < 250 and 195 < g < 225 and 128 < b < 150)
        if gold < 500:
            failures.append("the login screenshot shows no title (%d gold pixels)" % gold)
        if sand < 8000:
            failures.append("the login screenshot shows no login buttons (%d button pixels)" % sand)
        if sample_widgets(image) > 500:
            failures.append("the login screenshot shows the plain sample's widgets (%d white pixels)" % sample_widgets(image))
        # The background picture (colour and alpha pair): dusk blue at the top, orange at the bottom.
        blue = count_pixels(image, lambda r, g, b: b > 120 and b > r + 50 and g < 90)
        orange = count_pixels(image, lambda r, g, b: r > 200 and 95 < g < 140 and b < 75)
        if blue < 20000 or orange < 20000:
            failures.append("the login screenshot shows no background picture (%d blue, %d orange pixels)" % (blue, orange))
    # The server list: the server's slot with its state (green) and the probe's mark (red).
    path = os.path.join(work, "Screenshot-servers.png")
    if not os.path.isfile(path):
        failures.append("no Screenshot-servers.png")
    else:
        image = read_png(path)
        mark = count_pixels(image, lambda r, g, b: r > 180 and g < 90 and b < 80)
        state = count_pixels(image, lambda r, g, b: g > 150 and r < 110 and b < 110)
        if mark < 400 or state < 400:
            failures.append("the server list screenshot shows no probe mark or state (%d mark, %d state pixels)" % (mark, state))
    # The loading window half-way through the map entry: its bar's gold fill along the bottom.
    path = os.path.join(work, "Screenshot-loading.png")
    if not os.path.isfile(path):
        failures.append("no Screenshot-loading.png")
    else:
        width, height, channels, rows = read_png(path)
        bottom = (width, height // 8, channels, rows[height - height // 8:])
        fill = count_pixels(bottom, lambda r, g, b: r > 230 and 190 < g < 235 and 90 < b < 150)
        if fill < 500:
            failures.append("the loading screenshot shows no progress bar fill (%d fill pixels)" % fill)
        # Its picture (colour and alpha pair): jade, darker at the top.
        jade = count_pixels((width, height, channels, rows), lambda r, g, b: g > 80 and g > r + 50 and b > r + 40 and b < g + 10)
        if jade < 50000:
            failures.append("the loading screenshot shows no picture (%d jade pixels)" % jade)
    # The main window: its teal player panel and its entry buttons, without the loading window.
    path = os.path.join(work, "Screenshot-main.png")
    if not os.path.isfile(path):
        failures.append("no Screenshot-main.png")
    else:
        image = read_png(path)
        teal = count_pixels(image, lambda r, g, b: 15 < r < 45 and 75 < g < 100 and 90 < b < 115)
        sand = count_pixels(image, lambda r, g, b: 215 < r < 250 and 195 < g < 225 and 128 < b < 150)
        if teal < 6000:
            failures.append("the screenshot shows no player panel of the main window (%d panel pixels)" % teal)
        if sand < 12000:
            failures.append("the screenshot shows no entry buttons of the main window (%d button pixels)" % sand)
        if sample_widgets(image) > 500:
            failures.append("the screenshot shows the plain sample's widgets (%d white pixels)" % sample_widgets(image))
    # Window 16's list: the sand-brown slots of the account's three roles, two to a row.
    path = os.path.join(work, "Screenshot-roles.png")
    if not os.path.isfile(path):
        failures.append("no Screenshot-roles.png")
    else:
        image = read_png(path)
        slots = count_pixels(image, lambda r, g, b: 78 < r < 96 and 60 < g < 78 and 38 < b < 54)
        if slots < 40000:
            failures.append("the role list screenshot shows no role slots (%d slot pixels)" % slots)
    # The end of the run, window 15: its dark blue backdrop, its lighter page and its sand-coloured tabs.
    path = os.path.join(work, "Screenshot.png")
    if not os.path.isfile(path):
        failures.append("no Screenshot.png")
    else:
        image = read_png(path)
        backdrop = count_pixels(image, lambda r, g, b: 30 < r < 50 and 40 < g < 60 and 65 < b < 90)
        page = count_pixels(image, lambda r, g, b: 55 < r < 75 and 80 < g < 100 and 115 < b < 140)
        sand = count_pixels(image, lambda r, g, b: 215 < r < 250 and 195 < g < 225 and 128 < b < 150)
        if backdrop < 100000:
            failures.append("the screenshot shows no window 15 backdrop (%d pixels)" % backdrop)
        if page < 50000:
            failures.append("the screenshot shows no window 15 page (%d pixels)" % page)
        if sand < 5000:
            failures.append("the screenshot shows no window 15 tabs (%d button pixels)" % sand)
        if sample_widgets(image) > 500:
            failures.append("the screenshot shows the plain sample's widgets (%d white pixels)" % sample_widgets(image))
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        print("the whole log is in " + os.path.join(work, "player.log"))
        return 1
    print("game sample run: login window tapped, role created, map 101 ready, main window shown, role windows walked, screenshots checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
