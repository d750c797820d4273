#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Bindings/KeyCode.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/GUILayoutUtility.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"

#include "Platform/Managed/Runtime.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Utilities/CopyBuffer.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZorvoEngine
{
using System::Ref;

namespace
{
InputEvent& EventRef(Event* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<InputEvent*>(self->m_Ptr);
}

// The GUI state the calls work on; the GUI module makes it.
GUIState& IMGUIState()
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr)
        RaiseNullReferenceException("GetRef");
    return *state;
}

void Event_Init(Event* self)
{
    self->m_Ptr = ZORVO_NEW(InputEvent, kMemDefault)();
    self->m_OwnsEvent = true;
}
void Event_Cleanup(Event* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    if (self->m_OwnsEvent)
        ZORVO_DELETE(static_cast<InputEvent*>(self->m_Ptr), kMemDefault);
    self->m_Ptr = nullptr;
    self->m_OwnsEvent = false;
}
void Event_InitCopy(Event* self, Event* other)
{
    self->m_Ptr = ZORVO_NEW(InputEvent, kMemDefault)(EventRef(other));
    self->m_OwnsEvent = true;
}
void Event_InitPtr(Event* self, void* pointer)
{
    self->m_Ptr = pointer;
    self->m_OwnsEvent = false;
}
int32_t Event_get_rawType(Event* self) { return int32_t(EventRef(self).type); }
int32_t Event_get_type(Event* self)
{
    InputEvent& event = EventRef(self);
    GUIState* state = GetGUIStatePtr();
    // The filtered view belongs to the event the GUI state works on; any other reads as stored.
    return state != nullptr && &state->GetEvent() == &event ? int32_t(state->EventTypeSeen()) : int32_t(event.type);
}
void Event_set_type(Event* self, int32_t type) { EventRef(self).type = type; }
int32_t Event_GetTypeForControl(Event* self, int32_t id)
{
    InputEvent& event = EventRef(self);
    GUIState* state = GetGUIStatePtr();
    return state != nullptr && &state->GetEvent() == &event ? int32_t(state->GetTypeForControl(id)) : int32_t(event.type);
}
void Event_SetMousePosition(Event* self, const Vector2* v) { EventRef(self).mousePosition = Vector2f(v->x, v->y); }
void Event_GetMousePosition(Event* self, Vector2* out)
{
    const Vector2f p = EventRef(self).mousePosition;
    *out = {p.x, p.y};
}
void Event_SetMouseDelta(Event* self, const Vector2* v) { EventRef(self).delta = Vector2f(v->x, v->y); }
void Event_GetMouseDelta(Event* self, Vector2* out)
{
    const Vector2f d = EventRef(self).delta;
    *out = {d.x, d.y};
}
int32_t Event_get_button(Event* self) { return EventRef(self).button; }
void Event_set_button(Event* self, int32_t v) { EventRef(self).button = v; }
int32_t Event_get_modifiers(Event* self) { return EventRef(self).modifiers; }
void Event_set_modifiers(Event* self, int32_t v) { EventRef(self).modifiers = v; }
float Event_get_pressure(Event* self) { return EventRef(self).pressure; }
void Event_set_pressure(Event* self, float v) { EventRef(self).pressure = v; }
int32_t Event_get_clickCount(Event* self) { return EventRef(self).clickCount; }
void Event_set_clickCount(Event* self, int32_t v) { EventRef(self).clickCount = v; }
char16_t Event_get_character(Event* self) { return char16_t(EventRef(self).character); }
void Event_set_character(Event* self, char16_t v) { EventRef(self).character = uint16_t(v); }
int32_t Event_get_keyCode(Event* self) { return EventRef(self).keyCode; }
void Event_set_keyCode(Event* self, int32_t v) { EventRef(self).keyCode = uint16_t(v); }
Ref<System::String> Event_get_commandName(Event* self) { return ScriptingStringNew(EventRef(self).commandName.c_str()); }
void Event_set_commandName(Event*, const System::String*) {}
void Event_Internal_SetNativeEvent(void* pointer) { IMGUIState().SetNativeEvent(static_cast<InputEvent*>(pointer)); }
void Event_Use(Event* self) { EventRef(self).Use(); }
int32_t Event_PopEvent(Event* out)
{
    GUIEventQueue* queue = GetGUIEventQueue();
    if (queue == nullptr || queue->GetCount() == 0)
        return 0;
    EventRef(out) = queue->Get(0);
    queue->RemoveAt(0);
    return 1;
}
int32_t Event_GetEventCount()
{
    GUIEventQueue* queue = GetGUIEventQueue();
    return queue != nullptr ? queue->GetCount() : 0;
}

