#include "Runtime/Textures/TextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Textures/AtlasPacking.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageOperations.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

namespace
{
void CopyBlocks(Texture2D& atlas, Texture2D& source, const AtlasPlacement& place)
{
    SharedTextureData* src = source.GetSharedTextureData();
    SharedTextureData* dst = atlas.GetSharedTextureData();
    if (src == nullptr || !src->HasData())
    {
        ErrorString(std::string("Could not read texture data for texture '") + source.GetName() +
                    "'. Make sure that Read/Write access is enabled in the texture importer advanced settings\n");
        return;
    }
    const int srcFormat = src->GetFormat();
    const int dstFormat = dst->GetFormat();
    const int levels = std::min(src->GetMipCount(), dst->GetMipCount());
    int x = place.x, y = place.y;
    int srcW = src->GetWidth(), srcH = src->GetHeight();
    int dstW = dst->GetWidth(), dstH = dst->GetHeight();
    int leafW = place.width, leafH = place.height;
    int64_t srcOffset = 0, dstOffset = 0;
    for (int level = 0; level < levels; ++level)
    {
        const int64_t srcSize = ComputeImageSize(srcW, srcH, srcFormat);
        const int64_t dstSize = ComputeImageSize(dstW, dstH, dstFormat);
        if (srcOffset + srcSize > src->GetImageSize() || dstOffset + dstSize > dst->GetImageSize())
            break;
        const int blockBytes = GetBlockBytes(dstFormat);
        const size_t dstRow = size_t((dstW + 3) / 4) * blockBytes;
        uint8_t* target = dst->GetData() + dstOffset + size_t(y / 4) * dstRow + size_t(x / 4) * blockBytes;
        // Rows that would run past the atlas level are not copied.
        const int rows = std::min((srcH + 3) / 4, (dstH - y + 3) / 4);
        const int columns = std::min((srcW + 3) / 4, (dstW - x + 3) / 4);
        if (rows > 0 && columns > 0)
        {
            if (srcFormat == dstFormat)
                CopyCompressedBlocksPadded(dstFormat, src->GetData() + srcOffset, std::min(srcW, columns * 4),
                                           std::min(srcH, rows * 4), target, dstW, rows * 4, false);
            else if (srcFormat == kTexFormatDXT1 && dstFormat == kTexFormatDXT5)
                ExpandDXT1ToDXT5(src->GetData() + srcOffset, std::min(srcW, columns * 4), std::min(srcH, rows * 4),
                                 target, dstW);
        }
        srcOffset += srcSize;
        dstOffset += dstSize;
        x /= 2;
        y /= 2;
        leafW /= 2;
        leafH /= 2;
        if (x % 4 != 0 || y % 4 != 0 || leafW < 8 || leafH < 8)
            break;
        srcW = std::max(srcW / 2, 4);
        srcH = std::max(srcH / 2, 4);
        dstW = std::max(dstW / 2, 4);
        dstH = std::max(dstH / 2, 4);
    }
}

void CopyPixels(Texture2D& atlas, Texture2D& source, const AtlasPlacement& place, int padding, PixelImage& scratch,
                bool& scratchMade)
{
    const int levels = std::min(source.GetMipmapCount(), atlas.GetMipmapCount());
    int x = place.x, y = place.y;
    int width = std::max(place.width - padding, 1);
    int height = std::max(place.height - padding, 1);
    int srcW = source.GetDataWidth(), srcH = source.GetDataHeight();
    for (int level = 0; level < levels; ++level)
    {
        ImageDescriptor atlasLevel;
        if (!atlas.GetWritableImage(atlasLevel, 0, level))
            break;
        const ImageDescriptor destination = GetSubImage(atlasLevel, x, y, width, height);
        if (destination.data != nullptr)
        {
            ImageDescriptor sourceLevel;
            if (source.GetWritableImage(sourceLevel, 0, level))
                PixelImage::Blit(destination, sourceLevel,
                                 destination.width == sourceLevel.width && destination.height == sourceLevel.height ? 0 : 2);
            else
            {
                if (!scratchMade)
                {
                    scratch.Init(srcW, srcH, kTexFormatRGBA32);
                    scratchMade = true;
                }
                else
                    scratch.Reformat(srcW, srcH, kTexFormatRGBA32, false);
                if (scratch.HasData() && source.ExtractImage(scratch, 0))
                    PixelImage::Blit(destination, scratch,
                                     destination.width == scratch.width && destination.height == scratch.height ? 0 : 2);
            }
        }
        x /= 2;
        y /= 2;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        srcW = std::max(srcW / 2, 1);
        srcH = std::max(srcH / 2, 1);
    }
}
}

