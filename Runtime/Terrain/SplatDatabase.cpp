#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kSplatMapHideFlags = 61;
constexpr int kSplatMapWrapClamp = 1;

int OwnerID(const TerrainData* owner)
{
    return owner != nullptr ? owner->GetInstanceID() : 0;
}

Texture2D* NewTexture()
{
    return static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
}

// An E x E RGBA32 texture with mipmaps: the existing one when it already is that, resized
// otherwise, made when missing. Null on failure.
Texture2D* EnsureMap(Texture2D* texture, int size)
{
    if (size <= 0)
        return nullptr;
    if (texture != nullptr)
    {
        if (texture->GetDataWidth() == size && texture->GetDataHeight() == size &&
            texture->GetTextureFormat() == kTexFormatRGBA32 && texture->HasMipMap())
            return texture;
        return texture->Resize(size, size, kTexFormatRGBA32, true) ? texture : nullptr;
    }
    Texture2D* made = NewTexture();
    if (made == nullptr)
        return nullptr;
    if (!made->InitTexture(size, size, kTexFormatRGBA32, Texture2D::kMipmapMask))
    {
        DestroyObjectChecked(made);
        return nullptr;
    }
    return made;
}

// One layer's texels as read for the base map, stepped in 16.16 fixed point.
struct LayerSampler
{
    dynamic_array<ColorRGBA32> texels{kMemTempAlloc};
    int width = 1, height = 1;
    int maskU = 0, maskV = 0, stepU = 0, stepV = 0, offsetU = 0, startV = 0;
};

// Nearest alphamap texel of every map texel, stepping step = alphaRes * 65536 / mapSize.
void AlphaLookup(int alphaRes, int mapSize, dynamic_array<int>& rows)
{
    rows.resize_uninitialized(size_t(mapSize));
    const int64_t step = int64_t(alphaRes) * 65536 / mapSize;
    int64_t p = step / 2;
    for (int i = 0; i < mapSize; ++i, p += step)
        rows[size_t(i)] = std::min(int(p >> 16), alphaRes - 1);
}

// The integer blend of the maps: each channel times the weight byte, shifted by 8, summed, and the
// sums clamped to a byte.
struct WeightedSum
{
    int r = 0, g = 0, b = 0, a = 0;
    void Add(const ColorRGBA32& c, int weight)
    {
        r += (int(c.r) * weight) >> 8;
        g += (int(c.g) * weight) >> 8;
        b += (int(c.b) * weight) >> 8;
        a += (int(c.a) * weight) >> 8;
    }
    ColorRGBA32 Clamped() const
    {
        return ColorRGBA32(uint8_t(std::min(r, 255)), uint8_t(std::min(g, 255)), uint8_t(std::min(b, 255)), uint8_t(std::min(a, 255)));
    }
};

// One row of the base map where every layer steps across it together (one texture size, tile size
// and offset), with the layer count known to the compiler so that the per-texel sum unrolls.
template <size_t N>
void BlendRowTogether(ColorRGBA32* target, int columns, const uint8_t* weightRow, const int* alphaAt,
                      const ColorRGBA32* const* rows, int at, int step, int mask)
{
    // Local copies: the byte stores below may alias anything the compiler would otherwise re-read.
    const ColorRGBA32* layerRows[N];
    for (size_t k = 0; k < N; ++k)
        layerRows[k] = rows[k];
    for (int col = 0; col < columns; ++col)
    {
        const uint8_t* w = weightRow + size_t(alphaAt[col]) * N;
        const size_t texel = size_t(at >> 16);
        at = (at + step) & mask;
        WeightedSum sum;
        for (size_t k = 0; k < N; ++k)
            sum.Add(layerRows[k][texel], w[k]);
        const ColorRGBA32 result = sum.Clamped();
        std::memcpy(target + col, &result, sizeof(result));
    }
}

using BlendRowFunction = void (*)(ColorRGBA32*, int, const uint8_t*, const int*, const ColorRGBA32* const*, int, int, int);

BlendRowFunction GetBlendRowTogether(size_t layers)
{
    static constexpr BlendRowFunction kRows[] = {nullptr,
                                                 BlendRowTogether<1>,
                                                 BlendRowTogether<2>,
                                                 BlendRowTogether<3>,
                                                 BlendRowTogether<4>,
                                                 BlendRowTogether<5>,
                                                 BlendRowTogether<6>,
                                                 BlendRowTogether<7>,
                                                 BlendRowTogether<8>};
    return layers < sizeof(kRows) / sizeof(kRows[0]) ? kRows[layers] : nullptr;
}

