#include "Runtime/Textures/TextureClasses.h"

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Sprites/Sprite.h"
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
}

void RegisterTextureClasses()
{
    RegisterTexture2DClass();
    RegisterRenderTextureClass();
    RegisterCubemapClass();
    RegisterTexture3DClasses();
    RegisterSpriteClass();
    SetMaterialTextureQuery(&QueryTextureForMaterial);
}
