// A camera's render into the six faces of a cubemap: 90-degree square views along the axes, each
// face rendered into a temporary texture and then read into the cubemap or copied into the cube
// render texture.
#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TargetClear.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// Rows (a, b, c) of each face's view rotation.
const float kCubemapFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

Matrix4x4f CubemapFaceView(int face, const Vector3f& position)
{
    Matrix4x4f view;
    view.SetIdentity();
    const float p[3] = {position.x, position.y, position.z};
    for (int row = 0; row < 3; ++row)
    {
        const float* r = kCubemapFaceRows[face][row];
        view.Get(row, 0) = r[0];
        view.Get(row, 1) = r[1];
        view.Get(row, 2) = r[2];
        view.Get(row, 3) = -(r[0] * p[0] + r[1] * p[1] + r[2] * p[2]);
    }
    return view;
}

// The blit-copy material on the built-in copy shader, made once.
Material* CubemapBlitCopyMaterial()
{
    static PPtr<Material> kept;
    Material* material = kept;
    if (material != nullptr)
        return material;
    Shader* shader = dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, "Internal-BlitCopy.shader"));
    if (shader == nullptr)
        return nullptr;
    material = Material::CreateFromShader(shader, 61);
    kept = PPtr<Material>(material);
    return material;
}

// Draws the source over the whole active target with the blit-copy material.
void BlitCopyIntoActive(GfxDevice& device, RenderTexture* source)
{
    Material* material = CubemapBlitCopyMaterial();
    if (material == nullptr || source == nullptr)
        return;
    material->SetTexture(PropertyNameToIndex("_MainTex"), source->GetInstanceID());
    Shader* shader = material->GetShader();
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (material->SetPass(0, globals, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0) == nullptr || material->LastPassSkipped())
        return;
    ApplyGfxShaderValues(material->GetProperties(), globals);
    DeviceMatricesGuard matrices(device);
    LoadFullScreenOrthoMatrix(0, device);
    DrawFullScreenQuad(device, GetGfxShaderChannelAssigns(), false, 1.0f, 1.0f);
}
} // namespace

bool Camera::RenderToCubemap(Texture* texture, int faceMask)
{
    GfxDevice& device = GetGfxDevice();
    int colorFormat = device.GetDefaultRTFormat();
    Cubemap* cubemap = dynamic_object_cast<Cubemap>(texture);
    RenderTexture* cubeTarget = dynamic_object_cast<RenderTexture>(texture);
    int antiAliasing = 1;
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            LogMessage("Unable to render to cubemap, make sure it's marked as'Readable'", 0, __FILE__, __LINE__, kModeError, 0);
            return false;
        }
        const int format = cubemap->GetTextureFormat();
        if (format != kTexFormatARGB32 && format != kTexFormatRGB24 && format != -1)
        {
            LogMessage("Unsupported cubemap format - needs to be ARGB32 or RGB24", 0, __FILE__, __LINE__, kModeError, GetInstanceID());
            return false;
        }
    }
    else if (cubeTarget != nullptr)
    {
        if (cubeTarget->GetDimension() != kTexDimCube)
        {
            LogMessage("Render texture must be a cubemap", 0, __FILE__, __LINE__, kModeError, GetInstanceID());
            return false;
        }
        colorFormat = cubeTarget->GetColorFormat();
        antiAliasing = cubeTarget->GetAntiAliasing();
    }
    else
    {
        LogMessage("A valid Cubemap texture or render texture must be provided", 0, __FILE__, __LINE__, kModeError, GetInstanceID());
        return false;
    }
    if (!gGraphicsCaps.hasRenderToTexture || !RenderTexture::IsEnabled())
        return false;
    const bool begun = !device.IsInsideFrame();
    if (begun)
        device.BeginFrame();
    if (RendererScene* scene = GetRendererScenePtr())
        scene->UpdateDirtyBounds();

    const int size = texture->GetDataWidth();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* temporary = pool != nullptr ? pool->Get(size, size, 2, colorFormat, 0, kRTReadWriteDefault, antiAliasing) : nullptr;
    if (temporary == nullptr)
    {
        LogMessage("Error while rendering to cubemap - failed to get temporary render texture", 0, __FILE__, __LINE__, kModeError, 0);
        if (begun)
            device.EndFrame();
        return false;
    }

    // The device state and the camera's own settings come back afterwards.
    CameraManager* manager = GetCameraManagerPtr();
    Camera* previous = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    RenderTexture* previousActive = RenderTexture::GetActive();
    const RectInt viewport = device.GetViewport();
    const Matrix4x4f view = device.GetViewMatrix(), world = device.GetWorldMatrix(), projection = device.GetProjectionMatrix();
    if (manager != nullptr)
        manager->SetCurrentCamera(this);
    RenderTexture* savedTarget = GetTargetTexture();
    const int savedPath = m_RenderingPath;
    const float savedAspect = m_Aspect, savedFov = m_FieldOfView;
    const bool savedAspectFromViewport = m_AspectFromViewport;
    m_FieldOfView = 90.0f;
    MarkProjectionDirty();
    SetTargetTexture(temporary);
    SetAspect(1.0f);
    if (m_RenderingPath == kRenderPathDeferredLighting || m_RenderingPath == kRenderPathDeferredShading)
        m_RenderingPath = kRenderPathForward;
    device.SetInvertWinding(true);

    for (int face = 0; face < 6; ++face)
    {
        if ((faceMask & (1 << face)) == 0)
            continue;
        RenderTexture::SetActive(temporary);
        SetViewMatrix(CubemapFaceView(face, GetPosition()));
        CullingOutput output;
        CullWithReplacement(nullptr, "", output);
        Render(output, nullptr, kRenderFlagExplicitShaderReplace | kRenderFlagSetRenderTarget);
        if (cubemap != nullptr)
        {
            RenderTexture::SetActive(temporary);
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, device.GetInvertProjectionMatrix(), false);
        }
        else
        {
            RenderTexture::SetActive(cubeTarget, 0, face, 0);
            BlitCopyIntoActive(device, temporary);
        }
        output.WaitForJobs();
    }

    m_RenderingPath = savedPath;
    ResetViewMatrix();
    m_FieldOfView = savedFov;
    MarkProjectionDirty();
    SetTargetTexture(savedTarget);
    m_Aspect = savedAspect;
    m_AspectFromViewport = savedAspectFromViewport;
    if (manager != nullptr)
        manager->SetCurrentCamera(previous);
    RenderTexture::SetActive(previousActive);
    device.SetViewport(viewport);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    UpdateCameraClipPlanes(device);
    device.SetInvertWinding(false);
    pool->Release(temporary);
    if (cubemap != nullptr)
    {
        cubemap->SetStoredAsSRGB(true);
        cubemap->RebuildMipsAndUpload();
    }
    if (begun)
        device.EndFrame();
    return true;
}
