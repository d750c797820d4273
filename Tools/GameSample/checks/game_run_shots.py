#!/usr/bin/env python3
"""The screenshots of the game sample's headless run (check_game_run.py) and what each must show, as a
table that shot_failures reads: each Shot names its file (or files) in the run's folder and its tests in
order, each one of

  Fewest(BOX, COLOUR, N, WORDS)   fewer than N pixels pass the colour test COLOUR (r, g, b) in BOX
                                  (x0, y0, x1, y1; None: the whole shot): fails with WORDS % the count
  Most(BOX, COLOUR, N, WORDS)     more than N pixels pass it
  Points(NAME, SAMPLES)           sampled pixels (x, y, (r, g, b), what) off their colour (pixel_failures)
  a function of the shot's images the failures it finds: what the table cannot say (colours read
                                  along a row, two counts weighed together, one shot against another).

A missing shot fails as "no FILE". The failures come in the table's order, as the run check prints them.
"""
from check_game_run import CAMPAIGN_BATTLE_HEADS, SCRIPT_BATTLE_HEADS, count_pixels, crop, pixel_failures, read_png, unit_card_failures
import os


class Fewest:
    def __init__(self, box, colour, limit, words):
        self.box, self.colour, self.limit, self.words = box, colour, limit, words

    def count(self, image):
        return count_pixels(image if self.box is None else crop(image, *self.box), self.colour)

    def __call__(self, image):
        count = self.count(image)
        return [self.words % count] if count < self.limit else []


class Most(Fewest):
    def __call__(self, image):
        count = self.count(image)
        return [self.words % count] if count > self.limit else []


class Points:
    def __init__(self, name, samples):
        self.name, self.samples = name, samples

    def __call__(self, image):
        return pixel_failures(self.name, image, self.samples)


class Shot:
    def __init__(self, *files_and_tests):
        self.files = [f for f in files_and_tests if isinstance(f, str)]
        self.tests = [t for t in files_and_tests if not isinstance(t, str)]


def shot_failures(work, shot):
    """What the shot's tests find in it (its files read from WORK), or that it is missing."""
    paths = [os.path.join(work, name) for name in shot.files]
    if not all(os.path.isfile(path) for path in paths):
        return ["no " + " or ".join(shot.files)]
    images = [read_png(path) for path in paths]
    failures = []
    for test in shot.tests:
        failures += test(images[0]) if isinstance(test, (Fewest, Points)) else test(*images)
    return failures


def sample_widgets(image):
    """The white pixels of the plain sample's widget canvas (its buttons, toggles, slider, list rows)."""
    return count_pixels(image, lambda r, g, b: r > 250 and g > 250 and b > 250)


def general_pixels(image, test):
    """The pixels passing TEST where window 12's selected general stands."""
    return count_pixels(crop(image, 440, 290, 520, 405), test)


# The tests the table cannot say as data, by their shot.


def login_shot(image):
    failures = []
    if sample_widgets(image) > 500:
        failures.append("the login screenshot shows the plain sample's widgets (%d white pixels)" % sample_widgets(image))
    # The background picture (colour and alpha pair): dusk blue at the top, orange at the bottom.
    blue = count_pixels(image, lambda r, g, b: b > 120 and b > r + 50 and g < 90)
    orange = count_pixels(image, lambda r, g, b: r > 200 and 95 < g < 140 and b < 75)
    if blue < 20000 or orange < 20000:
        failures.append("the login screenshot shows no background picture (%d blue, %d orange pixels)" % (blue, orange))
    return failures


def servers_shot(image):
    failures = []
    mark = count_pixels(image, lambda r, g, b: r > 180 and g < 90 and b < 80)
    state = count_pixels(image, lambda r, g, b: g > 150 and r < 110 and b < 110)
    if state < 400 or mark > 100:
        failures.append("the server list screenshot shows no state or a probe mark (%d state, %d mark pixels)" % (state, mark))
    return failures


