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

#ifdef POLYGON_DECOMPOSITION_SEEDS
// The seed writer (PolygonDecompositionSeedGenerator DIR): paths in the harness's layout (a path
// count, then per path a point count and float pairs): convex, concave, star-shaped, with collinear
// and repeated points, a path turning the other way, and two paths in one input.
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
void PutPath(std::vector<uint8_t>& out, const std::vector<Vector2f>& path)
{
    out.push_back(uint8_t(path.size()));
    for (const Vector2f& v : path)
    {
        const uint8_t* x = reinterpret_cast<const uint8_t*>(&v.x);
        const uint8_t* y = reinterpret_cast<const uint8_t*>(&v.y);
        out.insert(out.end(), x, x + 4);
        out.insert(out.end(), y, y + 4);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 1;
    }
    std::vector<Vector2f> star;
    for (int i = 0; i < 10; ++i)
    {
        const float r = (i % 2) ? 0.4f : 1.0f, a = float(i) * 0.6283185f;
        star.push_back(Vector2f(r * std::cos(a), r * std::sin(a)));
    }
    const std::vector<Vector2f> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const std::vector<Vector2f> ell = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    const std::vector<Vector2f> clockwise(ell.rbegin(), ell.rend());
    const std::vector<Vector2f> untidy = {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 2}, {1, 1.5f}, {0, 2}};
    const struct { const char* name; std::vector<std::vector<Vector2f>> paths; } seeds[] = {
        {"square", {square}}, {"ell", {ell}}, {"ell-clockwise", {clockwise}}, {"star", {star}},
        {"collinear-repeated", {untidy}}, {"two-paths", {square, star}}};
    for (const auto& seed : seeds)
    {
        std::vector<uint8_t> out = {uint8_t(seed.paths.size())};
        for (const auto& path : seed.paths)
            PutPath(out, path);
        if (std::FILE* f = std::fopen((std::string(argv[1]) + "/" + seed.name).c_str(), "wb"))
        {
            std::fwrite(out.data(), 1, out.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}
#endif
