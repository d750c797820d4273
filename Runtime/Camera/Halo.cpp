#include "Runtime/Camera/Halo.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/InternalShaders.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(Halo)
IMPLEMENT_OBJECT_CLASS(HaloLayer)

namespace
{
HaloManager* gHaloManager = nullptr;
PPtr<Material> gHaloMaterial;

uint8_t Channel(uint32_t packed, int i) { return uint8_t((packed >> (8 * i)) & 0xFFu); }
} // namespace

// ---- Halo component

Halo::Halo(int memLabel) : Behaviour(memLabel)
{
    ResetToDefaults();
}

void Halo::ResetToDefaults()
{
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

template<class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    transfer.Transfer(m_Size, "m_Size", 0x800);
}
IMPLEMENT_OBJECT_SERIALIZE(Halo)

template<class TransferFunction>
void HaloLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)

void Halo::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if ((mode & 1) == 0 && m_Handle != 0)
        Refresh();
    EnsureHaloMaterial();
}

void Halo::AddToManager()
{
    if (gHaloManager == nullptr)
        return;
    m_Handle = gHaloManager->Add();
    Refresh();
}

void Halo::RemoveFromManager()
{
    if (gHaloManager != nullptr && m_Handle != 0)
        gHaloManager->Delete(m_Handle);
    m_Handle = 0;
}

void Halo::Refresh()
{
    if (m_Handle == 0 || gHaloManager == nullptr)
        return;
    Zorvo::GameObject* go = GetGameObjectPtr();
    Transform* t = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
    const Vector3f position = t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
    const uint32_t layerMask = 1u << ((go != nullptr ? go->GetLayer() : 0) & 31u);
    gHaloManager->Update(m_Handle, m_Color.GetUInt32(), layerMask, this, position, m_Size);
}

// ---- Manager

int HaloManager::Add()
{
    const int handle = m_Entries.empty() ? 1 : m_Entries.back().handle + 1;
    m_Entries.push_back(Entry{Vector3f(0, 0, 0), ColorRGBA32(0, 0, 0, 255).GetUInt32(), 1.0f, handle, 1u});
    return handle;
}

void HaloManager::Update(int handle, uint32_t color, uint32_t layerMask, const void*, const Vector3f& position, float size)
{
    for (Entry& e : m_Entries)
        if (e.handle == handle)
        {
            e.position = position;
            e.color = color;
            e.size = size;
            e.layerMask = layerMask;
            return;
        }
}

void HaloManager::Delete(int handle)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].handle == handle)
        {
            m_Entries.erase(m_Entries.begin() + std::ptrdiff_t(i));
            return;
        }
}

bool BuildHaloVertices(const Vector3f& q, float s, uint32_t color, bool linear, HaloVertex out[HaloManager::kVerticesPerHalo])
{
    if (!(q.z <= -s))
        return false;
    if (!(q.z <= -2.0f * s))
    {
        // Fades from full at two sizes from the camera to nothing at one size.
        const int j = int(std::floor(-255.0f * (q.z / s + 1.0f) + 0.5f));
        uint32_t faded = 0;
        for (int c = 0; c < 4; ++c)
            faded |= ((uint32_t(Channel(color, c)) * uint32_t(j + 1)) >> 8 & 0xFFu) << (8 * c);
        color = faded;
    }
    if (linear)
    {
        uint32_t converted = color & 0xFF000000u;
        for (int c = 0; c < 3; ++c)
        {
            const float x = GammaToLinearSpace(float(Channel(color, c)) / 255.0f);
            const float clamped = x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
            converted |= uint32_t(std::lround(clamped * 255.0f)) << (8 * c);
        }
        color = converted;
    }
    const HaloVertex centre{Vector3f(q.x, q.y, q.z + s * 0.333f), color, 0.5f, 0.5f};
    const HaloVertex rim[8] = {
        {Vector3f(q.x - s, q.y, q.z), color, 0.0f, 0.5f},     {Vector3f(q.x - s, q.y - s, q.z), color, 0.0f, 0.0f},
        {Vector3f(q.x, q.y - s, q.z), color, 0.5f, 0.0f},     {Vector3f(q.x + s, q.y - s, q.z), color, 1.0f, 0.0f},
        {Vector3f(q.x + s, q.y, q.z), color, 1.0f, 0.5f},     {Vector3f(q.x + s, q.y + s, q.z), color, 1.0f, 1.0f},
        {Vector3f(q.x, q.y + s, q.z), color, 0.5f, 1.0f},     {Vector3f(q.x - s, q.y + s, q.z), color, 0.0f, 1.0f},
    };
    // C, C, L, C, BL, C, B, ..., TL, C, L, C, C: the doubled centre at both ends joins halos in one strip.
    int n = 0;
    out[n++] = centre;
    out[n++] = centre;
    for (int i = 0; i < 8; ++i)
    {
        out[n++] = rim[i];
        out[n++] = centre;
    }
    out[n++] = rim[0];
    out[n++] = centre;
    out[n++] = centre;
    return true;
}

