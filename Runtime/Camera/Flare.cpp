#include "Runtime/Camera/Flare.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/InternalShaders.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Serialization/StoredLayerMask.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(Flare)
IMPLEMENT_OBJECT_CLASS(LensFlare)
IMPLEMENT_OBJECT_CLASS(FlareLayer)

namespace
{
FlareManager* gFlareManager = nullptr;
PPtr<Material> gFlareMaterial;

uint32_t PackFlareColor(float r, float g, float b, float a, bool linear)
{
    float c[4] = {r, g, b, a};
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i)
    {
        float x = c[i] < 0.0f ? 0.0f : c[i] > 1.0f ? 1.0f : c[i];
        x = std::round(x * 255.0f) / 255.0f;
        if (linear && i < 3)
            x = GammaToLinearSpace(x);
        out |= uint32_t(std::lround((x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x) * 255.0f)) << (8 * i);
    }
    return out;
}
} // namespace

// ---- Flare asset

template<class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", 0x800);
    transfer.Transfer(m_Position, "m_Position", 0x800);
    transfer.Transfer(m_Size, "m_Size", 0x800);
    TransferColorRGBAf(transfer, m_Color, "m_Color", 0x800);
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
}

Flare::Flare(int memLabel) : NamedObject(memLabel)
{
    ResetToDefaults();
}

void Flare::ResetToDefaults()
{
    m_FlareTexture = PPtr<Texture>();
    m_TextureLayout = 0;
    m_Elements.assign(1, FlareElement());
    m_UseFog = true;
}

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", 0x800);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", 0x800);
    transfer.Transfer(m_Elements, "m_Elements", 0x800);
    transfer.Transfer(m_UseFog, "m_UseFog");
    if constexpr (TransferFunction::IsReading())
        m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}
IMPLEMENT_OBJECT_SERIALIZE(Flare)

void Flare::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

Texture* Flare::GetTexture() const { return m_FlareTexture; }

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = PPtr<Texture>(texture);
    m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

void Flare::ComputeHalfTexel()
{
    Texture* texture = GetTexture();
    if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
    {
        m_HalfTexel[0] = m_HalfTexel[1] = 0.0f;
        return;
    }
    m_HalfTexel[0] = 0.5f / float(texture->GetDataWidth());
    m_HalfTexel[1] = 0.5f / float(texture->GetDataHeight());
}

void Flare::GetImageRect(uint32_t index, float& u0, float& u1, float& v0, float& v1)
{
    if (m_HalfTexel[0] < 0.0f)
        ComputeHalfTexel();
    const float hu = m_HalfTexel[0], hv = m_HalfTexel[1];
    const int i = int(index);
    if (m_TextureLayout == 0)
    {
        if (i == 0)
        {
            u0 = hu, u1 = 1.0f - hu, v0 = hv, v1 = 0.5f - hv;
            return;
        }
        const int j = i - 1, c = j % 2, r = j / 2;
        u0 = 0.5f * float(c) + hu, u1 = 0.5f * float(c + 1) - hu;
        v0 = 0.5f + 0.25f * float(r) + hv, v1 = 0.5f + 0.25f * float(r + 1) - hv;
        return;
    }
    if (m_TextureLayout == 1)
    {
        if (i <= 2)
        {
            u0 = 0.0f, u1 = (i == 0 ? 1.0f : 0.5f) - hu;
            v0 = i == 0 ? 0.0f : i == 1 ? 0.5f : 0.75f;
            v1 = (i == 0 ? 0.5f : i == 1 ? 0.75f : 1.0f) - hv;
            return;
        }
        const int j = i - 3, c = j % 2, r = j / 2;
        u0 = 0.5f + 0.25f * float(c) + hu, u1 = 0.5f + 0.25f * float(c + 1) - hu;
        v0 = 0.5f + 0.125f * float(r) + hv, v1 = 0.5f + 0.125f * float(r + 1) - hv;
        return;
    }
    const int n = m_TextureLayout - 1;
    const int c = i % n, r = i / n;
    u0 = float(c) / float(n) + hu, u1 = float(c + 1) / float(n) - hu;
    v0 = float(r) / float(n) + hv, v1 = float(r + 1) / float(n) - hv;
}

