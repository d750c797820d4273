#include "Runtime/Camera/Skybox.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParseTree.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/CommandLine.h"

IMPLEMENT_OBJECT_CLASS(Skybox)

template<class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", 0x800);
}
IMPLEMENT_OBJECT_SERIALIZE(Skybox)

Material* Skybox::GetMaterial() const { return m_CustomSkybox; }
void Skybox::SetMaterial(Material* material) { m_CustomSkybox = PPtr<Material>(material); }

void RegisterSkyboxClass()
{
    SetClassImplementation(ClassID_Skybox, &Skybox::ProduceInstance, int(sizeof(Skybox)));
}

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;
const SkyboxVertex kCube[36] = {
    {-1, 1, 1, kWhite, 0, 1},   {1, 1, 1, kWhite, 1, 1},   {1, -1, 1, kWhite, 1, 0},
    {-1, 1, 1, kWhite, 0, 1},   {1, -1, 1, kWhite, 1, 0},  {-1, -1, 1, kWhite, 0, 0},
    {1, 1, -1, kWhite, 0, 1},   {-1, 1, -1, kWhite, 1, 1}, {-1, -1, -1, kWhite, 1, 0},
    {1, 1, -1, kWhite, 0, 1},   {-1, -1, -1, kWhite, 1, 0}, {1, -1, -1, kWhite, 0, 0},
    {1, 1, 1, kWhite, 0, 1},    {1, 1, -1, kWhite, 1, 1},  {1, -1, -1, kWhite, 1, 0},
    {1, 1, 1, kWhite, 0, 1},    {1, -1, -1, kWhite, 1, 0}, {1, -1, 1, kWhite, 0, 0},
    {-1, 1, -1, kWhite, 0, 1},  {-1, 1, 1, kWhite, 1, 1},  {-1, -1, 1, kWhite, 1, 0},
    {-1, 1, -1, kWhite, 0, 1},  {-1, -1, 1, kWhite, 1, 0}, {-1, -1, -1, kWhite, 0, 0},
    {-1, 1, -1, kWhite, 0, 1},  {1, 1, -1, kWhite, 1, 1},  {1, 1, 1, kWhite, 1, 0},
    {-1, 1, -1, kWhite, 0, 1},  {1, 1, 1, kWhite, 1, 0},   {-1, 1, 1, kWhite, 0, 0},
    {-1, -1, 1, kWhite, 0, 1},  {1, -1, 1, kWhite, 1, 1},  {1, -1, -1, kWhite, 1, 0},
    {-1, -1, 1, kWhite, 0, 1},  {1, -1, -1, kWhite, 1, 0}, {-1, -1, -1, kWhite, 0, 0},
};
static_assert(sizeof(kCube) == 864);

VertexBuffer* gCubeBuffer = nullptr;
VertexBuffer* gSphereBuffer = nullptr;
int gSphereVertexCount = 0;

Vector3f Mid(const Vector3f& a, const Vector3f& b) { return Normalize((a + b) * 0.5f); }

struct SkyTriangle
{
    Vector3f a, b, c;
};

MeshVertexFormat* SphereFormat()
{
    static MeshVertexFormat* format = nullptr;
    if (format == nullptr)
    {
        ChannelInfo channels[kShaderChannelCount];
        const MeshVertexFormat* base = GetMeshVertexFormatManager().GetOrCreateFormatForMask(13);
        for (int i = 0; i < kShaderChannelCount; ++i)
            channels[i] = base->GetChannel(i);
        channels[kShaderChannelTexCoord0].dimension = 3;
        format = GetMeshVertexFormatManager().GetOrCreateFormat(channels);
    }
    return format;
}

void DrawSkyBuffer(VertexBuffer* buffer, int stride, int firstVertex, int vertexCount, MeshVertexFormat& format,
                   const Quillon::ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    VertexStreamSource stream;
    stream.buffer = buffer;
    stream.stride = stride;
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = firstVertex;
    range.vertexCount = vertexCount;
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, format.GetVertexDeclaration(13), channels);
}

const Quillon::ChannelAssigns* ApplySkyPass(Material& material, Quillon::Pass* pass)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (material.ApplyPass(pass, globals, material.GetShader()) == nullptr || material.LastPassSkipped())
        return nullptr;
    ApplyGfxShaderValues(material.GetProperties(), globals);
    return GetGfxShaderChannelAssigns();
}

