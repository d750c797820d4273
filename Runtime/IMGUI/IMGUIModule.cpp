#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/UserAuthorization/UserAuthorization.h"
#include "Runtime/IMGUI/EventQueue.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IIMGUI.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace
{
GUIManager* gGUIManager = nullptr;
using ObjectGUIStateMap = std::unordered_map<int, ObjectGUIState>;
ObjectGUIStateMap* gObjectGUIStates = nullptr;

// The script side's GUI helpers, looked up once; absent ones are skipped.
struct IMGUIScriptMethods
{
    bool looked = false;
    ScriptingMethod beginGUI = nullptr;
    ScriptingMethod endGUI = nullptr;
    ScriptingMethod endGUIFromException = nullptr;
    ScriptingMethod makeMasterEventCurrent = nullptr;
};
IMGUIScriptMethods gIMGUIScript;

const IMGUIScriptMethods& IMGUIScript()
{
    if (!gIMGUIScript.looked)
    {
        gIMGUIScript.looked = true;
        gIMGUIScript.beginGUI = ScriptingFindMethodByName("ZorvoEngine.dll", "ZorvoEngine", "GUIUtility", "BeginGUI");
        gIMGUIScript.endGUI = ScriptingFindMethodByName("ZorvoEngine.dll", "ZorvoEngine", "GUIUtility", "EndGUI");
        gIMGUIScript.endGUIFromException =
            ScriptingFindMethodByName("ZorvoEngine.dll", "ZorvoEngine", "GUIUtility", "EndGUIFromException");
        gIMGUIScript.makeMasterEventCurrent =
            ScriptingFindMethodByName("ZorvoEngine.dll", "ZorvoEngine", "Event", "Internal_MakeMasterEventCurrent");
    }
    return gIMGUIScript;
}

class IMGUIModule : public IIMGUI
{
public:
    bool DoGUI(ObjectGUIState& objectState, int layoutType, int skinMode, const System::MethodDef* callback,
               int instanceID) override
    {
        GUIState& state = GetGUIState();
        InputEvent& event = state.GetEvent();
        MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(FindObjectInRegistry(instanceID));
        state.clip.BeginPass(event);
        // A window function run from inside a pass saves the state it replaces.
        ObjectGUIState* outer = state.objectState;
        state.BeginOnGUI(objectState);
        const IMGUIScriptMethods& script = IMGUIScript();
        System::Ref<System::Exception> exception;
        if (script.beginGUI != nullptr)
        {
            ScriptingInvocation begin(script.beginGUI);
            begin.logException = false;
            begin.AddArgument(&skinMode);
            begin.AddArgument(&instanceID);
            begin.AddArgument(&layoutType);
            begin.Invoke(&exception);
        }
        if (exception.Get() == nullptr && callback != nullptr && behaviour != nullptr && behaviour->GetInstance() != nullptr)
        {
            ScriptingInvocation onGUI(callback, behaviour->GetInstance());
            onGUI.logException = false;
            onGUI.Invoke(&exception);
        }
        if (exception.Get() != nullptr)
        {
            bool handled = false;
            if (script.endGUIFromException != nullptr)
            {
                ScriptingInvocation end(script.endGUIFromException);
                end.logException = false;
                end.AddObject(exception.Get());
                handled = end.InvokeReturningBool();
            }
            // Whatever the callback left on the clip stack goes; the next pass starts clean.
            state.clip.Clear();
            state.EndOnGUI();
            state.objectState = outer;
            if (!handled)
            {
                LogScriptingException(exception.Get(), instanceID, "");
                return false;
            }
            return state.GetEvent().type == kEventUsed;
        }
        if (script.endGUI != nullptr)
        {
            ScriptingInvocation end(script.endGUI);
            end.AddArgument(&layoutType);
            end.logContextInstanceID = instanceID;
            end.Invoke();
        }
        state.EndOnGUI();
        state.objectState = outer;
        state.clip.EndPass(state.GetEvent());
        return state.GetEvent().type == kEventUsed;
    }

    void AddGUIBehaviour(BehaviourListNode& node) override
    {
        if (gGUIManager == nullptr)
            return;
        node.Unlink();
        gGUIManager->GetBehaviours().Append(node);
    }
};

IMGUIModule* gIMGUIModule = nullptr;

void IMGUIProcessEventsHook()
{
    if (gGUIManager != nullptr)
        gGUIManager->ProcessEvents();
}

// The frame's overlay step: repaint.
void IMGUIRepaintHook()
{
    if (gGUIManager != nullptr)
        gGUIManager->RepaintAll();
}

// Once per rendered frame, after the overlays: whatever input nobody consumed goes.
void IMGUIClearEventsHook()
{
    GetEventQueue().Clear();
}

// A repaint draws in the current clip's coordinates: the whole target as viewport, the clip's
// projection, and the clip texture's matrix over its visible part.
void IMGUIApplyClipToDevice(const GUIClipState& clip, const GUIClipEntry& entry)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    int width = device->GetCurrentTargetWidth(), height = device->GetCurrentTargetHeight();
    if (width <= 0 || height <= 0)
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            width = screen->Width();
            height = screen->Height();
        }
    device->SetViewport(RectInt{0, 0, width, height});
    Matrix4x4f projection = ComputeGUIClipProjection(clip, entry, float(width), float(height), GetGUIState().pixelsPerPoint);
    ApplyHalfTexelOffset(false, projection);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    device->SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    static const int32_t clipMatrixName = PropertyNameToIndex("_GUIClipTextureMatrix");
    if ((uint32_t(clipMatrixName) & kShaderPropBuiltinMask) == kShaderPropBuiltinMatrix)
    {
        const Matrix4x4f m = ComputeGUIClipTextureMatrix(clip.GetVisibleRect());
        std::memcpy(Quillon::GetBuiltinParamValues().matrices[uint32_t(clipMatrixName) & ~kShaderPropBuiltinMask], m.m_Data,
                    sizeof(m.m_Data));
    }
}

