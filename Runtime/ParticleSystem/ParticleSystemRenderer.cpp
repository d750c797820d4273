#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer)

namespace
{
MeshVertexFormat* QuadVertexFormat()
{
    static MeshVertexFormat* format = GetMeshVertexFormatManager().GetOrCreateFormatForMask(kParticleQuadChannelMask);
    return format;
}

ParticleSystem* SystemOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<ParticleSystem*>(go->GetComponentDerivedFrom(ClassID_ParticleSystem)) : nullptr;
}

Transform* TransformOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

// Visits the system and, through the transform hierarchy, every child system drawn with it.
template<class F>
void VisitDrawnSystems(ParticleSystem& system, bool top, F&& f)
{
    if (!top && system.GetRenderer() != nullptr)
        return;
    f(system);
    Transform* t = TransformOf(system);
    if (t == nullptr)
        return;
    for (int i = 0; i < t->GetChildrenCount(); ++i)
    {
        Zorvo::GameObject* child = t->GetChild(i).GetGameObjectPtr();
        if (child == nullptr)
            continue;
        if (ParticleSystem* s = static_cast<ParticleSystem*>(child->GetComponentDerivedFrom(ClassID_ParticleSystem)))
            VisitDrawnSystems(*s, false, f);
    }
}

struct ScratchBlock
{
    void* data = nullptr;
    explicit ScratchBlock(size_t bytes)
    {
        if (bytes > 0)
            data = ZORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
    }
    ~ScratchBlock()
    {
        if (data != nullptr)
            ZORVO_FREE(kMemTempAlloc, data);
    }
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
};
} // namespace

// ---- Vertex generation ------------------------------------------------------------------------------

void QuadGenerationContext::Build(const ParticleRendererSettings& settings, const Matrix4x4f& view,
                                  const Matrix4x4f& simToWorld, bool orthographic, float farWidth, float farClip,
                                  const Vector3f& cameraVelocity, int inTilesX, int inTilesY, bool sheetFrames)
{
    viewMatrix = view;
    simulationToWorld = simToWorld;
    MultiplyMatrices4x4(view, simToWorld, modelView);
    Matrix4x4f::InvertAffine(view, cameraToWorld);
    if (orthographic)
    {
        maxSizeConstant = farWidth * settings.maxParticleSize;
        maxSizeSlope = 0.0f;
    }
    else
    {
        maxSizeConstant = 0.0f;
        maxSizeSlope = farClip > 0.0f ? -(farWidth * settings.maxParticleSize) / farClip : 0.0f;
    }
    cameraVelocityView = view.MultiplyVector3(cameraVelocity);
    tilesX = std::max(1, inTilesX);
    tilesY = std::max(1, inTilesY);
    frameCount = float(int64_t(tilesX) * int64_t(tilesY));
    invTilesX = 1.0f / float(tilesX);
    invTilesY = 1.0f / float(tilesY);
    hasSheetFrames = sheetFrames;
    Vector3f a1(-1, 0, 0), a2(0, 0, 1);
    if (settings.renderMode == kParticleRenderVertical)
    {
        a2 = Vector3f(0, 1, 0);
        const Vector3f raw(view.Get(2, 2), 0, -view.Get(0, 2));
        const float m = Magnitude(raw);
        a1 = m > 0.00001f ? raw / m : Vector3f(0, 0, 0);
    }
    axis1 = view.MultiplyVector3(a1);
    axis2 = view.MultiplyVector3(a2);
    const float theta = settings.normalDirection * 90.0f * 0.017453292f;
    Vector3f plane(0, 0, 1);
    if (settings.renderMode == kParticleRenderHorizontal || settings.renderMode == kParticleRenderVertical)
    {
        const Vector3f c = Cross(axis1, axis2);
        const float m = Magnitude(c);
        plane = m > 0.00001f ? c / m : Vector3f(0, 0, 0);
        plane = view.MultiplyVector3(plane);
    }
    baseNormal = cameraToWorld.MultiplyVector3(plane * std::sin(theta));
    cornerNormalScale = std::cos(theta) * (settings.renderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f);
}

