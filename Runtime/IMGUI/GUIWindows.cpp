#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <optional>

void GUIWindow::ReleaseReferences()
{
    function = nullptr;
    skin = nullptr;
    style = nullptr;
    nativeStyle = nullptr;
}

GUIWindowList::~GUIWindowList()
{
    for (GUIWindow* w : windows)
        ZORVO_DELETE(w, kMemDefault);
    if (modalWindow != nullptr)
        ZORVO_DELETE(modalWindow, kMemDefault);
}

GUIWindow* GUIWindowList::Find(int32_t id) const
{
    for (GUIWindow* w : windows)
        if (w->id == id)
            return w;
    return modalWindow != nullptr && modalWindow->id == id ? modalWindow : nullptr;
}

void GUIWindowList::SortByDepth()
{
    std::stable_sort(windows.begin(), windows.end(), [](const GUIWindow* a, const GUIWindow* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = int32_t(i);
    orderDirty = false;
}

namespace
{
GUIWindowList* WindowListOrNull()
{
    GUIState* state = GetGUIStatePtr();
    return state != nullptr ? state->windows : nullptr;
}

bool WindowRectContains(const Rectf& r, Vector2f p) { return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height; }

// The mouse in the coordinates of a window drawn under the given GUI matrix.
Vector2f WindowMouseUnder(const Matrix4x4f& matrix, Vector2f absolute)
{
    Matrix4x4f inverse;
    if (!Matrix4x4f::Invert(matrix, inverse))
        return absolute;
    const Vector3f p = inverse.MultiplyPoint3(Vector3f(absolute.x, absolute.y, 0.0f));
    return Vector2f(p.x, p.y);
}

Vector2f WindowAbsoluteMouse(GUIState& state)
{
    return state.clip.GetCount() != 0 ? state.clip.GetAbsoluteMousePosition() : state.GetEvent().mousePosition;
}

GUIWindow* WindowUnderMouse(GUIWindowList& list, GUIState& state)
{
    const Vector2f absolute = WindowAbsoluteMouse(state);
    if (list.modalWindow != nullptr && WindowRectContains(list.modalWindow->rect, WindowMouseUnder(list.modalWindow->matrix, absolute)))
        return list.modalWindow;
    for (GUIWindow* w : list.windows)
        if (WindowRectContains(w->rect, WindowMouseUnder(w->matrix, absolute)))
            return w;
    return nullptr;
}

ScriptingMethod WindowDelegateMethod()
{
    static ScriptingMethod method = nullptr;
    static bool looked = false;
    if (!looked || method == nullptr)
    {
        looked = true;
        method = ScriptingFindMethodByName("ZorvoEngine.dll", "ZorvoEngine", "GUI", "CallWindowDelegate");
    }
    return method;
}

ScriptingMethod WindowEndFromExceptionMethod()
{
    return ScriptingFindMethodByName("ZorvoEngine.dll", "ZorvoEngine", "GUIUtility", "EndGUIFromException");
}

// Runs one window's function for the current event, inside its own clip and control IDs.
void CallWindow(GUIWindowList& list, GUIWindow& w)
{
    GUIState& state = GetGUIState();
    InputEvent& event = state.GetEvent();
    const Matrix4x4f savedMatrix = state.clip.GetMatrix();
    const bool startedPass = state.clip.GetCount() == 0;
    if (startedPass)
        state.clip.BeginPass(event);
    state.clip.SetMatrix(event, w.matrix);
    list.currentWindow = &w;
    const bool mouseInside = WindowRectContains(w.rect, WindowMouseUnder(w.matrix, WindowAbsoluteMouse(state)));
    if (event.type == kEventRepaint && mouseInside)
        state.mouseUsed = 1;
    if (w.nativeStyle != nullptr && event.type == kEventRepaint)
    {
        GUIContent title;
        title.text = reinterpret_cast<const uint16_t*>(w.titleText.data());
        title.textLength = int(w.titleText.size());
        title.tooltip = reinterpret_cast<const uint16_t*>(w.titleTooltip.data());
        title.tooltipLength = int(w.titleTooltip.size());
        title.image = w.titleImage;
        const int32_t savedEnabled = state.enabled;
        const ColorRGBAf savedColor = state.color, savedBackground = state.backgroundColor, savedContent = state.contentColor;
        state.color = w.color;
        state.backgroundColor = w.backgroundColor;
        state.contentColor = w.contentColor;
        state.enabled = w.enabled ? 1 : 0;
        w.nativeStyle->Draw(w.rect, title, mouseInside, false, list.focusedWindow == w.id, false);
        state.enabled = savedEnabled;
        state.color = savedColor;
        state.backgroundColor = savedBackground;
        state.contentColor = savedContent;
    }
    state.clip.Push(event, w.rect, Vector2f(0, 0), Vector2f(0, 0), false);
    ObjectGUIState* outer = state.objectState;
    state.BeginOnGUI(w.objectState);
    // The window draws with the colours and enabled flag it was registered with.
    state.color = w.color;
    state.backgroundColor = w.backgroundColor;
    state.contentColor = w.contentColor;
    state.enabled = w.enabled ? 1 : 0;
    const int32_t savedFocus = state.windowHasFocus;
    state.windowHasFocus = list.focusedWindow == w.id ? 1 : 0;
    if (ScriptingMethod method = WindowDelegateMethod())
    {
        // Copies: the function may register windows and change the list's references.
        System::Ref<System::Object> function = w.function, skin = w.skin, style = w.style;
        int32_t id = w.id;
        int32_t forceRect = w.forceRect ? 1 : 0;
        float width = w.rect.width, height = w.rect.height;
        ScriptingInvocation call(method);
        call.logException = false;
        call.AddObject(function.Get());
        call.AddArgument(&id);
        call.AddObject(skin.Get());
        call.AddArgument(&forceRect);
        call.AddArgument(&width);
        call.AddArgument(&height);
        call.AddObject(style.Get());
        System::Ref<System::Exception> exception;
        call.Invoke(&exception);
        if (exception.Get() != nullptr)
        {
            bool handled = false;
            if (ScriptingMethod end = WindowEndFromExceptionMethod())
            {
                ScriptingInvocation claim(end);
                claim.logException = false;
                claim.AddObject(exception.Get());
                handled = claim.InvokeReturningBool();
            }
            if (!handled)
                LogScriptingException(exception.Get(), 0, "");
        }
    }
    state.EndOnGUI();
    state.objectState = outer;
    if (state.clip.GetCount() > 1)
        state.clip.Pop(event);
    list.currentWindow = nullptr;
    state.windowHasFocus = savedFocus;
    state.clip.SetMatrix(event, savedMatrix);
    if (startedPass)
        state.clip.Clear();
}

struct WindowSavedState
{
    ColorRGBAf color, backgroundColor, contentColor;
    int32_t enabled;
    Matrix4x4f matrix;
};

WindowSavedState WindowSave(GUIState& state)
{
    return {state.color, state.backgroundColor, state.contentColor, state.enabled, state.clip.GetMatrix()};
}
void WindowRestore(GUIState& state, const WindowSavedState& saved)
{
    state.color = saved.color;
    state.backgroundColor = saved.backgroundColor;
    state.contentColor = saved.contentColor;
    state.enabled = saved.enabled;
    state.clip.SetMatrix(state.GetEvent(), saved.matrix);
}

void DestroyWindow(GUIWindow* w) { ZORVO_DELETE(w, kMemDefault); }

// What a pass over the windows works on: the window list, the GUI state and its event, and the state
// each window is restored to.
struct WindowPass
{
    GUIWindowList& list;
    GUIState& state;
    InputEvent& event;
    WindowSavedState saved;
};

// The pass over the current window list; none when there is no list.
std::optional<WindowPass> BeginWindowPass()
{
    GUIWindowList* list = WindowListOrNull();
    if (list == nullptr)
        return std::nullopt;
    GUIState& state = GetGUIState();
    return WindowPass{*list, state, state.GetEvent(), WindowSave(state)};
}
} // namespace

Rectf GUIDoWindow(int32_t id, const Rectf& rect, const System::Ref<System::Object>& function, const GUIContent& title,
                  const System::Ref<System::Object>& style, const GUIStyle* nativeStyle,
                  const System::Ref<System::Object>& skin, bool forceRect, bool isModal)
{
    GUIState& state = GetGUIState();
    if (state.windows == nullptr)
        state.windows = ZORVO_NEW(GUIWindowList, kMemDefault)();
    GUIWindowList& list = *state.windows;
    if (list.currentWindow != nullptr)
    {
        ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
        return Rectf(0, 0, 0, 0);
    }
    GUIWindow* w = nullptr;
    for (GUIWindow* candidate : list.windows)
        if (candidate->id == id)
            w = candidate;
    const bool foundInList = w != nullptr;
    if (w == nullptr && list.modalWindow != nullptr && list.modalWindow->id == id)
        w = list.modalWindow;
    if (w == nullptr)
    {
        if (isModal && list.modalWindow != nullptr)
        {
            ErrorString("You cannot show two modal windows at once");
            return rect;
        }
        w = ZORVO_NEW(GUIWindow, kMemDefault)();
        w->id = id;
        if (isModal)
            list.modalWindow = w;
        else
        {
            list.windows.push_back(w);
            list.orderDirty = true;
        }
    }
    else if (foundInList && isModal)
    {
        if (list.modalWindow == nullptr)
        {
            list.windows.erase(std::find(list.windows.begin(), list.windows.end(), w));
            list.modalWindow = w;
            list.orderDirty = true;
        }
        else
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
    }
    if (w->moved)
        w->moved = false;
    else
        w->rect = rect;
    w->titleText.assign(reinterpret_cast<const char16_t*>(title.text), title.text != nullptr ? size_t(title.textLength) : 0);
    w->titleTooltip.assign(reinterpret_cast<const char16_t*>(title.tooltip),
                           title.tooltip != nullptr ? size_t(title.tooltipLength) : 0);
    w->titleImage = title.image;
    w->ReleaseReferences();
    w->function = function;
    w->skin = skin;
    w->style = style;
    w->nativeStyle = nativeStyle;
    w->used = true;
    w->enabled = state.enabled != 0;
    w->color = state.color;
    w->backgroundColor = state.backgroundColor;
    w->contentColor = state.contentColor;
    w->matrix = state.clip.GetMatrix();
    w->forceRect = forceRect;
    return w->rect;
}

Rectf GUIGetWindowRect(int32_t id)
{
    GUIWindowList* list = WindowListOrNull();
    GUIWindow* w = list != nullptr ? list->Find(id) : nullptr;
    return w != nullptr ? w->rect : Rectf(0, 0, 0, 0);
}

void GUIMoveWindow(int32_t id, const Rectf& rect)
{
    GUIWindowList* list = WindowListOrNull();
    GUIWindow* w = list != nullptr ? list->Find(id) : nullptr;
    if (w == nullptr)
        return;
    if (w->rect.x != rect.x || w->rect.y != rect.y || w->rect.width != rect.width || w->rect.height != rect.height)
    {
        w->rect = rect;
        w->moved = true;
    }
}

bool GUIHasModalWindow()
{
    GUIWindowList* list = WindowListOrNull();
    return list != nullptr && list->modalWindow != nullptr;
}

GUIWindow* GUIFindFocusedWindow()
{
    GUIWindowList* list = WindowListOrNull();
    return list != nullptr ? list->Find(list->focusedWindow) : nullptr;
}

void GUIWindowPrePass(bool pushClip)
{
    std::optional<WindowPass> pass = BeginWindowPass();
    if (!pass)
        return;
    auto& [list, state, event, saved] = *pass;
    if (pushClip)
        state.clip.BeginPass(event);
    if (list.orderDirty)
        list.SortByDepth();
    GUIWindow* target = nullptr;
    const int64_t type = event.type;
    switch (type)
    {
    case kEventRepaint:
        state.global->hoverAllowed = list.modalWindow == nullptr && WindowUnderMouse(list, state) == nullptr ? 1 : 0;
        break;
    case kEventLayout:
        for (GUIWindow* w : list.windows)
            w->used = false;
        if (list.modalWindow != nullptr)
            list.modalWindow->used = false;
        break;
    case kEventMouseDown:
        list.focusedWindow = -1;
        target = list.modalWindow != nullptr ? list.modalWindow : WindowUnderMouse(list, state);
        if (target != nullptr)
        {
            target->depth = -1;
            list.focusedWindow = target->id;
            list.SortByDepth();
        }
        break;
    case kEventMouseUp:
    case kEventMouseMove:
    case kEventMouseDrag:
        if (list.modalWindow != nullptr)
            target = list.modalWindow;
        else if (state.global->hotControl != 0)
            target = list.Find(list.focusedWindow);
        else
            target = WindowUnderMouse(list, state);
        break;
    case kEventScrollWheel:
    case kEventDragUpdated:
    case kEventDragPerform:
    case kEventDragExited:
        target = list.modalWindow != nullptr ? list.modalWindow : WindowUnderMouse(list, state);
        break;
    default:
        target = list.modalWindow != nullptr ? list.modalWindow : list.Find(list.focusedWindow);
        break;
    }
    if (target != nullptr && target->function.Get() != nullptr)
    {
        CallWindow(list, *target);
        if (list.modalWindow != nullptr)
        {
            const bool swallow = type == kEventMouseDown || type == kEventScrollWheel ||
                                 ((type == kEventMouseUp || type == kEventMouseMove || type == kEventMouseDrag) &&
                                  state.global->hotControl == 0);
            if (swallow && event.type != kEventUsed)
                event.type = kEventIgnore;
        }
    }
    if (type != kEventRepaint)
    {
        WindowRestore(state, saved);
        if (pushClip)
            state.clip.EndPass(event);
    }
}

void GUIWindowPostPass()
{
    std::optional<WindowPass> pass = BeginWindowPass();
    if (!pass)
        return;
    auto& [list, state, event, saved] = *pass;
    if (event.type == kEventRepaint)
    {
        GUIWindow* target = list.modalWindow != nullptr ? list.modalWindow : WindowUnderMouse(list, state);
        for (auto it = list.windows.rbegin(); it != list.windows.rend(); ++it)
        {
            state.global->hoverAllowed = *it == target && list.modalWindow == nullptr ? 1 : 0;
            if ((*it)->function.Get() != nullptr)
                CallWindow(list, **it);
        }
        state.global->hoverAllowed = list.modalWindow == nullptr ? 1 : 0;
    }
    else if (event.type == kEventLayout)
    {
        for (size_t i = list.windows.size(); i-- > 0;)
            if (!list.windows[i]->used)
            {
                DestroyWindow(list.windows[i]);
                list.windows.erase(list.windows.begin() + std::ptrdiff_t(i));
                list.orderDirty = true;
            }
        if (list.modalWindow != nullptr && !list.modalWindow->used)
        {
            DestroyWindow(list.modalWindow);
            list.modalWindow = nullptr;
        }
        if (list.Find(list.focusedWindow) == nullptr)
            list.focusedWindow = -1;
        if (list.orderDirty)
            list.SortByDepth();
        if (list.modalWindow != nullptr && list.modalWindow->function.Get() != nullptr)
            CallWindow(list, *list.modalWindow);
        const std::vector<GUIWindow*> order = list.windows;
        for (GUIWindow* w : order)
            if (w->function.Get() != nullptr)
                CallWindow(list, *w);
    }
    WindowRestore(state, saved);
    if (event.type != kEventLayout && list.modalWindow == nullptr)
        GUIReleaseWindowFrameReferences();
}

void GUIWindowModalDraw()
{
    GUIWindowList* list = WindowListOrNull();
    if (list == nullptr || list->modalWindow == nullptr)
        return;
    GUIState& state = GetGUIState();
    state.global->hoverAllowed = 1;
    if (list->modalWindow->function.Get() != nullptr)
        CallWindow(*list, *list->modalWindow);
    GUIReleaseWindowFrameReferences();
}

void GUIReleaseWindowFrameReferences()
{
    GUIWindowList* list = WindowListOrNull();
    if (list == nullptr)
        return;
    for (GUIWindow* w : list->windows)
        w->ReleaseReferences();
    if (list->modalWindow != nullptr)
        list->modalWindow->ReleaseReferences();
}

void GUIDestroyWindows(GUIKeyboardState& keyboard)
{
    if (keyboard.windows == nullptr)
        return;
    if (GUIState* state = GetGUIStatePtr(); state != nullptr && state->windows == keyboard.windows)
        state->windows = nullptr;
    ZORVO_DELETE(keyboard.windows, kMemDefault);
    keyboard.windows = nullptr;
}