void SetupSkyboxLighting()
{
    // The sky is lit by the scene's sun alone, black while a reflection probe captures the sky.
    const RenderSettings* settings = GetRenderSettingsPtr();
    Light* sun = settings != nullptr ? settings->GetSun() : FindMainDirectionalLight(false);
    if (sun != nullptr)
    {
        const ColorRGBAf c = GetReflectionProbes().GetCaptureCount() > 0 ? ColorRGBAf(0, 0, 0, 0) : sun->GetFinalColor();
        const Vector3f forward = sun->GetWorldForward();
        SetGlobalShaderVector("_LightColor0", Vector4f(c.r, c.g, c.b, c.a));
        SetGlobalShaderVector("_WorldSpaceLightPos0", Vector4f(-forward.x, -forward.y, -forward.z, 0));
    }
    else
    {
        SetGlobalShaderVector("_LightColor0", Vector4f(0, 0, 0, 0));
        SetGlobalShaderVector("_WorldSpaceLightPos0", Vector4f(0, 0, -1, 0));
    }
    SetupVertexLights(0, nullptr);
    ResetObjectSphericalHarmonics();
}
} // namespace

const SkyboxVertex* GetSkyboxCubeVertices() { return kCube; }

void BuildSkyboxSphere(std::vector<SkyboxSphereVertex>& out)
{
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    std::vector<SkyTriangle> tris = {{py, nz, px}, {py, px, pz}, {py, pz, nx}, {py, nx, nz},
                                     {ny, px, nz}, {ny, pz, px}, {ny, nx, pz}, {ny, nz, nx}};
    for (int pass = 0; pass < 3; ++pass)
    {
        std::vector<SkyTriangle> next;
        for (const SkyTriangle& t : tris)
        {
            const Vector3f ab = Mid(t.a, t.b), bc = Mid(t.b, t.c), ac = Mid(t.a, t.c);
            next.push_back({t.a, ab, ac});
            next.push_back({ab, t.b, bc});
            next.push_back({bc, ac, ab});
            next.push_back({t.c, ac, bc});
        }
        tris.swap(next);
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        const float threshold = std::pow(0.5f, float(pass + 1));
        std::vector<SkyTriangle> next;
        for (const SkyTriangle& t : tris)
        {
            if (std::fabs(t.a.y) > threshold || std::fabs(t.b.y) > threshold || std::fabs(t.c.y) > threshold)
            {
                next.push_back(t);
                continue;
            }
            const float dAB = std::fabs(t.b.y - t.a.y), dBC = std::fabs(t.b.y - t.c.y), dCA = std::fabs(t.c.y - t.a.y);
            Vector3f q, s, p;
            if (dAB < dBC && dAB < dCA)
            {
                q = t.c;
                s = t.a;
                p = t.b;
            }
            else if (dAB > dBC && dBC < dCA)
            {
                q = t.a;
                s = t.b;
                p = t.c;
            }
            else
            {
                q = t.b;
                s = t.c;
                p = t.a;
            }
            const Vector3f qs = Mid(q, s), qp = Mid(q, p);
            next.push_back({q, qs, qp});
            if (SqrMagnitude(qp - s) > SqrMagnitude(qs - p))
            {
                next.push_back({qs, s, p});
                next.push_back({qp, qs, p});
            }
            else
            {
                next.push_back({qp, qs, s});
                next.push_back({qp, s, p});
            }
        }
        tris.swap(next);
    }
    out.clear();
    for (const SkyTriangle& t : tris)
        for (const Vector3f& v : {t.a, t.b, t.c})
            out.push_back(SkyboxSphereVertex{v.x, v.y, v.z, kWhite, v.x, v.y, v.z});
}

VertexBuffer* GetSkyboxCubeBuffer()
{
    if (gCubeBuffer == nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        gCubeBuffer = device.CreateVertexBuffer();
        if (gCubeBuffer != nullptr)
            device.UpdateVertexBuffer(gCubeBuffer, 0, kMemGeometry, int(sizeof(kCube)), kCube, 0);
    }
    return gCubeBuffer;
}