void SortParticles(const Matrix4x4f& S, ParticleBuffer& buffer, int sortMode, ParticleRenderData* data)
{
    if (sortMode < 1 || sortMode > 3)
        return;
    const size_t n = buffer.GetCount();
    struct Key
    {
        uint32_t index;
        uint32_t key;
    };
    dynamic_array<Key> keys(n, kMemTempAlloc);
    const Vector3f row(S.Get(2, 0), S.Get(2, 1), S.Get(2, 2));
    const Vector3f t(S.Get(0, 3), S.Get(1, 3), S.Get(2, 3));
    const float offset = Dot(row, t);
    for (size_t i = 0; i < n; ++i)
    {
        float k;
        if (sortMode == kParticleSortByDistance)
            k = std::min(Dot(row, buffer.position[i]) - offset, -1.1920929e-7f);
        else if (sortMode == kParticleSortOldestOnTop)
            k = 100.0f - buffer.agePercent[i];
        else
            k = buffer.agePercent[i];
        uint32_t bits;
        std::memcpy(&bits, &k, sizeof(bits));
        keys[i] = Key{uint32_t(i), bits};
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.key > b.key; });
    // destination[p] of the particle now at keys[p].index is p: follow the cycles in place.
    dynamic_array<uint32_t> where(n, kMemTempAlloc);
    for (size_t p = 0; p < n; ++p)
        where[keys[p].index] = uint32_t(p);
    for (size_t i = 0; i < n; ++i)
    {
        while (where[i] != i)
        {
            const size_t d = where[i];
            buffer.Swap(i, d);
            if (data != nullptr)
            {
                std::swap(data->colors[i], data->colors[d]);
                std::swap(data->sizes[i], data->sizes[d]);
                if (data->sheetFrames != nullptr)
                    std::swap(data->sheetFrames[i], data->sheetFrames[d]);
            }
            std::swap(where[i], where[d]);
        }
    }
}

namespace
{
struct SheetCoords
{
    float u0, u1, vTop, vBottom;
};

SheetCoords TileCoords(const QuadGenerationContext& c, int64_t frame)
{
    const int64_t column = frame % c.tilesX, row = frame / c.tilesX;
    SheetCoords s;
    s.u0 = float(column) * c.invTilesX;
    s.u1 = s.u0 + c.invTilesX;
    s.vTop = 1.0f - float(row) * c.invTilesY;
    s.vBottom = s.vTop - c.invTilesY;
    return s;
}

void WriteTexCoords(const QuadGenerationContext& c, const ParticleRenderData& data, size_t i, ParticleVertex* v)
{
    if (!c.hasSheetFrames || data.sheetFrames == nullptr)
    {
        static const float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k)
        {
            v[k].u = kUV[k][0];
            v[k].v = kUV[k][1];
            v[k].tangent[0] = kUV[k][0];
            v[k].tangent[1] = kUV[k][1];
            v[k].tangent[2] = v[k].tangent[3] = 0.0f;
        }
        return;
    }
    const float f = c.frameCount * data.sheetFrames[i];
    const float clamped = f > 0.0f ? std::min(f, c.frameCount) : 0.0f;
    const int64_t F = int64_t(clamped);
    const float blend = f - float(F);
    const SheetCoords a = TileCoords(c, F), b = TileCoords(c, F + 1);
    const float us[4] = {a.u0, a.u1, a.u1, a.u0}, vs[4] = {a.vTop, a.vTop, a.vBottom, a.vBottom};
    const float nus[4] = {b.u0, b.u1, b.u1, b.u0}, nvs[4] = {b.vTop, b.vTop, b.vBottom, b.vBottom};
    for (int k = 0; k < 4; ++k)
    {
        v[k].u = us[k];
        v[k].v = vs[k];
        v[k].tangent[0] = nus[k];
        v[k].tangent[1] = nvs[k];
        v[k].tangent[2] = blend;
        v[k].tangent[3] = 0.0f;
    }
}

inline float LimitedSize(const QuadGenerationContext& c, const Vector3f& p, float s)
{
    const float z = c.modelView.Get(2, 0) * p.x + c.modelView.Get(2, 1) * p.y + c.modelView.Get(2, 2) * p.z + c.modelView.Get(2, 3);
    const float limit = c.maxSizeConstant + c.maxSizeSlope * z;
    return (limit >= 0.0f && limit < s) ? limit : s;
}
} // namespace

