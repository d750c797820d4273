#include "Runtime/Terrain/TreeImposterAtlas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/ShaderBridge/MaterialPasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int kImposterHideFlags = 61;
constexpr float kStillAngle = 0.0017453292f; // 0.1 degree
constexpr float kPi = 3.14159265358979f;

RenderTexture* MakeImposterTexture(int width, bool mipMapped)
{
    RenderTexture* texture = static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Tree Imposter Texture");
    texture->SetHideFlags(kImposterHideFlags);
    texture->SetWidth(width);
    texture->SetHeight(TreeImposterAtlas::kImageHeight);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    texture->SetMipBias(-1.0f);
    texture->SetSRGBReadWrite(false);
    texture->SetMipMap(mipMapped);
    return texture;
}

// The difference of two angles wrapped into (-pi, pi].
float AngleDelta(float a, float b)
{
    float d = std::fmod(a - b, 2.0f * kPi);
    if (d > kPi)
        d -= 2.0f * kPi;
    else if (d <= -kPi)
        d += 2.0f * kPi;
    return d;
}
} // namespace

int TreeImposterAtlas::AtlasWidth(float total)
{
    const int texels = int(std::floor(std::min(total, 1e9f) + 0.5f));
    int below = 1;
    while (below * 2 <= texels && below < kMaxAtlasWidth)
        below *= 2;
    const int above = below * 2;
    const int nearest = below >= texels ? below : (texels - below < above - texels ? below : above);
    return std::min(nearest, kMaxAtlasWidth);
}

TreeImposterAtlas::TreeImposterAtlas(TreeDatabase& trees)
    : m_Trees(trees), m_Pitch(std::numeric_limits<float>::infinity()), m_Yaw(std::numeric_limits<float>::infinity())
{
    const std::vector<TreeDatabase::Prototype>& prototypes = trees.GetPrototypes();
    std::vector<float> widths;
    float total = 0.0f;
    for (const TreeDatabase::Prototype& p : prototypes)
    {
        // An aspect ratio that is no number counts as square.
        const float aspect = p.treeAspectRatio >= 0.0f ? std::min(p.treeAspectRatio, 1.0f) : 1.0f;
        widths.push_back(float(kImageHeight) * aspect);
        total += widths.back() + 1.0f;
    }
    m_Built = RenderTexture::IsEnabled();
    m_Width = AtlasWidth(total);
    float x = 0.0f;
    for (float w : widths)
    {
        m_Areas.push_back(Rectf(x / total + 1.0f / float(m_Width), 0.0f, w / total - 2.0f / float(m_Width), 1.0f));
        x += w;
    }

    m_Plain = MakeImposterTexture(m_Width, false);
    m_MipMapped = MakeImposterTexture(m_Width, true);
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Imposter Camera", "Transform", "Camera", nullptr);
    if (go != nullptr)
    {
        go->SetHideFlags(kImposterHideFlags);
        m_Camera = static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera));
    }
    if (m_Camera != nullptr)
    {
        m_Camera->SetHideFlags(kImposterHideFlags);
        m_Camera->SetTargetTexture(m_MipMapped);
        m_Camera->SetClearFlags(kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
        m_Camera->SetOrthographic(true);
        m_Camera->SetCullingMask(0);
        m_Camera->SetEnabled(false);
    }
}

TreeImposterAtlas::~TreeImposterAtlas()
{
    if (m_Camera != nullptr)
        DestroyGameObjectHierarchy(m_Camera->GetGameObject());
    for (RenderTexture* texture : {m_Plain, m_MipMapped})
        if (texture != nullptr)
            DestroyObjectChecked(texture);
}

void TreeImposterAtlas::UseTexture(bool mipMapped)
{
    m_UseMipMapped = mipMapped;
    if (m_Camera != nullptr)
        m_Camera->SetTargetTexture(GetTexture());
}

