#pragma once
// GPU operations on cube render textures for reflection probes: drawing one face of one mip level
// with a material, blending two cubemaps into a third, and building the blurred mip chain of a
// cubemap in slices of faces and levels.

#include <cstdint>
#include <vector>

class GfxDevice;
class Material;
class RenderTexture;
namespace Quillon
{
struct ChannelAssigns;
}

// The material a face is drawn with and the property values of the next face.
struct CubeDrawContext
{
    explicit CubeDrawContext(GfxDevice& gfxDevice) : device(gfxDevice) {}
    // Stores the material when it differs from the current one and applies its pass 0.
    void SetMaterial(Material* newMaterial);
    void SetFloat(int nameID, float value) { floats.push_back({nameID, value}); }
    void SetTexture(int nameID, RenderTexture* texture) { textures.push_back({nameID, texture}); }
    // Puts the values on the material, re-applies its pass and forgets them.
    void ApplyBlock();

    GfxDevice& device;
    Material* material = nullptr;
    const Quillon::ChannelAssigns* channels = nullptr;
    std::vector<std::pair<int, float>> floats;
    std::vector<std::pair<int, RenderTexture*>> textures;
};

void DrawCubeFace(GfxDevice& device, CubeDrawContext& context, RenderTexture* target, int level, int face, float depth);
// 1 on success, 0 when the blend shader is missing.
int BlendCubemaps(RenderTexture* a, RenderTexture* b, RenderTexture* target, float t);
// a and b: cube render textures of equal size. 1 when the slice completed the chain (face 5 among
// the faces), 0 otherwise, -1 for a missing texture or shader.
int ConvolveCubemap(RenderTexture* a, RenderTexture* b, uint32_t flags, uint32_t faceMask, int firstLevel, int lastLevel, bool finish);
