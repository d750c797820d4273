#include "Runtime/ParticleSystem/LegacyParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/DeclareSerialize.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(ParticleRenderer)

namespace
{
constexpr uint32_t kLegacyQuadChannelMask = 0x0F; // position, normal, colour, first texture coordinate

ParticleEmitter* LegacyRendererEmitterOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<ParticleEmitter*>(go->GetComponentDerivedFrom(ClassID_ParticleEmitter)) : nullptr;
}

Transform* LegacyRendererTransformOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

// The frame grid as stored.
struct LegacyUVAnimation
{
    int32_t& xTile;
    int32_t& yTile;
    float& cycles;
    DECLARE_SERIALIZE_TYPE("UVAnimation", false, false)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile", 0x800);
        transfer.Transfer(yTile, "y Tile", 0x800);
        transfer.Transfer(cycles, "cycles", 0x800);
    }
};
} // namespace

float LegacyQuadContext::SizeLimit(float z) const
{
    if (!limitSizes)
        return std::numeric_limits<float>::infinity();
    if (orthographic)
        return viewWidth;
    return -z * viewWidth / nearClip;
}

void SortLegacyParticlesBackToFront(const Matrix4x4f& toView, LegacyParticle* particles, size_t count)
{
    if (count < 2)
        return;
    std::vector<float> keys(count);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles[i].position;
        keys[i] = toView.Get(2, 0) * p.x + toView.Get(2, 1) * p.y + toView.Get(2, 2) * p.z;
    }
    // Gnome sort: nearly sorted arrays (last frame's order) cost about one pass.
    size_t i = 0;
    while (i + 1 < count)
    {
        if (keys[i + 1] < keys[i])
        {
            std::swap(keys[i], keys[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            i = i > 0 ? i - 1 : 0;
        }
        else
        {
            ++i;
        }
    }
}

namespace
{
inline void SetTexCoords(LegacyParticleVertex* q, const LegacyUVFrame* frames, int frameCount, float cycles,
                         const LegacyParticle& p)
{
    if (frameCount <= 0)
    {
        q[0].u = 0, q[0].v = 1;
        q[1].u = 1, q[1].v = 1;
        q[2].u = 1, q[2].v = 0;
        q[3].u = 0, q[3].v = 0;
        return;
    }
    float life = p.startEnergy > 0.0f ? p.energy / p.startEnergy : 0.0f;
    life = std::isnan(life) ? 0.0f : std::clamp(life, 0.0f, 1.0f);
    const float total = std::floor(std::min(float(frameCount) * cycles, 4.0e9f));
    const float pick = std::clamp(total * (1.0f - life), 0.0f, 4.0e9f);
    const LegacyUVFrame& f = frames[uint32_t(pick) % uint32_t(frameCount)];
    q[0].u = f.u, q[0].v = f.v + f.height;
    q[1].u = f.u + f.width, q[1].v = f.v + f.height;
    q[2].u = f.u + f.width, q[2].v = f.v;
    q[3].u = f.u, q[3].v = f.v;
}

inline float ViewDepth(const Matrix4x4f& m, const Vector3f& p)
{
    return m.MultiplyPoint3(p).z;
}
} // namespace

void WriteLegacyParticleQuads(const LegacyQuadContext& c, const LegacyRendererSettings& s, const LegacyUVFrame* frames,
                              int frameCount, const LegacyParticle* particles, size_t count, LegacyParticleVertex* out)
{
    const Matrix4x4f& T = c.toView;
    bool turned = false;
    for (size_t i = 0; i < count; ++i)
    {
        const LegacyParticle& p = particles[i];
        LegacyParticleVertex* q = out + i * 4;
        Vector3f v0, v1, v2, v3;
        const float theta = p.rotation;
        if (theta != 0.0f)
            turned = true;
        switch (s.mode)
        {
        case kLegacyStretched:
        case kLegacyStretchedBackward:
        {
            const Vector3f r = p.velocity - c.cameraVelocity * s.cameraVelocityScale;
            const float r2 = SqrMagnitude(r);
            const float k = r2 <= 1e-5f ? 0.0f : s.velocityScale + s.lengthScale * p.size / std::sqrt(r2);
            const Vector3f A = T.MultiplyPoint3(p.position);
            if (s.mode == kLegacyStretched)
            {
                const Vector3f B = T.MultiplyPoint3(p.position + r * k);
                float dx = B.x - A.x, dy = B.y - A.y;
                if (dx * dx + dy * dy < 1e-5f)
                    dx = 1.0f, dy = 0.0f;
                const float h = 0.5f * std::min(p.size, c.SizeLimit(B.z));
                const float len = std::sqrt(dx * dx + dy * dy);
                const float ex = dx * h / len, ey = dy * h / len;
                v0 = Vector3f(A.x - ey, A.y + ex, A.z);
                v1 = Vector3f(B.x - ey, B.y + ex, B.z);
                v2 = Vector3f(B.x + ey, B.y - ex, B.z);
                v3 = Vector3f(A.x + ey, A.y - ex, A.z);
            }
            else
            {
                const Vector3f B = T.MultiplyPoint3(p.position - r * k);
                float wx = A.y * (A.z - B.z) - A.z * (A.y - B.y);
                float wy = A.z * (A.x - B.x) - A.x * (A.z - B.z);
                const float h = 0.5f * std::min(p.size, c.SizeLimit(B.z));
                const float len = std::sqrt(wx * wx + wy * wy);
                if (len > 0.0f)
                    wx = wx / len * h, wy = wy / len * h;
                else
                    wx = wy = 0.0f;
                v0 = Vector3f(A.x + wx, A.y + wy, A.z);
                v1 = Vector3f(B.x + wx, B.y + wy, B.z);
                v2 = Vector3f(B.x - wx, B.y - wy, B.z);
                v3 = Vector3f(A.x - wx, A.y - wy, A.z);
            }
            break;
        }
        case kLegacyHorizontal:
        case kLegacyVertical:
        {
            if (!turned)
            {
                const float limit = c.SizeLimit(ViewDepth(T, p.position) + p.size * -0.70710677f);
                const float h = 0.5f * std::min(p.size, limit);
                const Vector3f R = c.right * h, U = c.up * h;
                v0 = T.MultiplyPoint3(p.position - R + U);
                v1 = T.MultiplyPoint3(p.position + R + U);
                v2 = T.MultiplyPoint3(p.position + R - U);
                v3 = T.MultiplyPoint3(p.position - R - U);
            }
            else
            {
                const float h = 0.5f * std::min(p.size, c.SizeLimit(ViewDepth(T, p.position)));
                const Vector3f R = c.right * h, U = c.up * h;
                const float cs = std::cos(theta), sn = std::sin(theta);
                v0 = T.MultiplyPoint3(p.position + R * cs + U * sn);
                v1 = T.MultiplyPoint3(p.position + U * cs - R * sn);
                v2 = T.MultiplyPoint3(p.position - R * cs - U * sn);
                v3 = T.MultiplyPoint3(p.position - U * cs + R * sn);
            }
            break;
        }
        default: // billboards, sorted or not
        {
            const Vector3f P = T.MultiplyPoint3(p.position);
            const float h = 0.5f * std::min(p.size, c.SizeLimit(P.z));
            if (!turned)
            {
                v0 = Vector3f(P.x - h, P.y + h, P.z);
                v1 = Vector3f(P.x + h, P.y + h, P.z);
                v2 = Vector3f(P.x + h, P.y - h, P.z);
                v3 = Vector3f(P.x - h, P.y - h, P.z);
            }
            else
            {
                const float cs = std::cos(theta), sn = std::sin(theta);
                auto corner = [&](float a, float b) { return Vector3f(P.x + a * cs + b * sn, P.y - a * sn + b * cs, P.z); };
                v0 = corner(-h, h);
                v1 = corner(h, h);
                v2 = corner(h, -h);
                v3 = corner(-h, -h);
            }
            break;
        }
        }
        q[0].position = v0;
        q[1].position = v1;
        q[2].position = v2;
        q[3].position = v3;
        for (int k = 0; k < 4; ++k)
        {
            q[k].normal = Vector3f(0, 0, 1);
            q[k].color = p.color;
        }
        SetTexCoords(q, frames, frameCount, s.cycles, p);
    }
}

// ---- Component ----------------------------------------------------------------------------------

ParticleRenderer::ParticleRenderer(int memLabel) : Renderer(memLabel, kRendererLegacyParticle), m_UVFrames(kMemParticles)
{
}

ParticleRenderer::~ParticleRenderer() = default;

void ParticleRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Settings = LegacyRendererSettings();
}

