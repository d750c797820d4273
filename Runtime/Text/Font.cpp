#include "Runtime/Text/Font.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontGlyph.h"
#include "Runtime/Text/FontTexture2D.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

using TextRenderingPrivate::Font;

namespace
{
FontTextureServices* gFontTextureServices = nullptr;
FontTextureRebuiltHook gTextureRebuiltHook = nullptr;
dynamic_array<FontTextUsersRefreshCallback> gRefreshCallbacks(kMemFont);
// Rebuilds nest when a refreshed text user requests characters again; only the outermost one tells
// the scripting side.
int gRebuildNesting = 0;

constexpr uint32_t kFontMeta = 1;
constexpr size_t kZeroFillStackBytes = 1984;

int CurrentFrame()
{
    FrameTimeSource* source = GetFrameTimeSource();
    return source != nullptr ? source->GetFrameCount() : 0;
}

template<class TF>
constexpr bool FontIsTolerant()
{
    return std::is_same_v<TF, TolerantReadTransfer>;
}

struct FontOldKerningEntry
{
    int first = 0;
    float second = 0.0f;
};
} // namespace

void SetFontTextureServices(FontTextureServices* services)
{
    gFontTextureServices = services;
}

FontTextureServices* GetFontTextureServices()
{
    return gFontTextureServices;
}

void RegisterFontTextUsersRefresh(FontTextUsersRefreshCallback callback)
{
    if (callback != nullptr && std::find(gRefreshCallbacks.begin(), gRefreshCallbacks.end(), callback) == gRefreshCallbacks.end())
        gRefreshCallbacks.push_back(callback);
}

void UnregisterFontTextUsersRefresh(FontTextUsersRefreshCallback callback)
{
    for (size_t i = gRefreshCallbacks.size(); i-- > 0;)
        if (gRefreshCallbacks[i] == callback)
            gRefreshCallbacks.erase(gRefreshCallbacks.begin() + i);
}

void SetFontTextureRebuiltHook(FontTextureRebuiltHook hook)
{
    gTextureRebuiltHook = hook;
}

namespace TextRenderingPrivate
{
IMPLEMENT_OBJECT_CLASS(Font)

Font::Font(int memLabel)
    : NamedObject(memLabel)
    , m_LineSpacing(0.1f)
    , m_PixelScale(0.1f)
    , m_CharacterSpacing(0)
    , m_CharacterPadding(0)
    , m_KerningValues(kMemFont)
    , m_FontData(memLabel)
    , m_Ascent(0.0f)
    , m_DefaultStyle(0)
    , m_FontRenderingMode(0)
    , m_FaceCache(ZORVO_NEW(FontFaceCache, kMemFont)())
{
}

Font::~Font()
{
    ZORVO_DELETE(m_FaceCache, kMemFont);
}

void Font::InitializeClass()
{
    InitializeFontClass();
    if (GetFontTextureServices() == nullptr)
        SetFontTextureServices(&GetTexture2DFontTextureServices());
}

void Font::CleanupClass()
{
    if (GetFontTextureServices() == &GetTexture2DFontTextureServices())
        SetFontTextureServices(nullptr);
    CleanupFontClass();
}

void Font::ResetToDefaults()
{
    m_LineSpacing = 0.1f;
    m_Table.kerning = 1.0f;
    m_Table.asciiStartOffset = 0;
    m_Table.convertCase = 0;
}

template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_Table.asciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Table.kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_Table.convertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");

    // A dynamic font never stores its glyphs: they are rasterised again at run time.
    dynamic_array<CharacterInfo>& rects = m_Table.GetCharacterRects();
    if (IsDynamic())
    {
        dynamic_array<CharacterInfo> none(kMemTempAlloc);
        transfer.Transfer(none, "m_CharacterRects");
    }
    else
    {
        transfer.Transfer(rects, "m_CharacterRects");
    }

