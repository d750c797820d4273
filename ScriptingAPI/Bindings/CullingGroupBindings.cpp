#include "ScriptingAPI/Bindings/CullingGroupBindings.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/Transform.h"

namespace ZorvoEngine
{
using namespace System;

static_assert(offsetof(CullingGroupEvent, m_Index) == offsetof(::CullingGroupEvent, index) &&
                  offsetof(CullingGroupEvent, m_PrevState) == offsetof(::CullingGroupEvent, previousState) &&
                  offsetof(CullingGroupEvent, m_ThisState) == offsetof(::CullingGroupEvent, currentState),
              "script events are the native records");

ZORVO_DEFINE_ENGINE_VALUE_TYPE(BoundingSphere)
{
    b.AddField("position", offsetof(BoundingSphere, position), TypeRefOf<Vector3>(), kFieldPublic);
    b.AddField("radius", offsetof(BoundingSphere, radius), TypeRefOf<float>(), kFieldPublic);
}

ZORVO_DEFINE_ENGINE_VALUE_TYPE(CullingGroupEvent)
{
    b.AddField("m_Index", offsetof(CullingGroupEvent, m_Index), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_PrevState", offsetof(CullingGroupEvent, m_PrevState), TypeRefOf<uint8_t>(), kFieldPrivate);
    b.AddField("m_ThisState", offsetof(CullingGroupEvent, m_ThisState), TypeRefOf<uint8_t>(), kFieldPrivate);
}

ZORVO_DEFINE_ENGINE_CLASS(CullingGroup)
{
    ZORVO_FIELDS(ZORVO_CULLINGGROUP_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(Dispose)
    ZORVO_METHOD(FinalizerFailure)
    ZORVO_METHOD(get_onStateChanged)
    ZORVO_METHOD(set_onStateChanged)
    ZORVO_METHOD(get_targetCamera)
    ZORVO_METHOD(set_targetCamera)
    ZORVO_METHOD(get_visibleBeyondLastBand)
    ZORVO_METHOD(set_visibleBeyondLastBand)
    ZORVO_METHOD(SetBoundingSpheres)
    ZORVO_METHOD(SetBoundingSphereCount)
    ZORVO_METHOD(SetBoundingDistances)
    ZORVO_METHOD_SIG(SetDistanceReferencePoint, void(Vector3))
    ZORVO_METHOD_SIG(SetDistanceReferencePoint, void(const Ref<Transform>&))
    ZORVO_METHOD(IsVisible)
    ZORVO_METHOD(GetDistance)
    ZORVO_METHOD(SendEvents)
}

namespace
{
::CullingGroup& NativeGroup(CullingGroup* self)
{
    if (self->m_Ptr == nullptr)
        ThrowObjectDisposedException("CullingGroup");
    return *static_cast<::CullingGroup*>(self->m_Ptr);
}

// The sphere array the group reads, null when it has none.
ArrayBase* SphereArray(const ::CullingGroup& native)
{
    return native.secondHandle != 0 ? static_cast<ArrayBase*>(RuntimeGCHandleTarget(native.secondHandle)) : nullptr;
}

void CheckIndex(const ::CullingGroup& native, int32_t index)
{
    if (index < 0 || index >= native.GetSphereCount())
        ThrowIndexOutOfRangeException();
}
} // namespace

// ---- managed side ----

void CullingGroup::Ctor()
{
    auto* native = new ::CullingGroup;
    // Weak: a wrapper that script code lets go of without Dispose reaches its finaliser.
    native->managedHandle = RuntimeGCHandleNewWeak(this);
    AddCullingGroup(*native);
    m_Ptr = native;
}

CullingGroup::~CullingGroup()
{
    // A wrapper still pointing at its group was dropped without Dispose. Without the calls (process
    // end) there is nothing to do.
    if (m_Ptr == nullptr)
        return;
    using Fn = void(CullingGroup*);
    if (Fn* failure = ResolveTypedInternalCall<Fn>("ZorvoEngine.CullingGroup::FinalizerFailure()"))
        failure(this);
}

void CullingGroup::Dispose()
{
    // Destroying the group lets go of its hold on this wrapper: it stays alive to the end of the call.
    Ref<CullingGroup> self(this);
    ZORVO_ICALL(void(CullingGroup*), "ZorvoEngine.CullingGroup::Dispose()")(this);
}

void CullingGroup::FinalizerFailure()
{
    ZORVO_ICALL(void(CullingGroup*), "ZorvoEngine.CullingGroup::FinalizerFailure()")(this);
}

Ref<Camera> CullingGroup::get_targetCamera()
{
    const int id = NativeGroup(this).targetCamera;
    ::Camera* camera = id != 0 ? dynamic_object_cast<::Camera>(FindObjectInRegistry(id)) : nullptr;
    if (camera == nullptr)
        return nullptr;
    return CheckedCast<Camera>(Ref<System::Object>(GetScriptingObjectOf(camera)));
}

void CullingGroup::set_targetCamera(const Ref<Camera>& camera)
{
    ::CullingGroup& native = NativeGroup(this);
    ::Object* object = camera.Get() != nullptr ? GetCachedNativePointer(camera.Get()) : nullptr;
    native.targetCamera = object != nullptr ? object->GetInstanceID() : 0;
}

bool CullingGroup::get_visibleBeyondLastBand() { return NativeGroup(this).visibleBeyondLastBand; }

void CullingGroup::set_visibleBeyondLastBand(bool value) { NativeGroup(this).visibleBeyondLastBand = value; }

void CullingGroup::SetBoundingSpheres(const Ref<Array<BoundingSphere>>& array)
{
    ::CullingGroup& native = NativeGroup(this);
    // The new array is held before the old one is let go (they may be the same).
    const uint32_t held = array.Get() != nullptr ? RuntimeGCHandleNew(array.Get(), true) : 0;
    if (native.secondHandle != 0)
        RuntimeGCHandleFree(native.secondHandle);
    native.secondHandle = held;
    if (array.Get() == nullptr)
    {
        native.SetBoundingSpheres(nullptr, 0);
        return;
    }
    native.SetBoundingSpheres(reinterpret_cast<const float*>(array->Data()), array->GetLength());
}

void CullingGroup::SetBoundingSphereCount(int32_t count)
{
    ::CullingGroup& native = NativeGroup(this);
    // The group reads that many spheres from the array: never past its end.
    const ArrayBase* spheres = SphereArray(native);
    const int32_t available = spheres != nullptr ? spheres->GetLength() : 0;
    if (count < 0 || count > available)
        ThrowArgumentOutOfRangeException("count", "Count must be between 0 and the length of the bounding sphere array.");
    native.SetBoundingSphereCount(count);
}

void CullingGroup::SetBoundingDistances(const Ref<Array<float>>& distances)
{
    ::CullingGroup& native = NativeGroup(this);
    std::vector<float> squared;
    if (distances.Get() != nullptr)
        for (float d : *distances)
            squared.push_back(d * d);
    native.SetBoundingDistances(squared.data(), int(squared.size()));
}

void CullingGroup::SetDistanceReferencePoint(Vector3 point)
{
    ::CullingGroup& native = NativeGroup(this);
    native.SetReferenceTransform(nullptr);
    native.SetReferencePoint(Vector3f(point.x, point.y, point.z));
}

void CullingGroup::SetDistanceReferencePoint(const Ref<Transform>& transform)
{
    ::CullingGroup& native = NativeGroup(this);
    ::Object* object = transform.Get() != nullptr ? GetCachedNativePointer(transform.Get()) : nullptr;
    native.SetReferenceTransform(dynamic_object_cast<::Transform>(object));
}

bool CullingGroup::IsVisible(int32_t index)
{
    const ::CullingGroup& native = NativeGroup(this);
    CheckIndex(native, index);
    return (native.GetState(index) & ::CullingGroup::kVisible) != 0;
}

int32_t CullingGroup::GetDistance(int32_t index)
{
    const ::CullingGroup& native = NativeGroup(this);
    CheckIndex(native, index);
    return native.GetState(index) & CullingGroupEvent::kDistanceMask;
}

void CullingGroup::SendEvents(const Ref<CullingGroup>& group, void* events, int32_t count)
{
    if (group.Get() == nullptr || events == nullptr)
        return;
    const auto* records = static_cast<const CullingGroupEvent*>(events);
    for (int32_t i = 0; i < count; ++i)
    {
        // Read for each event: a handler may change or clear the delegate.
        Ref<CullingGroupStateChanged> handler = group->m_OnStateChanged;
        if (handler.Get() == nullptr)
            return;
        handler->Invoke(records[i]);
    }
}

// ---- native side ----

namespace
{
void DestroyGroupOf(CullingGroup* self)
{
    auto* native = static_cast<::CullingGroup*>(self->m_Ptr);
    if (native == nullptr)
        return;
    // Cleared first: destroying the group may drop the last hold on the wrapper.
    self->m_Ptr = nullptr;
    DestroyCullingGroup(native);
}

void CullingGroup_Dispose(CullingGroup* self) { DestroyGroupOf(self); }

void CullingGroup_FinalizerFailure(CullingGroup* self)
{
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will "
                "likely result in a crash.");
    DestroyGroupOf(self);
}

// The camera cull's report of one group: its wrapper's SendEvents, with an error from a handler
// logged there and kept from the cull.
void SendCullingGroupEventsToScripts(::CullingGroup& group, const ::CullingGroupEvent* events, int count)
{
    static const MethodDef* sendEvents = CullingGroup::StaticClass()->FindMethod("SendEvents");
    Ref<System::Object> target(RuntimeGCHandleTarget(group.managedHandle));
    if (target.Get() == nullptr || sendEvents == nullptr)
        return;
    ScriptingInvocation invocation(sendEvents);
    invocation.AddObject(target.Get());
    invocation.AddNativePointer(events);
    invocation.AddInt(count);
    invocation.Invoke();
}
} // namespace

void RegisterCullingGroupInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.CullingGroup::Dispose", &CullingGroup_Dispose);
    RegisterTypedInternalCall("ZorvoEngine.CullingGroup::FinalizerFailure", &CullingGroup_FinalizerFailure);
    SetCullingGroupEventSink(&SendCullingGroupEventsToScripts);
}
} // namespace ZorvoEngine
