// The explorer's ways to the windows not reached yet (ExploreRoutes.h): what a tap promises, the
// fewest taps to a wanted window, the swipes of a list towards a row that leads on.

#include "Tools/GameSample/explorer/ExploreRoutes.h"

namespace GameExplore::Play
{
namespace
{
// A row's key by its place alone: WINDOW/LIST/ROW/NAME without the words it shows.
std::string PlaceKey(const std::string& key)
{
    return key.substr(0, key.find(':'));
}

// The row's number of a row key under LIST ("114/GridContent/3/Slot0" under "114/GridContent": 3),
// -1 for a row not named by its number.
int32_t RowNumber(const std::string& key, const std::string& list)
{
    if (key.size() <= list.size() + 1 || key.compare(0, list.size(), list) != 0 || key[list.size()] != '/')
        return -1;
    const size_t from = list.size() + 1, to = key.find_first_of("/:", from);
    const std::string row = key.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (row.empty() || row.size() > 6 || !std::all_of(row.begin(), row.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return -1;
    return std::atoi(row.c_str());
}
} // namespace

double Routes::Promise(int32_t window, int32_t depth, std::set<int32_t>& path) const
{
    // A window no run has reached yet is what the explorer is after (one of the sample's: not the
    // developer window).
    if (!m_Run.sampleWindows.empty() && !m_Run.sampleWindows.count(window))
        return 0.0;
    if (!m_Run.coverage.windows.count(window) && !m_Run.knownWindows.count(window))
        return 12.0;
    // The controls it showed that no run has tapped.
    double own = 0;
    if (auto seen = m_Run.seenIn.find(window); seen != m_Run.seenIn.end())
    {
        int32_t untapped = 0;
        for (const std::string& key : seen->second)
            untapped += m_Run.taps.count(key) == 0 && m_Run.knownControls.count(key) == 0 ? 1 : 0;
        own = double(std::min(untapped, 12));
    }
    else
        own = 2.0;
    // And the best of where its controls lead, a step further.
    double further = 0;
    auto controls = m_Run.map.controlsOf.find(window);
    if (depth > 0 && controls != m_Run.map.controlsOf.end() && path.insert(window).second)
    {
        for (const std::string& key : controls->second)
            if (auto led = m_Run.map.ledTo.find(key); led != m_Run.map.ledTo.end())
                for (int32_t next : led->second)
                    if (!path.count(next))
                        further = std::max(further, Promise(next, depth - 1, path));
        path.erase(window);
    }
    return std::min(own + 0.5 * further, 24.0);
}

bool Routes::Wanted(int32_t window) const
{
    if (!m_Run.sampleWindows.empty() && !m_Run.sampleWindows.count(window))
        return false;
    if (m_Run.coverage.windows.count(window) || m_Run.knownWindows.count(window))
        return false;
    auto until = m_WantedAgainAt.find(window);
    return until == m_WantedAgainAt.end() || m_Run.actions >= until->second;
}

int32_t Routes::TapsToWanted(const std::string& control, int32_t& window, const std::set<int32_t>& shown, int32_t target) const
{
    return m_Run.map.TapsTo(control, [&](int32_t w) { return target != 0 ? w == target : Wanted(w); }, kRouteTaps, window, shown);
}

bool Routes::PlanRouteTap(Plan& plan, const std::vector<ShownWindow>& shown, const std::vector<Control>& controls, bool follow)
{
    // A person who has seen where a button leads goes there on purpose: the shown control nearest a
    // window not reached yet, one of the nearest at random.
    struct Step
    {
        const Control* control;
        int32_t window;
        ios::Point point;
    };
    int32_t best = 0;
    std::vector<Step> nearest;
    const std::set<int32_t> here = WindowsOf(shown);
    // One on the way to a window keeps to it while the map knows a way there from what is shown,
    // rather than turning to whichever other window is a tap nearer.
    const int32_t keep = follow && m_RouteTarget != 0 && Wanted(m_RouteTarget) ? m_RouteTarget : 0;
    const auto gather = [&](int32_t target) {
        for (const Control& c : controls)
        {
            if (c.input || IsHud(c.window))
                continue;
            if (auto blocked = m_RouteBlockedUntil.find(c.key); blocked != m_RouteBlockedUntil.end() && m_Run.actions < blocked->second)
                continue;
            int32_t window = 0;
            ios::Point p;
            const int32_t taps = RouteTaps(c, window, here, target);
            if (taps == 0 || (best != 0 && taps > best) || !m_Screen.Reachable(c, p))
                continue;
            if (taps < best || best == 0)
                nearest.clear();
            best = taps;
            nearest.push_back({&c, window, p});
        }
    };
    if (keep != 0)
        gather(keep);
    if (nearest.empty())
        gather(0);
    if (PlanRouteSwipe(plan, shown, controls, best, int32_t(nearest.size())))
        return true;
    if (nearest.empty())
        return false;
    const Step& step = nearest[size_t(m_Run.random.Below(int32_t(nearest.size())))];
    const Control& c = *step.control;
    const int32_t window = step.window;
    m_OnRoute = true;
    m_RouteControl = c.key;
    m_RouteTarget = window;
    m_RouteDistance = best;
    m_RouteShown = here;
    m_RouteControls = KeysOf(controls);
    plan.what = "tap " + c.key + " (on the way to window " + std::to_string(window) + ")";
    PlanTap(plan, c, step.point);
    return true;
}

void Routes::NoteRouteOutcome(const std::vector<ShownWindow>& shown, const std::vector<Control>& controls)
{
    if (m_RouteControl.empty())
        return;
    const std::set<int32_t> now = WindowsOf(shown);
    const std::string control = std::exchange(m_RouteControl, std::string());
    m_RouteRefused = false;
    // A step that brought the window nearer counts a little against it, one that did not (the
    // map's way leads round in a circle, or nowhere) a whole try.
    int32_t nearest = 0;
    for (const Control& c : controls)
    {
        int32_t window = 0;
        if (const int32_t taps = RouteTaps(c, window, now, m_RouteTarget); taps != 0 && (nearest == 0 || taps < nearest))
            nearest = taps;
    }
    const bool nearer = nearest != 0 && nearest < m_RouteDistance;
    // A control that shows the next step of its window may take several taps before it does (a
    // dialogue's lines before its answers): each that changed what the window shows is a small
    // step, not a miss of the way (a tab tapped again changes nothing).
    const bool reveals = m_Run.map.reveals.count(control) != 0 && m_Watch.ChangedSinceAction();
    if (!m_Run.coverage.windows.count(m_RouteTarget))
    {
        double& tries = m_RouteTaps[m_RouteTarget];
        tries += nearer || reveals ? 0.25 : 1.0;
        // Given up for a while: the way may open from somewhere else (the main window after the
        // login, a level gained).
        if (tries >= kRouteTries)
        {
            tries = 0;
            m_WantedAgainAt[m_RouteTarget] = m_Run.actions + kWantedAgainAfter;
        }
    }
    // The same windows with the same controls: the tap changed nothing a person would see as a step.
    if (now != m_RouteShown || KeysOf(controls) != m_RouteControls)
    {
        m_RouteMisses.erase(control);
        // It led somewhere, but not nearer: the map has its way wrong here (a window's close that
        // leads back to the login, not the main window, before the player is in), for every window
        // it would lead to.
        if (!nearer && m_Run.coverage.windows.count(m_RouteTarget) == 0)
            m_RouteBlockedUntil[control] = m_Run.actions + kRouteBlockedFor;
        return;
    }
    m_RouteRefused = true;
    if (++m_RouteMisses[control] >= (reveals ? kRevealMisses : 2))
    {
        m_RouteMisses.erase(control);
        m_RouteBlockedUntil[control] = m_Run.actions + kRouteBlockedFor;
    }
}

int32_t Routes::RouteTaps(const Control& c, int32_t& window, const std::set<int32_t>& shown, int32_t target) const
{
    // A way back leads to the window its own window was opened from, whatever it brought back on
    // other visits (a walk's Back into the window it came from): the way goes on from there.
    if (c.wayBack == 1 && m_Run.leads.From(c.window) != 0)
        return m_Run.map.TapsBack(c.window, m_Run.leads.From(c.window), [&](int32_t w) { return target != 0 ? w == target : Wanted(w); },
                              kRouteTaps, window, shown);
    const int32_t taps = TapsToWanted(c.key, window, shown, target);
    if (taps != 0 || !c.listRow)
        return taps;
    // A row seen to open a window of its own leads there: the same place on another tab or page of
    // the list (another row stands there) is no way for it.
    if (m_Run.map.OpensAWindow(c.key, c.window, Game::kWindowMain))
        return 0;
    if (const int32_t byPlace = TapsToWanted(PlaceKey(c.key), window, shown, target); byPlace != 0)
        return byPlace;
    // A walk taps a control of a row by its own name when no other row has it (a strip's entry
    // 21/21452): the map knows it as WINDOW/NAME.
    const std::string place = PlaceKey(c.key);
    return TapsToWanted(std::to_string(c.window) + "/" + place.substr(place.rfind('/') + 1), window, shown, target);
}

bool Routes::PlanRouteSwipe(Plan& plan, const std::vector<ShownWindow>& shown, const std::vector<Control>& controls, int32_t best, int32_t tied)
{
    using namespace ZorvoEngine::UI;
    const std::set<int32_t> here = WindowsOf(shown);
    for (const Control& list : controls)
    {
        if (!list.scroll || IsHud(list.window))
            continue;
        if (auto blocked = m_RouteBlockedUntil.find(list.key); blocked != m_RouteBlockedUntil.end() && m_Run.actions < blocked->second)
            continue;
        Ref<ScrollRect> scroll = list.object->GetComponent<ScrollRect>();
        Ref<ZorvoEngine::RectTransform> content = scroll->get_content();
        if (!Alive(content.Get()))
            continue;
        const std::string rows = std::to_string(list.window) + "/" + NameOf(content->get_gameObject());
        // The rows it shows by their numbers.
        int32_t first = -1, last = -1;
        for (const Control& row : controls)
            if (row.listRow && row.list == rows)
                if (const int32_t n = RowNumber(row.key, rows); n >= 0)
                {
                    first = first < 0 ? n : std::min(first, n);
                    last = std::max(last, n);
                }
        auto known = m_Run.map.controlsOf.find(list.window);
        if (first < 0 || known == m_Run.map.controlsOf.end())
            continue;
        // A row the map knows by its place that lies beyond the shown ones, on the way to a wanted
        // window: a swipe and its tap.
        for (const std::string& key : known->second)
        {
            const int32_t n = RowNumber(key, rows);
            if (n < 0 || (n >= first && n <= last) || key.find(':') != std::string::npos)
                continue;
            int32_t window = 0;
            const int32_t taps = TapsToWanted(key, window, here);
            if (taps == 0 || (best != 0 && taps + 1 > best) || (taps + 1 == best && !m_Run.random.Chance(1.0 / (1.0 + tied))))
                continue;
            if (!PlanListSwipe(plan, list, n > last))
                continue;
            m_OnRoute = true;
            m_RouteControl = list.key;
            m_RouteTarget = window;
            m_RouteDistance = taps + 1;
            m_RouteShown = here;
            m_RouteControls = KeysOf(controls);
            plan.what += " (on the way to window " + std::to_string(window) + ")";
            return true;
        }
    }
    return false;
}

bool Routes::PlanListSwipe(Plan& plan, const Control& list, bool onward)
{
    using namespace ZorvoEngine::UI;
    Ref<ScrollRect> scroll = list.object->GetComponent<ScrollRect>();
    if (!Alive(scroll.Get()))
        return false;
    Ref<ZorvoEngine::RectTransform> content = scroll->get_content();
    Ref<ZorvoEngine::RectTransform> view = scroll->get_viewRect();
    if (!Alive(content.Get()) || !Alive(view.Get()))
        return false;
    const ZorvoEngine::Rect held = content->get_rect(), shownRect = view->get_rect();
    // Vertical lists stand at 1 at their top, horizontal ones at 0 at their start.
    const float v = scroll->get_verticalNormalizedPosition(), h = scroll->get_horizontalNormalizedPosition();
    const bool down = scroll->get_vertical() && held.m_Height > shownRect.m_Height + 1 && (onward ? v > 0.02f : v < 0.98f);
    const bool along = !down && scroll->get_horizontal() && held.m_Width > shownRect.m_Width + 1 && (onward ? h < 0.98f : h > 0.02f);
    ios::Point low, high, at;
    std::string why;
    if ((!down && !along) || !GameWalk::ScreenRect(list.object, low, high, why) || !m_Screen.Reachable(list, at))
        return false;
    // By most of the list's length: onward the finger goes up (or to the left) and the rows below
    // come into view, back it goes the other way.
    const double near = onward ? 0.8 : 0.25, far = onward ? 0.25 : 0.8;
    const ios::Point from = down ? ios::Point{std::round(at.x), std::round(low.y + near * (high.y - low.y))}
                                 : ios::Point{std::round(low.x + near * (high.x - low.x)), std::round(at.y)};
    const ios::Point to = down ? ios::Point{from.x, std::round(low.y + far * (high.y - low.y))}
                               : ios::Point{std::round(low.x + far * (high.x - low.x)), from.y};
    char press[64], by[64];
    std::snprintf(press, sizeof press, "press at %.0f %.0f", from.x, from.y);
    std::snprintf(by, sizeof by, "move by %.0f %.0f", to.x - from.x, to.y - from.y);
    plan.moves.push_back(Move::Down(from, press));
    plan.moves.push_back(Move::Slide(to, by));
    plan.moves.push_back(Move::Up("release"));
    plan.what = "swipe " + list.key + (onward ? " on to the rows beyond its edge" : " back to the rows before its edge");
    return true;
}

bool Routes::RowsWorthTrying(const std::string& list) const
{
    const std::string prefix = list + "/";
    const auto under = [&prefix](const std::string& key) { return key.compare(0, prefix.size(), prefix) == 0; };
    const int32_t window = std::atoi(list.c_str());
    for (auto led = m_Run.map.ledTo.lower_bound(prefix); led != m_Run.map.ledTo.end() && under(led->first); ++led)
        for (int32_t w : led->second)
            if (w != window && !IsHud(w))
                return true;
    const auto tapped = m_Run.taps.lower_bound(prefix);
    const auto known = m_Run.knownControls.lower_bound(prefix);
    return !(tapped != m_Run.taps.end() && under(tapped->first)) && !(known != m_Run.knownControls.end() && under(*known));
}

bool Routes::PlanReadOn(Plan& plan, const std::vector<Control>& controls)
{
    using namespace ZorvoEngine::UI;
    for (const Control& list : controls)
    {
        if (!list.scroll || IsHud(list.window))
            continue;
        Ref<ScrollRect> scroll = list.object->GetComponent<ScrollRect>();
        Ref<ZorvoEngine::RectTransform> content = scroll->get_content();
        if (!Alive(content.Get()))
            continue;
        // Its rows lead on: a list of ways, not of things to choose.
        bool leads = false;
        for (const Control& row : controls)
            leads = leads || (row.listRow && row.window == list.window && GameWalk::Within(row.object, content->get_gameObject()) &&
                              RowsWorthTrying(row.list));
        if (leads && PlanListSwipe(plan, list, true))
            return true;
    }
    return false;
}
} // namespace GameExplore::Play
