#include "Runtime/Terrain/TerrainTreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Geometry/Culling.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeImposterAtlas.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Wind/WindZone.h"
#include "Runtime/Wind/WindZoneList.h"

namespace
{
constexpr int kTreeHideFlags = 61;
// Vertices of one mesh are addressed with 16-bit indices and a mesh holds at most 65,535 of them.
constexpr size_t kMaxBillboardQuads = Mesh::kMaxVertexCount / 4;

struct TreePropertyIDs
{
    int32_t mainTex, lightDirections[4], lightColors[4];
    int32_t bendTree, instanceColor, instanceScale, squashPlaneNormal, squashAmount, wind;
    int32_t cameraRight, cameraUp, cameraFront, cameraPos, distances;
};

const TreePropertyIDs& Ids()
{
    static const TreePropertyIDs ids = [] {
        TreePropertyIDs p;
        p.mainTex = PropertyNameToIndex("_MainTex");
        for (int i = 0; i < 4; ++i)
        {
            const std::string suffix = std::to_string(i);
            p.lightDirections[i] = PropertyNameToIndex(("_TerrainTreeLightDirections" + suffix).c_str());
            p.lightColors[i] = PropertyNameToIndex(("_TerrainTreeLightColors" + suffix).c_str());
        }
        p.bendTree = PropertyNameToIndex("_TerrainEngineBendTree");
        p.instanceColor = PropertyNameToIndex("_TreeInstanceColor");
        p.instanceScale = PropertyNameToIndex("_TreeInstanceScale");
        p.squashPlaneNormal = PropertyNameToIndex("_SquashPlaneNormal");
        p.squashAmount = PropertyNameToIndex("_SquashAmount");
        p.wind = PropertyNameToIndex("_Wind");
        p.cameraRight = PropertyNameToIndex("_TreeBillboardCameraRight");
        p.cameraUp = PropertyNameToIndex("_TreeBillboardCameraUp");
        p.cameraFront = PropertyNameToIndex("_TreeBillboardCameraFront");
        p.cameraPos = PropertyNameToIndex("_TreeBillboardCameraPos");
        p.distances = PropertyNameToIndex("_TreeBillboardDistances");
        return p;
    }();
    return ids;
}

const Vector3f kBillboardSortDirections[9] = {
    {-1, 0, 1}, {0, 0, 1}, {1, 0, 1}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {-1, 0, -1}, {0, 0, -1}, {1, 0, -1},
};

const TreeDatabase::Prototype* PrototypeOf(const TreeDatabase& trees, const TreeInstance& tree)
{
    const std::vector<TreeDatabase::Prototype>& prototypes = trees.GetPrototypes();
    return tree.index >= 0 && size_t(tree.index) < prototypes.size() ? &prototypes[size_t(tree.index)] : nullptr;
}

// The world box of a tree (its prototype's box scaled by the tree's width and height).
void TreeBox(const TreeDatabase::Prototype& p, const TreeInstance& tree, const Vector3f& at, Vector3f& lo, Vector3f& hi)
{
    const Vector3f& c = p.bounds.m_Center;
    const Vector3f& e = p.bounds.m_Extent;
    const float ws = tree.widthScale, hs = tree.heightScale;
    const float ax = at.x + ws * (c.x - e.x), bx = at.x + ws * (c.x + e.x);
    const float ay = at.y + hs * (c.y - e.y), by = at.y + hs * (c.y + e.y);
    const float az = at.z + ws * (c.z - e.z), bz = at.z + ws * (c.z + e.z);
    lo = Vector3f(std::min(ax, bx), std::min(ay, by), std::min(az, bz));
    hi = Vector3f(std::max(ax, bx), std::max(ay, by), std::max(az, bz));
}

AABB BoxOf(const Vector3f& lo, const Vector3f& hi)
{
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

uint8_t PackUnit(float v)
{
    v = v >= 0.0f ? std::min(v, 1.0f) : 0.0f; // NaN packs as 0
    return uint8_t(std::lround(v * 255.0f));
}

Transform* TransformOf(const Zorvo::GameObject* go)
{
    return go != nullptr ? static_cast<Transform*>(go->GetComponentDerivedFrom(ClassID_Transform)) : nullptr;
}

Shader* FindShaderByName(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}
} // namespace

Vector3f TreeWorldPosition(const Vector3f& n, const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    return Vector3f(n.x * terrainSize.x + terrainPosition.x, n.y * terrainSize.y + terrainPosition.y,
                    n.z * terrainSize.z + terrainPosition.z);
}

TreeDistances ComputeTreeDistances(float treeDistance, float billboardDistance, float crossFadeLength, bool atlasUsable)
{
    TreeDistances d;
    if (atlasUsable)
    {
        d.treeDistance = treeDistance;
        d.start = std::min(treeDistance, billboardDistance);
        d.fadeBand = crossFadeLength < 0.0f ? 0.0f : std::min(crossFadeLength, treeDistance - d.start);
    }
    else
    {
        // Without render textures there are no billboards: mesh trees reach the billboard distance.
        d.treeDistance = billboardDistance;
        d.start = billboardDistance;
        d.fadeBand = 0.0f;
    }
    d.fullEnd = d.start + d.fadeBand;
    return d;
}

float ComputeMeshFade(float fullEnd, float fadeBand, float distanceSqr)
{
    if (std::fabs(fadeBand) <= 1e-6f)
        return 1.0f;
    const float s = std::clamp((fullEnd - std::sqrt(distanceSqr)) / fadeBand, 0.0f, 1.0f);
    return 3.0f * s * s - 2.0f * s * s * s;
}

// ---- Spatial tree -------------------------------------------------------------------------------

TreeSpatialNode::TreeSpatialNode(TreeDatabase& trees)
    : database(&trees),
      boundsMin(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity()),
      boundsMax(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                -std::numeric_limits<float>::infinity())
{
}

TreeSpatialNode::~TreeSpatialNode()
{
    if (billboardMesh != nullptr)
        DestroyObjectChecked(billboardMesh);
    delete positiveChild;
    delete negativeChild;
}

void TreeSpatialNode::Split(TreeSpatialNode& node, const Vector3f& terrainPosition, const Vector3f& terrainSize, int leafLimit)
{
    // Iterative over a work list: a deep tree must not exhaust the stack.
    std::vector<TreeSpatialNode*> work{&node};
    while (!work.empty())
    {
        TreeSpatialNode& n = *work.back();
        work.pop_back();
        const TreeDatabase& trees = *n.database;
        const dynamic_array<TreeInstance>& instances = trees.GetInstances();
        const float inf = std::numeric_limits<float>::infinity();
        Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf), plo(inf, inf, inf), phi(-inf, -inf, -inf);
        for (uint32_t k : n.instances)
        {
            const TreeInstance& tree = instances[k];
            const Vector3f p = TreeWorldPosition(tree.position, terrainPosition, terrainSize);
            Vector3f a, b;
            TreeBox(*PrototypeOf(trees, tree), tree, p, a, b);
            lo = Vector3f(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
            hi = Vector3f(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
            plo = Vector3f(std::min(plo.x, p.x), std::min(plo.y, p.y), std::min(plo.z, p.z));
            phi = Vector3f(std::max(phi.x, p.x), std::max(phi.y, p.y), std::max(phi.z, p.z));
        }
        n.boundsMin = lo;
        n.boundsMax = hi;
        if (int64_t(n.instances.size()) <= int64_t(leafLimit))
            continue;
        const float hx = (phi.x - plo.x) * 0.5f, hz = (phi.z - plo.z) * 0.5f;
        if (std::fabs(hx) <= 1e-6f && std::fabs(hz) <= 1e-6f)
            continue;
        const Vector3f normal = hx > hz ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
        const Vector3f centre = (plo + phi) * 0.5f;
        const float distance = -Dot(normal, centre);
        std::vector<uint32_t> positive, negative;
        for (uint32_t k : n.instances)
        {
            const Vector3f p = TreeWorldPosition(instances[k].position, terrainPosition, terrainSize);
            (Dot(normal, p) + distance > 0.0f ? positive : negative).push_back(k);
        }
        if (positive.empty() || negative.empty())
            continue;
        n.splitNormal = normal;
        n.splitDistance = distance;
        std::vector<uint32_t>().swap(n.instances);
        n.positiveChild = new TreeSpatialNode(*n.database);
        n.positiveChild->instances = std::move(positive);
        n.negativeChild = new TreeSpatialNode(*n.database);
        n.negativeChild->instances = std::move(negative);
        work.push_back(n.negativeChild);
        work.push_back(n.positiveChild);
    }
}

TreeSpatialNode* BuildTreeSpatialTree(TreeDatabase& trees, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                                      int leafLimit)
{
    std::vector<uint32_t> meshTrees;
    const dynamic_array<TreeInstance>& instances = trees.GetInstances();
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const TreeDatabase::Prototype* p = PrototypeOf(trees, instances[i]);
        if (p != nullptr && p->kind == kTreePrototypeMesh)
            meshTrees.push_back(uint32_t(i));
    }
    if (meshTrees.empty())
        return nullptr;
    TreeSpatialNode* root = new TreeSpatialNode(trees);
    root->instances = std::move(meshTrees);
    TreeSpatialNode::Split(*root, terrainPosition, terrainSize, leafLimit);
    return root;
}

// ---- Construction -------------------------------------------------------------------------------

TerrainTreeRenderer::TerrainTreeRenderer(TreeDatabase& trees, const Vector3f& terrainPosition)
    : m_ColorSpace(GetActiveColorSpace()),
      m_LegacyNodes(kMemTerrain),
      m_LegacyBounds(kMemTerrain),
      m_LODNodes(kMemTerrain),
      m_LODBounds(kMemTerrain),
      m_Storage(8192, kMemTerrain)
{
    bool anyValid = false;
    for (const TreeDatabase::Prototype& p : trees.GetPrototypes())
        anyValid = anyValid || p.kind != kTreePrototypeInvalid;
    if (!anyValid)
        return;
    m_Trees = &trees;
    m_TerrainSize = trees.GetOwner() != nullptr ? trees.GetOwner()->GetHeightmap().GetSize() : Vector3f(0, 0, 0);
    m_TerrainPosition = terrainPosition;
    m_Atlas.reset(new TreeImposterAtlas(trees));

    Shader* shader = FindShaderByName("Hidden/TerrainEngine/BillboardTree");
    if (shader == nullptr)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in "
                    "Graphics settings.");
        shader = FindShaderByName("Diffuse");
    }
    if (shader != nullptr)
        m_BillboardMaterial = Material::CreateFromShader(shader, kTreeHideFlags);
    if (m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(Ids().mainTex))
        m_BillboardMaterial->SetTexture(Ids().mainTex, m_Atlas->GetTexture() != nullptr ? m_Atlas->GetTexture()->GetInstanceID() : 0);

    m_SpatialRoot = BuildTreeSpatialTree(trees, m_TerrainPosition, m_TerrainSize, kDefaultLeafLimit);
    CreateInstanceRenderers();
}

