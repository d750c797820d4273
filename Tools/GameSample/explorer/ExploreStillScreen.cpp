// The explorer's watch of a screen standing still: nothing on it changed for a while.

#include "Tools/GameSample/explorer/ExploreStillScreen.h"

#include <cstdint>

namespace GameExplore
{
bool StillScreen::Still(uint64_t signature, double now)
{
    if (m_Since < 0 || signature != m_Signature)
    {
        m_Signature = signature;
        m_Since = now;
        return false;
    }
    if (now - m_Since < kStillFor)
        return false;
    m_Since = now;
    return true;
}
} // namespace GameExplore
