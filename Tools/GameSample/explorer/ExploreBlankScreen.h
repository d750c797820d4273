#pragma once
// The explorer's checks of a blank screen (cleared to one colour for longer than a fade) and of a
// window shown where nobody sees it.

#include "Tools/GameSample/explorer/ExploreChecks.h"

namespace GameExplore
{
// A blank screen: one or two colours over nearly all of it (a camera clearing with nothing in front
// of it, a frame between unloading one scene and showing the next, a window scaled to nothing) for
// longer than a fade takes. The explorer reads a frame now and then; two colours, so that the bars
// beside a window's picture do not hide it.
class BlankScreen
{
public:
    static constexpr double kBlankFor = 1.5;
    static constexpr double kCovered = 0.97;
    // The colours that fill the frame (RGBA, top row first) in words when it is blank, else empty.
    static std::string Blank(int width, int height, const unsigned char* rgba);
    // A frame read at now: the fault once the screen has stayed blank for more than kBlankFor.
    std::string Frame(int width, int height, const unsigned char* rgba, double now);
    void Reset() { m_Since = -1; }

private:
    double m_Since = -1;
};

// How a shown window stands to the eye: its scale (the least of its width's and height's, its own
// and its parents' together) and its alpha (the window's and its parents' groups).
struct WindowSight
{
    int32_t id = 0;
    float scale = 1;
    float alpha = 1;
};

// A window shown that nobody can see: scaled to nothing or faded out wholly for longer than a window
// takes to grow in or fade, with nothing over it that a person looks at instead (the loading screen,
// which a window may wait behind to pop in). Whatever else the screen shows, such a window is a hole:
// it was meant to be seen (a login panel never grown in) or meant to be gone (a box faded out and not
// hidden, still taking taps).
class UnseenWindows
{
public:
    static constexpr double kUnseenFor = 1.5;
    static constexpr float kNothing = 0.01f;
    // The window in words when nobody can see it, else empty.
    static std::string Unseen(const WindowSight& w);
    // The windows shown at `now`; `covered` while the loading screen stands over them. The fault once
    // one of them has stayed unseen for more than kUnseenFor.
    std::string Frame(const std::vector<WindowSight>& shown, bool covered, double now);
    void Reset() { m_Since.clear(); }

private:
    std::map<int32_t, double> m_Since;
};
} // namespace GameExplore