TerrainTreeRenderer::~TerrainTreeRenderer()
{
    ReleaseInstanceRenderers();
    ReleaseBillboardMeshes();
    if (m_BillboardMaterial != nullptr)
        DestroyObjectChecked(m_BillboardMaterial);
    m_BillboardMaterial = nullptr;
    m_Atlas.reset();
    delete m_SpatialRoot;
    m_SpatialRoot = nullptr;
}

void TerrainTreeRenderer::ReleaseBillboardMeshes()
{
    for (TreeSpatialNode* leaf : m_VisibleBatches)
        if (leaf->batchState != 0)
        {
            if (leaf->billboardMesh != nullptr)
                DestroyObjectChecked(leaf->billboardMesh);
            leaf->billboardMesh = nullptr;
            leaf->batchState = 0;
        }
    m_VisibleBatches.clear();
    if (m_SingleBillboardMesh != nullptr)
        DestroyObjectChecked(m_SingleBillboardMesh);
    m_SingleBillboardMesh = nullptr;
}

void TerrainTreeRenderer::InvalidateTrees(int leafLimit)
{
    if (m_Trees != nullptr)
    {
        TreeSpatialNode* rebuilt = BuildTreeSpatialTree(*m_Trees, m_TerrainPosition, m_TerrainSize, leafLimit);
        delete m_SpatialRoot;
        m_SpatialRoot = rebuilt;
        m_VisibleBatches.clear();
    }
    m_FullTrees.clear();
    m_RenderersDirty = true;
}

