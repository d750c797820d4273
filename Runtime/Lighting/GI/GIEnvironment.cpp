#include "Runtime/Lighting/GI/GIEnvironment.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Lighting/GI/GIInputs.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
void FillFace(float* texels, int resolution, int face, const float rgba[4])
{
    float* start = texels + size_t(face) * size_t(resolution) * size_t(resolution) * 4;
    for (int i = 0; i < resolution * resolution; ++i)
        std::memcpy(start + size_t(i) * 4, rgba, 16);
}

uint8_t ToByte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

void ConvertEnvironmentFace(float* texels, float intensity, const ImageDescriptor& image, int face)
{
    if (texels == nullptr || image.data == nullptr || (image.format != 5 && image.format != 6))
        return;
    const float k = GILinearColorChannel(intensity);
    const bool isFloat = IsFloatTextureFormat(image.format);
    const bool linearise = !isFloat || ::GetActiveColorSpace() != 1;
    float* out = texels + size_t(face) * size_t(image.width) * size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
    {
        const uint8_t* row = image.GetRow(y);
        for (int x = 0; x < image.width; ++x, out += 4)
        {
            float rgb[3];
            if (isFloat)
                std::memcpy(rgb, row + size_t(x) * 16 + 4, 12);
            else
                for (int c = 0; c < 3; ++c)
                    rgb[c] = float(row[size_t(x) * 4 + 1 + size_t(c)]) / 255.0f;
            for (int c = 0; c < 3; ++c)
                out[c] = k * (linearise ? GILinearColorChannel(rgb[c]) : rgb[c]);
            out[3] = 1.0f;
        }
    }
}

bool GenerateEnvironmentTexels(const RenderSettings* settings, int resolution, float* texels, SkyboxEnvironmentRenderer skyboxRenderer)
{
    if (texels == nullptr || settings == nullptr || resolution <= 0)
        return false;
    const bool skybox = settings->GetAmbientMode() == 0 && PPtr<Material>::Deref(settings->GetSkyboxMaterialInstanceID()) != nullptr;
    if (skybox)
        return skyboxRenderer != nullptr && skyboxRenderer(*settings, resolution, texels);
    if (settings->GetAmbientMode() == 1)
    {
        const ColorRGBAf sky = GetScaledAmbientSkyColor(), equator = GetScaledAmbientEquatorColor(), ground = GetScaledAmbientGroundColor();
        std::vector<uint8_t> pixels(size_t(resolution) * size_t(resolution) * 4);
        for (int face = 0; face < 6; ++face)
        {
            const ColorRGBAf& c = face == 2 ? sky : face == 3 ? ground : equator;
            // The 8-bit ARGB image a read-back would give: alpha first.
            const uint8_t argb[4] = {ToByte(c.a), ToByte(c.r), ToByte(c.g), ToByte(c.b)};
            for (size_t i = 0; i < pixels.size(); i += 4)
                std::memcpy(&pixels[i], argb, 4);
            ImageDescriptor image = ImageView(5, resolution, resolution, resolution * 4, pixels.data());
            ConvertEnvironmentFace(texels, 1.0f, image, face);
        }
        return true;
    }
    const ColorRGBAf c = GetScaledAmbientSkyColor();
    const float rgba[4] = {GILinearColorChannel(c.r), GILinearColorChannel(c.g), GILinearColorChannel(c.b), c.a};
    for (int face = 0; face < 6; ++face)
        FillFace(texels, resolution, face, rgba);
    return true;
}

GISolveSettings MakeGISolveSettings(const GISettings* settings)
{
    GISolveSettings block;
    block.mode = 2;
    block.indirectOutputScale = settings != nullptr ? settings->m_IndirectOutputScale : 1.0f;
    block.bounceScale = settings != nullptr ? settings->m_BounceScale : 1.0f;
    block.temporalCoherenceThreshold = settings != nullptr ? settings->m_TemporalCoherenceThreshold : 1.0f;
    block.setOnSend = 0.2f;
    block.clearedOnSend = 0;
    return block;
}

int GetRealtimeLightMask(const GISettings& settings)
{
    if (!settings.m_EnableBakedLightmaps)
        return 7;
    return settings.m_EnableRealtimeLightmaps ? 4 : 0;
}

float ComputeLightAttenuation(float x)
{
    const float a = 1.0f / (1.0f + 25.0f * x);
    if (x < 0.64000005f)
        return a;
    if (x <= 1.0f)
        return a * ((x - 0.64000005f) / -0.35999995f + 1.0f);
    return 0.0f;
}

void BuildLightFalloffTable(GILightFalloffTable& table)
{
    static const float kDistances[13] = {0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f, 0.2857143f, 0.25f,
                                         0.21821789f, 0.18898223f, 0.1611646f,  0.13363062f, 0.10482848f, 0.07142857f};
    table.zero[0] = table.zero[1] = 0;
    for (int i = 0; i < 13; ++i)
        table.values[i] = ComputeLightAttenuation(kDistances[i] * kDistances[i]);
    table.values[13] = 1.0f;
}
