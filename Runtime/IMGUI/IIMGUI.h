#pragma once
// What the engine asks of the immediate-mode GUI module: running one behaviour's GUI callback for the
// current event, and taking a behaviour into the list of those that get GUI calls. Published through
// GetIIMGUI (Runtime/Core/ModuleInterfaces.h) while the module is loaded.

namespace System
{
struct MethodDef;
}
struct ObjectGUIState;
struct BehaviourListNode;

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // Runs the callback of the behaviour with the instance ID; true when the event is used afterwards.
    virtual bool DoGUI(ObjectGUIState& state, int layoutType, int skinMode, const System::MethodDef* callback,
                       int instanceID) = 0;
    // Appends the behaviour's node to the GUI behaviours (unlinking it first).
    virtual void AddGUIBehaviour(BehaviourListNode& node) = 0;
    virtual void Reserved0() {}
    virtual void Reserved1() {}
    virtual bool Reserved2() { return false; }
};