void TerrainTreeRenderer::RecreateAtlas()
{
    m_Atlas.reset(new TreeImposterAtlas(*m_Trees));
    if (m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(Ids().mainTex))
        m_BillboardMaterial->SetTexture(Ids().mainTex, m_Atlas->GetTexture() != nullptr ? m_Atlas->GetTexture()->GetInstanceID() : 0);
}

// ---- Classification walk ------------------------------------------------------------------------

void TerrainTreeRenderer::CullNode(TreeSpatialNode& root, const Plane* frustum, const Vector3f& camera,
                                   std::vector<uint32_t>& billboards, float fullEndSq, float treeDistanceSq)
{
    dynamic_array<TreeInstance>& instances = m_Trees->GetInstances();
    std::vector<TreeSpatialNode*> work{&root};
    while (!work.empty())
    {
        TreeSpatialNode& node = *work.back();
        work.pop_back();
        const float dx = camera.x < node.boundsMin.x ? node.boundsMin.x - camera.x : camera.x > node.boundsMax.x ? camera.x - node.boundsMax.x : 0.0f;
        const float dz = camera.z < node.boundsMin.z ? node.boundsMin.z - camera.z : camera.z > node.boundsMax.z ? camera.z - node.boundsMax.z : 0.0f;
        const float d2 = dx * dx + dz * dz;
        if (d2 > treeDistanceSq)
            continue;
        if (node.IsLeaf())
        {
            if (d2 > fullEndSq)
            {
                if (!IntersectAABBFrustumFull(BoxOf(node.boundsMin, node.boundsMax), frustum))
                    continue;
                const int xi = camera.x > node.boundsMax.x ? 2 : camera.x > node.boundsMin.x ? 1 : 0;
                const int zi = camera.z > node.boundsMax.z ? 0 : camera.z > node.boundsMin.z ? 1 : 2;
                node.octant = xi + 3 * zi;
                UseNodeBillboardMesh(node);
                if (node.octant != node.lastOctant)
                {
                    BuildBackToFrontIndices(node, m_TerrainPosition, m_TerrainSize);
                    node.lastOctant = node.octant;
                }
                continue;
            }
            for (uint32_t k : node.instances)
            {
                TreeInstance& tree = instances[k];
                const Vector3f p = TreeWorldPosition(tree.position, m_TerrainPosition, m_TerrainSize);
                const float t = (p.x - camera.x) * (p.x - camera.x) + (p.z - camera.z) * (p.z - camera.z);
                tree.temporaryDistance = t;
                if (!(t < treeDistanceSq))
                    continue;
                bool billboard = false;
                if (t >= fullEndSq)
                {
                    Vector3f lo, hi;
                    TreeBox(*PrototypeOf(*m_Trees, tree), tree, p, lo, hi);
                    billboard = IntersectAABBFrustumFull(BoxOf(lo, hi), frustum);
                }
                (billboard ? billboards : m_FullTrees).push_back(k);
            }
            continue;
        }
        // Far child first; the work list is a stack, so the near child is pushed first.
        const bool positiveSide = Dot(node.splitNormal, camera) + node.splitDistance > 0.0f;
        TreeSpatialNode* first = positiveSide ? node.negativeChild : node.positiveChild;
        TreeSpatialNode* second = positiveSide ? node.positiveChild : node.negativeChild;
        if (second != nullptr)
            work.push_back(second);
        if (first != nullptr)
            work.push_back(first);
    }
}

