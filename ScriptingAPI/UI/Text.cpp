#include "ScriptingAPI/UI/Text.h"

#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace ZorvoEngine::UI
{
using System::String;

ZORVO_DEFINE_CLASS_IN(TextFontSettings, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "FontData")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(ZORVO_UI_FONT_SETTINGS_FIELDS)
    b.Interface(ISerializationCallbackReceiver::StaticClass());
}

Ref<TextFontSettings> TextFontSettings::get_defaultSettings()
{
    Ref<TextFontSettings> settings = System::New<TextFontSettings>();
    settings->m_FontSize = 14;
    settings->m_FontStyle = 0;
    settings->m_BestFit = false;
    settings->m_MinSize = 10;
    settings->m_MaxSize = 40;
    settings->m_Alignment = 0;
    settings->m_RichText = true;
    settings->m_HorizontalOverflow = 0;
    settings->m_VerticalOverflow = 0;
    settings->m_LineSpacing = 1.0f;
    return settings;
}

void TextFontSettings::OnAfterDeserialize()
{
    m_FontSize = std::clamp(m_FontSize, 0, 300);
    m_MinSize = std::clamp(m_MinSize, 0, 300);
    m_MaxSize = std::clamp(m_MaxSize, 0, 300);
}

ZORVO_DEFINE_UI_CLASS(Text)
{
    ZORVO_FIELDS(ZORVO_UI_TEXT_FIELDS)
    ZORVO_CTOR()
    b.Interface(ISizeSource::StaticClass());
    ZORVO_METHOD(get_text)
    ZORVO_METHOD(set_text)
}

ZORVO_DEFINE_UI_CLASS(TextEllipsis) {}

void Text::Ctor()
{
    MaskAwareGraphic::Ctor();
    m_FontData = TextFontSettings::get_defaultSettings();
    m_Text = String::New("");
    m_LegacyMeshPath = false;
}

void Text::set_font(const Ref<Font>& value)
{
    if (m_FontData->m_Font == value)
        return;
    FontRebuildWatcher::UnwatchText(Ref<Text>(this));
    m_FontData->m_Font = value;
    FontRebuildWatcher::WatchText(Ref<Text>(this));
    MarkAllDirty();
}

Ref<String> Text::get_text() const
{
    return m_Text.Get() != nullptr ? m_Text : String::New("");
}

void Text::set_text(const Ref<String>& value)
{
    // The string the text holds (or null again): nothing changes.
    if (value.Get() == m_Text.Get())
        return;
    if (String::IsNullOrEmpty(value))
    {
        if (String::IsNullOrEmpty(m_Text))
            return;
        m_Text = String::New("");
        MarkVerticesDirty();
        return;
    }
    if (String::Equals(m_Text, value))
        return;
    m_Text = value;
    MarkVerticesDirty();
    MarkLayoutDirty();
}

template<class T>
void Text::SetSetting(T& field, const T& value)
{
    if (!PropertySetHelper::SetValue(field, value))
        return;
    MarkVerticesDirty();
    MarkLayoutDirty();
}

void Text::set_richTextEnabled(bool value) { SetSetting(m_FontData->m_RichText, System::Boolean(value)); }
void Text::set_bestFitEnabled(bool value) { SetSetting(m_FontData->m_BestFit, System::Boolean(value)); }
void Text::set_bestFitMinSize(int32_t value) { SetSetting(m_FontData->m_MinSize, value); }
void Text::set_bestFitMaxSize(int32_t value) { SetSetting(m_FontData->m_MaxSize, value); }
void Text::set_alignment(int32_t value) { SetSetting(m_FontData->m_Alignment, value); }
void Text::set_fontSize(int32_t value) { SetSetting(m_FontData->m_FontSize, value); }
void Text::set_horizontalOverflow(int32_t value) { SetSetting(m_FontData->m_HorizontalOverflow, value); }
void Text::set_verticalOverflow(int32_t value) { SetSetting(m_FontData->m_VerticalOverflow, value); }
void Text::set_lineSpacing(float value) { SetSetting(m_FontData->m_LineSpacing, value); }
void Text::set_fontStyle(int32_t value) { SetSetting(m_FontData->m_FontStyle, value); }

Ref<TextGenerator> Text::get_textGenerator()
{
    if (m_TextCache.GetObject() == nullptr)
    {
        const int32_t length = get_text()->get_Length();
        m_TextCache = length != 0 ? System::New<TextGenerator>(length) : System::New<TextGenerator>();
    }
    return m_TextCache;
}

Ref<TextGenerator> Text::get_layoutTextGenerator()
{
    if (m_TextCacheForLayout.GetObject() == nullptr)
        m_TextCacheForLayout = System::New<TextGenerator>();
    return m_TextCacheForLayout;
}

Ref<Texture> Text::get_mainTexture()
{
    if (Ref<Font> font = get_font())
        if (Ref<Material> material = CheckedCast<Material>(font->get_material()))
            if (Ref<Texture> texture = CheckedCast<Texture>(material->get_mainTexture()))
                return texture;
    if (m_Material)
        if (Ref<Texture> texture = CheckedCast<Texture>(m_Material->get_mainTexture()))
            return texture;
    return Graphic::get_mainTexture();
}