VertexBuffer* GetSkyboxSphereBuffer()
{
    if (gSphereBuffer == nullptr)
    {
        std::vector<SkyboxSphereVertex> vertices;
        BuildSkyboxSphere(vertices);
        GfxDevice& device = GetGfxDevice();
        gSphereBuffer = device.CreateVertexBuffer();
        if (gSphereBuffer != nullptr)
        {
            device.UpdateVertexBuffer(gSphereBuffer, 0, kMemGeometry, int(vertices.size() * sizeof(SkyboxSphereVertex)), vertices.data(), 0);
            gSphereVertexCount = int(vertices.size());
        }
    }
    return gSphereBuffer;
}

int GetSkyboxSphereVertexCount() { return gSphereVertexCount; }

void ReleaseSkyboxBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (gCubeBuffer != nullptr)
        device->DeleteVertexBuffer(gCubeBuffer);
    if (gSphereBuffer != nullptr)
        device->DeleteVertexBuffer(gSphereBuffer);
    gCubeBuffer = gSphereBuffer = nullptr;
    gSphereVertexCount = 0;
}

Material* GetCameraSkyboxMaterial(Camera& camera)
{
    Zorvo::GameObject* go = camera.GetGameObjectPtr();
    Skybox* skybox = go != nullptr ? static_cast<Skybox*>(go->GetComponentExactClassID(ClassID_Skybox)) : nullptr;
    if (skybox != nullptr && skybox->GetEnabled())
        if (Material* material = skybox->GetMaterial())
            return material;
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? PPtr<Material>::Deref(settings->GetSkyboxMaterialInstanceID()) : nullptr;
}

void RenderSkybox(Material* material, Camera& camera)
{
    if (material == nullptr)
        return;
    Shader* shader = material->GetShader();
    const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
    if (form == nullptr || form->subShaders.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMatricesGuard guard(device);
    const float nearPlane = camera.GetNear() * 0.01f;
    const float farPlane = camera.GetFar() * 10.0f;
    Matrix4x4f projection(Matrix4x4f::kIdentity);
    if (!camera.GetOrthographic())
        projection = camera.GetProjectionWithNear(nearPlane);
    projection.m_Data[10] = -0.99999899f;
    projection.m_Data[11] = -1.0f;
    projection.m_Data[14] = nearPlane * -1.999999f;
    if (camera.GetOrthographic())
        projection.m_Data[15] = 1.0f;
    Matrix4x4f world;
    world.SetTranslate(camera.GetPosition());
    world.Scale(Vector3f(farPlane, farPlane, farPlane));
    device.SetProjectionMatrix(projection);
    device.SetWorldMatrix(world);
    SetupSkyboxLighting();

    const Quillon::SubShader& sub = form->GetActiveSubShader();
    const bool sphere = sub.GetPassCount() != 6;
    DrawSkyboxGeometry(*material, sub);
    if (sphere && HasArgument("runUnitTests"))
        ReleaseSkyboxBuffers();
}

void DrawSkyboxGeometry(Material& material, const Quillon::SubShader& sub, int onlyPass)
{
    if (sub.GetPassCount() == 6)
    {
        VertexBuffer* cube = GetSkyboxCubeBuffer();
        for (int face = 0; face < 6 && cube != nullptr; ++face)
        {
            if (onlyPass >= 0 && face != onlyPass)
                continue;
            if (const Quillon::ChannelAssigns* channels = ApplySkyPass(material, sub.passes[size_t(face)]))
                DrawSkyBuffer(cube, int(sizeof(SkyboxVertex)), 6 * face, 6, *GetMeshVertexFormatManager().GetOrCreateFormatForMask(13), *channels);
        }
        return;
    }
    VertexBuffer* sphere = GetSkyboxSphereBuffer();
    if (sphere == nullptr)
        return;
    for (Quillon::Pass* pass : sub.passes)
    {
        const int type = pass->state.lightMode;
        if (type != 0 && type != 1 && type != 4)
            continue;
        if (const Quillon::ChannelAssigns* channels = ApplySkyPass(material, pass))
            DrawSkyBuffer(sphere, int(sizeof(SkyboxSphereVertex)), 0, gSphereVertexCount, *SphereFormat(), *channels);
    }
}