    transfer.Transfer(m_Texture, "m_Texture", kFontMeta);

    std::map<std::pair<uint16_t, uint16_t>, float> kerning;
    if constexpr (TransferFunction::IsWriting())
        for (const KerningPair& pair : m_KerningValues)
            kerning.insert(pair);
    transfer.Transfer(kerning, "m_KerningValues", kFontMeta);
    if constexpr (TransferFunction::IsReading())
    {
        m_KerningValues.clear();
        for (const auto& pair : kerning)
            m_KerningValues.push_back(KerningPair(pair.first, pair.second));
        if constexpr (FontIsTolerant<TransferFunction>())
            if (transfer.IsOldVersion(1))
                m_LineSpacing += 1.0f;
    }

    transfer.Transfer(m_PixelScale, "m_PixelScale", kFontMeta);
    transfer.Align();

    if constexpr (FontIsTolerant<TransferFunction>())
    {
        if (transfer.IsOldVersion(3))
        {
            bool gridFont = false;
            transfer.Transfer(gridFont, "m_GridFont");
            if (gridFont)
            {
                int countX = 0, countY = 0;
                std::vector<std::pair<int, float>> perCharacter;
                transfer.Transfer(countX, "m_FontCountX");
                transfer.Transfer(countY, "m_FontCountY");
                transfer.Transfer(perCharacter, "m_PerCharacterKerning");
                ConvertGridFont(countX, countY, perCharacter, m_Table.asciiStartOffset, rects, m_PixelScale);
            }
        }
    }

    transfer.Transfer(m_FontData, "m_FontData", kFontMeta);
    transfer.Align();

    float fontSize = float(m_Table.fontSize);
    transfer.Transfer(fontSize, "m_FontSize", kFontMeta);
    if constexpr (TransferFunction::IsReading())
        m_Table.fontSize = SaturateFontSize(fontSize);

    transfer.Transfer(m_Ascent, "m_Ascent", kFontMeta);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kFontMeta);
    transfer.Transfer(m_FontNames, "m_FontNames", kFontMeta);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kFontMeta);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}
IMPLEMENT_OBJECT_SERIALIZE(Font)

void Font::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (m_PixelScale < 0.0f)
    {
        Texture* texture = GetTexture();
        FinishGridFontScale(m_PixelScale, texture != nullptr ? texture->GetDataWidth() : 0,
                            m_Table.GetCharacterRects(), m_LineSpacing);
    }
    m_Table.RebuildCharacterLookup();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        LoadFaces();
        ResetCachedTexture();
        if (mode == 0 || (mode & 1) != 0)
            SendTextureRebuilt();
    }
    if ((mode & 1) == 0)
        RefreshTextUsers();
}

// ---- Character lookups ---------------------------------------------------------------------------

void Font::GetCharacterRenderInfo(int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    m_Table.GetCharacterRenderInfo(character, size, style, vert, uv, flipped);
}

bool Font::HasCharacterInTexture(int character, int size, int style)
{
    return m_Table.HasCharacterInTexture(character, size, style, CurrentFrame());
}

bool Font::HasCharacter(int character, int size, int style)
{
    return m_Table.HasCharacter(character, size, style, CurrentFrame());
}

float Font::GetCharacterAdvance(int character, int size, int style) const
{
    return m_Table.GetCharacterAdvance(character, size, style);
}

float Font::FontSizePerLineSpacing(float x) const
{
    return ::FontSizePerLineSpacing(x, m_Table.fontSize, m_LineSpacing);
}

Texture* Font::GetTexture() const
{
    if (Texture* texture = m_Texture)
        return texture;
    Material* material = m_DefaultMaterial;
    if (material == nullptr)
        return nullptr;
    return PPtr<Texture>(material->GetTexture(PropertyNameToIndex("_MainTex")));
}

void Font::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
}

Material* Font::GetMaterial() const
{
    return m_DefaultMaterial;
}

