#pragma once
// Fonts and the text generator as script code sees them: a generator that lays a text out only when
// its string or settings changed, and the font queries the UI's text and input fields make.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Bindings/UIVertexStreams.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <string>

namespace ZorvoEngine
{
// One text's layout parameters, filled by the UI per text. The font is held by its caller.
struct TextGenerationSettings
{
    System::Object* font = nullptr;
    Color color = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t fontSize = 0;
    float lineSpacing = 1.0f;
    bool richText = false;
    float scaleFactor = 1.0f;
    int32_t fontStyle = 0;
    int32_t textAnchor = 0;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 0;
    int32_t resizeTextMaxSize = 0;
    bool updateBounds = false;
    int32_t verticalOverflow = 0;
    int32_t horizontalOverflow = 0;
    Vector2 generationExtents = {0.0f, 0.0f};
    Vector2 pivot = {0.0f, 0.0f};
    bool generateOutOfBounds = false;

    // Generate out of bounds takes no part; fonts compare by instance ID.
    bool Equals(const TextGenerationSettings& other) const;
    bool EqualsExceptFont(const TextGenerationSettings& other) const;
};

// The font's character record as script code sees it.
struct CharacterInfo
{
    ZORVO_VALUE_TYPE(CharacterInfo)
    int32_t index = 0;
    Rect uv = {0, 0, 0, 0};
    Rect vert = {0, 0, 0, 0};
    float width = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    bool flipped = false;
    int32_t ascent = 0;

    // Glyph metrics and texture corners in whole pixels and by corner, whichever way the glyph is
    // stored; every int result truncates and every setter keeps the opposite edge or corner.
    int32_t get_advance() const { return int32_t(width); }
    void set_advance(int32_t value) { width = float(value); }
    int32_t get_glyphPixelWidth() const { return int32_t(vert.m_Width); }
    void set_glyphPixelWidth(int32_t value) { vert.m_Width = float(value); }
    int32_t get_glyphPixelHeight() const { return int32_t(-vert.m_Height); }
    void set_glyphPixelHeight(int32_t value);
    int32_t get_leftBearing() const { return int32_t(vert.m_XMin); }
    void set_leftBearing(int32_t value) { vert.m_XMin = float(value); }
    int32_t get_minX() const { return int32_t(vert.m_XMin); }
    void set_minX(int32_t value) { vert.set_xMin(float(value)); }
    int32_t get_maxX() const { return int32_t(vert.m_XMin + vert.m_Width); }
    void set_maxX(int32_t value) { vert.set_xMax(float(value)); }
    int32_t get_minY() const { return ascent + int32_t(vert.m_YMin + vert.m_Height); }
    void set_minY(int32_t value) { vert.m_Height = float(value - ascent) - vert.m_YMin; }
    int32_t get_maxY() const { return ascent + int32_t(vert.m_YMin); }
    void set_maxY(int32_t value) { vert.set_yMin(float(value - ascent)); }
    Vector2 get_uvBottomLeft() const { return {uv.m_XMin, uv.m_YMin}; }
    void set_uvBottomLeft(Vector2 value);
    Vector2 get_uvTopRight() const { return {uv.m_XMin + uv.m_Width, uv.m_YMin + uv.m_Height}; }
    void set_uvTopRight(Vector2 value);
    Vector2 get_uvBottomRight() const;
    void set_uvBottomRight(Vector2 value);
    Vector2 get_uvTopLeft() const;
    void set_uvTopLeft(Vector2 value);
};

#define ZORVO_TEXTGENERATOR_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)

class TextGenerator : public System::Object
{
    ZORVO_CLASS(TextGenerator, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_TEXTGENERATOR_FIELDS)

    void Ctor() { Ctor(50); }
    void Ctor(int32_t initialCapacity);
    ~TextGenerator() override { Dispose(); }

    bool PopulateIfChanged(const std::u16string& text, const TextGenerationSettings& settings);
    bool PopulateNow(const std::u16string& text, const TextGenerationSettings& settings);
    static TextGenerationSettings CheckSettings(TextGenerationSettings settings);
    void ForgetLastGeneration() { m_HasGenerated = false; }
    float MeasureWidth(const std::u16string& text, TextGenerationSettings settings);
    float MeasureHeight(const std::u16string& text, TextGenerationSettings settings);

    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    int32_t get_fontSizeUsedForBestFit();
    int32_t get_visibleCharacterCount();
    int32_t GetInitialCapacity() const { return m_InitialCapacity; }