void TerrainTreeRenderer::UseNodeBillboardMesh(TreeSpatialNode& node)
{
    if (node.batchState == 0)
    {
        if (node.billboardMesh != nullptr)
            DestroyObjectChecked(node.billboardMesh);
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        node.billboardMesh = mesh;
        if (mesh != nullptr)
        {
            mesh->SetHideFlags(kTreeHideFlags);
            mesh->SetName("tree billboard");
            FillBillboardMesh(*mesh, node.instances.data(), node.instances.size(), false);
        }
        node.lastOctant = -1;
    }
    node.batchState = 1;
    m_VisibleBatches.push_back(&node);
}

namespace
{
void SetQuadIndices(Mesh& mesh, const uint32_t* quadOrder, size_t quads)
{
    // The index list is sized in place and written there; its submesh spans every vertex of the
    // quads (all of them appear, in whatever order), its bounds stay.
    const uint32_t count = uint32_t(quads * 6);
    if (!mesh.SetIndices(nullptr, count, 0, kPrimitiveTriangles, Mesh::kIndicesU16 | Mesh::kIndicesKeepBounds | Mesh::kIndicesReserveOnly))
        return;
    SharedMeshData& shared = mesh.GetSharedDataForWriting();
    SubMesh& subMesh = shared.m_SubMeshes[0];
    uint8_t* bytes = shared.m_IndexBuffer.data() + subMesh.firstByte;
    for (size_t q = 0; q < quads; ++q)
    {
        const uint16_t k = uint16_t(quadOrder != nullptr ? quadOrder[q] : q);
        const uint16_t out[6] = {uint16_t(4 * k), uint16_t(4 * k + 1), uint16_t(4 * k + 2), uint16_t(4 * k + 2), uint16_t(4 * k + 1), uint16_t(4 * k + 3)};
        std::memcpy(bytes + q * 12, out, 12);
    }
    subMesh.firstVertex = 0;
    subMesh.vertexCount = quads > 0 ? uint32_t(quads * 4) : 0;
    mesh.SetChannelsDirty(0, true);
}

// Whether the mesh holds n vertices in the layout of a billboard fill (float positions and two float
// pairs, packed colours): a refill then writes its values where they are.
bool HasBillboardLayout(const Mesh& mesh, uint32_t n, uint32_t channels)
{
    if (n == 0 || mesh.GetVertexCount() != n || mesh.GetChannelMask() != channels)
        return false;
    const VertexData& data = mesh.GetVertexData();
    auto is = [&](int channel, uint8_t format, uint8_t dimension) {
        return data.GetChannel(channel).format == format && data.GetChannel(channel).dimension == dimension;
    };
    return is(kShaderChannelVertex, kChannelFormatFloat32, 3) && is(kShaderChannelColor, kChannelFormatUNorm8, 4) &&
           is(kShaderChannelTexCoord0, kChannelFormatFloat32, 2) && is(kShaderChannelTexCoord1, kChannelFormatFloat32, 2);
}
} // namespace