void Font::SetMaterial(Material* material)
{
    m_DefaultMaterial = PPtr<Material>(material);
}

void Font::SetCharacterRects(const CharacterInfo* rects, size_t count)
{
    m_Table.SetCharacterRects(rects, count);
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        ErrorString("Font.names can only be set for dynamic fonts.");
        return;
    }
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    ResetCachedTexture();
}

void Font::SetFontData(const uint8_t* data, size_t size)
{
    m_FontData.assign(data, data + size);
}

void Font::SetKerningValues(const KerningPair* pairs, size_t count)
{
    m_KerningValues.assign(pairs, pairs + count);
    std::sort(m_KerningValues.begin(), m_KerningValues.end(),
              [](const KerningPair& a, const KerningPair& b) { return a.first < b.first; });
}

// ---- Faces and glyphs ----------------------------------------------------------------------------

void Font::CollectFallbackCaches(dynamic_array<FontFaceCache*>& out) const
{
    out.clear();
    for (const PPtr<Font>& reference : m_FallbackFonts)
        if (Font* fallback = reference)
            out.push_back(fallback->m_FaceCache);
}

void Font::LoadFaces()
{
    dynamic_array<FontFaceCache*> fallbacks(kMemFont);
    CollectFallbackCaches(fallbacks);
    LoadFontFaces(*m_FaceCache, m_FontData.data(), m_FontData.size(), m_FontNames, m_Table.fontSize, fallbacks,
                  m_Ascent, m_LineSpacing);
}

namespace
{
bool ShowsMissingGlyphMark(int unit)
{
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return false; // the second unit of a pair
    if ((unit >= 0x200B && unit <= 0x200F) || (unit >= 0x2060 && unit <= 0x206F) || (unit >= 0xFE00 && unit <= 0xFE0F) ||
        unit == 0xFEFF || unit == 0x00AD)
        return false;
    return true;
}
} // namespace

bool Font::RenderGlyph(int character, int size, int style, GlyphBitmap& out)
{
    if (size == 0)
        size = m_Table.fontSize;
    dynamic_array<FontFaceCache*> fallbacks(kMemFont);
    CollectFallbackCaches(fallbacks);
    FT_Face face = m_FaceCache->SelectFaceForCharacter(m_FontNames, fallbacks, style, uint32_t(character));
    Font* builtin = dynamic_object_cast<Font>(GetBuiltinResourceManager().GetResource(ClassID_Font, "Arial.ttf"));
    if (face == nullptr && builtin != nullptr && builtin != this)
    {
        builtin->CollectFallbackCaches(fallbacks);
        face = builtin->m_FaceCache->SelectFaceForCharacter(builtin->m_FontNames, fallbacks, style, uint32_t(character));
    }
    if (face != nullptr)
        return RenderGlyphOnFace(face, uint32_t(character), size, style, m_FontRenderingMode, m_Ascent, out);
    // No face can draw the character (an emoji where no installed font has it): the text shows the
    // missing-glyph mark of its own face, or of the built-in font's, rather than nothing at all. Text
    // comes in UTF-16 units: a character beyond them is asked for on its pair's first unit, so it shows
    // one mark there; marks that draw nothing of their own (joiners, variation selectors) stay empty.
    if (!ShowsMissingGlyphMark(character))
        return false;
    for (Font* owner : {this, builtin})
    {
        if (owner == nullptr || owner->m_FontNames.empty())
            continue;
        FT_Face own = owner->m_FaceCache->FindFace(FontFaceKey(owner->m_FontNames.front(), 0), fallbacks);
        if (own != nullptr && RenderMissingGlyphOnFace(own, size, style, m_FontRenderingMode, m_Ascent, out))
            return true;
    }
    return false;
}

// ---- The glyph texture ---------------------------------------------------------------------------