template<class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Settings.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Settings.mode, "m_StretchParticles", 0x800);
    transfer.Transfer(m_Settings.lengthScale, "m_LengthScale", 0x800);
    transfer.Transfer(m_Settings.velocityScale, "m_VelocityScale");
    transfer.Transfer(m_Settings.maxParticleSize, "m_MaxParticleSize");
    if (transfer.IsOldVersion(1))
    {
        transfer.Transfer(m_Settings.xTile, "m_AnimatedTextureCount");
    }
    else
    {
        LegacyUVAnimation uv{m_Settings.xTile, m_Settings.yTile, m_Settings.cycles};
        transfer.Transfer(uv, "UV Animation");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_Settings.maxParticleSize >= 0.0f))
        m_Settings.maxParticleSize = 0.0f;
    if (!(m_Settings.cycles >= 0.0f))
        m_Settings.cycles = 0.0f;
    if (m_Settings.xTile < 2)
        m_Settings.xTile = 1;
    if (m_Settings.yTile < 2)
        m_Settings.yTile = 1;
}

void ParticleRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    UpdateUVFrames();
}

void ParticleRenderer::UpdateUVFrames()
{
    if (m_Settings.xTile <= 0)
        m_Settings.xTile = 1;
    if (m_Settings.yTile <= 0)
        m_Settings.yTile = 1;
    int64_t count = int64_t(m_Settings.xTile) * int64_t(m_Settings.yTile);
    // A grid of more than 65,536 frames (a 256 x 256 sheet) is damaged data, not a texture anyone
    // tiles: it draws the whole texture instead of building a table of up to hundreds of megabytes.
    if (count == 1 || count > kMaxLegacyUVFrames)
        count = 0;
    m_UVFrames.resize_uninitialized(size_t(count));
    const float invX = 1.0f / float(m_Settings.xTile), invY = 1.0f / float(m_Settings.yTile);
    for (int64_t i = 0; i < count; ++i)
    {
        LegacyUVFrame& f = m_UVFrames[size_t(i)];
        f.u = float(i % m_Settings.xTile) * invX;
        f.v = 1.0f - invY - float(i / m_Settings.xTile) * invY;
        f.width = invX;
        f.height = invY;
    }
}

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = LegacyRendererEmitterOf(*this))
    {
        const bool any = !emitter->GetParticles().empty();
        if (any != m_Visible)
            SetVisible(any);
        if (any)
            BoundsChanged();
    }
    else
    {
        ScheduleUpdate(false);
    }
    Super::UpdateRenderer();
}

