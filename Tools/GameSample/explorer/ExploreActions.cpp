// The explorer's actions done over frames: a plan's moves begun, played one frame at a time as a
// person's finger and keys, and finished with the walk's lines that replay them.

#include "Tools/GameSample/explorer/Explorer.h"

namespace GameExplore::Play
{
void Explorer::ForgetTabsChangedOtherwise()
{
    // A tab page the window no longer shows anything of, while it shows controls of its own, was
    // changed by something other than a tap on a tab (a tap at a spot that fell on another tab, a
    // burst, a reply): the tab the window is left on is no longer known, and is not judged.
    if (m_TabPage.empty())
        return;
    std::map<int32_t, bool> anyShown, pageShown;
    for (const Control& c : Controls(Shown()))
    {
        anyShown[c.window] = true;
        if (auto page = m_TabPage.find(c.window); page != m_TabPage.end() && page->second.controls.count(c.key))
            pageShown[c.window] = true;
    }
    std::erase_if(m_TabPage, [&](const auto& entry) { return anyShown.count(entry.first) && !pageShown.count(entry.first); });
}

void Explorer::Begin(Plan plan)
{
    if (!plan.burst && !plan.moves.empty() && plan.moves[0].kind == Move::Kind::Down && !m_Finger.MayTapAgain(plan.moves[0].point))
    {
        m_LookFirst = std::move(plan);
        return;
    }
    m_LookFirst.reset();
    // What the tap before led to is judged on the screen it left; a tap of another kind (a burst,
    // a drag) leads nowhere the check knows.
    WatchFront(Shown(), true);
    m_FrontTap.judged = true;
    // A window put away that shows again, its way back judged or opened anew, no longer waits to
    // be brought back with its lists where they were.
    for (const ShownWindow& w : Shown())
        m_ListLeft.erase(w.id);
    if (Over())
        return;
    m_Plan = std::move(plan);
    m_Move = 0;
    m_MoveBegun = false;
    ForgetTabsChangedOtherwise();
    // What the screen showed before the action, for what its tap and the replies it brings change.
    m_BeforeAction = Snapshot();
    m_BeforeActionAt = Now();
    const bool plainTap = !m_Plan.control.empty() && !m_Plan.burst && m_Plan.moves.size() == 2 && m_Plan.moves[0].kind == Move::Kind::Down &&
                          m_Plan.moves[1].kind == Move::Kind::Up && Alive(m_TapControl.object.Get()) && m_TapControl.key == m_Plan.control;
    // The control by its place (a row by its index), what the replay taps.
    const std::string tapped = m_Plan.control.empty() || m_TapControl.key != m_Plan.control ? m_Plan.control
                               : m_TapControl.path.empty()                                   ? m_TapControl.key
                                                                                             : m_TapControl.path;
    if (!options.watch && plainTap)
        m_Silent.Tapped(tapped, m_BeforeAction, m_BeforeActionAt, NeedsNoAnswer(m_TapControl));
    else
        m_Silent.Tapped(tapped, m_BeforeAction, m_BeforeActionAt, true);
    // Any action on a control (a tap, a burst, a long press) in front opens what comes from it.
    if (!m_Plan.control.empty() && Alive(m_TapControl.object.Get()) && m_TapControl.key == m_Plan.control)
        NoteFrontTap(m_TapControl, plainTap);
    // What the last action did in its window: showing more of it (a card, a tab: controls it did
    // not show before) changes nothing; a choice among its kind (a row, a numbered slot) is a choice
    // whatever it shows besides.
    if (m_ActWindow != 0 && !m_ActChoice)
    {
        for (const Control& c : Controls(Shown()))
            if (c.window == m_ActWindow && !m_ActKeys.count(c.key))
            {
                m_CloseSends.Revealed();
                break;
            }
    }
    if (m_ActWindow != 0 && !m_ActTab.empty())
    {
        TabPage page{m_ActTab, {}};
        for (const Control& c : Controls(Shown()))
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
        const std::vector<Control> now = Controls(Shown());
        std::set<int32_t> windows;
        for (const Control& c : now)
            windows.insert(c.window);
        m_ListPlace.clear();
        for (int32_t w : windows)
            if (!IsHud(w))
                if (std::map<std::string, float> along = ListsAlong(now, w); !along.empty())
                    m_ListPlace[w] = std::move(along);
    }
    // A window's own way back (Back, Close, X) is judged for what it sends; anything else the
    // person does may change what the windows hold.
    if (plainTap && m_TapControl.wayBack == 1)
        m_CloseSends.Closed(tapped, m_TapControl.window, m_BeforeActionAt);
    else if (!m_Plan.moves.empty() && m_Plan.moves[0].kind != Move::Kind::Harness)
    {
        m_CloseSends.Acted(m_Plan.window);
        if (m_Plan.window != 0)
        {
            m_ActWindow = m_Plan.window;
            m_ActChoice = plainTap && !IsTab(m_TapControl) && (IsRow(m_TapControl) || HasNumberedTwin(m_TapControl));
            // A burst on a tab chooses it as a tap does.
            const bool onTab = (plainTap || (m_Plan.burst && !m_Plan.control.empty() && Alive(m_TapControl.object.Get()) &&
                                             m_TapControl.key == m_Plan.control)) &&
                               IsTab(m_TapControl);
            if (onTab && m_TapControl.window == m_ActWindow)
                m_ActTab = m_TapControl.key;
            m_ActKeys.clear();
            for (const Control& c : Controls(Shown()))
                if (c.window == m_ActWindow)
                    m_ActKeys.insert(c.key);
        }
    }
    ++m_Actions;
    ++m_SinceWayBack;
    // The replay waits as long as the explorer did before it: its pause and the screen settling.
    m_Done.push_back({std::to_string(m_Actions) + ": " + m_Plan.what, {"wait seconds " + Fixed(std::max(0.0, Now() - m_IdleSince), 2)}});
    if (m_Done.size() > 100000)
        m_Done.erase(m_Done.begin());
    m_State = State::Acting;
}

bool Explorer::Act()
{
    while (m_Move < m_Plan.moves.size())
    {
        Move& m = m_Plan.moves[m_Move];
        if (!m_MoveBegun)
        {
            // A new action's first move ends a burst whose taps are over: what the next action
            // sends is its own, not the burst's, however soon after the burst it comes.
            if (m_Move == 0 && m_Burst.Open() && m_BurstDone >= 0)
            {
                m_BurstDone = -1;
                if (const std::string fault = m_Burst.End(); !fault.empty())
                {
                    Fail("a burst", fault);
                    return false;
                }
            }
            m_MoveBegun = true;
            m_MoveStart = Now();
            m_MoveFrames = 0;
            m_SlideFrom = m_Finger.At();
            if (m.kind == Move::Kind::Down && m_Plan.burst && !m_Burst.Open())
                m_Burst.Begin();
            if (m.kind == Move::Kind::Down && m_Plan.burst)
                m_Burst.Tapped(Now());
            // A row whose first tap opened a window (a tip every tap shows) chooses nothing: its
            // action is not its own.
            if (m.kind == Move::Kind::Down && m.rowAgain)
                for (const ShownWindow& w : Shown())
                    if (!m_BeforeAction.windows.count(w.id) && !IsHud(w.id) && w.id != Game::kWindowWaiting)
                        m_Plan.row.clear();
            // So does one whose first tap brought a part of its own window over the action (a
            // friend's card over the list): the person no longer sees the action there.
            if (m.kind == Move::Kind::Down && m.rowAgain && !m_Plan.row.empty())
                if (const Ref<GameObject> front = GameWalk::FrontAt(m_Plan.actionAt); !front || !GameWalk::Within(front, m_Plan.actionObject))
                    m_Plan.row.clear();
            if (m.kind == Move::Kind::Down && m.action && !m_Plan.row.empty())
                m_ChosenRow.ActionTapped(m_Plan.row, m_Plan.action, m_Plan.window, Snapshot(), Now());
        }
        ++m_MoveFrames;
        bool done = false;
        switch (m.kind)
        {
        case Move::Kind::Down:
            if (m_MoveFrames == 1)
            {
                m_Finger.Up();
                m_Finger.Down(m.point);
                done = true;
            }
            break;
        case Move::Kind::Up:
            if (m_MoveFrames == 1)
                m_Finger.Up();
            done = m_MoveFrames > kSettleFrames;
            break;
        case Move::Kind::Slide:
        {
            const double t = std::min(1.0, double(m_MoveFrames) / kSlideSteps);
            m_Finger.MoveTo(ios::Point{m_SlideFrom.x + (m.point.x - m_SlideFrom.x) * t, m_SlideFrom.y + (m.point.y - m_SlideFrom.y) * t});
            done = m_MoveFrames >= kSlideSteps + kSettleFrames;
            break;
        }
        case Move::Kind::Wait: done = Now() - m_MoveStart >= m.seconds; break;
        case Move::Kind::Keyboard:
            if (ios::FirstResponder() != nullptr && m_MoveFrames > kSettleFrames)
                done = true;
            else if (Now() - m_MoveStart > 2.0)
            {
                // The field opened no keyboard: what was to be typed is left out.
                m_Plan.what += " (no keyboard opened)";
                m_Done.back().first += " (no keyboard opened)";
                m_Plan.moves.resize(m_Move);
                return false;
            }
            break;
        case Move::Kind::Text:
            if (m_MoveFrames == 1)
            {
                if (ios::FirstResponder() == nullptr)
                {
                    m_Plan.moves.resize(m_Move);
                    return false;
                }
                Finger::Type(m.text);
            }
            done = m_MoveFrames > kSettleFrames;
            break;
        case Move::Kind::Key:
            if (m_MoveFrames == 1)
            {
                if (ios::FirstResponder() == nullptr)
                {
                    m_Plan.moves.resize(m_Move);
                    return false;
                }
                for (int32_t i = 0; i < m.count; ++i)
                    Finger::Key(m.key, m.shift);
            }
            done = m_MoveFrames > kSettleFrames;
            break;
        case Move::Kind::Harness:
            if (m_MoveFrames == 1)
            {
                // What runs the player reads the request from the log, as a walk's, and answers
                // with a file of its number once it has done it.
                ++m_HarnessRequests;
                LogString("Explore: harness request " + std::to_string(m_HarnessRequests) + ": " + m.text);
                std::fflush(stdout);
            }
            {
                std::error_code ec;
                done = std::filesystem::exists(folder / ("harness-" + std::to_string(m_HarnessRequests) + ".done"), ec);
            }
            if (!done && Now() - m_MoveStart > 30.0)
            {
                Fail("the harness", "the request " + m.text + " was not answered by what runs the player");
                return false;
            }
            break;
        }
        if (!done)
            return true;
        if (!m.walk.empty())
            m_Done.back().second.push_back(m.walk);
        ++m_Move;
        m_MoveBegun = false;
        if (m.kind == Move::Kind::Down || m.kind == Move::Kind::Harness)
            return true;
    }
    return false;
}

void Explorer::Finish()
{
    m_State = State::Idle;
    Rest();
    if (!m_Plan.control.empty())
    {
        ++m_Taps[m_Plan.control];
        ++m_Coverage.controls[m_Plan.control];
        m_LastTapped = m_Plan.control;
        m_LastTappedAt = Now();
    }
    if (m_Plan.burst)
        m_BurstDone = Now();
    Line(m_Done.back().first);
    // Its walk lines too, for what runs the player to write the replay when the player cannot.
    for (const std::string& line : m_Done.back().second)
        LogString("Explore:   walk " + line);
    if (m_SinceWayBack >= kWayBackEvery && !m_WayBack.Running())
        m_WayBackDue = true;
}
} // namespace GameExplore::Play
