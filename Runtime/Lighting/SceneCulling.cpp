#include "Runtime/Lighting/SceneCulling.h"

#include <cmath>

#include "Runtime/Lighting/RendererScene.h"

bool IsNodeVisibleByLayerAndLOD(const SceneNode& node, const SceneCullingParameters& parameters)
{
    if ((parameters.cullingMask & (1u << (node.layer & 31))) == 0 || node.renderer == nullptr || node.skip != 0)
        return false;
    if (node.lodMask == 0 || parameters.lodMasks == nullptr)
        return true;
    return (node.lodMask & parameters.lodMasks[node.lodGroup]) != 0;
}

void CullNodeRangeByLayerAndLOD(const SceneCullingParameters& parameters, const SceneNode* nodes, int first, int end, IndexList& out)
{
    int count = 0;
    for (int i = first; i < end; ++i)
        if (IsNodeVisibleByLayerAndLOD(nodes[i], parameters))
            out.indices[count++] = i;
    out.size = count;
}

bool PassesLayerCullDistance(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters)
{
    const float d = parameters.layerCullDistances[node.layer & 31];
    if (parameters.layerCullMode == kLayerCullSpherical)
    {
        if (d == 0.0f)
            return true;
        return SqrMagnitude(box.m_Center - parameters.eyePosition) <= d * d;
    }
    if (parameters.layerCullMode == kLayerCullPlanar)
    {
        const SceneCullPlane plane{parameters.farPlaneNormal.x, parameters.farPlaneNormal.y, parameters.farPlaneNormal.z, d};
        return IsBoxInsidePlanes(box, &plane, 1);
    }
    return true;
}

void CullNodeListByLayerDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* boxes, IndexList& list)
{
    int count = 0;
    for (int i = 0; i < list.size; ++i)
    {
        const int index = list.indices[i];
        if (PassesLayerCullDistance(nodes[index], boxes[index], parameters))
            list.indices[count++] = index;
    }
    list.size = count;
}

bool IsBoxInsidePlanes(const AABB& box, const SceneCullPlane* planes, int planeCount)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int i = 0; i < planeCount; ++i)
    {
        const SceneCullPlane& p = planes[i];
        const float distance = p.x * c.x + p.y * c.y + p.z * c.z + p.d;
        const float radius = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
        if (distance + radius < 0.0f)
            return false;
    }
    return true;
}

void CullNodeRangeByPlanes(const SceneCullingParameters& parameters, const AABB* boxes, int first, int end, IndexList& out)
{
    int count = 0;
    for (int i = first; i < end; ++i)
        if (IsBoxInsidePlanes(boxes[i], parameters.planes, parameters.planeCount))
            out.indices[count++] = i;
    out.size = count;
}

void CullNodeListByPlanes(const SceneCullingParameters& parameters, const AABB* boxes, IndexList& list)
{
    int count = 0;
    for (int i = 0; i < list.size; ++i)
    {
        const int index = list.indices[i];
        if (IsBoxInsidePlanes(boxes[index], parameters.planes, parameters.planeCount))
            list.indices[count++] = index;
    }
    list.size = count;
}

namespace
{
// A culling plane with the absolute values of its normal, which give a box's projected radius.
struct PreparedCullPlane
{
    float x, y, z, d;
    float ax, ay, az;
};

inline bool IsBoxInsidePreparedPlanes(const AABB& box, const PreparedCullPlane* planes, int planeCount)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int i = 0; i < planeCount; ++i)
    {
        const PreparedCullPlane& p = planes[i];
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.d + (p.ax * e.x + p.ay * e.y + p.az * e.z) < 0.0f)
            return false;
    }
    return true;
}
} // namespace

void CullNodeRange(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* boxes, int first, int end, IndexList& out)
{
    // The three filters in one pass over the range, each node read once. The planes' absolute
    // normals and the far plane of planar layer distances are prepared once for the range.
    PreparedCullPlane planes[SceneCullingParameters::kMaxPlanes];
    const int planeCount = parameters.planeCount < 0 ? 0
                           : parameters.planeCount > SceneCullingParameters::kMaxPlanes ? SceneCullingParameters::kMaxPlanes
                                                                                        : parameters.planeCount;
    for (int p = 0; p < planeCount; ++p)
    {
        const SceneCullPlane& plane = parameters.planes[p];
        planes[p] = PreparedCullPlane{plane.x, plane.y, plane.z, plane.d, std::fabs(plane.x), std::fabs(plane.y), std::fabs(plane.z)};
    }
    const bool planar = parameters.layerCullMode == kLayerCullPlanar;
    const Vector3f& farNormal = parameters.farPlaneNormal;
    const Vector3f farAbs(std::fabs(farNormal.x), std::fabs(farNormal.y), std::fabs(farNormal.z));
    const uint32_t cullingMask = parameters.cullingMask;
    const uint8_t* lodMasks = parameters.lodMasks;
    int count = 0;
    for (int i = first; i < end; ++i)
    {
        const SceneNode& node = nodes[i];
        if ((cullingMask & (1u << (node.layer & 31))) == 0 || node.renderer == nullptr || node.skip != 0)
            continue;
        if (node.lodMask != 0 && lodMasks != nullptr && (node.lodMask & lodMasks[node.lodGroup]) == 0)
            continue;
        const AABB& box = boxes[i];
        if (!IsBoxInsidePreparedPlanes(box, planes, planeCount))
            continue;
        if (planar)
        {
            const Vector3f& c = box.m_Center;
            const Vector3f& e = box.m_Extent;
            const float d = parameters.layerCullDistances[node.layer & 31];
            if (farNormal.x * c.x + farNormal.y * c.y + farNormal.z * c.z + d + (farAbs.x * e.x + farAbs.y * e.y + farAbs.z * e.z) < 0.0f)
                continue;
        }
        else if (!PassesLayerCullDistance(node, box, parameters))
            continue;
        out.indices[count++] = i;
    }
    out.size = count;
}

void SetSphereStatesByPlanes(const SceneCullingParameters& parameters, const float* spheres, int first, int end, uint8_t* states,
                             uint8_t bit, bool clear)
{
    for (int i = first; i < end; ++i)
    {
        const float* sphere = spheres + 4 * size_t(i);
        bool inside = true;
        for (int k = 0; k < parameters.planeCount && inside; ++k)
        {
            const SceneCullPlane& p = parameters.planes[k];
            inside = p.x * sphere[0] + p.y * sphere[1] + p.z * sphere[2] + p.d >= -sphere[3];
        }
        if (inside)
            states[i] = uint8_t(states[i] | bit);
        else if (clear)
            states[i] = uint8_t(states[i] & ~bit);
    }
}
