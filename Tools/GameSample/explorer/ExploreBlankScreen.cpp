// The explorer's check of a blank screen: cleared to one colour for longer than a fade.

#include "Tools/GameSample/explorer/ExploreBlankScreen.h"

#include <cstdio>
#include <string>

namespace GameExplore
{
std::string BlankScreen::Blank(int width, int height, const unsigned char* rgba)
{
    if (width <= 0 || height <= 0 || rgba == nullptr)
        return {};
    // A grid of samples, about 64 across, is enough to tell a picture from a cleared screen.
    const int step = std::max(1, width / 64);
    std::map<uint32_t, int64_t> counts;
    int64_t total = 0;
    for (int y = step / 2; y < height; y += step)
        for (int x = step / 2; x < width; x += step)
        {
            const unsigned char* p = rgba + (int64_t(y) * width + x) * 4;
            ++counts[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
            ++total;
        }
    std::vector<std::pair<int64_t, uint32_t>> top;
    for (const auto& [colour, n] : counts)
        top.emplace_back(n, colour);
    std::sort(top.rbegin(), top.rend());
    const int64_t filled = top[0].first + (top.size() > 1 ? top[1].first : 0);
    if (double(filled) <= kCovered * double(total))
        return {};
    char words[64];
    std::snprintf(words, sizeof words, "#%06X", unsigned(top[0].second));
    std::string text = words;
    if (top.size() > 1)
    {
        std::snprintf(words, sizeof words, " and #%06X", unsigned(top[1].second));
        text += words;
    }
    return text;
}

std::string BlankScreen::Frame(int width, int height, const unsigned char* rgba, double now)
{
    const std::string colours = Blank(width, height, rgba);
    if (colours.empty())
    {
        m_Since = -1;
        return {};
    }
    if (m_Since < 0)
        m_Since = now;
    if (now - m_Since <= kBlankFor)
        return {};
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", now - m_Since);
    return "the screen shows nothing but " + colours + " for " + seconds + " s";
}

std::string UnseenWindows::Unseen(const WindowSight& w)
{
    char words[96];
    if (w.scale < kNothing)
        std::snprintf(words, sizeof words, "window %d at scale %.3f", int(w.id), double(w.scale));
    else if (w.alpha < kNothing)
        std::snprintf(words, sizeof words, "window %d faded to alpha %.3f", int(w.id), double(w.alpha));
    else
        return {};
    return words;
}

std::string UnseenWindows::Frame(const std::vector<WindowSight>& shown, bool covered, double now)
{
    std::map<int32_t, double> since;
    std::string fault;
    for (const WindowSight& w : shown)
    {
        const std::string words = covered ? std::string() : Unseen(w);
        if (words.empty())
            continue;
        const auto before = m_Since.find(w.id);
        const double from = before != m_Since.end() ? before->second : now;
        since[w.id] = from;
        if (fault.empty() && now - from > kUnseenFor)
        {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", now - from);
            fault = words + " stands shown for " + seconds + " s, where nobody sees it";
        }
    }
    m_Since = std::move(since);
    return fault;
}
} // namespace GameExplore
