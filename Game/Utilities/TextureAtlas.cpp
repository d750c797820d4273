#include "Game/Utilities/TextureAtlas.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"

#include <algorithm>
#include <cstdio>

namespace Game::UMAUtility
{
using ZorvoEngine::Color;
using ZorvoEngine::Color32;
using ZorvoEngine::Rect;
using ZorvoEngine::Vector2;

const Rect AtlasConstants::emptyRect = Rect::Make(0, 0, 0, 0);

namespace
{
bool TextureAtlasRectEquals(const Rect& a, const Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

uint8_t TextureAtlasToByte(float v)
{
    float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<uint8_t>(c * 255.0f);
}
} // namespace

UVScaleOffset UVScaleOffset::FromMinMax(float minU, float minV, float maxU, float maxV)
{
    return UVScaleOffset(maxU - minU, minU, maxV - minV, minV);
}

Vector2 UVScaleOffset::Apply(const UVScaleOffset& t, Vector2 uv)
{
    return Vector2{t.offsetU + t.scaleU * uv.x, t.offsetV + t.scaleV * uv.y};
}

std::string UVScaleOffset::ToString() const
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "UVScaleOffset(scaleU %g, offsetU %g, scaleV %g, offsetV %g)", scaleU, offsetU,
                  scaleV, offsetV);
    return buffer;
}

bool AtlasTextureEntry::HasSourceRect() const { return !TextureAtlasRectEquals(sourceRect, AtlasConstants::emptyRect); }

void AtlasTextureEntry::Clear()
{
    color = Color{1, 1, 1, 1};
    sourceRect = AtlasConstants::emptyRect;
    textures = nullptr;
    channelMultipliers = nullptr;
    channelAdditives = nullptr;
}

int32_t AtlasTextureEntry::GetTextureCount() const { return textures.Get() == nullptr ? 0 : textures->GetLength(); }

float AtlasTextureEntry::GetWidth() const
{
    if (HasSourceRect())
        return sourceRect.m_Width;
    if (GetTextureCount() > 0)
        return static_cast<float>((*textures)[0]->get_width());
    return 0.0f;
}

float AtlasTextureEntry::GetHeight() const
{
    if (HasSourceRect())
        return sourceRect.m_Height;
    if (GetTextureCount() > 0)
        return static_cast<float>((*textures)[0]->get_height());
    return 0.0f;
}

float AtlasTextureEntry::GetArea() const
{
    if (HasSourceRect())
        return sourceRect.m_Width * sourceRect.m_Height;
    if (GetTextureCount() > 0)
        return static_cast<float>((*textures)[0]->get_width() * (*textures)[0]->get_height());
    return 0.0f;
}

Color AtlasTextureEntry::GetScaleOffset() const
{
    if (HasSourceRect() && GetTextureCount() > 0)
    {
        const float w = static_cast<float>((*textures)[0]->get_width());
        const float h = static_cast<float>((*textures)[0]->get_height());
        return Color{sourceRect.m_Width / w, sourceRect.m_Height / h, sourceRect.m_XMin / w, sourceRect.m_YMin / h};
    }
    return Color{1, 1, 0, 0};
}

Color32 AtlasTextureEntry::GetMultiplier(int32_t channel) const
{
    if (channelMultipliers.Get() != nullptr && channelMultipliers->GetLength() > 0)
        return (*channelMultipliers)[channel];
    if (channel < 1)
        return Color32{TextureAtlasToByte(color.r), TextureAtlasToByte(color.g), TextureAtlasToByte(color.b),
                       TextureAtlasToByte(color.a)};
    return Color32{255, 255, 255, 255};
}

Color32 AtlasTextureEntry::GetAdditive(int32_t channel) const
{
    if (channelAdditives.Get() != nullptr && channelAdditives->GetLength() > 0)
        return (*channelAdditives)[channel];
    return Color32{0, 0, 0, 0};
}

UMAAtlas::UMAAtlas(int32_t width, int32_t height)
    : size{static_cast<float>(width), static_cast<float>(height)}
{
}

void UMAAtlas::ShrinkToFit()
{
    if (resolutionScale.x < 1.0f && resolutionScale.y < 1.0f)
        return;
    float maxX = 0.0f, maxY = 0.0f;
    for (const AtlasRect& r : rects)
    {
        maxX = std::max(maxX, r.rect.get_xMax());
        maxY = std::max(maxY, r.rect.get_yMax());
    }
    // The halving stops at one texel, so an axis no rectangle reaches along does not shrink to nothing.
    while (size.x * 0.5f >= maxX && size.x * 0.5f >= 1.0f)
        size.x *= 0.5f;
    while (size.y * 0.5f >= maxY && size.y * 0.5f >= 1.0f)
        size.y *= 0.5f;
}

namespace
{
bool TextureAtlasHasArea(const UMAAtlas& atlas)
{
    if (atlas.size.x > 0.0f && atlas.size.y > 0.0f)
        return true;
    ErrorString("An atlas without area has no rectangles to map.");
    return false;
}
} // namespace

std::vector<Rect> UMAAtlas::GetNormalizedRects() const
{
    std::vector<Rect> result;
    if (!TextureAtlasHasArea(*this))
        return result;
    result.reserve(rects.size());
    const float iw = 1.0f / size.x, ih = 1.0f / size.y;
    for (const AtlasRect& r : rects)
    {
        Rect n{};
        n.set_xMin(r.rect.get_xMin() * iw);
        n.set_yMin(r.rect.get_yMin() * ih);
        n.set_xMax(r.rect.get_xMax() * iw);
        n.set_yMax(r.rect.get_yMax() * ih);
        result.push_back(n);
    }
    return result;
}

std::vector<UVScaleOffset> UMAAtlas::GetUVTransforms() const
{
    std::vector<UVScaleOffset> result;
    if (!TextureAtlasHasArea(*this))
        return result;
    result.reserve(rects.size());
    const float sx = resolutionScale.x, sy = resolutionScale.y;
    const float iw = 1.0f / size.x, ih = 1.0f / size.y;
    for (const AtlasRect& r : rects)
    {
        if (r.entry == nullptr)
            System::ThrowNullReferenceException();
        const AtlasTextureEntry& e = *r.entry;
        const float a = r.rect.get_xMin() - e.sourceRect.get_xMin() * sx;
        const float b = r.rect.get_yMin() - e.sourceRect.get_yMin() * sy;
        const float uMin = a * iw;
        const float uMax = (a + e.GetWidth() * sx) * iw;
        const float vMin = b * ih;
        const float vMax = (b + e.GetHeight() * sy) * ih;
        result.emplace_back(uMax - uMin, uMin, vMax - vMin, vMin);
    }
    return result;
}
} // namespace Game::UMAUtility