bool TreeImposterAtlas::Update(const Camera& camera)
{
    bool switched = false;
    if (m_StillUpdates >= 16 && !m_UseMipMapped)
    {
        UseTexture(true);
        switched = true;
    }
    Quaternionf rotation(0, 0, 0, 1);
    if (Zorvo::GameObject* go = camera.GetGameObjectPtr())
        if (Transform* transform = static_cast<Transform*>(go->GetTransform()))
            rotation = transform->GetRotation();
    const Vector3f euler = QuaternionToEuler(rotation);
    const float pitch = euler.x, yaw = euler.y;
    RenderTexture* inUse = GetTexture();
    if (!switched && inUse != nullptr && inUse->IsCreated())
    {
        if (std::fabs(AngleDelta(pitch, m_Pitch)) < kStillAngle && std::fabs(AngleDelta(yaw, m_Yaw)) < kStillAngle)
        {
            ++m_StillUpdates;
            return false;
        }
        m_StillUpdates = 0;
        if (m_UseMipMapped)
        {
            UseTexture(false);
            switched = true;
        }
    }
    m_Pitch = pitch;
    m_Yaw = yaw;
    RenderImages();
    return switched;
}

void TreeImposterAtlas::RenderImages()
{
    if (m_Camera == nullptr)
        return;
    Transform* transform = static_cast<Transform*>(m_Camera->GetGameObject().GetTransform());
    const Quaternionf orientation = EulerToQuaternion(Vector3f(m_Pitch, m_Yaw, 0.0f));
    transform->SetRotation(orientation);
    m_CameraToWorld = m_Camera->GetCameraToWorldMatrix();

    CameraManager& cameras = GetCameraManager();
    Camera* previous = cameras.GetCurrentCamera();
    // The images go into the atlas; whatever target was active before is active again afterwards.
    RenderTexture* previousTarget = RenderTexture::GetActive();
    cameras.SetCurrentCamera(m_Camera);
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    m_Camera->SetClearFlags(kClearSolidColor);
    m_Camera->SetupRenderWithCurrentMatrices(kRenderFlagSetRenderTarget);
    m_Camera->Clear();

    GfxDevice& device = GetGfxDevice();
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees.GetPrototypes();
    for (size_t k = 0; k < prototypes.size() && k < m_Areas.size(); ++k)
    {
        const TreeDatabase::Prototype& p = prototypes[k];
        Mesh* mesh = PPtr<Mesh>(p.mesh);
        if (mesh == nullptr || p.billboardMaterials.empty())
            continue;
        const Vector3f back = RotateVectorByQuat(orientation, Vector3f(0, 0, -2.0f * (p.treeHeight + p.treeWidth)));
        transform->SetPosition(Vector3f(0, p.treeVisibleHeight - p.treeHeight * 0.5f, 0) + back);
        m_Camera->SetClearFlags(kClearNothing);
        m_Camera->SetNormalizedViewportRect(m_Areas[k]);
        m_Camera->SetAspect(std::min(p.treeAspectRatio, 1.0f));
        m_Camera->SetOrthographicSize(std::max(p.treeHeight, p.treeWidth) * 0.5f);
        m_Camera->SetupRenderWithCurrentMatrices(kRenderFlagSetRenderTarget);
        // The billboards read each image from the bottom of the atlas up (their lower corners take the
        // atlas's first row): the images are drawn bottom up whichever way the device stores render
        // textures, so no tree stands on its head.
        device.SetInvertProjectionMatrix(false);
        device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
        for (size_t i = 0; i < p.billboardMaterials.size(); ++i)
        {
            Material* material = p.billboardMaterials[i];
            if (material == nullptr || int(i) >= int(mesh->GetSubMeshCount()))
                continue;
            DrawMaterialPasses(*material, globals, [&](const Quillon::ChannelAssigns& channels) {
                DrawUtil::DrawMeshRaw(channels, *mesh, int(i));
            });
        }
    }
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    m_Camera->SetClearFlags(kClearSolidColor);
    cameras.SetCurrentCamera(previous);
    RenderTexture::SetActive(previousTarget);
}

float TreeImposterAtlas::GetBillboardParams(float& offset, float& fade) const
{
    float a = m_Pitch * 180.0f / kPi;
    if (a > 90.0f)
        a -= 360.0f;
    offset = 1.0f - std::cos(a * kPi / 180.0f);
    const float magnitude = std::fabs(a);
    float result = 0.0f;
    if (magnitude >= 40.0f)
    {
        const float c = std::clamp((magnitude - 40.0f) / 50.0f, 0.0f, 1.0f);
        result = 3.0f * c * c - 2.0f * c * c * c;
    }
    fade = result > 0.1f ? result : 0.1f;
    return result;
}