bool Font::RequestCharacters(const uint16_t* chars, int count, int size, int style, const FormatChanges& changes)
{
    if (!IsDynamic())
        return true;
    FontTextureServices* services = gFontTextureServices;
    Texture* texture = m_Texture;
    if (texture == nullptr || services == nullptr || !services->IsGlyphTexture(*texture))
    {
        if (!ResetCachedTexture())
            return false;
    }

    // After a rebuild the request runs again over the characters still in use this frame, each with
    // the size and style it was last used at (-1: the format in force).
    dynamic_array<uint16_t> ownChars(kMemFont);
    dynamic_array<int> overrideSizes(kMemFont);
    dynamic_array<int> overrideStyles(kMemFont);
    bool haveOverrides = false;
    const uint16_t* run = chars;
    int runCount = count < 0 ? 0 : count;
    int largest = 0;
    bool changed = false;
    bool rebuilt = false;

    for (;;)
    {
        TextFormatStack stack;
        stack.Init(style, ColorRGBA32(0, 0, 0, 0), size);
        size_t nextChange = 0;
        bool restart = false;
        for (int e = 0; e < runCount; ++e)
        {
            while (nextChange < changes.size() && changes[nextChange].startPosition <= e)
            {
                stack.Apply(changes[nextChange]);
                e += std::max(0, changes[nextChange].length);
                ++nextChange;
            }
            if (e >= runCount)
                break;
            int glyphSize = stack.Top().size;
            int glyphStyle = stack.Top().style;
            if (haveOverrides && overrideSizes[e] != -1)
            {
                glyphSize = overrideSizes[e];
                glyphStyle = overrideStyles[e];
            }
            glyphSize = glyphSize == m_Table.fontSize ? 0 : std::min(glyphSize, kMaxFontSize);
            largest = std::max(largest, glyphSize);

            const int character = CharacterAtUnit(run, runCount, e);
            if (character < 32 || HasCharacterInTexture(character, glyphSize, glyphStyle))
                continue;
            if (AddCharacterToTexture(character, glyphSize, glyphStyle))
            {
                changed = true;
                continue;
            }
            if (haveOverrides)
            {
                GrowTexture(largest);
            }
            else
            {
                CollectCharactersUsedThisFrame(ownChars, overrideSizes, overrideStyles, chars, runCount);
                haveOverrides = true;
                run = ownChars.data();
                runCount = int(ownChars.size());
                if (double(runCount) > 0.8 * double(m_Table.GetCharacterRects().size()))
                    GrowTexture(largest);
            }
            if (!ResetCachedTexture())
                return false;
            rebuilt = true;
            restart = true;
            break;
        }
        if (!restart)
            break;
    }

    if (services != nullptr && services->UsesCPUImage() && changed)
        if (Texture* target = m_Texture)
            services->ApplyGlyphTexture(*target);

    if (rebuilt)
    {
        ++gRebuildNesting;
        RefreshTextUsers();
        --gRebuildNesting;
        if (gRebuildNesting == 0)
            SendTextureRebuilt();
    }
    return true;
}

void Font::CollectCharactersUsedThisFrame(dynamic_array<uint16_t>& chars, dynamic_array<int>& sizes,
                                          dynamic_array<int>& styles, const uint16_t* request, int count)
{
    chars.assign(request, request + count);
    sizes.clear();
    styles.clear();
    sizes.resize_initialized(size_t(count), -1);
    styles.resize_initialized(size_t(count), -1);
    const int frame = CurrentFrame();
    auto add = [&](const CharacterInfo& info) {
        const uint32_t code = info.index + uint32_t(m_Table.asciiStartOffset);
        if (code > 0x10FFFF)
            return;
        // A character beyond the UTF-16 units goes in as the surrogate pair a text holds it in.
        const uint16_t units[2] = {uint16_t(0xD800 + ((code - 0x10000) >> 10)), uint16_t(0xDC00 + ((code - 0x10000) & 0x3FF))};
        const int n = code > 0xFFFF ? 2 : 1;
        for (int k = 0; k < n; ++k)
        {
            chars.push_back(n == 2 ? units[k] : uint16_t(code));
            sizes.push_back(info.size);
            styles.push_back(info.style);
        }
    };
    const CharacterInfo* ascii = m_Table.GetAsciiTable();
    for (int i = 0; i < 256; ++i)
        if (ascii[i].width != 0.0f && ascii[i].lastUsedFrame == frame)
            add(ascii[i]);
    for (const CharacterInfo& info : m_Table.GetGlyphCache())
        if (info.lastUsedFrame == frame)
            add(info);
}

