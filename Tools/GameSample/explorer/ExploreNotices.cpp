#include "Tools/GameSample/explorer/ExploreNotices.h"

#include <algorithm>

namespace GameExplore
{
bool FirstOverControl(const std::vector<DrawnPart>& parts, const std::vector<DrawnPart>& controls, const DrawnPart*& part,
                      const DrawnPart*& control)
{
    constexpr double kSlack = 2.0;
    for (const DrawnPart& p : parts)
        for (const DrawnPart& c : controls)
        {
            const double w = std::min(c.right, p.right) - std::max(c.left, p.left);
            const double h = std::min(c.bottom, p.bottom) - std::max(c.top, p.top);
            if (w > kSlack && h > kSlack)
            {
                part = &p, control = &c;
                return true;
            }
        }
    return false;
}

std::string NoticeOverControl(const std::vector<DrawnPart>& tips, const std::vector<DrawnPart>& controls)
{
    const DrawnPart *tip = nullptr, *c = nullptr;
    if (!FirstOverControl(tips, controls, tip, c))
        return {};
    return "a notice over a control: the tip \"" + tip->name + "\" stands over " + c->name + ", a control of a window that takes taps";
}
} // namespace GameExplore
