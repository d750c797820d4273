#pragma once
// The set of styles the immediate-mode GUI draws with (one per kind of control, plus custom styles
// found by name) and the text-editing settings that travel with it.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <string>
#include <unordered_map>

namespace ZorvoEngine
{
class Font;
class GUIStyle;

// Skins are stored assets: their private fields travel with them.
#define ZORVO_GUISKIN_STORED (::System::Fields::Private | ::ZorvoEngine::SerializeFieldSpec())

#define ZORVO_GUISETTINGS_FIELDS(F)                                                                \
    F(System::Boolean, m_DoubleClickSelectsWord, ZORVO_GUISKIN_STORED)                                \
    F(System::Boolean, m_TripleClickSelectsLine, ZORVO_GUISKIN_STORED)                                \
    F(Color, m_CursorColor, ZORVO_GUISKIN_STORED)                                            \
    F(float, m_CursorFlashSpeed, ZORVO_GUISKIN_STORED)                                       \
    F(Color, m_SelectionColor, ZORVO_GUISKIN_STORED)

class GUISettings : public System::Object
{
    ZORVO_CLASS(GUISettings, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_GUISETTINGS_FIELDS)

    void Ctor();
    bool get_doubleClickSelectsWord() { return m_DoubleClickSelectsWord; }
    bool get_tripleClickSelectsLine() { return m_TripleClickSelectsLine; }
    Color get_cursorColor() { return m_CursorColor; }
    // The stored value when 0 or more, else the platform's blink length.
    float get_cursorFlashSpeed();
    Color get_selectionColor() { return m_SelectionColor; }
};

#define ZORVO_GUISKIN_FIELDS(F)                                                                    \
    F(System::Ref<ZorvoEngine::Font>, m_Font, ZORVO_GUISKIN_STORED)                          \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_box, ZORVO_GUISKIN_STORED)                       \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_button, ZORVO_GUISKIN_STORED)                    \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_toggle, ZORVO_GUISKIN_STORED)                    \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_label, ZORVO_GUISKIN_STORED)                     \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_textField, ZORVO_GUISKIN_STORED)                 \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_textArea, ZORVO_GUISKIN_STORED)                  \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_window, ZORVO_GUISKIN_STORED)                    \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_horizontalSlider, ZORVO_GUISKIN_STORED)          \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_horizontalSliderThumb, ZORVO_GUISKIN_STORED)     \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_verticalSlider, ZORVO_GUISKIN_STORED)            \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_verticalSliderThumb, ZORVO_GUISKIN_STORED)       \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_horizontalScrollbar, ZORVO_GUISKIN_STORED)       \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_horizontalScrollbarThumb, ZORVO_GUISKIN_STORED)  \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_horizontalScrollbarLeftButton, ZORVO_GUISKIN_STORED)  \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_horizontalScrollbarRightButton, ZORVO_GUISKIN_STORED) \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_verticalScrollbar, ZORVO_GUISKIN_STORED)         \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_verticalScrollbarThumb, ZORVO_GUISKIN_STORED)    \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_verticalScrollbarUpButton, ZORVO_GUISKIN_STORED) \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_verticalScrollbarDownButton, ZORVO_GUISKIN_STORED) \
    F(System::Ref<ZorvoEngine::GUIStyle>, m_ScrollView, ZORVO_GUISKIN_STORED)                \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GUIStyle>>>, m_CustomStyles, ZORVO_GUISKIN_STORED) \
    F(System::Ref<ZorvoEngine::GUISettings>, m_Settings, ZORVO_GUISKIN_STORED)

class GUISkin : public ScriptableObject
{
    ZORVO_CLASS(GUISkin, ScriptableObject)
    ZORVO_DECLARE_FIELDS(ZORVO_GUISKIN_FIELDS)

    enum Slot : int32_t
    {
        kBox, kButton, kToggle, kLabel, kWindow, kTextField, kTextArea, kHorizontalSlider, kHorizontalSliderThumb,
        kVerticalSlider, kVerticalSliderThumb, kHorizontalScrollbar, kHorizontalScrollbarThumb,
        kHorizontalScrollbarLeftButton, kHorizontalScrollbarRightButton, kVerticalScrollbar, kVerticalScrollbarThumb,
        kVerticalScrollbarUpButton, kVerticalScrollbarDownButton, kScrollView, kSlotCount
    };

    void Ctor();
    void OnEnable() { Refresh(); }

    System::Ref<Font> get_font();
    void set_font(Font* font);
    System::Ref<GUIStyle> GetSlot(Slot slot);
    void SetSlot(Slot slot, GUIStyle* style);
    System::Ref<GUIStyle> get_box() { return GetSlot(kBox); }
    System::Ref<GUIStyle> get_button() { return GetSlot(kButton); }
    System::Ref<GUIStyle> get_toggle() { return GetSlot(kToggle); }
    System::Ref<GUIStyle> get_label() { return GetSlot(kLabel); }
    System::Ref<GUIStyle> get_window() { return GetSlot(kWindow); }
    System::Ref<GUIStyle> get_textField() { return GetSlot(kTextField); }
    System::Ref<GUIStyle> get_textArea() { return GetSlot(kTextArea); }
    System::Ref<GUIStyle> get_horizontalSlider() { return GetSlot(kHorizontalSlider); }
    System::Ref<GUIStyle> get_horizontalSliderThumb() { return GetSlot(kHorizontalSliderThumb); }
    System::Ref<GUIStyle> get_horizontalScrollbar() { return GetSlot(kHorizontalScrollbar); }
    System::Ref<GUIStyle> get_verticalScrollbar() { return GetSlot(kVerticalScrollbar); }
    System::Ref<GUIStyle> get_scrollView() { return GetSlot(kScrollView); }
    System::Ref<System::Array<System::Ref<GUIStyle>>> get_customStyles() { return m_CustomStyles; }
    void set_customStyles(const System::Ref<System::Array<System::Ref<GUIStyle>>>& styles);
    System::Ref<GUISettings> get_settings() { return m_Settings; }

    void Refresh();
    void RebuildStyleTable();
    // The style entered under the name (letter case ignored), or null.
    System::Ref<GUIStyle> LookUpStyle(System::String* name);
    // The same, with a warning and the error style when nothing has that name.
    System::Ref<GUIStyle> StyleByName(System::String* name);
    void Activate();
    // The styles of the table (built first when missing), in no particular order.
    std::vector<System::Ref<GUIStyle>> EnumerateStyles();
    int32_t StyleTableSize() const { return int32_t(m_Styles.size()); }

    static System::Ref<GUIStyle> get_errorStyle();
    static System::Ref<GUISkin> get_activeSkin();
    static void AddSkinChanged(const System::Ref<System::Action<>>& callback);
    static void RemoveSkinChanged(const System::Ref<System::Action<>>& callback);

    // The fixed name of a slot.
    static const char16_t* SlotName(Slot slot);

private:
    System::Ref<GUIStyle>& SlotRef(Slot slot);
    std::unordered_map<std::u16string, System::Ref<GUIStyle>> m_Styles;
    bool m_HasTable = false;
};

// The built-in skin, or one made in code when the built-in resources have none.
System::Ref<GUISkin> GetDefaultGUISkin();

void RegisterGUISkinInternalCalls();
} // namespace ZorvoEngine