// ---- GUI, GUIUtility and GUIClip over the GUI state ----

void GUI_get_color(Color* out)
{
    const ColorRGBAf& c = IMGUIState().color;
    *out = {c.r, c.g, c.b, c.a};
}
void GUI_set_color(const Color* c) { IMGUIState().color = ColorRGBAf(c->r, c->g, c->b, c->a); }
void GUI_set_contentColor(const Color* c) { IMGUIState().contentColor = ColorRGBAf(c->r, c->g, c->b, c->a); }
int32_t GUI_get_changed() { return IMGUIState().changed; }
void GUI_set_changed(int32_t v) { IMGUIState().changed = v != 0 ? 1 : 0; }
int32_t GUI_get_enabled() { return IMGUIState().enabled; }
void GUI_set_enabled(int32_t v) { IMGUIState().enabled = v != 0 ? 1 : 0; }
void GUI_Internal_SetTooltip(const System::String*) {}
void GUI_InternalRepaintEditorWindow() {}
int32_t GUI_get_usePageScrollbars() { return 1; }
float GUISettings_Internal_GetCursorFlashSpeed() { return 2.0f; }

float GUIUtility_Internal_GetPixelsPerPoint() { return IMGUIState().pixelsPerPoint; }
int32_t GUIUtility_GetControlID(int32_t hint, int32_t focus) { return IMGUIState().GetControlID(hint, focus); }
int32_t GUIUtility_GetNextControlID2(int32_t hint, int32_t focus, const Rect* r)
{
    return IMGUIState().GetControlID(hint, focus, Rectf(r->m_XMin, r->m_YMin, r->m_Width, r->m_Height));
}
int32_t GUIUtility_Internal_GetHotControl() { return IMGUIState().global->hotControl; }
void GUIUtility_Internal_SetHotControl(int32_t id) { IMGUIState().global->hotControl = id; }
int32_t GUIUtility_get_keyboardControl() { return IMGUIState().keyboardControl; }
void GUIUtility_set_keyboardControl(int32_t id) { IMGUIState().keyboardControl = id; }
Ref<System::String> GUIUtility_get_systemCopyBuffer() { return ScriptingStringNew(GetSystemCopyBuffer().c_str()); }
void GUIUtility_set_systemCopyBuffer(const System::String* text)
{
    SetSystemCopyBuffer(text != nullptr ? ScriptingStringToUtf8(text) : std::string());
}
void GUIUtility_Internal_ExitGUI() {}
int32_t GUIUtility_Internal_GetGUIDepth() { return GetGUIStatePtr() != nullptr ? GetGUIStatePtr()->onGUIDepth : 0; }
int32_t GUIUtility_get_mouseUsed() { return IMGUIState().mouseUsed; }
void GUIUtility_set_mouseUsed(int32_t v) { IMGUIState().mouseUsed = v != 0 ? 1 : 0; }
void GUIUtility_set_textFieldInput(int32_t v)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(v != 0);
}

void GUIClip_Push(const Rect* screenRect, const Vector2* scroll, const Vector2* renderOffset, int32_t resetOffset)
{
    GUIState& state = IMGUIState();
    state.clip.Push(state.GetEvent(), Rectf(screenRect->m_XMin, screenRect->m_YMin, screenRect->m_Width, screenRect->m_Height),
                    Vector2f(scroll->x, scroll->y), Vector2f(renderOffset->x, renderOffset->y), resetOffset != 0);
}
void GUIClip_Pop()
{
    GUIState& state = IMGUIState();
    state.clip.Pop(state.GetEvent());
}

Ref<Event>& EventCurrentSlot()
{
    static Ref<Event>* slot = new Ref<Event>();
    return *slot;
}
Ref<Event>& EventMasterSlot()
{
    static Ref<Event>* slot = new Ref<Event>();
    return *slot;
}
} // namespace

