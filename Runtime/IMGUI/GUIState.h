#pragma once
// The one state every immediate-mode GUI call works on: colours, enabled and changed flags, the
// current event, the clip stack, control IDs, the hot and keyboard controls and mouse-used; the
// per-behaviour control-ID records with their Tab bookkeeping; and the native button and toggle.

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Memory/DynamicArray.h"

#include <cstdint>
#include <vector>

struct GUIControlIDEntry
{
    int32_t hint;
    int32_t id;
    bool focusable;
    Rectf rect;
};

// The control IDs one behaviour (or one window) asked for, in order, and what a pass learned of the
// keyboard-focusable ones.
struct ObjectGUIState
{
    int32_t focusScan = 1;
    int32_t firstFocusable = -1;
    int32_t lastFocusable = -1;
    int32_t beforeFocused = -1;
    int32_t afterFocused = -1;
    int32_t hasFocused = 0;
    dynamic_array<GUIControlIDEntry> ids{kMemDefault};
    size_t position = 0;

    // Back to the start of a pass.
    void Rewind();
};

struct GUIGlobalState
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0;
    int32_t hoverAllowed = 1;
};

class GUIWindowList;

// What survives from one event to the next.
struct GUIKeyboardState
{
    int32_t keyboardControl = 0;
    int32_t windowHasFocus = 1;
    GUIWindowList* windows = nullptr;
};

// What the GUI draws a control with at repaint; the style code installs it.
class GUIControlDrawer
{
public:
    virtual ~GUIControlDrawer() = default;
    virtual void DrawControl(const Rectf& rect, int32_t controlID, bool on, const void* content, const void* style) = 0;
};

class GUIState
{
public:
    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // Makes the event current: copied into the state's own event record.
    void SetEvent(const InputEvent& event);
    // Makes an event record owned elsewhere current (the scripting side's master event).
    void SetNativeEvent(InputEvent* event);
    InputEvent& GetEvent() { return *m_CurrentEvent; }

    void BeginOnGUI(ObjectGUIState& objectState);
    void EndOnGUI();

    int32_t GetControlID(int32_t hint, int32_t focusType);
    int32_t GetControlID(int32_t hint, int32_t focusType, const Rectf& rect);
    // The event type as script code reads it, and as a given control sees it.
    int64_t EventTypeSeen() const;
    int64_t GetTypeForControl(int32_t controlID) const;

    void CopyIn(const GUIKeyboardState& keyboard);
    void CopyOut(GUIKeyboardState& keyboard) const;

    int32_t keyboardControl = 0;
    GUIWindowList* windows = nullptr;
    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t windowHasFocus = 1;
    ObjectGUIState* objectState = nullptr;
    GUIClipState clip;
    int32_t mouseUsed = 0;
    GUIGlobalState* global = nullptr;
    int32_t onGUIDepth = 0;
    float pixelsPerPoint = 1.0f;

private:
    int32_t GetControlIDEntry(int32_t hint, int32_t focusType, const Rectf* rect);

    InputEvent* m_CurrentEvent;
    bool m_OwnsEvent = true;
};

// The process's GUI state and global record; created by the GUI module.
GUIState& GetGUIState();
GUIState* GetGUIStatePtr();
void CreateGUIState();
void DestroyGUIState();

// The next focusable control after (direction 1) or before (-1) the keyboard control over the object
// states in order; 0 when there is none.
int32_t CycleKeyboardFocus(const std::vector<ObjectGUIState*>& states, int direction);

// The native controls: a button fires on a click released inside it or on Space with keyboard focus;
// a toggle fires the same way and flips its value.
constexpr int32_t kGUIButtonHint = 2001146706;
bool DoButton(const Rectf& rect, const void* content, const void* style);
bool DoToggle(const Rectf& rect, int32_t controlID, bool value, const void* content, const void* style);
void SetGUIControlDrawer(GUIControlDrawer* drawer);
