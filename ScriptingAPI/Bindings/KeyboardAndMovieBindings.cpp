#include "ScriptingAPI/Bindings/KeyboardAndMovieBindings.h"

#include "Platform/Managed/Runtime.h"
#include "Runtime/Input/InputServices.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_VALUE_TYPE_IN(TouchScreenKeyboard_InternalConstructorHelperArguments, "ZorvoEngine.dll", "ZorvoEngine",
                           "TouchScreenKeyboard_InternalConstructorHelperArguments")
{
    using Args = TouchScreenKeyboard_InternalConstructorHelperArguments;
    b.AddField("keyboardType", offsetof(Args, keyboardType), TypeRefOf<uint32_t>(), kFieldPublic);
    b.AddField("autocorrection", offsetof(Args, autocorrection), TypeRefOf<uint32_t>(), kFieldPublic);
    b.AddField("multiline", offsetof(Args, multiline), TypeRefOf<uint32_t>(), kFieldPublic);
    b.AddField("secure", offsetof(Args, secure), TypeRefOf<uint32_t>(), kFieldPublic);
    b.AddField("alert", offsetof(Args, alert), TypeRefOf<uint32_t>(), kFieldPublic);
}

ZORVO_DEFINE_CLASS_IN(TouchScreenKeyboard, "ZorvoEngine.dll", "ZorvoEngine", "TouchScreenKeyboard")
{
    ZORVO_FIELDS(ZORVO_TOUCH_SCREEN_KEYBOARD_FIELDS)
    ZORVO_METHOD(Destroy)
    ZORVO_METHOD(get_isSupported)
    ZORVO_METHOD(get_text)
    ZORVO_METHOD(set_text)
    ZORVO_METHOD(set_hideInput)
    ZORVO_METHOD(get_active)
    ZORVO_METHOD(set_active)
    ZORVO_METHOD(get_done)
    ZORVO_METHOD(get_wasCanceled)
}

namespace
{
using Arguments = TouchScreenKeyboard_InternalConstructorHelperArguments;

// ---- Managed side ------------------------------------------------------------------------------

using ConstructorHelperFn = void(TouchScreenKeyboard*, const Arguments*, String*, String*);
constexpr const char* kConstructorHelper =
    "ZorvoEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
    "ZorvoEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)";
using DestroyFn = void(TouchScreenKeyboard*);
constexpr const char* kDestroy = "ZorvoEngine.TouchScreenKeyboard::Destroy()";
} // namespace

TouchScreenKeyboard::~TouchScreenKeyboard()
{
    if (m_Ptr != nullptr)
        ZORVO_ICALL(DestroyFn, kDestroy)(this);
}

