#pragma once
// The font asset: the character table and glyph texture a text renderer draws from, and for dynamic
// fonts the font file, family names and fallback fonts from which glyphs are rasterised on demand
// into a texture the font owns.

#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Text/FontCharacters.h"
#include "Runtime/Text/FontGlyphPacker.h"
#include "Runtime/Text/RichText.h"

#include <cstdint>
#include <string>
#include <vector>

class Texture;
class Material;
class FontFaceCache;
struct GlyphBitmap;

// What a dynamic font needs of its glyph texture; the texture system installs it. While none is
// installed a dynamic font has no texture it can write: resets fail and no glyph is added.
class FontTextureServices
{
public:
    virtual ~FontTextureServices() = default;
    // True when the texture can hold glyphs (a 2D texture).
    virtual bool IsGlyphTexture(Texture& texture) = 0;
    // True when glyphs are written into the texture's CPU image and uploaded at the end of a request;
    // false when each glyph goes to the device as a sub-rectangle.
    virtual bool UsesCPUImage() = 0;
    // The device's largest texture side.
    virtual int GetMaxTextureSize() = 0;
    // Keeps the texture's pixels on the CPU side (CPU-image mode) or marks it as not reloadable, and
    // makes it a width x height single-channel 8-bit texture without mip maps when it is not one yet.
    virtual bool PrepareGlyphTexture(Texture& texture, int width, int height) = 0;
    // Writes a width x height block of 8-bit pixels (rows of width bytes) at (x, y).
    virtual void WriteGlyphPixels(Texture& texture, int x, int y, int width, int height, const uint8_t* pixels) = 0;
    // Uploads the CPU image (CPU-image mode).
    virtual void ApplyGlyphTexture(Texture& texture) = 0;
    // A new texture for a font made at run time (reset to its defaults and post-loaded), or null.
    virtual Texture* CreateGlyphTexture() = 0;
};
void SetFontTextureServices(FontTextureServices* services);
FontTextureServices* GetFontTextureServices();

namespace TextRenderingPrivate
{
class Font;
}

// Called when the glyphs of a font changed place (text meshes regenerate, caches flush). Several
// users may register; each is called once per refresh, in registration order.
typedef void (*FontTextUsersRefreshCallback)();
void RegisterFontTextUsersRefresh(FontTextUsersRefreshCallback callback);
void UnregisterFontTextUsersRefresh(FontTextUsersRefreshCallback callback);
// The scripting side's texture-rebuilt event; installed by the scripting bridge.
typedef void (*FontTextureRebuiltHook)(TextRenderingPrivate::Font& font);
void SetFontTextureRebuiltHook(FontTextureRebuiltHook hook);

namespace TextRenderingPrivate
{
class Font : public NamedObject
{
    DECLARE_OBJECT_CLASS(Font, NamedObject, ClassID_Font)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Font(int memLabel);
    ~Font() override;

    void ResetToDefaults() override;
    void PostLoad(int mode) override;

    static void InitializeClass();
    static void CleanupClass();

    // Character lookups (size 0: the font's own size).
    void GetCharacterRenderInfo(int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const;
    bool HasCharacterInTexture(int character, int size, int style);
    bool HasCharacter(int character, int size, int style);
    float GetCharacterAdvance(int character, int size, int style) const;
    int ConvertCharacter(int character) const { return m_Table.ConvertCharacter(character); }
    float FontSizePerLineSpacing(float x) const;

    // m_Texture when it resolves, else "_MainTex" of the default material.
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    Material* GetMaterial() const;
    void SetMaterial(Material* material);

    void SetCharacterRects(const CharacterInfo* rects, size_t count);
    const dynamic_array<CharacterInfo>& GetCharacterRects() const { return m_Table.GetCharacterRects(); }
    void RebuildCharacterLookup() { m_Table.RebuildCharacterLookup(); }
    void SetFontNames(const std::vector<std::string>& names);
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    void SetFallbackFonts(const std::vector<PPtr<Font>>& fonts) { m_FallbackFonts = fonts; }
    const std::vector<PPtr<Font>>& GetFallbackFonts() const { return m_FallbackFonts; }
    void SetFontData(const uint8_t* data, size_t size);
    const dynamic_array<uint8_t>& GetFontData() const { return m_FontData; }

    bool IsDynamic() const { return m_Table.IsDynamic(); }
    void SetConvertCase(int value) { m_Table.convertCase = value; }
    int GetConvertCase() const { return m_Table.convertCase; }
    int GetFontSize() const { return m_Table.fontSize; }
    void SetFontSize(int size) { m_Table.fontSize = size; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float value) { m_LineSpacing = value; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float value) { m_Ascent = value; }
    float GetKerning() const { return m_Table.kerning; }
    void SetKerning(float value) { m_Table.kerning = value; }
    int GetAsciiStartOffset() const { return m_Table.asciiStartOffset; }
    void SetAsciiStartOffset(int value) { m_Table.asciiStartOffset = value; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float value) { m_PixelScale = value; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int value) { m_CharacterSpacing = value; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int value) { m_CharacterPadding = value; }
    uint32_t GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(uint32_t style) { m_DefaultStyle = style; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }
    const dynamic_array<KerningPair>& GetKerningValues() const { return m_KerningValues; }
    // Replaces the kerning pairs (kept sorted by previous, then current character).
    void SetKerningValues(const KerningPair* pairs, size_t count);

    // Opens the embedded font file and computes missing line metrics.
    void LoadFaces();
    FontFaceCache& GetFaceCache() { return *m_FaceCache; }
    // Rasterises one character (size 0: the font's own size) on the first face that has it, the
    // built-in default font being the last resort. False when no glyph is produced.
    bool RenderGlyph(int character, int size, int style, GlyphBitmap& out);

    // The glyph texture of a dynamic font.
    bool RequestCharacters(const uint16_t* chars, int count, int size, int style, const FormatChanges& changes);
    bool ResetCachedTexture();
    int GetCharacterIndexAtWidth(const uint16_t* chars, int count, int size, int style, float width);
    const FontGlyphPacker& GetPacker() const { return m_Packer; }

    // Tells every text user the glyphs moved; the scripting side hears of a rebuild.
    static void RefreshTextUsers();
    void SendTextureRebuilt();
    // Every dynamic font's texture emptied, then the text users refreshed once.
    static void ResetAllDynamicFonts();

private:
    friend struct FontTestAccess;
    void CollectFallbackCaches(dynamic_array<FontFaceCache*>& out) const;
    bool AddCharacterToTexture(int character, int size, int style);
    void GrowTexture(int largestSize);
    void CollectCharactersUsedThisFrame(dynamic_array<uint16_t>& chars, dynamic_array<int>& sizes,
                                        dynamic_array<int>& styles, const uint16_t* request, int count);
    void AddCharacterRecord(int character, int size, int style, const Rectf& uv, const Rectf& vert, float advance,
                            bool flipped);

    FontCharacterTable m_Table;
    float m_LineSpacing;
    float m_PixelScale;
    int m_CharacterSpacing;
    int m_CharacterPadding;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    dynamic_array<KerningPair> m_KerningValues;
    dynamic_array<uint8_t> m_FontData;
    float m_Ascent;
    uint32_t m_DefaultStyle;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    int m_FontRenderingMode;
    FontGlyphPacker m_Packer;
    FontFaceCache* m_FaceCache;
};

// A dynamic font made at run time with its own texture and material (size capped at 500).
Font* CreateDynamicFont(const std::vector<std::string>& names, int size);
} // namespace TextRenderingPrivate

// The font class with its class initialiser (FreeType, fallback names) and clean-up.
void RegisterFontClass();