def loading_shot(image):
    failures = []
    width, height, channels, rows = image
    bottom = (width, height // 8, channels, rows[height - height // 8:])
    fill = count_pixels(bottom, lambda r, g, b: r > 230 and 190 < g < 235 and 90 < b < 150)
    if fill < 500:
        failures.append("the loading screenshot shows no progress bar fill (%d fill pixels)" % fill)
    # Its picture, the one the loaded tables name (colour and alpha pair): violet, darker at the top.
    violet = count_pixels((width, height, channels, rows), lambda r, g, b: b > 100 and b > r + 25 and r > g + 25)
    if violet < 50000:
        failures.append("the loading screenshot shows no picture (%d violet pixels)" % violet)
    failures += pixel_failures("the loading screenshot", (width, height, channels, rows),
                               [(60, 673, (215, 185, 96), "bar fill"), (900, 673, (21, 17, 13), "bar track"),
                                (512, 450, (149, 77, 189), "picture")])
    return failures


def main_shot(image):
    failures = []
    # The player's name stands over the character's head, not at its knees.
    light = lambda r, g, b: r > 200 and g > 200 and b > 200
    over_head = count_pixels(crop(image, 470, 302, 565, 329), light)
    at_knees = count_pixels(crop(image, 470, 432, 565, 459), light)
    if over_head < 40 or at_knees > 10:
        failures.append("the main window screenshot shows the player's name not over the character's head "
                        "(%d light pixels over the head, %d at the knees)" % (over_head, at_knees))
    return failures


def main_shot_2(image):
    failures = []
    # The chat bar's latest line below it: the channel's name in its orange.
    _, _, channels, rows = image
    channel = sum(1 for y in range(720, 750) for x in range(620, 720)
                  if rows[y][x * channels] > 180 and 70 < rows[y][x * channels + 1] < 160 and rows[y][x * channels + 2] < 100)
    if channel < 60:
        failures.append("the main window screenshot shows no latest chat line (%d channel pixels)" % channel)
    # (The characters in the middle of the scene, whose armour has white highlights, left out.)
    widgets = sample_widgets(image) - sample_widgets(crop(image, 460, 180, 780, 440))
    if widgets > 500:
        failures.append("the screenshot shows the plain sample's widgets (%d white pixels)" % widgets)
    # Behind it the home scene: the grass of the map, the village road beside the player, and the
    # player's character at the middle (its armour's greys and whites) with the two other players
    # by it in the open, clear of the side menu.
    grass = count_pixels(image, lambda r, g, b: g > r + 30 and g > b + 60)
    if grass < 150000:
        failures.append("the main window screenshot shows no home scene (%d grass pixels)" % grass)
    # The decorations of the map's edge around the player: trees and bushes of darker leaves.
    leaves = count_pixels(image, lambda r, g, b: r < 60 and g > r + 30 and g > b + 10)
    if leaves < 5000:
        failures.append("the main window screenshot shows no trees around the player (%d leaf pixels)" % leaves)
    road = sum(1 for y in range(290, 345) for x in range(330, 480)
               if rows[y][x * channels] > 150 and rows[y][x * channels] > rows[y][x * channels + 1] + 15 and
               rows[y][x * channels + 1] > rows[y][x * channels + 2] + 25)
    if road < 2500:
        failures.append("the main window screenshot shows no road on the map (%d road pixels)" % road)
    armour = sum(1 for y in range(330, 450) for x in range(470, 560)
                 if min(rows[y][x * channels:x * channels + 3]) > 100 and
                 max(rows[y][x * channels:x * channels + 3]) - min(rows[y][x * channels:x * channels + 3]) < 20)
    if armour < 300:
        failures.append("the main window screenshot shows no character at the middle (%d armour pixels)" % armour)
    # The two others (the sample's Guan and Zhang, in their lords' looks) by their dark armour, hair and
    # spear shafts, below the names over their heads.
    others = sum(1 for y in range(260, 420) for x in range(600, 770) if max(rows[y][x * channels:x * channels + 3]) < 50)
    if others < 800:
        failures.append("the main window screenshot shows no other players in the open beside the character (%d dark pixels)" % others)
    return failures


def roles_shot(image):
    failures = []
    # The greyed grade tab's caption stays light on its dark tab.
    width, height, channels, rows = image
    caption = sum(1 for y in range(155, 185) for x in range(268, 372) if rows[y][x * channels] > 110)
    if caption < 100:
        failures.append("the role list screenshot's greyed tab has no readable caption (%d light pixels)" % caption)
    return failures


def growth_shot(image):
    failures = []
    width, height, channels, rows = image
    robe = sum(1 for y in range(390, 540) for x in range(75, 395)
               if rows[y][x * channels + 1] > 70 and rows[y][x * channels + 1] > rows[y][x * channels] + 25
               and rows[y][x * channels + 1] > rows[y][x * channels + 2] + 15)
    if robe < 300:
        failures.append("the growth screenshot shows no role model in its strip (%d robe pixels)" % robe)
    return failures


def mail_write_shot(image):
    failures = []
    dark = lambda r, g, b: r < 120 and g < 120 and b < 120
    first, second = count_pixels(crop(image, 380, 303, 900, 320), dark), count_pixels(crop(image, 380, 321, 900, 338), dark)
    if first < 500 or second < 300:
        failures.append("the mail write screenshot shows no letter wrapped onto two lines (%d and %d text pixels)" % (first, second))
    return failures


def giveup_shot(image):
    failures = []
    width, _, channels, rows = image
    gold = sum(1 for y in range(603, 690) for x in range(300, 724)
               if rows[y][x * channels] > 200 and rows[y][x * channels + 1] > 170 and rows[y][x * channels + 2] < 160)
    if gold < 300:
        failures.append("the gains screenshot shows no notice text (%d gold pixels)" % gold)
    return failures


def collection_shot(image):
    failures = []
    _, _, channels, rows = image
    robe = sum(1 for y in range(165, 365) for x in range(118, 330)
               if rows[y][x * channels + 1] > 80 and rows[y][x * channels + 1] > rows[y][x * channels] + 30
               and rows[y][x * channels + 1] > rows[y][x * channels + 2] + 30)
    if robe < 300:
        failures.append("the collection screenshot shows no role model on the role list (%d robe pixels)" % robe)
    return failures


def roleslots_shot(image):
    failures = []
    robe = general_pixels(image, lambda r, g, b: r > 70 and g < 90 and b > 100 and b > g + 40)
    if robe < 400:
        failures.append("the role slots screenshot shows no model of the selected general (%d robe pixels)" % robe)
    return failures


def roleslots_bought_shot(image):
    failures = []
    armour = general_pixels(image, lambda r, g, b: r < 45 and g < 45 and b < 50)
    if armour < 500:
        failures.append("the bought role slot screenshot shows no model of the last general (%d armour pixels)" % armour)
    return failures


def roleentries_shot(image):
    failures = []
    robe = general_pixels(image, lambda r, g, b: g > 100 and g > r + 40 and g > b + 40)
    if robe < 500:
        failures.append("the role entries screenshot shows no model of the selected general (%d robe pixels)" % robe)
    return failures


def party_shot(image):
    failures = []
    width, height, channels, rows = image
    hint = sum(1 for y in range(370, 396) for x in range(420, 605)
               if all(120 < rows[y][x * channels + i] < 220 for i in range(3)))
    if hint < 200:
        failures.append("the party screenshot shows no hint of the empty list (%d pixels)" % hint)
    return failures


def end_window_shot(image):
    failures = []
    if sample_widgets(image) > 500:
        failures.append("the screenshot shows the plain sample's widgets (%d white pixels)" % sample_widgets(image))
    return failures


def lordsteps_shot(image):
    failures = []
    light = lambda r, g, b: max(r, g, b) > 90  # noqa: E731
    tenth = count_pixels(crop(image, 112, 600, 912, 640), light)
    below = count_pixels(crop(image, 112, 645, 912, 768), light)
    if tenth < 300:
        failures.append("the Steps III screenshot shows no tenth line at the foot of its view (%d light pixels)" % tenth)
    if below > 50:
        failures.append("the Steps III screenshot shows lines below its view (%d light pixels under it)" % below)
    return failures


def bag_shot(image):
    failures = []
    width, height, channels, rows = image
    caption = sum(1 for y in range(98, 130) for x in range(285, 378) if rows[y][x * channels] > 110)
    if caption < 50:
        failures.append("the bag screenshot's grey tab has no readable caption (%d light pixels)" % caption)
    return failures


def itemtip_shot(image):
    failures = []
    red = count_pixels(image, lambda r, g, b: r > 140 and g < 80 and b < 70)
    green = count_pixels(image, lambda r, g, b: g > 90 and r < 80 and b < 80)
    if red < 150 or green < 150:
        failures.append("the item tip screenshot shows no coloured attribute lines (%d red, %d green pixels)" % (red, green))
    return failures


def bout_shot(image):
    failures = []
    def crop_bout(x0, y0, x1, y1):
        width, height, channels, rows = image
        return (x1 - x0, y1 - y0, channels, [row[x0 * channels:x1 * channels] for row in rows[y0:y1]])
    pictures = (count_pixels(crop_bout(60, 188, 228, 302), lambda r, g, b: r > 140 and 50 < g < 110 and b < 60),
                count_pixels(crop_bout(60, 320, 228, 436), lambda r, g, b: b > 110 and b > r + 50),
                count_pixels(crop_bout(60, 453, 228, 570), lambda r, g, b: g > 100 and g > r + 40 and g > b + 40))
    if min(pictures) < 5000:
        failures.append("the bout screenshot shows not its three pictures (%d, %d, %d pixels)" % pictures)
    seconds = count_pixels(crop_bout(860, 185, 915, 215), lambda r, g, b: r > 200 and g > 200 and b < 120)
    if seconds < 20:
        failures.append("the bout screenshot shows no yellow countdown (%d pixels)" % seconds)
    fill = count_pixels(crop_bout(720, 228, 965, 252), lambda r, g, b: 40 < r < 110 and g > 140 and b < 90)
    if not 1300 < fill < 2100:
        failures.append("the bout screenshot's progress is not half full (%d fill pixels)" % fill)
    return failures


def formation_shot(image):
    failures = []
    scene = crop(image, 150, 260, 500, 480)
    dark = count_pixels(scene, lambda r, g, b: r < 40 and g < 40 and b < 40)
    if dark < 3000:
        failures.append("the formation screenshot shows no role models (%d dark pixels)" % dark)
    return failures


def drag_shot(image):
    failures = []
    armour = lambda r, g, b: r > 170 and g > 170 and b > 170
    left = count_pixels(crop(image, 180, 420, 280, 560), armour)
    old_place = count_pixels(crop(image, 300, 360, 390, 520), armour)
    if left < 200 or old_place > 100:
        failures.append("the drag screenshot shows the spearman not moved to place 1 (%d armour pixels there, %d on place 4)" %
                        (left, old_place))
    return failures


def guide_shot(image):
    failures = []
    # The arrow bounces 22 points to the side, so the screenshot catches it anywhere along that way.
    width, height, channels, rows = image
    if not any(all(abs(a - b) <= 30 for a, b in zip(rows[348][x * channels:x * channels + 3], (255, 219, 114)))
               for x in range(800, 880)):
        failures.append("the guide screenshot shows no arrow along (800..880, 348)")
    return failures


def dialogue_shot(image):
    failures = []
    # The line's coloured words (their tag revealed whole) in red, the rest in white.
    line = crop(image, 40, 540, 990, 575)
    red = count_pixels(line, lambda r, g, b: r > 180 and g < 90 and b < 90)
    if red < 150:
        failures.append("the dialogue screenshot shows no coloured words in its line (%d red pixels)" % red)
    white = count_pixels(line, lambda r, g, b: r > 200 and g > 200 and b > 200)
    if white < 700:
        failures.append("the dialogue screenshot shows no line (%d white pixels)" % white)
    return failures


def walk_shot(image, guide):
    failures = []
    def leaves_centre(picture):
        _, _, channels, rows = picture
        points = [(x, y) for y in range(0, 300) for x in range(560, 900)
                  for r, g, b in [rows[y][x * channels:x * channels + 3]] if r < 100 and g > 120 and g > r + 60 and g > b + 60]
        return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points)) if len(points) > 1000 else None

    before, after = leaves_centre(guide), leaves_centre(image)
    armour = count_pixels(crop(image, 340, 290, 450, 430), lambda r, g, b: min(r, g, b) > 100 and max(r, g, b) - min(r, g, b) < 20)
    if before is None or after is None or after[0] > before[0] - 40 or after[1] > before[1] or armour < 300:
        failures.append("the walk screenshot shows the camera not moved with the character (the tree's leaves at %s, before at "
                        "%s; %d armour pixels where the character stands)" % (after, before, armour))
    return failures


