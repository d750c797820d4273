#include "Runtime/Renderers/LineRenderer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr uint32_t kLineChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                      (1u << kShaderChannelTexCoord0);
RendererGameTimeQuery gGameTime = nullptr;

double GameTime()
{
    return gGameTime != nullptr ? gGameTime() : 0.0;
}

ColorRGBA32 ToColor32(float r, float g, float b, float a)
{
    auto byte = [](float v) {
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return uint8_t(v * 255.0f + 0.5f);
    };
    return ColorRGBA32(byte(r), byte(g), byte(b), byte(a));
}

ColorRGBA32 LerpEndColors(ColorRGBA32 a, ColorRGBA32 b, float t)
{
    const float s = 1.0f - t;
    return ToColor32((float(a.r) / 255.0f) * s + (float(b.r) / 255.0f) * t,
                     (float(a.g) / 255.0f) * s + (float(b.g) / 255.0f) * t,
                     (float(a.b) / 255.0f) * s + (float(b.b) / 255.0f) * t,
                     (float(a.a) / 255.0f) * s + (float(b.a) / 255.0f) * t);
}

Transform* TransformOf(const Renderer& renderer)
{
    return renderer.GetGameObjectPtr() != nullptr ? static_cast<Transform*>(renderer.GetGameObject().GetTransform())
                                                   : nullptr;
}

// The five colour keys, stored as a "Gradient" of "m_Color[0]" ... "m_Color[4]".
struct TrailColorKeys
{
    ColorRGBA32* colors;
    DECLARE_SERIALIZE(Gradient)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(colors[0], "m_Color[0]");
        transfer.Transfer(colors[1], "m_Color[1]");
        transfer.Transfer(colors[2], "m_Color[2]");
        transfer.Transfer(colors[3], "m_Color[3]");
        transfer.Transfer(colors[4], "m_Color[4]");
    }
};

void HandleTrailTransformChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<TrailRenderer&>(receiver).OnTrailTransformChanged();
}
} // namespace

void SetRendererGameTimeQuery(RendererGameTimeQuery query)
{
    gGameTime = query;
}

ColorRGBA32 LookupColorKeys(const ColorRGBA32* keys, float t)
{
    const uint32_t a = uint32_t(t * 262143.0f);
    uint32_t j = a >> 16;
    // t outside [0, 1] would read past the five keys.
    if (j > 3)
        j = 3;
    const uint32_t f = (a >> 8) & 0xFF;
    const uint32_t c0 = keys[j].GetUInt32();
    const uint32_t c1 = keys[j + 1].GetUInt32();
    const uint32_t low = ((c0 & 0x00FF00FFu) + ((((c1 & 0x00FF00FFu) - (c0 & 0x00FF00FFu)) * f) >> 8)) & 0x00FF00FFu;
    const uint32_t high = ((c0 & 0xFF00FF00u) + f * (((c1 >> 8) & 0x00FF00FFu) - ((c0 >> 8) & 0x00FF00FFu))) & 0xFF00FF00u;
    ColorRGBA32 out;
    out.SetUInt32(low | high);
    return out;
}

void BuildLineStrip(LineParameters& p, const Vector3f* points, int count)
{
    auto* out = reinterpret_cast<LineVertex*>(p.vertexOutput);
    Vector3f delta(0, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        const float t = float(i) / float(count - 1);
        const Vector3f v = p.viewMatrix.MultiplyPoint3(points[i]);
        if (i < count - 1)
            delta = v - p.viewMatrix.MultiplyPoint3(points[i + 1]);
        const float cx = v.y * delta.z - v.z * delta.y;
        const float cy = v.z * delta.x - v.x * delta.z;
        const float squared = cx * cx + cy * cy;
        const float k = squared != 0.0f ? 1.0f / std::sqrt(squared) : 0.0f;
        const float h = ((1.0f - t) * p.startWidth + t * p.endWidth) * 0.5f;
        const float ox = h * k * cx;
        const float oy = h * k * cy;
        const ColorRGBA32 color = p.colorKeys == nullptr ? LerpEndColors(p.m_StartColor, p.m_EndColor, t)
                                                          : LookupColorKeys(p.colorKeys, t);
        out[2 * i] = LineVertex{Vector3f(v.x - ox, v.y - oy, v.z), color, t, 1.0f};
        out[2 * i + 1] = LineVertex{Vector3f(v.x + ox, v.y + oy, v.z), color, t, 0.0f};
        if (p.boundsOutput != nullptr)
        {
            Vector3f& lo = p.boundsOutput[0];
            Vector3f& hi = p.boundsOutput[1];
            lo = Vector3f(std::min(lo.x, points[i].x), std::min(lo.y, points[i].y), std::min(lo.z, points[i].z));
            hi = Vector3f(std::max(hi.x, points[i].x), std::max(hi.y, points[i].y), std::max(hi.z, points[i].z));
        }
    }
}

