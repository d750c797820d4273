#pragma once
// Decides which cameras render each frame and in what order: off-screen cameras (with a target
// texture) first, then on-screen cameras, each list by ascending depth. Lists hold instance IDs, so a
// destroyed camera simply drops out. Changes made while a list is being rendered wait for its end.

#include <map>
#include <vector>

#include "Runtime/ObjectModel/BehaviourManager.h"

class Camera;
struct CullingOutput;

// Something that draws itself when the render loop reaches its render queue (halos, projectors).
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable(const CullingOutput& output) = 0;
};

class CameraManager
{
public:
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void RenderOffscreenCameras();
    void RenderOnscreenCameras();
    void SkipFrame();

    void AddRenderable(Renderable* renderable, int queue);
    void RemoveRenderable(Renderable* renderable);
    const std::multimap<int, Renderable*>& GetRenderables() const { return m_Renderables; }

    // A render texture is being released: cameras drawing into it fall back to the screen.
    void OnRenderTextureReleased(int textureInstanceID);
    void OnScreenSizeChanged();

    // Called for every camera after its scene and before its final image effects.
    typedef void (*RenderObjectCallback)(Camera& camera, void* userData);
    void AddRenderObjectCallback(RenderObjectCallback callback, void* userData);
    void RemoveRenderObjectCallback(RenderObjectCallback callback, void* userData);
    void RunRenderObjectCallbacks(Camera& camera);
    // Script behaviours with a render-object method: the node goes to the front of the list (the
    // behaviour enabled last runs first); the invoker runs one member.
    typedef void (*RenderObjectBehaviourInvoker)(Behaviour& behaviour);
    void AddRenderObjectBehaviour(BehaviourListNode& node);
    void SetRenderObjectBehaviourInvoker(RenderObjectBehaviourInvoker invoker) { m_RenderObjectInvoker = invoker; }

    Camera* GetCurrentCamera() const;
    int GetCurrentCameraID() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera);
    const std::vector<int>& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const std::vector<int>& GetOffscreenCameras() const { return m_OffscreenCameras; }
    bool IsRendering() const { return m_Rendering; }

private:
    void ApplyPendingChanges();
    void RenderCamera(Camera* camera);

    int m_CurrentCamera = 0;
    std::vector<int> m_OnscreenCameras;
    std::vector<int> m_OffscreenCameras;
    std::vector<int> m_PendingAdditions;
    std::vector<int> m_PendingRemovals;
    bool m_Rendering = false;
    std::multimap<int, Renderable*> m_Renderables;
    std::vector<std::pair<RenderObjectCallback, void*>> m_RenderObjectCallbacks;
    // Kept in the order of adding and walked from the back.
    BehaviourList m_RenderObjectBehaviours;
    RenderObjectBehaviourInvoker m_RenderObjectInvoker = nullptr;
};

// A culling callback that leaves the cull with no visible node: the camera draws its clear and sky only.
void CullNothingCallback(Camera& camera, CullingOutput& output, void* userData);

// Creation makes the halo manager (a renderable at queue 3000) and installs the lights' halo, flare and
// command-buffer services; destruction removes them first.
void CreateCameraManager();
void DestroyCameraManager();
CameraManager& GetCameraManager();
CameraManager* GetCameraManagerPtr();
Camera* GetCurrentCamera();

// Draws the renderables of [first, last) not yet drawn whose queue is at most upTo, advancing the
// cursor; the render paths call it between entries of rising queue.
class RenderableCursor
{
public:
    RenderableCursor(const CullingOutput& output, int firstQueue, int lastQueue);
    void DrawUpTo(int queue);
    void DrawRemaining() { DrawUpTo(m_LastQueue - 1); }

private:
    const CullingOutput& m_Output;
    std::multimap<int, Renderable*>::const_iterator m_Next;
    std::multimap<int, Renderable*>::const_iterator m_End;
    int m_LastQueue;
};
