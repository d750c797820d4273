#pragma once
// Camera-facing bands: the line renderer draws a band through its stored points, the trail
// renderer one behind its moving object. Both rebuild their vertices for every camera in view space,
// in the device's dynamic vertex buffer.
#include <cstdint>
#include <list>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/SerializeTraits.h"

class MeshVertexFormat;

// The strip builder's inputs and outputs. Only the widths and the two end colours are stored.
struct LineParameters
{
    uint8_t* vertexOutput = nullptr;
    Vector3f* boundsOutput = nullptr; // minimum, maximum
    const ColorRGBA32* colorKeys = nullptr; // five keys, or null for the two end colours
    ColorRGBA32 m_StartColor{0, 0, 0, 0};
    ColorRGBA32 m_EndColor{0, 0, 0, 0};
    Matrix4x4f viewMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    DECLARE_SERIALIZE(LineParameters)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", 0x800);
        transfer.Transfer(endWidth, "endWidth", 0x800);
        transfer.Transfer(m_StartColor, "m_StartColor", 0x800);
        transfer.Transfer(m_EndColor, "m_EndColor", 0x800);
    }
};

// One vertex of a band: view-space position, colour, texture coordinate (24 bytes).
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LineVertex) == 24);

// Writes 2 x count vertices (count >= 2) and extends the bounds with the input points.
void BuildLineStrip(LineParameters& parameters, const Vector3f* points, int count);
// The colour of five keys at t in [0, 1].
ColorRGBA32 LookupColorKeys(const ColorRGBA32* keys, float t);
// The vertex format of the bands (vertex, colour, uv 0), made once.
MeshVertexFormat* GetLineVertexFormat();
// Draws 2 x count band vertices built from world points in the current camera's view space (the
// device's view matrix when no camera is rendering).
bool DrawLineStrip(LineParameters& parameters, const Vector3f* points, int count, const MaterialPropertyBlock* block,
                   const Quillon::ChannelAssigns& channels);

class LineRenderer : public Renderer
{
    DECLARE_SERIALIZED_OBJECT_CLASS(LineRenderer, Renderer, ClassID_LineRenderer)
    ~LineRenderer() override;
    static void InitializeClass();

    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;

    void SetPositions(const Vector3f* points, int count);
    int GetPositionCount() const { return int(m_Positions.size()); }
    const Vector3f& GetPosition(int i) const { return m_Positions[size_t(i)]; }
    void SetUseWorldSpace(bool world);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidths(float start, float end);
    void SetColors(ColorRGBA32 start, ColorRGBA32 end);
    const LineParameters& GetParameters() const { return m_Parameters; }

private:
    bool m_UseWorldSpace = false;
    LineParameters m_Parameters;
    dynamic_array<Vector3f> m_Positions;
};

class TrailRenderer : public Renderer
{
    DECLARE_SERIALIZED_OBJECT_CLASS(TrailRenderer, Renderer, ClassID_TrailRenderer)
    ~TrailRenderer() override;
    static void InitializeClass();

    void ResetToDefaults() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    void OnTrailTransformChanged();

    int GetPointCount() const { return int(m_Points.size()); }
    const std::list<Vector3f>& GetPoints() const { return m_Points; }
    bool IsArmed() const { return m_Armed; }
    void SetTime(float seconds) { m_Time = seconds; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    void SetWidths(float start, float end);
    const ColorRGBA32* GetColors() const { return m_Colors; }
    const Vector3f* GetStoredBounds() const { return m_Bounds; }

private:
    bool m_Moved = false;
    bool m_Armed = false;
    std::list<Vector3f> m_Points;
    std::list<float> m_Times;
    Vector3f m_Bounds[2] = {Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    ColorRGBA32 m_Colors[5];
    LineParameters m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
};

// The game clock trails read (seconds); start-up installs the time manager's. Default: 0.
typedef double (*RendererGameTimeQuery)();
void SetRendererGameTimeQuery(RendererGameTimeQuery query);