def joystick_shot(image):
    failures = []
    # The knob is gold at nine tenths cover, so a tenth of whatever stands behind it (the sand, a
    # character, its shadow) shows through: its face lies in the band from nine tenths of its gold
    # (over black) to that plus a tenth of white, with green well above blue (the sand's gold has
    # less). Most of its face, about 36 points square inside the bevel, must lie there, centred right
    # of the base at the screen's centre where the finger went down: pulled by the base's radius,
    # not resting on the base (around x 512).
    width, height, channels, rows = image
    face = [(x, y) for y in range(330, 440) for x in range(470, 660)
            for r, g, b in [rows[y][x * channels:x * channels + 3]]
            if r >= 227 and 195 <= g <= 225 and 101 <= b <= 131 and g - b >= 86]
    centre = (sorted(x for x, y in face)[len(face) // 2], sorted(y for x, y in face)[len(face) // 2]) if face else (0, 0)
    square = [(x, y) for x, y in face if abs(x - centre[0]) < 24 and abs(y - centre[1]) < 24]
    if len(square) < 600 or not 545 <= centre[0] <= 580 or not 365 <= centre[1] <= 403:
        failures.append("the joystick screenshot shows no knob pulled right of the finger's place (%d of its face's pixels "
                        "around (%d, %d))" % (len(square), centre[0], centre[1]))
    return failures


def autoplay_shot(image):
    failures = []
    plate = count_pixels(crop(image, 410, 272, 615, 303), lambda r, g, b: r < 70 and g < 70 and b < 45)
    word = count_pixels(crop(image, 440, 275, 585, 300), lambda r, g, b: r > 180 and g > 140 and b < 120)
    # The character's white armour, wherever in the middle the following camera, lagging behind
    # the walk, shows it; the grey rock by the path stays darker than this.
    character = count_pixels(crop(image, 495, 340, 680, 470), lambda r, g, b: r > 180 and g > 180 and b > 180)
    grass = count_pixels(crop(image, 860, 250, 1000, 520), lambda r, g, b: g > r + 40 and g > b + 60)
    # The bandit scout stands by the character, ahead of it, right of it or below, or at its side
    # on a slow machine, where the character walked on a little before the picture (the walk
    # takes it once the character is within 7 of it, wherever it set off from): its blue-green
    # clothes (the grass has less blue than red).
    scout = count_pixels(crop(image, 440, 300, 1024, 768), lambda r, g, b: b > r + 3 and g > b + 10 and g < 170)
    if scout < 1000:
        failures.append("the autoplay screenshot shows no bandit scout ahead of the character (%d pixels of its clothes)" % scout)
    if plate < 4000 or not 100 <= word <= 1500:
        failures.append("the autoplay screenshot shows no auto-play indicator (%d plate pixels, %d of its word)" % (plate, word))
    if character < 250:
        failures.append("the autoplay screenshot shows the character hidden or gone (%d light pixels)" % character)
    if grass < 20000:
        failures.append("the autoplay screenshot shows the side menu not folded while the character walks (%d grass pixels)" % grass)
    return failures


def script_battle_shot(image):
    failures = []
    failures += unit_card_failures("the script battle screenshot", image, SCRIPT_BATTLE_HEADS)
    return failures


def battle_shot(image):
    failures = []
    # The formation's generals and the bandits stand on the battle ground: their armour, cloth
    # and weapons are what is not grass on the field.
    field = crop(image, 100, 130, 830, 600)
    figures = count_pixels(field, lambda r, g, b: not (g > r + 15 and g > b + 15))
    if figures < 4000:
        failures.append("the battle screenshot shows no models on the field (%d pixels not grass)" % figures)
    return failures


def battle_hit_shot(image):
    failures = []
    # The formation's cards, placed as the battle window opened (a skill hides them while it plays).
    failures += unit_card_failures("the battle hit screenshot", image, CAMPAIGN_BATTLE_HEADS)
    return failures


def result_shot(image):
    failures = []
    # The lord's experience (120) in white under its caption, three digits; beside it the second
    # sum, the stage's merit (10, two digits): the coins are among the rewards, as the stage
    # promised them.
    digits = count_pixels(crop(image, 320, 288, 385, 308), lambda r, g, b: r > 200 and g > 200 and b > 200)
    if digits < 30:
        failures.append("the result screenshot shows no lord's experience earned (%d digit pixels)" % digits)
    merit = count_pixels(crop(image, 640, 288, 705, 308), lambda r, g, b: r > 200 and g > 200 and b > 200)
    if not 10 <= merit < digits:
        failures.append("the result screenshot shows not the stage's merit beside the lord's experience (%d digit pixels, "
                        "%d of the experience)" % (merit, digits))
    return failures



# The shots in the walk's order.
SHOTS = [
    # The login screen: its gold title and its sand-coloured buttons.
    Shot("Screenshot-login.png",
         Fewest(None, lambda r, g, b: r > 245 and 205 < g < 232 and 95 < b < 128, 500,
                "the login screenshot shows no title (%d gold pixels)"),
         Fewest(None, lambda r, g, b: 215 < r < 250 and 195 < g < 225 and 128 < b < 150, 8000,
                "the login screenshot shows no login buttons (%d button pixels)"),
         login_shot,
         Points("the login screenshot", [(150, 60, (52, 64, 144), "dusk sky"), (150, 700, (216, 115, 57), "dusk"),
                                         (300, 300, (64, 44, 34), "start panel"),
                                         (385, 330, (114, 102, 66), "quick-start button")])),
    # The server list: the server's slot with its state (green); a new player's account is not
    # probed, so it shows no mark (red).
    Shot("Screenshot-servers.png",
         servers_shot,
         Points("the server list screenshot", [(440, 392, (76, 178, 76), "server state"),
                                               (300, 410, (242, 216, 140), "server slot"),
                                               (500, 250, (43, 57, 78), "list panel")])),
    # The loading window half-way through the map entry: its bar's gold fill along the bottom.
    Shot("Screenshot-loading.png", loading_shot),
    # The main window: its teal player panel and its entry buttons, without the loading window.
    Shot("Screenshot-main.png",
         Fewest(None, lambda r, g, b: 15 < r < 45 and 75 < g < 100 and 90 < b < 115, 6000,
                "the screenshot shows no player panel of the main window (%d panel pixels)"),
         Fewest(None, lambda r, g, b: 215 < r < 250 and 195 < g < 225 and 128 < b < 150, 12000,
                "the screenshot shows no entry buttons of the main window (%d button pixels)"),
         main_shot,
         Points("the main window screenshot", [(250, 105, (19, 65, 78), "player panel"),
                                               (200, 180, (102, 216, 76), "experience bar"),
                                               (900, 420, (242, 216, 140), "side menu button"),
                                               (50, 629, (147, 131, 85), "lineup button"),
                                               (708, 650, (242, 216, 140), "chat bar's button")]),
         # The badges the badge controller set as the window showed (the roles' on the generals
         # entry, the feature entries' on the develop button, the placement's on the formation entry)
         # and the mail badge of the unread welcome message on the mail entry; the activity strip's
         # icons of the two timed effects (4,116), red and blue.
         Points("the main window screenshot", [(989, 258, (229, 38, 25), "role badge"),
                                               (168, 609, (229, 38, 25), "feature entry badge"),
                                               (989, 329, (229, 38, 25), "placement badge"),
                                               (510, 609, (229, 38, 25), "mail badge"),
                                               (405, 165, (215, 70, 55), "first activity icon"),
                                               (448, 165, (70, 130, 220), "second activity icon")]),
         main_shot_2),
    # Window 16's list: the sand-brown slots of the account's three roles, two to a row.
    Shot("Screenshot-roles.png",
         Fewest(None, lambda r, g, b: 78 < r < 96 and 60 < g < 78 and 38 < b < 54, 40000,
                "the role list screenshot shows no role slots (%d slot pixels)"),
         Points("the role list screenshot", [(400, 290, (86, 68, 45), "first slot"),
                                             (770, 290, (86, 68, 45), "second slot"),
                                             (960, 116, (242, 216, 140), "back button"),
                                             (320, 182, (67, 67, 72), "greyed grade tab")]),
         roles_shot),
    # Window 15 on the second role: its model stands left of the tabs, in the glaive bearer's green.
    Shot("Screenshot-role.png",
         Fewest(None, lambda r, g, b: g > 70 and g > r + 25 and g > b + 15, 2000,
                "the role screenshot shows no role model (%d robe pixels)")),
    # Window 22's role strip: the role's model in its green robe between the arrows.
    Shot("Screenshot-growth.png",
         growth_shot,
         # The first role's "<" has no role before it: drawn switched off by the shared look, as taking no taps.
         Points("the growth screenshot", [(44, 463, (61, 51, 49), "previous role's arrow dimmed at the first role")])),
    # The expanded chat on the kingdom tab: the own bubble on the right in its warm tint, Sun's on
    # the left in white, the chosen tab in gold over the dark panel.
    Shot("Screenshot-chat.png",
         Fewest(None, lambda r, g, b: r > 240 and 230 < g < 252 and 190 < b < 225, 8000,
                "the chat screenshot shows no own bubble (%d tinted pixels)"),
         Points("the chat screenshot", [(600, 150, (255, 245, 209), "own bubble"),
                                        (300, 260, (255, 255, 255), "other player's bubble"),
                                        (173, 240, (80, 100, 205), "other player's portrait"),
                                        (64, 261, (227, 185, 127), "chosen tab"),
                                        (500, 400, (19, 27, 33), "chat panel")])),
    # The mailbox on its messages tab: the welcome message's row with its icon, the gold marker of
    # the tab and the detail panel beside the list.
    Shot("Screenshot-mail.png",
         Fewest(None, lambda r, g, b: 50 < r < 75 and 40 < g < 62 and 28 < b < 48, 60000,
                "the mail screenshot shows no detail panel (%d pixels)"),
         Points("the mail screenshot", [(440, 200, (48, 44, 40), "message row"),
                                        (106, 220, (226, 207, 159), "message icon"),
                                        (282, 158, (216, 185, 96), "tab marker"),
                                        (700, 350, (61, 51, 38), "detail panel")])),
    # The mailbox's Write panel: the recipients' hint whole inside its field and the long letter
    # wrapped onto a second line inside the letter box, nothing below it.
    Shot("Screenshot-mail-write.png",
         mail_write_shot,
         Fewest((388, 247, 500, 263), lambda r, g, b: r < 170 and g < 170 and b < 170, 80,
                "the mail write screenshot shows no recipients' hint (%d pixels)")),
    # Window 53's full page: the dark frame, the option toggles (checked red, the one without an
    # option left blank), the help buttons and the account buttons of the game's page.
    Shot("Screenshot-settings.png",
         Fewest(None, lambda r, g, b: 34 < r < 47 and 27 < g < 40 and 19 < b < 32, 150000,
                "the settings screenshot shows no frame (%d pixels)"),
         Points("the settings screenshot", [(82, 283, (191, 51, 38), "checked music toggle"),
                                            (82, 244, (229, 224, 204), "blank first toggle"),
                                            (470, 245, (242, 216, 140), "notices button"),
                                            (885, 420, (242, 216, 140), "gift code button"),
                                            (700, 500, (40, 33, 25), "frame")])),
    # Window 113 on its second tab: its two pictures, blue over green and orange over red.
    Shot("Screenshot-panel.png",
         Points("the window 113 screenshot", [(336, 300, (80, 130, 171), "first picture's top"),
                                              (336, 470, (45, 95, 75), "first picture's bottom"),
                                              (688, 300, (182, 104, 56), "second picture's top"),
                                              (688, 470, (120, 49, 42), "second picture's bottom"),
                                              (500, 600, (28, 37, 49), "panel")])),
    # Window 80's purchase box: its panel over the shop, the price line's icon and its button.
    Shot("Screenshot-shop-confirm.png",
         Points("the purchase box screenshot", [(300, 480, (64, 40, 24), "box panel"), (384, 367, (240, 190, 50), "price icon (gold's coin)"),
                                                (470, 441, (242, 216, 140), "confirm button")])),
    # The day tasks' shop on its arms tab: the spear's red icon and its buy button, the arms tab lit
    # and the potions tab grey.
    Shot("Screenshot-daily-shop.png",
         Points("the day tasks' shop screenshot", [(160, 272, (204, 80, 65), "spear icon"), (432, 312, (241, 215, 139), "buy button"),
                                                   (340, 180, (229, 211, 180), "lit arms tab"), (180, 180, (138, 138, 138), "grey potions tab")])),
    # Window 80 on its potions tab after the purchase: the potion's cell shaded under its red sold-out
    # marker, the elixir (its tag) and the tonic as they were, the chosen tab lit and the other grey.
    Shot("Screenshot-shop.png",
         Fewest(None, lambda r, g, b: r > 200 and g < 45 and b < 40, 3000, "the shop screenshot shows no sold-out marker (%d pixels)"),
         Points("the shop screenshot", [(250, 281, (216, 30, 25), "sold-out marker"),
                                        (160, 272, (103, 40, 33), "shaded potion icon"),
                                        (576, 272, (70, 160, 90), "elixir icon"),
                                        (160, 410, (80, 100, 205), "tonic icon"),
                                        (868, 237, (233, 80, 172), "elixir's tag"),
                                        (181, 181, (191, 181, 165), "chosen tab"),
                                        (341, 181, (118, 118, 118), "other tab"),
                                        (700, 320, (76, 61, 40), "elixir's cell")])),
    # Window 73 before the draw: the first pool's tab lit between its gold bars, the second under its
    # dark lock, the featured role's frame and his model in it (the spearman's white armour), the draw
    # buttons and the token marks of the ten tokens. The results popup after it covers that model (its
    # third item's icon, below, lies where the model stands).
    Shot("Screenshot-draw-pools.png",
         Fewest((490, 270, 535, 385), lambda r, g, b: r > 150 and g > 150 and b > 150, 150,
                "the draw window screenshot shows no model of the featured role (%d armour pixels)"),
         Points("the draw window screenshot", [(170, 157, (255, 219, 115), "chosen tab's bar"), (170, 180, (107, 76, 115), "chosen tab"),
                                               (380, 170, (36, 32, 40), "locked tab"), (445, 320, (124, 100, 44), "featured role's frame"),
                                               (150, 556, (242, 191, 51), "once token mark"), (405, 500, (242, 216, 140), "draw ten button")])),
    # The draw's results in window 6: the general the tenth draw brought first, then one icon an item
    # drawn (its draws' amounts together, as the bag received them: five items here), in two rows of
    # the popup, no cell after the last, the note of the experience the draw brought and its button,
    # inside the frame right of the second row.
    Shot("Screenshot-draw.png",
         Points("the draw results screenshot", [(292, 315, (80, 100, 205), "general's icon"), (402, 315, (80, 100, 205), "first item's icon"),
                                                (512, 315, (205, 80, 65), "second item's icon"), (622, 315, (70, 160, 90), "fourth item's icon"),
                                                (292, 426, (80, 100, 205), "fifth item's icon"),
                                                (402, 426, (61, 48, 33), "the popup's ground after the last item"),
                                                (820, 485, (242, 216, 140), "its button")])),
    # Window 18's roles page: the general the draw brought listed in its picked tint (a frame of his
    # grade), in the selection grid, the rest of the grid's places empty (the empty place's dark), the
    # roles tab lit and the items tab grey.
    Shot("Screenshot-giveup-picked.png",
         Points("the give-up screenshot", [(140, 280, (80, 100, 205), "the role's icon"), (104, 260, (59, 100, 163), "the role's frame"),
                                           (300, 280, (255, 255, 255), "picked cell"), (550, 290, (80, 100, 205), "picked place"),
                                           (640, 290, (70, 62, 50), "second place, empty"), (730, 290, (70, 62, 50), "empty place"),
                                           (160, 198, (255, 219, 114), "roles tab's bar"), (325, 175, (121, 121, 121), "items tab")])),
    # After the give-up: the grid empty, and the list too (the general the draw brought was the one
    # role to give up), the gains notice low over the window's panel, clear of its buttons, centred and
    # as wide as its words.
    Shot("Screenshot-giveup.png",
         Points("the gains screenshot", [(550, 290, (70, 62, 50), "emptied place"), (300, 280, (53, 43, 32), "the list emptied"),
                                         (300, 400, (50, 43, 31), "the list's emptied rows"),
                                         (445, 608, (22, 17, 14), "notice's back")]),
         giveup_shot),
    # Window 127's upgrade page with three cards picked through the amount box: the entry's role's
    # model (its green robe) standing on the role list over the page's blue picture, the card with
    # its clear button, the feed button.
    Shot("Screenshot-collection.png",
         Points("the collection screenshot", [(140, 200, (64, 86, 119), "page's picture"), (480, 447, (150, 150, 160), "card's icon"),
                                              (800, 447, (226, 202, 131), "card's clear button"), (190, 586, (242, 216, 140), "feed button")]),
         collection_shot),
    # Its sets page after the placing: the set's icon in the first slot beside the selection marker,
    # the second slot's lock and the third slot's level marker.
    Shot("Screenshot-collection-slots.png",
         Points("the collection sets screenshot", [(140, 264, (200, 150, 60), "placed set's icon"), (83, 264, (255, 219, 114), "selection marker"),
                                                   (140, 402, (110, 110, 120), "second slot's lock"), (106, 492, (229, 38, 25), "third slot's level marker")])),
    # Window 83: the banner picture, the bar's fill, the fifth tier's rewards (a red and a blue
    # icon) and its struck list price, the sixth tier's orange buy button.
    Shot("Screenshot-tier.png",
         Points("the tier screenshot", [(300, 150, (134, 80, 38), "banner picture"), (240, 277, (169, 120, 40), "bar's fill"),
                                        (447, 404, (205, 80, 65), "first reward's icon"), (533, 404, (80, 100, 205), "second reward's icon"),
                                        (778, 366, (204, 76, 63), "struck list price"), (760, 578, (228, 127, 33), "next row's buy button")])),
    # Window 59: the first row's reward icon, the second row's orange hand-in button (the bag holds
    # its tonics) and the third's to the cost item's source.
    Shot("Screenshot-handin.png",
         Points("the hand-in screenshot", [(214, 357, (205, 80, 65), "first row's reward"), (705, 447, (181, 101, 26), "second row's hand-in button"),
                                           (705, 550, (181, 101, 26), "third row's go button")])),
    # Window 91: the grid's glaive (red) and charm (green) with the glaive's craftable mark, the
    # chain's glaive, the recipe's product over its two materials (grey cards, blue ingot) and the
    # orange craft button.
    Shot("Screenshot-craft.png",
         Points("the crafting screenshot", [(155, 272, (205, 80, 65), "grid's glaive"), (277, 272, (70, 160, 90), "grid's charm"),
                                            (193, 241, (89, 204, 89), "craftable mark"), (552, 232, (205, 80, 65), "chain's glaive"),
                                            (704, 355, (205, 80, 65), "recipe's product"), (656, 522, (150, 150, 160), "first material"),
                                            (752, 522, (80, 100, 205), "second material"), (800, 605, (228, 127, 33), "craft button")])),
    # Window 133 on the blade: the evolve's blade and spear (red) over the ingot (blue) and the
    # disabled evolve button; the grade-up's blade and its next grade with the grade mark, the empty
    # slot and the disabled raise button.
    Shot("Screenshot-forge-evolve.png",
         Points("the evolve screenshot", [(374, 261, (205, 80, 65), "blade"), (653, 261, (205, 80, 65), "spear"), (165, 528, (80, 100, 205), "ingot"),
                                          (470, 548, (133, 119, 77), "disabled evolve button")])),
    Shot("Screenshot-forge.png",
         Points("the grade-up screenshot", [(411, 254, (205, 80, 65), "blade"), (657, 254, (205, 80, 65), "next grade's blade"), (690, 227, (255, 162, 70), "grade mark"),
                                            (411, 560, (146, 60, 46), "empty slot"), (620, 551, (133, 119, 77), "disabled raise button")])),
    # Window 32: the blade in the list with the selection bar, the chosen blade and the enhance button.
    Shot("Screenshot-enhance.png",
         Points("the enhancement screenshot", [(139, 213, (205, 80, 65), "listed blade"), (98, 213, (242, 191, 63), "selection bar"),
                                               (480, 203, (205, 80, 65), "chosen blade"), (520, 635, (242, 216, 140), "enhance button")])),
    # Window 777: the top row's three item icons (red, green, blue) and the highlight on the last slot.
    Shot("Screenshot-board.png",
         Points("the board screenshot", [(486, 155, (205, 80, 65), "first top icon"), (555, 155, (70, 160, 90), "second top icon"),
                                         (622, 155, (80, 100, 205), "third top icon"), (800, 580, (146, 122, 52), "last slot's highlight")])),
    # Window 12's slot mode: the list's selection mark and third portrait, the background picture,
    # the selected general's model (his purple robe), the full bar and the three tokens: the held
    # silver one lit, the bronze and gold ones drawn switched off while it is held (they take no taps
    # then); after the purchase, the last slot's portrait and its general's model
    # (dark armour), the orange buy button, the empty bar and the greyed token of its group.
    Shot("Screenshot-roleslots.png",
         roleslots_shot,
         Points("the role slots screenshot", [(100, 246, (255, 219, 114), "selected slot's mark"), (140, 421, (80, 100, 205), "third slot's portrait"),
                                              (500, 400, (43, 56, 78), "slots' picture"), (760, 259, (76, 178, 89), "full bar"),
                                              (373, 590, (120, 65, 58), "bronze token switched off"), (500, 590, (70, 160, 90), "silver token"),
                                              (629, 590, (64, 74, 121), "gold token switched off")])),
    Shot("Screenshot-roleslots-bought.png",
         roleslots_bought_shot,
         Points("the bought role slot screenshot", [(140, 246, (80, 100, 205), "last slot's portrait"), (800, 308, (189, 112, 29), "buy button"),
                                                    (760, 259, (25, 20, 17), "empty bar"), (373, 590, (101, 40, 32), "greyed jade token")])),
    # Window 12's entry mode: the row's picture, the done entries' portraits (the second selected)
    # and the selected entry's general (his green robe), the first action's gold button and the
    # closed second one, the two price icons.
    Shot("Screenshot-roleentries.png",
         roleentries_shot,
         Points("the role entries screenshot", [(500, 600, (48, 30, 28), "entries' picture"), (140, 222, (170, 110, 200), "first entry's portrait"),
                                                (138, 258, (70, 160, 90), "second entry's portrait"), (100, 258, (255, 219, 114), "selected entry's mark"),
                                                (800, 302, (204, 148, 38), "gold recruit button"), (800, 381, (204, 148, 38), "coins recruit button"),
                                                (704, 266, (240, 190, 50), "gold icon"), (704, 345, (110, 190, 240), "coins icon")])),
    # Window 126: its blue picture beside the entry buttons.
    Shot("Screenshot-enhancemenu.png",
         Points("the enhancement menu screenshot", [(330, 300, (57, 90, 125), "picture"), (640, 235, (242, 216, 140), "first entry"),
                                                    (640, 570, (242, 216, 140), "last entry")])),
    # The friends window on its friends tab: the application's row with its player's portrait (Ma's
    # general), the gold marker of the tab, the accept button and the red caption of an application.
    Shot("Screenshot-friends.png",
         Fewest(None, lambda r, g, b: 50 < r < 75 and 45 < g < 65 and 40 < b < 60, 12000,
                "the friends screenshot shows no player row (%d pixels)"),
         Points("the friends screenshot", [(250, 263, (61, 56, 51), "player row"),
                                           (100, 285, (70, 160, 90), "portrait"),
                                           (133, 158, (216, 185, 96), "tab marker"),
                                           (393, 263, (204, 183, 122), "accept button")])),
    # Its search tab: the suggested player's portrait (Sun's general), the Add button alone (no blank
    # accept button above it).
    Shot("Screenshot-friends-search.png",
         Points("the friends search screenshot", [(100, 285, (80, 100, 205), "portrait"), (392, 263, (61, 56, 51), "row without an accept button"),
                                                  (446, 285, (242, 216, 140), "add button")])),
    # Window 36's title page: the worn title's two emblems and the owned and unowned rows' pictures.
    Shot("Screenshot-titles.png",
         Points("the titles screenshot", [(127, 298, (225, 180, 70), "first emblem"), (255, 298, (225, 180, 70), "second emblem"),
                                          (415, 255, (214, 160, 70), "owned title's picture"), (415, 341, (128, 96, 42), "unowned title's greyed picture")])),
    # The level ranking: the first place's rank title badges (the sample's Guan), gold by its tier; the
    # own record below, fourth behind the sample's players of higher levels, wears its tier's silver.
    Shot("Screenshot-ranking-titles.png",
         Points("the ranking titles screenshot", [(821, 159, (240, 195, 60), "first place's badge"), (838, 159, (240, 195, 60), "first place's second badge"),
                                                  (821, 627, (200, 205, 215), "own record's badge")])),
    # The blade in the bag's detail panel: its named action button.
    Shot("Screenshot-bag-blade.png",
         Points("the bag blade screenshot", [(230, 632, (242, 216, 140), "action button")])),
    # Window 19 with its run going: the green mark beside the state, the panel and its start button.
    Shot("Screenshot-run.png",
         Points("the run screenshot", [(117, 128, (102, 217, 77), "running mark"), (500, 520, (46, 45, 34), "panel"),
                                       (300, 628, (233, 208, 135), "start button")])),
    # The player card: the friend icon switched off (faded: Ma's application waits, accepted in the
    # friends window), the chat and block icons, the switched-off challenge and spare actions, the
    # portrait.
    Shot("Screenshot-card.png",
         Points("the card screenshot", [(258, 445, (74, 106, 66), "switched-off friend icon"),
                                        (424, 445, (80, 150, 210), "chat icon"),
                                        (754, 445, (170, 70, 60), "block icon"),
                                        (589, 575, (81, 43, 37), "switched-off challenge icon"),
                                        (754, 575, (62, 58, 54), "switched-off spare icon"),
                                        (245, 190, (70, 160, 90), "portrait of the lead general")])),
    # The party window's players tab: the player is alone on the server, so no candidate rows, and
    # the list's hint in their place.
    Shot("Screenshot-party.png",
         Most(None, lambda r, g, b: 50 < r < 75 and 45 < g < 65 and 40 < b < 60, 5000,
              "the party screenshot shows candidate rows (%d pixels) where the player has none"),
         party_shot,
         Points("the party screenshot", [(117, 191, (245, 245, 245), "list tab")])),
    # The end of the run, window 15: its dark blue backdrop, its lighter page and its sand-coloured tabs.
    Shot("Screenshot.png",
         Fewest(None, lambda r, g, b: 30 < r < 50 and 40 < g < 60 and 65 < b < 90, 100000,
                "the screenshot shows no window 15 backdrop (%d pixels)"),
         Fewest(None, lambda r, g, b: 55 < r < 75 and 80 < g < 100 and 115 < b < 140, 50000,
                "the screenshot shows no window 15 page (%d pixels)"),
         Fewest(None, lambda r, g, b: 215 < r < 250 and 195 < g < 225 and 128 < b < 150, 5000,
                "the screenshot shows no window 15 tabs (%d button pixels)"),
         Points("the window 15 screenshot", [(700, 740, (31, 40, 60), "backdrop"), (780, 600, (61, 85, 117), "page"),
                                             (175, 650, (143, 128, 83), "develop button"),
                                             (33, 372, (80, 100, 205), "helm put on by equip-all"),
                                             (458, 372, (70, 160, 90), "ring put on by equip-all"),
                                             (33, 298, (95, 110, 140), "empty weapon place")]),
         end_window_shot),
    # The chapter map: the part's title page and the first chapter's page (brown), the chapter's two
    # stage cards slid out of it with the first stage's two stars won of three, the chest.
    Shot("Screenshot-campaign.png",
         Fewest(None, lambda r, g, b: 60 < r < 90 and 45 < g < 68 and 25 < b < 45, 60000,
                "the campaign screenshot shows no chapter pages (%d page pixels)"),
         Points("the campaign screenshot", [(300, 500, (74, 55, 34), "part page"),
                                            (512, 580, (178, 114, 51), "chapter chest"),
                                            (715, 330, (140, 76, 51), "first card's portrait"),
                                            (672, 415, (231, 182, 48), "star won, lit gold"),
                                            (757, 415, (96, 45, 18), "star not won"),
                                            (190, 132, (245, 245, 245), "chosen difficulty tab")])),
    # The stage detail of the first stage: two conditions met of three, its buttons, the stage's
    # preview model (the glaive bearer) in its panel.
    Shot("Screenshot-stage.png",
         Points("the stage screenshot", [(533, 234, (231, 182, 48), "first condition's star, lit gold"),
                                         (533, 309, (96, 45, 18), "third condition's star"),
                                         (853, 596, (242, 216, 140), "fight button"),
                                         (150, 200, (51, 38, 25), "preview panel"), (267, 345, (47, 102, 54), "preview model's green coat")])),
    # The stage's clear records: one player's record with the leader's icon, two empty rows.
    Shot("Screenshot-records.png",
         Points("the records screenshot", [(235, 265, (112, 24, 13), "leader icon"),
                                           (512, 520, (107, 76, 45), "empty row"),
                                           (830, 165, (242, 216, 140), "close button")])),
    # Window 87 after today's claim: the red stamp of the one claimed day (a new player's first),
    # none on the next day, which offers its make-up.
    Shot("Screenshot-signin.png",
         Fewest(None, lambda r, g, b: 190 < r < 230 and 25 < g < 60 and 20 < b < 55, 600,
                "the sign-in screenshot shows no claimed stamp (%d stamp pixels)"),
         Points("the sign-in screenshot", [(85, 173, (204, 38, 30), "stamp of the day claimed"),
                                           (181, 173, (73, 179, 95), "next day's icon under its make-up mark"),
                                           (960, 80, (154, 139, 99), "back button")])),
    # The make-up question over window 87: its price line, the check box and both buttons, decline and buy.
    Shot("Screenshot-signin-makeup.png",
         Points("the make-up question screenshot", [(384, 360, (240, 190, 50), "price's icon (gold's coin)"), (409, 398, (76, 66, 51), "check box"),
                                                    (380, 441, (242, 216, 140), "decline button"), (640, 441, (242, 216, 140), "buy button"),
                                                    (512, 480, (72, 45, 27), "question's panel")])),
    # The role windows' lists: window 15's bonus rows; window 22's step panel (its advance button); window 24's step lines (reached ones in their brown, the ones not reached
    # darkened) under its chosen tab's gold mark; window 39's skill popup over window 15; window 25's
    # shown role and its renewal; window 33's first node, its detail and learn button; window 17's
    # card (its star badge and information page); the card of a chat sender (Sun's portrait and first
    # action).
    Shot("Screenshot-bonuses.png",
         Points("the bonus list screenshot", [(580, 245, (223, 223, 223), "first bonus's mark"),
                                              (900, 245, (51, 71, 102), "first bonus row")])),
    Shot("Screenshot-featurestrip.png",
         Points("the feature strip screenshot", [(73, 320, (110, 190, 90), "level-up icon"),
                                             (73, 492, (231, 206, 134), "level-up button"),
                                             (798, 492, (83, 61, 42), "locked star advance"),
                                             (943, 320, (170, 90, 200), "actions icon")])),
    Shot("Screenshot-starpanel.png",
         Points("the star panel screenshot", [(682, 202, (140, 215, 120), "current star (the lord's second)"),
                                            (874, 202, (110, 170, 240), "next star"),
                                            (830, 372, (201, 112, 29), "advance button"),
                                            (618, 470, (142, 132, 156), "first requirement")])),
    Shot("Screenshot-role.png",
         Points("the role screenshot", [(362, 157, (255, 186, 90), "star icon"),
                                       (362, 196, (80, 175, 90), "type icon"),
                                       (42, 290, (95, 110, 140), "first place's icon"),
                                       (75, 330, (229, 51, 38), "second place's dot"),
                                       (783, 96, (229, 51, 38), "actions tab's badge")])),
    Shot("Screenshot-stepadvance.png",
         Points("the step advance screenshot", [(660, 612, (76, 64, 62), "advance button, grey while the materials fall short"),
                                                (779, 330, (75, 55, 85), "step panel")])),
    Shot("Screenshot-stepchain.png",
         Points("the step list screenshot", [(300, 320, (79, 62, 51), "reached step line"),
                                          (300, 520, (43, 35, 34), "step line not reached"),
                                          (565, 195, (255, 219, 114), "chosen tab's mark")])),
    Shot("Screenshot-skill.png",
         Points("the skill popup screenshot", [(330, 265, (157, 91, 36), "skill icon"),
                                               (500, 300, (45, 45, 60), "popup panel")])),
    Shot("Screenshot-training.png",
         Points("the training screenshot", [(150, 195, (52, 112, 54), "shown role's icon"),
                                            (693, 596, (242, 216, 140), "renew button")])),
    Shot("Screenshot-talents.png",
         Points("the talent tree screenshot", [(140, 262, (210, 130, 60), "first node"),
                                               (736, 607, (117, 73, 37), "learn button"),
                                               (700, 400, (36, 26, 47), "node detail")])),
    Shot("Screenshot-transfer.png",
         Points("the skill transfer screenshot", [(358, 393, (255, 219, 114), "chosen slot's mark"),
                                                  (435, 355, (242, 216, 140), "incoming skill's icon"),
                                                  (600, 472, (222, 198, 128), "first boost")])),
    Shot("Screenshot-candidates.png",
         Points("the replacement candidates screenshot", [(310, 265, (210, 130, 60), "candidate's icon"),
                                                         (699, 265, (227, 203, 133), "take button"),
                                                         (500, 400, (25, 30, 41), "candidate panel")])),
    Shot("Screenshot-rolecard.png",
         Points("the role card screenshot", [(277, 191, (255, 180, 49), "star badge"),
                                             (725, 300, (36, 36, 51), "information page"),
                                             (275, 510, (47, 102, 54), "general's model")])),
    Shot("Screenshot-sender.png",
         Points("the chat sender's card screenshot", [(245, 190, (80, 100, 205), "portrait of the lead general"),
                                                      (258, 455, (90, 170, 90), "first action")])),
    # Window 24's third tab: of its twelve lines the view holds ten whole ones, the tenth at its
    # foot; the two below are clipped by the view, drawn neither over the window's lower edge nor
    # past it.
    Shot("Screenshot-lordsteps.png", lordsteps_shot),
    # Window 106: the selected ranking's green line in the tree, the first page's one record (a new
    # account's lord alone) and the player's own record below it.
    Shot("Screenshot-ranking.png",
         Fewest((300, 150, 960, 172), lambda r, g, b: 60 < r < 80 and 50 < g < 66 and 36 < b < 52, 5000,
                "the ranking screenshot shows no record row (%d row pixels)"),
         Points("the ranking screenshot", [(100, 240, (30, 234, 192), "selected ranking"),
                                           (100, 280, (68, 92, 77), "other ranking"),
                                           (750, 626, (51, 81, 76), "own record"),
                                           (470, 160, (71, 58, 40), "first record's row")])),
    # Window 107 over window 106: the next tier for the first place on its teal line with its reward,
    # and the tiers' rewards below it.
    Shot("Screenshot-tiers.png",
         Points("the tier rewards screenshot", [(700, 240, (51, 81, 76), "next tier's line"),
                                                (437, 248, (80, 100, 205), "next tier's reward"),
                                                (437, 340, (80, 100, 205), "first tier's reward"),
                                                (799, 160, (242, 216, 140), "close button")])),
    # Window 71 over the main window: the bag's sixteen items in their cells, four a row (the ginseng
    # tonic's green last of the first row, the crescent blade's red last of the third, the helm's blue
    # tinted by the selection first of the fourth, beside the formation items of the welcome mail),
    # the dark frames of the empty places on the fifth row, the helm's blue icon in the detail panel and
    # its texts on their paper.
    Shot("Screenshot-bag.png",
         Fewest(None, lambda r, g, b: 55 < r < 70 and 45 < g < 60 and 33 < b < 48, 9000,
                "the bag screenshot shows no empty places (%d frame pixels)"),
         Points("the bag screenshot", [(866, 397, (205, 80, 65), "blade icon"),
                                       (552, 504, (80, 100, 205), "selected helm's icon"),
                                       (866, 183, (70, 160, 90), "tonic icon"),
                                       (143, 213, (80, 100, 205), "detail icon"),
                                       (657, 600, (62, 52, 40), "empty place"),
                                       (250, 500, (147, 122, 89), "paper of the detail texts"),
                                       (300, 420, (61, 45, 30), "band of the attributes")]),
         # The helm's attribute line in its purple, and the grey caption of the second tab, light on
         # its dark tab.
         Fewest(None, lambda r, g, b: r > 120 and b > 120 and g < 80, 300, "the bag screenshot shows no attribute line (%d purple pixels)"),
         bag_shot),
    # Window 74 on its buy page: the weapons group open with all its kinds chosen (the selected
    # child's marker), the spear's listing chosen (the gold ring round its icon) over the bow's
    # (no ring), the price icons, and the buy button on the dark tab sprite.
    Shot("Screenshot-market.png",
         Points("the market screenshot", [(336, 190, (205, 80, 65), "spear listing"),
                                          (301, 190, (200, 168, 60), "chosen listing's ring"),
                                          (336, 273, (80, 100, 205), "bow listing"),
                                          (301, 273, (56, 45, 34), "bow listing without a ring"),
                                          (43, 233, (30, 234, 192), "chosen kind's marker"),
                                          (130, 186, (107, 81, 51), "weapons group"),
                                          (781, 190, (110, 190, 240), "price icon (the coins')"),
                                          (600, 450, (42, 37, 29), "no third listing")])),
    # Window 84 over the market: the spear's red icon, its stat lines on the paper below the
    # attributes' dark band, and its two attribute lines in their own red and green.
    Shot("Screenshot-itemtip.png",
         Points("the item tip screenshot", [(371, 208, (205, 80, 65), "spear icon"),
                                            (500, 405, (61, 45, 30), "band of the attributes"),
                                            (500, 520, (142, 118, 86), "paper of the texts")]),
         itemtip_shot),
    # Window 137 on the founded group's member tab: the roster's one row (its founder) below the tab
    # frame, the marker over the members tab and the sub-tab buttons of the member pages.
    Shot("Screenshot-group.png",
         Fewest(None, lambda r, g, b: 38 < r < 50 and 46 < g < 58 and 54 < b < 66, 10000,
                "the group screenshot shows no roster row (%d row pixels)"),
         Points("the group screenshot", [(240, 262, (44, 52, 60), "the leader's roster row"),
                                         (240, 330, (40, 42, 47), "no second row"),
                                         (340, 128, (255, 219, 114), "tab marker over the members tab"),
                                         (80, 244, (96, 76, 47), "chosen roster sub-tab")])),
    # Window 138 in its first mode: the founded group's one member in his row, with its grant button,
    # drawn off while no grants are left, and no second row.
    Shot("Screenshot-activity.png",
         Points("the activity screenshot", [(400, 258, (56, 66, 81), "member's row"),
                                            (400, 314, (36, 43, 48), "no second row"),
                                            (800, 250, (81, 83, 80), "grant button drawn off")])),
    # Window 110 in a running bout after fifteen strikes: its three pictures (orange, blue, green) left
    # of the stage, the countdown's yellow seconds and the progress bar filled half (15 of 30).
    Shot("Screenshot-bout.png",
         bout_shot,
         Points("the bout screenshot", [(745, 240, (72, 165, 62), "progress fill"),
                                        (900, 240, (30, 25, 22), "empty progress"),
                                        (480, 634, (193, 173, 117), "strike button"),
                                        (300, 400, (62, 50, 41), "stage")])),
    # Window 90 on the first day after its claim: the open level task first with its two rewards (jade
    # in green, silver in red) and no claim button, the claimed task below it under its mark; the
    # first day's highlight, the dots of the first day and of the generals column. Then its stage
    # page: the last stage's seal (blue) above the claim control, the stage tab highlighted.
    Shot("Screenshot-daytasks.png",
         Points("the day-task screenshot", [(512, 300, (52, 112, 54), "first task's jade"),
                                            (586, 300, (154, 56, 39), "first task's silver"),
                                            (864, 330, (51, 44, 38), "first task without a claim button"),
                                            (512, 398, (154, 56, 39), "claimed task's silver"),
                                            (910, 395, (103, 47, 35), "claimed mark"),
                                            (176, 196, (255, 219, 114), "first day's highlight"),
                                            (231, 153, (229, 51, 38), "first day's dot"),
                                            (595, 219, (229, 51, 38), "generals column's dot"),
                                            (300, 500, (38, 40, 41), "no third row")])),
    Shot("Screenshot-daytasks-stages.png",
         Points("the day-task stage screenshot", [(511, 480, (60, 70, 123), "last stage's seal"),
                                                  (300, 470, (45, 40, 51), "stage page"),
                                                  (470, 600, (239, 239, 239), "stage claim"),
                                                  (848, 196, (255, 219, 114), "stage tab's highlight"),
                                                  (176, 196, (35, 36, 37), "no first day's highlight")])),
    # Window 118 after the application: the applied position's rewards (jade in green, two silvers in
    # red) with no fourth cell, four featured generals, the first three in the formation under their
    # marks, the locked position under its lock. Then the member panel over the details: the lit
    # picture of the selected position (blue), the dimmed first one, the member lines.
    Shot("Screenshot-holdings.png",
         Points("the holdings screenshot", [(549, 395, (52, 112, 54), "first reward's jade"),
                                            (762, 395, (154, 56, 39), "third reward's silver"),
                                            (860, 395, (36, 32, 28), "no fourth reward"),
                                            (506, 515, (205, 80, 65), "first general"),
                                            (532, 542, (76, 204, 89), "first general's formation mark"),
                                            (750, 515, (170, 110, 200), "fourth general"),
                                            (100, 310, (21, 19, 17), "locked position's lock")])),
    Shot("Screenshot-holdings-members.png",
         Points("the holdings members screenshot", [(100, 460, (40, 100, 165), "selected position's lit picture"),
                                                    (100, 221, (50, 27, 14), "first position's dimmed picture"),
                                                    (520, 255, (55, 46, 37), "first member line"),
                                                    (700, 400, (45, 40, 35), "no third member line"),
                                                    (709, 612, (242, 216, 140), "close button")])),
    # Window 130 after the second opponent was chosen: the frame's bar beside its slot and none beside
    # the first, the plate under its feet, the first opponent's model standing in its slot (its
    # boots). Then the battle log over the lower part: the first battle won (its first badge green at
    # the left), the second lost (red at the left, green at the right).
    Shot("Screenshot-challenge.png",
         Points("the challenge screenshot", [(406, 300, (255, 209, 76), "selection frame beside the second slot"),
                                             (139, 300, (48, 36, 56), "no frame beside the first slot"),
                                             (511, 447, (189, 144, 59), "plate under the second opponent"),
                                             (240, 430, (7, 7, 6), "first opponent's boots"),
                                             (230, 440, (50, 42, 36), "first slot beside the boots")])),
    Shot("Screenshot-challenge-log.png",
         Points("the challenge log screenshot", [(278, 566, (53, 128, 64), "first battle's win badge at the left"),
                                                 (402, 566, (133, 47, 38), "first battle's loss badge at the right"),
                                                 (278, 628, (133, 47, 38), "second battle's loss badge at the left"),
                                                 (402, 628, (53, 129, 64), "second battle's win badge at the right")])),
    # Window 125 after the third opponent was chosen: the frame's bars on both sides of its slot and
    # none beside the first, the plate under its feet, the first opponent's model standing in its
    # slot (its boots) and the progress bar two thirds full.
    Shot("Screenshot-contest.png",
         Points("the contest screenshot", [(884, 380, (114, 216, 255), "selection frame right of the third slot"),
                                           (673, 380, (114, 216, 255), "selection frame left of the third slot"),
                                           (140, 380, (28, 38, 58), "no frame beside the first slot"),
                                           (820, 458, (84, 159, 194), "plate under the third opponent"),
                                           (240, 450, (8, 7, 6), "first opponent's boots"),
                                           (215, 455, (33, 42, 55), "first slot beside the boots"),
                                           (150, 200, (114, 216, 255), "progress bar's filled part"),
                                           (260, 200, (17, 23, 34), "progress bar's open third")])),
    # Window 112 after the first card's claim: the card turned over to its lucky face (no claim button
    # left on it), the second still on its back with its claim button, the third counting under its
    # corner marks and none at the fourth.
    Shot("Screenshot-timedreward.png",
         Points("the timed reward screenshot", [(150, 250, (237, 217, 130), "first card's lucky face"),
                                                (150, 342, (251, 230, 138), "no claim button on the first card"),
                                                (275, 250, (96, 27, 22), "second card's back"),
                                                (300, 342, (242, 216, 140), "second card's claim button")])),
    # Window 134 on its growth tab: the highlight under the first tab and none under the second, the
    # first entry's icon greyed and the chosen second one's in its own colour, and its reward's icon.
    Shot("Screenshot-guidetypes.png",
         Points("the guide screenshot", [(235, 206, (255, 219, 114), "highlight under the first tab"),
                                         (373, 206, (38, 43, 45), "no highlight under the second tab"),
                                         (157, 260, (123, 48, 39), "first entry's greyed icon"),
                                         (157, 331, (70, 160, 90), "chosen entry's icon"),
                                         (628, 416, (60, 70, 123), "chosen entry's reward icon")]),
         # The herald's preview at the size of the other windows' figures: his red robe beside the rewards.
         Fewest((780, 340, 900, 575), lambda r, g, b: r > 120 and g < 70 and b < 70, 300,
                "the guide screenshot shows no preview figure (%d robe pixels)")),
    # Window 114 on its first list: three items with their pictures down the left column, the fourth
    # (the group hall, open to every member) at the top of the right one with no lock over its
    # picture, the marker under the first tab; the
    # second tab (an empty list) is gone, the third beside the first.
    Shot("Screenshot-links.png",
         Points("the links screenshot", [(200, 290, (163, 83, 40), "first item's picture"),
                                         (200, 415, (65, 105, 165), "second item's picture"),
                                         (200, 545, (79, 148, 74), "third item's picture"),
                                         (575, 290, (163, 83, 40), "fourth item's picture, not dimmed"),
                                         (700, 420, (43, 46, 40), "no fifth item"),
                                         (216, 205, (255, 219, 114), "first tab's marker"),
                                         (370, 205, (40, 44, 38), "no marker under the third tab")])),
    # Window 13 on the second formation: the three role models standing on the scene's ground in
    # their own colours (the selected place's highlight is an outline, which the sample's shader does
    # not draw), the three member portraits.
    Shot("Screenshot-formation.png",
         formation_shot,
         # The robe's greens, lit or in shade (how much of it the light catches differs from run to run).
         Fewest((390, 390, 470, 560), lambda r, g, b: g > 70 and g > r + 30 and g > b + 25, 400,
                "the formation screenshot shows the glaive bearer not in his green robe (%d green pixels)"),
         # The figures fit their places: none reaches up into the strip under the formation buttons.
         Most((130, 192, 520, 228), lambda r, g, b: r < 35 and g < 35 and b < 35, 200,
              "the formation screenshot shows a figure reaching up to the formation buttons (%d dark pixels under them)"),
         Points("the formation screenshot", [
         (789, 190, (205, 80, 65), "first member's portrait"), (789, 265, (70, 160, 90), "second member's portrait"),
         (789, 336, (80, 100, 205), "third member's portrait"), (560, 380, (71, 86, 56), "scene's ground"),
         (320, 170, (106, 83, 48), "selected formation's button")])),
    # After the drag the spearman's white armour stands on place 1, left of his old place 4.
    Shot("Screenshot-drag.png", drag_shot),
    Shot("Screenshot-activities.png",
         Points("the activities screenshot", [
         (480, 300, (31, 26, 20), "activity panel"), (68, 233, (255, 219, 114), "first row's selection mark"),
         (150, 290, (74, 55, 34), "second activity's row"), (575, 293, (231, 182, 48), "first goal's mark lit, a gold star: a new player has the first stage won")]),
         # The activity's figure (the mace fighter's dark armour) in its room between the list and the
         # details.
         Fewest((370, 250, 480, 450), lambda r, g, b: b >= r + 2 and r < 100 and abs(g - r) < 12, 1000,
                "the activities screenshot shows no activity figure (%d armour pixels)")),
    # Window 60 on the trial of arms: the selected tab's mark, the closed track's lock, the attempts
    # panel and the formation's first place with its role's icon; then its difficulty panel.
    Shot("Screenshot-tracks.png",
         Points("the tracks screenshot", [
         (68, 200, (255, 219, 114), "selected track's mark"), (240, 245, (191, 178, 153), "closed track's lock"),
         (560, 505, (71, 53, 33), "attempts panel"), (597, 303, (154, 56, 39), "first place's role icon"),
         (480, 330, (34, 31, 21), "track panel")]),
         # The track's champion (the mace fighter's dark armour) under its caption.
         Fewest((360, 320, 470, 490), lambda r, g, b: b >= r + 2 and r < 100 and abs(g - r) < 12, 1000,
                "the tracks screenshot shows no champion (%d armour pixels)")),
    Shot("Screenshot-difficulties.png",
         Points("the difficulties screenshot", [
         (340, 300, (84, 60, 35), "first difficulty's card"), (340, 480, (84, 60, 35), "third difficulty's card"),
         (320, 265, (16, 14, 10), "difficulty panel"), (640, 300, (242, 216, 140), "first difficulty's challenge button")])),
    # Window 29 beside window 13's scene: the three formation items' icons in their first row (the
    # standard, the banner, the drum, in the bag's order), the selection mark over the drum, whose
    # icon the parchment detail panel shows.
    Shot("Screenshot-items.png",
         Points("the formation items screenshot", [
         (587, 230, (240, 200, 80), "standard's icon"), (705, 230, (200, 90, 90), "banner's icon"),
         (820, 230, (90, 160, 220), "drum's icon"), (820, 189, (255, 219, 114), "selection mark over the drum"),
         (586, 410, (90, 160, 220), "drum in the detail panel"), (760, 590, (194, 181, 149), "detail panel")])),
    # Window 28: the first slot's row with the standard's icon (its button switched off by the shared
    # look: a running slot's item is not changed), its experience bar (empty: the new player's
    # standard has gained none yet) and the live speed-up button, lit as every button is, the second's
    # start button greyed (no role, no item).
    Shot("Screenshot-slots.png",
         Points("the timed slots screenshot", [
         (320, 262, (154, 133, 75), "standard's icon, switched off"), (500, 240, (25, 25, 25), "experience bar, empty"),
         (620, 240, (23, 23, 23), "experience still to gain"), (810, 335, (242, 216, 140), "speed-up button, lit"),
         (810, 527, (69, 68, 64), "greyed start button")])),
    # Window 56 over the main window: the orange highlight over the formation entry (the bag entry below
    # it keeps its own colour), its arrow and the tip's bubble.
    Shot("Screenshot-guide.png",
         Points("the guide screenshot", [
         (960, 365, (248, 166, 89), "highlight over the formation entry"), (900, 419, (242, 216, 140), "bag entry without the highlight"),
         (620, 470, (244, 234, 204), "tip bubble")]),
         guide_shot),
    # Window 36 after the claim: the open gold task's claim button and reward above the claimed
    # task's stamp, the bar filled to the second milestone and the strip's chests.
    Shot("Screenshot-tasks.png",
         Points("the tasks screenshot", [
         (870, 355, (176, 71, 9), "claim button"), (862, 610, (108, 43, 32), "claimed stamp"),
         (779, 340, (205, 80, 65), "first task's reward"), (520, 215, (97, 151, 72), "progress bar's fill"),
         (700, 215, (123, 78, 37), "last milestone's chest"), (208, 306, (229, 38, 25), "category badge")])),
    # Window 36's timed-slot activity, window 85's paid uses and window 86's reveal.
    Shot("Screenshot-activity-posts.png",
         Points("the activity posts screenshot", [
         (127, 327, (191, 178, 148), "selected post"), (127, 531, (46, 38, 28), "locked post"),
         (320, 340, (110, 150, 80), "first stage's picture"), (320, 528, (120, 100, 170), "third stage's picture"),
         (917, 671, (60, 52, 36), "reroll button, grey: the selected post is on duty, and only a free one rerolls")])),
    Shot("Screenshot-activity-rivals.png",
         Points("the activity rivals screenshot", [
         (433, 197, (150, 95, 45), "reached chest"), (400, 197, (148, 152, 61), "progress bar's fill"),
         (320, 340, (80, 100, 205), "first rival's portrait (the sample's Sun, its lord's role 310)"), (900, 340, (225, 172, 134), "raid button")])),
    Shot("Screenshot-activity-buy.png",
         Points("the post purchase screenshot", [
         (560, 452, (242, 216, 140), "confirm button"), (300, 480, (64, 40, 24), "message box"),
         (127, 531, (44, 37, 27), "locked post behind the box")])),
    Shot("Screenshot-activity-picker.png",
         Points("the activity's role picker screenshot", [
         (180, 270, (37, 115, 96), "picked general's portrait, first (Wang Ping's)"), (202, 303, (255, 139, 31), "picked general's bar"),
         (300, 240, (86, 68, 45), "picked general's card")])),
    Shot("Screenshot-activity-start.png",
         Points("the started post screenshot", [
         (60, 463, (133, 113, 69), "selected post on duty"), (60, 531, (82, 68, 50), "bought post, open"),
         (60, 600, (41, 34, 25), "last post, locked"), (950, 310, (102, 63, 21), "greyed collect button"),
         (320, 340, (110, 150, 80), "first stage's picture")])),
    Shot("Screenshot-uses.png",
         Points("the paid uses screenshot", [
         (352, 521, (198, 177, 119), "use button"), (300, 230, (25, 26, 19), "panel")])),
    Shot("Screenshot-reveal.png",
         Points("the reveal screenshot", [
         (266, 560, (255, 186, 90), "star icon"), (757, 560, (120, 200, 230), "type icon"),
         (510, 400, (63, 63, 65), "general's coat"), (510, 355, (74, 22, 19), "general's sash")])),
    # Window 41's world map: the three points' pictures over the world picture, the locked Chang'an
    # greyed under its lock, the bouncing gold marker above the selected pass and the panel of the
    # land's generals (two frames) mirrored to the left.
    Shot("Screenshot-worldmap.png",
         Fewest((615, 150, 665, 235), lambda r, g, b: r > 230 and g > 200 and b < 150, 150,
                "the world map screenshot shows no marker over the selected point (%d gold pixels)"),
         Points("the world map screenshot", [
         (192, 530, (190, 144, 80), "Luoyang's picture"), (640, 240, (192, 148, 82), "the pass's picture"),
         (832, 530, (114, 86, 48), "Chang'an's greyed picture"), (853, 510, (91, 91, 102), "Chang'an's iron grey lock"),
         (500, 400, (94, 129, 116), "world picture"), (73, 378, (196, 130, 21), "first general's frame"),
         (250, 400, (22, 39, 47), "role panel on the left")])),
    # The area map of the room scene: four room pictures in a grid, the player's gold marker in the
    # first room, at its corner by the second where the group registrar stands (Legion walked the new
    # lord there), the grid placed round the marker; and the same grid borrowed by the main window.
    Shot("Screenshot-areamap.png",
         Points("the area map screenshot", [
         (408, 348, (130, 110, 75), "room 102"), (494, 348, (95, 130, 70), "room 202"), (408, 435, (75, 120, 60), "room 101"),
         (494, 435, (65, 100, 115), "room 201"), (384, 403, (255, 219, 114), "player's marker"),
         (300, 500, (12, 25, 30), "room grid's viewport"), (352, 191, (25, 71, 84), "map name's header")])),
    Shot("Screenshot-smallmap.png",
         Points("the small map screenshot", [
         (178, 366, (129, 109, 75), "room 102"), (230, 418, (65, 100, 115), "room 201"),
         (164, 399, (255, 219, 114), "player's marker"), (100, 480, (12, 25, 30), "borrowed viewport")])),
    # Window 109 after the first box's claim: that box open, the next one closed, the bar filled to 30
    # of the page's 100 points, the open battle task's go button above the done title task's stamp.
    Shot("Screenshot-daily.png",
         Points("the daily tasks screenshot", [
         (437, 185, (120, 190, 235), "opened first box"), (608, 185, (165, 105, 50), "closed second box"),
         (300, 276, (80, 124, 60), "points bar's fill"), (600, 276, (76, 68, 56), "points bar's track"),
         (900, 465, (216, 140, 51), "go button"), (895, 547, (132, 51, 38), "done stamp")])),
    # Window 77: the step's picture, the first slot's item and the second's, the first slot's mark and
    # the role's stars; window 78: the two privileges' icons, the progress fill's start and its track,
    # the last privilege's mark.
    Shot("Screenshot-steps.png",
         Points("the step screenshot", [
         (190, 360, (160, 105, 65), "step picture"), (693, 230, (80, 100, 205), "first slot's item"),
         (760, 330, (70, 160, 90), "second slot's item"), (895, 196, (114, 191, 89), "first slot's green mark"),
         (140, 640, (255, 219, 114), "grade star")])),
    Shot("Screenshot-privileges.png",
         Points("the privileges screenshot", [
         (76, 340, (220, 120, 60), "first privilege's icon"), (563, 340, (90, 180, 120), "second privilege's icon"),
         (156, 240, (169, 120, 49), "progress fill"), (400, 240, (76, 68, 56), "progress track"),
         (428, 465, (114, 191, 89), "last privilege's green mark")])),
    Shot("Screenshot-dialogue.png",
         dialogue_shot,
         Points("the dialogue screenshot", [
         (110, 500, (64, 47, 25), "speaker's name box on the left"), (500, 620, (37, 40, 43), "dialogue box"),
         (965, 645, (255, 219, 114), "continue marker"), (949, 127, (134, 121, 89), "skip control")])),
    # The home scene after the tap on the ground: the character stood by the group registrar (8, 40),
    # where Legion walked him, near the map's edge, which holds the camera left of him; the tap walked
    # him a few paces down and right on the screen, the camera following: the tree up and right of him
    # (Screenshot-guide.png) stands farther left now and no lower (the middle of its crown, lit and
    # shaded leaves both, whose share of shade the view changes), and the character is where the
    # camera keeps him, left of the middle.
    Shot("Screenshot-walk.png", "Screenshot-guide.png",
         walk_shot),
    # Window 49's joystick while the finger drags: the knob pulled to its radius right of the base.
    Shot("Screenshot-joystick.png", joystick_shot),
    # The auto-play of the dawn hunt: window 51's indicator (its dark plate and gold word) over the
    # scene, the character in the open on its task's walk (no longer behind the tree at the pass's
    # destination), and the main window's side menu folded away while it walks (grass where it stood).
    Shot("Screenshot-autoplay.png", autoplay_shot),
    # The world map's travel walked the character to the pass's destination (30, 20): the main window's
    # small map shows its gold marker in the first room below (where in it, within a few pixels, is
    # where the walk stopped, turned the way it walked).
    Shot("Screenshot-travel.png",
         Points("the travel screenshot", [(165, 390, (82, 130, 65), "lower room's picture")]),
         Fewest((158, 391, 188, 421), lambda r, g, b: r > 225 and g > 190 and 80 < b < 150, 40,
                "the travel screenshot shows no player's marker in the small map's lower room (%d gold pixels)")),
    # The battle the event script started: both sides' models on the field under the battle window's
    # controls, then its victory over the battle scene.
    Shot("Screenshot-script-battle.png",
         Fewest((100, 130, 830, 600), lambda r, g, b: not (g > r + 15 and g > b + 15), 4000,
                "the script battle screenshot shows no models on the field (%d pixels not grass)"),
         Points("the script battle screenshot", [
         (450, 10, (32, 40, 20), "turn counter's panel"), (934, 143, (76, 229, 76), "auto battle's light, on")]),
         script_battle_shot),
    Shot("Screenshot-script-result.png",
         Fewest((400, 165, 625, 215), lambda r, g, b: r > 200 and 170 < g < 230 and 60 < b < 130, 300,
                "the script battle's result screenshot shows no victory title (%d gold pixels)")),
    Shot("Screenshot-battle.png",
         battle_shot,
         # Nothing of the engine's own scene is drawn over the battle (its GUI badge stood in the upper left).
         Most((122, 122, 186, 186), lambda r, g, b: abs(r - 40) < 12 and abs(g - 120) < 12 and abs(b - 90) < 12, 400,
              "the battle screenshot shows the engine scene's badge over the battle (%d pixels)"),
         # The ground's grass tiles differ in shade and the camera follows the units, so the ground right
         # of the unit cards is looked at as a patch of grass rather than as one pixel's colour.
         Fewest((380, 660, 440, 760), lambda r, g, b: g > 40 and g > r + 15 and g > b + 15, 5400,
                "the battle screenshot shows no battle ground right of its unit cards (%d of 6000 pixels grass)"),
         Points("the battle screenshot", [
         (450, 10, (32, 40, 20), "turn counter's panel"),
         (981, 143, (204, 183, 122), "auto button"), (934, 143, (76, 229, 76), "auto battle's light, on")])),
    # A strike's hit under the battle camera: its burst of sparks, in the spark material's colour, on the
    # hit unit somewhere on the field (below the top bar, left of the controls).
    Shot("Screenshot-battle-hit.png",
         Fewest((0, 130, 900, 768), lambda r, g, b: r > 240 and 170 < g < 210 and 40 < b < 90, 400,
                "the battle hit screenshot shows no burst of sparks on the field (%d spark pixels)"),
         battle_hit_shot),
    Shot("Screenshot-result.png",
         # The victory panel's gold title over the battle scene.
         Fewest((400, 165, 625, 215), lambda r, g, b: r > 200 and 170 < g < 230 and 60 < b < 130, 300,
                "the result screenshot shows no victory title (%d gold pixels)"),
         Points("the result screenshot", [
         (300, 300, (76, 58, 34), "victory panel"), (512, 622, (242, 216, 140), "confirm button"),
         (20, 700, (50, 82, 24), "battle scene under the shade"),
         # The stage's reward group in its order: the healing potions, the tonic, the elixir, then
         # the 300 coins.
         (255, 430, (154, 56, 39), "first reward's icon (the healing potions)"),
         (323, 428, (60, 70, 123), "second reward's icon (the tonic)"), (392, 428, (52, 112, 54), "third reward's icon (the elixir)"),
         (460, 428, (82, 133, 144), "fourth reward's icon (the stage's 300 coins)")]),
         result_shot),
]
