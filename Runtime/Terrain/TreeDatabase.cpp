#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kTreeMaterialHideFlags = 61;

struct TreePropertyIDs
{
    int32_t color, cutoff, halfOverCutoff, bendTree;
};

const TreePropertyIDs& TreeIds()
{
    static const TreePropertyIDs ids = {PropertyNameToIndex("_Color"), PropertyNameToIndex("_Cutoff"),
                                        PropertyNameToIndex("_HalfOverCutoff"), PropertyNameToIndex("_TerrainEngineBendTree")};
    return ids;
}

void WarnTree(const char* format, Zorvo::GameObject& prefab)
{
    WarningStringObject(FormatString(format, prefab.GetName()), prefab.GetInstanceID());
}

// Every material of the renderer resolves and there is at least one.
bool CheckMaterials(Renderer& renderer, Zorvo::GameObject& prefab)
{
    if (renderer.GetMaterialCount() == 0)
    {
        WarnTree("The tree %s couldn't be instanced because it has no material.", prefab);
        return false;
    }
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        if (static_cast<Material*>(PPtr<Material>(renderer.GetMaterialID(i))) == nullptr)
        {
            WarnTree("The tree %s couldn't be instanced because one of the materials is missing.", prefab);
            return false;
        }
    return true;
}

void DestroyMaterial(Material*& material)
{
    if (material != nullptr)
        DestroyObjectChecked(material);
    material = nullptr;
}
} // namespace

void TreeDatabase::Prototype::ReleaseMaterials()
{
    for (Material*& material : treeMaterials)
        DestroyMaterial(material);
    for (Material*& material : billboardMaterials)
        DestroyMaterial(material);
}

bool TreeDatabase::Prototype::SetupMaterial(size_t i, Material& material)
{
    if (i >= treeMaterials.size())
        return true;
    const TreePropertyIDs& ids = TreeIds();
    ColorRGBAf base(1, 1, 1, 1);
    if (material.HasProperty(ids.color))
        material.GetColor(ids.color, &base.r);
    baseColors[i] = base;
    halfOverCutoff[i] = 1.0f;
    if (material.HasProperty(ids.cutoff))
    {
        // A cutoff of 0 (or below) would give an infinite or negative factor: such a material
        // keeps the factor of one without a cutoff.
        const float cutoff = material.GetFloat(ids.cutoff);
        if (cutoff > 0.0f)
            halfOverCutoff[i] = 0.5f / cutoff;
    }
    DestroyMaterial(treeMaterials[i]);
    treeMaterials[i] = Material::CreateFromMaterial(&material, kTreeMaterialHideFlags);
    DestroyMaterial(billboardMaterials[i]);
    Material* billboard = Material::CreateFromMaterial(&material, kTreeMaterialHideFlags);
    billboardMaterials[i] = billboard;
    Shader* own = billboard != nullptr ? billboard->GetShader() : nullptr;
    Shader* billboardShader = own != nullptr ? own->GetDependency("BillboardShader") : nullptr;
    if (billboardShader == nullptr)
        return false;
    billboard->SetShader(billboardShader);
    if (billboard->HasProperty(ids.color))
        billboard->SetColor(ids.color, &base.r);
    if (billboard->HasProperty(ids.halfOverCutoff))
        billboard->SetFloat(ids.halfOverCutoff, halfOverCutoff[i]);
    if (billboard->HasProperty(ids.bendTree))
    {
        const Matrix4x4f identity(Matrix4x4f::kIdentity);
        billboard->SetMatrix(ids.bendTree, identity.GetPtr());
    }
    return true;
}

