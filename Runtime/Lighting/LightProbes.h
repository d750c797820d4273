#pragma once
// The baked light probes of the loaded scene: probe positions, one set of spherical-harmonics
// coefficients per probe, the tetrahedralization of the probe cloud that lighting queries walk, and
// the index of probe sets (contiguous runs of probes named by a 128-bit hash). The realtime-GI layer
// may attach its per-probe output, which is added to the baked coefficients on every query.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/DeclareSerialize.h"
#include "Runtime/Serialization/Hash128.h"

// A Vector3f stored with the math-value meta flag on its value node.
struct ProbeVector3f : Vector3f
{
    DECLARE_SERIALIZE_TYPE("Vector3f", true, false)

    ProbeVector3f() : Vector3f(0.0f, 0.0f, 0.0f) {}
    ProbeVector3f(const Vector3f& v) : Vector3f(v) {}

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        if constexpr (requires { transfer.AddMetaFlagsToCurrentNode(0u); })
            transfer.AddMetaFlagsToCurrentNode(0x200000u);
    }
};

// Rows 0..2, columns 0..3.
struct ProbeMatrix3x4f
{
    DECLARE_SERIALIZE_TYPE("Matrix3x4f", true, false)

    float e[3][4] = {};

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[3][4] = {{"e00", "e01", "e02", "e03"},
                                                 {"e10", "e11", "e12", "e13"},
                                                 {"e20", "e21", "e22", "e23"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                transfer.Transfer(e[r][c], kNames[r][c]);
    }
};

// One cell. Inner cells name four probes; an outer cell (outside one hull triangle) names its three
// hull probes and a negative fourth index: -1 for a cubic ray parameter, any other for a quadratic.
struct Tetrahedron
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Tetrahedron)

    int32_t indices[4] = {0, 0, 0, 0};
    int32_t neighbors[4] = {-1, -1, -1, -1};
    ProbeMatrix3x4f matrix;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
        static const char* const kNeighbors[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(indices[i], kIndices[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(neighbors[i], kNeighbors[i]);
        transfer.Transfer(matrix, "matrix");
    }
};

struct ProbeSetTetrahedralization
{
    DECLARE_SERIALIZE_NO_PPTR(ProbeSetTetrahedralization)

    dynamic_array<Tetrahedron> m_Tetrahedra;
    dynamic_array<ProbeVector3f> m_HullRays;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
        transfer.Transfer(m_HullRays, "m_HullRays");
    }
};

struct ProbeSetIndex
{
    DECLARE_SERIALIZE_NO_PPTR(ProbeSetIndex)

    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Hash, "m_Hash");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }
};

// A coefficient set as stored: 27 floats "sh[ 0]".."sh[26]".
struct StoredSphericalHarmonicsL2 : SphericalHarmonicsL2
{
    DECLARE_SERIALIZE_TYPE("SphericalHarmonicsL2", true, false)

    StoredSphericalHarmonicsL2() { Clear(); }
    StoredSphericalHarmonicsL2(const SphericalHarmonicsL2& sh) : SphericalHarmonicsL2(sh) {}

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[27] = {"sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]",
                                               "sh[ 7]", "sh[ 8]", "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]",
                                               "sh[14]", "sh[15]", "sh[16]", "sh[17]", "sh[18]", "sh[19]", "sh[20]",
                                               "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < 27; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
};

struct Hash128Less
{
    bool operator()(const Hash128& a, const Hash128& b) const { return a < b; }
};

struct LightProbeData
{
    DECLARE_SERIALIZE_NO_PPTR(LightProbeData)

    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets;
    dynamic_array<ProbeVector3f> m_Positions;
    // Probe sets outside the tetrahedralization, addressed directly by index; value indexes m_ProbeSets.
    std::map<Hash128, int32_t, Hash128Less> m_NonTetrahedralizedProbeSetIndexMap;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
        transfer.Transfer(m_ProbeSets, "m_ProbeSets");
        transfer.Transfer(m_Positions, "m_Positions");
        transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
    }

    int GetProbeCount() const { return int(m_Positions.size()); }

