// The explorer's watch of what a tap in front led to (ExploreFrontWatch.h): where each window was
// opened from, where its way back leads, and the tab and list places a window is brought back with.

#include "Tools/GameSample/explorer/ExploreFrontWatch.h"

namespace GameExplore::Play
{
void FrontWatch::RecordWindows()
{
    std::set<int32_t> now;
    for (const ShownWindow& w : m_Screen.Shown())
    {
        now.insert(w.id);
        if (m_Run.coverage.windows.insert(w.id).second)
        {
            m_Run.windowSince[w.id] = m_Run.actions;
            m_Run.Line("window " + std::to_string(w.id) + " reached");
        }
        // A window that comes up a moment after a tap is where that control leads.
        if (!m_LastShown.count(w.id) && !IsHud(w.id) && w.id != Game::kWindowWaiting && w.id != Game::kWindowLoading &&
            !m_Run.lastTapped.empty() && Now() - m_Run.lastTappedAt < 3.0)
            m_Run.Leads(m_Run.lastTapped, w.id);
        // A window shown anew, not brought back by the way back being judged, opens on its own tab:
        // the tab an earlier visit left it on no longer stands.
        if (!m_LastShown.count(w.id) && !(m_FrontTap.wayBack && !m_FrontTap.judged && m_Run.leads.From(m_FrontTap.window) == w.id))
            m_TabLeft.erase(w.id);
    }
    NoteClosed(now);
    // Watching a walk, its next tap's finger coming down ends the judging of the tap before, on the
    // screen that finger comes down on (the walk tells of a tap only once it has acted), unless no
    // window stands in front yet (a card closed over the chat alone: the chat's own next tap brings
    // the main window it is judged against).
    const std::vector<ShownWindow> shownNow = m_Screen.Shown();
    const bool nextTapBegun = m_Run.options.watch && GameWalk::Finger::DownCount() != m_WalkDowns && FrontWindow(m_Screen.Drawn(shownNow)) != 0;
    if (m_Run.options.watch && FrontWindow(m_Screen.Drawn(shownNow)) != 0)
        m_WalkDowns = GameWalk::Finger::DownCount();
    WatchFront(shownNow, nextTapBegun);
    if (nextTapBegun)
        m_FrontTap.judged = true;
    // A window gone takes where it came from along, but for the one whose way back is to be judged
    // (the window it brings back is looked at once the screen has settled) and one a shown window was
    // opened from (it is put away for a while, to come back).
    for (int32_t gone : m_LastShown)
    {
        if (!now.count(gone))
        {
            if (auto page = m_TabPage.find(gone); page != m_TabPage.end())
            {
                m_TabLeft[gone] = std::move(page->second);
                m_TabPage.erase(page);
            }
            else
                m_TabLeft.erase(gone);
            if (auto place = m_ListPlace.find(gone); place != m_ListPlace.end())
            {
                m_ListLeft[gone] = std::move(place->second);
                m_ListPlace.erase(place);
            }
            else
                m_ListLeft.erase(gone);
            if (auto rows = m_RowsPlace.find(gone); rows != m_RowsPlace.end())
            {
                m_RowsLeft[gone] = std::move(rows->second);
                m_RowsPlace.erase(rows);
            }
            else
                m_RowsLeft.erase(gone);
        }
        if (now.count(gone) || (!m_FrontTap.judged && m_FrontTap.wayBack && gone == m_FrontTap.window))
            continue;
        bool awaited = false;
        for (int32_t shown : now)
            awaited = awaited || m_Run.leads.From(shown) == gone;
        if (!awaited)
            m_Run.leads.Forget(gone);
    }
    std::set<int32_t> kept = now;
    if (!m_FrontTap.judged && m_FrontTap.wayBack)
        kept.insert(m_FrontTap.window);
    m_Run.leads.ForgetPutAway(kept);
    m_LastShown = std::move(now);
}

void FrontWatch::NoteClosed(const std::set<int32_t>& now)
{
    // A window gone a moment after a tap on one of its own controls was closed by that control.
    if (m_Run.lastTapped.empty() || Now() - m_Run.lastTappedAt >= 3.0 || m_Run.lastTapped.find('/') == std::string::npos)
        return;
    const int32_t window = std::atoi(m_Run.lastTapped.c_str());
    if (m_LastShown.count(window) && !now.count(window) && !IsHud(window))
        m_Run.closedItsWindow.insert(m_Run.lastTapped);
}

void FrontWatch::NoteFrontTap(const Control& c, bool plain)
{
    const std::vector<ShownWindow> shown = m_Screen.Shown();
    FrontTap tap;
    tap.control = c.key;
    tap.window = c.window;
    tap.stands = m_Screen.StandsOf(c.window);
    const std::vector<DrawnWindow> drawn = m_Screen.Drawn(shown);
    tap.front = FrontWindow(drawn);
    // A window beside the others (the chat bar) drawn over the front window is itself in front
    // where it shows: a tap on it is a tap in front.
    if (tap.stands == Stands::Beside && DrawnOver(drawn, c.window, tap.front))
        tap.front = c.window;
    tap.frontStands = m_Screen.StandsOf(tap.front);
    // Only a plain tap's way back is judged (a burst's later taps land on what the first brought).
    tap.wayBack = plain && c.wayBack == 1;
    tap.closes = c.wayBack != 0;
    tap.at = Now();
    tap.before = m_Run.beforeAction;
    tap.judged = false;
    m_FrontTap = std::move(tap);
}

void FrontWatch::JudgeBeforeWalkDown()
{
    if (m_FrontTap.judged || m_FrontTap.at < 0)
        return;
    const std::vector<ShownWindow> shown = m_Screen.Shown();
    // No window in front yet (a card closed over the chat alone): the frames after judge it.
    if (FrontWindow(m_Screen.Drawn(shown)) == 0)
        return;
    WatchFront(shown, true);
    m_FrontTap.judged = true;
    m_WalkDowns = GameWalk::Finger::DownCount();
}

void FrontWatch::NoteWalkTap(const std::string& line)
{
    // "Walk: STEP: tap WINDOW/.../NAME (at X Y)": a walk's tap on a window's control, which was in
    // front as the walk tapped it (the walk waits for what covers it to go).
    static const std::regex tap(R"re(^Walk: [^:]+: tap "?([0-9]+)((/[^ "]+)*)"?( |$))re");
    std::smatch m;
    if (!std::regex_search(line, m, tap))
        return;
    const int32_t window = std::atoi(m.str(1).c_str());
    // The developer window's controls are the walk's stand-ins for a way in the sample has not (as
    // its `open` is): what they open comes from nowhere a person stands, and the window is not drawn
    // among the others, so a way back to it cannot be seen in front either.
    if (window == kDeveloperWindow)
    {
        m_FrontTap.judged = true;
        return;
    }
    std::string name = m.str(2);
    if (const size_t slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (const size_t index = name.find('['); index != std::string::npos)
        name.erase(index);
    FrontTap t;
    t.control = std::to_string(window) + (name.empty() ? "" : "/" + name);
    t.window = window;
    t.stands = m_Screen.StandsOf(window);
    t.front = window;
    t.frontStands = t.stands;
    t.wayBack = WayBackRank(name, "") == 1;
    // As for the explorer's own taps: a control that closes its window by its name, and every button
    // of a message box, brings back what comes in front (a box's Confirm whose purchase then shows its
    // result over the window under the box: that result comes from the window, not from the box).
    t.closes = WayBackRank(name, "") != 0 || IsBox(window);
    t.at = Now();
    t.before = m_Screen.Snapshot();
    t.before.windows.insert(window);
    t.judged = false;
    m_FrontTap = std::move(t);
    m_Run.lastTapped = m_FrontTap.control;
    m_Run.lastTappedAt = Now();
}

void FrontWatch::WatchFront(const std::vector<ShownWindow>& shown, bool final)
{
    if (m_Run.ServerAway())
    {
        m_Run.leads.Reset();
        m_FrontTap.judged = true;
        return;
    }
    if (m_FrontTap.judged || m_FrontTap.at < 0)
        return;
    const double since = Now() - m_FrontTap.at;
    std::set<int32_t> ids;
    for (const ShownWindow& w : shown)
        ids.insert(w.id);
    // Before the game or out of it again, where windows came from starts anew.
    if (ids.count(Game::kWindowLogin) && !ids.count(Game::kWindowMain))
        m_Run.leads.Reset();
    const int32_t front = FrontWindow(m_Screen.Drawn(shown));
    if (m_FrontTap.window != m_FrontTap.front)
    {
        // A tap on a control of a window behind the front one: it must not act. The loading window
        // and the blocker come and go by themselves: a tap as they come is not judged, nor one while
        // the loading window fades out (it lets the taps through and closes itself at the end).
        if (m_FrontTap.frontStands == Stands::Cover || m_FrontTap.frontStands == Stands::Blocker ||
            m_FrontTap.front == Game::kWindowLoading)
        {
            m_FrontTap.judged = true;
            return;
        }
        if (!final && (since < 1.0 || !m_Screen.Settled()))
            return;
        m_FrontTap.judged = true;
        const ScreenState after = m_Screen.Snapshot();
        std::string what;
        if (after.requests != m_FrontTap.before.requests)
            what = "a request went out";
        else if (after.windows != m_FrontTap.before.windows)
            what = "the windows shown changed";
        else
        {
            const std::string prefix = std::to_string(m_FrontTap.window) + "/";
            for (const auto& [place, hash] : after.parts)
                if (place.rfind(prefix, 0) == 0)
                    if (auto was = m_FrontTap.before.parts.find(place); was == m_FrontTap.before.parts.end() || was->second != hash)
                    {
                        what = "its window changed (" + place + ")";
                        break;
                    }
        }
        if (const std::string fault =
                BehindTapActed(m_FrontTap.control, m_FrontTap.window, m_FrontTap.stands, m_FrontTap.front, m_FrontTap.frontStands, !what.empty(), what);
            !fault.empty())
            m_Run.Fail("a tap behind the front window", fault);
        return;
    }
    if (m_FrontTap.wayBack)
    {
        // Where the way back led, as it stood for a frame: what the game opens over it later by
        // itself (a walk started before the tap arriving) is not where the way back led.
        if (const int32_t cameFrom = m_Run.leads.From(m_FrontTap.window); cameFrom > 0 && front == cameFrom && !ids.count(m_FrontTap.window))
            m_FrontTap.cameFromSeen = true;
        // The window's own Back, Close or X: once it has gone and the screen has settled, the window
        // it was opened from must be in front.
        // The waiting window over the screen (a request the window brought back sent at once) goes
        // by itself: what stands in front is judged once it has gone.
        if (!final && (since < 0.5 || !m_Screen.Settled() || (front > 0 && m_Screen.StandsOf(front) == Stands::Blocker)))
        {
            if (since > 10.0)
                m_FrontTap.judged = true;
            return;
        }
        if (ids.count(m_FrontTap.window))
        {
            // A way back that asks first (a box that asks whether to leave) opened that box from its
            // window.
            if (front > 0 && front != m_FrontTap.window && !m_FrontTap.before.windows.count(front))
            {
                m_Run.leads.Opened(m_FrontTap.window, front);
                m_FrontTap.judged = true;
            }
            else if (since >= 3.0 || final)
                m_FrontTap.judged = true;
            return;
        }
        // A window shown a moment later (its show waits while it is busy) is given that moment.
        if (front == 0 && since < 3.0 && !final)
            return;
        m_FrontTap.judged = true;
        // A window opened from one beside the main window (a card from the chat) is back where it
        // came from when that one shows again beside the main window in front.
        const int32_t from = m_Run.leads.From(m_FrontTap.window);
        const bool home = from == Game::kWindowMain || (front == Game::kWindowMain && from > 0 && m_Screen.StandsOf(from) == Stands::Beside);
        // Judged at the next tap while the waiting window still stands over the screen (the window
        // brought back asked the server at once): what stands in front beneath it is where the way
        // back led.
        const int32_t led = front > 0 && m_Screen.StandsOf(front) == Stands::Blocker ? FrontBeneathTheBlocker(m_Screen.Drawn(shown)) : front;
        std::string listFault;
        if (auto lists = m_ListLeft.find(from); from > 0 && front == from && lists != m_ListLeft.end())
        {
            // Brought back, its lists stand where they were left.
            const std::vector<Control> controls = m_Screen.Controls(shown);
            const auto rows = m_RowsLeft.find(from);
            listFault = BroughtBackWithListMoved(from, lists->second, m_Screen.ListsAlong(controls, from),
                                                 rows != m_RowsLeft.end() ? rows->second : std::map<std::string, ListRows>{},
                                                 m_Screen.ListsRows(controls, from));
            m_ListLeft.erase(lists);
            m_RowsLeft.erase(from);
        }
        if (const std::string fault = m_Run.leads.Left(m_FrontTap.window, led, ids, home, m_FrontTap.cameFromSeen); !fault.empty())
            m_Run.Fail("the way back", fault);
        else if (!listFault.empty())
            m_Run.Fail("the way back", listFault);
        else if (auto left = m_TabLeft.find(from); from > 0 && front == from && left != m_TabLeft.end())
        {
            // Brought back, it shows the tab it was left on.
            std::set<std::string> controls;
            for (const Control& c : m_Screen.Controls(shown))
                if (c.window == from)
                    controls.insert(c.key);
            const TabPage page = std::move(left->second);
            m_TabLeft.erase(left);
            if (const std::string tabFault = BroughtBackOnAnotherTab(from, page, controls); !tabFault.empty())
                m_Run.Fail("the way back", tabFault);
        }
        return;
    }
    // Any other tap: a window it brought in front comes from the window tapped.
    if (since > 3.0 || final)
        m_FrontTap.judged = true;
    if (since > 3.0)
        return;
    if (HomeInFront(m_Screen.Drawn(shown), Game::kWindowMain) && !ids.count(m_FrontTap.window) && !m_FrontTap.wentHome)
    {
        m_FrontTap.wentHome = true;
        if (Game::Ui::UIManager::HasInstance())
            m_FrontTap.awaitedHome = Game::Ui::UIManager::Instance()->AwaitedLoads();
    }
    const Stands stands = m_Screen.StandsOf(front);
    // A tap in an outcome (a battle's result) leads onwards: nothing comes back to it. A window shown
    // behind before that the tap brought in front, which the game now records as opened from the
    // window tapped (a tip's link to the window under it), was opened from there this time.
    const bool broughtFromTapped = m_FrontTap.before.windows.count(front) && Game::Ui::UIManager::CameFromId(front) == m_FrontTap.window;
    if (front > 0 && front != m_FrontTap.window && (!m_FrontTap.before.windows.count(front) || broughtFromTapped) && !m_FrontTap.closes &&
        !Game::Ui::UIManager::IsOutcome(m_FrontTap.window) && (stands == Stands::Window || stands == Stands::Box))
    {
        // The main window in front while the window the tap asked for loads (its way there put the
        // tapped window away first, as the give-up window's shop slots do) was no going home: the
        // window comes from the one tapped.
        // Which of the two the game took it for, the check cannot tell by the screen when the window
        // was already loading as the main window came: it is the window tapped when that one put
        // itself away for it in the same action, home when it was asked for afterwards (what a walk
        // the tap began opens on the lord's arrival).
        const bool awaited = std::find(m_FrontTap.awaitedHome.begin(), m_FrontTap.awaitedHome.end(), front) != m_FrontTap.awaitedHome.end() &&
                             Game::Ui::UIManager::CameFromId(front) == m_FrontTap.window;
        // The tapped window put away before this one showed, and no frame caught the main window
        // between the two (a slow screen): the same question, answered the same way.
        const bool tappedGone = !ids.count(m_FrontTap.window) && Game::Ui::UIManager::CameFromId(front) == Game::kWindowMain;
        const int32_t origin = (m_FrontTap.wentHome && !awaited) || (!m_FrontTap.wentHome && tappedGone) ? Game::kWindowMain : m_FrontTap.window;
        // A window known already (it stayed put away under the one tapped, which it had opened) and
        // now opened by the tap from there, as the game records it, comes back there.
        m_Run.leads.Opened(origin, front, origin == m_FrontTap.window && Game::Ui::UIManager::CameFromId(front) == origin);
        // A tap that brought more than one window (a general's card under the reveal his draw
        // brought) brought each of them from the window tapped.
        for (int32_t id : ids)
            if (id != front && id != m_FrontTap.window && !m_FrontTap.before.windows.count(id) && m_Screen.StandsOf(id) == Stands::Window)
                m_Run.leads.Opened(origin, id);
        m_FrontTap.judged = true;
    }
}

void FrontWatch::ForgetTabsChangedOtherwise()
{
    // A tab page the window no longer shows anything of, while it shows controls of its own, was
    // changed by something other than a tap on a tab (a tap at a spot that fell on another tab, a
    // burst, a reply): the tab the window is left on is no longer known, and is not judged.
    if (m_TabPage.empty())
        return;
    std::map<int32_t, bool> anyShown, pageShown;
    for (const Control& c : m_Screen.Controls(m_Screen.Shown()))
    {
        anyShown[c.window] = true;
        if (auto page = m_TabPage.find(c.window); page != m_TabPage.end() && page->second.controls.count(c.key))
            pageShown[c.window] = true;
    }
    std::erase_if(m_TabPage, [&](const auto& entry) { return anyShown.count(entry.first) && !pageShown.count(entry.first); });
}

void FrontWatch::ActionComes()
{
    // What the tap before led to is judged on the screen it left; a tap of another kind (a burst,
    // a drag) leads nowhere the check knows.
    WatchFront(m_Screen.Shown(), true);
    m_FrontTap.judged = true;
    // A window put away that shows again, its way back judged or opened anew, no longer waits to
    // be brought back with its lists where they were.
    for (const ShownWindow& w : m_Screen.Shown())
    {
        m_ListLeft.erase(w.id);
        m_RowsLeft.erase(w.id);
    }
}

bool FrontWatch::LastActionRevealed()
{
    // What the last action did in its window: showing more of it (a card, a tab: controls it did
    // not show before) changes nothing; a choice among its kind (a row, a numbered slot) is a choice
    // whatever it shows besides.
    if (m_ActWindow != 0 && !m_ActChoice)
    {
        for (const Control& c : m_Screen.Controls(m_Screen.Shown()))
            if (c.window == m_ActWindow && !m_ActKeys.count(c.key))
                return true;
    }
    return false;
}

void FrontWatch::NoteTabsAndLists()
{
    if (m_ActWindow != 0 && !m_ActTab.empty())
    {
        TabPage page{m_ActTab, {}};
        for (const Control& c : m_Screen.Controls(m_Screen.Shown()))
            if (c.window == m_ActWindow && !m_ActKeys.count(c.key))
                page.controls.insert(c.key);
        // A tab already chosen brings nothing new: it still shows what it showed.
        if (!page.controls.empty())
            m_TabPage[m_ActWindow] = std::move(page);
        else if (auto was = m_TabPage.find(m_ActWindow); was != m_TabPage.end() && was->second.tab != m_ActTab)
            m_TabPage.erase(was);
    }
    m_ActWindow = 0;
    m_ActTab.clear();
    // Where the shown windows' lists stand as the person acts: a window put away by this action is
    // brought back with them there.
    {
        const std::vector<Control> now = m_Screen.Controls(m_Screen.Shown());
        std::set<int32_t> windows;
        for (const Control& c : now)
            windows.insert(c.window);
        m_ListPlace.clear();
        m_RowsPlace.clear();
        for (int32_t w : windows)
            if (!IsHud(w))
                if (std::map<std::string, float> along = m_Screen.ListsAlong(now, w); !along.empty())
                {
                    m_ListPlace[w] = std::move(along);
                    m_RowsPlace[w] = m_Screen.ListsRows(now, w);
                }
    }
}

void FrontWatch::NoteAct(const Plan& plan, bool plainTap)
{
    m_ActWindow = plan.window;
    m_ActChoice = plainTap && !m_Screen.IsTab(plan.tapped) && (m_Screen.IsRow(plan.tapped) || m_Screen.HasNumberedTwin(plan.tapped));
    // A burst on a tab chooses it as a tap does.
    const bool onTab = (plainTap || (plan.burst && !plan.control.empty() && Alive(plan.tapped.object.Get()) &&
                                     plan.tapped.key == plan.control)) &&
                       m_Screen.IsTab(plan.tapped);
    if (onTab && plan.tapped.window == m_ActWindow)
        m_ActTab = plan.tapped.key;
    m_ActKeys.clear();
    for (const Control& c : m_Screen.Controls(m_Screen.Shown()))
        if (c.window == m_ActWindow)
            m_ActKeys.insert(c.key);
}
} // namespace GameExplore::Play
