#include "Runtime/Textures/BuiltinTextures.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
bool gInitialized = false;
std::vector<int> gBuiltins; // instance IDs in creation order
int gWhite = 0, gBlack = 0, gAttenuation = 0, gHalo = 0, gBlackCube = 0;
TextureID gDefaultIDs[6] = {};

uint8_t B8(float v)
{
    if (v > 1.0f)
        return 255;
    if (v < 0.0f)
        return 0;
    return uint8_t(int(v * 255.0f + 0.5f));
}

template<class T>
T* NewBuiltin(const char* name)
{
    T* texture = static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(61);
    texture->SetName(name);
    gBuiltins.push_back(texture->GetInstanceID());
    return texture;
}

typedef void (*PixelFill)(uint8_t* pixel, int x, int y, int width, int height);

Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, int format, bool mips, bool sRGB, bool clamp,
                                  PixelFill fill)
{
    Texture2D* texture = NewBuiltin<Texture2D>(name);
    if (texture == nullptr || !texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0))
        return texture;
    texture->SetStoredAsSRGBNoApply(sRGB);
    texture->GetSettings().aniso = 0;
    const int bpp = GetBytesPerPixel(format);
    uint8_t* data = texture->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(data + (int64_t(y) * width + x) * bpp, x, y, width, height);
    if (mips)
        texture->RebuildMipsAndUpload();
    else
        texture->ReuploadImage();
    if (clamp)
    {
        texture->GetSettings().wrapMode = 1;
        texture->ApplySettings();
    }
    return texture;
}

Cubemap* CreateBuiltinCube(const char* name, const uint8_t color[4])
{
    Cubemap* cube = NewBuiltin<Cubemap>(name);
    if (cube == nullptr || !cube->InitTexture(1, 1, kTexFormatRGBA32, 0))
        return cube;
    cube->SetStoredAsSRGBNoApply(true);
    for (int face = 0; face < 6; ++face)
        std::memcpy(cube->GetRawImageData(face), color, 4);
    cube->ReuploadImage();
    cube->GetSettings().wrapMode = 1;
    cube->ApplySettings();
    return cube;
}

void Fill4(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
}

bool Has16BitLookups()
{
    return gGraphicsCaps.supportsTextureFormat[kTexFormatAlphaLum16];
}

float SpecularLookup(int x, int y)
{
    const float W = 256.0f, H = 64.0f;
    const float nDotH = std::pow(float(x) / (W - 1.0f), 0.25f);
    const float r = float(y) / (H - 0.5f);
    const float l = 10.0f / std::log2((1.0f - r) * 0.968f + 0.03f);
    const float p = 0.25f * l * l;
    float v = (p + 2.0f) / 6.2831855f * std::pow(nDotH, p) / 445.72195f;
    v = std::fmin(std::fmax(v, 0.0f), 1.0f);
    if (v <= 0.0f)
        v = 0.0f;
    else if (v <= 0.0031308f)
        v = v * 12.92f;
    else if (v < 1.0f)
        v = 1.055f * std::pow(v, 0.41666f) - 0.055f;
    else
        v = 1.0f;
    if (x == int(W) - 1 && r <= 0.05f)
        v *= r / 0.05f;
    return v;
}

const uint8_t kDitherThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};

void BuildDitherMasks(uint8_t out[256])
{
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
        {
            out[16 * i + j] = kDitherThresholds[j] < i ? 255 : 0;
            out[16 * (15 - i) + j] = kDitherThresholds[j] >= i ? 255 : 0;
        }
}

// The shader side's entries Bind filled, emptied again by Cleanup.
std::vector<uint32_t> gBoundShaderEntries;

