#pragma once
// The explorer's check of a burst of taps: at most one request that spends or claims.

#include "Tools/GameSample/explorer/ExploreChecks.h"

namespace GameExplore
{
// A burst of taps (2-6 taps on one place, 100-300 ms apart) may send at most one request that
// spends or claims: the second is a purchase or a claim the person did not mean. A burst is a run of
// taps each within the game's burst gap of the one before, by the times the taps went down: a tap
// that came later than that (a slow frame stretched the pause) is a new tap the person saw the last
// one's answer before, and begins a run of its own.
class BurstCheck
{
public:
    // The pointer path's burst gap (the game's own rule for taps at a person's speed), less a frame:
    // the game times a tap by its event, the explorer by the frame it went down in.
    static constexpr double kBurstGap = 0.4;
    static constexpr double kFrameSlack = 0.02;

    // The requests that spend or claim, with the names of what sends them.
    void SetSpending(std::map<Pair, std::string> spending) { m_Spending = std::move(spending); }
    bool Knows() const { return !m_Spending.empty(); }
    void Begin();
    bool Open() const { return m_Open; }
    // A tap of the burst went down at the time.
    void Tapped(double at);
    // A request the game sent while the burst is open.
    void Sent(const Pair& request);
    // The burst is over (its last tap answered and settled): what it did wrong, or empty.
    std::string End();

private:
    // What the run of taps so far did wrong, or empty.
    std::string Judge() const;
    std::map<Pair, std::string> m_Spending;
    std::map<Pair, int32_t> m_Sent;
    bool m_Open = false;
    double m_LastTap = -1;
    std::string m_Fault;
};
} // namespace GameExplore