void FinishMap(Texture2D& map)
{
    map.SetHideFlags(kSplatMapHideFlags);
    map.SetWrapMode(kSplatMapWrapClamp);
    map.Apply(true, false);
}
} // namespace

void SplatDatabase::CreateMissingAlphaTextures()
{
    // A list shorter than the groups of layers grows by the textures made for them.
    const size_t needed = (m_Splats.size() + 3) / 4;
    const int res = std::max(m_AlphamapResolution, 1);
    for (size_t i = 0; i < needed; ++i)
    {
        if (i < m_AlphaTextures.size() && static_cast<Texture2D*>(m_AlphaTextures[i]) != nullptr)
            continue;
        Texture2D* texture = NewTexture();
        if (texture == nullptr || !texture->InitTexture(res, res, kTexFormatARGB32, Texture2D::kMipmapMask))
            continue;
        texture->SetWrapMode(kSplatMapWrapClamp);
        texture->SetName(FormatString("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
        dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
        pixels.resize_initialized(size_t(res) * size_t(res), i == 0 ? ColorRGBA32(255, 0, 0, 0) : ColorRGBA32(0, 0, 0, 0));
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        texture->Apply(true, false);
        if (i >= m_AlphaTextures.size())
            m_AlphaTextures.resize_initialized(i + 1);
        m_AlphaTextures[i] = PPtr<Texture2D>(texture->GetInstanceID());
        m_BasemapDirty = true;
    }
}

int SplatDatabase::GetAlphamaps(dynamic_array<uint8_t>& weights) const
{
    const int id = OwnerID(m_Owner);
    int res = m_AlphamapResolution;
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = m_AlphaTextures[i];
        if (texture == nullptr)
            ErrorStringObject(FormatString("splatdatabase alphamap %d is null", int(i)), id);
        else if (texture->GetDataWidth() != res)
        {
            if (i == 0)
            {
                WarningStringObject(FormatString("splatdatabase alphamap %d texture size doesn't match alphamap resolution "
                                                 "setting: please resave the terrain asset.", int(i)), id);
                res = texture->GetDataWidth();
            }
            else
                ErrorStringObject(FormatString("splatdatabase alphamap %d texture size doesn't match to other alphamap "
                                               "textures.", int(i)), id);
        }
    }
    const size_t layers = m_Splats.size();
    const size_t texels = size_t(std::max(res, 0)) * size_t(std::max(res, 0));
    weights.clear();
    weights.resize_uninitialized(layers * texels);
    if (!weights.empty())
        std::memset(weights.data(), 0, weights.size());
    dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = m_AlphaTextures[i];
        if (texture == nullptr || texture->GetDataWidth() != res || texture->GetDataHeight() != res)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is invalid", int(i)), id);
            continue;
        }
        // Channels r, g, b, a weigh layers 4i .. 4i + 3 (those that exist).
        const size_t count = i * 4 < layers ? std::min<size_t>(4, layers - i * 4) : 0;
        // The maps the terrain makes are readable 32-bit images: their bytes are read as they lie
        // (r, g, b, a at these offsets), anything else through the texture's pixel conversion.
        const int format = texture->GetTextureFormat();
        const uint8_t* raw = (format == kTexFormatARGB32 || format == kTexFormatRGBA32) && texture->IsReadable() &&
                                     texture->GetImageSize() >= int64_t(texels * 4)
                                 ? texture->GetRawImageData(0)
                                 : nullptr;
        if (raw != nullptr)
        {
            const int offsets[4] = {format == kTexFormatARGB32 ? 1 : 0, format == kTexFormatARGB32 ? 2 : 1, format == kTexFormatARGB32 ? 3 : 2,
                                    format == kTexFormatARGB32 ? 0 : 3};
            uint8_t* target = weights.data() + i * 4;
            if (count == 4)
            {
                const int r = offsets[0], g = offsets[1], b = offsets[2], a = offsets[3];
                for (size_t t = 0; t < texels; ++t, target += layers, raw += 4)
                {
                    target[0] = raw[r];
                    target[1] = raw[g];
                    target[2] = raw[b];
                    target[3] = raw[a];
                }
            }
            else
                for (size_t t = 0; t < texels; ++t, target += layers, raw += 4)
                    for (size_t k = 0; k < count; ++k)
                        target[k] = raw[offsets[k]];
            continue;
        }
        if (!texture->GetPixels32(0, pixels) || pixels.size() < texels)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is invalid", int(i)), id);
            continue;
        }
        uint8_t* target = weights.data() + i * 4;
        for (size_t t = 0; t < texels; ++t, target += layers)
        {
            const ColorRGBA32 c = pixels[t];
            for (size_t k = 0; k < count; ++k)
                target[k] = c[int(k)];
        }
    }
    return res;
}