void TerrainTreeRenderer::BuildBackToFrontIndices(TreeSpatialNode& node, const Vector3f&, const Vector3f&)
{
    if (node.billboardMesh == nullptr)
        return;
    const size_t quads = std::min(node.instances.size(), kMaxBillboardQuads);
    std::vector<uint32_t> order(quads);
    for (size_t k = 0; k < quads; ++k)
        order[k] = uint32_t(k);
    if (node.octant != 4)
    {
        const Vector3f direction = kBillboardSortDirections[std::clamp(node.octant, 0, 8)];
        const dynamic_array<TreeInstance>& instances = node.database->GetInstances();
        std::vector<std::pair<float, uint32_t>> keyed(quads);
        for (size_t k = 0; k < quads; ++k)
            keyed[k] = {Dot(direction, instances[node.instances[k]].position), uint32_t(k)};
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t k = 0; k < quads; ++k)
            order[k] = keyed[k].second;
    }
    SetQuadIndices(*node.billboardMesh, order.data(), quads);
}

void FillTreeBillboardMesh(Mesh& mesh, const dynamic_array<TreeInstance>& instances,
                           const std::vector<TreeDatabase::Prototype>& prototypes, const std::vector<Rectf>* atlasAreas,
                           const Vector3f& terrainPosition, const Vector3f& terrainSize, const uint32_t* list, size_t count,
                           bool withIndices)
{
    // A list longer than one mesh can address keeps its first quads (the caller orders the list).
    count = std::min(count, kMaxBillboardQuads);
    const bool linear = GetActiveColorSpace() == 1;
    const uint32_t n = uint32_t(count * 4);
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) |
                              (1u << kShaderChannelTexCoord1);
    // A mesh refilled with as many trees keeps its vertex layout: positions and corners are written
    // straight into it. Otherwise they go through arrays of their own and the mesh is laid out anew.
    const bool inPlace = HasBillboardLayout(mesh, n, channels);
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<Vector2f> uv0(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    colors.resize_uninitialized(n);
    uint8_t* positionOut = nullptr;
    uint8_t* uv0Out = nullptr;
    uint8_t* uv1Out = nullptr;
    uint32_t positionStride = sizeof(Vector3f), uv0Stride = sizeof(Vector2f), uv1Stride = sizeof(Vector2f);
    if (inPlace)
    {
        mesh.UnshareMeshData();
        VertexData& data = mesh.GetVertexDataForWriting();
        positionOut = data.ChannelAt(kShaderChannelVertex, 0, &positionStride);
        uv0Out = data.ChannelAt(kShaderChannelTexCoord0, 0, &uv0Stride);
        uv1Out = data.ChannelAt(kShaderChannelTexCoord1, 0, &uv1Stride);
    }
    else
    {
        positions.resize_uninitialized(n);
        uv0.resize_uninitialized(n);
        uv1.resize_uninitialized(n);
        positionOut = reinterpret_cast<uint8_t*>(positions.data());
        uv0Out = reinterpret_cast<uint8_t*>(uv0.data());
        uv1Out = reinterpret_cast<uint8_t*>(uv1.data());
    }
    AABB bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    Vector3f lo(0, 0, 0), hi(0, 0, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const TreeInstance& tree = instances[list[i]];
        const TreeDatabase::Prototype& P = prototypes[size_t(tree.index)];
        float u0 = 0.0f, du = 1.0f;
        if (atlasAreas != nullptr && size_t(tree.index) < atlasAreas->size())
        {
            const Rectf& area = (*atlasAreas)[size_t(tree.index)];
            u0 = area.x;
            du = area.width;
        }
        const Vector3f p = TreeWorldPosition(tree.position, terrainPosition, terrainSize);
        const float W = tree.widthScale * P.prefabScale.x, H = tree.heightScale * P.prefabScale.y;
        const float h = P.treeHeight, t = P.treeVisibleHeight, w = P.treeWidth;
        const float M = std::max(h, w), pad = (M - h) * 0.5f;
        const float across = W * M * 0.5f, side = W * w * 0.5f, below = -H * (h - t + pad), above = H * (t + pad);
        const Vector2f corners0[4] = {Vector2f(u0, -across), Vector2f(u0 + du, -across), Vector2f(u0, across), Vector2f(u0 + du, across)};
        const Vector2f corners1[4] = {Vector2f(-side, below), Vector2f(side, below), Vector2f(-side, above), Vector2f(side, above)};
        const size_t v = i * 4;
        for (int c = 0; c < 4; ++c)
        {
            std::memcpy(positionOut + (v + size_t(c)) * positionStride, &p, sizeof(Vector3f));
            std::memcpy(uv0Out + (v + size_t(c)) * uv0Stride, &corners0[c], sizeof(Vector2f));
            std::memcpy(uv1Out + (v + size_t(c)) * uv1Stride, &corners1[c], sizeof(Vector2f));
        }
        float rgba[4] = {float(tree.color.r) / 255.0f * (float(tree.lightmapColor.r) / 255.0f),
                         float(tree.color.g) / 255.0f * (float(tree.lightmapColor.g) / 255.0f),
                         float(tree.color.b) / 255.0f * (float(tree.lightmapColor.b) / 255.0f),
                         float(tree.color.a) / 255.0f * (float(tree.lightmapColor.a) / 255.0f)};
        if (linear)
            for (int c = 0; c < 3; ++c)
                rgba[c] = GammaToLinearSpace(rgba[c]);
        const ColorRGBA32 colour(PackUnit(rgba[0]), PackUnit(rgba[1]), PackUnit(rgba[2]), PackUnit(rgba[3]));
        for (int c = 0; c < 4; ++c)
            colors[v + c] = colour;
        const Vector3f centre(p.x, p.y + H * (t - h * 0.5f), p.z);
        const Vector3f extent(std::fabs(side), std::fabs(H * h * 0.5f), std::fabs(side));
        if (i == 0)
        {
            lo = centre - extent;
            hi = centre + extent;
        }
        else
        {
            const Vector3f a = centre - extent, b = centre + extent;
            lo = Vector3f(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
            hi = Vector3f(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
        }
    }
    if (count > 0)
        bounds = BoxOf(lo, hi);
    if (inPlace)
        mesh.SetChannelsDirty((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1), false);
    else
    {
        if (mesh.GetVertexCount() != n || mesh.GetChannelMask() != channels)
            mesh.Clear(false);
        mesh.SetVertices(positions.data(), n);
        mesh.SetUv(0, reinterpret_cast<const float*>(uv0.data()), 2, n);
        mesh.SetUv(1, reinterpret_cast<const float*>(uv1.data()), 2, n);
    }
    // Colours keep going through the mesh: it records the byte order the device wants them in.
    mesh.SetColors32(colors.data(), n);
    if (withIndices)
        SetQuadIndices(mesh, nullptr, count);
    mesh.SetBounds(bounds);
}

void TerrainTreeRenderer::FillBillboardMesh(Mesh& mesh, const uint32_t* list, size_t count, bool withIndices)
{
    FillTreeBillboardMesh(mesh, m_Trees->GetInstances(), m_Trees->GetPrototypes(),
                          m_Atlas != nullptr ? &m_Atlas->GetAreas() : nullptr, m_TerrainPosition, m_TerrainSize, list, count,
                          withIndices);
}

void TerrainTreeRenderer::SetBillboardCameraProperties(const Camera& camera, float treeDistanceSq)
{
    if (m_Atlas == nullptr || !m_Atlas->IsBuilt())
        return;
    const TreePropertyIDs& ids = Ids();
    m_BillboardProperties.Clear();
    const Matrix4x4f& m = m_Atlas->GetCameraToWorld();
    float offset = 0.0f, fade = 0.0f;
    m_Atlas->GetBillboardParams(offset, fade);
    const Vector3f position = camera.GetPosition();
    const float right[4] = {m.m_Data[0], m.m_Data[1], m.m_Data[2], 0.0f};
    const float up[4] = {m.m_Data[4], m.m_Data[5], m.m_Data[6], fade};
    const float front[4] = {m.m_Data[8], m.m_Data[9], m.m_Data[10], 0.0f};
    const float pos[4] = {position.x, position.y, position.z, offset};
    const float distances[4] = {treeDistanceSq, 0.0f, 0.0f, 0.0f};
    m_BillboardProperties.AddVector(ids.cameraRight, right);
    m_BillboardProperties.AddVector(ids.cameraUp, up);
    m_BillboardProperties.AddVector(ids.cameraFront, front);
    m_BillboardProperties.AddVector(ids.cameraPos, pos);
    m_BillboardProperties.AddVector(ids.distances, distances);
    m_BillboardProperties.ComputeHash();
}

// ---- The camera pass ----------------------------------------------------------------------------

void TerrainTreeRenderer::DrawBillboardMesh(Camera& camera, Mesh& mesh)
{
    const int materialID = m_BillboardMaterial != nullptr ? m_BillboardMaterial->GetInstanceID() : 0;
    MeshIntermediateRenderer* renderer = CreateMeshIntermediateRenderer(Matrix4x4f(Matrix4x4f::kIdentity), &mesh, materialID,
                                                                        std::max(m_Layer, 0), kShadowCastingOn, true, 0);
    if (renderer == nullptr)
        return;
    renderer->GetEmbeddedPropertyBlock() = m_BillboardProperties;
    renderer->SetPropertyBlock(&renderer->GetEmbeddedPropertyBlock());
    camera.AddIntermediateRenderer(renderer);
}

void TerrainTreeRenderer::SetTreeLights(const dynamic_array<Light*>& lights)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    const TreePropertyIDs& ids = Ids();
    const size_t n = std::min<size_t>(lights.size(), 4);
    for (size_t i = 0; i < 4; ++i)
    {
        if (i >= n)
        {
            const float zero[4] = {0, 0, 0, 0};
            globals.sheet->SetVector(ids.lightColors[i], zero);
            continue;
        }
        const Light& light = *lights[i];
        Vector3f forward(0, 0, 1);
        if (Transform* transform = TransformOf(light.GetGameObjectPtr()))
            forward = RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 0, 1));
        const float direction[4] = {-forward.x, -forward.y, -forward.z, 0.0f};
        const ColorRGBAf colour = light.GetFinalColor();
        const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
        globals.sheet->SetVector(ids.lightDirections[i], direction);
        globals.sheet->SetVector(ids.lightColors[i], rgba);
    }
}

