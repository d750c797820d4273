#include "Runtime/Camera/Projector.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cmath>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Serialization/StoredLayerMask.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(Projector)

namespace
{
Matrix4x4f Mul(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translate(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

float AwayFromZero(float x)
{
    if (std::fabs(x) < 1e-8f)
        return x < 0.0f ? -1e-8f : 1e-8f;
    return x;
}

bool ShaderIgnoresProjector(const Material* material)
{
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
    return form != nullptr && form->ignoreProjector;
}
} // namespace

Projector::Projector(int memLabel) : Behaviour(memLabel), m_Material()
{
    ResetToDefaults();
}

Projector::~Projector()
{
    if (m_Registered)
        if (CameraManager* manager = GetCameraManagerPtr())
            manager->RemoveRenderable(this);
}

void Projector::ResetToDefaults()
{
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = 0;
}

template<class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", 0x800);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", 0x800);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", 0x800);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", 0x800);
    StoredLayerMask mask{m_IgnoreLayers};
    transfer.Transfer(mask, "m_IgnoreLayers");
    m_IgnoreLayers = mask.m_Bits;
}
IMPLEMENT_OBJECT_SERIALIZE(Projector)

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Orthographic)
    {
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane = m_FarClipPlane < m_NearClipPlane ? m_NearClipPlane - 0.01f : m_NearClipPlane + 0.01f;
    }
    else
    {
        if (m_NearClipPlane < 0.01f)
            m_NearClipPlane = 0.01f;
        if (m_FarClipPlane < m_NearClipPlane + 0.01f)
            m_FarClipPlane = m_NearClipPlane + 0.01f;
    }
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

void Projector::SetMaterial(Material* material) { m_Material = PPtr<Material>(material); }
Material* Projector::GetMaterial() const { return m_Material; }

int Projector::GetRegistrationQueue() const
{
    const Material* material = GetMaterial();
    if (material == nullptr)
        return 2501;
    const int queue = material->GetRenderQueue();
    return queue == 2000 ? 2501 : queue;
}

void Projector::AddToManager()
{
    CameraManager& manager = GetCameraManager();
    manager.RemoveRenderable(this);
    manager.AddRenderable(this, GetRegistrationQueue());
    m_Registered = true;
}

void Projector::RemoveFromManager()
{
    if (CameraManager* manager = GetCameraManagerPtr())
        manager->RemoveRenderable(this);
    m_Registered = false;
}

Matrix4x4f Projector::GetProjectionMatrix() const
{
    Matrix4x4f p;
    if (m_Orthographic)
        p.SetOrtho(-m_AspectRatio * m_OrthographicSize, m_AspectRatio * m_OrthographicSize, -m_OrthographicSize, m_OrthographicSize,
                   m_NearClipPlane, m_FarClipPlane);
    else
        p.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    return p;
}

void Projector::ComputeMatrices(Matrix4x4f& projector, Matrix4x4f& distance, Matrix4x4f& clip, Matrix4x4f& culling) const
{
    Matrix4x4f w(Matrix4x4f::kIdentity);
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (Transform* t = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr)
        w.SetTRInverse(t->GetPosition(), t->GetRotation());
    const Matrix4x4f p = GetProjectionMatrix();
    const Matrix4x4f flip = Scale(1, 1, -1);
    projector = Mul(Translate(0.5f, 0.5f, 0), Mul(p, Mul(flip, Mul(Scale(0.5f, 0.5f, 1), w))));
    // D: the identity with its first row replaced by (0, 0, 1, 0), so x becomes the local depth.
    Matrix4x4f d(Matrix4x4f::kIdentity);
    d.Get(0, 0) = 0;
    d.Get(0, 2) = 1;
    const float f = m_FarClipPlane, n = m_NearClipPlane;
    distance = Mul(d, Mul(Scale(1 / f, 1 / f, 1 / f), w));
    const float range = 1.0f / (f - n);
    clip = Mul(d, Mul(Scale(range, range, range), Mul(Translate(-n, -n, -n), w)));
    culling = Mul(p, Mul(flip, w));
}

void Projector::RenderRenderable(const CullingOutput& output)
{
    m_LastDrawn = 0;
    Material* material = GetMaterial();
    if (material == nullptr || output.replacementShader != nullptr || !IsGfxDeviceCreated())
        return;
    Camera* camera = GetCurrentCamera();
    Zorvo::GameObject* go = GetGameObjectPtr();
    const uint32_t layerBit = 1u << ((go != nullptr ? go->GetLayer() : 0) & 31u);
    if (camera == nullptr || (camera->GetCullingMask() & layerBit) == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f m0, m1, m2, m3;
    ComputeMatrices(m0, m1, m2, m3);
    CullingPlane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(m3, planes);
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const int passCount = material->GetPassCount();
    for (const VisibleObject& object : output.visibleObjects)
    {
        BaseRenderer* renderer = object.renderer;
        if (renderer == nullptr)
            continue;
        bool outside = false;
        for (const CullingPlane& plane : planes)
        {
            const Vector3f& c = object.worldAABB.m_Center;
            const Vector3f& e = object.worldAABB.m_Extent;
            const float r = std::fabs(plane.x) * e.x + std::fabs(plane.y) * e.y + std::fabs(plane.z) * e.z;
            if (plane.Distance(c) + r < 0.0f)
            {
                outside = true;
                break;
            }
        }
        if (outside || (m_IgnoreLayers & (1u << (uint32_t(renderer->GetLayer()) & 31u))) != 0)
            continue;
        const TransformInfo& info = renderer->GetTransformInfo();
        SetGlobalShaderMatrix("_Projector", Mul(m0, info.worldMatrix));
        SetGlobalShaderMatrix("_ProjectorDistance", Mul(m1, info.worldMatrix));
        SetGlobalShaderMatrix("_ProjectorClip", Mul(m2, info.worldMatrix));
        ApplyNodeWorldMatrix(device, info.worldMatrix, info.transformType);
        bool drew = false;
        for (int pass = 0; pass < passCount; ++pass)
        {
            if (material->SetPass(pass, globals, subShader) == nullptr || material->LastPassSkipped())
                continue;
            ApplyGfxShaderValues(material->GetProperties(), globals);
            const Quillon::ChannelAssigns* channels = GetGfxShaderChannelAssigns();
            if (channels == nullptr)
                continue;
            for (int i = 0; i < renderer->GetMaterialCount(); ++i)
            {
                if (ShaderIgnoresProjector(renderer->GetMaterial(i)))
                    continue;
                renderer->Render(renderer->GetSubsetIndex(i), *channels);
                drew = true;
            }
        }
        if (drew)
            ++m_LastDrawn;
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void RegisterProjectorClass()
{
    SetClassImplementation(ClassID_Projector, &Projector::ProduceInstance, int(sizeof(Projector)));
    RegisterRenamedField("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterRenamedField("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}