void Flare::BuildVertices(const Vector3f& p, const ColorRGBAf& light, float b, std::vector<FlareVertex>& out)
{
    out.clear();
    if (m_HalfTexel[0] < 0.0f)
        ComputeHalfTexel();
    float dx = 1.0f, dy = 0.0f;
    const float len2 = p.x * p.x + p.y * p.y;
    if (len2 > 0.00001f)
    {
        const float len = std::sqrt(len2);
        dx = p.x / len;
        dy = p.y / len;
    }
    if (m_UseFog)
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            b *= 1.0f - settings->CalcFogFactor(p.z);
    const float g = LinearToGammaSpace(b);
    const bool linear = ::GetActiveColorSpace() == 1;
    for (const FlareElement& e : m_Elements)
    {
        float u0, u1, v0, v1;
        GetImageRect(e.m_ImageIndex, u0, u1, v0, v1);
        const float s = e.m_Size * p.z * 0.01f * (e.m_Zoom ? b : 1.0f);
        const float S = e.m_Rotate ? 1.4f * s * dx : s;
        const float R = e.m_Rotate ? 1.4f * s * dy : s;
        const float cx = (1.0f - e.m_Position) * p.x, cy = (1.0f - e.m_Position) * p.y;
        ColorRGBAf c = e.m_Color;
        if (e.m_UseLightColor)
        {
            c = ColorRGBAf(c.r * light.r, c.g * light.g, c.b * light.b, c.a * light.a);
            if (e.m_Fade)
                c = ColorRGBAf(c.r * g, c.g * g, c.b * g, c.a * g);
        }
        else
            c = ColorRGBAf(c.r * g, c.g * g, c.b * g, c.a * g);
        const uint32_t color = PackFlareColor(c.r, c.g, c.b, c.a, linear);
        out.push_back(FlareVertex{Vector3f(cx - S, cy - R, p.z), color, u1, 1.0f - v0});
        out.push_back(FlareVertex{Vector3f(cx + R, cy - S, p.z), color, u0, 1.0f - v0});
        out.push_back(FlareVertex{Vector3f(cx + S, cy + R, p.z), color, u0, 1.0f - v1});
        out.push_back(FlareVertex{Vector3f(cx - R, cy + S, p.z), color, u1, 1.0f - v1});
    }
}

void Flare::Draw(const Vector3f& viewPosition, const ColorRGBAf& sourceColor, const Quillon::ChannelAssigns& channels, float brightness)
{
    std::vector<FlareVertex> vertices;
    BuildVertices(viewPosition, sourceColor, brightness, vertices);
    if (vertices.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunk chunk;
    if (!vbo.GetChunk(sizeof(FlareVertex), uint32_t(vertices.size()), 0, kPrimitiveQuads, &chunk))
        return;
    std::copy(vertices.begin(), vertices.end(), static_cast<FlareVertex*>(chunk.vertices));
    vbo.ReleaseChunk(chunk, uint32_t(vertices.size()), 0);
    VertexDeclaration* decl = GetMeshVertexFormatManager().GetOrCreateFormatForMask(13)->GetVertexDeclaration(13);
    vbo.DrawChunk(chunk, channels, decl);
}

// ---- LensFlare and FlareLayer

LensFlare::LensFlare(int memLabel) : Behaviour(memLabel), m_Flare()
{
    ResetToDefaults();
}

void LensFlare::ResetToDefaults()
{
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    m_IgnoreLayers = 6u;
    m_Directional = false;
}

template<class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", 0x800);
    TransferColorRGBAf(transfer, m_Color, "m_Color", 0x800);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    StoredLayerMask mask{m_IgnoreLayers};
    transfer.Transfer(mask, "m_IgnoreLayers");
    m_IgnoreLayers = mask.m_Bits;
    transfer.Transfer(m_Directional, "m_Directional");
}
IMPLEMENT_OBJECT_SERIALIZE(LensFlare)