void ParticleRenderer::UpdateTransformInfo()
{
    Transform* t = LegacyRendererTransformOf(*this);
    Matrix4x4f toWorld, toLocal;
    if (t != nullptr)
    {
        toWorld = t->GetLocalToWorldMatrixNoScale();
        toLocal = t->GetWorldToLocalMatrixNoScale();
    }
    else
    {
        toWorld.SetIdentity();
        toLocal.SetIdentity();
    }
    m_TransformInfo.worldMatrix = toWorld;
    m_TransformInfo.transformType = 0;
    ParticleEmitter* emitter = LegacyRendererEmitterOf(*this);
    if (emitter == nullptr)
    {
        m_TransformInfo.localAABB = m_TransformInfo.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    const PrivateParticleInfo& info = emitter->GetInfo();
    Vector3f lo = info.aabbMin, hi = info.aabbMax;
    if (m_Settings.mode == kLegacyStretchedBackward)
    {
        for (const LegacyParticle& p : emitter->GetParticles())
        {
            const float v2 = SqrMagnitude(p.velocity);
            if (v2 <= 1e-5f)
                continue;
            const Vector3f tail = p.position - p.velocity * (m_Settings.velocityScale + m_Settings.lengthScale * p.size / std::sqrt(v2));
            lo = Vector3f(std::min(lo.x, tail.x), std::min(lo.y, tail.y), std::min(lo.z, tail.z));
            hi = Vector3f(std::max(hi.x, tail.x), std::max(hi.y, tail.y), std::max(hi.z, tail.z));
        }
    }
    const float pad = info.maxParticleSize * 0.70710677f;
    lo -= Vector3f(pad, pad, pad);
    hi += Vector3f(pad, pad, pad);
    // An empty box (no particle yet since the bounds were reset) is a point at the origin.
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z))
        lo = hi = Vector3f(0, 0, 0);
    const AABB box((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    if (info.useWorldSpace)
    {
        m_TransformInfo.worldAABB = box;
        TransformAABBByMatrix(box, toLocal, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = box;
        TransformAABBByMatrix(box, toWorld, m_TransformInfo.worldAABB);
    }
}

bool ParticleRenderer::BuildContext(ParticleEmitter& emitter, LegacyQuadContext& c) const
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    const Camera* camera = GetCurrentCamera();
    const Matrix4x4f& view = device->GetViewMatrix();
    Transform* t = LegacyRendererTransformOf(*this);
    Vector3f cameraVelocity = camera != nullptr ? camera->GetVelocity() : Vector3f(0, 0, 0);
    if (emitter.GetInfo().useWorldSpace || t == nullptr)
    {
        c.toView = view;
    }
    else
    {
        MultiplyMatrices4x4(view, t->GetLocalToWorldMatrixNoScale(), c.toView);
        cameraVelocity = RotateVectorByQuat(Inverse(t->GetRotation()), cameraVelocity);
    }
    c.cameraVelocity = cameraVelocity;
    if (m_Settings.mode == kLegacyVertical)
    {
        Transform* cameraTransform = camera != nullptr ? LegacyRendererTransformOf(*camera) : nullptr;
        Vector3f f = cameraTransform != nullptr ? RotateVectorByQuat(cameraTransform->GetRotation(), Vector3f(0, 0, 1))
                                                : Vector3f(0, 0, 1);
        f.y = 0.0f;
        const Vector3f right(f.z, 0.0f, -f.x);
        const float len = Magnitude(right);
        c.right = len > 1e-5f ? right / len : Vector3f(0, 0, 0);
        c.up = Vector3f(0, 1, 0);
    }
    else
    {
        c.right = Vector3f(1, 0, 0);
        c.up = Vector3f(0, 0, 1);
    }
    c.limitSizes = camera != nullptr;
    if (camera != nullptr)
    {
        c.orthographic = camera->GetOrthographic();
        c.nearClip = camera->GetNear();
        const float width = c.orthographic
                                ? 2.0f * camera->GetOrthographicSize() * camera->GetAspect()
                                : 2.0f * c.nearClip * std::tan(camera->GetFov() * 0.5f * 0.017453292f) * camera->GetAspect();
        c.viewWidth = std::max(0.0f, width * m_Settings.maxParticleSize);
    }
    return true;
}

void ParticleRenderer::Render(int, const Quillon::ChannelAssigns& channels)
{
    ParticleEmitter* emitter = LegacyRendererEmitterOf(*this);
    if (emitter == nullptr || emitter->GetParticles().empty())
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    LegacyQuadContext context;
    if (!BuildContext(*emitter, context))
        return;
    LegacyParticleArray& particles = emitter->GetParticles();
    if (m_Settings.mode == kLegacySortedBillboard)
        SortLegacyParticlesBackToFront(context.toView, particles.data(), particles.size());

    static MeshVertexFormat* format = GetMeshVertexFormatManager().GetOrCreateFormatForMask(kLegacyQuadChannelMask);
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunk chunk;
    const size_t n = particles.size();
    if (!vbo.GetChunk(sizeof(LegacyParticleVertex), uint32_t(4 * n), 0, kPrimitiveQuads, &chunk))
        return;
    WriteLegacyParticleQuads(context, m_Settings, m_UVFrames.data(), int(m_UVFrames.size()), particles.data(), n,
                             static_cast<LegacyParticleVertex*>(chunk.vertices));
    vbo.ReleaseChunk(chunk, uint32_t(4 * n), 0);

    const Matrix4x4f savedView = device->GetViewMatrix();
    device->SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    device->SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    if (m_PropertyBlock != nullptr)
        device->SetShaderPropertyBlock(*m_PropertyBlock);
    vbo.DrawChunk(chunk, channels, format->GetVertexDeclaration(channels.GetSourceMap()));
    device->SetViewMatrix(savedView);
}

void RegisterLegacyParticleRendererClass()
{
    SetClassImplementation(ClassID_ParticleRenderer, &ParticleRenderer::ProduceInstance, int(sizeof(ParticleRenderer)));
}