void WriteQuadVertices(const QuadGenerationContext& c, const ParticleRendererSettings& settings, const ParticleBuffer& b,
                       const ParticleRenderData& data, ParticleVertex* out, size_t first, size_t end)
{
    const int mode = settings.renderMode;
    if (mode < 0 || mode > 3)
        return;
    const Matrix4x4f& M = c.cameraToWorld;
    const float k = c.cornerNormalScale;
    if (mode == kParticleRenderBillboard)
    {
        // The common mode on its own: the corner offsets lie in the camera's x-y plane, so only the
        // camera's first two axes take part, and each vertex is written once.
        const Vector3f X(M.Get(0, 0), M.Get(1, 0), M.Get(2, 0)), Y(M.Get(0, 1), M.Get(1, 1), M.Get(2, 1));
        for (size_t i = first; i < end; ++i, out += 4)
        {
            const Vector3f P = c.simulationToWorld.MultiplyPoint3(b.position[i]);
            const float h = LimitedSize(c, b.position[i], data.sizes[i]) * 0.5f;
            const float a = h * std::sin(b.rotation[i]), bb = h * std::cos(b.rotation[i]);
            const Vector3f d0 = X * (a - bb) + Y * (a + bb);
            const Vector3f d1 = X * (a + bb) + Y * (bb - a);
            const Vector3f n0 = d0 * k, n1 = d1 * k;
            const ColorRGBA32 color = data.colors[i];
            out[0].position = P + d0;
            out[0].normal = c.baseNormal + n0;
            out[0].color = color;
            out[1].position = P + d1;
            out[1].normal = c.baseNormal + n1;
            out[1].color = color;
            out[2].position = P - d0;
            out[2].normal = c.baseNormal - n0;
            out[2].color = color;
            out[3].position = P - d1;
            out[3].normal = c.baseNormal - n1;
            out[3].color = color;
            WriteTexCoords(c, data, i, out);
        }
        return;
    }
    for (size_t i = first; i < end; ++i, out += 4)
    {
        const Vector3f P = c.simulationToWorld.MultiplyPoint3(b.position[i]);
        const float rho = b.rotation[i];
        const float size = data.sizes[i];
        const float h = LimitedSize(c, b.position[i], size) * 0.5f;
        Vector3f corners[4], d0, d1;
        if (mode == kParticleRenderStretched)
        {
            const Vector3f v = b.velocity[i] + b.moduleVelocity[i];
            const Vector3f vView = c.modelView.MultiplyVector3(v) - c.cameraVelocityView * settings.cameraVelocityScale;
            Vector3f tail = P;
            Vector3f d = M.MultiplyVector3(Vector3f(h, 0, 0));
            const float m2 = SqrMagnitude(vView);
            if (m2 > 0.00001f)
            {
                const Vector3f pView = c.viewMatrix.MultiplyPoint3(P);
                const float g = settings.velocityScale + settings.lengthScale * size / std::sqrt(m2);
                const Vector3f tailView = pView - vView * g;
                tail = M.MultiplyPoint3(tailView);
                const Vector3f w3 = Cross(tailView, pView);
                const float wl = std::sqrt(w3.x * w3.x + w3.y * w3.y);
                const Vector3f w = wl > 0.0f ? Vector3f(w3.x / wl, w3.y / wl, 0) * h : Vector3f(0, 0, 0);
                d = M.MultiplyVector3(w);
            }
            d0 = d;
            d1 = d;
            corners[0] = P + d;
            corners[1] = tail + d;
            corners[2] = tail - d;
            corners[3] = P - d;
        }
        else
        {
            const float phi = rho + 0.7853981f;
            const float A = h * std::cos(phi), B = h * std::sin(phi);
            d0 = M.MultiplyVector3(c.axis1 * A + c.axis2 * B);
            d1 = M.MultiplyVector3(c.axis2 * A - c.axis1 * B);
            corners[0] = P + d0;
            corners[1] = P + d1;
            corners[2] = P - d0;
            corners[3] = P - d1;
        }
        const Vector3f normals[4] = {c.baseNormal + d0 * k, c.baseNormal + d1 * k, c.baseNormal - (mode == 1 ? d1 : d0) * k,
                                     c.baseNormal - (mode == 1 ? d0 : d1) * k};
        for (int q = 0; q < 4; ++q)
        {
            out[q].position = corners[q];
            out[q].normal = normals[q];
            out[q].color = data.colors[i];
        }
        WriteTexCoords(c, data, i, out);
    }
}

// ---- Component ----------------------------------------------------------------------------------------

ParticleSystemRenderer::ParticleSystemRenderer(int memLabel) : Renderer(memLabel, kRendererParticleSystem)
{
    m_Visible = false;
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    ReleaseMeshes();
}

namespace
{
void HandleRendererMeshDeleted(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<ParticleSystemRenderer&>(receiver).OnMeshDeleted(static_cast<Mesh*>(data.GetPointer()));
}
} // namespace

void ParticleSystemRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID_ParticleSystemRenderer, kOnDidModifyMeshDelete, &HandleRendererMeshDeleted, kMessageParamNone);
}

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    ReleaseMeshes();
    Super::CleanupBeforeDestroy();
}

void ParticleSystemRenderer::ReleaseMeshes()
{
    for (int j = 0; j < 4; ++j)
    {
        Mesh::RemoveObjectUser(m_MeshSubscriptions[j]);
        m_CachedMeshes[j] = nullptr;
    }
}

void ParticleSystemRenderer::OnMeshDeleted(Mesh* mesh)
{
    for (int j = 0; j < 4; ++j)
        if (m_CachedMeshes[j] != nullptr && (mesh == nullptr || m_CachedMeshes[j] == mesh))
        {
            m_CachedMeshes[j] = nullptr;
            Mesh::RemoveObjectUser(m_MeshSubscriptions[j]);
        }
}