MeshVertexFormat* GetLineVertexFormat()
{
    static MeshVertexFormat* format = GetMeshVertexFormatManager().GetOrCreateFormatForMask(kLineChannelMask);
    return format;
}

bool DrawLineStrip(LineParameters& parameters, const Vector3f* points, int count, const MaterialPropertyBlock* block,
                   const Quillon::ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || count < 2)
        return false;
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunk chunk;
    if (!vbo.GetChunk(sizeof(LineVertex), uint32_t(count) * 2, 0, kPrimitiveTriangleStrip, &chunk))
        return false;
    // The band is built in the view space of the camera rendering it; drawn outside a camera's
    // render, the device's view matrix stands for it.
    const Camera* camera = GetCurrentCamera();
    parameters.vertexOutput = static_cast<uint8_t*>(chunk.vertices);
    parameters.viewMatrix = camera != nullptr ? camera->GetViewMatrix() : device->GetViewMatrix();
    BuildLineStrip(parameters, points, count);
    vbo.ReleaseChunk(chunk, uint32_t(count) * 2, 0);
    Matrix4x4f cameraToWorld;
    if (camera != nullptr)
        cameraToWorld = camera->GetCameraToWorldMatrix();
    else
        Matrix4x4f::Invert(parameters.viewMatrix, cameraToWorld);
    device->SetWorldMatrix(cameraToWorld);
    if (block != nullptr)
        device->SetShaderPropertyBlock(*block);
    VertexDeclaration* declaration = GetLineVertexFormat()->GetVertexDeclaration(channels.GetSourceMap());
    vbo.DrawChunk(chunk, channels, declaration);
    return true;
}

// ---- Line renderer --------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(LineRenderer)

LineRenderer::LineRenderer(int memLabel) : Renderer(memLabel, kRendererLine), m_Positions(kMemRenderer)
{
    m_Visible = false;
}

LineRenderer::~LineRenderer() = default;

void LineRenderer::InitializeClass()
{
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

void LineRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    SetVisible(m_Positions.size() > 1);
    if ((mode & 1) == 0)
        BoundsChanged();
}

void LineRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_UseWorldSpace = true;
    m_Positions.clear();
    m_Positions.push_back(Vector3f(0, 0, 0));
    m_Positions.push_back(Vector3f(0, 0, 1));
    m_Parameters.m_StartColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.m_EndColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::SetPositions(const Vector3f* points, int count)
{
    m_Positions.assign(points, points + count);
    SetVisible(count > 1);
    BoundsChanged();
}

void LineRenderer::SetUseWorldSpace(bool world)
{
    m_UseWorldSpace = world;
    BoundsChanged();
}

void LineRenderer::SetWidths(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
}

void LineRenderer::SetColors(ColorRGBA32 start, ColorRGBA32 end)
{
    m_Parameters.m_StartColor = start;
    m_Parameters.m_EndColor = end;
}

