#pragma once
// A graphic that draws a string with a font: the generation settings it chooses, the glyph quads it
// takes from the engine's text generator with pixel snapping, its preferred size for layout, and
// its regeneration when a dynamic font's glyph texture is rebuilt.

#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "ScriptingAPI/UI/Layout.h"
#include "ScriptingAPI/UI/Masks.h"

#include <string>

namespace ZorvoEngine::UI
{
#define ZORVO_UI_FONT_SETTINGS_FIELDS(F)                                                         \
    F(Ref<Font>, m_Font, ::System::Fields::Private | UISerialized("font"))                        \
    F(int32_t, m_FontSize, ::System::Fields::Private | UISerialized("fontSize"))                  \
    F(int32_t, m_FontStyle, ::System::Fields::Private | UISerialized("fontStyle"))                \
    F(System::Boolean, m_BestFit, ::System::Fields::Private | UISerialized(nullptr))              \
    F(int32_t, m_MinSize, ::System::Fields::Private | UISerialized(nullptr))                      \
    F(int32_t, m_MaxSize, ::System::Fields::Private | UISerialized(nullptr))                      \
    F(int32_t, m_Alignment, ::System::Fields::Private | UISerialized("alignment"))                \
    F(System::Boolean, m_RichText, ::System::Fields::Private | UISerialized("richText"))          \
    F(int32_t, m_HorizontalOverflow, ::System::Fields::Private | UISerialized(nullptr))           \
    F(int32_t, m_VerticalOverflow, ::System::Fields::Private | UISerialized(nullptr))             \
    F(float, m_LineSpacing, ::System::Fields::Private | UISerialized(nullptr))

class TextFontSettings : public System::Object, public ISerializationCallbackReceiver
{
    ZORVO_CLASS(TextFontSettings, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_FONT_SETTINGS_FIELDS)

    static Ref<TextFontSettings> get_defaultSettings();
    void OnBeforeSerialize() override {}
    // Sizes are kept within 0..300.
    void OnAfterDeserialize() override;
};

#define ZORVO_UI_TEXT_FIELDS(F)                                                                  \
    F(Ref<TextFontSettings>, m_FontData, ::System::Fields::Private | UISerialized(nullptr))       \
    F(Ref<System::String>, m_Text, ::System::Fields::Protected | UISerialized(nullptr))

class Text : public MaskAwareGraphic, public ISizeSource
{
    ZORVO_CLASS(Text, MaskAwareGraphic)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_TEXT_FIELDS)

    void Ctor();
    Ref<Font> get_font() const { return m_FontData->m_Font; }
    void set_font(const Ref<Font>& value);
    virtual Ref<System::String> get_text() const;
    virtual void set_text(const Ref<System::String>& value);
    bool get_richTextEnabled() const { return m_FontData->m_RichText; }
    void set_richTextEnabled(bool value);
    bool get_bestFitEnabled() const { return m_FontData->m_BestFit; }
    void set_bestFitEnabled(bool value);
    int32_t get_bestFitMinSize() const { return m_FontData->m_MinSize; }
    void set_bestFitMinSize(int32_t value);
    int32_t get_bestFitMaxSize() const { return m_FontData->m_MaxSize; }
    void set_bestFitMaxSize(int32_t value);
    int32_t get_alignment() const { return m_FontData->m_Alignment; }
    void set_alignment(int32_t value);
    int32_t get_fontSize() const { return m_FontData->m_FontSize; }
    void set_fontSize(int32_t value);
    int32_t get_horizontalOverflow() const { return m_FontData->m_HorizontalOverflow; }
    void set_horizontalOverflow(int32_t value);
    int32_t get_verticalOverflow() const { return m_FontData->m_VerticalOverflow; }
    void set_verticalOverflow(int32_t value);
    float get_lineSpacing() const { return m_FontData->m_LineSpacing; }
    void set_lineSpacing(float value);
    int32_t get_fontStyle() const { return m_FontData->m_FontStyle; }
    void set_fontStyle(int32_t value);
    const Ref<TextFontSettings>& FontSettings() const { return m_FontData; }

    Ref<TextGenerator> get_textGenerator();
    Ref<TextGenerator> get_layoutTextGenerator();
    Ref<Texture> get_mainTexture() override;
    float get_pixelsPerUnit();
    TextGenerationSettings BuildGenerationSettings(Vector2 extents);
    static Vector2 AnchorPivotFor(int32_t alignment);
    void OnFontTextureRebuilt();

    void OnEnable() override;
    void OnDisable() override;
    void RebuildGeometry() override;
    void OnPopulateMesh(VertexHelper& vertices) override;
    using Graphic::OnPopulateMesh;

    // Whether the last layout held every character of the text: false when the box cut it (a
    // truncated line, or no line fitting at all).
    bool LastLayoutFitted() const { return m_LastLayoutFitted; }
    // The path of the text's object in the hierarchy ("Root/Panel/Label").
    std::string HierarchyPath();
    // Told of every text laid out anew, after the text layer's own checks; the game installs the
    // checks only it can make (its placeholders, its windows). None by default.
    using LayoutWatcher = void (*)(Text& text);
    static void SetLayoutWatcher(LayoutWatcher watcher);

    void CalculateHorizontalInput() override {}
    void CalculateVerticalInput() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

protected:
    // Stores through the setter pattern: nothing when equal, else the vertices and the layout.
    template<class T> void SetSetting(T& field, const T& value);
    Ref<TextGenerator> m_TextCache;
    Ref<TextGenerator> m_TextCacheForLayout;
    bool m_DisableFontTextureRebuiltCallback = false;
    bool m_LastLayoutFitted = true;
    // The text last reported cut, so that a text is told once and not at every redraw.
    std::u16string m_ReportedCut;
    UIVertex m_TempVerts[4]{};
};

// Marks a text whose box ends it on purpose (the latest chat line in a one-line strip, read whole a
// tap away): the text layer does not report its cut.
class TextEllipsis : public UIComponentBase
{
    ZORVO_CLASS(TextEllipsis, UIComponentBase)
};

// Per font, the texts to tell when the font's glyph texture is rebuilt.
struct FontRebuildWatcher
{
    static void WatchText(const Ref<Text>& text);
    static void OnFontRebuilt(const Ref<Font>& font);
    static void UnwatchText(const Ref<Text>& text);
    static bool IsSubscribed();
};
} // namespace ZorvoEngine::UI
