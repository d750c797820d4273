#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontCharacters.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/RichText.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

ZORVO_DEFINE_VALUE_TYPE_IN(CharacterInfo, "ZorvoEngine.dll", "ZorvoEngine", "CharacterInfo")
{
    b.AddField("index", offsetof(CharacterInfo, index), System::TypeRefOf<int32_t>(), System::kFieldPublic);
    b.AddField("uv", offsetof(CharacterInfo, uv), System::TypeRefOf<Rect>(), System::kFieldPublic);
    b.AddField("vert", offsetof(CharacterInfo, vert), System::TypeRefOf<Rect>(), System::kFieldPublic);
    b.AddField("width", offsetof(CharacterInfo, width), System::TypeRefOf<float>(), System::kFieldPublic);
    b.AddField("size", offsetof(CharacterInfo, size), System::TypeRefOf<int32_t>(), System::kFieldPublic);
    b.AddField("style", offsetof(CharacterInfo, style), System::TypeRefOf<int32_t>(), System::kFieldPublic);
    b.AddField("flipped", offsetof(CharacterInfo, flipped), System::TypeRefOf<bool>(), System::kFieldPublic);
    b.AddField("ascent", offsetof(CharacterInfo, ascent), System::TypeRefOf<int32_t>(), System::kFieldPublic);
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
namespace
{
// The two corners a flipped glyph swaps: (xMin, yMax) when leftTop, (xMax, yMin) otherwise.
Vector2 SwappedUVCorner(const Rect& uv, bool leftTop)
{
    return leftTop ? Vector2{uv.m_XMin, uv.m_YMin + uv.m_Height} : Vector2{uv.m_XMin + uv.m_Width, uv.m_YMin};
}

void SetSwappedUVCorner(Rect& uv, Vector2 value, bool leftTop)
{
    if (leftTop)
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
} // namespace

Vector2 CharacterInfo::get_uvBottomRight() const { return SwappedUVCorner(uv, flipped); }
void CharacterInfo::set_uvBottomRight(Vector2 value) { SetSwappedUVCorner(uv, value, flipped); }
Vector2 CharacterInfo::get_uvTopLeft() const { return SwappedUVCorner(uv, !flipped); }
void CharacterInfo::set_uvTopLeft(Vector2 value) { SetSwappedUVCorner(uv, value, !flipped); }

ZORVO_DEFINE_CLASS_IN(TextGenerator, "ZorvoEngine.dll", "ZorvoEngine", "TextGenerator")
{
    ZORVO_FIELDS(ZORVO_TEXTGENERATOR_FIELDS)
    ZORVO_CTOR()
}

void TextGenerator::Ctor(int32_t initialCapacity)
{
    m_InitialCapacity = initialCapacity;
    m_Verts = System::List<UIVertex>::New((initialCapacity + 1) * 4);
    m_Characters = System::List<UICharInfo>::New(initialCapacity + 1);
    m_Lines = System::List<UILineInfo>::New(20);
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
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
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
    return InternalCallResult<Rect>(
        ZORVO_ICALL(void(TextGenerator*, Rect*), "ZorvoEngine.TextGenerator::INTERNAL_get_rectExtents()"), this);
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

System::Ref<System::List<UIVertex>> TextGenerator::GetVertices()
{
    if (!m_CachedVerts)
    {
        CopyVerticesTo(m_Verts.Get());
        m_CachedVerts = true;
    }
    return m_Verts;
}
System::Ref<System::List<UICharInfo>> TextGenerator::GetCharacters()
{
    if (!m_CachedCharacters)
    {
        CopyCharactersTo(m_Characters.Get());
        m_CachedCharacters = true;
    }
    return m_Characters;
}
System::Ref<System::List<UILineInfo>> TextGenerator::GetLines()
{
    if (!m_CachedLines)
    {
        CopyLinesTo(m_Lines.Get());
        m_CachedLines = true;
    }
    return m_Lines;
}
void TextGenerator::CopyVerticesTo(System::List<UIVertex>* vertices)
{
    ZORVO_ICALL(void(TextGenerator*, System::List<UIVertex>*), "ZorvoEngine.TextGenerator::GetVerticesInternal()")(this, vertices);
}
void TextGenerator::CopyCharactersTo(System::List<UICharInfo>* characters)
{
    ZORVO_ICALL(void(TextGenerator*, System::List<UICharInfo>*), "ZorvoEngine.TextGenerator::GetCharactersInternal()")(this, characters);
}
void TextGenerator::CopyLinesTo(System::List<UILineInfo>* lines)
{
    ZORVO_ICALL(void(TextGenerator*, System::List<UILineInfo>*), "ZorvoEngine.TextGenerator::GetLinesInternal()")(this, lines);
}
System::Ref<System::Array<UIVertex>> TextGenerator::GetVerticesArray()
{
    return ZORVO_ICALL(System::Ref<System::Array<UIVertex>>(TextGenerator*), "ZorvoEngine.TextGenerator::GetVerticesArray()")(this);
}
System::Ref<System::Array<UICharInfo>> TextGenerator::GetCharactersArray()
{
    return ZORVO_ICALL(System::Ref<System::Array<UICharInfo>>(TextGenerator*), "ZorvoEngine.TextGenerator::GetCharactersArray()")(this);
}
System::Ref<System::Array<UILineInfo>> TextGenerator::GetLinesArray()
{
    return ZORVO_ICALL(System::Ref<System::Array<UILineInfo>>(TextGenerator*), "ZorvoEngine.TextGenerator::GetLinesArray()")(this);
}

// ---- The script font ----

ZORVO_DEFINE_CLASS_IN(Font, "ZorvoEngine.dll", "ZorvoEngine", "Font")
{
    ZORVO_CTOR()
}

namespace
{
System::Ref<FontTextureRebuiltHandler>& FontTextureRebuiltHandlers()
{
    static System::Ref<FontTextureRebuiltHandler>* handlers = new System::Ref<FontTextureRebuiltHandler>();
    return *handlers;
}
} // namespace

void Font::Ctor()
{
    Object::Ctor();
    ZORVO_ICALL(void(ScriptingObjectPtr, const System::String*), "ZorvoEngine.Font::Internal_CreateFont(ZorvoEngine.Font,System.String)")(this, nullptr);
}
void Font::Ctor(const System::Ref<System::String>& name)
{
    Object::Ctor();
    ZORVO_ICALL(void(ScriptingObjectPtr, const System::String*), "ZorvoEngine.Font::Internal_CreateFont(ZorvoEngine.Font,System.String)")(this, name.Get());
}
System::Ref<Font> Font::CreateDynamicFontFromOSFont(const System::Ref<System::String>& name, int32_t size)
{
    System::Ref<System::Array<System::Ref<System::String>>> names = System::Array<System::Ref<System::String>>::New(1);
    names->Data()[0] = name;
    return CreateDynamicFontFromOSFont(names, size);
}
System::Ref<Font> Font::CreateDynamicFontFromOSFont(const System::Ref<System::Array<System::Ref<System::String>>>& names,
                                                    int32_t size)
{
    System::Ref<Font> font = System::NewUninitialized<Font>();
    font->Object::Ctor();
    ZORVO_ICALL(void(ScriptingObjectPtr, const System::Array<System::Ref<System::String>>*, int32_t),
                "ZorvoEngine.Font::Internal_CreateDynamicFont(ZorvoEngine.Font,System.String[],System.Int32)")(font.Get(), names.Get(), size);
    return font;
}
System::Ref<System::Array<System::Ref<System::String>>> Font::GetOSInstalledFontNames()
{
    return ZORVO_ICALL(System::Ref<System::Array<System::Ref<System::String>>>(), "ZorvoEngine.Font::GetOSInstalledFontNames()")();
}
System::Ref<Object> Font::get_material()
{
    System::Ref<System::Object> material = ZORVO_ICALL(System::Ref<System::Object>(ScriptingObjectPtr), "ZorvoEngine.Font::get_material()")(this);
    return System::Ref<Object>(static_cast<Object*>(material.Get()));
}
void Font::set_material(Object* material)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, ScriptingObjectPtr), "ZorvoEngine.Font::set_material(ZorvoEngine.Material)")(this, material);
}
bool Font::HasCharacter(char16_t c)
{
    return ZORVO_ICALL(int32_t(ScriptingObjectPtr, char16_t), "ZorvoEngine.Font::HasCharacter(System.Char)")(this, c) != 0;
}
System::Ref<System::Array<System::Ref<System::String>>> Font::get_fontNames()
{
    return ZORVO_ICALL(System::Ref<System::Array<System::Ref<System::String>>>(ScriptingObjectPtr), "ZorvoEngine.Font::get_fontNames()")(this);
}
void Font::set_fontNames(const System::Ref<System::Array<System::Ref<System::String>>>& names)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, const System::Array<System::Ref<System::String>>*), "ZorvoEngine.Font::set_fontNames(System.String[])")(this, names.Get());
}
System::Ref<System::Array<CharacterInfo>> Font::get_characterInfo()
{
    return ZORVO_ICALL(System::Ref<System::Array<CharacterInfo>>(ScriptingObjectPtr), "ZorvoEngine.Font::get_characterInfo()")(this);
}
void Font::set_characterInfo(const System::Ref<System::Array<CharacterInfo>>& records)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, const System::Array<CharacterInfo>*), "ZorvoEngine.Font::set_characterInfo(ZorvoEngine.CharacterInfo[])")(this, records.Get());
}
void Font::RequestCharactersInTexture(System::String* characters, int32_t size, int32_t style)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, const System::String*, int32_t, int32_t),
                "ZorvoEngine.Font::RequestCharactersInTexture(System.String,System.Int32,ZorvoEngine.FontStyle)")(this, characters, size, style);
}
bool Font::GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size, int32_t style)
{
    return ZORVO_ICALL(int32_t(ScriptingObjectPtr, char16_t, CharacterInfo*, int32_t, int32_t),
                       "ZorvoEngine.Font::GetCharacterInfo(System.Char,ZorvoEngine.CharacterInfo&,System.Int32,ZorvoEngine.FontStyle)")(
               this, c, &info, size, style) != 0;
}
bool Font::get_dynamic() { return ZORVO_ICALL(int32_t(ScriptingObjectPtr), "ZorvoEngine.Font::get_dynamic()")(this) != 0; }
int32_t Font::get_ascent() { return ZORVO_ICALL(int32_t(ScriptingObjectPtr), "ZorvoEngine.Font::get_ascent()")(this); }
int32_t Font::get_lineHeight() { return ZORVO_ICALL(int32_t(ScriptingObjectPtr), "ZorvoEngine.Font::get_lineHeight()")(this); }
int32_t Font::get_fontSize() { return ZORVO_ICALL(int32_t(ScriptingObjectPtr), "ZorvoEngine.Font::get_fontSize()")(this); }
int32_t Font::GetVertexCapacityForString(System::String* text) { return Font_GetVertexCapacityForString(text); }

