#include "Platform/PhysX/PxCloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <queue>
#include <tuple>

#include "Platform/PhysX/PxInternal.h"

namespace physx
{
namespace
{
PxVec3 Point(const PxClothMeshDesc& d, PxU32 i)
{
    PxVec3 p;
    std::memcpy(&p, static_cast<const char*>(d.points.data) + size_t(i) * (d.points.stride ? d.points.stride : sizeof(PxVec3)),
                sizeof(PxVec3));
    return p;
}

PxReal InvMass(const PxClothMeshDesc& d, PxU32 i)
{
    if (d.invMasses.data == nullptr)
        return 1.0f;
    PxReal w;
    std::memcpy(&w, static_cast<const char*>(d.invMasses.data) + size_t(i) * (d.invMasses.stride ? d.invMasses.stride : sizeof(PxReal)),
                sizeof(PxReal));
    return w;
}

// Vertex k of face f of a bounded index list with n vertices per face.
PxU32 Index(const PxClothMeshDesc& d, const PxBoundedData& faces, PxU32 n, PxU32 f, PxU32 k)
{
    const bool small = (d.flags & PxMeshFlagExt::e16_BIT_INDICES) != 0;
    const size_t size = small ? 2 : 4;
    const size_t stride = faces.stride ? faces.stride : n * size;
    const char* at = static_cast<const char*>(faces.data) + size_t(f) * stride + k * size;
    if (small)
    {
        PxU16 v;
        std::memcpy(&v, at, 2);
        return v;
    }
    PxU32 v;
    std::memcpy(&v, at, 4);
    return v;
}

template<class F>
void ForEachFace(const PxClothMeshDesc& d, F&& face)
{
    for (PxU32 f = 0; f < d.triangles.count; ++f)
        face(std::vector<PxU32>{Index(d, d.triangles, 3, f, 0), Index(d, d.triangles, 3, f, 1), Index(d, d.triangles, 3, f, 2)});
    for (PxU32 f = 0; f < d.quads.count; ++f)
        face(std::vector<PxU32>{Index(d, d.quads, 4, f, 0), Index(d, d.quads, 4, f, 1), Index(d, d.quads, 4, f, 2),
                                Index(d, d.quads, 4, f, 3)});
}

using Edge = std::pair<PxU32, PxU32>;
Edge Ordered(PxU32 a, PxU32 b) { return a < b ? Edge(a, b) : Edge(b, a); }

template<class T>
PxU32 CopyOut(const std::vector<T>& from, T* buffer, PxU32 size)
{
    if (buffer == nullptr || size < from.size())
        return 0;
    std::copy(from.begin(), from.end(), buffer);
    return PxU32(from.size());
}
} // namespace

bool PxClothMeshDesc::isValid() const
{
    if (points.count == 0 || points.data == nullptr)
        return false;
    if (invMasses.data != nullptr && invMasses.count != points.count)
        return false;
    if ((triangles.count > 0 && triangles.data == nullptr) || (quads.count > 0 && quads.data == nullptr))
        return false;
    for (PxU32 i = 0; i < points.count; ++i)
        if (!Point(*this, i).isFinite() || !std::isfinite(InvMass(*this, i)) || InvMass(*this, i) < 0)
            return false;
    bool inRange = true;
    ForEachFace(*this, [&](const std::vector<PxU32>& face) {
        for (PxU32 v : face)
            inRange = inRange && v < points.count;
    });
    return inRange;
}

void PxClothFabric::release() { delete this; }
PxU32 PxClothFabric::getPhases(PxClothFabricPhase* buffer, PxU32 size) const { return CopyOut(mPhases, buffer, size); }
PxU32 PxClothFabric::getSets(PxU32* buffer, PxU32 size) const { return CopyOut(mSets, buffer, size); }
PxU32 PxClothFabric::getParticleIndices(PxU32* buffer, PxU32 size) const { return CopyOut(mIndices, buffer, size); }
PxU32 PxClothFabric::getRestvalues(PxReal* buffer, PxU32 size) const { return CopyOut(mRestvalues, buffer, size); }
PxU32 PxClothFabric::getTetherAnchors(PxU32* buffer, PxU32 size) const { return CopyOut(mTetherAnchors, buffer, size); }
PxU32 PxClothFabric::getTetherLengths(PxReal* buffer, PxU32 size) const { return CopyOut(mTetherLengths, buffer, size); }

PxClothFabric* PxClothFabricCreate(PxPhysics&, const PxClothMeshDesc& desc, const PxVec3& gravity, bool useGeodesicTether)
{
    if (!desc.isValid() || !gravity.isFinite())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxClothFabricCreate: invalid mesh description.");
        return nullptr;
    }
    const PxU32 n = desc.points.count;
    const PxVec3 down = gravity.isZero() ? PxVec3(0, -1, 0) : gravity.getNormalized();