void ParticleSystemRenderer::CacheMeshes()
{
    ReleaseMeshes();
    int slot = 0;
    for (int j = 0; j < 4; ++j)
    {
        m_MeshIndices[j].clear();
        Mesh* mesh = m_Meshes[j];
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        dynamic_array<uint16_t>& list = m_MeshIndices[slot];
        list.clear();
        const SubMesh& sub = mesh->GetSubMesh(0);
        const uint16_t* indices = mesh->GetSubMeshIndices(0);
        if (indices != nullptr && sub.topology == kPrimitiveTriangles)
            list.assign(indices, indices + sub.indexCount);
        else if (indices != nullptr && sub.topology == kPrimitiveTriangleStrip)
            StripToTriangleList16(indices, int(sub.indexCount), list);
        m_CachedMeshes[slot] = mesh;
        mesh->AddObjectUser(m_MeshSubscriptions[slot], this);
        ++slot;
    }
}

template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Settings.renderMode, "m_RenderMode");
    transfer.Transfer(m_Settings.maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_Settings.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Settings.velocityScale, "m_VelocityScale");
    transfer.Transfer(m_Settings.lengthScale, "m_LengthScale");
    transfer.Transfer(m_Settings.sortingFudge, "m_SortingFudge");
    transfer.Transfer(m_Settings.normalDirection, "m_NormalDirection");
    transfer.Transfer(m_Settings.sortMode, "m_SortMode");
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Settings = ParticleRendererSettings();
    for (PPtr<Mesh>& m : m_Meshes)
        m = PPtr<Mesh>();
    m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_Settings.maxParticleSize > 0.0f))
        m_Settings.maxParticleSize = 0.0f;
    m_Settings.normalDirection = std::clamp(m_Settings.normalDirection == m_Settings.normalDirection ? m_Settings.normalDirection : 0.0f, 0.0f, 1.0f);
}

void ParticleSystemRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    CacheMeshes();
    UpdateRenderer();
}

void ParticleSystemRenderer::UpdateRenderer()
{
    // Renderable only beside a particle system.
    const bool renderable = SystemOf(*this) != nullptr;
    if (renderable != m_Visible)
        SetVisible(renderable);
    if (renderable)
        BoundsChanged();
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Transform* t = TransformOf(*this);
    Matrix4x4f world;
    if (t != nullptr)
        world = t->GetLocalToWorldMatrixNoScale();
    else
        world.SetIdentity();
    m_TransformInfo.worldMatrix = world;
    m_TransformInfo.transformType = 0;
    m_TransformInfo.localAABB = m_LocalBounds;
    TransformAABBByMatrix(m_LocalBounds, world, m_TransformInfo.worldAABB);
}

void ParticleSystemRenderer::SetLocalBounds(const AABB& box)
{
    m_LocalBounds = box;
    BoundsChanged();
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    if (ParticleSystem* s = SystemOf(*this))
        s->BecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* s = SystemOf(*this))
        s->BecameInvisible();
}

size_t ParticleSystemRenderer::CountRenderedParticles(ParticleSystem& system, bool top)
{
    size_t n = 0;
    VisitDrawnSystems(system, top, [&n](ParticleSystem& s) { n += s.GetParticleCount(); });
    return n;
}

void ParticleSystemRenderer::PrepareRotationAxes(ParticleSystem& system, bool top)
{
    VisitDrawnSystems(system, top, [](ParticleSystem& s) {
        if (!s.GetParticles().usesRotationAxis)
            s.GetParticles().EnableRotationAxis();
        if (!s.GetStagingParticles().usesRotationAxis)
            s.GetStagingParticles().EnableRotationAxis();
    });
}

void ParticleSystemRenderer::ComputeRendererBounds(ParticleSystem& system, ParticleBounds& box, bool first)
{
    bool isFirst = first;
    Transform* own = TransformOf(*this);
    VisitDrawnSystems(system, true, [&](ParticleSystem& s) {
        const ParticleBounds& b = s.GetState().bounds;
        Vector3f centre = (b.min + b.max) * 0.5f, extent = (b.max - b.min) * 0.5f;
        if (!s.GetSettings().moveWithTransform || &s != &system)
        {
            // World-space particles (and child systems, placed by their own emitters) into this
            // renderer's space.
            AABB world(centre, extent);
            if (s.GetSettings().moveWithTransform)
            {
                AABB moved;
                TransformAABBByMatrix(world, s.GetState().localToWorld, moved);
                world = moved;
            }
            if (own != nullptr)
            {
                AABB local;
                TransformAABBByMatrix(world, own->GetWorldToLocalMatrixNoScale(), local);
                world = local;
            }
            centre = world.m_Center;
            extent = world.m_Extent;
        }
        if (isFirst)
        {
            box.min = centre - extent;
            box.max = centre + extent;
            isFirst = false;
        }
        else
        {
            box.Encapsulate(centre - extent);
            box.Encapsulate(centre + extent);
        }
    });
}