void IMGUIModuleIdentity()
{
}

void RegisterIMGUICallbacks()
{
    RegisterModuleLifetime(&IMGUIModuleIdentity, &IMGUIModuleStartup, &IMGUIModuleShutdown);
}

float IMGUIRealtime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
}
} // namespace

GUIManager::GUIManager() : m_Behaviours(ZORVO_NEW(BehaviourList, kMemDefault)()) {}

GUIManager::~GUIManager()
{
    GUIDestroyWindows(m_Keyboard);
    // Nodes still linked belong to behaviours that outlive the manager: they are let go first.
    while (m_Behaviours->MemberCount() != 0)
    {
        for (size_t i = 0; i < m_Behaviours->EntryCount(); ++i)
            if (BehaviourListNode* node = m_Behaviours->EntryAt(i).node; node != nullptr && m_Behaviours->EntryAt(i).owner != nullptr)
            {
                node->Unlink();
                break;
            }
    }
    ZORVO_DELETE(m_Behaviours, kMemDefault);
}

ObjectGUIState& GUIManager::GetObjectGUIState(int instanceID)
{
    if (gObjectGUIStates == nullptr)
        gObjectGUIStates = ZORVO_NEW(ObjectGUIStateMap, kMemDefault)();
    return (*gObjectGUIStates)[instanceID];
}

bool GUIManager::RunBehaviour(Behaviour& behaviour, int layoutType)
{
    MonoBehaviour* mono = dynamic_object_cast<MonoBehaviour>(&behaviour);
    if (mono == nullptr || gIMGUIModule == nullptr)
        return false;
    return gIMGUIModule->DoGUI(GetObjectGUIState(mono->GetInstanceID()), layoutType, 0, mono->GetMethod(kSlotOnGUI),
                               mono->GetInstanceID());
}

void GUIManager::ProcessEvents()
{
    GUIEventQueue* queue = GetGUIEventQueue();
    if (queue == nullptr)
        return;
    const int count = queue->GetCount();
    if (count > 0)
        m_LastInputEvent = queue->Get(count - 1);
    std::vector<int> used;
    for (int i = 0; i < count; ++i)
    {
        InputEvent event = queue->Get(i);
        if (event.type == kEventMouseMove)
            continue;
        if (event.type == kEventMouseDown || event.type == kEventMouseUp || event.type == kEventKeyDown)
            m_CursorFlashTime = IMGUIRealtime();
        Dispatch(event, true);
        if (event.type == kEventUsed)
            used.push_back(i);
    }
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        queue->RemoveAt(*it);
}

