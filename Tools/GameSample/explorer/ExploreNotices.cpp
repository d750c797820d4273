#include "Tools/GameSample/explorer/ExploreNotices.h"

#include <algorithm>

namespace GameExplore
{
std::string NoticeOverControl(const std::vector<DrawnPart>& tips, const std::vector<DrawnPart>& controls)
{
    constexpr double kSlack = 2.0;
    for (const DrawnPart& tip : tips)
        for (const DrawnPart& c : controls)
        {
            const double w = std::min(c.right, tip.right) - std::max(c.left, tip.left);
            const double h = std::min(c.bottom, tip.bottom) - std::max(c.top, tip.top);
            if (w > kSlack && h > kSlack)
                return "a notice over a control: the tip \"" + tip.name + "\" stands over " + c.name + ", a control of a window that takes taps";
        }
    return {};
}
} // namespace GameExplore