void TerrainTreeRenderer::Render(Camera& camera, const dynamic_array<Light*>& lights, int layer, float treeDistance,
                                 float billboardDistance, float crossFadeLength)
{
    if (m_Trees == nullptr)
        return;
    if (m_RenderersDirty)
    {
        ReleaseInstanceRenderers();
        CreateInstanceRenderers();
        m_RenderersDirty = false;
    }
    else
    {
        RefreshWindAssets();
        RefreshPrototypeMeshes();
    }
    SyncFrameSettings(layer);
    m_Layer = layer;

    CullingPlane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(camera.GetWorldToClipMatrix(), planes);
    Plane frustum[kPlaneFrustumCount];
    for (int i = 0; i < kPlaneFrustumCount; ++i)
        frustum[i] = Plane(planes[i].x, planes[i].y, planes[i].z, planes[i].d);

    if (m_SpatialRoot == nullptr)
    {
        m_FullTrees.clear();
        return;
    }
    if (RenderTexture::IsEnabled() != (m_Atlas != nullptr && m_Atlas->IsBuilt()))
        RecreateAtlas();
    const bool atlasUsable = m_Atlas != nullptr && m_Atlas->IsBuilt();
    const TreeDistances distances = ComputeTreeDistances(treeDistance, billboardDistance, crossFadeLength, atlasUsable);
    const float D = distances.treeDistance;

    const Vector3f cameraPosition = camera.GetPosition();
    Vector3f cameraForward(0, 0, 1);
    if (Transform* transform = TransformOf(camera.GetGameObjectPtr()))
        cameraForward = transform->TransformDirection(Vector3f(0, 0, 1));

    if (GetActiveColorSpace() != m_ColorSpace)
    {
        m_ColorSpace = GetActiveColorSpace();
        ReleaseBillboardMeshes();
    }

    std::vector<TreeSpatialNode*> previous = m_VisibleBatches;
    for (TreeSpatialNode* leaf : previous)
        if (leaf->batchState == 1)
            leaf->batchState = -1;
    m_VisibleBatches.clear();
    m_FullTrees.clear();
    std::vector<uint32_t> singles;
    CullNode(*m_SpatialRoot, frustum, cameraPosition, singles, distances.fullEnd * distances.fullEnd, D * D);
    for (TreeSpatialNode* leaf : previous)
        if (leaf->batchState == -1)
        {
            if (leaf->billboardMesh != nullptr)
                DestroyObjectChecked(leaf->billboardMesh);
            leaf->billboardMesh = nullptr;
            leaf->batchState = 0;
        }
    dynamic_array<TreeInstance>& instances = m_Trees->GetInstances();
    std::stable_sort(singles.begin(), singles.end(), [&](uint32_t a, uint32_t b) {
        return instances[a].temporaryDistance > instances[b].temporaryDistance;
    });

    SetTreeLights(lights);
    if (atlasUsable && m_Atlas->Update(camera) && m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(Ids().mainTex))
        m_BillboardMaterial->SetTexture(Ids().mainTex, m_Atlas->GetTexture() != nullptr ? m_Atlas->GetTexture()->GetInstanceID() : 0);
    SetBillboardCameraProperties(camera, D * D);

    for (TreeSpatialNode* leaf : m_VisibleBatches)
        if (leaf->billboardMesh != nullptr)
            DrawBillboardMesh(camera, *leaf->billboardMesh);
    if (atlasUsable && !singles.empty())
    {
        if (m_SingleBillboardMesh == nullptr)
        {
            m_SingleBillboardMesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
            if (m_SingleBillboardMesh != nullptr)
            {
                m_SingleBillboardMesh->SetHideFlags(kTreeHideFlags);
                m_SingleBillboardMesh->MarkDynamic();
            }
        }
        if (m_SingleBillboardMesh != nullptr)
        {
            // More single billboards than one mesh holds: the farthest are left out.
            const size_t skip = singles.size() > kMaxBillboardQuads ? singles.size() - kMaxBillboardQuads : 0;
            FillBillboardMesh(*m_SingleBillboardMesh, singles.data() + skip, singles.size() - skip, true);
            DrawBillboardMesh(camera, *m_SingleBillboardMesh);
        }
    }
    RenderFullTrees(camera, cameraForward, distances.fullEnd, distances.fadeBand);
}