void TouchScreenKeyboard::Ctor(const Ref<String>& text, int32_t keyboardType, bool autocorrection, bool multiline,
                               bool secure, bool alert, const Ref<String>& textPlaceholder)
{
    Arguments arguments;
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    TouchScreenKeyboard_InternalConstructorHelper(this, &arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard* keyboard, Arguments* arguments,
                                                                        const Ref<String>& text,
                                                                        const Ref<String>& textPlaceholder)
{
    ZORVO_ICALL(ConstructorHelperFn, kConstructorHelper)(keyboard, arguments, text.Get(), textPlaceholder.Get());
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::OpenKeyboard(const Ref<String>& text, int32_t keyboardType,
                                                           bool autocorrection, bool multiline, bool secure, bool alert,
                                                           const Ref<String>& textPlaceholder)
{
    return New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
}
Ref<TouchScreenKeyboard> TouchScreenKeyboard::OpenKeyboard(const Ref<String>& text, int32_t keyboardType,
                                                           bool autocorrection, bool multiline, bool secure)
{
    return OpenKeyboard(text, keyboardType, autocorrection, multiline, secure, false, String::New(""));
}
Ref<TouchScreenKeyboard> TouchScreenKeyboard::OpenKeyboard(const Ref<String>& text, int32_t keyboardType,
                                                           bool autocorrection, bool multiline)
{
    return OpenKeyboard(text, keyboardType, autocorrection, multiline, false, false, String::New(""));
}

void TouchScreenKeyboard::Destroy() { ZORVO_ICALL(DestroyFn, kDestroy)(this); }

bool TouchScreenKeyboard::IsSupportedOnPlatform(int32_t platform)
{
    switch (PlatformId(platform))
    {
    case PlatformId::IOS:
    case PlatformId::Android:
    case PlatformId::WindowsPhone:
    case PlatformId::BlackBerry:
    case PlatformId::Tizen:
    case PlatformId::PlayStationMobile:
    case PlatformId::AppleTV:
        return true;
    default:
        return false;
    }
}
bool TouchScreenKeyboard::get_isSupported() { return IsSupportedOnPlatform(Application::get_platform()); }

Ref<String> TouchScreenKeyboard::get_text()
{
    return ZORVO_ICALL(Ref<String>(TouchScreenKeyboard*), "ZorvoEngine.TouchScreenKeyboard::get_text()")(this);
}
void TouchScreenKeyboard::set_text(const Ref<String>& value)
{
    ZORVO_ICALL(void(TouchScreenKeyboard*, String*), "ZorvoEngine.TouchScreenKeyboard::set_text(System.String)")(
        this, value.Get());
}
void TouchScreenKeyboard::set_hideInput(bool value)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)")(value ? 1 : 0);
}
bool TouchScreenKeyboard::get_active()
{
    return ZORVO_ICALL(int32_t(TouchScreenKeyboard*), "ZorvoEngine.TouchScreenKeyboard::get_active()")(this) != 0;
}
void TouchScreenKeyboard::set_active(bool value)
{
    ZORVO_ICALL(void(TouchScreenKeyboard*, int32_t), "ZorvoEngine.TouchScreenKeyboard::set_active(System.Boolean)")(
        this, value ? 1 : 0);
}
bool TouchScreenKeyboard::get_done()
{
    return ZORVO_ICALL(int32_t(TouchScreenKeyboard*), "ZorvoEngine.TouchScreenKeyboard::get_done()")(this) != 0;
}
bool TouchScreenKeyboard::get_wasCanceled()
{
    return ZORVO_ICALL(int32_t(TouchScreenKeyboard*), "ZorvoEngine.TouchScreenKeyboard::get_wasCanceled()")(this) != 0;
}

bool Handheld::PlayFullScreenMovie(const Ref<String>& path, Color bgColor, int32_t controlMode, int32_t scalingMode)
{
    Color color = bgColor;
    return INTERNAL_CALL_PlayFullScreenMovie(path, &color, controlMode, scalingMode);
}
bool Handheld::INTERNAL_CALL_PlayFullScreenMovie(const Ref<String>& path, Color* bgColor, int32_t controlMode,
                                                 int32_t scalingMode)
{
    return ZORVO_ICALL(int32_t(String*, const Color*, int32_t, int32_t),
                       "ZorvoEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie(System.String,ZorvoEngine.Color&,"
                       "ZorvoEngine.FullScreenMovieControlMode,ZorvoEngine.FullScreenMovieScalingMode)")(
               path.Get(), bgColor, controlMode, scalingMode) != 0;
}

// ---- Native side -------------------------------------------------------------------------------