void GUIManager::RepaintAll()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    InputEvent event = m_LastInputEvent;
    event.type = kEventRepaint;
    Dispatch(event, false);
}

void GUIManager::Dispatch(InputEvent& callerEvent, bool isInput)
{
    GUIState& state = GetGUIState();
    const IMGUIScriptMethods& script = IMGUIScript();
    if (script.makeMasterEventCurrent != nullptr)
    {
        ScriptingInvocation master(script.makeMasterEventCurrent);
        master.Invoke();
    }
    state.SetEvent(callerEvent);
    InputEvent& event = state.GetEvent();
    state.CopyIn(m_Keyboard);
    state.pixelsPerPoint = 1.0f;
    // While the user-authorization dialog is up, its behaviour is the only target, laid out.
    Zorvo::Component* dialog = UpdateUserAuthorizationDialog(GetUserAuthorizationState());
    if (dialog == nullptr && m_Behaviours->MemberCount() == 0)
    {
        state.CopyOut(m_Keyboard);
        GUIReleaseWindowFrameReferences();
        m_MouseUsed = false;
        return;
    }
    const int64_t originalType = event.type;
    int tabDirection = 0;
    if (event.type == kEventKeyDown && (event.character == 9 || event.character == 25))
        tabDirection = (event.modifiers & kEventModifierShift) != 0 ? -1 : 1;

    // The members as they stand: callbacks that enable or disable behaviours do not disturb the walk.
    std::vector<int> members;
    if (dialog != nullptr)
        members.push_back(dialog->GetInstanceID());
    else
        for (size_t i = 0; i < m_Behaviours->EntryCount(); ++i)
            if (Behaviour* owner = m_Behaviours->EntryAt(i).owner)
                members.push_back(owner->GetInstanceID());
    std::vector<int> layoutBehaviours;
    bool usedWithoutLayout = false;
    for (int id : members)
    {
        MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(FindObjectInRegistry(id));
        if (behaviour == nullptr)
            continue;
        if (behaviour->GetUseGUILayout() || dialog != nullptr)
            layoutBehaviours.push_back(id);
        else if (!usedWithoutLayout && RunBehaviour(*behaviour, 0))
            usedWithoutLayout = true;
    }

    const bool modal = GUIHasModalWindow();
    // The windows' steps run inside a screen clip of their own.
    auto inScreenClip = [&state](void (*step)()) {
        state.clip.BeginPass(state.GetEvent());
        step();
        state.clip.EndPass(state.GetEvent());
    };

    if (!layoutBehaviours.empty())
    {
        m_LayoutList.clear();
        const int64_t before = event.type;
        event.type = kEventLayout;
        GUIWindowPrePass(true);
        for (int id : layoutBehaviours)
            if (Behaviour* behaviour = dynamic_object_cast<Behaviour>(FindObjectInRegistry(id)))
            {
                RunBehaviour(*behaviour, 1);
                m_LayoutList.push_back(id);
            }
        inScreenClip(&GUIWindowPostPass);
        event.type = before;
    }

    if (isInput)
    {
        state.mouseUsed = m_MouseUsed ? 1 : 0;
        if (!usedWithoutLayout)
        {
            bool first = true;
            for (int id : m_LayoutList)
                if (Behaviour* behaviour = dynamic_object_cast<Behaviour>(FindObjectInRegistry(id)))
                {
                    if (first)
                        GUIWindowPrePass(true);
                    const bool usedHere = RunBehaviour(*behaviour, 1);
                    if (first)
                        inScreenClip(&GUIWindowPostPass);
                    first = false;
                    if (usedHere || event.type == kEventUsed)
                        break;
                }
        }
        const bool used = event.type == kEventUsed;
        if (originalType == kEventMouseDown && !used)
            state.keyboardControl = 0;
        if ((originalType == kEventMouseDown || originalType == kEventMouseUp) && used)
            state.mouseUsed = 1;
    }
    else
    {
        state.mouseUsed = 0;
        m_MouseUsed = false;
        if (!m_LayoutList.empty())
        {
            GUIWindowPrePass(true);
            state.clip.Clear();
        }
        for (auto it = m_LayoutList.rbegin(); it != m_LayoutList.rend(); ++it)
            if (Behaviour* behaviour = dynamic_object_cast<Behaviour>(FindObjectInRegistry(*it)))
                RunBehaviour(*behaviour, 1);
        if (!m_LayoutList.empty())
            inScreenClip(&GUIWindowPostPass);
        if (modal || GUIHasModalWindow())
            inScreenClip(&GUIWindowModalDraw);
    }

    if (tabDirection != 0 && event.type != kEventUsed && !m_LayoutList.empty())
    {
        std::vector<ObjectGUIState*> states;
        if (GUIWindow* focused = GUIFindFocusedWindow())
            states.push_back(&focused->objectState);
        else
            for (int id : m_LayoutList)
                states.push_back(&GetObjectGUIState(id));
        state.keyboardControl = CycleKeyboardFocus(states, tabDirection);
    }

    state.CopyOut(m_Keyboard);
    m_MouseUsed = state.mouseUsed != 0;
    if (m_MouseUsed)
        if (ScriptingMethod moved = GetKnownScriptingClasses().setMouseMoved)
        {
            ScriptingInvocation invocation(moved);
            invocation.Invoke();
        }
    callerEvent.type = event.type;

    // The records of behaviours that are gone go with them.
    if (gObjectGUIStates != nullptr)
        for (auto it = gObjectGUIStates->begin(); it != gObjectGUIStates->end();)
            it = FindObjectInRegistry(it->first) == nullptr ? gObjectGUIStates->erase(it) : std::next(it);
}

