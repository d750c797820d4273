#pragma once
// The explorer's check of a blank screen: cleared to one colour for longer than a fade.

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
} // namespace GameExplore