namespace
{
OnScreenKeyboard* NativeKeyboard(const TouchScreenKeyboard* keyboard)
{
    return keyboard != nullptr ? static_cast<OnScreenKeyboard*>(keyboard->m_Ptr) : nullptr;
}

void Keyboard_Destroy(TouchScreenKeyboard* keyboard)
{
    if (keyboard == nullptr)
        return;
    OnScreenKeyboard* native = NativeKeyboard(keyboard);
    keyboard->m_Ptr = nullptr;
    delete native;
}

void Keyboard_ConstructorHelper(TouchScreenKeyboard* keyboard, const Arguments* arguments, String* text,
                                String* placeholder)
{
    if (keyboard == nullptr)
        return;
    OnScreenKeyboardArguments open;
    if (arguments != nullptr)
    {
        open.keyboardType = static_cast<int32_t>(arguments->keyboardType);
        open.autocorrection = arguments->autocorrection != 0;
        open.multiline = arguments->multiline != 0;
        open.secure = arguments->secure != 0;
        open.alert = arguments->alert != 0;
    }
    open.text = IcallStringToUtf8(text);
    open.placeholder = IcallStringToUtf8(placeholder);
    // A second construction on the same object releases the record it replaces.
    Keyboard_Destroy(keyboard);
    keyboard->m_Ptr = GetKeyboardService().Open(open).release();
}

Ref<String> Keyboard_get_text(TouchScreenKeyboard* keyboard)
{
    OnScreenKeyboard* native = NativeKeyboard(keyboard);
    const std::string text = native != nullptr ? native->GetText() : std::string();
    return ScriptingStringNewWithLength(text.data(), static_cast<int>(text.size()));
}
void Keyboard_set_text(TouchScreenKeyboard* keyboard, String* text)
{
    if (OnScreenKeyboard* native = NativeKeyboard(keyboard))
        native->SetText(IcallStringToUtf8(text));
}
void Keyboard_set_hideInput(int32_t hidden) { GetKeyboardService().SetInputHidden(hidden != 0); }
int32_t Keyboard_get_active(TouchScreenKeyboard* keyboard)
{
    OnScreenKeyboard* native = NativeKeyboard(keyboard);
    return native != nullptr && native->IsActive() ? 1 : 0;
}
void Keyboard_set_active(TouchScreenKeyboard* keyboard, int32_t active)
{
    if (OnScreenKeyboard* native = NativeKeyboard(keyboard))
        native->SetActive(active != 0);
}
int32_t Keyboard_get_done(TouchScreenKeyboard* keyboard)
{
    OnScreenKeyboard* native = NativeKeyboard(keyboard);
    return native != nullptr && native->IsDone() ? 1 : 0;
}
int32_t Keyboard_get_wasCanceled(TouchScreenKeyboard* keyboard)
{
    OnScreenKeyboard* native = NativeKeyboard(keyboard);
    return native != nullptr && native->WasCanceled() ? 1 : 0;
}

} // namespace

bool TouchScreenKeyboard::GetSelection(int32_t& anchor, int32_t& focus)
{
    const OnScreenKeyboard* native = NativeKeyboard(this);
    return native != nullptr && native->GetSelection(anchor, focus);
}

void TouchScreenKeyboard::SetSelection(int32_t anchor, int32_t focus)
{
    if (OnScreenKeyboard* native = NativeKeyboard(this))
        native->SetSelection(anchor, focus);
}

bool TouchScreenKeyboard::get_movedToNextField()
{
    const OnScreenKeyboard* native = NativeKeyboard(this);
    return native != nullptr && native->MovedToNextField();
}

bool TouchScreenKeyboard::get_movedBack()
{
    const OnScreenKeyboard* native = NativeKeyboard(this);
    return native != nullptr && native->MovedBack();
}

namespace
{
// 0..1 to 0..255, rounded; a component that is not a number counts as 0.
uint8_t ColorByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value > 1.0f)
        value = 1.0f;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

int32_t Handheld_PlayFullScreenMovie(String* path, const Color* color, int32_t controlMode, int32_t scalingMode)
{
    const Color c = color != nullptr ? *color : Color::Make(0, 0, 0, 1);
    const uint8_t rgba[4] = {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)};
    return GetMovieService().PlayFullScreenMovie(IcallStringToUtf8(path), rgba, controlMode, scalingMode) ? 1 : 0;
}
} // namespace

void RegisterKeyboardAndMovieInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                              &Keyboard_ConstructorHelper);
    RegisterTypedInternalCall("ZorvoEngine.TouchScreenKeyboard::Destroy", &Keyboard_Destroy);
    RegisterTypedInternalCall("ZorvoEngine.TouchScreenKeyboard::get_text", &Keyboard_get_text);
    RegisterTypedInternalCall("ZorvoEngine.TouchScreenKeyboard::set_text", &Keyboard_set_text);
    RegisterTypedInternalCall("ZorvoEngine.TouchScreenKeyboard::set_hideInput", &Keyboard_set_hideInput);
    RegisterTypedInternalCall("ZorvoEngine.TouchScreenKeyboard::get_active", &Keyboard_get_active);
    RegisterTypedInternalCall("ZorvoEngine.TouchScreenKeyboard::set_active", &Keyboard_set_active);
    RegisterTypedInternalCall("ZorvoEngine.TouchScreenKeyboard::get_done", &Keyboard_get_done);
    RegisterTypedInternalCall("ZorvoEngine.TouchScreenKeyboard::get_wasCanceled", &Keyboard_get_wasCanceled);
    RegisterTypedInternalCall("ZorvoEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", &Handheld_PlayFullScreenMovie);
}
} // namespace ZorvoEngine
