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

void CullNodeRange(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* boxes, int first, int end, IndexList& out)
{
    // The three filters in one pass over the range: each node is read once.
    int count = 0;
    for (int i = first; i < end; ++i)
        if (IsNodeVisibleByLayerAndLOD(nodes[i], parameters) && IsBoxInsidePlanes(boxes[i], parameters.planes, parameters.planeCount) &&
            PassesLayerCullDistance(nodes[i], boxes[i], parameters))
            out.indices[count++] = i;
    out.size = count;
}
