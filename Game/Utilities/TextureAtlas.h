#pragma once
// The data side of merging part textures into one atlas: the atlas size and its placed rectangles,
// the texture entry each rectangle takes its texels from, and the UV transforms that move a mesh's
// texture coordinates into its rectangle.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Game::UMAUtility
{
struct UVScaleOffset
{
    float scaleU = 0, offsetU = 0, scaleV = 0, offsetV = 0;

    UVScaleOffset() = default;
    UVScaleOffset(float su, float ou, float sv, float ov) : scaleU(su), offsetU(ou), scaleV(sv), offsetV(ov) {}
    static UVScaleOffset FromMinMax(float minU, float minV, float maxU, float maxV);
    static ZorvoEngine::Vector2 Apply(const UVScaleOffset& t, ZorvoEngine::Vector2 uv);
    std::string ToString() const;
};
static_assert(sizeof(UVScaleOffset) == 16);

namespace AtlasConstants
{
extern const ZorvoEngine::Rect emptyRect;
}

class AtlasTextureEntry
{
public:
    using TextureArray = System::Ref<System::Array<System::Ref<ZorvoEngine::Texture>>>;
    using ColorArray = System::Ref<System::Array<ZorvoEngine::Color32>>;

    int32_t slot = 0;
    ZorvoEngine::Color color{1, 1, 1, 1};
    ZorvoEngine::Rect sourceRect = AtlasConstants::emptyRect;
    TextureArray textures;
    ColorArray channelMultipliers;
    ColorArray channelAdditives;

    void Clear();
    int32_t GetTextureCount() const;
    float GetWidth() const;
    float GetHeight() const;
    float GetArea() const;
    // (scale x, scale y, offset x, offset y) so that a quad samples exactly the source rectangle.
    ZorvoEngine::Color GetScaleOffset() const;
    // A channel outside a present array throws IndexOutOfRangeException.
    ZorvoEngine::Color32 GetMultiplier(int32_t channel) const;
    ZorvoEngine::Color32 GetAdditive(int32_t channel) const;

    bool HasSourceRect() const;
};

class AtlasRect
{
public:
    std::shared_ptr<AtlasTextureEntry> entry;
    ZorvoEngine::Rect rect{};
};

class UMAAtlas
{
public:
    UMAAtlas(int32_t width, int32_t height);

    std::vector<AtlasRect> rects;
    ZorvoEngine::Vector2 size{};
    ZorvoEngine::Vector2 resolutionScale{};
    int32_t channelCount = 0;

    // Halves each side while every rectangle still fits; never below one texel.
    void ShrinkToFit();
    std::vector<ZorvoEngine::Rect> GetNormalizedRects() const;
    // A placed rectangle without an entry throws NullReferenceException.
    std::vector<UVScaleOffset> GetUVTransforms() const;
};
} // namespace Game::UMAUtility