void Font::add_textureRebuilt(const System::Ref<FontTextureRebuiltHandler>& handler)
{
    FontTextureRebuiltHandlers() = System::Delegate::Combine(FontTextureRebuiltHandlers(), handler);
}
void Font::remove_textureRebuilt(const System::Ref<FontTextureRebuiltHandler>& handler)
{
    FontTextureRebuiltHandlers() = System::Delegate::Remove(FontTextureRebuiltHandlers(), handler);
}
void Font::add_m_FontTextureRebuildCallback(const System::Ref<TextureRebuildDelegate>& callback)
{
    m_TextureRebuildCallback = System::Delegate::Combine(m_TextureRebuildCallback, callback);
}
void Font::remove_m_FontTextureRebuildCallback(const System::Ref<TextureRebuildDelegate>& callback)
{
    m_TextureRebuildCallback = System::Delegate::Remove(m_TextureRebuildCallback, callback);
}
void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    // The handlers may change the event while it runs: the current list is held for the call.
    System::Ref<FontTextureRebuiltHandler> handlers = FontTextureRebuiltHandlers();
    if (handlers.Get() != nullptr)
        handlers->Invoke(System::Ref<Font>(font));
    if (font == nullptr)
        RaiseNullReferenceException("(null)");
    System::Ref<TextureRebuildDelegate> own = font->m_TextureRebuildCallback;
    if (own.Get() != nullptr)
        own->Invoke();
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

