#pragma once
// The placement half of texture atlas packing: a binary-tree splitter that places rectangles largest
// first, grows the atlas in powers of two up to the maximum and shrinks the sources when even the
// maximum does not hold them. The texture half (atlas creation and pixel copies) builds on it.

#include <cstdint>
#include <vector>

#include "Runtime/Textures/Image/TextureFormat.h"

struct AtlasPackingNode
{
    AtlasPackingNode* left = nullptr;
    AtlasPackingNode* right = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
    bool used = false;

    AtlasPackingNode() = default;
    AtlasPackingNode(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}
    ~AtlasPackingNode();
    AtlasPackingNode(const AtlasPackingNode&) = delete;
    AtlasPackingNode& operator=(const AtlasPackingNode&) = delete;
};

// Places a width x height rectangle (plus padding) in the tree; the leaf that now holds it, or null.
// Aligned placement starts every split on a multiple of 4 pixels.
AtlasPackingNode* InsertPackingNode(AtlasPackingNode* node, bool aligned, int width, int height, int padding);

// One unique source as the packer sees it.
struct AtlasSource
{
    int width = 0;       // data width
    int height = 0;      // data height
    TextureFormat format = kTexFormatARGB32;
    bool hasMipMaps = false;
};

struct AtlasPlacement
{
    int x = 0, y = 0;           // the leaf's position in atlas pixels
    int width = 0, height = 0;  // the packing size (after any reduction)
    float rect[4] = {0, 0, 0, 0}; // x, y, width, height in 0..1
};

struct AtlasLayout
{
    int width = 0;
    int height = 0;
    // 0 none, 1 DXT1 blocks copied as they are, 2 DXT5 blocks (DXT1 sources expanded).
    int blockCopyMode = 0;
    // Every source is 16-bit 4444 (format 2 or 13).
    bool smallFormat = false;
    bool anyMipMaps = false;
    // Source indices, largest area first: the order pixels are copied in.
    std::vector<int> order;
    std::vector<AtlasPlacement> placements; // per source, in the sources' order
};

// Steps of the packer up to the placement: sizes, block-copy mode, order, atlas size, rectangles.
// False when the sources do not fit even after a hundred rounds of shrinking.
bool PackAtlasLayout(const std::vector<AtlasSource>& sources, int maximumSize, int padding, AtlasLayout& layout);

// The atlas format for a layout: DXT1 or DXT5 when blocks are copied, else 4444 when every source is
// 4444 and the device takes it (format 2 first, then 13), else ARGB32.
TextureFormat ChooseAtlasFormat(const AtlasLayout& layout, bool deviceSupportsARGB4444, bool deviceSupportsRGBA4444);
