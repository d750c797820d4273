#pragma once
// The on-screen keyboard and the full-screen movie as script code sees them. Both belong to the
// platform shell; the engine reaches them through the services it installs (Runtime/Input).

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>

namespace ZorvoEngine
{
using System::Ref;

// What the keyboard's constructor hands its native helper: the type and the four flags as 0 or 1.
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    ZORVO_VALUE_TYPE(TouchScreenKeyboard_InternalConstructorHelperArguments)
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

// A keyboard opened by script code. Its first field is the native keyboard record, null once
// released; every member answers false or the empty string without one.
#define ZORVO_TOUCH_SCREEN_KEYBOARD_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)
class TouchScreenKeyboard : public System::Object
{
    ZORVO_CLASS(TouchScreenKeyboard, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_TOUCH_SCREEN_KEYBOARD_FIELDS)

    // The finaliser of the original: the native record goes with the last reference.
    ~TouchScreenKeyboard() override;

    void Ctor(const Ref<System::String>& text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
              bool alert, const Ref<System::String>& textPlaceholder);
    static void TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard* keyboard,
                                                              TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
                                                              const Ref<System::String>& text,
                                                              const Ref<System::String>& textPlaceholder);

    static Ref<TouchScreenKeyboard> OpenKeyboard(const Ref<System::String>& text, int32_t keyboardType,
                                                 bool autocorrection, bool multiline, bool secure, bool alert,
                                                 const Ref<System::String>& textPlaceholder);
    static Ref<TouchScreenKeyboard> OpenKeyboard(const Ref<System::String>& text, int32_t keyboardType,
                                                 bool autocorrection, bool multiline, bool secure);
    static Ref<TouchScreenKeyboard> OpenKeyboard(const Ref<System::String>& text, int32_t keyboardType,
                                                 bool autocorrection, bool multiline);

    void Destroy();
    static bool get_isSupported();
    // The platform test of get_isSupported for one platform value.
    static bool IsSupportedOnPlatform(int32_t platform);
    Ref<System::String> get_text();
    void set_text(const Ref<System::String>& value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();

    // Where the keyboard's caret and selection lie in its text (UTF-16 units), for a keyboard that
    // edits in the field itself; false for one with an edit box of its own. These three reach the
    // native keyboard directly; they are no internal calls of the script API.
    bool GetSelection(int32_t& anchor, int32_t& focus);
    void SetSelection(int32_t anchor, int32_t focus);
    // The editing ended by the key for the form's next field.
    bool get_movedToNextField();
    // The move was back to the form's previous field (Shift+Tab).
    bool get_movedBack();
};

struct Handheld
{
    // Plays the movie full-screen; true when playback started.
    static bool PlayFullScreenMovie(const Ref<System::String>& path, Color bgColor, int32_t controlMode,
                                    int32_t scalingMode);
    static bool INTERNAL_CALL_PlayFullScreenMovie(const Ref<System::String>& path, Color* bgColor,
                                                  int32_t controlMode, int32_t scalingMode);
};

void RegisterKeyboardAndMovieInternalCalls();
} // namespace ZorvoEngine