void SplatDatabase::RecalculateBasemap(bool fromLoadingThread)
{
    // Textures made off the main thread would need their instance IDs given later; the main
    // thread's post-load builds the maps instead.
    if (fromLoadingThread)
        return;
    const int id = OwnerID(m_Owner);
    const int E = m_BaseMapResolution;
    const int M = std::min(m_AlphamapResolution, E / 4);
    Texture2D* base = EnsureMap(m_BaseMap, E);
    if (base == nullptr)
    {
        ErrorStringObject("Unable to create base map", id);
        return;
    }
    m_BaseMap = base;
    Texture2D* metallic = EnsureMap(m_MetallicMap, M);
    if (metallic == nullptr)
    {
        ErrorStringObject("Unable to create base map", id);
        return;
    }
    m_MetallicMap = metallic;

    const size_t layers = m_Splats.size();
    dynamic_array<uint8_t> weights(kMemTempAlloc);
    const int alphaRes = layers > 0 ? GetAlphamaps(weights) : m_AlphamapResolution;
    const Vector3f size = m_Owner != nullptr ? m_Owner->GetHeightmap().GetSize() : Vector3f(1, 1, 1);

    dynamic_array<ColorRGBA32> out(kMemTempAlloc);
    out.resize_initialized(size_t(E) * size_t(E), ColorRGBA32(255, 255, 255, 255));
    bool anySRGB = false;
    if (layers > 0 && alphaRes > 0)
    {
        std::vector<LayerSampler> samplers(layers);
        for (size_t k = 0; k < layers; ++k)
        {
            const SplatPrototype& splat = m_Splats[k];
            LayerSampler& s = samplers[k];
            Texture2D* texture = splat.texture;
            if (texture == nullptr)
            {
                ErrorStringObject(FormatString("TerrainData is missing splat texture %d.", int(k)), id);
                s.texels.push_back(ColorRGBA32(255, 255, 255, 255));
                continue;
            }
            anySRGB |= texture->GetStoredColorSpace() == 1;
            const float tilesX = splat.tileSize.x != 0.0f ? size.x / splat.tileSize.x : 0.0f;
            const float tilesZ = splat.tileSize.y != 0.0f ? size.z / splat.tileSize.y : 0.0f;
            const int perX = std::max(1, tilesX > 0.0f ? int(float(E) / tilesX) : E);
            const int perZ = std::max(1, tilesZ > 0.0f ? int(float(E) / tilesZ) : E);
            const double ratio = double(texture->GetDataWidth()) * double(texture->GetDataHeight()) / (double(perX) * double(perZ));
            int mip = ratio > 0.0 ? int(std::floor(0.5 * std::log2(ratio))) : 0;
            mip = std::clamp(mip, 0, std::max(texture->GetMipmapCount() - 1, 0));
            s.width = std::max(texture->GetDataWidth() >> mip, 1);
            s.height = std::max(texture->GetDataHeight() >> mip, 1);
            if (!texture->GetPixels32(mip, s.texels) || s.texels.size() < size_t(s.width) * size_t(s.height))
            {
                ErrorStringObject("Failed to get pixels of splat texture", id);
                s.texels.clear();
                s.texels.resize_initialized(size_t(s.width) * size_t(s.height), ColorRGBA32(0, 0, 0, 0));
            }
            if (m_MaterialRequiresSmoothness && !HasAlphaTextureFormat(TextureFormat(texture->GetTextureFormat())))
            {
                const uint8_t alpha = uint8_t(std::clamp(int(splat.smoothness * 255.0f), 0, 255));
                for (ColorRGBA32& c : s.texels)
                    c.a = alpha;
            }
            s.maskU = s.width * 65536 - 1;
            s.maskV = s.height * 65536 - 1;
            s.stepU = int(tilesX * float(s.width) / float(E) * 65536.0f);
            s.stepV = int(tilesZ * float(s.height) / float(E) * 65536.0f);
            s.offsetU = splat.tileSize.x != 0.0f ? int(splat.tileOffset.x / splat.tileSize.x * float(s.width) * 65536.0f) : 0;
            const int offsetV = splat.tileSize.y != 0.0f ? int(splat.tileOffset.y / splat.tileSize.y * float(s.height) * 65536.0f) : 0;
            s.startV = (offsetV + s.stepV / 2) & s.maskV;
        }
        dynamic_array<int> alphaAt(kMemTempAlloc);
        AlphaLookup(alphaRes, E, alphaAt);
        const bool linear = anySRGB && GetActiveColorSpace() == 1;
        // Per layer: the 16.16 position along the row and down the rows, and the row being read. A
        // layer of one texel (a missing texture) has zero masks and steps, so it always reads texel 0.
        std::vector<int> v(layers), u(layers), stepU(layers), maskU(layers);
        std::vector<const ColorRGBA32*> rowOf(layers);
        for (size_t k = 0; k < layers; ++k)
        {
            v[k] = samplers[k].texels.size() > 1 ? samplers[k].startV : 0;
            stepU[k] = samplers[k].texels.size() > 1 ? samplers[k].stepU : 0;
            maskU[k] = samplers[k].texels.size() > 1 ? samplers[k].maskU : 0;
        }
        for (int row = 0; row < E; ++row)
        {
            for (size_t k = 0; k < layers; ++k)
            {
                u[k] = (samplers[k].offsetU + samplers[k].stepU / 2) & maskU[k];
                rowOf[k] = samplers[k].texels.data() + size_t(v[k] >> 16) * size_t(samplers[k].width);
            }
            const uint8_t* weightRow = weights.data() + size_t(alphaAt[size_t(row)]) * size_t(alphaRes) * layers;
            ColorRGBA32* target = out.data() + size_t(row) * size_t(E);
            // Layers tiled alike (one texture size, tile size and offset) step across the row together.
            bool together = true;
            for (size_t k = 1; k < layers && together; ++k)
                together = u[k] == u[0] && stepU[k] == stepU[0] && maskU[k] == maskU[0];
            const BlendRowFunction fixedRow = !linear && together ? GetBlendRowTogether(layers) : nullptr;
            if (fixedRow != nullptr)
            {
                fixedRow(target, E, weightRow, alphaAt.data(), rowOf.data(), u[0], stepU[0], maskU[0]);
            }
            else if (!linear && together)
            {
                int at = u[0];
                const int step = stepU[0], mask = maskU[0];
                const ColorRGBA32* const* rows = rowOf.data();
                for (int col = 0; col < E; ++col)
                {
                    const uint8_t* w = weightRow + size_t(alphaAt[size_t(col)]) * layers;
                    const size_t texel = size_t(at >> 16);
                    at = (at + step) & mask;
                    WeightedSum sum;
                    for (size_t k = 0; k < layers; ++k)
                        sum.Add(rows[k][texel], w[k]);
                    target[col] = sum.Clamped();
                }
            }
            else if (!linear)
            {
                // Integer blend: each channel times the weight byte, shifted by 8, summed.
                for (int col = 0; col < E; ++col)
                {
                    const uint8_t* w = weightRow + size_t(alphaAt[size_t(col)]) * layers;
                    WeightedSum sum;
                    for (size_t k = 0; k < layers; ++k)
                    {
                        sum.Add(rowOf[k][u[k] >> 16], w[k]);
                        u[k] = (u[k] + stepU[k]) & maskU[k];
                    }
                    target[col] = sum.Clamped();
                }
            }
            else
            {
                // Linear blend of sRGB layers: weights/255 times squared channels, square root of the sum.
                for (int col = 0; col < E; ++col)
                {
                    const uint8_t* w = weightRow + size_t(alphaAt[size_t(col)]) * layers;
                    float sum[4] = {0, 0, 0, 0};
                    for (size_t k = 0; k < layers; ++k)
                    {
                        const ColorRGBA32 c = rowOf[k][u[k] >> 16];
                        u[k] = (u[k] + stepU[k]) & maskU[k];
                        const float weight = float(w[k]) / 255.0f;
                        for (int ch = 0; ch < 4; ++ch)
                        {
                            const float value = float(c[ch]) / 255.0f;
                            sum[ch] += weight * value * value;
                        }
                    }
                    uint8_t result[4];
                    for (int ch = 0; ch < 4; ++ch)
                        result[ch] = uint8_t(std::min(std::sqrt(sum[ch]) * 255.0f, 255.0f));
                    target[col] = ColorRGBA32(result[0], result[1], result[2], result[3]);
                }
            }
            for (size_t k = 0; k < layers; ++k)
                if (samplers[k].texels.size() > 1)
                    v[k] = (v[k] + samplers[k].stepV) & samplers[k].maskV;
        }
    }
    base->SetStoredAsSRGBNoApply(anySRGB);
    base->SetPixels32(0, out.data(), int(out.size()));

    // Metallic (or specular) colour of every layer, blended by the nearest weights.
    if (M > 0)
    {
        dynamic_array<ColorRGBA32> metal(kMemTempAlloc);
        metal.resize_initialized(size_t(M) * size_t(M), ColorRGBA32(0, 0, 0, 255));
        if (layers > 0 && alphaRes > 0)
        {
            dynamic_array<int> alphaAt(kMemTempAlloc);
            AlphaLookup(alphaRes, M, alphaAt);
            std::vector<ColorRGBA32> colours(layers);
            for (size_t k = 0; k < layers; ++k)
            {
                const Vector4f& sm = m_Splats[k].specularMetallic;
                auto byte = [](float f) { return uint8_t(std::clamp(int(f * 255.0f), 0, 255)); };
                colours[k] = m_MaterialRequiresMetallic ? ColorRGBA32(byte(sm.w), byte(sm.w), byte(sm.w), 255)
                                                        : ColorRGBA32(byte(sm.x), byte(sm.y), byte(sm.z), 255);
            }
            for (int row = 0; row < M; ++row)
                for (int col = 0; col < M; ++col)
                {
                    const uint8_t* w = weights.data() + (size_t(alphaAt[size_t(row)]) * size_t(alphaRes) + size_t(alphaAt[size_t(col)])) * layers;
                    WeightedSum sum;
                    for (size_t k = 0; k < layers; ++k)
                        sum.Add(colours[k], w[k]);
                    metal[size_t(row) * size_t(M) + size_t(col)] = sum.Clamped();
                }
        }
        metallic->SetPixels32(0, metal.data(), int(metal.size()));
    }
    FinishMap(*base);
    FinishMap(*metallic);
    m_ColorSpace = GetActiveColorSpace();
    m_BasemapDirty = false;
}