template<class T>
void TextGenCopyToList(System::List<T>* list, const void* records, size_t count)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    CopyIntoScriptList(*list, static_cast<const T*>(records), int32_t(count));
}
template<class T>
System::Ref<System::Array<T>> TextGenCopyToArray(const void* records, int32_t count)
{
    System::Ref<System::Array<T>> out = System::Array<T>::New(std::max(count, 0));
    if (count > 0)
        std::memcpy(static_cast<void*>(out->Data()), records, sizeof(T) * size_t(count));
    return out;
}

static_assert(sizeof(::UIVertex) == sizeof(UIVertex) && sizeof(::UICharInfo) == sizeof(UICharInfo) &&
                  sizeof(::UILineInfo) == sizeof(UILineInfo),
              "script records have the native layout");

// The list copies take the native lists as they stand; the arrays and counts only a valid layout.
void TextGenerator_GetVerticesInternal(TextGenerator* self, System::List<UIVertex>* list)
{
    NativeTextGenerator& g = TextGenRef(self);
    TextGenCopyToList(list, g.GetVertices().data(), g.GetVertices().size());
}
void TextGenerator_GetCharactersInternal(TextGenerator* self, System::List<UICharInfo>* list)
{
    NativeTextGenerator& g = TextGenRef(self);
    TextGenCopyToList(list, g.GetCharacters().data(), g.GetCharacters().size());
}
void TextGenerator_GetLinesInternal(TextGenerator* self, System::List<UILineInfo>* list)
{
    NativeTextGenerator& g = TextGenRef(self);
    TextGenCopyToList(list, g.GetLines().data(), g.GetLines().size());
}
System::Ref<System::Array<UIVertex>> TextGenerator_GetVerticesArray(TextGenerator* self)
{
    NativeTextGenerator& g = TextGenRef(self);
    const int32_t n = g.IsValid() ? std::min<int32_t>(g.GetVertexCount(), int32_t(g.GetVertices().size())) : 0;
    return TextGenCopyToArray<UIVertex>(g.GetVertices().data(), n);
}
System::Ref<System::Array<UICharInfo>> TextGenerator_GetCharactersArray(TextGenerator* self)
{
    NativeTextGenerator& g = TextGenRef(self);
    return TextGenCopyToArray<UICharInfo>(g.GetCharacters().data(), g.IsValid() ? int32_t(g.GetCharacters().size()) : 0);
}
System::Ref<System::Array<UILineInfo>> TextGenerator_GetLinesArray(TextGenerator* self)
{
    NativeTextGenerator& g = TextGenRef(self);
    return TextGenCopyToArray<UILineInfo>(g.GetLines().data(), g.IsValid() ? int32_t(g.GetLines().size()) : 0);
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

void FontBindWrapper(ScriptingObjectPtr self, ::Object* object)
{
    if (object == nullptr || self == nullptr)
        return;
    SetManagedInstanceID(self, object->GetInstanceID());
    SetCachedNativePointer(self, object);
    object->SetCachedScriptingObject(self);
}

System::Ref<System::Array<System::Ref<System::String>>> FontNamesToScript(const std::vector<std::string>& names)
{
    System::Ref<System::Array<System::Ref<System::String>>> out =
        System::Array<System::Ref<System::String>>::New(int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        out->Data()[i] = ScriptingStringNew(names[i].c_str());
    return out;
}

std::vector<std::string> FontNamesFromScript(const System::Array<System::Ref<System::String>>* names)
{
    std::vector<std::string> out;
    const int32_t n = names != nullptr ? names->GetLength() : 0;
    for (int32_t i = 0; i < n; ++i)
        out.push_back(ScriptingStringToUtf8(names->Data()[i].Get()));
    return out;
}

System::Ref<System::Array<System::Ref<System::String>>> Font_GetOSInstalledFontNames()
{
    std::vector<std::string> names;
    GetOSFontNames(names);
    return FontNamesToScript(names);
}

void Font_Internal_CreateFont(ScriptingObjectPtr self, const System::String* name)
{
    ::Object* object = ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return;
    object->ResetToDefaults();
    object->PostLoad(kPostLoadCreated);
    object->SetName(name != nullptr ? ScriptingStringToUtf8(name).c_str() : "");
    FontBindWrapper(self, object);
}

void Font_Internal_CreateDynamicFont(ScriptingObjectPtr self, const System::Array<System::Ref<System::String>>* names,
                                     int32_t size)
{
    FontBindWrapper(self, TextRenderingPrivate::CreateDynamicFont(FontNamesFromScript(names), size));
}

System::Ref<System::Object> Font_get_material(ScriptingObjectPtr self)
{
    ::Material* material = TextGenFontOf(self).GetMaterial();
    return material != nullptr ? System::Ref<System::Object>(GetScriptingObjectOf(static_cast<::Object*>(material))) : System::Ref<System::Object>();
}
void Font_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    TextRenderingPrivate::Font& font = TextGenFontOf(self);
    font.SetMaterial(material != nullptr ? dynamic_object_cast<::Material>(FindObjectInRegistry(GetManagedInstanceID(material)))
                                         : nullptr);
}
System::Ref<System::Array<System::Ref<System::String>>> Font_get_fontNames(ScriptingObjectPtr self)
{
    return FontNamesToScript(TextGenFontOf(self).GetFontNames());
}
void Font_set_fontNames(ScriptingObjectPtr self, const System::Array<System::Ref<System::String>>* names)
{
    TextGenFontOf(self).SetFontNames(FontNamesFromScript(names));
}
System::Ref<System::Array<CharacterInfo>> Font_get_characterInfo(ScriptingObjectPtr self)
{
    TextRenderingPrivate::Font& font = TextGenFontOf(self);
    const dynamic_array<::CharacterInfo>& rects = font.GetCharacterRects();
    System::Ref<System::Array<CharacterInfo>> out = System::Array<CharacterInfo>::New(int32_t(rects.size()));
    for (size_t i = 0; i < rects.size(); ++i)
    {
        const ::CharacterInfo& r = rects[i];
        CharacterInfo& c = out->Data()[i];
        c.index = int32_t(r.index);
        c.uv = {r.uv.x, r.uv.y, r.uv.width, r.uv.height};
        c.vert = {r.vert.x, r.vert.y, r.vert.width, r.vert.height};
        c.width = r.width;
        c.size = r.size;
        c.style = r.style;
        c.flipped = r.flipped;
        c.ascent = int32_t(font.GetAscent());
    }
    return out;
}
void Font_set_characterInfo(ScriptingObjectPtr self, const System::Array<CharacterInfo>* records)
{
    TextRenderingPrivate::Font& font = TextGenFontOf(self);
    std::vector<::CharacterInfo> rects;
    const int32_t n = records != nullptr ? records->GetLength() : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const CharacterInfo& c = records->Data()[i];
        ::CharacterInfo r;
        r.index = uint32_t(c.index);
        r.uv = Rectf(c.uv.m_XMin, c.uv.m_YMin, c.uv.m_Width, c.uv.m_Height);
        r.vert = Rectf(c.vert.m_XMin, c.vert.m_YMin, c.vert.m_Width, c.vert.m_Height);
        r.width = c.width;
        r.size = c.size;
        r.style = c.style;
        r.flipped = c.flipped;
        rects.push_back(r);
    }
    font.SetCharacterRects(rects.data(), rects.size());
}

