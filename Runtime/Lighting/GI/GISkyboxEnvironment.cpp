#include "Runtime/Lighting/GI/GISkyboxEnvironment.h"

#include <vector>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Lighting/GI/GIEnvironment.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"

namespace
{
// View rows per cube face (+X, -X, +Y, -Y, +Z, -Z).
const Vector3f kFaceAxes[6][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};
// The six-pass sky's pass (and cube side) seen on each face.
const int kFacePass[6] = {2, 3, 4, 5, 0, 1};
} // namespace

bool RenderSkyboxEnvironment(const RenderSettings& settings, int resolution, float* texels)
{
    Material* material = PPtr<Material>::Deref(settings.GetSkyboxMaterialInstanceID());
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
    if (texels == nullptr || resolution <= 0 || form == nullptr || form->subShaders.empty() || !IsGfxDeviceCreated() ||
        !RenderTexture::IsEnabled())
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* target = nullptr;
    int readFormat = 5;
    if (pool != nullptr && gGraphicsCaps.supportsRenderTextureFormat[2])
    {
        target = pool->Get(resolution, resolution, 1, 2, 0, 0, 1);
        readFormat = 6;
    }
    if (target == nullptr && pool != nullptr)
    {
        target = pool->Get(resolution, resolution, 1, 0, 0, 0, 1);
        readFormat = 5;
    }
    if (target == nullptr)
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    RenderTexture* previous = RenderTexture::GetActive();
    DeviceMatricesGuard matrices(device);
    RenderTexture::SetActive(target, 0, -1, 0);
    device.SetInvertWinding(true);
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device.SetProjectionMatrix(projection);
    Vector3f sunDirection(0, 0, -1);
    if (const Light* sun = settings.GetSun())
        sunDirection = sun->GetWorldForward();
    SetGlobalShaderVector("_WorldSpaceLightPos0", Vector4f(sunDirection.x, sunDirection.y, sunDirection.z, 0));
    SetGlobalShaderVector("_LightColor0", Vector4f(0, 0, 0, 0));

    const size_t texelBytes = readFormat == 6 ? 16 : 4;
    std::vector<uint8_t> pixels(size_t(resolution) * size_t(resolution) * texelBytes);
    const Quillon::SubShader& sub = form->GetActiveSubShader();
    for (int face = 0; face < 6; ++face)
    {
        Matrix4x4f view;
        view.SetBasisTransposed(kFaceAxes[face][0], kFaceAxes[face][1], kFaceAxes[face][2]);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(Matrix4x4f::identity);
        device.Clear(7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        DrawSkyboxGeometry(*material, sub, kFacePass[face]);
        ImageDescriptor image = ImageView(readFormat, resolution, resolution, int(size_t(resolution) * texelBytes),
                                          pixels.data());
        if (device.ReadbackImage(image, 0, 0, resolution, resolution, 0, 0))
            ConvertEnvironmentFace(texels, settings.GetAmbientIntensity(), image, face);
    }
    device.SetInvertWinding(false);
    RenderTexture::SetActive(previous);
    pool->Release(target);
    if (beganFrame)
        device.EndFrame();
    return true;
}
