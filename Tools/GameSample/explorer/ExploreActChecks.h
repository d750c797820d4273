#pragma once
// Two of the explorer's checks that judge what a control does once another tap came before it
// (docs/game-sample-walk.md, "What it checks as it goes"): the action of a window tapped after a
// row already chosen, which must act or say why, and a window's own way back tapped with nothing
// changed in the window, which must send nothing. Like the explorer's other checks they know
// nothing of the engine: the explorer feeds them what it sees, the tests their planted faults.

#include "Tools/GameSample/explorer/ExploreSilentCheck.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace GameExplore
{
// A row already chosen, tapped again, then the window's action (Buy after the listing chosen): the
// action must act (a request goes out, a window opens, its window changes) or say why (a notice).
// A tap whose only answer is that a window over the action closed (the tip the row's tap opened,
// whose shade took the tap) did not reach the action, and what the person meant did not happen.
class ChosenRowCheck
{
public:
    static constexpr double kLookFor = SilentCheck::kLookFor;

    // The action of the window (its key, "74/BuyButton") is tapped where it stands now, after the
    // row (its key) was tapped a second time; before is the screen just before the action's tap.
    void ActionTapped(const std::string& row, const std::string& action, int32_t window, const ScreenState& before, double now);
    bool Judging() const { return m_Open; }
    // The screen after the action's tap: the fault, or empty.
    std::string Frame(const ScreenState& s, double now);
    void Reset() { m_Open = false; }

private:
    bool m_Open = false;
    std::string m_Row, m_Action;
    int32_t m_Window = 0;
    ScreenState m_Before;
    double m_At = 0;
};

// Whether a control's words name what it does on its own (Upgrade, Buy, Use, Claim): in a row of a
// list such a control is the row's action, whose tap acts on its row rather than choosing it.
bool NamesAnAction(const std::string& words);

// A close that sends: a window's own way back (Back, Close, X) tapped while nothing was changed in
// the window since it opened or since it last sent a request that spends, claims or changes (a card
// left untouched, or just saved) must send no such request: it would tell the server what it has.
// What changes a window is any action in it but one that only shows more of it (a card, a tab), and
// any action in a window opened over it by the navigation (a picker's choice goes to the window
// beneath).
class CloseSendsCheck
{
public:
    static constexpr double kLookFor = 1.0;

    // The requests judged: those that spend, claim or change, with their senders.
    void SetJudged(std::map<Pair, std::string> judged) { m_Judged = std::move(judged); }
    bool Knows() const { return !m_Judged.empty(); }
    // The windows shown now and those the navigation keeps beneath them until the way back: a
    // window that opens anew, from neither, holds what it was given.
    void Shown(const std::set<int32_t>& shown, const std::set<int32_t>& beneath);
    // The person acts in the window (0: the front one); what the last action did is settled first,
    // and a close judged till now is judged no longer: what goes out from now is this action's.
    void Acted(int32_t window);
    // The last action only showed more of its window: it changed nothing.
    void Revealed();
    // A request went out: a judged one while a close is judged is the close's; it carries what the
    // windows held to the server.
    std::string Sent(const Pair& request, double now);
    // The window's way back (its key) tapped now.
    void Closed(const std::string& control, int32_t window, double now);
    bool Judging() const { return m_Open; }
    // Time passes: a close judged long enough sent nothing.
    void Frame(double now);
    void Reset();

private:
    void Settle();
    std::map<Pair, std::string> m_Judged;
    std::set<int32_t> m_Shown, m_Beneath;
    std::set<int32_t> m_Changed;
    // What the last action changes unless it only showed more of its window.
    std::set<int32_t> m_Pending;
    bool m_Open = false;
    bool m_Unchanged = false;
    std::string m_Control;
    int32_t m_Window = 0;
    double m_At = 0;
};
} // namespace GameExplore
