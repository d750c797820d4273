#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Graphics/ClearQuadHook.h"

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureResourceReload.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/ProceduralTexture.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Runtime/Textures/TargetClear.h"
#include "Runtime/Shaders/PropertySheet.h"

namespace
{
// What a material binds for a texture instance ID: its device id, dimension and sizes.
bool QueryTextureForMaterial(int instanceID, Quillon::ShaderTextureInfo& info)
{
    Texture* texture = dynamic_object_cast<Texture>(DerefInstanceID(instanceID));
    if (texture == nullptr)
        return false;
    info.textureID = int32_t(texture->GetTextureID());
    info.dimension = texture->GetDimension();
    info.texelWidth = texture->GetTexelSizeX();
    info.texelHeight = texture->GetTexelSizeY();
    info.width = texture->GetGLWidth();
    info.height = texture->GetGLHeight();
    info.usage = texture->GetUsageMode();
    info.colorSpace = texture->GetStoredColorSpace();
    return true;
}
} // namespace

void BindGlobalTextureProperty(Texture& texture, int32_t propertyName)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    Quillon::ShaderTextureInfo info;
    if (globals.sheet == nullptr || !QueryTextureForMaterial(texture.GetInstanceID(), info))
        return;
    globals.sheet->SetTextureWithScaleAndOffset(propertyName, &info, 1.0f, 1.0f, 0.0f, 0.0f);
}

void RegisterTextureClasses()
{
    RegisterTexture2DClass();
    RegisterRenderTextureClass();
    RegisterCubemapClass();
    RegisterTexture3DClasses();
    RegisterSpriteClass();
    RegisterSubstanceArchiveClass();
    RegisterProceduralMaterialClass();
    RegisterProceduralTextureClass();
    SetMaterialTextureQuery(&QueryTextureForMaterial);
    SetGlobalTexturePropertyHook(&BindGlobalTextureProperty);
    // A device that lost its resources rebuilds the shaders through this.
    SetShaderReloadHook(&Shader::ReloadAllShaders);
    // A device that cannot clear inside an open pass draws the clear quad.
    SetClearQuadHook([](uint32_t flags, const ColorRGBAf& color, float depth, int) { ClearWithQuad(flags, color, depth, nullptr); });
}
