// Shadow map set-up: whether a light gets a map, its size and format, its casters with their passes,
// and the light-space matrices (spot, the six faces of a point light, the cascades of a directional
// light), computed by a job per light.
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>

#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/ObjectModel/GameObject.h"

namespace
{
constexpr float MapkInf = std::numeric_limits<float>::infinity();

Matrix4x4f MapMul(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// Clip space to texture space: scale 0.5 and offset 0.5 in x, y and z.
Matrix4x4f MapClipToTexture()
{
    Matrix4x4f t(Matrix4x4f::kIdentity);
    t.Get(0, 0) = t.Get(1, 1) = t.Get(2, 2) = 0.5f;
    t.Get(0, 3) = t.Get(1, 3) = t.Get(2, 3) = 0.5f;
    return t;
}

bool MapBoxBehindPlane(const SceneCullPlane& p, const AABB& box)
{
    const float r = std::fabs(p.x) * box.m_Extent.x + std::fabs(p.y) * box.m_Extent.y + std::fabs(p.z) * box.m_Extent.z;
    return p.x * box.m_Center.x + p.y * box.m_Center.y + p.z * box.m_Center.z + p.d + r < 0.0f;
}

void MapGrowMinMax(Vector3f& mn, Vector3f& mx, const Vector3f& p)
{
    for (int i = 0; i < 3; ++i)
    {
        mn[i] = std::min(mn[i], p[i]);
        mx[i] = std::max(mx[i], p[i]);
    }
}

bool MapIsEmptyBox(const Vector3f& mn, const Vector3f& mx)
{
    return (mn.x == MapkInf && mn.y == MapkInf && mn.z == MapkInf) || (mx.x == -MapkInf && mx.y == -MapkInf && mx.z == -MapkInf) || mn.x > mx.x ||
           mn.y > mx.y || mn.z > mx.z;
}

// Frustum corners of an inverse clip matrix: near (z -1) then far (z +1), each (-x -y, +x -y, +x +y, -x +y).
void MapGetFrustumCorners(const Matrix4x4f& clipToSpace, Vector3f corners[8])
{
    const float xs[4] = {-1, 1, 1, -1}, ys[4] = {-1, -1, 1, 1};
    for (int z = 0; z < 2; ++z)
        for (int i = 0; i < 4; ++i)
        {
            Vector3f p;
            clipToSpace.PerspectiveMultiplyPoint3(Vector3f(xs[i], ys[i], z == 0 ? -1.0f : 1.0f), p);
            corners[z * 4 + i] = p;
        }
}

void MapGetFrustumSliceCorners(const Vector3f corners[8], float f0, float f1, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f d = corners[4 + i] - corners[i];
        out[i] = corners[i] + d * f0;
        out[4 + i] = corners[i] + d * f1;
    }
}

// A sphere around the slice's corners centred on the slice's axis.
void MapComputeFrustumSliceSphere(const Vector3f slice[8], Vector3f& centre, float& radius)
{
    Vector3f nearMid(0, 0, 0), farMid(0, 0, 0);
    for (int i = 0; i < 4; ++i)
    {
        nearMid = nearMid + slice[i] * 0.25f;
        farMid = farMid + slice[4 + i] * 0.25f;
    }
    const Vector3f axis = farMid - nearMid;
    const float length = Magnitude(axis);
    float rn = 0.0f, rf = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        rn = std::max(rn, Magnitude(slice[i] - nearMid));
        rf = std::max(rf, Magnitude(slice[4 + i] - farMid));
    }
    float t = 0.0f;
    if (length > 1e-6f)
        t = std::clamp((length * length + rf * rf - rn * rn) / (2.0f * length), 0.0f, length);
    centre = length > 1e-6f ? nearMid + axis * (t / length) : nearMid;
    radius = 0.0f;
    for (int i = 0; i < 8; ++i)
        radius = std::max(radius, Magnitude(slice[i] - centre));
}

