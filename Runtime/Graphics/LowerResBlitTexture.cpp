#include "Runtime/Graphics/LowerResBlitTexture.h"

#include "Runtime/Graphics/GfxDevice.h"

LowerResBlitTexture::~LowerResBlitTexture()
{
    // The device texture belongs to the screen: only its mapping to this id goes away.
    if (m_TextureID != 0 && IsGfxDeviceCreated())
        GetGfxDevice().UnregisterNativeTexture(m_TextureID);
}

LowerResBlitTexture* LowerResBlitTexture::Create(int width, int height)
{
    LowerResBlitTexture* texture = static_cast<LowerResBlitTexture*>(ConstructObject<LowerResBlitTexture>(kMemTexture));
    if (texture == nullptr)
        return nullptr;
    texture->AssignNewInstanceID();
    texture->SetHideFlags(61);
    texture->SetSize(width, height);
    return texture;
}