void Bind(const char* builtinName, Texture* texture)
{
    int index = -1;
    if (texture == nullptr || !IsGfxDeviceCreated() || !BuiltinShaderParamNames::FindTexture(builtinName, index) || index < 0 ||
        index >= BuiltinParamValues::kTexEnvCount)
        return;
    // A texture property whose default names a built-in texture ("white", "bump", ...) and that no
    // material sets falls back to the shader side's entry of that name: it must hold the texture too,
    // or such properties sample nothing and draw black.
    const int32_t nameID = PropertyNameToIndex(builtinName);
    if (nameID != -1 && (uint32_t(nameID) & kShaderPropBuiltinMask) == kShaderPropBuiltinTexture)
    {
        const uint32_t entry = uint32_t(nameID) & kShaderPropIndexMask;
        if (entry < uint32_t(Quillon::BuiltinParamValues::kTextureCount))
        {
            Quillon::TexEnv& shaderEnv = Quillon::GetBuiltinParamValues().textures[entry];
            shaderEnv.textureID = shaderEnv.effectiveTextureID = int32_t(texture->GetTextureID());
            shaderEnv.dimension = texture->GetDimension();
            gBoundShaderEntries.push_back(entry);
        }
    }
    BuiltinTexEnv& env = GetGfxDevice().GetBuiltinParamValues().texEnvs[index];
    env.textureID = texture->GetTextureID();
    env.dimension = texture->GetDimension();
    const float w = float(std::max(texture->GetGLWidth(), 1));
    const float h = float(std::max(texture->GetGLHeight(), 1));
    env.texelSize[0] = 1.0f / w;
    env.texelSize[1] = 1.0f / h;
    env.texelSize[2] = w;
    env.texelSize[3] = h;
}
}

