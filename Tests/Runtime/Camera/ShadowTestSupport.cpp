#include "Tests/Runtime/Camera/ShadowTestSupport.h"

#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/QualitySettings.h"

ShadowTestRenderer::ShadowTestRenderer(const std::string& name, const Vector3f& centre, const Vector3f& halfSize, Material* material, bool box)
    : BaseRenderer(kRendererMesh), m_Name(name), m_Centre(centre), m_HalfSize(halfSize), m_Material(material)
{
    m_Mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions, normals;
    std::vector<int32_t> triangles;
    // One face: its normal and two axes spanning it (counter-clockwise seen from outside).
    auto face = [&](const Vector3f& n, const Vector3f& u, const Vector3f& v) {
        const int32_t base = int32_t(positions.size());
        const Vector3f c = n;
        const Vector3f corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
        for (const Vector3f& p : corners)
        {
            positions.push_back(p);
            normals.push_back(n);
        }
        for (int32_t i : {0, 2, 1, 0, 3, 2})
            triangles.push_back(base + i);
    };
    face(Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 1, 0));
    if (box)
    {
        face(Vector3f(0, 0, 1), Vector3f(-1, 0, 0), Vector3f(0, 1, 0));
        face(Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0));
        face(Vector3f(-1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0));
        face(Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1));
        face(Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1));
    }
    // Unit geometry scaled by the world matrix; the -z face sits at z = -1 of the unit box.
    m_Mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    m_Mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    m_Mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    SetCastShadows(kShadowCastingOn);
    SetReceiveShadows(true);
    SetSceneHandle(GetRendererScene().AddRenderer(this));
}

ShadowTestRenderer::~ShadowTestRenderer()
{
    if (IsInScene())
        GetRendererScene().RemoveRenderer(GetSceneHandle());
    m_Mesh->CleanupBeforeDestroy();
    DeleteObject(m_Mesh);
}

void ShadowTestRenderer::UpdateTransformInfo()
{
    // The plane's unit face lies at z = -1: move it onto the centre.
    const Vector3f offset = m_HalfSize.z == 0.0f ? Vector3f(0, 0, 1) : Vector3f(0, 0, 0);
    Matrix4x4f scale, translate;
    scale.SetScale(Vector3f(m_HalfSize.x, m_HalfSize.y, m_HalfSize.z == 0.0f ? 1.0f : m_HalfSize.z));
    translate.SetTranslate(m_Centre + Vector3f(offset.x * 0, offset.y * 0, m_HalfSize.z == 0.0f ? 1.0f : 0.0f));
    MultiplyMatrices4x4(translate, scale, m_TransformInfo.worldMatrix);
    m_TransformInfo.localAABB = AABB(Vector3f(0, 0, m_HalfSize.z == 0.0f ? -1.0f : 0.0f), Vector3f(1, 1, m_HalfSize.z == 0.0f ? 0.0f : 1.0f));
    m_TransformInfo.worldAABB = AABB(m_Centre, m_HalfSize);
    m_TransformInfo.transformType = 2;
}

void ShadowTestRenderer::Render(int subsetIndex, const Quillon::ChannelAssigns& channels)
{
    ++draws;
    DrawUtil::DrawMeshRaw(channels, *m_Mesh, subsetIndex);
}

void ShadowTestRenderer::SetLayer(int layer)
{
    m_Layer = layer;
    GetRendererScene().UpdateNode(GetSceneHandle(), uint32_t(layer), false);
}

QualitySettings* InstallShadowQuality(int shadows, float distance, int cascades, int resolution)
{
    QualitySettings* quality = static_cast<QualitySettings*>(ProduceObject(ClassID_QualitySettings, 0, kMemBaseObject, 0));
    quality->ResetToDefaults();
    QualitySetting& level = quality->GetLevels()[size_t(quality->GetQualityLevel())];
    level.shadows = shadows;
    level.shadowDistance = distance;
    level.shadowCascades = cascades;
    level.shadowResolution = resolution;
    level.shadowProjection = 1;
    level.pixelLightCount = 0;
    SetManagerInSlot(kQualitySettings, quality);
    return quality;
}

void RemoveShadowQuality(QualitySettings* quality)
{
    if (quality == nullptr)
        return;
    if (GetManagerPtrFromSlot(kQualitySettings) == quality)
        SetManagerInSlot(kQualitySettings, nullptr);
    DeleteObject(quality);
}

Texture2D* MakeWhiteTexture()
{
    Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(4, 4, 4, 0);
    std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 255, 255, 255));
    texture->SetPixels32(0, pixels.data(), 16);
    texture->Apply(false, false);
    return texture;
}
