#pragma once
// One axis of a ray-box test: the ray crosses the slab between two parallel planes at distances t1
// and t2 (in either order), and the range [enter, exit] in which it is inside every slab so far
// narrows to that crossing. A NaN distance fails both comparisons and leaves the range as it was.

#include <utility>

inline void NarrowToSlab(float t1, float t2, float& enter, float& exit)
{
    if (t1 > t2)
        std::swap(t1, t2);
    if (t1 > enter)
        enter = t1;
    if (t2 < exit)
        exit = t2;
}