void TreeDatabase::Prototype::Build(Zorvo::GameObject& go, bool ignorePrefabScale, float bend)
{
    kind = kTreePrototypeInvalid;
    prefab = go.GetInstanceID();
    MeshFilter* filter = static_cast<MeshFilter*>(go.GetComponentDerivedFrom(ClassID_MeshFilter));
    Renderer* renderer = static_cast<Renderer*>(go.GetComponentDerivedFrom(ClassID_Renderer));
    LODGroup* group = static_cast<LODGroup*>(go.GetComponentDerivedFrom(ClassID_LODGroup));
    if (group != nullptr)
    {
        int billboard = 0;
        for (int lod = 0; lod < group->GetLODCount(); ++lod)
            for (const LODRenderer& entry : group->GetLOD(lod).renderers)
            {
                Renderer* r = entry.renderer;
                if (MeshRenderer* mesh = dynamic_object_cast<MeshRenderer>(r))
                {
                    if (!CheckMaterials(*mesh, go))
                        return;
                }
                else if (BillboardRenderer* b = dynamic_object_cast<BillboardRenderer>(r))
                {
                    if (lod != group->GetLODCount() - 1)
                    {
                        WarnTree("The tree %s couldn't be instanced because billboard can only appear as the last LOD.", go);
                        return;
                    }
                    billboard = b->GetInstanceID();
                }
                else
                {
                    WarnTree("The tree %s couldn't be instanced because one of its LODs contains renderer of type other than "
                             "MeshRenderer and BillboardRenderer.",
                             go);
                    return;
                }
            }
        kind = kTreePrototypeLOD;
        lodGroup = group->GetInstanceID();
        billboardRenderer = billboard;
        Vector3f lo, hi;
        group->CalculateLocalBounds(lo, hi);
        if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z))
            lo = hi = Vector3f(0, 0, 0); // nothing contributed
        bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
    else
    {
        Mesh* treeMesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
        if (treeMesh == nullptr || renderer == nullptr)
        {
            WarnTree("The tree %s couldn't be instanced because the prefab contains no valid mesh renderer.", go);
            return;
        }
        if (!CheckMaterials(*renderer, go))
            return;
        kind = kTreePrototypeMesh;
        mesh = treeMesh->GetInstanceID();
        const size_t count = size_t(renderer->GetMaterialCount());
        ReleaseMaterials();
        treeMaterials.assign(count, nullptr);
        billboardMaterials.assign(count, nullptr);
        baseColors.assign(count, ColorRGBAf(1, 1, 1, 1));
        halfOverCutoff.assign(count, 1.0f);
        for (size_t i = 0; i < count; ++i)
        {
            Material* material = PPtr<Material>(renderer->GetMaterialID(int(i)));
            if (material != nullptr && !SetupMaterial(i, *material))
                WarnTree("The tree %s must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not work "
                         "correctly.",
                         go);
        }
        const AABB& meshBounds = treeMesh->GetBounds();
        const Vector3f& c = meshBounds.m_Center;
        const Vector3f& e = meshBounds.m_Extent;
        treeHeight = 2.0f * e.y;
        treeVisibleHeight = c.y + e.y;
        treeWidth = 1.9f * std::max(std::max(std::fabs(c.x - e.x), std::fabs(c.x + e.x)),
                                    std::max(std::fabs(c.z - e.z), std::fabs(c.z + e.z)));
        // A flat mesh (no height) would divide by zero: it is sized as a square.
        treeAspectRatio = treeHeight != 0.0f ? treeWidth / treeHeight : 1.0f;
        bendFactor = bend;
        bounds = meshBounds;
    }
    prefabScale = Vector3f(1, 1, 1);
    if (!ignorePrefabScale)
        if (Transform* transform = static_cast<Transform*>(go.GetComponentDerivedFrom(ClassID_Transform)))
            prefabScale = transform->GetLossyScale();
    bounds.m_Center = Scale(bounds.m_Center, prefabScale);
    bounds.m_Extent = Scale(bounds.m_Extent, prefabScale);
}

void TreeDatabase::Prototype::GetInstanceMatrix(Matrix4x4f& out, const Vector3f& worldPosition, const TreeInstance& instance) const
{
    const Vector3f scale(prefabScale.x * instance.widthScale, prefabScale.y * instance.heightScale,
                         prefabScale.z * instance.widthScale);
    Quaternionf rotation(0, 0, 0, 1);
    if (kind == kTreePrototypeLOD)
        rotation = Quaternionf(0, std::sin(instance.rotation * 0.5f), 0, std::cos(instance.rotation * 0.5f));
    out.SetTRS(worldPosition, rotation, scale);
}

TreeDatabase::~TreeDatabase()
{
    ReleasePrototypeMaterials();
}

void TreeDatabase::ReleasePrototypeMaterials()
{
    for (Prototype& record : m_Prototypes)
        record.ReleaseMaterials();
}

void TreeDatabase::RefreshPrototypes()
{
    // The discarded records' hidden material copies go with them.
    ReleasePrototypeMaterials();
    m_Prototypes.clear();
    m_Prototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
    {
        Zorvo::GameObject* prefab = m_TreePrototypes[i].prefab;
        if (prefab == nullptr)
        {
            ErrorStringObject("A tree couldn't be loaded because the prefab is missing.", m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
            continue;
        }
        m_Prototypes[i].Build(*prefab, m_IgnorePrefabScale, m_TreePrototypes[i].bendFactor);
    }
    if (m_Owner != nullptr)
        m_Owner->BroadcastChange(kTerrainChangedDiscardRenderers);
}