void HaloManager::RenderRenderable(const CullingOutput& output)
{
    m_LastDrawn = 0;
    if (m_Entries.empty() || output.replacementShader != nullptr)
        return;
    Material* material = EnsureHaloMaterial();
    Camera* camera = GetCurrentCamera();
    if (material == nullptr || camera == nullptr || !IsGfxDeviceCreated())
        return;
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const int n = int(m_Entries.size() < size_t(kMaxHalos) ? m_Entries.size() : size_t(kMaxHalos));
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunk chunk;
    if (!vbo.GetChunk(sizeof(HaloVertex), uint32_t(n * kVerticesPerHalo), 0, kPrimitiveTriangleStrip, &chunk))
        return;
    const uint32_t cullingMask = camera->GetCullingMask();
    const Matrix4x4f view = camera->GetViewMatrix();
    const bool linear = ::GetActiveColorSpace() == 1;
    HaloVertex* out = static_cast<HaloVertex*>(chunk.vertices);
    int visible = 0;
    for (int i = 0; i < n; ++i)
    {
        const Entry& e = m_Entries[size_t(i)];
        if ((cullingMask & e.layerMask) == 0)
            continue;
        if (BuildHaloVertices(view.MultiplyPoint3(e.position), e.size, e.color, linear, out + visible * kVerticesPerHalo))
            ++visible;
    }
    vbo.ReleaseChunk(chunk, uint32_t(visible * kVerticesPerHalo), 0);
    m_LastDrawn = visible;
    if (visible == 0)
        return;
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (material->SetPass(0, globals, subShader) != nullptr && !material->LastPassSkipped())
    {
        ApplyGfxShaderValues(material->GetProperties(), globals);
        if (const Quillon::ChannelAssigns* channels = GetGfxShaderChannelAssigns())
        {
            VertexDeclaration* decl = GetMeshVertexFormatManager().GetOrCreateFormatForMask(13)->GetVertexDeclaration(13);
            device.AddSetPassCallStats();
            vbo.DrawChunk(chunk, *channels, decl);
        }
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void CreateHaloManager()
{
    if (gHaloManager != nullptr)
        return;
    gHaloManager = new HaloManager();
    GetCameraManager().AddRenderable(gHaloManager, 3000);
}

void DestroyHaloManager()
{
    if (gHaloManager == nullptr)
        return;
    if (CameraManager* manager = GetCameraManagerPtr())
        manager->RemoveRenderable(gHaloManager);
    delete gHaloManager;
    gHaloManager = nullptr;
}

HaloManager* GetHaloManager() { return gHaloManager; }

Material* EnsureHaloMaterial()
{
    return GetInternalMaterial("Hidden/Internal-Halo", "Internal-Halo.shader", gHaloMaterial);
}

namespace
{
void HaloTransformChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<Halo&>(receiver).Refresh();
}

void HaloClassInit()
{
    RegisterMessageHandler(ClassID_Halo, kOnTransformChanged, &HaloTransformChanged, 0);
}
} // namespace

void RegisterHaloClasses()
{
    SetClassImplementation(ClassID_Halo, &Halo::ProduceInstance, int(sizeof(Halo)), &HaloClassInit);
    SetClassImplementation(ClassID_HaloLayer, &HaloLayer::ProduceInstance, int(sizeof(HaloLayer)));
}
