#pragma once
// Floating GUI windows kept between frames: registration from script code every frame, front-to-back
// order, focus, routing of events to the window under the mouse or with focus, drawing over the rest
// of the GUI, at most one modal window, and removal of windows not registered again.

#include "Platform/Managed/Object.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

#include <string>
#include <vector>

class GUIStyle;
struct GUIContent;

struct GUIWindow
{
    int32_t id = 0;
    ObjectGUIState objectState;
    Rectf rect;
    int32_t depth = -1;
    std::u16string titleText;
    std::u16string titleTooltip;
    int32_t titleImage = 0;
    bool used = false;
    bool moved = false;
    bool forceRect = false;
    System::Ref<System::Object> function, skin, style;
    const GUIStyle* nativeStyle = nullptr; // the record of style; valid while style is held
    ColorRGBAf color, backgroundColor, contentColor;
    Matrix4x4f matrix;
    bool enabled = true;

    void ReleaseReferences();
};

class GUIWindowList
{
public:
    ~GUIWindowList();
    std::vector<GUIWindow*> windows; // front first
    int32_t focusedWindow = -1;
    bool orderDirty = false;
    GUIWindow* currentWindow = nullptr;
    GUIWindow* modalWindow = nullptr;

    GUIWindow* Find(int32_t id) const;
    void SortByDepth();
};

// Registers or refreshes a window for this frame and answers the rectangle it now has.
Rectf GUIDoWindow(int32_t id, const Rectf& rect, const System::Ref<System::Object>& function, const GUIContent& title,
                  const System::Ref<System::Object>& style, const GUIStyle* nativeStyle,
                  const System::Ref<System::Object>& skin, bool forceRect, bool isModal);
// The window's rectangle; (0, 0, 0, 0) for an unknown ID.
Rectf GUIGetWindowRect(int32_t id);
void GUIMoveWindow(int32_t id, const Rectf& rect);
bool GUIHasModalWindow();

// The steps the dispatch runs around the behaviours' GUI callbacks.
void GUIWindowPrePass(bool pushClip);
void GUIWindowPostPass();
void GUIWindowModalDraw();
void GUIReleaseWindowFrameReferences();
GUIWindow* GUIFindFocusedWindow();
// Destroys every window (with the GUI state).
void GUIDestroyWindows(GUIKeyboardState& keyboard);