void LensFlare::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if ((mode & 1) == 0 && m_Handle != -1)
        Refresh();
}

void LensFlare::AddToManager()
{
    m_Handle = GetFlareManager().AddFlare();
    Refresh();
}

void LensFlare::RemoveFromManager()
{
    if (m_Handle != -1 && gFlareManager != nullptr)
        gFlareManager->DeleteFlare(m_Handle);
    m_Handle = -1;
}

void LensFlare::Refresh()
{
    if (m_Handle == -1)
        return;
    Zorvo::GameObject* go = GetGameObjectPtr();
    Transform* t = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
    Vector3f position(0, 0, 0);
    if (t != nullptr)
        position = m_Directional ? RotateVectorByQuat(t->GetRotation(), Vector3f(0, 0, 1)) : t->GetPosition();
    else if (m_Directional)
        position = Vector3f(0, 0, 1);
    GetFlareManager().UpdateFlare(m_Handle, m_Flare.GetInstanceID(), position, m_Directional, m_Color,
                                  int32_t(1u << ((go != nullptr ? go->GetLayer() : 0) & 31u)), m_IgnoreLayers, m_Brightness, m_FadeSpeed);
}

template<class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

namespace
{
Camera* CameraOfLayer(FlareLayer& layer)
{
    Zorvo::GameObject* go = layer.GetGameObjectPtr();
    return go != nullptr ? static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera)) : nullptr;
}
} // namespace

void FlareLayer::AddToManager() { GetFlareManager().AddCamera(CameraOfLayer(*this)); }
void FlareLayer::RemoveFromManager()
{
    if (gFlareManager != nullptr)
        gFlareManager->RemoveCamera(CameraOfLayer(*this));
}

// ---- Manager

FlareManager::FlareManager() = default;

int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].used)
        {
            m_Entries[i].used = true;
            for (auto& camera : m_Cameras)
                camera.second[i] = 0.0f;
            return int(i);
        }
    m_Entries.push_back(Entry{ColorRGBAf(0, 0, 0, 0), Vector3f(0, 0, 0), 0, -1, 0xFFFFFFFFu, 0.0f, 3.0f, false, true});
    for (auto& camera : m_Cameras)
        camera.second.push_back(0.0f);
    return int(m_Entries.size() - 1);
}

void FlareManager::UpdateFlare(int handle, int flare, const Vector3f& position, bool directional, const ColorRGBAf& color,
                               int32_t layerMask, uint32_t ignoreLayers, float brightness, float fadeSpeed)
{
    if (handle < 0 || size_t(handle) >= m_Entries.size())
        return;
    Entry& e = m_Entries[size_t(handle)];
    e.flare = flare;
    e.position = position;
    e.directional = directional;
    e.color = color;
    e.layerMask = layerMask;
    e.ignoreLayers = ignoreLayers;
    e.brightness = brightness;
    e.fadeSpeed = fadeSpeed;
}

void FlareManager::DeleteFlare(int handle)
{
    if (handle >= 0 && size_t(handle) < m_Entries.size())
        m_Entries[size_t(handle)].used = false;
}

void FlareManager::AddCamera(Camera* camera)
{
    std::vector<float>& fades = m_Cameras[camera];
    fades.assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera* camera) { m_Cameras.erase(camera); }

const std::vector<float>* FlareManager::GetFades(Camera* camera) const
{
    auto it = m_Cameras.find(camera);
    return it != m_Cameras.end() ? &it->second : nullptr;
}

