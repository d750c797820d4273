#pragma once
// GUI styles, their visual states and rectangle offsets, and the content a control shows, as script
// code sees them; and the native label, button and toggle reached from script code.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class GUIStyle;

#define ZORVO_GUICONTENT_FIELDS(F)                                                                 \
    F(System::Ref<System::String>, m_Text, ::System::Fields::Private)                             \
    F(System::Ref<ZorvoEngine::Object>, m_Image, ::System::Fields::Private)                                    \
    F(System::Ref<System::String>, m_Tooltip, ::System::Fields::Private)

class GUIContent : public System::Object
{
    ZORVO_CLASS(GUIContent, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_GUICONTENT_FIELDS)

    void Ctor();
    void Ctor(const System::Ref<System::String>& text);
    // A copy of another content; a null source raises the null-reference error.
    void CopyFrom(GUIContent* other);
    System::Ref<System::String> get_text() { return m_Text; }
    void set_text(const System::Ref<System::String>& text) { m_Text = text; }
    System::Ref<ZorvoEngine::Object> get_image() { return m_Image; }
    void set_image(const System::Ref<ZorvoEngine::Object>& image) { m_Image = image; }
    System::Ref<System::String> get_tooltip() { return m_Tooltip; }
    void set_tooltip(const System::Ref<System::String>& tooltip) { m_Tooltip = tooltip; }
    static System::Ref<GUIContent> get_none();
    // Plain strings and textures wrapped in shared scratch contents, valid until the next such call.
    static System::Ref<GUIContent> Temp(const System::Ref<System::String>& text);
    static System::Ref<GUIContent> Temp(ZorvoEngine::Object* image);
    // New contents, one per string; a null array raises the null-reference error.
    static System::Ref<System::Array<System::Ref<GUIContent>>> Temp(System::Array<System::Ref<System::String>>* texts);
    // Drops what the scratch contents hold (the end of every GUI pass).
    static void ClearStaticCache();
};

#define ZORVO_NATIVE_RECORD_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)

class GUIStyleState : public System::Object
{
    ZORVO_CLASS(GUIStyleState, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_NATIVE_RECORD_FIELDS)

    void Ctor();
    void Ctor(GUIStyle* owner, void* address);
    ~GUIStyleState() override;
    System::Ref<ZorvoEngine::Object> get_background();
    void set_background(ZorvoEngine::Object* texture);
    void set_textColor(Color color);

    System::Ref<GUIStyle> m_SourceStyle;
    System::Ref<ZorvoEngine::Object> m_Background;
};

class RectOffset : public System::Object
{
    ZORVO_CLASS(RectOffset, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_NATIVE_RECORD_FIELDS)

    void Ctor();
    void Ctor(int32_t left, int32_t right, int32_t top, int32_t bottom);
    void Ctor(GUIStyle* owner, void* address);
    ~RectOffset() override;
    int32_t get_left();
    void set_left(int32_t v);
    int32_t get_right();
    void set_right(int32_t v);
    int32_t get_top();
    void set_top(int32_t v);
    int32_t get_bottom();
    void set_bottom(int32_t v);
    int32_t get_horizontal();
    int32_t get_vertical();
    Rect Add(Rect rect);
    Rect Remove(Rect rect);

    System::Ref<GUIStyle> m_SourceStyle;
};

class GUIStyle : public System::Object
{
    ZORVO_CLASS(GUIStyle, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_NATIVE_RECORD_FIELDS)

    void Ctor();
    void Ctor(GUIStyle* other);
    ~GUIStyle() override;
    static System::Ref<GUIStyle> get_none();

    System::Ref<GUIStyleState> get_normal() { return State(0); }
    System::Ref<GUIStyleState> get_hover() { return State(1); }
    System::Ref<GUIStyleState> get_active() { return State(2); }
    System::Ref<RectOffset> get_margin() { return Offset(1); }
    System::Ref<RectOffset> get_padding() { return Offset(2); }
    void set_margin(RectOffset* offset) { AssignOffset(1, offset); }
    void set_padding(RectOffset* offset) { AssignOffset(2, offset); }
    System::Ref<ZorvoEngine::Object> get_font();
    void set_font(ZorvoEngine::Object* font);
    float get_lineHeight();
    System::Ref<System::String> get_name();
    void set_name(System::String* name);
    int32_t get_imagePosition();
    void set_alignment(int32_t anchor);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 value);
    void set_Internal_clipOffset(Vector2 value);
    float get_fixedWidth();
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    void set_fontSize(int32_t value);
    void set_fontStyle(int32_t value);
    bool get_isHeightDependentOnWidth();
    static void SetDefaultFont(ZorvoEngine::Object* font);
    // After the serializer filled the native record: the wrappers of states and offsets are made
    // again on their next use, so none keeps a stale background.
    void InternalOnAfterDeserialize();

    void Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    // Text fields: the cursor alone, or the field with cursor and selection (repaint only for the cursor).
    void DrawCursor(Rect position, GUIContent* content, int32_t controlID, int32_t index);
    void DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID, int32_t first, int32_t last,
                               bool drawAsComposition = false);
    Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, int32_t index);
    int32_t GetCursorStringIndex(Rect position, GUIContent* content, Vector2 point);
    // The style of that name in the active skin; with no active skin an error is logged and the
    // skin's error style answered.
    static System::Ref<GUIStyle> FromName(System::String* name);
    // Whether text drawing shows keyboard focus (set when the class starts).
    static bool s_ShowKeyboardFocus;
    void Draw(Rect position, GUIContent* content, int32_t controlID, bool on = false);
    Vector2 CalcSize(GUIContent* content);
    float CalcHeight(GUIContent* content, float width);
    void CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth);

private:
    System::Ref<GUIStyleState> State(int32_t index);
    System::Ref<RectOffset> Offset(int32_t index);
    void AssignOffset(int32_t index, RectOffset* offset);

    // Weak: each wrapper holds this style, which keeps the borrowed record alive while it lives.
    System::WeakRef<GUIStyleState> m_States[8];
    System::WeakRef<RectOffset> m_Offsets[4];
    System::Ref<ZorvoEngine::Object> m_FontCache;
};

// The native controls from script code (the controls of the GUI class build on them).
void GUI_DoLabel(Rect position, GUIContent* content, GUIStyle* style);
bool GUI_DoButton(Rect position, GUIContent* content, GUIStyle* style);
bool GUI_DoToggle(Rect position, int32_t id, bool value, GUIContent* content, GUIStyle* style);

// The native form of a script content (the GUI's own content record), valid until the next
// conversion; a null content is logged and counts as empty.
const void* GUIContentForNative(GUIContent* content);

// The cursor blink: shown for the first half of every period of flashSpeed seconds counted from the
// last edit or click (so it shows at once after one), always shown when flashSpeed is 0.
bool GUICursorBlinkVisible(float secondsSinceFlashStart, float flashSpeed);

void RegisterGUIStyleInternalCalls();
} // namespace ZorvoEngine