// The vertices of the intersection of the slice (a convex hexahedron) with the box.
void MapClipFrustumSliceToBox(const Vector3f slice[8], const Vector3f& boxMin, const Vector3f& boxMax, std::vector<Vector3f>& out)
{
    out.clear();
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static const int kFaces[6][3] = {{0, 1, 2}, {4, 6, 5}, {0, 4, 5}, {1, 5, 6}, {2, 6, 7}, {3, 7, 4}};
    Vector3f centre(0, 0, 0);
    for (int i = 0; i < 8; ++i)
        centre = centre + slice[i] * 0.125f;
    SceneCullPlane planes[6];
    int planeCount = 0;
    for (const int* f : kFaces)
    {
        Vector3f n = Cross(slice[f[1]] - slice[f[0]], slice[f[2]] - slice[f[0]]);
        const float len = Magnitude(n);
        if (len < 1e-12f)
            continue;
        n = n / len;
        float d = -Dot(n, slice[f[0]]);
        if (Dot(n, centre) + d < 0.0f)
        {
            n = -n;
            d = -d;
        }
        planes[planeCount++] = SceneCullPlane{n.x, n.y, n.z, d};
    }
    const float eps = 1e-4f * std::max(1.0f, Magnitude(boxMax - boxMin));
    auto insideBox = [&](const Vector3f& p) {
        for (int i = 0; i < 3; ++i)
            if (p[i] < boxMin[i] - eps || p[i] > boxMax[i] + eps)
                return false;
        return true;
    };
    auto insideSlice = [&](const Vector3f& p) {
        for (int i = 0; i < planeCount; ++i)
            if (planes[i].x * p.x + planes[i].y * p.y + planes[i].z * p.z + planes[i].d < -eps)
                return false;
        return true;
    };
    for (int i = 0; i < 8; ++i)
        if (insideBox(slice[i]))
            out.push_back(slice[i]);
    Vector3f box[8];
    for (int i = 0; i < 8; ++i)
        box[i] = Vector3f((i & 1) ? boxMax.x : boxMin.x, (i & 2) ? boxMax.y : boxMin.y, (i & 4) ? boxMax.z : boxMin.z);
    for (int i = 0; i < 8; ++i)
        if (insideSlice(box[i]))
            out.push_back(box[i]);
    // Slice edges through the box faces.
    for (const int* e : kEdges)
    {
        const Vector3f a = slice[e[0]], b = slice[e[1]];
        for (int axis = 0; axis < 3; ++axis)
            for (float value : {boxMin[axis], boxMax[axis]})
            {
                const float da = a[axis] - value, db = b[axis] - value;
                if ((da < 0.0f) == (db < 0.0f) || da == db)
                    continue;
                const Vector3f p = a + (b - a) * (da / (da - db));
                if (insideBox(p))
                    out.push_back(p);
            }
    }
    // Box edges through the slice faces.
    static const int kBoxEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const int* e : kBoxEdges)
    {
        const Vector3f a = box[e[0]], b = box[e[1]];
        for (int i = 0; i < planeCount; ++i)
        {
            const SceneCullPlane& p = planes[i];
            const float da = p.x * a.x + p.y * a.y + p.z * a.z + p.d, db = p.x * b.x + p.y * b.y + p.z * b.z + p.d;
            if ((da < 0.0f) == (db < 0.0f) || da == db)
                continue;
            const Vector3f q = a + (b - a) * (da / (da - db));
            if (insideSlice(q))
                out.push_back(q);
        }
    }
}
} // namespace

int NextPowerOfTwo(int x)
{
    if (x <= 0)
        return 0;
    uint32_t v = uint32_t(x) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int(v + 1u);
}

void ComputeShadowSplits(int lightType, bool orthographic, int n, float nearClip, float shadowDistance, const ShadowQuality& quality,
                         float distances[5], float fractions[5])
{
    if (lightType != kLightDirectional || orthographic)
        n = 1;
    distances[0] = nearClip;
    distances[n] = shadowDistance;
    fractions[0] = 0.0f;
    fractions[n] = 1.0f;
    if (n == 4)
    {
        fractions[1] = quality.shadowCascade4Split.x;
        fractions[2] = quality.shadowCascade4Split.y;
        fractions[3] = quality.shadowCascade4Split.z;
    }
    else if (n == 2)
        fractions[1] = quality.shadowCascade2Split;
    for (int i = 1; i < n; ++i)
        distances[i] = nearClip + (shadowDistance - nearClip) * fractions[i];
    for (int i = n; i < 4; ++i)
    {
        distances[i + 1] = distances[i] * 1.01f;
        fractions[i + 1] = fractions[i] * 1.01f;
    }
}

