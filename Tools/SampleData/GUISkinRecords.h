#pragma once
// The stored form of a GUI skin: a script object (class 114) of the engine's skin class whose fields
// are the default font, twenty styles, the custom styles and the text-editing settings. Written from
// the stored layout, like the other records.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialization/DeclareSerialize.h"
#include "Tools/SampleData/RenderRecords.h"

namespace SceneRecords
{
// A reference stored under a type name of its own.
template<class Name>
struct NamedReferenceRecord
{
    static const char* GetTypeString() { return Name::Get(); }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    int32_t fileID = 0;
    int64_t pathID = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(fileID, "m_FileID", 1);
        transfer.Transfer(pathID, "m_PathID", 1);
    }
};
struct GUISkinTextureName
{
    static const char* Get() { return "PPtr<Texture2D>"; }
};
struct GUISkinFontName
{
    static const char* Get() { return "PPtr<Font>"; }
};
// Script fields name the class of the field, with a '$' before it: the skin's font field holds a font.
struct GUISkinScriptFontName
{
    static const char* Get() { return "PPtr<$Font>"; }
};

// A colour stored with hidden members, as math values are.
struct GUISkinColorRecord
{
    DECLARE_SERIALIZE_NO_PPTR(ColorRGBA)
    float r = 0, g = 0, b = 0, a = 1;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(r, "r", 1);
        transfer.Transfer(g, "g", 1);
        transfer.Transfer(b, "b", 1);
        transfer.Transfer(a, "a", 1);
    }
};

struct GUIStyleStateRecord
{
    DECLARE_SERIALIZE(GUIStyleState)
    NamedReferenceRecord<GUISkinTextureName> background;
    GUISkinColorRecord textColor{0, 0, 0, 1};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(background, "m_Background");
        transfer.Transfer(textColor, "m_TextColor", 0x200000);
    }
};

struct RectOffsetRecord
{
    DECLARE_SERIALIZE_NO_PPTR(RectOffset)
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};

struct GUIStyleRecord
{
    DECLARE_SERIALIZE(GUIStyle)
    enum State
    {
        kNormal, kHover, kActive, kFocused, kOnNormal, kOnHover, kOnActive, kOnFocused, kStateCount
    };
    std::string name;
    GUIStyleStateRecord states[kStateCount];
    RectOffsetRecord border, margin, padding, overflow;
    NamedReferenceRecord<GUISkinFontName> font;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    int32_t alignment = 0;
    bool wordWrap = false;
    bool richText = true;
    int32_t textClipping = 0;
    int32_t imagePosition = 0;
    Vector2Record contentOffset;
    float fixedWidth = 0;
    float fixedHeight = 0;
    bool stretchWidth = true;
    bool stretchHeight = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        static const char* const stateNames[kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                            "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        for (int i = 0; i < kStateCount; ++i)
            transfer.Transfer(states[i], stateNames[i]);
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(margin, "m_Margin");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(overflow, "m_Overflow");
        transfer.Transfer(font, "m_Font");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        transfer.Align();
        transfer.Transfer(textClipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.Transfer(contentOffset, "m_ContentOffset", 0x200000);
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};

// Script booleans are stored as bytes.
struct GUISettingsRecord
{
    DECLARE_SERIALIZE_NO_PPTR(GUISettings)
    uint8_t doubleClickSelectsWord = 1;
    uint8_t tripleClickSelectsLine = 1;
    GUISkinColorRecord cursorColor{1, 1, 1, 1};
    float cursorFlashSpeed = -1;
    GUISkinColorRecord selectionColor{0.5f, 0.5f, 1, 1};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(doubleClickSelectsWord, "m_DoubleClickSelectsWord", 0x800 | 0x100);
        transfer.Align();
        transfer.Transfer(tripleClickSelectsLine, "m_TripleClickSelectsLine", 0x800 | 0x100);
        transfer.Align();
        transfer.Transfer(cursorColor, "m_CursorColor", 0x800 | 0x200000);
        transfer.Transfer(cursorFlashSpeed, "m_CursorFlashSpeed", 0x800);
        transfer.Transfer(selectionColor, "m_SelectionColor", 0x800 | 0x200000);
    }
};

// The skin object: its behaviour part, its script, its name and its fields in the class's order.
struct GUISkinRecord
{
    DECLARE_SERIALIZE(MonoBehaviour)
    enum Slot
    {
        kBox, kButton, kToggle, kLabel, kTextField, kTextArea, kWindow, kHorizontalSlider, kHorizontalSliderThumb,
        kVerticalSlider, kVerticalSliderThumb, kHorizontalScrollbar, kHorizontalScrollbarThumb,
        kHorizontalScrollbarLeftButton, kHorizontalScrollbarRightButton, kVerticalScrollbar, kVerticalScrollbarThumb,
        kVerticalScrollbarUpButton, kVerticalScrollbarDownButton, kScrollView, kSlotCount
    };
    StoredReference<ClassID_GameObject> gameObject;
    uint8_t enabled = 1; // stored as the engine's behaviours store it
    StoredReference<ClassID_MonoScript> script;
    std::string name;
    NamedReferenceRecord<GUISkinScriptFontName> font;
    GUIStyleRecord styles[kSlotCount];
    std::vector<GUIStyleRecord> customStyles;
    GUISettingsRecord settings;
    template<class TF>
    void Transfer(TF& transfer)
    {
        static const char* const slotNames[kSlotCount] = {
            "m_box", "m_button", "m_toggle", "m_label", "m_textField", "m_textArea", "m_window", "m_horizontalSlider",
            "m_horizontalSliderThumb", "m_verticalSlider", "m_verticalSliderThumb", "m_horizontalScrollbar",
            "m_horizontalScrollbarThumb", "m_horizontalScrollbarLeftButton", "m_horizontalScrollbarRightButton",
            "m_verticalScrollbar", "m_verticalScrollbarThumb", "m_verticalScrollbarUpButton",
            "m_verticalScrollbarDownButton", "m_ScrollView"};
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(script, "m_Script");
        transfer.Transfer(name, "m_Name", 1);
        transfer.Align();
        transfer.Transfer(font, "m_Font", 0x800);
        for (int i = 0; i < kSlotCount; ++i)
            transfer.Transfer(styles[i], slotNames[i], 0x800);
        transfer.Transfer(customStyles, "m_CustomStyles", 0x800);
        transfer.Transfer(settings, "m_Settings", 0x800);
    }
};
} // namespace SceneRecords