    // Walks from the cached cell (index in/out) to the cell that holds position; -1 with no cells.
    void FindTetrahedron(const Vector3f& position, int& cell, float weights[4], float& rayParameter, int& steps) const;
    // Weights of position in an outer cell with the given hull corners and their rays.
    static void GetOuterCellWeights(const Vector3f corners[3], const Vector3f rays[3], const Vector3f& position,
                                    const Tetrahedron& cell, float weights[4], float& rayParameter);
};

// Per-probe output of the realtime GI runtime: red, green, blue (DC, x, y, z) each.
struct RealtimeProbeOutput
{
    dynamic_array<float> values; // 12 floats per probe
    size_t size() const { return values.size() / 12; }
    const float* Record(size_t i) const { return values.data() + i * 12; }
};

class LightProbes : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(LightProbes, NamedObject, ClassID_LightProbes)

    LightProbeData& GetData() { return m_Data; }
    const LightProbeData& GetData() const { return m_Data; }
    dynamic_array<StoredSphericalHarmonicsL2>& GetBakedCoefficients() { return m_BakedCoefficients; }
    const dynamic_array<StoredSphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }

    // Validates cell, neighbour and hull-ray indices against the arrays; an asset that fails keeps
    // its probes but loses its cells, so queries answer zero rather than read outside the arrays.
    bool ValidateTetrahedralization() const;
    void PostLoad(int mode) override;

    void RebuildProbeSetMap();
    // m_Offset of the set with that hash, -1 when absent.
    int32_t FindProbeSetOffset(const Hash128& hash) const;
    // Low 32 bits m_Offset, high 32 bits m_Size; 0x00000000FFFFFFFF when absent.
    uint64_t FindNonTetrahedralizedProbeSet(const Hash128& hash) const;

    // Attached only when its element count equals the probe count; null detaches.
    void SetRealtimeProbeOutput(const RealtimeProbeOutput* output);
    const RealtimeProbeOutput* GetRealtimeProbeOutput() const { return m_RealtimeOutput; }

    void GetInterpolatedProbe(const Vector3f& position, int& cell, float weights[4], float& rayParameter,
                              SphericalHarmonicsL2& out, float realtimeScale) const;
    int GetProbe(int probeIndex, SphericalHarmonicsL2& out, float realtimeScale) const;
    void BlendProbes(int cell, const float weights[4], SphericalHarmonicsL2& out, float realtimeScale) const;
    void GetProbeCoefficients(int probeIndex, SphericalHarmonicsL2& out, float realtimeScale) const;

private:
    LightProbeData m_Data;
    std::vector<std::pair<Hash128, ProbeSetIndex>> m_ProbeSetMap;
    dynamic_array<StoredSphericalHarmonicsL2> m_BakedCoefficients;
    const RealtimeProbeOutput* m_RealtimeOutput = nullptr;
};

// (u, v, w): the weights of a, b and c for p.
Vector3f TriangleBarycentric(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p);

// The asset the scene's lightmap settings refer to, or null.
LightProbes* GetLightProbes();

struct AABB;
class BaseRenderer;
// The probe lighting of a renderer by its light-probe usage: 1 interpolates at its anchor (or the
// given centre) caching the cell in its probe slot, 2 reads the single probe in the slot; false for
// any other usage (coefficients untouched).
bool GetRendererLightProbeCoefficients(BaseRenderer& renderer, const Vector3f& boundsCentre, SphericalHarmonicsL2& out);
// Whether a renderer is lit by light probes: usage 1 with interpolation available, or usage 2 with
// probes available (bit 0 of the flag), and lightmapped neither statically nor by realtime GI.
bool RendererUsesLightProbes(const BaseRenderer& renderer, int interpolationAvailable, int probesAvailable);
// The renderer's probe lighting at the centre of its world box when enabled and its usage gives
// some, else the defaults.
void GetRendererLightProbeCoefficientsOrDefault(BaseRenderer* renderer, const AABB& worldBounds, const SphericalHarmonicsL2& defaults,
                                                bool enabled, SphericalHarmonicsL2& out);

void RegisterLightProbesClass();
