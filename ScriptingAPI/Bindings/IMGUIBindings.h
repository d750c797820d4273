#pragma once
// The immediate-mode GUI as script code reaches it: the event a control reads and uses, and the
// calls of GUI, GUIUtility and GUIClip over the one GUI state.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64
};

#define ZORVO_IMGUI_EVENT_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)

// One GUI event over its native record.
class Event : public System::Object
{
    ZORVO_CLASS(Event, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_IMGUI_EVENT_FIELDS)

    void Ctor();
    void Ctor(Event* other);
    void Ctor(void* nativeEvent);
    ~Event() override;

    int32_t get_type();
    void set_type(int32_t type);
    int32_t get_rawType();
    Vector2 get_mousePosition();
    void set_mousePosition(Vector2 value);
    Vector2 get_delta();
    void set_delta(Vector2 value);
    int32_t get_button();
    void set_button(int32_t value);
    int32_t get_modifiers();
    void set_modifiers(int32_t value);
    float get_pressure();
    void set_pressure(float value);
    int32_t get_clickCount();
    void set_clickCount(int32_t value);
    char16_t get_character();
    void set_character(char16_t value);
    int32_t get_keyCode();
    void set_keyCode(int32_t value);
    System::Ref<System::String> get_commandName();
    bool get_shift() { return Modifier(EventModifiers::Shift); }
    void set_shift(bool v) { SetModifier(EventModifiers::Shift, v); }
    bool get_control() { return Modifier(EventModifiers::Control); }
    void set_control(bool v) { SetModifier(EventModifiers::Control, v); }
    bool get_alt() { return Modifier(EventModifiers::Alt); }
    void set_alt(bool v) { SetModifier(EventModifiers::Alt, v); }
    bool get_command() { return Modifier(EventModifiers::Command); }
    void set_command(bool v) { SetModifier(EventModifiers::Command, v); }
    bool get_capsLock() { return Modifier(EventModifiers::CapsLock); }
    void set_capsLock(bool v) { SetModifier(EventModifiers::CapsLock, v); }
    bool get_numeric() { return Modifier(EventModifiers::Numeric); }
    void set_numeric(bool v) { SetModifier(EventModifiers::Numeric, v); }
    bool get_functionKey() { return Modifier(EventModifiers::FunctionKey); }
    // Events carry no ray here: always origin (0, 1, 0) along (0, 1, 0); setting it changes nothing.
    Ray get_mouseRay() { return Ray::Make({0, 1, 0}, {0, 1, 0}); }
    void set_mouseRay(Ray) {}
    bool get_isKey();
    bool get_isMouse();

    int32_t GetTypeForControl(int32_t controlID);
    void Use();
    // The managed Equals and GetHashCode, so that collections and callers through System.Object
    // compare events by what they describe.
    bool Equals(const System::Ref<System::Object>& other) override { return Equals(other.Get()); }
    bool Equals(System::Object* other);
    int32_t GetHashCode() override;
    System::Ref<System::String> ToString() override;

    static System::Ref<Event> get_current();
    static void set_current(const System::Ref<Event>& value);
    static bool PopEvent(Event* outEvent);
    static int32_t GetEventCount();
    static void Internal_MakeMasterEventCurrent();
    // A key-down event from a short description: modifier prefixes "&" Alt, "^" Control, "%" Command,
    // "#" Shift, then a key name, one character or a key-code name.
    static System::Ref<Event> KeyboardEvent(System::String* key);

    bool m_OwnsEvent = false;

private:
    bool Modifier(EventModifiers bit) { return (get_modifiers() & int32_t(bit)) != 0; }
    void SetModifier(EventModifiers bit, bool on);
};

// The base of wrappers that reach a native object through a pointer only: equal when they point at
// the same object; a detached one (pointer zero) equals null.
class TrackedNativeObject : public System::Object
{
    ZORVO_CLASS(TrackedNativeObject, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_IMGUI_EVENT_FIELDS)

    static bool Equal(const TrackedNativeObject* a, const TrackedNativeObject* b);
    bool Equals(const System::Ref<System::Object>& other) override { return Equals(other.Get()); }
    bool Equals(System::Object* other);
    int32_t GetHashCode() override { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(m_Ptr))); }
};

// Ends a GUI pass early without an error being logged.
class GUIExitException : public System::Exception
{
    ZORVO_CLASS(GUIExitException, System::Exception)
    const char* DefaultMessage() const override;
};

// The GUI's global services: the entry points around every GUI callback, control IDs, the hot and
// keyboard controls, per-control state objects and the state's flags.
struct GUIUtility
{
    ZORVO_VALUE_TYPE(GUIUtility)

    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(const System::Ref<System::Exception>& exception);
    static void CheckInsideGUI();
    static int32_t GetControlID(int32_t focus) { return GetControlID(0, focus); }
    static int32_t GetControlID(int32_t hint, int32_t focus);
    static int32_t GetControlID(int32_t hint, int32_t focus, Rect position);
    static int32_t get_hotControl();
    static void set_hotControl(int32_t id);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t id);
    // The object kept for the control ID, of exactly the given class (made with its constructor).
    static System::Ref<System::Object> FetchStateObject(System::ClassInfo* klass, int32_t controlID);
    static System::Ref<class GUISkin> GetDefaultSkin();
    static System::Ref<System::String> get_systemCopyBuffer();
    static void set_systemCopyBuffer(System::String* text);
    static bool get_mouseUsed();
    static void set_mouseUsed(bool value);
    static void set_textFieldInput(bool value);
    static float get_pixelsPerPoint();

    static int32_t currentSkinMode;
    static int32_t currentOwnerID;
};

struct GUIClip
{
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Pop();
};

void RegisterIMGUIInternalCalls();
} // namespace ZorvoEngine
