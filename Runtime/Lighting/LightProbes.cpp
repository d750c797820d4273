#include "Runtime/Lighting/LightProbes.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(LightProbes)

LightProbes::LightProbes(int memLabel) : NamedObject(memLabel) {}

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

bool LightProbes::ValidateTetrahedralization() const
{
    const int64_t probes = int64_t(m_Data.m_Positions.size());
    const int64_t rays = int64_t(m_Data.m_Tetrahedralization.m_HullRays.size());
    const auto& cells = m_Data.m_Tetrahedralization.m_Tetrahedra;
    const int64_t cellCount = int64_t(cells.size());
    for (const Tetrahedron& cell : cells)
    {
        const bool outer = cell.indices[3] < 0;
        for (int k = 0; k < (outer ? 3 : 4); ++k)
        {
            if (cell.indices[k] < 0 || cell.indices[k] >= probes)
                return false;
            if (outer && cell.indices[k] >= rays)
                return false;
        }
        for (int k = 0; k < 4; ++k)
            if (cell.neighbors[k] < 0 || cell.neighbors[k] >= cellCount)
                return false;
    }
    return true;
}

void LightProbes::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // A damaged tetrahedralization cannot be walked safely: keep the probes (they are still
    // addressable by index) and drop the cells.
    if (!ValidateTetrahedralization())
        m_Data.m_Tetrahedralization.m_Tetrahedra.clear();
}

