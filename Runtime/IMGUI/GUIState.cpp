#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/Memory/MemoryManager.h"

namespace
{
GUIState* gGUIState = nullptr;
GUIGlobalState* gGUIGlobalState = nullptr;
GUIControlDrawer* gGUIControlDrawer = nullptr;
GUIEventQueue* gGUIEventQueue = nullptr;

bool GUIMouseEvent(int64_t type)
{
    return type == kEventMouseDown || type == kEventMouseUp || type == kEventDragUpdated || type == kEventDragPerform ||
           type == kEventContextClick;
}

bool GUIRectContains(const Rectf& r, Vector2f p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

// Press inside, release inside with the press: fires. Space with keyboard focus: fires.
bool GUIPressControl(const Rectf& rect, int32_t id, bool on, const void* content, const void* style)
{
    GUIState& state = GetGUIState();
    InputEvent& event = state.GetEvent();
    switch (state.GetTypeForControl(id))
    {
    case kEventMouseDown:
        if (GUIRectContains(rect, event.mousePosition))
        {
            state.global->hotControl = id;
            event.Use();
        }
        return false;
    case kEventMouseUp:
        if (state.global->hotControl == id)
        {
            state.global->hotControl = 0;
            event.Use();
            if (GUIRectContains(rect, event.mousePosition))
            {
                state.changed = 1;
                return true;
            }
        }
        return false;
    case kEventMouseDrag:
        if (state.global->hotControl == id)
            event.Use();
        return false;
    case kEventKeyDown:
        if (event.character == 32 && state.keyboardControl == id)
        {
            event.Use();
            state.changed = 1;
            return true;
        }
        return false;
    case kEventRepaint:
        if (gGUIControlDrawer != nullptr)
            gGUIControlDrawer->DrawControl(rect, id, on, content, style);
        return false;
    default:
        return false;
    }
}
} // namespace

void SetGUIEventQueue(GUIEventQueue* queue) { gGUIEventQueue = queue; }
GUIEventQueue* GetGUIEventQueue() { return gGUIEventQueue; }
void SetGUIControlDrawer(GUIControlDrawer* drawer) { gGUIControlDrawer = drawer; }

void ObjectGUIState::Rewind()
{
    position = 0;
    firstFocusable = lastFocusable = beforeFocused = afterFocused = -1;
    hasFocused = 0;
    focusScan = 1;
}

GUIState::GUIState()
    : color(1, 1, 1, 1), backgroundColor(1, 1, 1, 1), contentColor(1, 1, 1, 1),
      m_CurrentEvent(ZORVO_NEW(InputEvent, kMemDefault)())
{
}

GUIState::~GUIState()
{
    if (m_OwnsEvent)
        ZORVO_DELETE(m_CurrentEvent, kMemDefault);
}

void GUIState::SetEvent(const InputEvent& event) { *m_CurrentEvent = event; }

void GUIState::SetNativeEvent(InputEvent* event)
{
    if (event == nullptr || event == m_CurrentEvent)
        return;
    if (m_OwnsEvent)
        ZORVO_DELETE(m_CurrentEvent, kMemDefault);
    m_CurrentEvent = event;
    m_OwnsEvent = false;
}

void GUIState::BeginOnGUI(ObjectGUIState& state)
{
    objectState = &state;
    color = backgroundColor = contentColor = ColorRGBAf(1, 1, 1, 1);
    enabled = 1;
    changed = 0;
    state.Rewind();
    ++onGUIDepth;
}

void GUIState::EndOnGUI()
{
    objectState = nullptr;
    --onGUIDepth;
}

void GUIState::CopyIn(const GUIKeyboardState& keyboard)
{
    keyboardControl = keyboard.keyboardControl;
    windowHasFocus = keyboard.windowHasFocus;
    windows = keyboard.windows;
}

void GUIState::CopyOut(GUIKeyboardState& keyboard) const
{
    keyboard.keyboardControl = keyboardControl;
    keyboard.windowHasFocus = windowHasFocus;
    keyboard.windows = windows;
}

int64_t GUIState::EventTypeSeen() const
{
    const int64_t type = m_CurrentEvent->type;
    if (enabled == 1)
        return GUIMouseEvent(type) && !clip.IsMouseInside() ? int64_t(kEventIgnore) : type;
    return type == kEventRepaint || type == kEventLayout || type == kEventUsed ? type : int64_t(kEventIgnore);
}

int64_t GUIState::GetTypeForControl(int32_t id) const
{
    if (global == nullptr || global->hotControl == 0)
        return EventTypeSeen();
    const int64_t type = m_CurrentEvent->type;
    if (type >= kEventMouseDown && type <= kEventMouseDrag)
    {
        if (enabled == 0)
            return kEventIgnore;
        return clip.IsMouseInside() || id == global->hotControl ? type : int64_t(kEventIgnore);
    }
    if (type >= kEventKeyDown && type <= kEventScrollWheel)
    {
        if (enabled == 0)
            return kEventIgnore;
        return clip.IsMouseInside() || id == global->hotControl || id == keyboardControl ? type : int64_t(kEventIgnore);
    }
    return type;
}

int32_t GUIState::GetControlID(int32_t hint, int32_t focusType) { return GetControlIDEntry(hint, focusType, nullptr); }
int32_t GUIState::GetControlID(int32_t hint, int32_t focusType, const Rectf& rect)
{
    return GetControlIDEntry(hint, focusType, &rect);
}

int32_t GUIState::GetControlIDEntry(int32_t hint, int32_t focusType, const Rectf* rect)
{
    if (objectState == nullptr)
        return global->nextControlID++;
    if (m_CurrentEvent->type == kEventUsed)
        return -1;
    const bool focusable = focusType == 1 || focusType > 2;
    ObjectGUIState& s = *objectState;
    size_t found = s.ids.size();
    for (size_t i = s.position; i < s.ids.size(); ++i)
    {
        if (s.ids[i].hint == hint)
        {
            found = i;
            break;
        }
    }
    int32_t id;
    size_t entry;
    if (found < s.ids.size() && s.ids[found].id != 0)
    {
        s.position = found + 1;
        id = s.ids[found].id;
        entry = found;
    }
    else
    {
        id = global->nextControlID++;
        s.ids.push_back(GUIControlIDEntry{hint, id, focusable, Rectf(-1, -1, -1, -1)});
        s.position = s.ids.size();
        entry = s.ids.size() - 1;
    }
    if (m_CurrentEvent->type == kEventKeyDown && enabled == 1 && focusable)
    {
        if (s.focusScan == 1)
        {
            if (s.firstFocusable == -1)
                s.firstFocusable = id;
            if (id == keyboardControl)
            {
                s.focusScan = 2;
                s.hasFocused = 1;
            }
            else
            {
                s.beforeFocused = id;
            }
        }
        else if (s.focusScan == 2)
        {
            s.afterFocused = id;
            s.focusScan = 3;
        }
        s.lastFocusable = id;
    }
    if (rect != nullptr && m_CurrentEvent->type != kEventLayout && m_CurrentEvent->type != kEventUsed && focusable)
        s.ids[entry].rect = *rect;
    return id;
}

GUIState& GetGUIState() { return *gGUIState; }
GUIState* GetGUIStatePtr() { return gGUIState; }

void CreateGUIState()
{
    if (gGUIState != nullptr)
        return;
    gGUIGlobalState = ZORVO_NEW(GUIGlobalState, kMemDefault)();
    gGUIState = ZORVO_NEW(GUIState, kMemDefault)();
    gGUIState->global = gGUIGlobalState;
}

void DestroyGUIState()
{
    ZORVO_DELETE(gGUIState, kMemDefault);
    ZORVO_DELETE(gGUIGlobalState, kMemDefault);
    gGUIState = nullptr;
    gGUIGlobalState = nullptr;
}

int32_t CycleKeyboardFocus(const std::vector<ObjectGUIState*>& states, int direction)
{
    const int n = int(states.size());
    if (n == 0 || direction == 0)
        return 0;
    int focused = -1;
    for (int i = 0; i < n; ++i)
        if (states[size_t(i)]->hasFocused)
        {
            focused = i;
            break;
        }
    if (direction > 0)
    {
        if (focused >= 0 && states[size_t(focused)]->afterFocused != -1)
            return states[size_t(focused)]->afterFocused;
        const int start = focused >= 0 ? (focused + 1) % n : 0;
        for (int k = 0; k < n; ++k)
        {
            const ObjectGUIState& s = *states[size_t((start + k) % n)];
            if (s.firstFocusable != -1)
                return s.firstFocusable;
        }
        return 0;
    }
    if (focused >= 0 && states[size_t(focused)]->beforeFocused != -1)
        return states[size_t(focused)]->beforeFocused;
    // Backwards from the focused state (its earlier controls are covered above), else from the end.
    const int start = focused >= 0 ? (focused - 1 + n) % n : n - 1;
    for (int k = 0; k < n; ++k)
    {
        const ObjectGUIState& s = *states[size_t((start - k + n) % n)];
        if (s.lastFocusable != -1)
            return s.lastFocusable;
    }
    return 0;
}

bool DoButton(const Rectf& rect, const void* content, const void* style)
{
    GUIState& state = GetGUIState();
    const int32_t id = state.GetControlID(kGUIButtonHint, 0, rect);
    return GUIPressControl(rect, id, false, content, style);
}

bool DoToggle(const Rectf& rect, int32_t controlID, bool value, const void* content, const void* style)
{
    return GUIPressControl(rect, controlID, value, content, style) ? !value : value;
}
