// The explorer's actions done over frames (ExploreActions.h): a plan's moves begun, played one frame
// at a time as a person's finger and keys, and finished with the walk's lines that replay them.

#include "Tools/GameSample/explorer/ExploreActions.h"

namespace GameExplore::Play
{
void Actor::Begin(Plan plan)
{
    if (!plan.burst && !plan.moves.empty() && plan.moves[0].kind == Move::Kind::Down && !m_Run.finger.MayTapAgain(plan.moves[0].point))
    {
        m_LookFirst = std::move(plan);
        return;
    }
    m_LookFirst.reset();
    m_Front.ActionComes();
    if (m_Run.Over())
        return;
    m_Plan = std::move(plan);
    m_Move = 0;
    m_MoveBegun = false;
    m_Front.ForgetTabsChangedOtherwise();
    // What the screen showed before the action, for what its tap and the replies it brings change.
    m_Run.beforeAction = m_Screen.Snapshot();
    m_Run.beforeActionAt = Now();
    const bool plainTap = !m_Plan.control.empty() && !m_Plan.burst && m_Plan.moves.size() == 2 && m_Plan.moves[0].kind == Move::Kind::Down &&
                          m_Plan.moves[1].kind == Move::Kind::Up && Alive(m_Plan.tapped.object.Get()) && m_Plan.tapped.key == m_Plan.control;
    // The control by its place (a row by its index), what the replay taps.
    const std::string tapped = m_Plan.control.empty() || m_Plan.tapped.key != m_Plan.control ? m_Plan.control
                               : m_Plan.tapped.path.empty()                                   ? m_Plan.tapped.key
                                                                                             : m_Plan.tapped.path;
    if (!m_Run.options.watch && plainTap)
        m_Watch.Tapped(tapped, m_Watch.NeedsNoAnswer(m_Plan.tapped), Screen::DrawnOff(m_Plan.tapped));
    else
        m_Watch.Tapped(tapped, true);
    // Any action on a control (a tap, a burst, a long press) in front opens what comes from it.
    if (!m_Plan.control.empty() && Alive(m_Plan.tapped.object.Get()) && m_Plan.tapped.key == m_Plan.control)
        m_Front.NoteFrontTap(m_Plan.tapped, plainTap);
    // What the last action did in its window: showing more of it (a card, a tab: controls it did
    // not show before) changes nothing; a choice among its kind (a row, a numbered slot) is a choice
    // whatever it shows besides.
    if (m_Front.LastActionRevealed())
        m_Watch.CloseSends().Revealed();
    m_Front.NoteTabsAndLists();
    // A window's own way back (Back, Close, X) is judged for what it sends; anything else the
    // person does may change what the windows hold.
    if (plainTap && m_Plan.tapped.wayBack == 1)
        m_Watch.CloseSends().Closed(tapped, m_Plan.tapped.window, m_Run.beforeActionAt);
    else if (!m_Plan.moves.empty() && m_Plan.moves[0].kind != Move::Kind::Harness)
    {
        m_Watch.CloseSends().Acted(m_Plan.window);
        if (m_Plan.window != 0)
            m_Front.NoteAct(m_Plan, plainTap);
    }
    ++m_Run.actions;
    ++m_Run.sinceWayBack;
    // The replay waits as long as the explorer did before it: its pause and the screen settling.
    m_Run.done.push_back({std::to_string(m_Run.actions) + ": " + m_Plan.what, {"wait seconds " + Fixed(std::max(0.0, Now() - m_IdleSince), 2)}});
    if (m_Run.done.size() > 100000)
        m_Run.done.erase(m_Run.done.begin());
    m_Run.state = Run::State::Acting;
}

bool Actor::Act()
{
    while (m_Move < m_Plan.moves.size())
    {
        Move& m = m_Plan.moves[m_Move];
        if (!m_MoveBegun)
        {
            // A new action's first move ends a burst whose taps are over: what the next action
            // sends is its own, not the burst's, however soon after the burst it comes.
            if (m_Move == 0 && !m_Watch.EndBurst())
                return false;
            m_MoveBegun = true;
            m_MoveStart = Now();
            m_MoveFrames = 0;
            m_SlideFrom = m_Run.finger.At();
            if (m.kind == Move::Kind::Down && m_Plan.burst)
                m_Watch.BurstTap();
            // A row whose first tap opened a window (a tip every tap shows) chooses nothing: its
            // action is not its own.
            if (m.kind == Move::Kind::Down && m.rowAgain)
                for (const ShownWindow& w : m_Screen.Shown())
                    if (!m_Run.beforeAction.windows.count(w.id) && !IsHud(w.id) && w.id != Game::kWindowWaiting)
                        m_Plan.row.clear();
            // So does one whose first tap brought a part of its own window over the action (a
            // friend's card over the list): the person no longer sees the action there.
            if (m.kind == Move::Kind::Down && m.rowAgain && !m_Plan.row.empty())
                if (const Ref<GameObject> front = GameWalk::FrontAt(m_Plan.actionAt); !front || !GameWalk::Within(front, m_Plan.actionObject))
                    m_Plan.row.clear();
            if (m.kind == Move::Kind::Down && m.action && !m_Plan.row.empty())
                m_Watch.ChosenRow().ActionTapped(m_Plan.row, m_Plan.action, m_Plan.window, m_Screen.Snapshot(), Now());
        }
        ++m_MoveFrames;
        bool done = false;
        switch (m.kind)
        {
        case Move::Kind::Down:
            if (m_MoveFrames == 1)
            {
                m_Run.finger.Up();
                m_Run.finger.Down(m.point);
                done = true;
            }
            break;
        case Move::Kind::Up:
            if (m_MoveFrames == 1)
                m_Run.finger.Up();
            done = m_MoveFrames > kSettleFrames;
            break;
        case Move::Kind::Slide:
        {
            const double t = std::min(1.0, double(m_MoveFrames) / kSlideSteps);
            m_Run.finger.MoveTo(ios::Point{m_SlideFrom.x + (m.point.x - m_SlideFrom.x) * t, m_SlideFrom.y + (m.point.y - m_SlideFrom.y) * t});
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
                m_Run.done.back().first += " (no keyboard opened)";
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
                done = std::filesystem::exists(m_Run.folder / ("harness-" + std::to_string(m_HarnessRequests) + ".done"), ec);
            }
            if (!done && Now() - m_MoveStart > 30.0)
            {
                m_Run.Fail("the harness", "the request " + m.text + " was not answered by what runs the player");
                return false;
            }
            break;
        }
        if (!done)
            return true;
        if (!m.walk.empty())
            m_Run.done.back().second.push_back(m.walk);
        ++m_Move;
        m_MoveBegun = false;
        if (m.kind == Move::Kind::Down || m.kind == Move::Kind::Harness)
            return true;
    }
    return false;
}

void Actor::Finish()
{
    m_Run.state = Run::State::Idle;
    Rest();
    if (!m_Plan.control.empty())
    {
        ++m_Run.taps[m_Plan.control];
        ++m_Run.coverage.controls[m_Plan.control];
        m_Run.lastTapped = m_Plan.control;
        m_Run.lastTappedAt = Now();
    }
    if (m_Plan.burst)
        m_Watch.BurstDone();
    m_Run.Line(m_Run.done.back().first);
    // Its walk lines too, for what runs the player to write the replay when the player cannot.
    for (const std::string& line : m_Run.done.back().second)
        LogString("Explore:   walk " + line);
    if (m_Run.sinceWayBack >= kWayBackEvery && !m_Run.wayBack.Running())
        m_Run.wayBackDue = true;
}

void Actor::Rest()
{
    // A person's pause before the next action: mostly short, now and then a longer look.
    m_IdleSince = Now();
    const double u = m_Run.random.Unit();
    m_Pause = 0.2 + 1.8 * u * u;
}

void Actor::BeginAfterLooking()
{
    if (m_Run.finger.MayTapAgain(m_LookFirst->moves[0].point))
        Begin(*std::exchange(m_LookFirst, std::nullopt));
}
} // namespace GameExplore::Play
