#pragma once
// The immediate-mode GUI module: it hands every queued input event and one repaint per rendered
// frame to the GUI callbacks of script behaviours, with a layout pass before each event, Tab focus
// cycling and the mouse-used flag.

#include "Runtime/IMGUI/GUIState.h"

class Behaviour;
class BehaviourList;

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();

    // The frame's queued events to the GUI; the used ones leave the queue.
    void ProcessEvents();
    // One repaint of the last input event.
    void RepaintAll();
    // One event to every GUI behaviour; the event's type afterwards is given back.
    void Dispatch(InputEvent& event, bool isInput);

    BehaviourList& GetBehaviours() { return *m_Behaviours; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    float GetCursorFlashTime() const { return m_CursorFlashTime; }
    GUIKeyboardState& GetKeyboardState() { return m_Keyboard; }
    // The behaviour's control-ID record, made on first use.
    ObjectGUIState& GetObjectGUIState(int instanceID);

private:
    bool RunBehaviour(Behaviour& behaviour, int layoutType);

    BehaviourList* m_Behaviours;
    bool m_MouseUsed = false;
    float m_CursorFlashTime = 0.0f;
    InputEvent m_LastInputEvent;
    GUIKeyboardState m_Keyboard;
    std::vector<int> m_LayoutList;
};

GUIManager* GetGUIManagerPtr();

// The module's start-up and shut-down hooks, registered with the player's module list.
void RegisterIMGUIModule();
void IMGUIModuleStartup();
void IMGUIModuleShutdown();