void LightProbes::RebuildProbeSetMap()
{
    m_ProbeSetMap.clear();
    for (const ProbeSetIndex& set : m_Data.m_ProbeSets)
        m_ProbeSetMap.emplace_back(set.m_Hash, set);
    std::sort(m_ProbeSetMap.begin(), m_ProbeSetMap.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

int32_t LightProbes::FindProbeSetOffset(const Hash128& hash) const
{
    auto it = std::lower_bound(m_ProbeSetMap.begin(), m_ProbeSetMap.end(), hash,
                               [](const auto& entry, const Hash128& key) { return entry.first < key; });
    if (it == m_ProbeSetMap.end() || hash < it->first)
        return -1;
    return it->second.m_Offset;
}

uint64_t LightProbes::FindNonTetrahedralizedProbeSet(const Hash128& hash) const
{
    const auto& map = m_Data.m_NonTetrahedralizedProbeSetIndexMap;
    auto it = map.lower_bound(hash);
    if (it == map.end() || hash < it->first || it->second < 0 || size_t(it->second) >= m_Data.m_ProbeSets.size())
        return 0xFFFFFFFFull;
    const ProbeSetIndex& set = m_Data.m_ProbeSets[size_t(it->second)];
    return uint64_t(uint32_t(set.m_Offset)) | (uint64_t(uint32_t(set.m_Size)) << 32);
}

void LightProbes::SetRealtimeProbeOutput(const RealtimeProbeOutput* output)
{
    if (output == nullptr)
        m_RealtimeOutput = nullptr;
    else if (output->size() == m_Data.m_Positions.size())
        m_RealtimeOutput = output;
}

Vector3f TriangleBarycentric(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
{
    const Vector3f m = Cross(b - a, c - a);
    const float ax = std::fabs(m.x), ay = std::fabs(m.y), az = std::fabs(m.z);
    int u0, u1;
    float denominator;
    if (ax >= ay && ax >= az)
    {
        u0 = 1, u1 = 2;
        denominator = m.x;
    }
    else if (ay >= ax && ay >= az)
    {
        u0 = 0, u1 = 2;
        denominator = -m.y;
    }
    else
    {
        u0 = 0, u1 = 1;
        denominator = m.z;
    }
    auto area2 = [u0, u1](const Vector3f& p0, const Vector3f& q, const Vector3f& r) {
        return (p0[u0] - q[u0]) * (q[u1] - r[u1]) - (q[u0] - r[u0]) * (p0[u1] - q[u1]);
    };
    const float nu = area2(p, b, c);
    const float nv = area2(p, c, a);
    const float inv = 1.0f / denominator;
    const float u = nu * inv, v = nv * inv;
    return Vector3f(u, v, 1.0f - u - v);
}

namespace
{
// One real root of t^3 + a t^2 + b t + c. Guards the two places a degenerate cell could make the
// formula divide 0 by 0 or leave acos's domain.
double CubicRoot(double a, double b, double c)
{
    const double A = a / 3.0;
    const double p = b / 3.0 - A * A;
    const double q = A * A * A - A * b / 2.0 + c / 2.0;
    const double D = p * p * p + q * q;
    if (D >= 0.0)
    {
        const double s = std::sqrt(D) - q;
        const double sr = s > 0.0 ? std::pow(s, 1.0 / 3.0) : -std::pow(-s, 1.0 / 3.0);
        if (sr == 0.0)
            return -A; // p = q = 0: the triple root
        return sr - p / sr - A;
    }
    const double r = std::sqrt(-p * p * p);
    const double angle = std::acos(std::clamp(-q / r, -1.0, 1.0));
    const double m = std::pow(r, 1.0 / 3.0);
    return (m - p / m) * std::cos(angle / 3.0) - A;
}

float QuadraticRoot(float a, float b, float c)
{
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return 0.0f;
    return (0.5f / a) * (std::sqrt(disc) - b);
}
} // namespace

void LightProbeData::GetOuterCellWeights(const Vector3f corners[3], const Vector3f rays[3], const Vector3f& position,
                                         const Tetrahedron& cell, float weights[4], float& rayParameter)
{
    const Vector3f n = Cross(corners[2] - corners[0], corners[1] - corners[0]);
    const float d = Dot(position - corners[0], n);
    rayParameter = d;
    if (d < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    const auto& e = cell.matrix.e;
    const float a = e[0][0] * position.x + e[0][1] * position.y + e[0][2] * position.z + e[0][3];
    const float b = e[1][0] * position.x + e[1][1] * position.y + e[1][2] * position.z + e[1][3];
    const float c = e[2][0] * position.x + e[2][1] * position.y + e[2][2] * position.z + e[2][3];
    float t;
    if (cell.indices[3] == -1)
        t = float(CubicRoot(double(a), double(b), double(c)));
    else
        t = QuadraticRoot(a, b, c);
    rayParameter = t;
    const Vector3f h0 = corners[0] + rays[0] * t;
    const Vector3f h1 = corners[1] + rays[1] * t;
    const Vector3f h2 = corners[2] + rays[2] * t;
    const Vector3f uvw = TriangleBarycentric(h0, h1, h2, position);
    weights[0] = uvw.x;
    weights[1] = uvw.y;
    weights[2] = uvw.z;
    weights[3] = 0.0f;
}

void LightProbeData::FindTetrahedron(const Vector3f& position, int& cell, float weights[4], float& rayParameter,
                                     int& steps) const
{
    const auto& cells = m_Tetrahedralization.m_Tetrahedra;
    const int count = int(cells.size());
    if (cell < 0 || cell >= count)
        cell = 0;
    steps = 0;
    if (count == 0)
        return;
    const size_t probeCount = m_Positions.size();
    const size_t rayCount = m_Tetrahedralization.m_HullRays.size();
    auto probeOk = [&](int32_t i, bool needsRay) {
        return i >= 0 && size_t(i) < probeCount && (!needsRay || size_t(i) < rayCount);
    };
    int previous = -1, beforePrevious = -1;
    for (int evaluated = 1;; ++evaluated)
    {
        const Tetrahedron& t = cells[size_t(cell)];
        if (t.indices[3] >= 0)
        {
            if (!probeOk(t.indices[3], false))
            {
                weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
                return;
            }
            const Vector3f d = position - m_Positions[size_t(t.indices[3])];
            const auto& e = t.matrix.e;
            weights[0] = e[0][0] * d.x + e[0][1] * d.y + e[0][2] * d.z;
            weights[1] = e[1][0] * d.x + e[1][1] * d.y + e[1][2] * d.z;
            weights[2] = e[2][0] * d.x + e[2][1] * d.y + e[2][2] * d.z;
            weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        }
        else
        {
            if (!probeOk(t.indices[0], true) || !probeOk(t.indices[1], true) || !probeOk(t.indices[2], true))
            {
                weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
                return;
            }
            const Vector3f corners[3] = {m_Positions[size_t(t.indices[0])], m_Positions[size_t(t.indices[1])],
                                         m_Positions[size_t(t.indices[2])]};
            const auto& hull = m_Tetrahedralization.m_HullRays;
            const Vector3f rays[3] = {hull[size_t(t.indices[0])], hull[size_t(t.indices[1])],
                                      hull[size_t(t.indices[2])]};
            GetOuterCellWeights(corners, rays, position, t, weights, rayParameter);
        }
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        if (cell == beforePrevious || evaluated >= count)
            return;
        int next;
        const float* w = weights;
        if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
            next = t.neighbors[0];
        else if (w[1] < w[2] && w[1] < w[3])
            next = t.neighbors[1];
        else if (w[2] < w[3])
            next = t.neighbors[2];
        else
            next = t.neighbors[3];
        // A neighbour that names no cell ends the walk here.
        if (next < 0 || next >= count)
            return;
        beforePrevious = previous;
        previous = cell;
        cell = next;
        ++steps;
    }
}

void LightProbes::GetProbeCoefficients(int probeIndex, SphericalHarmonicsL2& out, float realtimeScale) const
{
    const uint32_t i = uint32_t(probeIndex);
    if (i < m_BakedCoefficients.size())
        out = m_BakedCoefficients[i];
    else
        out.Clear();
    if (m_RealtimeOutput != nullptr && i < m_RealtimeOutput->size())
    {
        const float* r = m_RealtimeOutput->Record(i);
        for (int c = 0; c < 3; ++c)
        {
            out.sh[9 * c + 0] += realtimeScale * r[4 * c + 0];
            out.sh[9 * c + 1] += realtimeScale * r[4 * c + 2];
            out.sh[9 * c + 2] += realtimeScale * r[4 * c + 3];
            out.sh[9 * c + 3] += realtimeScale * r[4 * c + 1];
        }
    }
}

void LightProbes::BlendProbes(int cell, const float weights[4], SphericalHarmonicsL2& out, float realtimeScale) const
{
    const Tetrahedron& t = m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
    const int corners = t.indices[3] < 0 ? 3 : 4;
    float w[4] = {weights[0], weights[1], weights[2], weights[3]};
    // A degenerate cell can give non-finite weights: blend its corners equally instead.
    bool finite = true;
    for (int k = 0; k < corners; ++k)
        finite = finite && std::isfinite(w[k]);
    if (!finite)
        for (int k = 0; k < corners; ++k)
            w[k] = 1.0f / float(corners);
    if (m_RealtimeOutput == nullptr)
    {
        // Baked coefficients only: each coefficient summed over the corners in corner order, as the
        // weighted adds below would, without copying the probes first. A probe out of range adds
        // nothing.
        const float* probes[4] = {};
        int used = 0;
        float usedWeights[4] = {};
        for (int k = 0; k < corners; ++k)
        {
            const uint32_t i = uint32_t(t.indices[k]);
            if (i < m_BakedCoefficients.size())
            {
                probes[used] = m_BakedCoefficients[i].sh;
                usedWeights[used++] = w[k];
            }
        }
        for (int c = 0; c < SphericalHarmonicsL2::kFloatCount; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < used; ++k)
                sum += probes[k][c] * usedWeights[k];
            out.sh[c] = sum;
        }
    }
    else
    {
        out.Clear();
        for (int k = 0; k < corners; ++k)
        {
            SphericalHarmonicsL2 probe;
            GetProbeCoefficients(t.indices[k], probe, realtimeScale);
            out.AddWeighted(probe, w[k]);
        }
    }
    if (GetActiveColorSpace() == 0)
        out.ConvertToGammaSpace();
}

void LightProbes::GetInterpolatedProbe(const Vector3f& position, int& cell, float weights[4], float& rayParameter,
                                       SphericalHarmonicsL2& out, float realtimeScale) const
{
    out.Clear();
    const auto& cells = m_Data.m_Tetrahedralization.m_Tetrahedra;
    if (cells.empty() || m_Data.m_Positions.empty())
    {
        cell = -1;
        weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
        return;
    }
    int steps = 0;
    m_Data.FindTetrahedron(position, cell, weights, rayParameter, steps);
    if (cell >= 0 && size_t(cell) < cells.size())
        BlendProbes(cell, weights, out, realtimeScale);
}

int LightProbes::GetProbe(int probeIndex, SphericalHarmonicsL2& out, float realtimeScale) const
{
    GetProbeCoefficients(probeIndex, out, realtimeScale);
    if (GetActiveColorSpace() == 0)
        out.ConvertToGammaSpace();
    return 1;
}

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return nullptr;
    return dynamic_object_cast<LightProbes>(DerefInstanceID(settings->GetLightProbesReference().GetInstanceID()));
}

bool LightmapSettings::GetInterpolatedLightProbe(const Vector3f& position, int& cell, SphericalHarmonicsL2& out) const
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
        return false;
    float weights[4];
    float rayParameter = 0.0f;
    probes->GetInterpolatedProbe(position, cell, weights, rayParameter, out, m_GISettings.m_IndirectOutputScale);
    return true;
}

bool LightmapSettings::GetLightProbe(int probeIndex, SphericalHarmonicsL2& out) const
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
        return false;
    return probes->GetProbe(probeIndex, out, m_GISettings.m_IndirectOutputScale) != 0;
}

