#pragma once
// The base of every UI library component: the engine's messages as overridable operations, the
// active-and-enabled test and the destroyed test. Raycasters derive from it as well.

#include "ScriptingAPI/Core/EngineObject.h"

namespace System
{
template<class T> class List;
} // namespace System

namespace ZorvoEngine
{
class Camera;
} // namespace ZorvoEngine

namespace ZorvoEngine::UI
{
class UIComponentBase : public MonoBehaviour
{
    ZORVO_CLASS(UIComponentBase, MonoBehaviour)

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled, and the game object active in the hierarchy.
    virtual bool IsActive();
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    // The engine object is gone.
    bool IsDestroyed() const { return !IsAliveForEquality(); }
    bool get_enabled();
    void set_enabled(bool value);
};

class PointerEventRecord;
struct RaycastRecord;
using RaycastRecordList = System::List<RaycastRecord>;

// A component that answers which of its objects lie under a pointer.
class RaycasterBase : public UIComponentBase
{
    ZORVO_CLASS(RaycasterBase, UIComponentBase)

    // Appends the hits of the pointer to the list.
    virtual void Raycast(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results) = 0;
    virtual Ref<Camera> get_raycastCamera() = 0;
    virtual int32_t get_legacyPriority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return INT32_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT32_MIN; }

    void OnEnable() override;
    void OnDisable() override;
    Ref<System::String> ToString() override;
};

// The enabled raycasters, in order of enabling.
struct RaycasterRegistry
{
    static void AddRaycaster(const Ref<RaycasterBase>& raycaster);
    static void RemoveRaycaster(const Ref<RaycasterBase>& raycaster);
    static const Ref<System::List<Ref<RaycasterBase>>>& GetRaycasters();
};
} // namespace ZorvoEngine::UI