float Text::get_pixelsPerUnit()
{
    Ref<Canvas> canvas = get_canvas();
    if (!canvas)
        return 1.0f;
    Ref<Font> font = get_font();
    if (!font || font->get_dynamic())
        return canvas->get_scaleFactor();
    if (m_FontData->m_FontSize <= 0 || font->get_fontSize() <= 0)
        return 1.0f;
    return float(font->get_fontSize()) / float(m_FontData->m_FontSize);
}

TextGenerationSettings Text::BuildGenerationSettings(Vector2 extents)
{
    TextGenerationSettings settings{};
    settings.generationExtents = extents;
    Ref<Font> font = get_font();
    if (font && font->get_dynamic())
    {
        settings.fontSize = m_FontData->m_FontSize;
        settings.resizeTextMinSize = m_FontData->m_MinSize;
        settings.resizeTextMaxSize = m_FontData->m_MaxSize;
    }
    settings.textAnchor = m_FontData->m_Alignment;
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = get_color();
    settings.font = font.Get();
    settings.pivot = get_rectTransform()->get_pivot();
    settings.richText = m_FontData->m_RichText;
    settings.lineSpacing = m_FontData->m_LineSpacing;
    settings.fontStyle = m_FontData->m_FontStyle;
    settings.resizeTextForBestFit = m_FontData->m_BestFit;
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData->m_HorizontalOverflow;
    settings.verticalOverflow = m_FontData->m_VerticalOverflow;
    return settings;
}

Vector2 Text::AnchorPivotFor(int32_t alignment)
{
    switch (alignment)
    {
    case 0: return {0.0f, 1.0f};
    case 1: return {0.5f, 1.0f};
    case 2: return {1.0f, 1.0f};
    case 3: return {0.0f, 0.5f};
    case 4: return {0.5f, 0.5f};
    case 5: return {1.0f, 0.5f};
    case 6: return {0.0f, 0.0f};
    case 7: return {0.5f, 0.0f};
    case 8: return {1.0f, 0.0f};
    default: return {0.0f, 0.0f};
    }
}

void Text::OnFontTextureRebuilt()
{
    if (IsDestroyed())
    {
        FontRebuildWatcher::UnwatchText(Ref<Text>(this));
        return;
    }
    if (m_DisableFontTextureRebuiltCallback)
        return;
    get_textGenerator()->ForgetLastGeneration();
    if (!IsActive())
        return;
    if (CanvasRebuildQueue::InGraphicStages() || CanvasRebuildQueue::InLayoutStages())
        RebuildGeometry();
    else
        MarkAllDirty();
}

void Text::OnEnable()
{
    MaskAwareGraphic::OnEnable();
    if (m_TextCache.GetObject() != nullptr)
        m_TextCache->ForgetLastGeneration();
    else
        get_textGenerator()->ForgetLastGeneration();
    // Without a font the watcher has nothing to do.
    if (m_FontData->m_Font.GetObject() != nullptr)
        FontRebuildWatcher::WatchText(Ref<Text>(this));
}

void Text::OnDisable()
{
    if (m_FontData->m_Font.GetObject() != nullptr)
        FontRebuildWatcher::UnwatchText(Ref<Text>(this));
    MaskAwareGraphic::OnDisable();
}

void Text::RebuildGeometry()
{
    if (get_font())
        Graphic::RebuildGeometry();
}

namespace
{
Text::LayoutWatcher g_LayoutWatcher = nullptr;

// Whether the text from the position on holds a character that draws: not a blank, a line break or
// (with markup) a tag.
bool DrawsGlyphs(std::u16string_view text, size_t from, bool richText)
{
    bool inTag = false;
    for (size_t i = from; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (inTag)
            inTag = c != u'>';
        else if (richText && c == u'<')
            inTag = true;
        else if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != 0x3000)
            return true;
    }
    return false;
}
} // namespace

void Text::SetLayoutWatcher(LayoutWatcher watcher) { g_LayoutWatcher = watcher; }