void TerrainTreeRenderer::RenderFullTrees(Camera&, const Vector3f& cameraForward, float fullEnd, float fadeBand)
{
    const TreePropertyIDs& ids = Ids();
    TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    float squashFactor = 1.0f;
    if (m_Atlas != nullptr && m_Atlas->IsBuilt())
    {
        float offset = 0.0f;
        m_Atlas->GetBillboardParams(offset, squashFactor);
    }
    const float fullEndSq = fullEnd * fullEnd;
    dynamic_array<TreeInstance>& instances = m_Trees->GetInstances();
    size_t kept = 0;
    for (uint32_t k : m_FullTrees)
        if (m_InstanceRecordIndex.size() > k && m_InstanceRecordIndex[k] >= 0 && instances[k].temporaryDistance < fullEndSq)
            m_FullTrees[kept++] = k;
    m_FullTrees.resize(kept);

    const float kDegrees = 0.017453292f;
    for (uint32_t k : m_FullTrees)
    {
        const TreeInstance& tree = instances[k];
        const TreeDatabase::Prototype& P = *PrototypeOf(*m_Trees, tree);
        const size_t record = size_t(m_InstanceRecordIndex[k]);
        LegacyTreeInstanceRenderer* R = static_cast<LegacyTreeInstanceRenderer*>(m_LegacyNodes[record].renderer);
        const float ws = tree.widthScale, hs = tree.heightScale;
        const Vector3f p = TreeWorldPosition(tree.position, m_TerrainPosition, m_TerrainSize);
        const float meshFade = ComputeMeshFade(fullEnd, fadeBand, tree.temporaryDistance);

        const Vector3f& e = P.bounds.m_Extent;
        const Vector4f wind = SumWindForce(GetWindZoneList(), AABB(p, Vector3f(ws * e.x, hs * e.y, ws * e.z)));
        const float L = std::sqrt(wind.x * wind.x + wind.z * wind.z);
        const float noiseX = PerlinNoise(p.x * 0.22f - t * 4.7f, p.x * 9.005f);
        const float noiseZ = PerlinNoise(p.z * 0.22f - t * 4.3f, p.z * 9.005f);
        const float kBend = meshFade * P.bendFactor * wind.w * kDegrees;
        const Quaternionf q1 = EulerToQuaternion(
            Vector3f(kBend * (noiseX + 0.69f) / 1.483f * 0.7f, 0.0f, kBend * (noiseZ + 0.69f) / 1.483f * 0.5f));
        Quaternionf q2(0, 0, 0, 1);
        if (L > 1e-5f)
            q2 = AxisAngleToQuaternion(Vector3f(wind.z / L, 0.0f, -wind.x / L), 7.0f * kDegrees * meshFade * P.bendFactor * L);
        Matrix4x4f bend;
        QuaternionToMatrix(q2 * q1, bend);

        float colour[4];
        const uint8_t c[4] = {tree.color.r, tree.color.g, tree.color.b, tree.color.a};
        const uint8_t l[4] = {tree.lightmapColor.r, tree.lightmapColor.g, tree.lightmapColor.b, tree.lightmapColor.a};
        for (int i = 0; i < 4; ++i)
            colour[i] = float((uint32_t(c[i]) * (uint32_t(l[i]) + 1)) >> 8) / 255.0f;

        MaterialPropertyBlock& block = R->GetEmbeddedPropertyBlock();
        block.Clear();
        block.AddMatrix(ids.bendTree, bend.m_Data);
        block.AddColor(ids.instanceColor, colour);
        const float scale[4] = {ws * P.prefabScale.x, hs * P.prefabScale.y, ws * P.prefabScale.z, 1.0f};
        block.AddVector(ids.instanceScale, scale);
        const float squashPlane[4] = {cameraForward.x, cameraForward.y, cameraForward.z, P.treeWidth * ws * 0.5f * squashFactor};
        block.AddVector(ids.squashPlaneNormal, squashPlane);
        block.AddFloat(ids.squashAmount, meshFade + (1.0f - meshFade) * 0.04f);
        const float windValues[4] = {wind.x, wind.y, wind.z, wind.w};
        block.AddVector(ids.wind, windValues);
        block.ComputeHash();
        R->SetShadowFlags(meshFade >= 1.0f);
        m_LegacyNodes[record].layer = uint32_t(std::max(m_Layer, 0));
    }
}