namespace BuiltinTextures
{
float LightAttenuation(float t)
{
    if (t > 1.0f)
        return 0.0f;
    const float a = 1.0f / (1.0f + 25.0f * t);
    if (t < 0.64f)
        return a;
    return a * (1.0f - (t - 0.64f) / 0.36f);
}

bool IsInitialized()
{
    return gInitialized;
}

void Init()
{
    if (gInitialized)
        return;
    gInitialized = true;

    Texture2D* normal = CreateBuiltinTexture2D("ZorvoNormalMap", 4, 4, kTexFormatRGBA32, false, false, false,
                                               [](uint8_t* p, int, int, int, int) { Fill4(p, 127, 127, 255, 127); });
    Texture2D* white = CreateBuiltinTexture2D("ZorvoWhite", 4, 4, kTexFormatRGBA32, false, true, false,
                                              [](uint8_t* p, int, int, int, int) { Fill4(p, 255, 255, 255, 255); });
    Texture2D* black = CreateBuiltinTexture2D("ZorvoBlack", 4, 4, kTexFormatRGBA32, false, true, false,
                                              [](uint8_t* p, int, int, int, int) { Fill4(p, 0, 0, 0, 0); });
    // Noise from the generator's start-up state.
    static Xorshift128 noise;
    noise = Xorshift128();
    Texture2D* rotation = CreateBuiltinTexture2D("ZorvoRandomRotation", 16, 16, kTexFormatRGBA32, false, false, false,
                                                 [](uint8_t* p, int, int, int, int) {
                                                     const float angle = float(noise.Next() & 0x7FFFFFu) * 1.19209304e-7f * 6.2831855f;
                                                     const float c = std::cos(angle), s = std::sin(angle);
                                                     p[0] = p[3] = B8(c * 0.5f + 0.5f);
                                                     p[1] = B8(0.5f - s * 0.5f);
                                                     p[2] = B8(s * 0.5f + 0.5f);
                                                 });
    Texture2D* red = CreateBuiltinTexture2D("ZorvoRed", 4, 4, kTexFormatRGBA32, true, true, false,
                                            [](uint8_t* p, int, int, int, int) { Fill4(p, 255, 0, 0, 0); });
    Texture2D* grey = CreateBuiltinTexture2D("ZorvoGrey", 4, 4, kTexFormatRGBA32, false, true, false,
                                             [](uint8_t* p, int, int, int, int) { Fill4(p, 127, 127, 127, 127); });
    Texture2D* ramp = CreateBuiltinTexture2D("ZorvoGrayscaleRamp", 256, 2, kTexFormatRGBA32, false, false, true,
                                             [](uint8_t* p, int x, int, int, int) {
                                                 Fill4(p, uint8_t(x), uint8_t(x), uint8_t(x), uint8_t(x));
                                             });
    Texture2D* halo = CreateBuiltinTexture2D("ZorvoHalo", 64, 64, kTexFormatAlpha8, false, false, true,
                                             [](uint8_t* p, int x, int y, int, int) {
                                                 const float dx = (float(x) - 32.0f + 0.5f) / 32.0f;
                                                 const float dy = (float(y) - 32.0f + 0.5f) / 32.0f;
                                                 const float d = dx * dx + dy * dy;
                                                 p[0] = d > 1.0f ? 0 : uint8_t(int((1.0f - d) * 255.0f + 0.5f));
                                             });
    Texture2D* attenuation =
        Has16BitLookups()
            ? CreateBuiltinTexture2D("ZorvoAttenuation", 1024, 1, kTexFormatAlphaLum16, false, false, true,
                                     [](uint8_t* p, int x, int, int, int) {
                                         const uint16_t v = uint16_t(int(LightAttenuation(float(x) / 1024.0f) * 65535.0f + 0.5f));
                                         std::memcpy(p, &v, 2);
                                     })
            : CreateBuiltinTexture2D("ZorvoAttenuation", 1024, 1, kTexFormatAlpha8, false, false, true,
                                     [](uint8_t* p, int x, int, int, int) {
                                         p[0] = uint8_t(int(LightAttenuation(float(x) / 1024.0f) * 255.0f + 0.5f));
                                     });
    const uint8_t blackColor[4] = {0, 0, 0, 0};
    const uint8_t defaultColor[4] = {128, 128, 128, 128};
    Cubemap* blackCube = CreateBuiltinCube("ZorvoBlackCube", blackColor);
    Texture2D* default2D = CreateBuiltinTexture2D("ZorvoDefault2D", 16, 16, kTexFormatRGBA32, false, true, false,
                                                  [](uint8_t* p, int, int, int, int) { Fill4(p, 128, 128, 128, 128); });
    Texture3D* default3D = nullptr;
    if (gGraphicsCaps.has3DTextures)
    {
        default3D = NewBuiltin<Texture3D>("ZorvoDefault3D");
        if (default3D != nullptr && default3D->Init(1, 1, 1, kTexFormatRGBA32, false))
        {
            default3D->SetStoredAsSRGBNoApply(true);
            std::memcpy(default3D->GetData(), defaultColor, 4);
            default3D->Apply(false);
        }
    }
    Cubemap* defaultCube = CreateBuiltinCube("ZorvoDefaultCube", defaultColor);

    uint8_t dither[256];
    BuildDitherMasks(dither);
    Texture2D* dither2D = NewBuiltin<Texture2D>("ZorvoDitherMask2D");
    if (dither2D != nullptr && dither2D->InitTexture(4, 64, kTexFormatAlpha8, 0))
    {
        dither2D->GetSettings().filterMode = 0;
        dither2D->GetSettings().aniso = 0;
        dither2D->ApplySettings();
        std::memcpy(dither2D->GetRawImageData(), dither, sizeof(dither));
    }
    Texture3D* dither3D = nullptr;
    if (gGraphicsCaps.has3DTextures)
    {
        dither3D = NewBuiltin<Texture3D>("ZorvoDitherMask3D");
        if (dither3D != nullptr && dither3D->Init(4, 4, 16, kTexFormatAlpha8, false))
        {
            dither3D->GetSettings().filterMode = 0;
            dither3D->GetSettings().aniso = 0;
            std::memcpy(dither3D->GetData(), dither, sizeof(dither));
            dither3D->Apply(false);
        }
    }
    if (dither2D != nullptr)
        dither2D->RebuildMipsAndUpload();

    Texture2D* specular =
        Has16BitLookups()
            ? CreateBuiltinTexture2D("ZorvoNHxRoughness", 256, 64, kTexFormatAlphaLum16, false, false, true,
                                     [](uint8_t* p, int x, int y, int, int) {
                                         const uint16_t v = uint16_t(int(SpecularLookup(x, y) * 65535.0f + 0.5f));
                                         std::memcpy(p, &v, 2);
                                     })
            : CreateBuiltinTexture2D("ZorvoNHxRoughness", 256, 64, kTexFormatAlpha8, false, false, true,
                                     [](uint8_t* p, int x, int y, int, int) {
                                         p[0] = uint8_t(int(SpecularLookup(x, y) * 255.0f + 0.5f));
                                     });

    gWhite = white != nullptr ? white->GetInstanceID() : 0;
    gBlack = black != nullptr ? black->GetInstanceID() : 0;
    gAttenuation = attenuation != nullptr ? attenuation->GetInstanceID() : 0;
    gHalo = halo != nullptr ? halo->GetInstanceID() : 0;
    gBlackCube = blackCube != nullptr ? blackCube->GetInstanceID() : 0;
    Texture2D::SetWhiteTexture(white);

    const TextureID id2D = default2D != nullptr ? default2D->GetTextureID() : 0;
    gDefaultIDs[0] = gDefaultIDs[1] = 0;
    gDefaultIDs[2] = gDefaultIDs[5] = id2D;
    gDefaultIDs[3] = default3D != nullptr ? default3D->GetTextureID() : 0;
    gDefaultIDs[4] = defaultCube != nullptr ? defaultCube->GetTextureID() : 0;
    for (int d = 0; d < 6; ++d)
        Quillon::SetDefaultTextureID(d, int32_t(gDefaultIDs[d]));

    Bind("white", white);
    Bind("black", black);
    Bind("red", red);
    Bind("gray", grey);
    Bind("grey", grey);
    Bind("grayscaleRamp", ramp);
    Bind("greyscaleRamp", ramp);
    Bind("bump", normal);
    Bind("blackCube", blackCube);
    for (const char* name : {"lightmap", "zorvo_Lightmap", "zorvo_LightmapInd", "zorvo_DynamicLightmap",
                             "zorvo_DynamicDirectionality", "zorvo_DynamicNormal"})
        Bind(name, black);
    Bind("_DitherMaskLOD", dither3D);
    Bind("_DitherMaskLOD2D", dither2D);
    Bind("zorvo_RandomRotation16", rotation);
    Bind("zorvo_NHxRoughness", specular);
    Bind("zorvo_SpecCube0", blackCube);
}

void Cleanup()
{
    for (int id : gBuiltins)
        if (Object* object = FindObjectInRegistry(id))
            DeleteObject(object);
    gBuiltins.clear();
    gWhite = gBlack = gAttenuation = gHalo = gBlackCube = 0;
    for (TextureID& id : gDefaultIDs)
        id = 0;
    for (int d = 0; d < 6; ++d)
        Quillon::SetDefaultTextureID(d, 0);
    for (uint32_t entry : gBoundShaderEntries)
    {
        Quillon::TexEnv& shaderEnv = Quillon::GetBuiltinParamValues().textures[entry];
        shaderEnv.textureID = shaderEnv.effectiveTextureID = 0;
    }
    gBoundShaderEntries.clear();
    Texture2D::SetWhiteTexture(nullptr);
    gInitialized = false;
}

Texture2D* GetWhite() { return dynamic_object_cast<Texture2D>(FindObjectInRegistry(gWhite)); }
Texture2D* GetBlack() { return dynamic_object_cast<Texture2D>(FindObjectInRegistry(gBlack)); }
Texture2D* GetAttenuation() { return dynamic_object_cast<Texture2D>(FindObjectInRegistry(gAttenuation)); }
Texture2D* GetHalo() { return dynamic_object_cast<Texture2D>(FindObjectInRegistry(gHalo)); }
Cubemap* GetBlackCube() { return dynamic_object_cast<Cubemap>(FindObjectInRegistry(gBlackCube)); }

TextureID GetBlackTextureID()
{
    Texture2D* black = GetBlack();
    return black != nullptr ? black->GetTextureID() : 0;
}

void SetGlobalTexture(const char* name, Texture* texture)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    if (texture == nullptr)
        texture = GetBlack();
    Quillon::ShaderTextureInfo info;
    if (texture != nullptr)
    {
        info.textureID = int32_t(texture->GetTextureID());
        info.dimension = texture->GetDimension();
        info.width = texture->GetDataWidth();
        info.height = texture->GetDataHeight();
        info.texelWidth = info.width > 0 ? 1.0f / float(info.width) : 1.0f;
        info.texelHeight = info.height > 0 ? 1.0f / float(info.height) : 1.0f;
    }
    globals.sheet->SetTexture(PropertyNameToIndex(name), &info);
}

TextureID GetBlackCubeTextureID()
{
    Cubemap* cube = GetBlackCube();
    return cube != nullptr ? cube->GetTextureID() : 0;
}

TextureID GetDefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension < 6 ? gDefaultIDs[dimension] : 0;
}

Object* Find(const char* name)
{
    for (int id : gBuiltins)
        if (Object* object = FindObjectInRegistry(id))
            if (std::strcmp(object->GetName(), name) == 0)
                return object;
    return nullptr;
}
}