std::string Text::HierarchyPath()
{
    std::string path;
    for (Ref<Transform> t = get_transform(); t; t = t->get_parent())
    {
        Ref<String> name = t->get_name();
        const std::string part = name ? name->ToUtf8() : std::string();
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

void Text::OnPopulateMesh(VertexHelper& vertices)
{
    Ref<Font> font = get_font();
    if (!font)
        return;
    m_DisableFontTextureRebuiltCallback = true;
    struct Resume
    {
        bool& flag;
        ~Resume() { flag = false; }
    } resume{m_DisableFontTextureRebuiltCallback};
    Ref<RectTransform> rect = get_rectTransform();
    const Rect r = rect->get_rect();
    Ref<TextGenerator> generator = get_textGenerator();
    const std::u16string shown(get_text()->View());
    generator->PopulateIfChanged(shown, BuildGenerationSettings(r.get_size()));
    // Every character, tags and line breaks included, takes one quad and the end of the text one
    // more: fewer quads mean the box cut the text, unless what it left out draws nothing (blanks,
    // line breaks, the markup's tags).
    const int32_t laidOut = generator->get_vertexCount() / 4;
    m_LastLayoutFitted = laidOut > int32_t(shown.size()) || !DrawsGlyphs(shown, size_t(std::max(laidOut, 0)),
                                                                         m_FontData->m_RichText);
    if (m_LastLayoutFitted || shown.empty())
        m_ReportedCut.clear();
    else if (shown != m_ReportedCut && !get_gameObject()->GetComponent<TextEllipsis>())
    {
        m_ReportedCut = shown;
        WarningString("Text cut: " + HierarchyPath() + ": \"" + get_text()->ToUtf8() + "\"");
    }
    if (g_LayoutWatcher)
        g_LayoutWatcher(*this);
    const Vector2 pivot = AnchorPivotFor(m_FontData->m_Alignment);
    const Vector2 reference{pivot.x == 1.0f ? r.get_xMax() : r.get_xMin(), pivot.y == 0.0f ? r.get_yMin() : r.get_yMax()};
    const Vector2 offset = PixelAdjustPoint(reference) - reference;
    Ref<System::List<UIVertex>> verts = generator->GetVertices();
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    const int32_t count = verts->get_Count() - 4;
    const bool moved = !(offset == Vector2{0.0f, 0.0f});
    vertices.Clear();
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t slot = i & 3;
        m_TempVerts[slot] = (*verts)[i];
        m_TempVerts[slot].position = m_TempVerts[slot].position * unitsPerPixel;
        if (moved)
        {
            m_TempVerts[slot].position.x += offset.x;
            m_TempVerts[slot].position.y += offset.y;
        }
        if (slot == 3)
            vertices.AppendQuad(m_TempVerts);
    }
}

float Text::get_preferredWidth()
{
    const TextGenerationSettings settings = BuildGenerationSettings(Vector2{0.0f, 0.0f});
    return get_layoutTextGenerator()->MeasureWidth(std::u16string(get_text()->View()), settings) / get_pixelsPerUnit();
}

float Text::get_preferredHeight()
{
    const TextGenerationSettings settings =
        BuildGenerationSettings(Vector2{get_rectTransform()->get_rect().m_Width, 0.0f});
    return get_layoutTextGenerator()->MeasureHeight(std::u16string(get_text()->View()), settings) / get_pixelsPerUnit();
}

// ---- font watcher ----

namespace
{
struct WatchedFont
{
    Ref<Font> font;
    std::vector<Ref<Text>> texts;
};

std::vector<WatchedFont>& Watched()
{
    static auto* watched = new std::vector<WatchedFont>();
    return *watched;
}

Ref<FontTextureRebuiltHandler>& WatcherHandler()
{
    static auto* handler = new Ref<FontTextureRebuiltHandler>();
    return *handler;
}

WatchedFont* FindWatched(const Ref<Font>& font)
{
    for (WatchedFont& entry : Watched())
        if (entry.font.Get() == font.Get())
            return &entry;
    return nullptr;
}
} // namespace

void FontRebuildWatcher::WatchText(const Ref<Text>& text)
{
    Ref<Font> font = text->get_font();
    if (!font)
        return;
    WatchedFont* entry = FindWatched(font);
    if (entry == nullptr)
    {
        if (Watched().empty())
        {
            WatcherHandler() = FontTextureRebuiltHandler::New([](Ref<Font> rebuilt) { OnFontRebuilt(rebuilt); });
            Font::add_textureRebuilt(WatcherHandler());
        }
        Watched().push_back(WatchedFont{font, {}});
        entry = &Watched().back();
    }
    for (const Ref<Text>& t : entry->texts)
        if (t.Get() == text.Get())
            return;
    entry->texts.push_back(text);
}

void FontRebuildWatcher::OnFontRebuilt(const Ref<Font>& font)
{
    WatchedFont* entry = FindWatched(font);
    if (entry == nullptr)
        return;
    // A text may leave the list while it is told: tell a copy.
    const std::vector<Ref<Text>> texts = entry->texts;
    for (const Ref<Text>& text : texts)
        text->OnFontTextureRebuilt();
}

void FontRebuildWatcher::UnwatchText(const Ref<Text>& text)
{
    Ref<Font> font = text->get_font();
    if (!font)
        return;
    std::vector<WatchedFont>& watched = Watched();
    for (size_t i = 0; i < watched.size(); ++i)
    {
        if (watched[i].font.Get() != font.Get())
            continue;
        std::vector<Ref<Text>>& texts = watched[i].texts;
        texts.erase(std::remove_if(texts.begin(), texts.end(), [&](const Ref<Text>& t) { return t.Get() == text.Get(); }),
                    texts.end());
        if (texts.empty())
        {
            watched.erase(watched.begin() + std::ptrdiff_t(i));
            if (watched.empty() && WatcherHandler().GetObject() != nullptr)
            {
                Font::remove_textureRebuilt(WatcherHandler());
                WatcherHandler() = nullptr;
            }
        }
        return;
    }
}

bool FontRebuildWatcher::IsSubscribed()
{
    return WatcherHandler().GetObject() != nullptr;
}
} // namespace ZorvoEngine::UI