ZORVO_DEFINE_CLASS_IN(Event, "ZorvoEngine.dll", "ZorvoEngine", "Event")
{
    ZORVO_FIELDS(ZORVO_IMGUI_EVENT_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(Internal_MakeMasterEventCurrent)
}

void Event::Ctor() { ZORVO_ICALL(void(Event*), "ZorvoEngine.Event::Init()")(this); }
void Event::Ctor(Event* other)
{
    if (other == nullptr)
        System::ThrowArgumentException("Event to copy from is null.", "other");
    ZORVO_ICALL(void(Event*, Event*), "ZorvoEngine.Event::InitCopy(ZorvoEngine.Event)")(this, other);
}
void Event::Ctor(void* nativeEvent) { ZORVO_ICALL(void(Event*, void*), "ZorvoEngine.Event::InitPtr(System.IntPtr)")(this, nativeEvent); }
Event::~Event()
{
    using Fn = void(Event*);
    if (Fn* cleanup = System::ResolveTypedInternalCall<Fn>("ZorvoEngine.Event::Cleanup()"))
        cleanup(this);
}

int32_t Event::get_type() { return ZORVO_ICALL(int32_t(Event*), "ZorvoEngine.Event::get_type()")(this); }
void Event::set_type(int32_t type) { ZORVO_ICALL(void(Event*, int32_t), "ZorvoEngine.Event::set_type()")(this, type); }
int32_t Event::get_rawType() { return ZORVO_ICALL(int32_t(Event*), "ZorvoEngine.Event::get_rawType()")(this); }
Vector2 Event::get_mousePosition()
{
    return InternalCallResult<Vector2>(
        ZORVO_ICALL(void(Event*, Vector2*), "ZorvoEngine.Event::Internal_GetMousePosition()"), this);
}
void Event::set_mousePosition(Vector2 value)
{
    ZORVO_ICALL(void(Event*, const Vector2*), "ZorvoEngine.Event::INTERNAL_CALL_Internal_SetMousePosition()")(this, &value);
}
Vector2 Event::get_delta()
{
    return InternalCallResult<Vector2>(ZORVO_ICALL(void(Event*, Vector2*), "ZorvoEngine.Event::Internal_GetMouseDelta()"), this);
}
void Event::set_delta(Vector2 value)
{
    ZORVO_ICALL(void(Event*, const Vector2*), "ZorvoEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta()")(this, &value);
}
#define ZORVO_EVENT_PROPERTY(Type, Name)                                                                        \
    Type Event::get_##Name() { return ZORVO_ICALL(Type(Event*), "ZorvoEngine.Event::get_" #Name "()")(this); } \
    void Event::set_##Name(Type value) { ZORVO_ICALL(void(Event*, Type), "ZorvoEngine.Event::set_" #Name "()")(this, value); }
ZORVO_EVENT_PROPERTY(int32_t, button)
ZORVO_EVENT_PROPERTY(int32_t, modifiers)
ZORVO_EVENT_PROPERTY(float, pressure)
ZORVO_EVENT_PROPERTY(int32_t, clickCount)
ZORVO_EVENT_PROPERTY(char16_t, character)
ZORVO_EVENT_PROPERTY(int32_t, keyCode)
#undef ZORVO_EVENT_PROPERTY
Ref<System::String> Event::get_commandName()
{
    return ZORVO_ICALL(Ref<System::String>(Event*), "ZorvoEngine.Event::get_commandName()")(this);
}
void Event::SetModifier(EventModifiers bit, bool on)
{
    const int32_t m = get_modifiers();
    set_modifiers(on ? m | int32_t(bit) : m & ~int32_t(bit));
}
bool Event::get_isKey()
{
    const int32_t t = get_type();
    return t == kEventKeyDown || t == kEventKeyUp;
}
bool Event::get_isMouse()
{
    const int32_t t = get_type();
    return t >= kEventMouseDown && t <= kEventMouseDrag;
}
int32_t Event::GetTypeForControl(int32_t id)
{
    return ZORVO_ICALL(int32_t(Event*, int32_t), "ZorvoEngine.Event::GetTypeForControl()")(this, id);
}
void Event::Use() { ZORVO_ICALL(void(Event*), "ZorvoEngine.Event::Use()")(this); }

bool Event::Equals(System::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    if (other->GetClass() != GetClass())
        return false;
    Event* e = static_cast<Event*>(other);
    if (get_type() != e->get_type())
        return false;
    if ((get_modifiers() & ~int32_t(EventModifiers::CapsLock)) != (e->get_modifiers() & ~int32_t(EventModifiers::CapsLock)))
        return false;
    if (get_isKey())
        return get_keyCode() == e->get_keyCode();
    if (get_isMouse())
        return get_mousePosition() == e->get_mousePosition();
    return false;
}
int32_t Event::GetHashCode()
{
    int32_t h = 1;
    if (get_isKey())
        h = get_keyCode();
    if (get_isMouse())
        h = get_mousePosition().GetHashCode();
    return int32_t(uint32_t(h) * 37u) | get_modifiers();
}

namespace
{
std::string EventTypeName(int32_t type)
{
    static const char* names[] = {"MouseDown", "MouseUp",    "MouseMove", "MouseDrag", "KeyDown",     "KeyUp",
                                  "ScrollWheel", "Repaint",  "Layout",    "DragUpdated", "DragPerform", "Ignore",
                                  "Used",      "13",         "14",        "DragExited", "ContextClick"};
    return type >= 0 && type <= 16 ? names[type] : std::to_string(type);
}

std::string EventModifierNames(int32_t modifiers)
{
    static const char* names[] = {"Shift", "Control", "Alt", "Command", "Numeric", "CapsLock", "FunctionKey"};
    std::string out;
    for (int bit = 0; bit < 7; ++bit)
        if (modifiers & (1 << bit))
            out += (out.empty() ? "" : ", ") + std::string(names[bit]);
    return out.empty() ? "None" : out;
}
} // namespace

Ref<System::String> Event::ToString()
{
    const int32_t type = get_type();
    std::string text = "Event:" + EventTypeName(type);
    if (get_isKey())
    {
        if (get_character() != 0)
            text += "   Character:\\" + std::to_string(int(get_character()));
        text += "   Modifiers:" + EventModifierNames(get_modifiers()) + "   KeyCode:" + std::to_string(get_keyCode());
    }
    else if (get_isMouse())
    {
        text += "   Position: " + get_mousePosition().ToString()->ToUtf8() + " Modifiers: " + EventModifierNames(get_modifiers());
    }
    else if (type == kEventValidateCommand || type == kEventExecuteCommand)
    {
        text += "  \"" + get_commandName()->ToUtf8() + "\"";
    }
    return ScriptingStringNew(text.c_str());
}

Ref<Event> Event::get_current() { return EventCurrentSlot(); }
void Event::set_current(const Ref<Event>& value)
{
    if (value.Get() == nullptr && EventMasterSlot().Get() == nullptr)
        System::ThrowNullReferenceException();
    EventCurrentSlot() = value.Get() != nullptr ? value : EventMasterSlot();
    if (EventCurrentSlot().Get() != nullptr)
        ZORVO_ICALL(void(void*), "ZorvoEngine.Event::Internal_SetNativeEvent(System.IntPtr)")(EventCurrentSlot()->m_Ptr);
}
bool Event::PopEvent(Event* outEvent)
{
    return ZORVO_ICALL(int32_t(Event*), "ZorvoEngine.Event::PopEvent(ZorvoEngine.Event)")(outEvent) != 0;
}
int32_t Event::GetEventCount() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Event::GetEventCount()")(); }
namespace
{
struct EventKeyEntry
{
    const char* name;
    uint16_t character;
    int32_t keyCode;
    int functionKey; // 1 added, -1 removed, 0 left
};

// The 49 key names in entry order.
const std::vector<EventKeyEntry>& EventKeyNameTable()
{
    static const std::vector<EventKeyEntry> table = [] {
        std::vector<EventKeyEntry> t;
        static const char* digits[] = {"[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]"};
        for (int i = 0; i < 10; ++i)
            t.push_back({digits[i], uint16_t('0' + i), int32_t(KeyCode::Keypad0) + i, 0});
        t.push_back({"[.]", '.', int32_t(KeyCode::KeypadPeriod), 0});
        t.push_back({"[/]", '/', int32_t(KeyCode::KeypadDivide), 0});
        t.push_back({"[-]", '-', int32_t(KeyCode::KeypadMinus), 0});
        t.push_back({"[+]", '+', int32_t(KeyCode::KeypadPlus), 0});
        t.push_back({"[=]", '=', int32_t(KeyCode::KeypadEquals), 0});
        t.push_back({"equals", '=', int32_t(KeyCode::KeypadEquals), 0});
        t.push_back({"enter", KeyChar::LineFeed, int32_t(KeyCode::KeypadEnter), 0});
        t.push_back({"up", 0, int32_t(KeyCode::UpArrow), 1});
        t.push_back({"down", 0, int32_t(KeyCode::DownArrow), 1});
        t.push_back({"left", 0, int32_t(KeyCode::LeftArrow), 1});
        t.push_back({"right", 0, int32_t(KeyCode::RightArrow), 1});
        t.push_back({"insert", 0, int32_t(KeyCode::Insert), 1});
        t.push_back({"home", 0, int32_t(KeyCode::Home), 1});
        t.push_back({"end", 0, int32_t(KeyCode::End), 1});
        t.push_back({"page down", 0, int32_t(KeyCode::PageDown), 1});
        t.push_back({"page up", 0, int32_t(KeyCode::PageUp), 1});
        t.push_back({"pgup", 0, int32_t(KeyCode::PageUp), 1});
        t.push_back({"pgdown", 0, int32_t(KeyCode::PageDown), 1});
        t.push_back({"backspace", 0, int32_t(KeyCode::Backspace), 1});
        t.push_back({"delete", 0, int32_t(KeyCode::Delete), 1});
        t.push_back({"tab", 0, int32_t(KeyCode::Tab), 0});
        static const char* functions[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15"};
        for (int i = 0; i < 15; ++i)
            t.push_back({functions[i], 0, int32_t(KeyCode::F1) + i, 1});
        t.push_back({"escape", 0, int32_t(KeyCode::Escape), 0});
        t.push_back({"return", KeyChar::LineFeed, int32_t(KeyCode::Return), -1});
        t.push_back({"space", 32, int32_t(KeyCode::Space), -1});
        return t;
    }();
    return table;
}

// The key-code names step by step accepted after the key names (compared ignoring case).
bool EventKeyCodeByName(const std::string& lower, int32_t& code)
{
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z')
    {
        code = lower[0];
        return true;
    }
    if (lower.size() == 6 && lower.compare(0, 5, "alpha") == 0 && lower[5] >= '0' && lower[5] <= '9')
    {
        code = lower[5];
        return true;
    }
    if (lower.size() == 7 && lower.compare(0, 6, "keypad") == 0 && lower[6] >= '0' && lower[6] <= '9')
    {
        code = int32_t(KeyCode::Keypad0) + (lower[6] - '0');
        return true;
    }
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f')
    {
        const int n = std::atoi(lower.c_str() + 1);
        if (n >= 1 && n <= 15 && std::to_string(n) == lower.substr(1))
        {
            code = int32_t(KeyCode::F1) - 1 + n;
            return true;
        }
    }
    using K = KeyCode;
    static const std::pair<const char*, KeyCode> named[] = {
        {"backspace", K::Backspace},     {"tab", K::Tab},               {"return", K::Return},
        {"escape", K::Escape},           {"space", K::Space},           {"delete", K::Delete},
        {"keypadperiod", K::KeypadPeriod}, {"keypaddivide", K::KeypadDivide}, {"keypadmultiply", K::KeypadMultiply},
        {"keypadminus", K::KeypadMinus}, {"keypadplus", K::KeypadPlus}, {"keypadenter", K::KeypadEnter},
        {"keypadequals", K::KeypadEquals}, {"uparrow", K::UpArrow},     {"downarrow", K::DownArrow},
        {"rightarrow", K::RightArrow},   {"leftarrow", K::LeftArrow},   {"insert", K::Insert},
        {"home", K::Home},               {"end", K::End},               {"pageup", K::PageUp},
        {"pagedown", K::PageDown}};
    for (const auto& entry : named)
        if (lower == entry.first)
        {
            code = int32_t(entry.second);
            return true;
        }
    return false;
}
} // namespace

Ref<Event> Event::KeyboardEvent(System::String* key)
{
    Ref<Event> event = System::New<Event>();
    event->set_type(kEventKeyDown);
    if (key == nullptr || key->Length() == 0)
        return event;
    const std::u16string text(key->Chars(), size_t(key->Length()));
    size_t at = 0;
    for (; at < text.size(); ++at)
    {
        int32_t bit = 0;
        switch (text[at])
        {
        case u'&': bit = int32_t(EventModifiers::Alt); break;
        case u'^': bit = int32_t(EventModifiers::Control); break;
        case u'%': bit = int32_t(EventModifiers::Command); break;
        case u'#': bit = int32_t(EventModifiers::Shift); break;
        default: break;
        }
        if (bit == 0)
            break;
        event->set_modifiers(event->get_modifiers() | bit);
    }
    std::u16string rest = text.substr(at);
    for (char16_t& c : rest)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    std::string lower;
    for (char16_t c : rest)
        lower.push_back(c < 128 ? char(c) : '?');
    for (const EventKeyEntry& entry : EventKeyNameTable())
        if (lower == entry.name)
        {
            event->set_character(char16_t(entry.character));
            event->set_keyCode(entry.keyCode);
            if (entry.functionKey > 0)
                event->set_modifiers(event->get_modifiers() | int32_t(EventModifiers::FunctionKey));
            else if (entry.functionKey < 0)
                event->set_modifiers(event->get_modifiers() & ~int32_t(EventModifiers::FunctionKey));
            return event;
        }
    if (rest.size() == 1)
    {
        event->set_character(rest[0]);
        event->set_keyCode(int32_t(rest[0]));
        if (event->get_modifiers() != 0)
            event->set_character(0);
        return event;
    }
    int32_t code = 0;
    if (EventKeyCodeByName(lower, code))
        event->set_keyCode(code);
    else
        ErrorString(("Unable to find key name that matches '" + lower + "'").c_str());
    return event;
}

void Event::Internal_MakeMasterEventCurrent()
{
    if (EventMasterSlot().Get() == nullptr)
        EventMasterSlot() = System::New<Event>();
    EventCurrentSlot() = EventMasterSlot();
    ZORVO_ICALL(void(void*), "ZorvoEngine.Event::Internal_SetNativeEvent(System.IntPtr)")(EventMasterSlot()->m_Ptr);
}

// ---- Tracked native objects ----

ZORVO_DEFINE_CLASS_IN(TrackedNativeObject, "ZorvoEngine.dll", "ZorvoEngine", "TrackedNativeObject")
{
    ZORVO_FIELDS(ZORVO_IMGUI_EVENT_FIELDS)
}

bool TrackedNativeObject::Equal(const TrackedNativeObject* a, const TrackedNativeObject* b)
{
    if (a == nullptr && b == nullptr)
        return true;
    if (a == nullptr)
        return b->m_Ptr == nullptr;
    if (b == nullptr)
        return a->m_Ptr == nullptr;
    return a->m_Ptr == b->m_Ptr;
}

bool TrackedNativeObject::Equals(System::Object* other)
{
    const bool tracked = other != nullptr && other->GetClass()->IsSubclassOf(TrackedNativeObject::StaticClass());
    return Equal(tracked ? static_cast<TrackedNativeObject*>(other) : nullptr, this);
}

// ---- GUIUtility and GUIClip ----

ZORVO_DEFINE_CLASS_IN(GUIExitException, "ZorvoEngine.dll", "ZorvoEngine", "GUIExitException") {}
const char* GUIExitException::DefaultMessage() const { return "The GUI pass was ended early."; }

int32_t GUIUtility::currentSkinMode = 0;
int32_t GUIUtility::currentOwnerID = 0;

ZORVO_DEFINE_VALUE_TYPE_IN(GUIUtility, "ZorvoEngine.dll", "ZorvoEngine", "GUIUtility")
{
    ZORVO_METHOD(BeginGUI)
    ZORVO_METHOD(EndGUI)
    ZORVO_METHOD(EndGUIFromException)
}

namespace
{
std::unordered_map<int32_t, Ref<System::Object>>& GUIStateObjects()
{
    static auto* store = new std::unordered_map<int32_t, Ref<System::Object>>();
    return *store;
}
} // namespace

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    currentSkinMode = skinMode;
    currentOwnerID = instanceID;
    GUI::ApplySkin(nullptr);
    if (useGUILayout != 0)
    {
        GUILayoutUtility::SelectCache(instanceID, false);
        GUILayoutUtility::BeginLayout(instanceID);
    }
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.GUI::set_changed(System.Boolean)")(0);
}
void GUIUtility::EndGUI(int32_t layoutType)
{
    struct ExitOnLeave
    {
        ~ExitOnLeave() { ZORVO_ICALL(void(), "ZorvoEngine.GUIUtility::Internal_ExitGUI()")(); }
    } exitOnLeave;
    if (Event::get_current()->get_type() == kEventLayout)
    {
        if (layoutType == 1)
            GUILayoutUtility::RunLayout();
        else if (layoutType == 2)
            GUILayoutUtility::RunLayoutWholeScreen();
    }
    GUILayoutUtility::SelectCache(currentOwnerID, false);
    GUIContent::ClearStaticCache();
}
bool GUIUtility::EndGUIFromException(const Ref<System::Exception>& exception)
{
    if (exception.Get() == nullptr)
        return false;
    const System::ClassInfo* exit = GUIExitException::StaticClass();
    Ref<System::Exception> inner = exception->get_InnerException();
    if (exception->GetClass() == exit || (inner.Get() != nullptr && inner->GetClass() == exit))
    {
        ZORVO_ICALL(void(), "ZorvoEngine.GUIUtility::Internal_ExitGUI()")();
        return true;
    }
    return false;
}
void GUIUtility::CheckInsideGUI()
{
    if (ZORVO_ICALL(int32_t(), "ZorvoEngine.GUIUtility::Internal_GetGUIDepth()")() <= 0)
        System::ThrowArgumentException("GUI functions can only be called while a GUI callback runs.", nullptr);
}
int32_t GUIUtility::GetControlID(int32_t hint, int32_t focus)
{
    return ZORVO_ICALL(int32_t(int32_t, int32_t), "ZorvoEngine.GUIUtility::GetControlID()")(hint, focus);
}
int32_t GUIUtility::GetControlID(int32_t hint, int32_t focus, Rect position)
{
    return ZORVO_ICALL(int32_t(int32_t, int32_t, const Rect*), "ZorvoEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2()")(
        hint, focus, &position);
}
int32_t GUIUtility::get_hotControl() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.GUIUtility::Internal_GetHotControl()")(); }
void GUIUtility::set_hotControl(int32_t id) { ZORVO_ICALL(void(int32_t), "ZorvoEngine.GUIUtility::Internal_SetHotControl()")(id); }
int32_t GUIUtility::get_keyboardControl() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.GUIUtility::get_keyboardControl()")(); }
void GUIUtility::set_keyboardControl(int32_t id) { ZORVO_ICALL(void(int32_t), "ZorvoEngine.GUIUtility::set_keyboardControl()")(id); }
Ref<System::Object> GUIUtility::FetchStateObject(System::ClassInfo* klass, int32_t controlID)
{
    Ref<System::Object>& slot = GUIStateObjects()[controlID];
    if (slot.Get() != nullptr && slot->GetClass() == klass)
        return slot;
    Ref<System::Object> fresh = ScriptingObjectNew(klass);
    if (fresh.Get() != nullptr)
        System::RunDefaultConstructor(fresh.Get());
    slot = fresh;
    return slot;
}
Ref<System::String> GUIUtility::get_systemCopyBuffer()
{
    return ZORVO_ICALL(Ref<System::String>(), "ZorvoEngine.GUIUtility::get_systemCopyBuffer()")();
}
void GUIUtility::set_systemCopyBuffer(System::String* text)
{
    ZORVO_ICALL(void(const System::String*), "ZorvoEngine.GUIUtility::set_systemCopyBuffer()")(text);
}
bool GUIUtility::get_mouseUsed() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.GUIUtility::get_mouseUsed()")() != 0; }
void GUIUtility::set_mouseUsed(bool v) { ZORVO_ICALL(void(int32_t), "ZorvoEngine.GUIUtility::set_mouseUsed()")(v ? 1 : 0); }
void GUIUtility::set_textFieldInput(bool v) { ZORVO_ICALL(void(int32_t), "ZorvoEngine.GUIUtility::set_textFieldInput()")(v ? 1 : 0); }
float GUIUtility::get_pixelsPerPoint() { return ZORVO_ICALL(float(), "ZorvoEngine.GUIUtility::Internal_GetPixelsPerPoint()")(); }

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    ZORVO_ICALL(void(const Rect*, const Vector2*, const Vector2*, int32_t), "ZorvoEngine.GUIClip::INTERNAL_CALL_Push()")(
        &screenRect, &scrollOffset, &renderOffset, resetOffset ? 1 : 0);
}
void GUIClip::Pop() { ZORVO_ICALL(void(), "ZorvoEngine.GUIClip::Pop()")(); }

