#include "Runtime/Camera/ReflectionProbeCapture.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
int gCaptureCameraID = 0;

// Raised for the length of a capture (the sky shows no sun while above 0), and the quality level's
// shadow distance replaced by the probe's.
class ProbeCaptureScope
{
public:
    explicit ProbeCaptureScope(const ReflectionProbe& probe)
    {
        GetReflectionProbes().BeginCapture();
        if (QualitySettings* quality = GetQualitySettingsPtr())
        {
            m_Quality = quality;
            m_ShadowDistance = quality->GetShadowDistance();
            quality->SetShadowDistance(probe.GetShadowDistance());
        }
    }
    ~ProbeCaptureScope()
    {
        if (m_Quality != nullptr)
            m_Quality->SetShadowDistance(m_ShadowDistance);
        GetReflectionProbes().EndCapture();
    }

private:
    QualitySettings* m_Quality = nullptr;
    float m_ShadowDistance = 0.0f;
};

// The capture camera's values shared by cube and card captures.
void SetupCaptureCamera(Camera& camera, const ReflectionProbe& probe, bool occlusionCulling)
{
    camera.SetNear(probe.GetNearClip());
    camera.SetFar(probe.GetFarClip());
    camera.SetClearFlags(int(probe.GetClearFlags()));
    // Through a 32-bit colour, opaque.
    const ColorRGBAf& c = probe.GetBackgroundColor();
    auto byte = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    camera.SetBackgroundColor(ColorRGBAf(byte(c.r), byte(c.g), byte(c.b), 1.0f));
    camera.SetCullingMask(probe.GetCullingMask());
    camera.SetOcclusionCulling(occlusionCulling);
}

Transform* ProbeTransform(const ReflectionProbe& probe)
{
    Zorvo::GameObject* go = probe.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

class CameraProbeServices : public ReflectionProbeRenderServices
{
public:
    bool RealtimeProbesEnabled() override
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr && quality->GetCurrent().realtimeReflectionProbes;
    }
    int GetFrameCount() override
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameCount() : 0;
    }
    void RenderCubeFaces(ReflectionProbe& probe, RenderTexture& target, int faceMask, bool occlusionCulling) override
    {
        Camera* camera = GetReflectionProbeCaptureCamera();
        if (camera == nullptr)
            return;
        target.DiscardContents(faceMask == 63, true);
        Transform* transform = static_cast<Transform*>(camera->GetGameObjectPtr()->GetTransform());
        transform->SetRotation(Quaternionf::identity());
        camera->SetOrthographic(false);
        ProbeCaptureScope scope(probe);
        const Transform* probeTransform = ProbeTransform(probe);
        transform->SetPosition(probeTransform != nullptr ? probeTransform->GetPosition() : Vector3f(0, 0, 0));
        SetupCaptureCamera(*camera, probe, occlusionCulling);
        camera->SetAspect(1.0f);
        camera->RenderToCubemap(&target, faceMask);
    }
    void RenderCard(ReflectionProbe& probe, RenderTexture& target, bool occlusionCulling) override
    {
        Camera* camera = GetReflectionProbeCaptureCamera();
        const Transform* probeTransform = ProbeTransform(probe);
        if (camera == nullptr || probeTransform == nullptr)
            return;
        const Matrix4x4f m = probeTransform->GetLocalToWorldMatrixNoScale();
        const Vector3f scale = probeTransform->GetLossyScale();
        const Vector3f forward(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2)), up(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1));
        Transform* transform = static_cast<Transform*>(camera->GetGameObjectPtr()->GetTransform());
        transform->SetPosition(probeTransform->GetPosition() + forward * probe.GetNearClip());
        Quaternionf rotation = Quaternionf::identity();
        if (LookRotationToQuaternion(-forward, -up, &rotation))
            transform->SetRotation(rotation);
        ProbeCaptureScope scope(probe);
        SetupCaptureCamera(*camera, probe, occlusionCulling);
        camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
        camera->SetOrthographic(true);
        const float sx = std::max(scale.x, 0.01f), sy = std::max(scale.y, 0.01f);
        camera->SetOrthographicSize(sy);
        camera->SetAspect(sx / sy);
        camera->SetTargetTexture(&target);
        CullingOutput output;
        camera->CullDefault(output);
        camera->Render(output, nullptr, 2);
        output.WaitForJobs();
        camera->SetTargetTexture(nullptr);
    }
    void Convolve(RenderTexture& texture, RenderTexture& scratch, int option, int faceMask, int firstMip, int lastMip, bool finish) override
    {
        ConvolveCubemap(&texture, &scratch, uint32_t(option), uint32_t(faceMask), firstMip, lastMip, finish);
    }
    void CopyCubemap(RenderTexture& source, RenderTexture& target) override { BlendCubemaps(&source, &source, &target, 1.0f); }
};
CameraProbeServices gCameraProbeServices;
} // namespace

Camera* GetReflectionProbeCaptureCamera()
{
    if (Camera* camera = dynamic_object_cast<Camera>(DerefInstanceID(gCaptureCameraID)))
        return camera;
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Reflection Probes Camera", "Transform", "Camera", nullptr);
    if (go == nullptr)
        return nullptr;
    go->SetHideFlags(61);
    Camera* camera = static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera));
    if (camera == nullptr)
        return nullptr;
    camera->SetEnabled(false);
    gCaptureCameraID = camera->GetInstanceID();
    return camera;
}

// Destroying every object at shut-down destroys the probes' render textures in the same passes as
// every other object that is not stored: the probes let go of them first, so that the clean-up
// after it does not destroy them a second time.
static void ReleaseProbeContextsBeforeDestroyAll()
{
    GetReflectionProbes().ReleaseRenderContexts();
}

void InstallReflectionProbeCapture()
{
    SetReflectionProbeRenderServices(&gCameraProbeServices);
    GetGlobalCallbacks()[kCallbackDestroyAllLoadedObjects].Unregister(&ReleaseProbeContextsBeforeDestroyAll);
    GetGlobalCallbacks()[kCallbackDestroyAllLoadedObjects].Register(&ReleaseProbeContextsBeforeDestroyAll);
}

void UninstallReflectionProbeCapture()
{
    if (GetReflectionProbeRenderServices() == &gCameraProbeServices)
        SetReflectionProbeRenderServices(nullptr);
    GetGlobalCallbacks()[kCallbackDestroyAllLoadedObjects].Unregister(&ReleaseProbeContextsBeforeDestroyAll);
    GetReflectionProbes().ReleaseRenderContexts();
}