bool Font::AddCharacterToTexture(int character, int size, int style)
{
    GlyphBitmap glyph;
    int width = 0, rows = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    const uint8_t* pixels = nullptr;
    if (RenderGlyph(character, size, style | int(m_DefaultStyle), glyph))
    {
        width = int(glyph.width);
        rows = int(glyph.rows);
        pitch = glyph.pitch;
        vert = Rectf(glyph.vertX, glyph.vertY, glyph.vertWidth, glyph.vertHeight);
        advance = glyph.advance;
        pixels = glyph.pixels;
    }

    dynamic_array<uint8_t> oriented(kMemFont);
    bool flipped = false;
    if (pixels != nullptr && (width > rows || pitch > width))
    {
        flipped = OrientGlyphBitmap(pixels, width, rows, pitch, oriented, width, rows);
        pixels = oriented.empty() ? nullptr : oriented.data();
    }

    // Stored padding and spacing come from the font asset: negative values would let a glyph spill
    // out of the room reserved for it, so they count as 0; room larger than any cell never fits.
    const int padding = std::clamp(m_CharacterPadding, 0, 4096);
    const int spacing = std::clamp(m_CharacterSpacing, 0, 4096);
    vert.x -= float(padding);
    vert.y += float(padding);
    vert.width += float(2 * padding);
    vert.height -= float(2 * padding);

    GlyphPackRect placed;
    int u = 0, v = 0;
    if (!m_Packer.Place(width + spacing + 2 * padding, rows + spacing + 2 * padding, placed, u, v))
        return false;

    FontTextureServices* services = gFontTextureServices;
    Texture* texture = m_Texture;
    // After a reset that failed at the size limit the packer no longer matches the texture: a place
    // outside the texture's texels does not hold the glyph.
    if (texture != nullptr && (int64_t(u) + width + 2 * padding > texture->GetDataWidth() ||
                               int64_t(v) + rows + 2 * padding > texture->GetDataHeight()))
        return false;
    if (pixels != nullptr && services != nullptr && texture != nullptr)
        services->WriteGlyphPixels(*texture, u + padding, v + padding, width, rows, pixels);

    const float textureWidth = float(m_Packer.GetTextureWidth());
    const float textureHeight = float(m_Packer.GetTextureHeight());
    const Rectf uv(float(u) / textureWidth, float(v + rows + 2 * padding) / textureHeight,
                   float(width + 2 * padding) / textureWidth, -float(rows + 2 * padding) / textureHeight);
    AddCharacterRecord(character, size, style, uv, vert, advance, flipped);
    return true;
}