    // The results of the last generation, read from native code at most once per generation.
    System::Ref<System::List<UIVertex>> GetVertices();
    System::Ref<System::List<UICharInfo>> GetCharacters();
    System::Ref<System::List<UILineInfo>> GetLines();
    void CopyVerticesTo(System::List<UIVertex>* vertices);
    void CopyCharactersTo(System::List<UICharInfo>* characters);
    void CopyLinesTo(System::List<UILineInfo>* lines);
    System::Ref<System::Array<UIVertex>> GetVerticesArray();
    System::Ref<System::Array<UICharInfo>> GetCharactersArray();
    System::Ref<System::Array<UILineInfo>> GetLinesArray();

    void Dispose();

private:
    std::u16string m_LastString;
    TextGenerationSettings m_LastSettings;
    int m_LastFontInstanceID = 0;
    bool m_HasGenerated = false;
    bool m_LastValid = false;
    int32_t m_InitialCapacity = 50;
    System::Ref<System::List<UIVertex>> m_Verts;
    System::Ref<System::List<UICharInfo>> m_Characters;
    System::Ref<System::List<UILineInfo>> m_Lines;
    bool m_CachedVerts = false;
    bool m_CachedCharacters = false;
    bool m_CachedLines = false;
};

class Font;
using TextureRebuildDelegate = System::Action<>;
using FontTextureRebuiltHandler = System::Action<System::Ref<Font>>;

// A font asset: its glyph queries, its glyph texture requests and the texture-rebuilt notification.
class Font : public Object
{
    ZORVO_CLASS(Font, Object)

    // A new empty font (named when a name is given).
    void Ctor();
    void Ctor(const System::Ref<System::String>& name);
    static System::Ref<Font> CreateDynamicFontFromOSFont(const System::Ref<System::String>& name, int32_t size);
    static System::Ref<Font> CreateDynamicFontFromOSFont(const System::Ref<System::Array<System::Ref<System::String>>>& names,
                                                         int32_t size);
    static System::Ref<System::Array<System::Ref<System::String>>> GetOSInstalledFontNames();

    System::Ref<Object> get_material();
    void set_material(Object* material);
    bool HasCharacter(char16_t c);
    System::Ref<System::Array<System::Ref<System::String>>> get_fontNames();
    void set_fontNames(const System::Ref<System::Array<System::Ref<System::String>>>& names);
    System::Ref<System::Array<CharacterInfo>> get_characterInfo();
    void set_characterInfo(const System::Ref<System::Array<CharacterInfo>>& records);
    void RequestCharactersInTexture(System::String* characters) { RequestCharactersInTexture(characters, 0, 0); }
    void RequestCharactersInTexture(System::String* characters, int32_t size) { RequestCharactersInTexture(characters, size, 0); }
    void RequestCharactersInTexture(System::String* characters, int32_t size, int32_t style);
    bool GetCharacterInfo(char16_t c, CharacterInfo& info) { return GetCharacterInfo(c, info, 0, 0); }
    bool GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size) { return GetCharacterInfo(c, info, size, 0); }
    bool GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size, int32_t style);
    bool get_dynamic();
    int32_t get_ascent();
    int32_t get_lineHeight();
    int32_t get_fontSize();
    static int32_t GetVertexCapacityForString(System::String* text);

    static void add_textureRebuilt(const System::Ref<FontTextureRebuiltHandler>& handler);
    static void remove_textureRebuilt(const System::Ref<FontTextureRebuiltHandler>& handler);
    // Deprecated in favour of textureRebuilt, kept for old script code.
    System::Ref<TextureRebuildDelegate> get_textureRebuildCallback() { return m_TextureRebuildCallback; }
    void set_textureRebuildCallback(const System::Ref<TextureRebuildDelegate>& callback) { m_TextureRebuildCallback = callback; }
    void add_m_FontTextureRebuildCallback(const System::Ref<TextureRebuildDelegate>& callback);
    void remove_m_FontTextureRebuildCallback(const System::Ref<TextureRebuildDelegate>& callback);
    // Called by the engine after a font's glyph texture was rebuilt.
    static void InvokeTextureRebuilt_Internal(Font* font);

private:
    System::Ref<TextureRebuildDelegate> m_TextureRebuildCallback;
};

// 4 per character and 4 more: the vertices a string can need.
int32_t Font_GetVertexCapacityForString(const System::String* text);

void RegisterTextGeneratorInternalCalls();
} // namespace ZorvoEngine