void FlareManager::Update()
{
    Camera* camera = GetCurrentCamera();
    auto it = m_Cameras.find(camera);
    if (camera == nullptr || it == m_Cameras.end())
        return;
    std::vector<float>& fades = it->second;
    fades.resize(m_Entries.size(), 0.0f);
    const float dt = m_DeltaTimeOverride >= 0.0f ? m_DeltaTimeOverride : GetTimeManager().GetDeltaTime();
    const Vector3f eye = camera->GetPosition();
    IRaycast* raycast = GetIRaycast();
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const Entry& e = m_Entries[i];
        if (!e.used)
            continue;
        const float step = e.fadeSpeed * dt;
        float target = 0.0f;
        const Vector3f p = camera->WorldToViewportPoint(e.directional ? eye + e.position : e.position);
        const bool beyondFar = !e.directional && !(p.z < camera->GetFar());
        if (!beyondFar && p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f)
        {
            target = 1.0f;
            if (raycast != nullptr)
            {
                Vector3f direction = e.directional ? -e.position : e.position - eye;
                float length = e.directional ? 10000.0f : Magnitude(direction);
                const float m = Magnitude(direction);
                if (m > 0.0f)
                {
                    direction = direction / m;
                    RaycastHit hit;
                    if (raycast->Raycast(Ray(eye, direction), length, int32_t(~e.ignoreLayers), kQueryTriggerUseGlobal, hit))
                        target = 0.0f;
                }
            }
        }
        if (target > fades[i])
            fades[i] = std::min(fades[i] + step, 1.0f);
        else if (target < fades[i])
            fades[i] = std::max(fades[i] - step * 0.5f, 0.0f);
    }
}

void FlareManager::RenderFlares()
{
    m_LastDrawn = 0;
    Material* material = GetInternalMaterial("Hidden/Internal-Flare", "Internal-Flare.shader", gFlareMaterial);
    Camera* camera = GetCurrentCamera();
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr || !IsGfxDeviceCreated())
        return;
    const float twiceNear = 2.0f * camera->GetNear();
    Update();
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    auto fadesIt = m_Cameras.find(camera);
    if (fadesIt != m_Cameras.end())
    {
        const std::vector<float>& fades = fadesIt->second;
        const Matrix4x4f view = camera->GetViewMatrix();
        Texture* bound = nullptr;
        const Quillon::ChannelAssigns* channels = nullptr;
        Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
        const int subShader = material->GetShader()->GetActiveSubShaderIndex();
        for (size_t i = 0; i < m_Entries.size() && i < fades.size(); ++i)
        {
            const Entry& e = m_Entries[i];
            if (!e.used || !(fades[i] > 0.0f))
                continue;
            Flare* flare = PPtr<Flare>(e.flare);
            Texture* texture = flare != nullptr ? flare->GetTexture() : nullptr;
            if (texture == nullptr)
                continue;
            const Vector3f position = e.directional ? view.MultiplyVector3(e.position) * -twiceNear : view.MultiplyPoint3(e.position);
            if (texture != bound)
            {
                bound = texture;
                BuiltinTextures::SetGlobalTexture("_FlareTexture", texture);
                channels = nullptr;
                if (material->SetPass(0, globals, subShader) != nullptr && !material->LastPassSkipped())
                {
                    ApplyGfxShaderValues(material->GetProperties(), globals);
                    channels = GetGfxShaderChannelAssigns();
                    device.AddSetPassCallStats();
                }
            }
            if (channels == nullptr)
                continue;
            flare->Draw(position, e.color, *channels, fades[i] * e.brightness);
            ++m_LastDrawn;
        }
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

FlareManager& GetFlareManager()
{
    if (gFlareManager == nullptr)
        gFlareManager = new FlareManager();
    return *gFlareManager;
}

void DestroyFlareManager()
{
    delete gFlareManager;
    gFlareManager = nullptr;
}

namespace
{
void LensFlareTransformChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<LensFlare&>(receiver).Refresh();
}

void LensFlareClassInit()
{
    RegisterMessageHandler(ClassID_LensFlare, kOnTransformChanged, &LensFlareTransformChanged, 0);
}
} // namespace

void RegisterFlareClasses()
{
    SetClassImplementation(ClassID_Flare, &Flare::ProduceInstance, int(sizeof(Flare)));
    SetClassImplementation(ClassID_LensFlare, &LensFlare::ProduceInstance, int(sizeof(LensFlare)), &LensFlareClassInit);
    SetClassImplementation(ClassID_FlareLayer, &FlareLayer::ProduceInstance, int(sizeof(FlareLayer)));
}