bool ParticleSystemRenderer::BuildContext(ParticleSystem& system, bool merged, QuadGenerationContext& context,
                                          Matrix4x4f& simulationToWorld)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    if (merged || !system.GetSettings().moveWithTransform)
        simulationToWorld.SetIdentity();
    else if (Transform* t = TransformOf(system))
        simulationToWorld = t->GetLocalToWorldMatrixNoScale();
    else
        simulationToWorld.SetIdentity();
    const Camera* camera = GetCurrentCamera();
    const Matrix4x4f view = device->GetViewMatrix();
    const bool ortho = camera != nullptr && camera->GetOrthographic();
    const float farWidth = camera != nullptr ? camera->GetFarPlaneWidth() : 0.0f;
    const float farClip = camera != nullptr ? camera->GetFar() : 0.0f;
    const Vector3f velocity = camera != nullptr ? camera->GetVelocity() : Vector3f(0, 0, 0);
    const UVModule& uv = system.GetUVModule();
    ParticleRendererSettings settings = m_Settings;
    if (camera == nullptr)
        settings.maxParticleSize = -1.0f;
    context.Build(settings, view, simulationToWorld, ortho, farWidth, farClip, velocity, uv.enabled ? uv.tilesX : 1,
                  uv.enabled ? uv.tilesY : 1, uv.enabled);
    if (camera == nullptr)
    {
        // Drawn outside a camera's render there is no viewport to limit sizes by.
        context.maxSizeConstant = -1.0f;
        context.maxSizeSlope = 0.0f;
    }
    return true;
}

void ParticleSystemRenderer::DrawParticles(ParticleSystem& system, const Quillon::ChannelAssigns& channels,
                                           ParticleVertex* target, size_t n)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || n == 0 || m_Settings.renderMode < 0 || m_Settings.renderMode > kParticleRenderMesh)
        return;
    const bool meshes = m_Settings.renderMode == kParticleRenderMesh;
    const bool merged = system.GetParticleCount() < n;
    if (!merged)
        n = system.GetParticleCount();
    if (n == 0)
        return;
    if (meshes)
        PrepareRotationAxes(system, true);
    QuadGenerationContext context;
    Matrix4x4f simulationToWorld;
    if (!BuildContext(system, merged, context, simulationToWorld))
        return;

    bool anySheet = false;
    VisitDrawnSystems(system, true, [&anySheet](ParticleSystem& s) { anySheet = anySheet || s.GetUVModule().enabled; });
    const size_t dataBytes = n * (sizeof(ColorRGBA32) + sizeof(float) + (anySheet ? sizeof(float) : 0));
    ScratchBlock dataBlock(dataBytes + 16);
    ParticleRenderData data;
    data.count = n;
    data.colors = static_cast<ColorRGBA32*>(dataBlock.data);
    data.sizes = reinterpret_cast<float*>(data.colors + n);
    data.sheetFrames = anySheet ? data.sizes + n : nullptr;

    ParticleBuffer gathered;
    ScratchBlock gatherBlock(merged ? n * ParticleBuffer::MaxBytesPerParticle() : 0);
    const ParticleBuffer* buffer = &system.GetParticles();
    if (merged)
    {
        gathered.usesRotationAxis = meshes;
        gathered.AliasExternal(gatherBlock.data, n);
        size_t offset = 0;
        VisitDrawnSystems(system, true, [&](ParticleSystem& s) {
            const ParticleBuffer& src = s.GetParticles();
            const size_t count = std::min(src.GetCount(), n - offset);
            for (size_t i = 0; i < count; ++i)
            {
                size_t j = offset + i;
                gathered.position[j] = src.position[i];
                gathered.velocity[j] = src.velocity[i];
                gathered.moduleVelocity[j] = src.moduleVelocity[i];
                gathered.rotation[j] = src.rotation[i];
                gathered.size[j] = src.size[i];
                gathered.color[j] = src.color[i];
                gathered.randomSeed[j] = src.randomSeed[i];
                gathered.agePercent[j] = src.agePercent[i];
                gathered.inverseLifetime[j] = src.inverseLifetime[i];
                if (meshes)
                    gathered.rotationAxis[j] = src.usesRotationAxis ? src.rotationAxis[i] : Vector3f(0, 1, 0);
                if (s.GetSettings().moveWithTransform)
                {
                    const Matrix4x4f& m = s.GetState().localToWorld;
                    gathered.position[j] = m.MultiplyPoint3(gathered.position[j]);
                    gathered.velocity[j] = m.MultiplyVector3(gathered.velocity[j]);
                    gathered.moduleVelocity[j] = m.MultiplyVector3(gathered.moduleVelocity[j]);
                    if (meshes)
                        gathered.rotationAxis[j] = m.MultiplyVector3(gathered.rotationAxis[j]);
                }
            }
            ParticleRenderData part = data;
            part.colors = data.colors + offset;
            part.sizes = data.sizes + offset;
            part.sheetFrames = data.sheetFrames != nullptr ? data.sheetFrames + offset : nullptr;
            s.GetRenderValues(src, part, 0, count);
            offset += count;
        });
        if (m_Settings.sortMode != 0)
            SortParticles(context.cameraToWorld, gathered, m_Settings.sortMode, &data);
        buffer = &gathered;
    }
    else
    {
        if (m_Settings.sortMode != 0)
        {
            Matrix4x4f sortMatrix;
            MultiplyMatrices4x4(context.cameraToWorld, simulationToWorld, sortMatrix);
            SortParticles(sortMatrix, system.GetParticles(), m_Settings.sortMode, nullptr);
        }
        system.GetRenderValues(system.GetParticles(), data, 0, n);
    }

    if (meshes)
    {
        DrawMeshParticles(system, *buffer, data, context, simulationToWorld, channels, n);
        return;
    }
    if (target != nullptr)
    {
        WriteQuadVertices(context, m_Settings, *buffer, data, target, 0, n);
        return;
    }
    device->SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    DynamicVBO& vbo = device->GetDynamicVBO();
    VertexDeclaration* declaration = QuadVertexFormat()->GetVertexDeclaration(channels.GetSourceMap());
    for (size_t done = 0; done < n;)
    {
        const size_t w = std::min(n - done, kMaxParticlesPerChunk);
        DynamicVBOChunk chunk;
        if (!vbo.GetChunk(sizeof(ParticleVertex), uint32_t(4 * w), 0, kPrimitiveQuads, &chunk))
            return;
        WriteQuadVertices(context, m_Settings, *buffer, data, static_cast<ParticleVertex*>(chunk.vertices), done, done + w);
        vbo.ReleaseChunk(chunk, uint32_t(4 * w), 0);
        vbo.DrawChunk(chunk, channels, declaration);
        done += w;
    }
}