void Font::AddCharacterRecord(int character, int size, int style, const Rectf& uv, const Rectf& vert, float advance,
                              bool flipped)
{
    CharacterInfo info;
    info.index = uint32_t(character) - uint32_t(m_Table.asciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.width = advance;
    info.size = size;
    info.style = style;
    info.lastUsedFrame = CurrentFrame();
    info.flipped = flipped;
    m_Table.AddCharacter(info);
}

void Font::GrowTexture(int largestSize)
{
    m_Packer.Grow(largestSize);
}

bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_Table.ClearCharacters();

    FontTextureServices* services = gFontTextureServices;
    const int maxSize = services != nullptr ? services->GetMaxTextureSize() : 4096;
    if (!m_Packer.ClampToMaximum(maxSize, GetName()))
        return false;

    Texture* texture = m_Texture;
    if (texture == nullptr || services == nullptr || !services->IsGlyphTexture(*texture))
        return false;
    const int width = int(m_Packer.GetTextureWidth());
    const int height = int(m_Packer.GetTextureHeight());
    if (!services->PrepareGlyphTexture(*texture, width, height))
        return false;

    const size_t bytes = size_t(width) * size_t(height);
    if (bytes <= kZeroFillStackBytes)
    {
        uint8_t zero[kZeroFillStackBytes] = {};
        services->WriteGlyphPixels(*texture, 0, 0, width, height, zero);
    }
    else
    {
        dynamic_array<uint8_t> zero(kMemTempAlloc);
        zero.resize_initialized(bytes, 0);
        services->WriteGlyphPixels(*texture, 0, 0, width, height, zero.data());
    }
    if (services->UsesCPUImage())
        services->ApplyGlyphTexture(*texture);

    m_Packer.ResetForFontSize(m_Table.fontSize);
    return true;
}

int Font::GetCharacterIndexAtWidth(const uint16_t* chars, int count, int size, int style, float width)
{
    FormatChanges none(kMemTempAlloc);
    RequestCharacters(chars, count, 0, 0, none);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float advance = GetCharacterAdvance(chars[i], size, style);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return count;
}

// ---- Notifications -------------------------------------------------------------------------------

void Font::RefreshTextUsers()
{
    dynamic_array<FontTextUsersRefreshCallback> callbacks(kMemTempAlloc);
    callbacks.assign(gRefreshCallbacks.begin(), gRefreshCallbacks.end());
    for (FontTextUsersRefreshCallback callback : callbacks)
        callback();
}

void Font::SendTextureRebuilt()
{
    if (gTextureRebuiltHook != nullptr)
        gTextureRebuiltHook(*this);
}

void Font::ResetAllDynamicFonts()
{
    std::vector<Object*> fonts;
    FindObjectsOfType(ClassID_Font, fonts, false);
    for (Object* object : fonts)
        static_cast<Font*>(object)->ResetCachedTexture();
    RefreshTextUsers();
}

// ---- Fonts made at run time ----------------------------------------------------------------------

Font* CreateDynamicFont(const std::vector<std::string>& names, int size)
{
    Font* font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    if (font == nullptr)
        return nullptr;
    font->ResetToDefaults();
    font->PostLoad(0);
    FontTextureServices* services = gFontTextureServices;
    Texture* texture = services != nullptr ? services->CreateGlyphTexture() : nullptr;
    Material* material = Material::CreateMaterialObject(0, kMemBaseObject);
    if (!names.empty())
    {
        font->SetName(names[0].c_str());
        if (texture != nullptr)
            texture->SetName(names[0].c_str());
        if (material != nullptr)
            material->SetName(names[0].c_str());
    }
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontNames(names);
    font->SetTexture(texture);
    font->SetMaterial(material);
    font->SetFontSize(std::clamp(size, 0, kMaxFontSize));
    font->LoadFaces();
    font->ResetCachedTexture();
    if (material != nullptr)
    {
        Shader* shader = dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, "Font.shader"));
        if (shader != nullptr)
            material->SetShader(shader);
        const int32_t mainTex = PropertyNameToIndex("_MainTex");
        material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = texture != nullptr ? texture->GetInstanceID() : 0;
        material->SetTexture(mainTex, texture != nullptr ? texture->GetInstanceID() : 0);
    }
    return font;
}
} // namespace TextRenderingPrivate

void RegisterFontClass()
{
    SetClassImplementation(ClassID_Font, &Font::ProduceInstance, int(sizeof(Font)), &Font::InitializeClass, nullptr,
                           &Font::CleanupClass);
}