// The engine tells script code of a rebuilt glyph texture through the font's wrapper.
void FontTextureRebuiltToScript(TextRenderingPrivate::Font& font)
{
    ScriptingObjectPtr wrapper = GetScriptingObjectOf(&font);
    Font::InvokeTextureRebuilt_Internal(dynamic_cast<Font*>(wrapper));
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
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::GetVerticesInternal", &TextGenerator_GetVerticesInternal);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::GetCharactersInternal", &TextGenerator_GetCharactersInternal);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::GetLinesInternal", &TextGenerator_GetLinesInternal);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::GetVerticesArray", &TextGenerator_GetVerticesArray);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::GetCharactersArray", &TextGenerator_GetCharactersArray);
    RegisterTypedInternalCall("ZorvoEngine.TextGenerator::GetLinesArray", &TextGenerator_GetLinesArray);
    RegisterTypedInternalCall("ZorvoEngine.Font::GetOSInstalledFontNames", &Font_GetOSInstalledFontNames);
    RegisterTypedInternalCall("ZorvoEngine.Font::Internal_CreateFont", &Font_Internal_CreateFont);
    RegisterTypedInternalCall("ZorvoEngine.Font::Internal_CreateDynamicFont", &Font_Internal_CreateDynamicFont);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_material", &Font_get_material);
    RegisterTypedInternalCall("ZorvoEngine.Font::set_material", &Font_set_material);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_fontNames", &Font_get_fontNames);
    RegisterTypedInternalCall("ZorvoEngine.Font::set_fontNames", &Font_set_fontNames);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_characterInfo", &Font_get_characterInfo);
    RegisterTypedInternalCall("ZorvoEngine.Font::set_characterInfo", &Font_set_characterInfo);
    SetFontTextureRebuiltHook(&FontTextureRebuiltToScript);
    RegisterTypedInternalCall("ZorvoEngine.Font::HasCharacter", &Font_HasCharacter);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_dynamic", &Font_get_dynamic);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_ascent", &Font_get_ascent);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_lineHeight", &Font_get_lineHeight);
    RegisterTypedInternalCall("ZorvoEngine.Font::get_fontSize", &Font_get_fontSize);
    RegisterTypedInternalCall("ZorvoEngine.Font::RequestCharactersInTexture", &Font_RequestCharactersInTexture);
    RegisterTypedInternalCall("ZorvoEngine.Font::GetCharacterInfo", &Font_GetCharacterInfo);
}
} // namespace ZorvoEngine
