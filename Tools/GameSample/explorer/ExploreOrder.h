#pragma once
// The explorer's checks of what stands in front and where Back leads (docs/game-sample-walk.md, "The
// explorer"): a window's way back brings back the window it was opened from, a control of a window
// behind the front one does not act on a tap, and the window opened last is drawn over the windows
// opened before it, the notices over all. Like the other checks they know nothing of the engine: the
// explorer reads the screen for them, and the tests feed them planted faults.

#include "Game/UI/Framework/UIDrawOrder.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace GameExplore
{
// How a shown window stands among the others, as the UI's drawing rule says (UIDrawOrder.h).
using Stands = Game::Ui::DrawOrder::Standing;

// A shown window where it is drawn: its layer and its place among the windows of that layer, and when
// it was last opened (a higher number is later; 0: not known).
struct DrawnWindow
{
    int32_t id = 0;
    int32_t layer = 0;
    int32_t sibling = 0;
    uint64_t opened = 0;
    Stands stands = Stands::Window;
};

// The window that takes the taps before every other: the front-most ordinary window, home window,
// covering loading window, blocker or box; 0 when none shows.
int32_t FrontWindow(const std::vector<DrawnWindow>& shown);
// Whether window a is drawn over window b (both shown); false when either is not shown.
bool DrawnOver(const std::vector<DrawnWindow>& shown, int32_t a, int32_t b);

// The front window beneath the blocker: what the screen shows in front once the waiting window a
// request brought over it has gone (the front window itself when no blocker shows).
int32_t FrontBeneathTheBlocker(const std::vector<DrawnWindow>& shown);

// Home in front: the main window (home) is the front window, or stands in front beneath the blocker
// that holds the taps a while (the lord walking to where a map's row sent him).
bool HomeInFront(const std::vector<DrawnWindow>& shown, int32_t home);

// Drawn under: the window opened last must be drawn over every window opened before it, the message
// box over every ordinary window, the covering loading window over every window but the boxes, the
// blocker and the notices, and the notices over every window. The fault in words ("drawn under: ..."),
// or empty.
std::string DrawnUnder(const std::vector<DrawnWindow>& shown);

// A part of one window where it is drawn: its place in the window's drawing order (a depth-first
// walk, a part before its children), the end of the places of its branch, and its rectangle on the
// screen. A control takes taps; a panel is a shown image that holds controls of its own, drawn over
// whatever of the window comes before it.
struct DrawnPart
{
    std::string name;
    int32_t order = 0;
    int32_t end = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool control = false;
    bool panel = false;
    // The panel's opacity (1: opaque).
    float alpha = 1.0f;
    // A scrolled list (its rows are not walked): a control of the window all the same, for what a
    // model of the window may cover.
    bool list = false;
    // Its branch holds one of the window's 3D models (a stand, the frame a figure hangs in).
    bool holdsModel = false;
    // The depth it is drawn at (world z; smaller is nearer the camera).
    double depth = 0;
};

// Drawn under, within a window: a panel that opens over controls of its own window drawn before it
// must cover each of them wholly and opaquely, or leave it alone; a control that shows partly beside
// such a panel, or through it, is half hidden under it. The parts of one window (any order); the
// fault in words ("drawn under: ..."), or empty.
std::string PartlyUnder(const std::vector<DrawnPart>& parts);

// A part of the scene parked in a layer of the UI (a figure's name tag, its bubble): its name, the
// layer it is drawn on and whether it shows (active and not scaled to nothing).
struct ScenePart
{
    std::string name;
    int32_t layer = 0;
    bool shows = false;
};
// Shows through: a window that hides the scene (a panel of its own over half the screen) hides the
// scene's parts on its layer and below, which would otherwise show through it or over it. The shown
// windows that hide the scene, and the scene's parts; the fault in words ("shows through: ..."), or
// empty.
std::string SceneShowsThrough(const std::vector<DrawnWindow>& hiding, const std::vector<ScenePart>& parts);

// A window's 3D model where it shows: the window, the model's name and where it and the part of
// the window that holds it (its frame) lie on the screen.
struct ShownModel
{
    int32_t window = 0;
    std::string name;
    Game::Ui::DrawOrder::ModelInFrame where;
};
// Spills out: a window's 3D model stays inside the part of the window that holds it (a pixel or two
// of slack), or it is drawn over the window's parts around it. The fault in words ("spills out:
// ..."), or empty.
std::string ModelSpillsOut(const std::vector<ShownModel>& models);
// A number a cell shows (a count, a level) where its digits are laid out, and the pictures of its
// cell (the shown images beside it, and within what stands beside it) where they are drawn.
struct CellNumber
{
    std::string name, text;
    DrawnPart laidOut;
    std::vector<DrawnPart> pictures;
};
// Across a picture's edge: a number of a cell is laid out clear of the pictures beside it, or wholly
// on one (a count written on its icon); digits laid across a picture's edge are half on it, the
// picture's lines and colours through them ("300" over a coin's white rim). The fault in words ("a
// number across a picture's edge: ..."), or empty.
std::string NumberAcrossPicture(const std::vector<CellNumber>& numbers);
// Whether a text is a number a cell shows: digits, with the signs a count or a share is written with.
bool IsCellNumber(const std::string& text);
// Drawn under a model: a window's 3D model stands in front of its window's plane, so a control or a
// list of its own window that it covers is hidden under it unless that part stands nearer the camera
// (drawn after the part that holds the model, UIDrawOrder.h StandOverModels). A part that holds the
// model (the stand it is on) is no fault. The window's model and the parts of that window; the fault
// in words ("drawn under: ..."), or empty.
std::string ModelOverParts(const ShownModel& model, const std::vector<DrawnPart>& parts);
// A window that hides the scene by a panel meant to hide it (UIDrawOrder.h kSolidOpacity) and left a
// little see-through lets the scene's figures show through it. The window, its panel and the panel's
// opacity.
struct SceneCover
{
    int32_t window = 0;
    std::string panel;
    float alpha = 1.0f;
};
// The fault in words ("shows through: ..."), or empty.
std::string SceneThroughCover(const std::vector<SceneCover>& covers);

// The guide's highlight left behind: while the guide shows its highlight over a button (the hole
// lent that button's tap), the two stand together on the screen; a button that moved away with its
// panel (a side menu folded away) while the highlight stayed leaves it pointing at nothing. The
// button's name and where the hole and the button lie (only left, top, right and bottom are read);
// the fault in words ("the guide points at nothing: ..."), or empty.
std::string GuideHighlightAway(const std::string& button, const DrawnPart& hole, const DrawnPart& target);

// A way back that leads elsewhere: after a tap on a control of the front window A opened window B, a
// tap on B's own Back, Close or X that puts B away must bring A back in front.
class WayBackLeads
{
public:
    // A tap on a control of window `from`, the front window then, brought window `to` in front.
    // `anew`: the game itself records `to` as opened from `from` this time (a role list opened again
    // as the formation's picker, the formation having been opened from that list): where it came
    // from is that, whatever was known of it before.
    void Opened(int32_t from, int32_t to, bool anew = false);
    // A tap on the way back of window `leaving` put it away; `front` is the front window now and
    // `shown` the windows shown; `home`: the window it came from is the main window, over which
    // the game may bring what waited for it; `seenThere`: the window it came from stood in front
    // after it went, before `front` came over it by itself (a walk's arrival opening a figure's
    // window). The fault in words, or empty.
    std::string Left(int32_t leaving, int32_t front, const std::set<int32_t>& shown, bool home = false, bool seenThere = false);
    // The window went by other means (the server, a jump home): where it came from is forgotten.
    void Forget(int32_t window);
    // Every window but those `kept` (the windows shown, the one whose way back is being judged) and
    // those they wait to bring back (what each came from, in turn) is gone: where it came from is
    // forgotten. A window put away under another that then went by other means (a jump home from the
    // one over it) no longer keeps where it came from the next time it shows.
    void ForgetPutAway(const std::set<int32_t>& kept);
    void Reset()
    {
        m_From.clear();
        m_LeftTo.clear();
        m_Beneath.clear();
    }
    // The window B was opened from (0: not known).
    int32_t From(int32_t window) const;

private:
    std::map<int32_t, int32_t> m_From;
    // A window whose way back brought back the window it was opened from, and that window.
    std::map<int32_t, int32_t> m_LeftTo;
    // A window whose opener was brought over it again, and where that opener came from before.
    std::map<int32_t, int32_t> m_Beneath;
};

// A window brought back on another tab: a window put away as a window opened from it came, and
// brought back in front by that one's way back, shows again the tab it was left on. What the window
// showed of the tab last tapped in it: the tab's control and the controls its tap brought; the fault
// in words ("a window brought back on another tab: ..."), or empty, when none of those controls shows
// in the window brought back.
struct TabPage
{
    std::string tab;
    std::set<std::string> controls;
};
std::string BroughtBackOnAnotherTab(int32_t window, const TabPage& left, const std::set<std::string>& shown);

// The rows of a list that says which of them is chosen (the shared recycling list): the chosen row
// (-1: none) and the first and last rows that stand in the view (-1: none).
struct ListRows
{
    int32_t chosen = -1;
    int32_t first = -1;
    int32_t last = -1;
};

// A window brought back with its list moved: a window put away as a window opened from it came,
// and brought back by that one's way back, shows its scrolled lists where they were left, not at
// their first rows again, unless the row chosen meanwhile (in the window above it) stood out of the
// rows left in view: then the list brings it into view, and stands where it shows it. Each list by
// its key and how far along it stood (0 its start, 1 its end): at the window's last action before it
// was put away (`left`, `leftRows`), and now (`shown`, `shownRows`). The fault in words ("a window
// brought back with its list moved: ..."), or empty.
std::string BroughtBackWithListMoved(int32_t window, const std::map<std::string, float>& left, const std::map<std::string, float>& shown,
                                     const std::map<std::string, ListRows>& leftRows = {},
                                     const std::map<std::string, ListRows>& shownRows = {});

// A tap on a control of a window behind the front one must not act: the front window takes the
// taps before every window opened before it (a box's shade, a panel over a list). The window tapped,
// the front window at the tap, and whether the tap changed anything (a request, a window opened or
// closed, a part of the tapped window); the fault in words, or empty. A control of the HUD beside a
// home window in front, of the guide, or of the front window itself, is no fault.
std::string BehindTapActed(const std::string& control, int32_t window, Stands stands, int32_t front, Stands frontStands, bool acted,
                           const std::string& what);
} // namespace GameExplore