void SplatDatabase::UpdateBasemapIfDirty()
{
    if (m_BasemapDirty)
        RecalculateBasemap(false);
}

Texture2D* SplatDatabase::GetBasemap()
{
    // A database that was never post-loaded (made at run time) has no map yet; a material given
    // none would sample black until the next material update, so the first request builds it.
    if (m_ColorSpace != GetActiveColorSpace() || (m_BaseMap == nullptr && m_BasemapDirty))
        RecalculateBasemap(false);
    return m_BaseMap;
}

Texture2D* SplatDatabase::GetMetallicMap() const
{
    return m_MetallicMap;
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || size_t(index) >= m_AlphaTextures.size())
        return nullptr;
    return m_AlphaTextures[size_t(index)];
}

void SplatDatabase::SetMaterialRequiresMetallic(bool required)
{
    if (m_MaterialRequiresMetallic != required)
        m_BasemapDirty = true;
    m_MaterialRequiresMetallic = required;
}

void SplatDatabase::SetMaterialRequiresSmoothness(bool required)
{
    if (m_MaterialRequiresSmoothness != required)
        m_BasemapDirty = true;
    m_MaterialRequiresSmoothness = required;
}

void SplatDatabase::PostLoad()
{
    CreateMissingAlphaTextures();
    RecalculateBasemap(false);
}

void SplatDatabase::Cleanup()
{
    if (m_BaseMap != nullptr)
        DestroyObjectChecked(m_BaseMap);
    if (m_MetallicMap != nullptr)
        DestroyObjectChecked(m_MetallicMap);
    m_BaseMap = nullptr;
    m_MetallicMap = nullptr;
    m_BasemapDirty = true;
}
