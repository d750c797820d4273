#pragma once
// The GUI class of script code: its shared state and the simple controls (label, box, button,
// repeat button, toggle, texture) drawn inside a GUI pass.

#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <vector>

namespace ZorvoEngine
{
class GUIContent;
class GUISkin;
class GUIStyle;

enum class TextureScaleMode : int32_t
{
    Stretch = 0,
    Crop = 1,
    Fit = 2
};

enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2
};

// The function that draws a window's contents, given the window's ID.
using WindowFunction = System::Action<int32_t>;

struct GUI
{
    ZORVO_VALUE_TYPE(GUI)

    // Hints for control IDs: the string hash of a fixed name per kind of control, computed once.
    static int32_t BoxHint();
    static int32_t RepeatButtonHint();
    static int32_t ToggleHint();
    static int32_t ButtonGridHint();
    static int32_t SliderHint();
    static int32_t BeginGroupHint();
    static int32_t ScrollViewHint();

    static float s_ScrollStepSize;
    static int32_t s_ScrollControlId;
    static int32_t s_HotTextField;

    // The current skin: set at the start of every pass; a null or destroyed skin selects the default.
    static System::Ref<GUISkin> s_Skin;
    static System::Ref<GUISkin> get_skin();
    static void set_skin(GUISkin* skin);
    static void ApplySkin(GUISkin* skin);
    // A style slot of the current skin (GUISkin::Slot).
    static System::Ref<GUIStyle> SkinSlot(int32_t slot);

    static Color get_color();
    static void set_color(Color value);
    static void set_contentColor(Color value);
    static bool get_changed();
    static void set_changed(bool value);
    static bool get_enabled();
    static void set_enabled(bool value);
    static void set_tooltip(System::String* value);
    static bool get_usePageScrollbars();
    // The materials texture drawing uses: blending (alpha) and plain copying.
    static System::Ref<ZorvoEngine::Object> get_blendMaterial();
    static System::Ref<ZorvoEngine::Object> get_blitMaterial();

    static void Label(Rect position, const System::Ref<System::String>& text);
    static void Label(Rect position, GUIContent* content);
    static void Box(Rect position, const System::Ref<System::String>& text);
    static bool Button(Rect position, const System::Ref<System::String>& text);
    static bool Button(Rect position, GUIContent* content);
    static bool Toggle(Rect position, bool value, const System::Ref<System::String>& text);
    static void Label(Rect position, const System::Ref<System::String>& text, GUIStyle* style);
    static void Label(Rect position, GUIContent* content, GUIStyle* style);
    static void Box(Rect position, const System::Ref<System::String>& text, GUIStyle* style);
    static void Box(Rect position, GUIContent* content, GUIStyle* style);
    static bool Button(Rect position, const System::Ref<System::String>& text, GUIStyle* style);
    static bool Button(Rect position, GUIContent* content, GUIStyle* style);
    static bool DoRepeatButton(Rect position, GUIContent* content, GUIStyle* style, FocusType focus);
    static bool Toggle(Rect position, bool value, GUIContent* content, GUIStyle* style);
    static void DrawTexture(Rect position, ZorvoEngine::Object* texture, TextureScaleMode scaleMode = TextureScaleMode::Stretch,
                            bool alphaBlend = true, float imageAspect = 0.0f);

    // The button grid's geometry: the total horizontal spacing between columns, the buttons'
    // rectangles (x and x + width whole numbers) and which button a point hits (-1 none).
    static int32_t CalcButtonGridSpacing(int32_t columns, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle,
                                         GUIStyle* lastStyle);
    static std::vector<Rect> CalcButtonGridRects(Rect position, int32_t count, int32_t columns, float elemWidth,
                                                 float elemHeight, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle,
                                                 GUIStyle* lastStyle, bool addMargins);
    // A grid of buttons in rows of columns; answers the selected index (the new one on release).
    static int32_t DoButtonGrid(Rect position, int32_t selected, const std::vector<System::Ref<GUIContent>>& contents,
                                int32_t columns, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle);
    // A row of buttons of which one is selected, drawn with the style's segment styles.
    static int32_t Toolbar(Rect position, int32_t selected, const std::vector<System::Ref<GUIContent>>& contents, GUIStyle* style);
    // The segment styles of a style from the current skin: its name plus each suffix, the middle one
    // falling back to the style itself and the first and last to the middle one. A null style
    // becomes the skin's button style.
    static void FindSegmentStyles(System::Ref<GUIStyle>& style, System::Ref<GUIStyle>& first, System::Ref<GUIStyle>& mid,
                                  System::Ref<GUIStyle>& last, const char16_t* firstSuffix, const char16_t* midSuffix,
                                  const char16_t* lastSuffix);
    static constexpr const char16_t* kSegmentFirst = u"left";
    static constexpr const char16_t* kSegmentMid = u"mid";
    static constexpr const char16_t* kSegmentLast = u"right";
    static int32_t ButtonGridHitTest(const std::vector<Rect>& rects, Vector2 point, bool findNearest);

    // Text fields: the content's text holds the edited text afterwards. A negative maximum length
    // means none; a secure text is shown masked with the mask character.
    static void DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength, GUIStyle* style,
                            System::String* secureText = nullptr, char16_t maskChar = 0);
    static System::Ref<System::String> MaskPassword(System::String* text, char16_t maskChar);
    static void HandleTextFieldTouch(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                     GUIStyle* style, System::String* secureText, char16_t maskChar, class TextFieldEditor* editor);
    static void HandleTextFieldDesktop(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                       GUIStyle* style, class TextFieldEditor* editor);

    // Floating windows: registered every pass, drawn over the rest of the GUI; answer the window's
    // current rectangle.
    static Rect Window(int32_t id, Rect clientRect, const System::Ref<WindowFunction>& func, GUIContent* title, GUIStyle* style);
    static Rect Window(int32_t id, Rect clientRect, const System::Ref<WindowFunction>& func, const System::Ref<System::String>& text);
    static Rect ModalWindow(int32_t id, Rect clientRect, const System::Ref<WindowFunction>& func,
                            const System::Ref<System::String>& text, GUIStyle* style);
    // Runs a window's function for one event (called by the native window code).
    static void CallWindowDelegate(const System::Ref<System::Object>& func, int32_t id, const System::Ref<System::Object>& skin,
                                   int32_t forceRect, float width, float height, const System::Ref<System::Object>& style);

    // Where a texture of the given aspect lands in position and which part of it (0..1) is shown;
    // false for a scale mode outside 0-2.
    static bool CalculateScaledTextureRects(Rect position, TextureScaleMode scaleMode, float imageAspect, Rect& screen,
                                            Rect& source);
};
} // namespace ZorvoEngine
