// Reads any bytes as polygon paths (a path count, then per path a point count and float pairs) and
// cuts them into convex pieces; every piece must be a polygon the 2D world accepts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Physics2D/ColliderShapes2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    size_t at = 0;
    auto next = [&](void* out, size_t n) {
        if (at + n > size)
            return false;
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    };
    uint8_t pathCount = 0;
    next(&pathCount, 1);
    std::vector<std::vector<Vector2f>> paths;
    for (int p = 0; p < (pathCount & 7); ++p)
    {
        uint8_t count = 0;
        if (!next(&count, 1))
            break;
        std::vector<Vector2f> path;
        for (int i = 0; i < count; ++i)
        {
            Vector2f v;
            if (!next(&v.x, 4) || !next(&v.y, 4))
                break;
            // Paths reach the cutter in body space, already freed of non-finite and far points.
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || double(v.x) * v.x + double(v.y) * v.y > 1e12)
                continue;
            path.push_back(v);
        }
        paths.push_back(path);
    }
    std::vector<std::vector<Vector2f>> pieces;
    DecomposePolygonPaths(paths, pieces);
    for (const std::vector<Vector2f>& piece : pieces)
        if (piece.size() < 3 || piece.size() > 8 || !IsValidPolygonShape(piece.data(), int(piece.size())))
        {
            std::fprintf(stderr, "a piece of %zu points is not a valid polygon\n", piece.size());
            std::abort();
        }
    return 0;
}
