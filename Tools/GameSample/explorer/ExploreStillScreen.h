#pragma once
// The explorer's watch of a screen standing still: nothing on it changed for a while.

#include "Tools/GameSample/explorer/ExploreChecks.h"

namespace GameExplore
{
// A change of what the screen shows, told by a signature of it the explorer takes now and then:
// unchanged for 20 s, the explorer looks for the way back.
class StillScreen
{
public:
    static constexpr double kStillFor = 20.0;
    // True once the signature has stayed the same for kStillFor since it last changed (then the
    // time counts anew).
    bool Still(uint64_t signature, double now);

private:
    uint64_t m_Signature = 0;
    double m_Since = -1;
};
} // namespace GameExplore