GUIManager* GetGUIManagerPtr() { return gGUIManager; }

void RegisterIMGUIModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, nullptr, &RegisterIMGUICallbacks);
}

void IMGUIModuleStartup()
{
    if (gIMGUIModule != nullptr)
        return;
    gIMGUIModule = ZORVO_NEW(IMGUIModule, kMemDefault)();
    SetIIMGUI(gIMGUIModule);
    gGUIManager = ZORVO_NEW(GUIManager, kMemDefault)();
    CreateGUIState();
    gIMGUIScript = IMGUIScriptMethods();
    SetGUIClipApplyToDevice(&IMGUIApplyClipToDevice);
    InstallGUIStyleControlDrawer();
    // The GUI reads the engine's queue unless somebody (a test) installed its own.
    if (GetGUIEventQueue() == nullptr)
        SetGUIEventQueue(&GetEventQueue());
    // A hook somebody else holds (a test reading the frame) is left to them.
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.imguiProcessEvents == nullptr)
        hooks.imguiProcessEvents = &IMGUIProcessEventsHook;
    if (hooks.imguiRender == nullptr)
        hooks.imguiRender = &IMGUIRepaintHook;
    if (hooks.guiEventQueueClear == nullptr)
        hooks.guiEventQueueClear = &IMGUIClearEventsHook;
}

void IMGUIModuleShutdown()
{
    if (gIMGUIModule == nullptr)
        return;
    if (GetPlayerLoopCallbacks().imguiProcessEvents == &IMGUIProcessEventsHook)
        GetPlayerLoopCallbacks().imguiProcessEvents = nullptr;
    if (GetPlayerLoopCallbacks().imguiRender == &IMGUIRepaintHook)
        GetPlayerLoopCallbacks().imguiRender = nullptr;
    if (GetPlayerLoopCallbacks().guiEventQueueClear == &IMGUIClearEventsHook)
        GetPlayerLoopCallbacks().guiEventQueueClear = nullptr;
    SetGUIClipApplyToDevice(nullptr);
    SetGUIControlDrawer(nullptr);
    ZORVO_DELETE(gGUIManager, kMemDefault);
    gGUIManager = nullptr;
    DestroyGUIState();
    ZORVO_DELETE(gObjectGUIStates, kMemDefault);
    gObjectGUIStates = nullptr;
    SetIIMGUI(nullptr);
    DestroyEventQueue();
    ZORVO_DELETE(gIMGUIModule, kMemDefault);
    gIMGUIModule = nullptr;
}