bool LightmapSettings::HasLightProbePositions() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetData().GetProbeCount() > 0;
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && !probes->GetData().m_Tetrahedralization.m_Tetrahedra.empty();
}

bool GetRendererLightProbeCoefficients(BaseRenderer& renderer, const Vector3f& boundsCentre, SphericalHarmonicsL2& out)
{
    const int usage = renderer.GetLightProbeUsage();
    if (usage != 1 && usage != 2)
        return false;
    LightmapSettings* settings = GetLightmapSettings();
    if (usage == 2)
    {
        if (settings == nullptr || !settings->GetLightProbe(renderer.GetProbeSlot(), out))
            out.Clear();
        return true;
    }
    Vector3f position = boundsCentre;
    if (Transform* anchor = renderer.GetProbeAnchor())
        position = anchor->GetPosition();
    if (settings == nullptr || !settings->GetInterpolatedLightProbe(position, renderer.GetProbeSlot(), out))
        out.Clear();
    return true;
}

bool RendererUsesLightProbes(const BaseRenderer& renderer, int interpolationAvailable, int probesAvailable)
{
    const int usage = renderer.GetLightProbeUsage();
    const bool wanted = (usage == 1 && interpolationAvailable == 1) || (usage == 2 && (probesAvailable & 1) != 0);
    return wanted && renderer.GetLightmapIndex(0) >= kLightmapIndexFirstNone && renderer.GetLightmapIndex(1) >= kLightmapIndexFirstNone;
}

void GetRendererLightProbeCoefficientsOrDefault(BaseRenderer* renderer, const AABB& worldBounds, const SphericalHarmonicsL2& defaults,
                                                bool enabled, SphericalHarmonicsL2& out)
{
    if (enabled && renderer != nullptr && GetRendererLightProbeCoefficients(*renderer, worldBounds.m_Center, out))
        return;
    out = defaults;
}

void RegisterLightProbesClass()
{
    SetClassImplementation(ClassID_LightProbes, &LightProbes::ProduceInstance, int(sizeof(LightProbes)));
}