    // Edges with the faces' opposite vertices, and quad diagonals.
    std::map<Edge, std::vector<PxU32>> edges;
    std::map<Edge, int> diagonals;
    ForEachFace(desc, [&](const std::vector<PxU32>& face) {
        const PxU32 k = PxU32(face.size());
        for (PxU32 i = 0; i < k; ++i)
        {
            const PxU32 a = face[i], b = face[(i + 1) % k];
            if (a == b)
                continue;
            // Opposite vertex: for triangles the third one, for quads the vertex after the edge.
            edges[Ordered(a, b)].push_back(face[(i + 2) % k]);
        }
        if (k == 4)
        {
            diagonals[Ordered(face[0], face[2])] = 1;
            diagonals[Ordered(face[1], face[3])] = 1;
        }
    });

    std::vector<std::pair<Edge, PxReal>> kinds[PxClothFabricPhaseType::eCOUNT];
    auto add = [&](PxClothFabricPhaseType::Enum kind, const Edge& e) {
        if (e.first == e.second || (InvMass(desc, e.first) == 0 && InvMass(desc, e.second) == 0))
            return;
        kinds[kind].emplace_back(e, (Point(desc, e.first) - Point(desc, e.second)).magnitude());
    };
    for (const auto& [edge, opposite] : edges)
    {
        const PxVec3 d = Point(desc, edge.second) - Point(desc, edge.first);
        const PxReal len = d.magnitude();
        const bool vertical = len > 0 && std::fabs(d.dot(down)) / len >= 0.70710678f;
        add(vertical ? PxClothFabricPhaseType::eVERTICAL : PxClothFabricPhaseType::eHORIZONTAL, edge);
        if (opposite.size() == 2)
            add(PxClothFabricPhaseType::eBENDING, Ordered(opposite[0], opposite[1]));
    }
    for (const auto& [edge, unused] : diagonals)
        if (edges.find(edge) == edges.end())
            add(PxClothFabricPhaseType::eSHEARING, edge);

    auto* fabric = new PxClothFabric();
    fabric->mNbParticles = n;
    const PxClothFabricPhaseType::Enum order[] = {PxClothFabricPhaseType::eVERTICAL, PxClothFabricPhaseType::eHORIZONTAL,
                                                  PxClothFabricPhaseType::eSHEARING, PxClothFabricPhaseType::eBENDING};
    for (PxClothFabricPhaseType::Enum kind : order)
    {
        auto& list = kinds[kind];
        if (list.empty())
            continue;
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        list.erase(std::unique(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                   list.end());
        for (const auto& [edge, rest] : list)
        {
            fabric->mIndices.push_back(edge.first);
            fabric->mIndices.push_back(edge.second);
            fabric->mRestvalues.push_back(rest);
        }
        PxClothFabricPhase phase;
        phase.phaseType = kind;
        phase.setIndex = PxU32(fabric->mSets.size());
        fabric->mPhases.push_back(phase);
        fabric->mSets.push_back(PxU32(fabric->mRestvalues.size()));
    }

    // Tethers towards the nearest fixed particle.
    std::vector<PxU32> fixed;
    for (PxU32 i = 0; i < n; ++i)
        if (InvMass(desc, i) == 0)
            fixed.push_back(i);
    if (!fixed.empty())
    {
        std::vector<PxReal> distance(n, PX_MAX_F32);
        std::vector<PxU32> anchor(n, 0xFFFFFFFFu);
        if (useGeodesicTether)
        {
            std::vector<std::vector<std::pair<PxU32, PxReal>>> links(n);
            for (const auto& [edge, unused] : edges)
            {
                const PxReal len = (Point(desc, edge.first) - Point(desc, edge.second)).magnitude();
                links[edge.first].emplace_back(edge.second, len);
                links[edge.second].emplace_back(edge.first, len);
            }
            using Item = std::tuple<PxReal, PxU32, PxU32>; // distance, anchor, particle
            std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
            for (PxU32 f : fixed)
                open.emplace(0.0f, f, f);
            while (!open.empty())
            {
                const auto [d, a, p] = open.top();
                open.pop();
                if (d > distance[p] || (d == distance[p] && a >= anchor[p]))
                    continue;
                distance[p] = d;
                anchor[p] = a;
                for (const auto& [q, len] : links[p])
                    if (d + len < distance[q] || (d + len == distance[q] && a < anchor[q]))
                        open.emplace(d + len, a, q);
            }
        }
        for (PxU32 i = 0; i < n; ++i)
        {
            if (anchor[i] != 0xFFFFFFFFu)
                continue;
            for (PxU32 f : fixed)
            {
                const PxReal d = (Point(desc, i) - Point(desc, f)).magnitude();
                if (d < distance[i])
                {
                    distance[i] = d;
                    anchor[i] = f;
                }
            }
        }
        fabric->mTetherAnchors = anchor;
        fabric->mTetherLengths = distance;
    }
    return fabric;
}
} // namespace physx
