#include "Tools/GameSample/explorer/ExploreCaptions.h"

#include <algorithm>
#include <cmath>

namespace GameExplore
{
std::string CaptionCovered(const std::vector<ShownCaption>& captions, const std::vector<DrawnPart>& images)
{
    // An image this opaque hides the letters behind it; a third of the letters hidden leaves words
    // that cannot be read, and nearly all of them hidden is a box standing in front of them.
    constexpr float kHides = 0.5f;
    constexpr double kUnreadable = 1.0 / 3.0;
    constexpr double kWholly = 0.95;
    constexpr double kSlack = 2.0;
    for (const ShownCaption& c : captions)
    {
        const DrawnPart& t = c.laidOut;
        const double area = (t.right - t.left) * (t.bottom - t.top);
        if (area <= 0)
            continue;
        // Drawn after the words and not holding them (a bubble, a button's back under its caption).
        const auto after = [&](const DrawnPart& p) { return p.alpha >= kHides && p.order > t.order; };
        const auto shareOf = [&](const DrawnPart& p) {
            const double w = std::min(t.right, p.right) - std::max(t.left, p.left);
            const double h = std::min(t.bottom, p.bottom) - std::max(t.top, p.top);
            return w <= 0 || h <= 0 ? 0.0 : w * h / area;
        };
        // A box of the window over the whole of the words stands in front of them: what lies on the
        // box covers the box, not them.
        if (std::any_of(images.begin(), images.end(), [&](const DrawnPart& p) { return !p.control && after(p) && shareOf(p) >= kWholly; }))
            continue;
        for (const DrawnPart& p : images)
        {
            if (!after(p))
                continue;
            const DrawnPart& on = c.holder;
            if (on.right > on.left && on.bottom > on.top && p.left <= on.left + kSlack && p.top <= on.top + kSlack &&
                p.right >= on.right - kSlack && p.bottom >= on.bottom - kSlack)
                continue;
            const double share = shareOf(p);
            if (share <= kUnreadable)
                continue;
            const int percent = static_cast<int>(std::lround(share * 100));
            return "drawn under: the words \"" + c.text + "\" of " + c.name + " are drawn under " + p.name + ", " +
                   (p.control ? "a control's back" : "an image") + " of their own window, which hides " + std::to_string(percent) +
                   "% of their letters";
        }
    }
    return {};
}
} // namespace GameExplore
