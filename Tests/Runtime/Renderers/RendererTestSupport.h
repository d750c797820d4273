#pragma once
// Start-up of the renderer tests: transforms, meshes, shaders and the renderer classes, a renderer
// whose refresh runs a test hook, and a component recording the visibility messages.
#include <functional>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Renderers/MeshRenderer.h"

// A drawable renderer of its own kind: its local box is fixed and its bounds refresh runs a hook.
class HookedTestRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(HookedTestRenderer, Renderer, 26)
public:
    explicit HookedTestRenderer(int memLabel) : Renderer(memLabel, kRendererDefault) {}
    void UpdateLocalAABB() override;
    void Render(int, const Quillon::ChannelAssigns&) override {}
    std::function<void(HookedTestRenderer&)> onRefresh;
    int refreshCount = 0;
};

class VisibilityRecorder : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(VisibilityRecorder, Zorvo::Component, 41)
public:
    explicit VisibilityRecorder(int memLabel) : Zorvo::Component(memLabel) {}
    static void InitializeClass();
    static std::vector<std::string>& Messages();
};

// Stands in for the animator component (its class ID) for skinned renderers that take their bones
// from an animator's skeleton.
class TestAnimator : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(TestAnimator, Zorvo::Component, ClassID_Animator)
public:
    explicit TestAnimator(int memLabel) : Zorvo::Component(memLabel) {}
};

void StartRendererTestEngine();
// An active game object with a Transform and the given components (class IDs), added in order.
Zorvo::GameObject& MakeRendererObject(const char* name, std::initializer_list<int> components);
void DestroyRendererObject(Zorvo::GameObject& go);
// The end of a billboard test: its objects destroyed, the batch entries nobody uses then released,
// and its assets destroyed.
void DestroyBillboardScene(const std::vector<Zorvo::GameObject*>& objects, const std::vector<Object*>& assets);
// A batch item drawing the renderer's first subset translated to the position.
BatchItem RendererBatchItem(BaseRenderer& renderer, const Vector3f& position);
template<class T>
T& GetComponentOf(Zorvo::GameObject& go)
{
    return *static_cast<T*>(go.GetComponentDerivedFrom(T::kClassID));
}