ShadowMapSizing ComputeShadowMapSize(int lightType, const float rect[4], float viewportWidth, float viewportHeight, int shift, int cascades)
{
    const GraphicsCaps& caps = gGraphicsCaps;
    const bool bigMemory = caps.videoMemoryMB >= 480.0f;
    ShadowMapSizing out;
    int s;
    if (lightType == kLightSpot)
    {
        const int n = int(2.0f * std::max(rect[2] * viewportWidth, rect[3] * viewportHeight));
        s = NextPowerOfTwo(n) >> shift;
        s = s < 16 ? 16 : std::min(s, std::min(bigMemory ? 2048 : 1024, caps.maxRenderTextureSize));
    }
    else if (lightType == kLightDirectional)
    {
        const int m = int(std::max(viewportWidth, viewportHeight));
        const int n = int(float(m) * 3.8f);
        s = NextPowerOfTwo(n) >> shift;
        s = s < 32 ? 32 : std::min(s, std::min(bigMemory ? 4096 : 2048, caps.maxRenderTextureSize));
    }
    else if (lightType == kLightPoint)
    {
        const int n = int(std::max(rect[2] * viewportWidth, rect[3] * viewportHeight));
        s = NextPowerOfTwo(n) >> shift;
        s = s < 16 ? 16 : std::min(s, std::min(bigMemory ? 1024 : 512, caps.maxCubeMapSize));
    }
    else
        s = 128;
    out.width = out.height = s;
    if (lightType == kLightPoint)
    {
        out.cube = true;
        if (!caps.hasRenderToCubemap)
        {
            out.width = out.height = 0;
            return out;
        }
        if (caps.encodePointShadowsInRGBA)
            out.format = caps.supportsRenderTextureFormat[0] ? 0 : 22;
        else
            out.format = caps.supportsRenderTextureFormat[14] ? 14 : caps.supportsRenderTextureFormat[12] ? 12
                                                                   : caps.supportsRenderTextureFormat[15] ? 15
                                                                                                          : 22;
        if (out.format == 22)
            out.width = out.height = 0;
        return out;
    }
    if (cascades == 2)
        out.height = out.width / 2;
    out.format = caps.hasNativeShadowMaps ? kRTFormatShadowMap : kRTFormatDepth;
    return out;
}

bool FitShadowMapToMemoryBudget(ShadowMapSizing& size)
{
    const GraphicsCaps& caps = gGraphicsCaps;
    // The device keeps no running total of texture memory; the budget counts what the frame statistics report.
    const int64_t used = 0;
    const int64_t budget = int64_t(double(int64_t(caps.videoMemoryMB * 1024.0f) - used / 1024) * 0.3);
    for (;;)
    {
        const int64_t bytes = RenderTexture::EstimateRenderTextureSize(size.width, size.height, 1, size.format, 1, size.cube ? 4 : 2, 0);
        if (bytes / 1024 < budget)
            break;
        const int previousWidth = size.width, previousHeight = size.height;
        size.width /= 2;
        size.height /= 2;
        if (previousHeight < 10 || previousWidth <= 9)
            break;
    }
    return !(size.width < 5 || size.height <= 4);
}

int AddShadowCaster(std::vector<ShadowCasterEntry>& casters, std::vector<ShadowMaterialPair>& pairs, BaseRenderer* renderer, int nodeList,
                    int nodeIndex)
{
    const int count = renderer->GetMaterialCount();
    casters.push_back(ShadowCasterEntry{renderer, nodeList, nodeIndex, count, pairs.size() * sizeof(ShadowMaterialPair)});
    for (int i = 0; i < count; ++i)
    {
        Material* material = renderer->GetMaterial(i);
        pairs.push_back(ShadowMaterialPair{material, material != nullptr ? material->GetShader() : nullptr});
    }
    return int(casters.size()) - 1;
}

void ReleaseShadowMapJob(ShadowMapJobHeader* header)
{
    if (header == nullptr)
        return;
    if (!header->fence.IsEmpty())
        CompleteJob(header->fence);
    if (header->refCount.fetch_sub(1) == 1)
        delete header;
}

namespace
{
void ShadowProjectionsJobFunc(void* userData)
{
    ComputeShadowProjectionsJob(*static_cast<ShadowMapJobHeader*>(userData));
}

int ClampedResolution(const Light& light)
{
    int r = std::clamp(light.GetShadowSettings().m_Resolution, -1, 3);
    if (r == -1)
        r = std::clamp(GetCurrentShadowQuality().shadowResolution, 0, 3);
    return r;
}
} // namespace