void ParticleSystemRenderer::Render(int, const Quillon::ChannelAssigns& channels)
{
    ParticleSystem::SyncJobs();
    ParticleSystem* system = SystemOf(*this);
    if (system == nullptr)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && m_PropertyBlock != nullptr)
        device->SetShaderPropertyBlock(*m_PropertyBlock);
    const size_t n = CountRenderedParticles(*system);
    if (n == 0)
        return;
    DrawParticles(*system, channels, nullptr, n);
}

void ParticleSystemRenderer::DrawBatchGroup(ParticleSystemRenderer* const* renderers, ParticleSystem* const* systems,
                                            const size_t* counts, int nodeCount, size_t total,
                                            const Quillon::ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (renderers[0]->m_PropertyBlock != nullptr)
        device->SetShaderPropertyBlock(*renderers[0]->m_PropertyBlock);
    if (total > kMaxParticlesPerChunk)
    {
        for (int i = 0; i < nodeCount; ++i)
            if (systems[i] != nullptr && counts[i] > 0)
                renderers[i]->DrawParticles(*systems[i], channels, nullptr, counts[i]);
        return;
    }
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunk chunk;
    if (!vbo.GetChunk(sizeof(ParticleVertex), uint32_t(4 * total), 0, kPrimitiveQuads, &chunk))
        return;
    ParticleVertex* out = static_cast<ParticleVertex*>(chunk.vertices);
    for (int i = 0; i < nodeCount; ++i)
        if (systems[i] != nullptr && counts[i] > 0)
        {
            renderers[i]->DrawParticles(*systems[i], channels, out, counts[i]);
            out += 4 * counts[i];
        }
    vbo.ReleaseChunk(chunk, uint32_t(4 * total), 0);
    device->SetWorldMatrixAndType(Matrix4x4f(Matrix4x4f::kIdentity), 0);
    vbo.DrawChunk(chunk, channels, QuadVertexFormat()->GetVertexDeclaration(channels.GetSourceMap()));
    if (nodeCount >= 2)
        device->AddBatchingStats(int(2 * total), int(4 * total), nodeCount);
}

void ParticleSystemRenderer::RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels, bool)
{
    ParticleSystem::SyncJobs();
    dynamic_array<ParticleSystemRenderer*> renderers(kMemTempAlloc);
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    dynamic_array<size_t> counts(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        ParticleSystemRenderer* r = static_cast<ParticleSystemRenderer*>(items[i].renderer);
        ParticleSystem* s = SystemOf(*r);
        renderers.push_back(r);
        systems.push_back(s);
        counts.push_back(s != nullptr ? CountRenderedParticles(*s) : 0);
    }
    size_t first = 0, total = 0;
    for (size_t i = 0; i < renderers.size();)
    {
        const size_t c = counts[i];
        if (total + c <= kMaxParticlesPerChunk)
        {
            total += c;
            ++i;
            continue;
        }
        if (total == 0)
        {
            DrawBatchGroup(&renderers[i], &systems[i], &counts[i], 1, c, channels);
            first = ++i;
            continue;
        }
        DrawBatchGroup(&renderers[first], &systems[first], &counts[first], int(i - first), total, channels);
        total = 0;
        first = i;
    }
    if (first < renderers.size() && total > 0)
        DrawBatchGroup(&renderers[first], &systems[first], &counts[first], int(renderers.size() - first), total, channels);
}

