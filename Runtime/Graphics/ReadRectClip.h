#pragma once
// A pixel rectangle that starts left of or below the origin keeps only its part from the origin on.

inline void ClipReadRectToOrigin(int& x, int& y, int& width, int& height)
{
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
}