bool PackAtlas(Texture2D& atlas, int maximumSize, const std::vector<Texture2D*>& sources, std::vector<Rectf>& rects,
               int padding)
{
    std::vector<AtlasSource> described;
    described.reserve(sources.size());
    for (Texture2D* source : sources)
    {
        AtlasSource s;
        s.width = source->GetDataWidth();
        s.height = source->GetDataHeight();
        s.format = source->GetSharedTextureData() != nullptr ? source->GetSharedTextureData()->GetFormat()
                                                              : source->GetTextureFormat();
        s.hasMipMaps = source->HasMipMap();
        described.push_back(s);
    }
    AtlasLayout layout;
    if (!PackAtlasLayout(described, maximumSize, padding, layout))
        return false;
    rects.resize(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const float* r = layout.placements[i].rect;
        rects[i] = Rectf(r[0], r[1], r[2], r[3]);
    }
    const TextureFormat format = ChooseAtlasFormat(layout, gGraphicsCaps.supportsTextureFormat[kTexFormatARGB4444],
                                                   gGraphicsCaps.supportsTextureFormat[kTexFormatRGBA4444]);
    if (!atlas.InitTexture(layout.width, layout.height, format, layout.anyMipMaps ? Texture2D::kMipmapMask : 0, 1, -1, 0))
    {
        ErrorString("Unable to init atlas texture");
        return false;
    }
    atlas.UnshareData();
    SharedTextureData* data = atlas.GetSharedTextureData();
    if (data != nullptr && data->HasData())
        std::memset(data->GetData(), 0, size_t(data->GetAllocatedSize()));
    PixelImage scratch(kMemTexture);
    bool scratchMade = false;
    for (int index : layout.order)
    {
        if (layout.blockCopyMode != 0)
            CopyBlocks(atlas, *sources[size_t(index)], layout.placements[size_t(index)]);
        else
            CopyPixels(atlas, *sources[size_t(index)], layout.placements[size_t(index)], padding, scratch, scratchMade);
    }
    return true;
}

void ApplyAtlasTexture(Texture2D& atlas)
{
    if (!IsCompressedTextureFormat(atlas.GetTextureFormat()))
        atlas.RebuildMipMap();
    atlas.PostLoad(0);
}

bool PackTexturesIntoAtlas(Texture2D& atlas, int maximumSize, int sourceCount, Texture2D* const* sources,
                           std::vector<Rectf>& rects, int padding, bool apply)
{
    maximumSize = std::min(maximumSize, std::max(gGraphicsCaps.maxTextureSize, 8));
    rects.assign(size_t(std::max(sourceCount, 0)), Rectf());
    std::vector<Texture2D*> unique;
    std::vector<int> uniqueIndex(rects.size(), -1);
    for (int i = 0; i < sourceCount; ++i)
    {
        Texture2D* source = sources[i];
        if (source == nullptr)
            continue;
        auto found = std::find(unique.begin(), unique.end(), source);
        uniqueIndex[size_t(i)] = int(found - unique.begin());
        if (found == unique.end())
            unique.push_back(source);
    }
    if (!unique.empty())
    {
        std::vector<Rectf> uniqueRects;
        if (!PackAtlas(atlas, maximumSize, unique, uniqueRects, padding))
            return false;
        for (size_t i = 0; i < rects.size(); ++i)
            if (uniqueIndex[i] >= 0)
                rects[i] = uniqueRects[size_t(uniqueIndex[i])];
    }
    if (apply)
        ApplyAtlasTexture(atlas);
    return true;
}