ShadowMapJobHeader* CreateShadowMapJob(CullingOutput& output, const ActiveLight& light, const Vector3f& receiverMin, const Vector3f& receiverMax)
{
    if (MapIsEmptyBox(receiverMin, receiverMax) || output.shadows == nullptr || light.shadow == nullptr)
        return nullptr;
    ShadowCullResults& results = *output.shadows;
    ShadowedLightCull& record = *static_cast<ShadowedLightCull*>(light.shadow);
    ShadowMapJobHeader* header = new ShadowMapJobHeader();
    header->cull = &output;
    header->light = &light;
    header->data = results.data;
    header->receiverMin = receiverMin;
    header->receiverMax = receiverMax;
    header->castersMin = Vector3f(MapkInf, MapkInf, MapkInf);
    header->castersMax = Vector3f(-MapkInf, -MapkInf, -MapkInf);
    Light& l = *light.light;
    header->shift = 3 - ClampedResolution(l);
    header->lightType = l.GetType();
    header->range = l.GetRange();
    header->shadowType = l.GetShadowType();
    header->bias = l.GetShadowSettings().m_Bias;
    header->normalBias = l.GetShadowSettings().m_NormalBias;
    header->spotCotangent = l.GetSpotCotangent();
    header->lightPosition = l.GetWorldPosition();
    header->lightDirection = l.GetWorldForward();
    Zorvo::GameObject* go = l.GetGameObjectPtr();
    Transform* transform = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
    header->lightRotation = transform != nullptr ? transform->GetRotation() : Quaternionf(0, 0, 0, 1);

    const ShadowQuality& quality = header->data.quality;
    int n = 1;
    if (header->lightType == kLightDirectional && !header->data.orthographic && gGraphicsCaps.hasShadowCollectorPass)
        n = quality.shadowCascades == 2 || quality.shadowCascades == 4 ? quality.shadowCascades : 1;
    header->cascadeCount = n;
    ComputeShadowSplits(header->lightType, header->data.orthographic, n, header->data.nearClip, header->data.shadowDistance, quality,
                        header->splitDistances, header->splitFractions);
    for (int i = 0; i < 4; ++i)
    {
        header->splitSpheres[i] = Vector4f(0, 0, 0, -MapkInf);
        if (i >= n)
            header->worldToShadow[i].SetZero();
        else
            header->worldToShadow[i].SetIdentity();
    }

    if (!record.fence.IsEmpty())
        CompleteJob(record.fence);
    GetGlobalCallbacks()[kCallbackShadowCastersCulled].Invoke(record.casters, &output);
    size_t total = 0;
    for (const dynamic_array<int32_t>& list : record.casters)
        total += list.size();
    if (total == 0)
    {
        ReleaseShadowMapJob(header);
        return nullptr;
    }
    header->casters.reserve(total);
    header->pairs.reserve(total * 4);
    for (int g = 0; g < kShadowNodeListCount; ++g)
    {
        const ShadowNodeGroup group = GetShadowNodeGroup(results, g);
        for (int32_t index : record.casters[g])
            if (index >= 0 && index < group.count && group.nodes[index].renderer != nullptr)
                AddShadowCaster(header->casters, header->pairs, group.nodes[index].renderer, g, index);
    }

    ShadowMapSizing size = ComputeShadowMapSize(header->lightType, light.screenRect, header->data.viewportWidth, header->data.viewportHeight,
                                                header->shift, n);
    if (size.width <= 0 || !FitShadowMapToMemoryBudget(size))
    {
        ReleaseShadowMapJob(header);
        return nullptr;
    }
    header->width = size.width;
    header->height = size.height;
    header->format = size.format;
    header->cube = size.cube;
    if (JobQueueExists())
    {
        header->refCount.fetch_add(1);
        ScheduleJob(header->fence, &ShadowProjectionsJobFunc, header, JobFence());
        // The job holds no reference of its own past its run: the render path completes the fence first.
        header->refCount.fetch_sub(1);
    }
    else
        ComputeShadowProjectionsJob(*header);
    return header;
}

