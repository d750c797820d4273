// The explorer's checks of what stands in front and where Back leads (ExploreOrder.h).

#include "Tools/GameSample/explorer/ExploreOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace GameExplore
{
namespace
{
// The overlay canvas's layer: drawn after the root canvas's, beyond the rule of the windows.
constexpr int32_t kOverlayLayer = 10;

bool Ordinary(Stands s) { return s == Stands::Window || s == Stands::Home; }

bool TakesTheTaps(Stands s) { return Ordinary(s) || s == Stands::Cover || s == Stands::Blocker || s == Stands::Box; }

// Whether a is drawn after (over) b.
bool Over(const DrawnWindow& a, const DrawnWindow& b) { return a.layer != b.layer ? a.layer > b.layer : a.sibling > b.sibling; }

std::string Name(const DrawnWindow& w) { return "window " + std::to_string(w.id); }

Stands StandsOfId(const std::vector<DrawnWindow>& shown, int32_t id)
{
    for (const DrawnWindow& w : shown)
        if (w.id == id)
            return w.stands;
    return Stands::Window;
}

std::string Under(const DrawnWindow& top, const std::string& why, const DrawnWindow& over)
{
    return "drawn under: " + Name(top) + " (" + why + ") is drawn under " + Name(over) + " (layer " + std::to_string(top.layer) + " place " +
           std::to_string(top.sibling) + ", under layer " + std::to_string(over.layer) + " place " + std::to_string(over.sibling) + ")";
}
} // namespace

int32_t FrontWindow(const std::vector<DrawnWindow>& shown)
{
    const DrawnWindow* front = nullptr;
    for (const DrawnWindow& w : shown)
        if (TakesTheTaps(w.stands) && w.layer != kOverlayLayer && (front == nullptr || Over(w, *front)))
            front = &w;
    return front != nullptr ? front->id : 0;
}

bool DrawnOver(const std::vector<DrawnWindow>& shown, int32_t a, int32_t b)
{
    const DrawnWindow* wa = nullptr;
    const DrawnWindow* wb = nullptr;
    for (const DrawnWindow& w : shown)
    {
        if (w.id == a)
            wa = &w;
        else if (w.id == b)
            wb = &w;
    }
    return wa != nullptr && wb != nullptr && Over(*wa, *wb);
}

int32_t FrontBeneathTheBlocker(const std::vector<DrawnWindow>& shown)
{
    std::vector<DrawnWindow> beneath = shown;
    std::erase_if(beneath, [](const DrawnWindow& w) { return w.stands == Stands::Blocker; });
    return FrontWindow(beneath);
}

bool HomeInFront(const std::vector<DrawnWindow>& shown, int32_t home)
{
    const int32_t front = FrontWindow(shown);
    return front == home || (front > 0 && StandsOfId(shown, front) == Stands::Blocker && FrontBeneathTheBlocker(shown) == home);
}

std::string DrawnUnder(const std::vector<DrawnWindow>& shown)
{
    for (const DrawnWindow& top : shown)
        for (const DrawnWindow& other : shown)
        {
            if (&top == &other || other.layer == kOverlayLayer || !Over(other, top))
                continue;
            switch (top.stands)
            {
            case Stands::Window:
            case Stands::Home:
                if (Ordinary(other.stands) && top.opened > 0 && other.opened > 0 && top.opened > other.opened)
                    return Under(top, "opened after it", other);
                break;
            case Stands::Box:
                if (Ordinary(other.stands) || other.stands == Stands::Beside || other.stands == Stands::Cover)
                    return Under(top, "a message box", other);
                break;
            case Stands::Cover:
                if (Ordinary(other.stands) || other.stands == Stands::Beside)
                    return Under(top, "the loading window, which covers the screen", other);
                break;
            case Stands::Notice: return Under(top, "the notices", other);
            case Stands::Beside:
            case Stands::Guide:
            case Stands::Blocker: break;
            }
        }
    return {};
}

std::string PartlyUnder(const std::vector<DrawnPart>& parts)
{
    // A couple of points of slack at the edges, and an overlap smaller than a tenth of the control is
    // a frame's edge, no cover.
    constexpr double kSlack = 2.0;
    constexpr float kOpaque = 0.95f;
    for (const DrawnPart& panel : parts)
    {
        if (!panel.panel)
            continue;
        for (const DrawnPart& c : parts)
        {
            // Only a control drawn before the panel and outside its branch, nor holding the panel.
            if (!c.control || c.order >= panel.order || (panel.order >= c.order && panel.order < c.end))
                continue;
            const double w = std::min(c.right, panel.right) - std::max(c.left, panel.left);
            const double h = std::min(c.bottom, panel.bottom) - std::max(c.top, panel.top);
            const double area = (c.right - c.left) * (c.bottom - c.top);
            if (w <= kSlack || h <= kSlack || area <= 0 || w * h < area / 10)
                continue;
            const bool beside = c.left < panel.left - kSlack || c.top < panel.top - kSlack || c.right > panel.right + kSlack ||
                                c.bottom > panel.bottom + kSlack;
            if (!beside && panel.alpha >= kOpaque)
                continue;
            return "drawn under: " + c.name + " is drawn under " + panel.name + ", a panel of its own window, and shows " +
                   (beside ? "partly beside it" : "through it");
        }
    }
    return {};
}

std::string SceneShowsThrough(const std::vector<DrawnWindow>& hiding, const std::vector<ScenePart>& parts)
{
    for (const DrawnWindow& w : hiding)
        for (const ScenePart& part : parts)
            if (part.shows && part.layer <= w.layer && w.layer != kOverlayLayer)
                return "shows through: the scene's " + part.name + " (layer " + std::to_string(part.layer) + ") shows through " + Name(w) +
                       " (layer " + std::to_string(w.layer) + "), which hides the scene";
    return {};
}

std::string ModelSpillsOut(const std::vector<ShownModel>& models)
{
    constexpr double kSlack = 2.0;
    const auto box = [](double l, double t, double r, double b) {
        return "(" + std::to_string(int(std::lround(l))) + "," + std::to_string(int(std::lround(t))) + ")-(" + std::to_string(int(std::lround(r))) +
               "," + std::to_string(int(std::lround(b))) + ")";
    };
    for (const ShownModel& m : models)
    {
        const Game::Ui::DrawOrder::ModelInFrame& w = m.where;
        if (w.left < w.frameLeft - kSlack || w.top < w.frameTop - kSlack || w.right > w.frameRight + kSlack || w.bottom > w.frameBottom + kSlack)
            return "spills out: window " + std::to_string(m.window) + "'s model " + m.name + " at " + box(w.left, w.top, w.right, w.bottom) +
                   " reaches outside the part that holds it at " + box(w.frameLeft, w.frameTop, w.frameRight, w.frameBottom);
    }
    return {};
}

bool IsCellNumber(const std::string& text)
{
    bool digit = false;
    for (const char c : text)
    {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (std::string_view("+-x/.,%: ").find(c) == std::string_view::npos)
            return false;
    }
    return digit;
}

std::string NumberAcrossPicture(const std::vector<CellNumber>& numbers)
{
    // A pixel or two either way is the glyphs' own margin (a line is taller than its digits).
    constexpr double kSlack = 2.0;
    const auto box = [](const DrawnPart& p) {
        return "(" + std::to_string(int(std::lround(p.left))) + "," + std::to_string(int(std::lround(p.top))) + ")-(" +
               std::to_string(int(std::lround(p.right))) + "," + std::to_string(int(std::lround(p.bottom))) + ")";
    };
    for (const CellNumber& n : numbers)
    {
        const DrawnPart& t = n.laidOut;
        for (const DrawnPart& p : n.pictures)
        {
            const bool meets = t.left < p.right - kSlack && p.left + kSlack < t.right && t.top < p.bottom - kSlack && p.top + kSlack < t.bottom;
            const bool within = t.left >= p.left - kSlack && t.right <= p.right + kSlack && t.top >= p.top - kSlack && t.bottom <= p.bottom + kSlack;
            if (meets && !within)
                return "a number across a picture's edge: " + n.name + " \"" + n.text + "\" laid out at " + box(t) + " runs over the edge of " + p.name +
                       " at " + box(p);
        }
    }
    return {};
}

std::string ModelOverParts(const ShownModel& model, const std::vector<DrawnPart>& parts)
{
    constexpr double kSlack = 2.0;
    const Game::Ui::DrawOrder::ModelInFrame& m = model.where;
    for (const DrawnPart& p : parts)
    {
        if ((!p.control && !p.list) || p.holdsModel || p.depth < m.depth)
            continue;
        const double w = std::min(p.right, m.right) - std::max(p.left, m.left);
        const double h = std::min(p.bottom, m.bottom) - std::max(p.top, m.top);
        if (w <= kSlack || h <= kSlack)
            continue;
        // Hidden first by an opaque panel drawn over it that holds the model (a box over a list, its
        // figure standing in it): no part of it shows for the model to cover.
        const double l = std::max(p.left, m.left), t = std::max(p.top, m.top), r = std::min(p.right, m.right), b = std::min(p.bottom, m.bottom);
        const bool hidden = std::any_of(parts.begin(), parts.end(), [&](const DrawnPart& box) {
            return box.holdsModel && box.panel && box.alpha >= Game::Ui::DrawOrder::kSolidOpacity && box.order > p.order &&
                   !(p.order >= box.order && p.order < box.end) && box.depth <= p.depth + kSlack && box.left <= l + kSlack &&
                   box.top <= t + kSlack && box.right >= r - kSlack && box.bottom >= b - kSlack;
        });
        if (hidden)
            continue;
        return "drawn under: " + p.name + (p.list ? ", a list" : ", a control") + " of window " + std::to_string(model.window) +
               ", is drawn under the window's model " + model.name + " (" + std::to_string(int(std::lround(w))) + " x " +
               std::to_string(int(std::lround(h))) + " px of it covered)";
    }
    return {};
}

std::string SceneThroughCover(const std::vector<SceneCover>& covers)
{
    for (const SceneCover& c : covers)
        if (c.alpha >= Game::Ui::DrawOrder::kSolidOpacity && c.alpha < 1.0f)
        {
            char opacity[16];
            std::snprintf(opacity, sizeof opacity, "%.2f", double(c.alpha));
            return "shows through: the scene shows through window " + std::to_string(c.window) + "'s panel " + c.panel + " (opacity " +
                   opacity + "), which hides the scene";
        }
    return {};
}

std::string GuideHighlightAway(const std::string& button, const DrawnPart& hole, const DrawnPart& target)
{
    // A hole laid a few pixels beside its button still points at it.
    constexpr double kSlack = 8;
    if (hole.left - kSlack < target.right && target.left < hole.right + kSlack && hole.top - kSlack < target.bottom &&
        target.top < hole.bottom + kSlack)
        return {};
    char where[96];
    std::snprintf(where, sizeof where, "(%.0f, %.0f) while the button stands at (%.0f, %.0f)", (hole.left + hole.right) / 2,
                  (hole.top + hole.bottom) / 2, (target.left + target.right) / 2, (target.top + target.bottom) / 2);
    return "the guide points at nothing: its highlight for " + button + " stays at " + where;
}

void WayBackLeads::Opened(int32_t from, int32_t to, bool anew)
{
    if (from <= 0 || to <= 0 || from == to)
        return;
    // A window that comes back in front (where another came from, or one still known) was not
    // opened from the window tapped: it keeps where it came from.
    // The window it came from brought again over it (a set's piece tapped shows its tip anew over
    // the set that tip had opened): once that one is gone, its way back leads where that one came
    // from.
    if (From(from) == to)
        if (const int32_t before = From(to); before != 0 && before != from)
            m_Beneath[from] = before;
    if (!anew && (From(from) == to || m_From.count(to) != 0))
        return;
    m_From[to] = from;
    m_LeftTo.erase(to);
}

std::string WayBackLeads::Left(int32_t leaving, int32_t front, const std::set<int32_t>& shown, bool home, bool seenThere)
{
    const auto found = m_From.find(leaving);
    if (found == m_From.end())
        return {};
    const int32_t from = found->second;
    m_From.erase(found);
    const auto beneath = m_Beneath.find(leaving);
    const int32_t under = beneath != m_Beneath.end() ? beneath->second : 0;
    if (beneath != m_Beneath.end())
        m_Beneath.erase(beneath);
    if (shown.count(leaving) != 0)
        return {};
    if (front == from)
    {
        m_LeftTo[leaving] = from;
        return {};
    }
    // Back home, what the game brings over the main window there (a level-up that waited for it)
    // stands over the right window.
    if (home && shown.count(from) != 0)
        return {};
    // The way back led there, and what stands in front now came over it later by itself, not from
    // the way back.
    if (seenThere)
        return {};
    // The window it came from was opened again from it (a tip's link to the window under it) and
    // left since, back to it: the person put that one away, and where this one leads now is what
    // stands beneath.
    if (const auto left = m_LeftTo.find(from); shown.count(from) == 0 && left != m_LeftTo.end() && left->second == leaving)
        return {};
    // The window it came from was brought over it again and is gone: where that one came from.
    if (shown.count(from) == 0 && under != 0 && front == under)
        return {};
    // A window the same one opened beside it (a draw's reveal and the card of the general it
    // brought) stands in its place: its own way back leads there in turn.
    if (front > 0 && shown.count(front) != 0 && From(front) == from)
        return {};
    const std::string where = front > 0 ? "window " + std::to_string(front) : "no window";
    return "a way back that leads elsewhere: from window " + std::to_string(leaving) + " to " + where + ", not window " + std::to_string(from) +
           (shown.count(from) != 0 ? " (shown behind it)" : " (not shown)") + ", which it was opened from";
}

void WayBackLeads::Forget(int32_t window)
{
    m_From.erase(window);
    m_Beneath.erase(window);
}

void WayBackLeads::ForgetPutAway(const std::set<int32_t>& kept)
{
    // What the kept windows came from, and what those came from in turn, waits to come back.
    std::set<int32_t> waiting;
    for (int32_t window : kept)
        for (int32_t w = window; w > 0 && waiting.insert(w).second;)
            w = From(w);
    for (auto it = m_From.begin(); it != m_From.end();)
    {
        if (waiting.count(it->first) == 0)
        {
            m_Beneath.erase(it->first);
            it = m_From.erase(it);
        }
        else
            ++it;
    }
}

int32_t WayBackLeads::From(int32_t window) const
{
    const auto found = m_From.find(window);
    return found != m_From.end() ? found->second : 0;
}

std::string BroughtBackOnAnotherTab(int32_t window, const TabPage& left, const std::set<std::string>& shown)
{
    if (left.controls.empty())
        return {};
    for (const std::string& c : left.controls)
        if (shown.count(c) != 0)
            return {};
    return "a window brought back on another tab: window " + std::to_string(window) + " came back without what its tab " + left.tab +
           " showed (" + *left.controls.begin() + (left.controls.size() > 1 ? ", ..." : "") + "), the tab it was left on";
}

std::string BroughtBackWithListMoved(int32_t window, const std::map<std::string, float>& left, const std::map<std::string, float>& shown,
                                     const std::map<std::string, ListRows>& leftRows, const std::map<std::string, ListRows>& shownRows)
{
    // A list left well past its first rows that stands at them again was scrolled back to its start
    // by the showing; one that moved a little (its rows changed, its elastic edge) is no fault.
    for (const auto& [list, along] : left)
    {
        const auto now = shown.find(list);
        if (along < 0.15f || now == shown.end() || now->second > 0.02f)
            continue;
        // Moved to bring the row chosen above it into view: it stood out of the rows left in view,
        // and stands in them now.
        const auto rowsNow = shownRows.find(list), rowsLeft = leftRows.find(list);
        if (rowsNow != shownRows.end() && rowsLeft != leftRows.end())
        {
            const int32_t chosen = rowsNow->second.chosen;
            const bool inViewNow = chosen >= 0 && chosen >= rowsNow->second.first && chosen <= rowsNow->second.last;
            const bool inViewLeft = chosen >= rowsLeft->second.first && chosen <= rowsLeft->second.last;
            if (inViewNow && !inViewLeft)
                continue;
        }
        char far[16];
        std::snprintf(far, sizeof far, "%.0f%%", 100.0f * along);
        return "a window brought back with its list moved: window " + std::to_string(window) + " came back with " + list +
               " at its first rows, not where it was left (" + far + " along)";
    }
    return {};
}

std::string BehindTapActed(const std::string& control, int32_t window, Stands stands, int32_t front, Stands frontStands, bool acted,
                           const std::string& what)
{
    if (!acted || front <= 0 || window == front || stands == Stands::Guide || stands == Stands::Notice)
        return {};
    // Beside a home window in front the HUD takes its taps.
    if (frontStands == Stands::Home && stands == Stands::Beside)
        return {};
    return "a tap on " + control + " of window " + std::to_string(window) + ", behind window " + std::to_string(front) +
           " in front, acted" + (what.empty() ? std::string() : ": " + what);
}
} // namespace GameExplore