namespace
{
struct MeshParticleSource
{
    Mesh* mesh;
    const VertexData* data;
    const dynamic_array<uint16_t>* indices;
    uint32_t vertexCount;
    int uvDimension[4];
};

// One float channel value of a mesh vertex (zeros where the mesh has less).
void RendererMeshFloats(const VertexData& data, int channel, uint32_t v, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = 0.0f;
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.dimension == 0 || info.format != kChannelFormatFloat)
        return;
    uint32_t stride = 0;
    const uint8_t* p = data.ChannelAt(channel, v, &stride);
    if (p != nullptr)
        std::memcpy(out, p, sizeof(float) * size_t(std::min<int>(count, info.dimension)));
}
} // namespace

void ParticleSystemRenderer::DrawMeshParticles(ParticleSystem& system, const ParticleBuffer& b, const ParticleRenderData& data,
                                               const QuadGenerationContext& context, const Matrix4x4f& simulationToWorld,
                                               const Quillon::ChannelAssigns& channels, size_t n)
{
    GfxDevice* device = GetGfxDevicePtr();
    const uint32_t request = channels.GetSourceMap();
    // The usable cached meshes; a deleted slot is skipped, not the end of the list.
    MeshParticleSource sources[4];
    int count = 0;
    for (int j = 0; j < 4; ++j)
    {
        Mesh* mesh = m_CachedMeshes[j];
        if (mesh == nullptr || m_MeshIndices[j].empty() || mesh->GetVertexCount() == 0)
            continue;
        MeshParticleSource& s = sources[count++];
        s.mesh = mesh;
        s.data = &mesh->GetVertexData();
        s.indices = &m_MeshIndices[j];
        s.vertexCount = mesh->GetVertexCount();
        for (int k = 0; k < 4; ++k)
        {
            const ChannelInfo& info = s.data->GetChannel(kShaderChannelTexCoord0 + k);
            s.uvDimension[k] = (request & (1u << (3 + k))) != 0 && info.format == kChannelFormatFloat ? info.dimension : 0;
        }
    }
    if (count == 0)
        return;
    int uvCount = 0;
    int outDimension[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k)
            if (sources[i].uvDimension[k] > 0)
            {
                uvCount = std::max(uvCount, k + 1);
                outDimension[k] = std::max(outDimension[k], std::min(4, sources[i].uvDimension[k]));
            }
    if (context.hasSheetFrames)
        for (int k = 0; k < uvCount; ++k)
            outDimension[k] = std::max(outDimension[k], 2);
    const uint32_t nt = (request & 0x82u) | ((request >> 6) & 2u);
    const uint32_t mask = nt | ((8u << uvCount) - 8u) | 5u;
    ChannelFormat formats[kShaderChannelCount];
    formats[kShaderChannelVertex] = ChannelFormat{kChannelFormatFloat, 3};
    formats[kShaderChannelNormal] = ChannelFormat{kChannelFormatFloat, 3};
    formats[kShaderChannelColor] = ChannelFormat{kChannelFormatColor, 4};
    for (int k = 0; k < 4; ++k)
        formats[kShaderChannelTexCoord0 + k] = ChannelFormat{kChannelFormatFloat, uint8_t(std::max(1, outDimension[k]))};
    formats[kShaderChannelTangent] = ChannelFormat{kChannelFormatFloat, 4};
    ChannelInfo layout[kShaderChannelCount] = {};
    const uint32_t stride = VertexLayout::BuildFromMask(mask, formats, layout);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetOrCreateFormat(layout);
    VertexDeclaration* declaration = format->GetVertexDeclaration(request);
    device->SetWorldMatrix(simulationToWorld);
    DynamicVBO& vbo = device->GetDynamicVBO();

    dynamic_array<uint8_t> choice(n, kMemTempAlloc);
    for (size_t i = 0; i < n; ++i)
    {
        const float r = SeededRandom01(b.randomSeed[i] + ParticleRandom::kMeshChoice);
        int d = 0;
        for (int k = 0; k < count; ++k)
            if (float(k) / float(count) <= r && r <= float(k + 1) / float(count))
            {
                d = k;
                break;
            }
        choice[i] = uint8_t(d);
    }
    // A mesh joins a chunk only while the totals with it still fit 16-bit indices and the index
    // limit; a mesh too large for a chunk of its own is not drawn.
    constexpr uint32_t kMaxChunkVertices = 65536;
    constexpr uint32_t kMaxChunkIndices = 32000;
    size_t next = 0;
    while (next < n)
    {
        uint32_t vertices = 0, indices = 0;
        size_t end = next;
        while (end < n)
        {
            const MeshParticleSource& s = sources[choice[end]];
            const uint32_t mv = s.vertexCount, mi = uint32_t(s.indices->size());
            if (mv > kMaxChunkVertices || mi > kMaxChunkIndices)
            {
                if (vertices == 0)
                {
                    ++next;
                    end = next;
                    continue;
                }
                break;
            }
            if (vertices + mv > kMaxChunkVertices || indices + mi > kMaxChunkIndices)
                break;
            vertices += mv;
            indices += mi;
            ++end;
        }
        if (end == next)
            break;
        DynamicVBOChunk chunk;
        if (!vbo.GetChunk(stride, vertices, indices, kPrimitiveTriangles, &chunk))
            return;
        uint8_t* out = static_cast<uint8_t*>(chunk.vertices);
        uint16_t* outIndices = chunk.indices;
        uint32_t base = 0;
        for (size_t i = next; i < end; ++i)
        {
            const MeshParticleSource& s = sources[choice[i]];
            if (s.vertexCount > kMaxChunkVertices || s.indices->size() > kMaxChunkIndices)
                continue;
            Vector3f axis = b.usesRotationAxis ? b.rotationAxis[i] : Vector3f(0, 1, 0);
            const float len = Magnitude(axis);
            axis = len > 0.00001f ? axis / len : Vector3f(0, 1, 0);
            const float half = b.rotation[i] * 0.5f;
            const Quaternionf q(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
            Matrix4x4f T;
            T.SetTR(b.position[i], q);
            Matrix4x4f S = T;
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    S.Get(r, c) *= data.sizes[i];
            const float f = context.frameCount * (data.sheetFrames != nullptr ? data.sheetFrames[i] : 0.0f);
            const int64_t F = int64_t(f > 0.0f ? std::min(f, context.frameCount) : 0.0f);
            for (uint32_t v = 0; v < s.vertexCount; ++v, out += stride)
            {
                float p[3], nrm[3], tan[4];
                RendererMeshFloats(*s.data, kShaderChannelVertex, v, p, 3);
                const Vector3f position = S.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
                std::memcpy(out + layout[kShaderChannelVertex].offset, &position, sizeof(position));
                if (nt & 2u)
                {
                    RendererMeshFloats(*s.data, kShaderChannelNormal, v, nrm, 3);
                    const Vector3f normal = T.MultiplyVector3(Vector3f(nrm[0], nrm[1], nrm[2]));
                    std::memcpy(out + layout[kShaderChannelNormal].offset, &normal, sizeof(normal));
                }
                const ColorRGBA32 color = MultiplyColor32(data.colors[i], ReadMeshVertexColor(*s.data, v));
                std::memcpy(out + layout[kShaderChannelColor].offset, &color, sizeof(color));
                for (int k = 0; k < uvCount; ++k)
                {
                    float uv[4] = {0, 0, 0, 0};
                    if (s.uvDimension[k] > 0)
                        RendererMeshFloats(*s.data, kShaderChannelTexCoord0 + k, v, uv, std::min(4, s.uvDimension[k]));
                    if (context.hasSheetFrames)
                    {
                        const float u = uv[0], w = uv[1];
                        uv[0] = u * context.invTilesX + context.invTilesX * float(F % context.tilesX);
                        uv[1] = w * context.invTilesY + (1.0f - context.invTilesY - context.invTilesY * float(F / context.tilesX));
                        uv[2] = s.uvDimension[k] >= 3 ? f - float(F) : 0.0f;
                        uv[3] = 0.0f;
                    }
                    std::memcpy(out + layout[kShaderChannelTexCoord0 + k].offset, uv, sizeof(float) * size_t(outDimension[k] > 0 ? outDimension[k] : 1));
                }
                if (nt & 0x80u)
                {
                    RendererMeshFloats(*s.data, kShaderChannelTangent, v, tan, 4);
                    const Vector3f t3 = T.MultiplyVector3(Vector3f(tan[0], tan[1], tan[2]));
                    const float t4[4] = {t3.x, t3.y, t3.z, tan[3]};
                    std::memcpy(out + layout[kShaderChannelTangent].offset, t4, sizeof(t4));
                }
            }
            for (uint16_t index : *s.indices)
                *outIndices++ = uint16_t(index + base);
            base += s.vertexCount;
        }
        vbo.ReleaseChunk(chunk, vertices, indices);
        vbo.DrawChunk(chunk, channels, declaration);
        next = end;
    }
    (void)system;
}

void RegisterParticleSystemRendererClass()
{
    SetClassImplementation(ClassID_ParticleSystemRenderer, &ParticleSystemRenderer::ProduceInstance,
                           int(sizeof(ParticleSystemRenderer)), &ParticleSystemRenderer::InitializeClass);
}
