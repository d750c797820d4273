#include "Runtime/Camera/CubemapFilters.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Texture coordinates (cube directions) of the four corners of each face.
const float kCubeFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

struct CubeFilterNames
{
    int mainTex = PropertyNameToIndex("_MainTex");
    int texel = PropertyNameToIndex("_Texel");
    int level = PropertyNameToIndex("_Level");
    int scale = PropertyNameToIndex("_Scale");
    int radius = PropertyNameToIndex("_Radius");
    int texA = PropertyNameToIndex("_TexA");
    int texB = PropertyNameToIndex("_TexB");
    int value = PropertyNameToIndex("_value");
};

const CubeFilterNames& CubeFilterPropertyNames()
{
    static const CubeFilterNames names;
    return names;
}

// One material per filter shader, made on first use (hide flags 61) and kept; made again only when
// it was destroyed or the shader of that name is another one.
Material* CubeFilterMaterial(const char* shaderName, PPtr<Material>& kept)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = kept;
    if (material == nullptr || material->GetShader() != shader)
    {
        material = Material::CreateFromShader(shader, 61);
        kept = PPtr<Material>(material);
    }
    return material;
}

PPtr<Material> gCubeBlendMaterial, gCubeCopyMaterial, gCubeBlurMaterial;

int CubeLevelCount(int size)
{
    int count = 1;
    while ((size >> count) >= 1)
        ++count;
    return count;
}

// Quads are drawn at decreasing depths, so that later quads of one call always pass a depth test.
struct CubeQuadDepth
{
    float value = 0.99998474f;
    float Next()
    {
        const float d = value;
        value -= 1.0f / 65536.0f;
        return d;
    }
};
} // namespace

void CubeDrawContext::SetMaterial(Material* newMaterial)
{
    if (newMaterial == material)
        return;
    material = newMaterial;
    floats.clear();
    textures.clear();
    ApplyBlock();
}

void CubeDrawContext::ApplyBlock()
{
    channels = nullptr;
    if (material == nullptr)
        return;
    for (const auto& [name, value] : floats)
        material->SetFloat(name, value);
    for (const auto& [name, texture] : textures)
        material->SetTexture(name, texture != nullptr ? texture->GetInstanceID() : 0);
    floats.clear();
    textures.clear();
    Shader* shader = material->GetShader();
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (material->SetPass(0, globals, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0) == nullptr || material->LastPassSkipped())
        return;
    ApplyGfxShaderValues(material->GetProperties(), globals);
    channels = GetGfxShaderChannelAssigns();
}

void DrawCubeFace(GfxDevice& device, CubeDrawContext& context, RenderTexture* target, int level, int face, float depth)
{
    RenderTexture::SetActive(target, level, face, 0);
    // No device of this platform asks for a clear before drawing into a cube face.
    LoadFullScreenOrthoMatrix(0, device, -1.0f, 100.0f);
    context.ApplyBlock();
    if (context.channels == nullptr || face < 0 || face > 5)
        return;
    const float(*corners)[3] = kCubeFaceCorners[face];
    device.ImmediateBegin(kPrimitiveQuads, context.channels);
    const int order[4] = {0, 3, 2, 1};
    const float positions[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        const float* c = corners[order[i]];
        device.ImmediateTexCoordAll(c[0], c[1], c[2]);
        device.ImmediateVertex(positions[i][0], positions[i][1], depth);
    }
    device.ImmediateEnd();
}

int BlendCubemaps(RenderTexture* a, RenderTexture* b, RenderTexture* target, float t)
{
    Material* material = CubeFilterMaterial("Hidden/CubeBlend", gCubeBlendMaterial);
    if (material == nullptr || target == nullptr || !IsGfxDeviceCreated())
        return 0;
    const CubeFilterNames& names = CubeFilterPropertyNames();
    GfxDevice& device = GetGfxDevice();
    DeviceMatricesGuard matrices(device);
    CubeDrawContext context(device);
    context.SetMaterial(material);
    context.SetTexture(names.texA, a);
    context.SetTexture(names.texB, b);
    context.SetFloat(names.value, std::clamp(t, 0.0f, 1.0f));
    // The texture and blend values stay on the material from the first face on.
    const int width = target->GetDataWidth();
    for (int level = 0; (width >> level) > 0; ++level)
        for (int face = 0; face < 6; ++face)
        {
            context.SetFloat(names.level, float(level));
            DrawCubeFace(device, context, target, level, face, 1.0f);
        }
    RenderTexture::SetActive(nullptr);
    return 1;
}

