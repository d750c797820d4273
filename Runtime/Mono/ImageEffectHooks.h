#pragma once
// The rendering module's side of script image effects: a behaviour with an "OnRenderImage" method
// registers with the camera on its game object when it is enabled and leaves it when disabled.
class MonoBehaviour;
struct BehaviourListNode;

struct MonoBehaviourImageEffectHooks
{
    void (*add)(MonoBehaviour& behaviour, bool opaque, bool transformsToLDR) = nullptr;
    void (*remove)(MonoBehaviour& behaviour) = nullptr;
};

// Null removes the hooks.
void SetMonoBehaviourImageEffectHooks(const MonoBehaviourImageEffectHooks* hooks);

// The rendering module's list of behaviours with an "OnRenderObject" method: an enabled behaviour
// hands over its node (unlinked again when it is disabled); the module runs CallOnRenderObject.
struct MonoBehaviourRenderObjectHooks
{
    void (*add)(BehaviourListNode& node) = nullptr;
};

// Null removes the hooks.
void SetMonoBehaviourRenderObjectHooks(const MonoBehaviourRenderObjectHooks* hooks);
