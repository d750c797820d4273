#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontCharacters.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/RichText.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <algorithm>
#include <cmath>

namespace ZorvoEngine
{
using System::Ref;

namespace
{
int TextGenFontID(System::Object* font)
{
    return font != nullptr ? GetManagedInstanceID(font) : 0;
}

bool TextGenColorEquals(const Color& a, const Color& b)
{
    return Mathf::Approximately(a.r, b.r) && Mathf::Approximately(a.g, b.g) && Mathf::Approximately(a.b, b.b) &&
           Mathf::Approximately(a.a, b.a);
}

// A live font, or none when the wrapper is null or its object is gone.
TextRenderingPrivate::Font* TextGenLiveFont(System::Object* font)
{
    if (font == nullptr)
        return nullptr;
    return dynamic_cast<TextRenderingPrivate::Font*>(static_cast<::Object*>(GetCachedNativePointer(font)));
}
} // namespace

bool TextGenerationSettings::Equals(const TextGenerationSettings& o) const
{
    return EqualsExceptFont(o) && TextGenFontID(font) == TextGenFontID(o.font);
}

bool TextGenerationSettings::EqualsExceptFont(const TextGenerationSettings& o) const
{
    return TextGenColorEquals(color, o.color) && fontSize == o.fontSize && Mathf::Approximately(scaleFactor, o.scaleFactor) &&
           resizeTextMinSize == o.resizeTextMinSize && resizeTextMaxSize == o.resizeTextMaxSize &&
           Mathf::Approximately(lineSpacing, o.lineSpacing) && fontStyle == o.fontStyle && richText == o.richText &&
           textAnchor == o.textAnchor && resizeTextForBestFit == o.resizeTextForBestFit &&
           updateBounds == o.updateBounds && horizontalOverflow == o.horizontalOverflow &&
           verticalOverflow == o.verticalOverflow &&
           Mathf::Approximately(generationExtents.x, o.generationExtents.x) &&
           Mathf::Approximately(generationExtents.y, o.generationExtents.y) &&
           Mathf::Approximately(pivot.x, o.pivot.x) && Mathf::Approximately(pivot.y, o.pivot.y);
}

void CharacterInfo::set_glyphPixelHeight(int32_t value)
{
    const float bottom = vert.m_YMin + vert.m_Height;
    vert.m_Height = -float(value);
    vert.m_YMin = bottom - vert.m_Height;
}
void CharacterInfo::set_uvBottomLeft(Vector2 value)
{
    uv.set_xMin(value.x);
    uv.set_yMin(value.y);
}
void CharacterInfo::set_uvTopRight(Vector2 value)
{
    uv.set_xMax(value.x);
    uv.set_yMax(value.y);
}
Vector2 CharacterInfo::get_uvBottomRight() const
{
    return flipped ? Vector2{uv.m_XMin, uv.m_YMin + uv.m_Height} : Vector2{uv.m_XMin + uv.m_Width, uv.m_YMin};
}
void CharacterInfo::set_uvBottomRight(Vector2 value)
{
    if (flipped)
    {
        uv.set_xMin(value.x);
        uv.set_yMax(value.y);
    }
    else
    {
        uv.set_xMax(value.x);
        uv.set_yMin(value.y);
    }
}
Vector2 CharacterInfo::get_uvTopLeft() const
{
    return flipped ? Vector2{uv.m_XMin + uv.m_Width, uv.m_YMin} : Vector2{uv.m_XMin, uv.m_YMin + uv.m_Height};
}
void CharacterInfo::set_uvTopLeft(Vector2 value)
{
    if (flipped)
    {
        uv.set_xMax(value.x);
        uv.set_yMin(value.y);
    }
    else
    {
        uv.set_xMin(value.x);
        uv.set_yMax(value.y);
    }
}

ZORVO_DEFINE_CLASS_IN(TextGenerator, "ZorvoEngine.dll", "ZorvoEngine", "TextGenerator")
{
    ZORVO_FIELDS(ZORVO_TEXTGENERATOR_FIELDS)
    ZORVO_CTOR()
}

void TextGenerator::Ctor(int32_t initialCapacity)
{
    m_InitialCapacity = initialCapacity;
    ZORVO_ICALL(void(TextGenerator*), "ZorvoEngine.TextGenerator::Init()")(this);
}

void TextGenerator::Dispose()
{
    // The wrapper may go after the calls were unregistered (process end): then there is nothing to call.
    using Fn = void(TextGenerator*);
    if (Fn* dispose = System::ResolveTypedInternalCall<Fn>("ZorvoEngine.TextGenerator::Dispose_cpp()"))
        dispose(this);
}

bool TextGenerator::PopulateIfChanged(const std::u16string& text, const TextGenerationSettings& settings)
{
    if (m_HasGenerated && text == m_LastString && settings.EqualsExceptFont(m_LastSettings) &&
        TextGenFontID(settings.font) == m_LastFontInstanceID)
        return m_LastValid;
    return PopulateNow(text, settings);
}

bool TextGenerator::PopulateNow(const std::u16string& text, const TextGenerationSettings& settings)
{
    m_LastString = text;
    m_HasGenerated = true;
    // The font is remembered by instance ID only: its wrapper may be gone by the next call.
    m_LastSettings = settings;
    m_LastSettings.font = nullptr;
    m_LastFontInstanceID = TextGenFontID(settings.font);
    TextGenerationSettings s = CheckSettings(settings);
    using Fn = bool(TextGenerator*, const char16_t*, int32_t, System::Object*, const Color*, int32_t, float, float,
                    int32_t, bool, bool, int32_t, int32_t, int32_t, int32_t, bool, int32_t, float, float, float, float,
                    bool);
    m_LastValid = ZORVO_ICALL(Fn, "ZorvoEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp()")(
        this, text.data(), int32_t(text.size()), s.font, &s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle,
        s.richText, s.resizeTextForBestFit, s.resizeTextMinSize, s.resizeTextMaxSize, s.verticalOverflow,
        s.horizontalOverflow, s.updateBounds, s.textAnchor, s.generationExtents.x, s.generationExtents.y, s.pivot.x,
        s.pivot.y, s.generateOutOfBounds);
    return m_LastValid;
}

TextGenerationSettings TextGenerator::CheckSettings(TextGenerationSettings settings)
{
    TextRenderingPrivate::Font* font = TextGenLiveFont(settings.font);
    if (font != nullptr && font->IsDynamic())
        return settings;
    if (settings.fontSize != 0 || settings.fontStyle != 0)
    {
        Debug::LogWarning(System::String::New("Font size and style overrides are only supported for dynamic fonts."));
        settings.fontSize = 0;
        settings.fontStyle = 0;
    }
    if (settings.resizeTextForBestFit)
    {
        Debug::LogWarning(System::String::New("BestFit is only supported for dynamic fonts."));
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

float TextGenerator::MeasureWidth(const std::u16string& text, TextGenerationSettings settings)
{
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    PopulateIfChanged(text, settings);
    return get_rectExtents().get_width();
}

float TextGenerator::MeasureHeight(const std::u16string& text, TextGenerationSettings settings)
{
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    PopulateIfChanged(text, settings);
    return get_rectExtents().get_height();
}

Rect TextGenerator::get_rectExtents()
{
    Rect r = {0, 0, 0, 0};
    ZORVO_ICALL(void(TextGenerator*, Rect*), "ZorvoEngine.TextGenerator::INTERNAL_get_rectExtents()")(this, &r);
    return r;
}
int32_t TextGenerator::get_vertexCount()
{
    return ZORVO_ICALL(int32_t(TextGenerator*), "ZorvoEngine.TextGenerator::get_vertexCount()")(this);
}
int32_t TextGenerator::get_characterCount()
{
    return ZORVO_ICALL(int32_t(TextGenerator*), "ZorvoEngine.TextGenerator::get_characterCount()")(this);
}
int32_t TextGenerator::get_lineCount()
{
    return ZORVO_ICALL(int32_t(TextGenerator*), "ZorvoEngine.TextGenerator::get_lineCount()")(this);
}
int32_t TextGenerator::get_fontSizeUsedForBestFit()
{
    return ZORVO_ICALL(int32_t(TextGenerator*), "ZorvoEngine.TextGenerator::get_fontSizeUsedForBestFit()")(this);
}
int32_t TextGenerator::get_visibleCharacterCount()
{
    if (m_LastString.empty())
        return 0;
    return std::min(int32_t(m_LastString.size()), std::max(0, (get_vertexCount() - 4) / 4));
}

int32_t Font_GetVertexCapacityForString(const System::String* text)
{
    if (text == nullptr)
        RaiseNullReferenceException("(null)");
    return text->Length() * 4 + 4;
}

namespace
{
// ---- Native side of the text generator ----

NativeTextGenerator& TextGenRef(TextGenerator* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<NativeTextGenerator*>(self->m_Ptr);
}

void TextGenerator_Init(TextGenerator* self)
{
    self->m_Ptr = ZORVO_NEW(NativeTextGenerator, kMemFont)();
}

void TextGenerator_Dispose_cpp(TextGenerator* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    ZORVO_DELETE(static_cast<NativeTextGenerator*>(self->m_Ptr), kMemFont);
    self->m_Ptr = nullptr;
}

uint8_t TextGenChannel(float v)
{
    if (!(v > 0.0f))
        return 0;
    return v >= 1.0f ? 255 : uint8_t(std::lround(v * 255.0f));
}

bool TextGenerator_Populate(TextGenerator* self, const char16_t* text, int32_t count, System::Object* font,
                            const Color* color, int32_t fontSize, float scaleFactor, float lineSpacing, int32_t style,
                            bool richText, bool bestFit, int32_t minSize, int32_t maxSize, int32_t verticalOverflow,
                            int32_t horizontalOverflow, bool updateBounds, int32_t anchor, float extentsX,
                            float extentsY, float pivotX, float pivotY, bool generateOutOfBounds)
{
    NativeTextGenerator& generator = TextGenRef(self);
    ::TextGenerationSettings s;
    s.font = TextGenLiveFont(font);
    s.color = ColorRGBA32(TextGenChannel(color->r), TextGenChannel(color->g), TextGenChannel(color->b),
                          TextGenChannel(color->a));
    s.fontSize = fontSize;
    s.scaleFactor = scaleFactor;
    s.lineSpacing = lineSpacing;
    s.fontStyle = style;
    s.richText = richText;
    s.bestFit = bestFit;
    s.minSize = minSize;
    s.maxSize = maxSize;
    s.verticalOverflow = verticalOverflow;
    s.horizontalOverflow = horizontalOverflow;
    s.updateBounds = updateBounds;
    s.anchor = anchor;
    s.extents = Vector2f(extentsX, extentsY);
    s.pivot = Vector2f(pivotX, pivotY);
    s.generateOutOfBounds = generateOutOfBounds;
    generator.Populate(reinterpret_cast<const uint16_t*>(text), std::max(0, count), s);
    return generator.IsValid();
}

void TextGenerator_get_rectExtents(TextGenerator* self, Rect* out)
{
    NativeTextGenerator& g = TextGenRef(self);
    *out = {0.0f, 0.0f, g.GetRectWidth(), g.GetRectHeight()};
}
int32_t TextGenerator_get_vertexCount(TextGenerator* self)
{
    NativeTextGenerator& g = TextGenRef(self);
    return g.IsValid() ? g.GetVertexCount() : 0;
}
int32_t TextGenerator_get_characterCount(TextGenerator* self)
{
    NativeTextGenerator& g = TextGenRef(self);
    return g.IsValid() ? int32_t(g.GetCharacters().size()) : 0;
}
int32_t TextGenerator_get_lineCount(TextGenerator* self)
{
    NativeTextGenerator& g = TextGenRef(self);
    return g.IsValid() ? int32_t(g.GetLines().size()) : 0;
}
int32_t TextGenerator_get_fontSizeUsedForBestFit(TextGenerator* self)
{
    return TextGenRef(self).GetFontSizeUsedForBestFit();
}

// ---- Native side of the font ----

TextRenderingPrivate::Font& TextGenFontOf(ScriptingObjectPtr self)
{
    auto* font = dynamic_cast<TextRenderingPrivate::Font*>(ScriptingNativeObjectOrThrow(self));
    if (font == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    return *font;
}

int32_t Font_HasCharacter(ScriptingObjectPtr self, char16_t c) { return TextGenFontOf(self).HasCharacter(c, 0, 0) ? 1 : 0; }
int32_t Font_get_dynamic(ScriptingObjectPtr self) { return TextGenFontOf(self).IsDynamic() ? 1 : 0; }
int32_t Font_get_ascent(ScriptingObjectPtr self) { return int32_t(TextGenFontOf(self).GetAscent()); }
int32_t Font_get_lineHeight(ScriptingObjectPtr self) { return int32_t(TextGenFontOf(self).GetLineSpacing()); }
int32_t Font_get_fontSize(ScriptingObjectPtr self) { return TextGenFontOf(self).GetFontSize(); }

void Font_RequestCharactersInTexture(ScriptingObjectPtr self, const System::String* text, int32_t size, int32_t style)
{
    TextRenderingPrivate::Font& font = TextGenFontOf(self);
    if (text == nullptr)
        RaiseNullReferenceException("(null)");
    font.RequestCharacters(reinterpret_cast<const uint16_t*>(text->Chars()), text->Length(), size, style,
                           FormatChanges());
}

int32_t Font_GetCharacterInfo(ScriptingObjectPtr self, char16_t c, CharacterInfo* info, int32_t size, int32_t style)
{
    TextRenderingPrivate::Font& font = TextGenFontOf(self);
    if (!font.HasCharacterInTexture(c, size, style))
        return 0;
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(c, size, style, vert, uv, flipped);
    info->index = c;
    info->size = size;
    info->style = style;
    info->vert = {vert.x, vert.y, vert.width, vert.height};
    info->uv = {uv.x, uv.y, uv.width, uv.height};
    info->flipped = flipped;
    info->width = font.GetCharacterAdvance(c, size, style);
    info->ascent = int32_t(font.GetAscent());
    return 1;
}
} // namespace

void RegisterTextGeneratorInternalCalls()
{
    using System::RegisterTypedInternalCall;
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::Init", &TextGenerator_Init);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::Dispose_cpp", &TextGenerator_Dispose_cpp);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", &TextGenerator_Populate);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::INTERNAL_get_rectExtents", &TextGenerator_get_rectExtents);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::get_vertexCount", &TextGenerator_get_vertexCount);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::get_characterCount", &TextGenerator_get_characterCount);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::get_lineCount", &TextGenerator_get_lineCount);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::get_fontSizeUsedForBestFit", &TextGenerator_get_fontSizeUsedForBestFit);
    RegisterTypedInternalCall("ZorvoEngine.Font::HasCharacter", &Font_HasCharacter);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_dynamic", &Font_get_dynamic);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_ascent", &Font_get_ascent);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_lineHeight", &Font_get_lineHeight);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_fontSize", &Font_get_fontSize);
    RegisterTypedInternalCall("ZorvoEngine.Font::RequestCharactersInTexture", &Font_RequestCharactersInTexture);
    RegisterTypedInternalCall("ZorvoEngine.Font::GetCharacterInfo", &Font_GetCharacterInfo);
}
} // namespace ZorvoEngine
