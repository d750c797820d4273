#include "Runtime/Textures/AtlasPacking.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Memory/MemoryManager.h"

AtlasPackingNode::~AtlasPackingNode()
{
    ZORVO_DELETE(left, kMemTexture);
    ZORVO_DELETE(right, kMemTexture);
}

AtlasPackingNode* InsertPackingNode(AtlasPackingNode* node, bool aligned, int w, int h, int p)
{
    while (node != nullptr)
    {
        if (node->left != nullptr)
        {
            if (AtlasPackingNode* placed = InsertPackingNode(node->left, aligned, w, h, p))
                return placed;
            node = node->right;
            continue;
        }
        if (node->used || node->width - float(p) + 0.5f < float(w) || node->height - float(p) + 0.5f < float(h))
            return nullptr;
        const float dw = node->width - float(w), dh = node->height - float(h);
        if ((dw <= float(2 * p) && dh <= float(2 * p)) || (aligned && dw < 4.0f && dh < 4.0f))
        {
            node->used = true;
            return node;
        }
        auto splitAt = [aligned](int size) {
            int s = size;
            if (aligned)
                s = (s + 3) & ~3;
            return float(s);
        };
        if (dw > dh)
        {
            const float s = splitAt(w + p);
            node->left = ZORVO_NEW(AtlasPackingNode, kMemTexture)(node->x, node->y, float(w + p), node->height);
            node->right = ZORVO_NEW(AtlasPackingNode, kMemTexture)(node->x + s, node->y, node->width - s, node->height);
        }
        else
        {
            const float s = splitAt(h + p);
            node->left = ZORVO_NEW(AtlasPackingNode, kMemTexture)(node->x, node->y, node->width, float(h + p));
            node->right = ZORVO_NEW(AtlasPackingNode, kMemTexture)(node->x, node->y + s, node->width, node->height - s);
        }
        if (node->left == nullptr || node->right == nullptr)
            return nullptr;
        node = node->left;
    }
    return nullptr;
}

namespace
{
int NextPowerOfTwo(int64_t v)
{
    int64_t p = 1;
    while (p < v)
        p <<= 1;
    return int(std::min<int64_t>(p, INT32_MAX / 2 + 1));
}

// Halves a dimension above the maximum until it fits or is small; true when it changed.
bool ReduceToMaximum(int& size, int maximum)
{
    if (size <= maximum || size <= 4)
        return false;
    do
        size /= 2;
    while (size > maximum && size > 9);
    return true;
}
} // namespace

bool PackAtlasLayout(const std::vector<AtlasSource>& sources, int maximumSize, int padding, AtlasLayout& layout)
{
    const int maximum = std::max(maximumSize, 8);
    const size_t count = sources.size();
    layout = AtlasLayout();
    layout.placements.resize(count);
    std::vector<int> widths(count), heights(count);

    bool reduced = false, allDXT1 = count > 0, allDXT = count > 0, anyDXT5 = false, allMips = true, noMips = true;
    bool small = count > 0;
    for (size_t i = 0; i < count; ++i)
    {
        const AtlasSource& s = sources[i];
        widths[i] = std::max(s.width, 0);
        heights[i] = std::max(s.height, 0);
        reduced |= ReduceToMaximum(widths[i], maximum);
        reduced |= ReduceToMaximum(heights[i], maximum);
        allDXT1 &= s.format == kTexFormatDXT1;
        allDXT &= s.format == kTexFormatDXT1 || s.format == kTexFormatDXT5;
        anyDXT5 |= s.format == kTexFormatDXT5;
        allMips &= s.hasMipMaps;
        noMips &= !s.hasMipMaps;
        small &= s.format == kTexFormatARGB4444 || s.format == kTexFormatRGBA4444;
        layout.anyMipMaps |= s.hasMipMaps;
    }
    int blockMode = allDXT1 ? 1 : (allDXT && anyDXT5 ? 2 : 0);
    if (reduced || !(allMips || noMips))
        blockMode = 0;
    layout.smallFormat = small;

    layout.order.resize(count);
    for (size_t i = 0; i < count; ++i)
        layout.order[i] = int(i);
    std::stable_sort(layout.order.begin(), layout.order.end(),
                     [&](int a, int b) { return int64_t(widths[a]) * heights[a] > int64_t(widths[b]) * heights[b]; });

    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += int64_t(widths[i]) * heights[i];
    int width = std::min(NextPowerOfTwo(int64_t(std::sqrt(double(sum)))), maximum);
    int height = std::min(NextPowerOfTwo(sum / width), maximum);

    std::vector<AtlasPackingNode*> leaves(count);
    int shrinks = 0;
    for (;;)
    {
        AtlasPackingNode root(0.0f, 0.0f, float(width), float(height));
        bool fits = true;
        for (int index : layout.order)
        {
            leaves[index] = InsertPackingNode(&root, blockMode != 0, widths[index], heights[index], padding);
            if (leaves[index] == nullptr)
            {
                fits = false;
                break;
            }
        }
        if (fits)
        {
            for (size_t i = 0; i < count; ++i)
            {
                AtlasPlacement& placement = layout.placements[i];
                placement.x = int(leaves[i]->x);
                placement.y = int(leaves[i]->y);
                placement.width = widths[i];
                placement.height = heights[i];
                const float x0 = leaves[i]->x / float(width), y0 = leaves[i]->y / float(height);
                placement.rect[0] = x0;
                placement.rect[1] = y0;
                placement.rect[2] = (leaves[i]->x + float(widths[i])) / float(width) - x0;
                placement.rect[3] = (leaves[i]->y + float(heights[i])) / float(height) - y0;
            }
            break;
        }
        if (width >= maximum && height >= maximum)
        {
            for (size_t i = 0; i < count; ++i)
                if (widths[i] > 4 && heights[i] > 4)
                {
                    widths[i] = widths[i] * 3 / 4;
                    heights[i] = heights[i] * 3 / 4;
                }
            blockMode = 0;
            if (++shrinks > 99)
                return false;
        }
        else if (width >= maximum)
            height *= 2;
        else if (height >= maximum)
            width *= 2;
        else if (width < height)
            width *= 2;
        else
            height *= 2;
    }
    layout.width = width;
    layout.height = height;
    layout.blockCopyMode = blockMode;
    return true;
}

TextureFormat ChooseAtlasFormat(const AtlasLayout& layout, bool supports2, bool supports13)
{
    if (layout.blockCopyMode == 1)
        return kTexFormatDXT1;
    if (layout.blockCopyMode == 2)
        return kTexFormatDXT5;
    if (layout.smallFormat && supports2)
        return kTexFormatARGB4444;
    if (layout.smallFormat && supports13)
        return kTexFormatRGBA4444;
    return kTexFormatARGB32;
}