void LineRenderer::UpdateTransformInfo()
{
    Transform* t = GetTransformForRendering();
    if (m_TransformDirty)
    {
        if (t != nullptr)
            m_TransformInfo.transformType = uint32_t(t->GetWorldMatrix(m_TransformInfo.worldMatrix));
        else
            m_TransformInfo.worldMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    }
    if (!m_BoundsDirty && !m_TransformDirty)
        return;
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (const Vector3f& p : m_Positions)
    {
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const AABB box((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    if (m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = box;
        const Matrix4x4f worldToLocal = t != nullptr ? t->GetWorldToLocalMatrix() : Matrix4x4f(Matrix4x4f::kIdentity);
        TransformAABBByMatrix(box, worldToLocal, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = box;
        TransformAABBByMatrix(box, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    }
}

void LineRenderer::Render(int, const Quillon::ChannelAssigns& channels)
{
    const int count = int(m_Positions.size());
    if (count < 2)
        return;
    std::vector<Vector3f> points(m_Positions.begin(), m_Positions.end());
    if (!m_UseWorldSpace)
        if (Transform* t = TransformOf(*this))
            for (Vector3f& p : points)
                p = t->TransformPoint(p);
    Vector3f scratch[2] = {Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    m_Parameters.boundsOutput = scratch;
    m_Parameters.colorKeys = nullptr;
    DrawLineStrip(m_Parameters, points.data(), count, m_PropertyBlock, channels);
    m_Parameters.boundsOutput = nullptr;
    m_Parameters.vertexOutput = nullptr;
}

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", 0x800);
    transfer.Transfer(m_Parameters, "m_Parameters", 0x800);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

// ---- Trail renderer ---------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(TrailRenderer)

TrailRenderer::TrailRenderer(int memLabel) : Renderer(memLabel, kRendererTrail)
{
}

TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID_TrailRenderer, kOnTransformChanged, &HandleTrailTransformChanged, kMessageParamInt);
}

void TrailRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    for (int i = 0; i < 4; ++i)
        m_Colors[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    m_Moved = true;
    m_Points.clear();
    m_Times.clear();
}

void TrailRenderer::SetWidths(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
}

void TrailRenderer::OnTrailTransformChanged()
{
    OnTransformChanged();
    m_Moved = true;
}

void TrailRenderer::UpdateRenderer()
{
    Renderer::UpdateRenderer();
    float now = float(GameTime());
    // A time that is not a number counts as 0.
    if (!std::isfinite(now))
        now = 0.0f;
    while (!m_Times.empty() && now > m_Times.back() + m_Time)
    {
        m_Times.pop_back();
        m_Points.pop_back();
    }
    Transform* t = TransformOf(*this);
    if (m_Moved && t != nullptr)
    {
        const Vector3f p = t->GetPosition();
        if (m_Points.empty() || SqrMagnitude(m_Points.front() - p) > m_MinVertexDistance * m_MinVertexDistance)
        {
            m_Points.push_front(p);
            m_Times.push_front(now);
        }
        const Vector3f q = m_Points.front();
        const float h = std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
        m_Bounds[0] = Vector3f(std::min(m_Bounds[0].x, q.x - h), std::min(m_Bounds[0].y, q.y - h), std::min(m_Bounds[0].z, q.z - h));
        m_Bounds[1] = Vector3f(std::max(m_Bounds[1].x, q.x + h), std::max(m_Bounds[1].y, q.y + h), std::max(m_Bounds[1].z, q.z + h));
        BoundsChanged();
    }
    if (m_Points.size() > 1)
        m_Armed = true;
    else if (m_Autodestruct && m_Armed && IsPlayMode() && GetGameObjectPtr() != nullptr)
        DestroyObjectDelayed(GetGameObjectPtr(), -100.0);
    ScheduleUpdate(true);
    m_Moved = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    Transform* t = TransformOf(*this);
    if (t != nullptr)
        m_TransformInfo.transformType = uint32_t(t->GetWorldMatrix(m_TransformInfo.worldMatrix));
    m_TransformInfo.worldAABB = AABB((m_Bounds[0] + m_Bounds[1]) * 0.5f, (m_Bounds[1] - m_Bounds[0]) * 0.5f);
    if (t != nullptr)
        InverseTransformAABB(m_TransformInfo.worldAABB, t->GetPosition(), t->GetRotation(), m_TransformInfo.localAABB);
    else
        m_TransformInfo.localAABB = m_TransformInfo.worldAABB;
}

void TrailRenderer::Render(int, const Quillon::ChannelAssigns& channels)
{
    const int n = int(m_Points.size());
    if (n < 2)
        return;
    std::vector<Vector3f> points(m_Points.begin(), m_Points.end());
    if (Transform* t = TransformOf(*this))
        points[0] = t->GetPosition();
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f scratch[2] = {Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)};
    m_Parameters.boundsOutput = scratch;
    m_Parameters.colorKeys = m_Colors;
    const bool drawn = DrawLineStrip(m_Parameters, points.data(), n, m_PropertyBlock, channels);
    m_Parameters.boundsOutput = nullptr;
    m_Parameters.vertexOutput = nullptr;
    if (!drawn)
        return;
    const float h = std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
    scratch[0] = scratch[0] - Vector3f(h, h, h);
    scratch[1] = scratch[1] + Vector3f(h, h, h);
    if (std::memcmp(scratch, m_Bounds, sizeof(m_Bounds)) != 0)
    {
        m_Bounds[0] = scratch[0];
        m_Bounds[1] = scratch[1];
        BoundsChanged();
    }
}

template<class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", 0x800);
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", 0x800);
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", 0x800);
    TrailColorKeys keys{m_Colors};
    transfer.Transfer(keys, "m_Colors", 0x800);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    if constexpr (TransferFunction::IsReading())
        if (!m_Autodestruct)
            m_Armed = false;
}

IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)