int ConvolveCubemap(RenderTexture* a, RenderTexture* b, uint32_t flags, uint32_t faceMask, int firstLevel, int lastLevel, bool finish)
{
    if (a == nullptr || b == nullptr || !IsGfxDeviceCreated())
        return -1;
    Material* copy = CubeFilterMaterial("Hidden/CubeCopy", gCubeCopyMaterial);
    Material* blur = CubeFilterMaterial("Hidden/CubeBlur", gCubeBlurMaterial);
    if (copy == nullptr || blur == nullptr)
        return -1;
    const CubeFilterNames& names = CubeFilterPropertyNames();
    a->SetFilterMode(0);
    b->SetFilterMode(0);
    GfxDevice& device = GetGfxDevice();
    DeviceMatricesGuard matrices(device);
    const bool begun = !device.IsInsideFrame();
    if (begun)
        device.BeginFrame();
    CubeDrawContext context(device);
    CubeQuadDepth depth;

    auto drawFaces = [&](Material* material, RenderTexture* source, RenderTexture* target, float sourceLevel, int targetLevel,
                         const std::vector<std::pair<int, float>>& extra) {
        for (int face = 0; face < 6; ++face)
        {
            if ((faceMask & (1u << face)) == 0)
                continue;
            context.SetMaterial(material);
            context.SetTexture(names.mainTex, source);
            context.SetFloat(names.level, sourceLevel);
            for (const auto& value : extra)
                context.SetFloat(value.first, value.second);
            DrawCubeFace(device, context, target, targetLevel, face, depth.Next());
        }
    };

    const int n = a->GetDataWidth();
    const int top = CubeLevelCount(n) - 1;
    // Blur: odd levels end up in b, even levels in a.
    if (n >= 2)
        for (int i = 1; (n >> i) >= 1; ++i)
        {
            if (i > lastLevel)
                continue;
            if (i < firstLevel)
            {
                if (a != b && i == firstLevel - 1 && (i & 1) != 0 && (flags & 1u) == 0)
                    drawFaces(copy, a, b, float(i), i, {});
                continue;
            }
            const float size = float(n >> i);
            const std::vector<std::pair<int, float>> blurValues = {{names.texel, 1.0f / size}, {names.scale, 1.0f}, {names.radius, 3.0f}};
            if ((i & 1) != 0)
                drawFaces(blur, a, b, float(i - 1), i, blurValues);
            else
                drawFaces(blur, b, a, float(i - 1), i, blurValues);
        }

    int result = 0;
    const bool reachedLast = n >= 2 && lastLevel >= top;
    if (finish && reachedLast)
    {
        // b receives the complete chain, then a the glossy levels remapped from it.
        for (int j = 0; j <= top; ++j)
            if (j < firstLevel || (j & 1) == 0)
                drawFaces(copy, a, b, float(j), j, {});
        b->SetFilterMode(2);
        const int last = top;
        for (int t = 1; t <= last; ++t)
        {
            float source = 7.0f;
            if (t != last)
            {
                const float r = float(t) / float(last);
                const float w = std::pow(r, 1.5f) * 2.0f * float(n);
                int k = 8;
                while (k > 0 && float(1 << k) > w)
                    --k;
                const float p = float(1 << k);
                source = float(k - 1) + (w - p) / p;
            }
            drawFaces(copy, b, a, source, t, {});
        }
        result = (faceMask & 32u) != 0 ? 1 : 0;
    }
    else if (!finish && a != b && n >= 2)
    {
        for (int i = std::max(firstLevel, 1); i <= std::min(lastLevel, top); ++i)
            if ((i & 1) != 0)
                drawFaces(copy, b, a, float(i), i, {});
        result = (faceMask & 32u) != 0 && reachedLast ? 1 : 0;
    }

    RenderTexture::SetActive(nullptr);
    if (result == 1)
        a->SetFilterMode(2);
    if (begun)
        device.EndFrame();
    return result;
}