void ComputeShadowProjectionsJob(ShadowMapJobHeader& header)
{
    const ShadowCullData& data = header.data;
    const ShadowCullResults& results = *header.cull->shadows;
    for (size_t c = 0; c < header.casters.size(); ++c)
    {
        const ShadowCasterEntry& caster = header.casters[c];
        const ShadowNodeGroup group = GetShadowNodeGroup(results, caster.nodeList);
        const AABB& box = group.boxes[caster.nodeIndex];
        bool inView = false;
        if (header.lightType == kLightDirectional)
        {
            inView = true;
            for (const SceneCullPlane& p : data.cameraPlanes)
                if (MapBoxBehindPlane(p, box))
                {
                    inView = false;
                    break;
                }
        }
        const size_t firstPass = header.passes.size();
        const ShadowMaterialPair* pairs = header.pairs.data() + caster.pairOffset / sizeof(ShadowMaterialPair);
        for (int i = 0; i < caster.materialCount; ++i)
        {
            Material* material = pairs[i].material;
            if (material == nullptr)
                continue;
            Shader* own = pairs[i].shader;
            Shader* shader = data.replacementShader != nullptr ? data.replacementShader : own;
            if (shader == nullptr)
                continue;
            int subShader;
            if (data.replacementShader == nullptr)
                subShader = own->GetActiveSubShaderIndex();
            else
                subShader = ReplacementSubshaderIndex(own, data.replacementShader, data.replacementTag,
                                                      data.replacementTag >= 0 ? material->GetOwnTagValueID(data.replacementTag) : -1);
            if (subShader < 0)
                continue;
            int passIndex = 0;
            if (shader->GetShadowCasterPassOfSubShader(subShader, passIndex) == nullptr)
                continue;
            header.passes.push_back(ShadowCasterPass{caster.renderer->GetSubsetIndex(i), subShader, shader, material});
        }
        if (header.passes.size() == firstPass)
            continue;
        header.items.push_back(ShadowCasterItem{&box, 0.0f, int(c), 1u, firstPass, header.passes.size()});
        if (inView)
        {
            MapGrowMinMax(header.castersMin, header.castersMax, box.GetMin());
            MapGrowMinMax(header.castersMin, header.castersMax, box.GetMax());
        }
    }
    if (header.items.empty())
        return;
    if (header.lightType == kLightPoint)
    {
        static const float kFaces[6][3][3] = {
            {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
            {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        };
        const float nearPlane = std::min(header.range * 0.01f, 0.01f);
        Matrix4x4f translate;
        translate.SetTranslate(-header.lightPosition);
        for (int f = 0; f < 6; ++f)
        {
            Matrix4x4f rotation(Matrix4x4f::kIdentity);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    rotation.Get(row, col) = kFaces[f][row][col];
            header.faceView[f] = MapMul(rotation, translate);
            header.faceProjection[f].SetPerspective(90.0f, 1.0f, nearPlane, header.range * 1.01f);
            header.faceLook[f] = Vector3f(-kFaces[f][2][0], -kFaces[f][2][1], -kFaces[f][2][2]);
        }
        return;
    }
    if (header.lightType == kLightDirectional)
    {
        ComputeDirectionalShadowCascades(header);
        return;
    }
    Matrix4x4f worldToLight, flip;
    worldToLight.SetTRInverse(header.lightPosition, header.lightRotation);
    flip.SetScale(Vector3f(1, 1, -1));
    header.spotView = MapMul(flip, worldToLight);
    header.spotProjection.SetPerspectiveCotan(header.spotCotangent, header.range * 0.04f, header.range);
    header.worldToShadow[0] = MapMul(MapClipToTexture(), MapMul(header.spotProjection, header.spotView));
}

void ComputeDirectionalShadowCascades(ShadowMapJobHeader& header)
{
    const ShadowCullData& data = header.data;
    const int n = header.cascadeCount;
    header.cascadeColumns = n == 4 || n == 2 ? 2 : 1;
    header.cascadeRows = n == 4 ? 2 : 1;
    header.tileWidth = header.width / header.cascadeColumns;
    header.tileHeight = header.height / header.cascadeRows;
    header.nextCascade = 0;
    const Vector3f right = RotateVectorByQuat(header.lightRotation, Vector3f(1, 0, 0));
    const Vector3f up = RotateVectorByQuat(header.lightRotation, Vector3f(0, 1, 0));
    const Vector3f forward = RotateVectorByQuat(header.lightRotation, Vector3f(0, 0, 1));
    const bool stable = data.quality.shadowProjection == 1;
    const bool close = data.quality.shadowProjection == 0;
    const float projNear = data.projectionNear, projFar = data.projectionFar;
    Matrix4x4f projection, inverseProjection;
    projection.SetIdentity();
    inverseProjection.SetIdentity();
    if (stable)
    {
        // The camera's projection: its effective world-to-clip matrix undone by its view.
        projection = MapMul(data.worldToClip, data.cameraToWorld);
        Matrix4x4f::Invert(projection, inverseProjection);
    }
    const Matrix4x4f toTexture = MapClipToTexture();
    std::vector<Vector3f> points;
    ShadowCascadeBounds bounds[4];
    for (int row = 0; row < header.cascadeRows; ++row)
        for (int column = 0; column < header.cascadeColumns; ++column)
        {
            const int k = header.nextCascade++;
            ShadowCascade& cascade = header.cascades[k];
            cascade = ShadowCascade();
            const bool noCasters = MapIsEmptyBox(header.castersMin, header.castersMax);
            bool enabled = false;
            do
            {
                if (noCasters)
                {
                    cascade.projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
                    break;
                }
                float v = 1.0f;
                if (stable)
                {
                    Vector4f c = inverseProjection.MultiplyVector4(Vector4f(1, 1, 1, 1));
                    Vector3f corner = std::fabs(c.w) <= 1e-7f ? Vector3f(0, 0, 0) : Vector3f(c.x / c.w, c.y / c.w, c.z / c.w);
                    const float s = Magnitude(corner) / projFar;
                    const float a = GetShadowSphereFactor(data.orthographic, data.fieldOfView);
                    if (s > 0.0f)
                        v = (a + std::sqrt(a * a + s * s * ((1.0f - a) * (1.0f - a) - a * a))) / (s * s);
                }
                const float w = (data.shadowDistance * v - projNear) / (projFar - projNear);
                if (w <= 1e-5f)
                    break;
                Vector3f corners[8], slice[8];
                if (stable)
                    MapGetFrustumCorners(inverseProjection, corners);
                else
                    MapGetFrustumCorners(data.clipToWorld, corners);
                const float f0 = w * header.splitFractions[k], f1 = w * header.splitFractions[k + 1];
                cascade.nearDistance = projNear + (projFar - projNear) * f0;
                cascade.farDistance = projNear + (projFar - projNear) * f1;
                MapGetFrustumSliceCorners(corners, f0, f1, slice);
                if (close)
                {
                    MapClipFrustumSliceToBox(slice, header.receiverMin, header.receiverMax, points);
                    if (points.empty())
                        break;
                }
                const Vector3f mn = header.castersMin, mx = header.castersMax;
                const float h0 = Magnitude(mx - mn) * 0.5f;
                const Vector3f o = (mx + mn) * 0.5f - forward * (h0 * 1.2f);
                Vector3f um = mn, ux = mx;
                MapGrowMinMax(um, ux, header.receiverMin);
                MapGrowMinMax(um, ux, header.receiverMax);
                float zmin = MapkInf, zmax = -MapkInf;
                Vector3f u[8];
                for (int i = 0; i < 8; ++i)
                {
                    u[i] = Vector3f((i & 1) ? ux.x : um.x, (i & 2) ? ux.y : um.y, (i & 4) ? ux.z : um.z);
                    const float z = Dot(forward, u[i] - o);
                    zmin = std::min(zmin, z);
                    zmax = std::max(zmax, z);
                }
                const float zc = (zmin + zmax) * 0.5f, hz = (zmax - zmin) * 0.5f;
                float x0 = MapkInf, x1 = -MapkInf, y0 = MapkInf, y1 = -MapkInf;
                auto grow = [&](const Vector3f& q) {
                    const float x = Dot(right, q - o), y = Dot(up, q - o);
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                };
                if (stable)
                {
                    Vector3f centre;
                    float r;
                    MapComputeFrustumSliceSphere(slice, centre, r);
                    cascade.farDistance = std::min(std::fabs(centre.z) + r, data.shadowDistance);
                    centre = data.cameraToWorld.MultiplyPoint3(centre);
                    cascade.sphereCentre = centre;
                    cascade.sphereRadius = r;
                    const float cx = Dot(right, centre - o), cy = Dot(up, centre - o);
                    x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
                }
                else if (close)
                    for (const Vector3f& q : points)
                        grow(q);
                else
                    for (const Vector3f& q : u)
                        grow(q);
                float width = x1 - x0, height = y1 - y0;
                if (n >= 2)
                {
                    width += width / float(header.tileWidth) * 10.0f;
                    height += height / float(header.tileHeight) * 10.0f;
                }
                const float tx = width / float(header.tileWidth), ty = height / float(header.tileHeight);
                cascade.texelSize[0] = tx;
                cascade.texelSize[1] = ty;
                // A cascade of zero extent would give a singular projection: it is left disabled.
                if (!(width > 0.0f) || !(height > 0.0f) || !(hz > 0.0f))
                    break;
                const float xc = (x0 + x1) * 0.5f, yc = (y0 + y1) * 0.5f;
                const Vector3f g = o + right * xc + up * yc + forward * zc;
                const float sx = float(std::fmod(double(Dot(g, right)), double(tx)));
                const float sy = float(std::fmod(double(Dot(g, up)), double(ty)));
                const Vector3f origin = g - right * sx - up * sy - forward * (hz * 1.1f);
                cascade.lightMatrix.SetPositionAndBasis(origin, right, up, forward);
                cascade.projectionNear = hz * 0.1f - std::max(data.quality.shadowNearPlaneOffset, 0.0f);
                cascade.projectionFar = hz * 2.2f;
                cascade.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, cascade.projectionNear,
                                            cascade.projectionFar);
                Matrix4x4f inverse, flip;
                Matrix4x4f::InvertAffine(cascade.lightMatrix, inverse);
                flip.SetScale(Vector3f(1, 1, -1));
                cascade.view = MapMul(flip, inverse);
                cascade.viewProjection = MapMul(cascade.projection, cascade.view);
                cascade.worldToShadow = MapMul(toTexture, cascade.viewProjection);
                enabled = true;
            } while (false);
            cascade.enabled = enabled;
            header.worldToShadow[k] = cascade.worldToShadow;
            header.splitSpheres[k] = Vector4f(cascade.sphereCentre.x, cascade.sphereCentre.y, cascade.sphereCentre.z,
                                              cascade.sphereRadius * cascade.sphereRadius);
            bounds[k].enabled = enabled;
            bounds[k].sphereCentre = cascade.sphereCentre;
            bounds[k].sphereRadius = cascade.sphereRadius;
            bounds[k].nearSplit = cascade.nearDistance;
            bounds[k].farSplit = cascade.farDistance;
        }
    // Caster masks per cascade.
    std::vector<const AABB*> boxes(header.items.size());
    std::vector<uint32_t> masks(header.items.size(), 1u);
    for (size_t i = 0; i < header.items.size(); ++i)
        boxes[i] = header.items[i].box;
    for (uint32_t& m : masks)
        m = (1u << n) - 1u;
    ComputeCascadeCasterMasks(boxes.data(), masks.data(), int(boxes.size()), bounds, n, right, up, forward, data);
    for (size_t i = 0; i < header.items.size(); ++i)
        header.items[i].mask = masks[i];
    // Tiles: each cascade's matrix into its part of the map.
    int smallest = 3;
    bool anyEnabled = false;
    for (int row = 0; row < header.cascadeRows; ++row)
        for (int column = 0; column < header.cascadeColumns; ++column)
        {
            const int k = row * header.cascadeColumns + column;
            if (!header.cascades[k].enabled)
            {
                header.worldToShadow[k].SetIdentity();
                continue;
            }
            Matrix4x4f tile(Matrix4x4f::kIdentity);
            tile.Get(0, 0) = 1.0f / float(header.cascadeColumns);
            tile.Get(1, 1) = 1.0f / float(header.cascadeRows);
            tile.Get(0, 3) = float(column) / float(header.cascadeColumns);
            tile.Get(1, 3) = float(row) / float(header.cascadeRows);
            header.worldToShadow[k] = MapMul(tile, header.cascades[k].worldToShadow);
            smallest = std::min(smallest, k);
            anyEnabled = true;
        }
    for (int k = 0; k < 4; ++k)
        if (k >= n || !header.cascades[k].enabled)
            header.worldToShadow[k] = anyEnabled ? header.worldToShadow[smallest] : Matrix4x4f(Matrix4x4f::kIdentity);
}
