#pragma once
// Draws the texture entries of an atlas into one render texture: one pre-made quad per placed
// rectangle, sized and placed over it (channel 0 places, further channels reuse the placement),
// loaded with the entry's texture and colour terms, rendered once by the owner's camera and hidden
// again. Every quad carries its own copy of the shared atlas quad material.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Utilities/TextureAtlas.h"

#include <memory>
#include <vector>

namespace Game::UMAUtility
{
class AtlasCompositor
{
public:
    // The atlas quad shader and its five properties.
    static constexpr const char16_t* kShaderName = u"Hidden/AtlasQuad";
    static constexpr const char16_t* kScaleOffset = u"_ScaleOffset";
    static constexpr const char16_t* kMainTexture = u"_MainTex";
    static constexpr const char16_t* kSecondTexture = u"_ExtraTex";
    static constexpr const char16_t* kMultiplyColour = u"_MultiplyColor";
    static constexpr const char16_t* kAddColour = u"_AddColor";
    static constexpr int32_t kRenderFormat = 4;

    using Quads = std::vector<System::Ref<ZorvoEngine::Transform>>;

    // A new copy of the cached quad material (made from the atlas quad shader on first use or when
    // the cached one was destroyed); null when the shader does not exist.
    static System::Ref<ZorvoEngine::Material> CreateQuadMaterial();
    // Tests: drops the cached quad material (its shader ends with a test's graphics device).
    static void ReleaseQuadMaterialForTests();
    // The entries by decreasing area; equal areas keep their order.
    static std::vector<std::shared_ptr<AtlasTextureEntry>> SortByArea(const std::vector<std::shared_ptr<AtlasTextureEntry>>& entries);
    // A new floor(width) x floor(height) render texture (no depth, format 4) with the pass drawn into it.
    static System::Ref<ZorvoEngine::RenderTexture> Render(const UMAAtlas& atlas, int32_t channel, ZorvoEngine::Camera* camera,
                                                          const Quads& quads);
    // One pass: quads[i] draws the i-th placed rectangle. Fewer quads than rectangles or an entry
    // with fewer textures than channel + 1 throws IndexOutOfRangeException; a null camera or
    // target, or a quad without renderer, throws NullReferenceException.
    // With secondFromFirst the second texture is always the entry's texture 0 (the atlas renderer's pass).
    static void RenderInto(const UMAAtlas& atlas, int32_t channel, ZorvoEngine::Camera* camera, const Quads& quads,
                           ZorvoEngine::RenderTexture* target, bool secondFromFirst = false);
    // The quad placement of a rectangle in the frame whose origin is the atlas centre, at depth 3.
    static ZorvoEngine::Vector3 QuadPosition(const ZorvoEngine::Rect& r, ZorvoEngine::Vector2 atlasSize);
};
} // namespace Game::UMAUtility
