#pragma once
// What the explorer's checks share (docs/game-sample-walk.md, "The explorer"): a request's pair, the
// seeded generator of the explorer's choices, and the screen as a person sees it. Each check has a
// header of its own beside this one (ExploreLogCheck.h, ExploreBurstCheck.h, ...): it is fed with
// what the explorer sees as it plays and says, when it fails, what a person would call the fault, in
// words. They know nothing of the engine: the explorer reads the game for them, and the tests feed
// them planted faults.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace GameExplore
{
// A request or reply of the game's frame protocol: (main, sub).
using Pair = std::pair<int32_t, int32_t>;
std::string PairText(const Pair& pair);
// Seconds to a tenth, as the checks' words give them ("1.6").
std::string Tenths(double seconds);

// The explorer's seeded generator (xorshift64*): the same choices for a seed on every machine.
class Random
{
public:
    explicit Random(uint64_t seed);
    uint64_t Next();
    // [0, 1).
    double Unit();
    // [0, n); 0 when n <= 0.
    int32_t Below(int32_t n);
    double Between(double low, double high);
    bool Chance(double p) { return Unit() < p; }
    // An index chosen with the weights' odds; -1 when no weight is above 0.
    int32_t Weighted(const std::vector<double>& weights);

private:
    uint64_t m_State;
};

// What a person sees of the screen, for the check that every tap answers: the windows shown, each
// part of them (a text, a picture, a value, an object shown or hidden, the character on the map) by
// its place with a hash of what it shows, the notices, floating texts and boxes that came (apart:
// they come and go by themselves, yet one that came is an answer), and the requests the game tried
// to send so far.
struct ScreenState
{
    std::set<int32_t> windows;
    // The window drawn over the others: a tap that brings in front a window shown beneath (a tip's
    // link to the window it stands over) answers.
    int32_t front = 0;
    std::map<std::string, uint64_t> parts;
    uint64_t notices = 0;
    uint64_t requests = 0;
    // Nothing waits for a reply, loads or grows.
    bool settled = true;
};
} // namespace GameExplore