void RegisterIMGUIInternalCalls()
{
    using System::RegisterTypedInternalCall;
    RegisterTypedInternalCall("ZorvoEngine.Event::Init", &Event_Init);
    RegisterTypedInternalCall("ZorvoEngine.Event::Cleanup", &Event_Cleanup);
    RegisterTypedInternalCall("ZorvoEngine.Event::InitCopy", &Event_InitCopy);
    RegisterTypedInternalCall("ZorvoEngine.Event::InitPtr", &Event_InitPtr);
    RegisterTypedInternalCall("ZorvoEngine.Event::get_rawType", &Event_get_rawType);
    RegisterTypedInternalCall("ZorvoEngine.Event::get_type", &Event_get_type);
    RegisterTypedInternalCall("ZorvoEngine.Event::set_type", &Event_set_type);
    RegisterTypedInternalCall("ZorvoEngine.Event::GetTypeForControl", &Event_GetTypeForControl);
    RegisterTypedInternalCall("ZorvoEngine.Event::INTERNAL_CALL_Internal_SetMousePosition", &Event_SetMousePosition);
    RegisterTypedInternalCall("ZorvoEngine.Event::Internal_GetMousePosition", &Event_GetMousePosition);
    RegisterTypedInternalCall("ZorvoEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta", &Event_SetMouseDelta);
    RegisterTypedInternalCall("ZorvoEngine.Event::Internal_GetMouseDelta", &Event_GetMouseDelta);
    RegisterTypedInternalCall("ZorvoEngine.Event::get_button", &Event_get_button);
    RegisterTypedInternalCall("ZorvoEngine.Event::set_button", &Event_set_button);
    RegisterTypedInternalCall("ZorvoEngine.Event::get_modifiers", &Event_get_modifiers);
    RegisterTypedInternalCall("ZorvoEngine.Event::set_modifiers", &Event_set_modifiers);
    RegisterTypedInternalCall("ZorvoEngine.Event::get_pressure", &Event_get_pressure);
    RegisterTypedInternalCall("ZorvoEngine.Event::set_pressure", &Event_set_pressure);
    RegisterTypedInternalCall("ZorvoEngine.Event::get_clickCount", &Event_get_clickCount);
    RegisterTypedInternalCall("ZorvoEngine.Event::set_clickCount", &Event_set_clickCount);
    RegisterTypedInternalCall("ZorvoEngine.Event::get_character", &Event_get_character);
    RegisterTypedInternalCall("ZorvoEngine.Event::set_character", &Event_set_character);
    RegisterTypedInternalCall("ZorvoEngine.Event::get_keyCode", &Event_get_keyCode);
    RegisterTypedInternalCall("ZorvoEngine.Event::set_keyCode", &Event_set_keyCode);
    RegisterTypedInternalCall("ZorvoEngine.Event::get_commandName", &Event_get_commandName);
    RegisterTypedInternalCall("ZorvoEngine.Event::set_commandName", &Event_set_commandName);
    RegisterTypedInternalCall("ZorvoEngine.Event::Internal_SetNativeEvent", &Event_Internal_SetNativeEvent);
    RegisterTypedInternalCall("ZorvoEngine.Event::Use", &Event_Use);
    RegisterTypedInternalCall("ZorvoEngine.Event::PopEvent", &Event_PopEvent);
    RegisterTypedInternalCall("ZorvoEngine.Event::GetEventCount", &Event_GetEventCount);

    RegisterTypedInternalCall("ZorvoEngine.GUI::INTERNAL_get_color", &GUI_get_color);
    RegisterTypedInternalCall("ZorvoEngine.GUI::INTERNAL_set_color", &GUI_set_color);
    RegisterTypedInternalCall("ZorvoEngine.GUI::INTERNAL_set_contentColor", &GUI_set_contentColor);
    RegisterTypedInternalCall("ZorvoEngine.GUI::get_changed", &GUI_get_changed);
    RegisterTypedInternalCall("ZorvoEngine.GUI::set_changed", &GUI_set_changed);
    RegisterTypedInternalCall("ZorvoEngine.GUI::get_enabled", &GUI_get_enabled);
    RegisterTypedInternalCall("ZorvoEngine.GUI::set_enabled", &GUI_set_enabled);
    RegisterTypedInternalCall("ZorvoEngine.GUI::Internal_SetTooltip", &GUI_Internal_SetTooltip);
    RegisterTypedInternalCall("ZorvoEngine.GUI::InternalRepaintEditorWindow", &GUI_InternalRepaintEditorWindow);
    RegisterTypedInternalCall("ZorvoEngine.GUI::get_usePageScrollbars", &GUI_get_usePageScrollbars);
    RegisterTypedInternalCall("ZorvoEngine.GUISettings::Internal_GetCursorFlashSpeed", &GUISettings_Internal_GetCursorFlashSpeed);

    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::Internal_GetPixelsPerPoint", &GUIUtility_Internal_GetPixelsPerPoint);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::GetControlID", &GUIUtility_GetControlID);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2", &GUIUtility_GetNextControlID2);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::Internal_GetHotControl", &GUIUtility_Internal_GetHotControl);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::Internal_SetHotControl", &GUIUtility_Internal_SetHotControl);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::get_keyboardControl", &GUIUtility_get_keyboardControl);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::set_keyboardControl", &GUIUtility_set_keyboardControl);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::get_systemCopyBuffer", &GUIUtility_get_systemCopyBuffer);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::set_systemCopyBuffer", &GUIUtility_set_systemCopyBuffer);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::Internal_ExitGUI", &GUIUtility_Internal_ExitGUI);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::Internal_GetGUIDepth", &GUIUtility_Internal_GetGUIDepth);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::get_mouseUsed", &GUIUtility_get_mouseUsed);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::set_mouseUsed", &GUIUtility_set_mouseUsed);
    RegisterTypedInternalCall("ZorvoEngine.GUIUtility::set_textFieldInput", &GUIUtility_set_textFieldInput);
    RegisterTypedInternalCall("ZorvoEngine.GUIClip::INTERNAL_CALL_Push", &GUIClip_Push);
    RegisterTypedInternalCall("ZorvoEngine.GUIClip::Pop", &GUIClip_Pop);
    RegisterGUILayoutInternalCalls();
    RegisterGUISkinInternalCalls();
}
} // namespace ZorvoEngine
