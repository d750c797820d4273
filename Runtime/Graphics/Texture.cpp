#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <map>
#include <type_traits>
#include <vector>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Utilities/ChangeValue.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(Texture)

namespace
{
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
int gAnisoMode = Texture::kAnisoPerTexture;
constexpr int kForcedAnisoMin = 9;
constexpr int kForcedAnisoMax = 16;
int gMasterTextureLimit = 0;
TextureReloadHook gProceduralReloadHook = nullptr;
SpriteRenderDataHook gSpriteInvalidateHook = nullptr;

typedef std::map<TextureID, Texture*, std::less<TextureID>, stl_allocator<std::pair<const TextureID, Texture*>, kMemTexture>>
    TextureObjectMap;
TextureObjectMap& ObjectMap()
{
    static TextureObjectMap map;
    return map;
}

TextureID NewTextureID()
{
    return IsGfxDeviceCreated() ? GetGfxDevice().CreateTextureID() : 0;
}

void CollectTextures(std::vector<Object*>& textures, bool sorted)
{
    FindObjectsOfType(ClassID_Texture, textures, sorted);
}

void AfterTextureReload(bool unload, bool load)
{
    if (gProceduralReloadHook != nullptr)
        gProceduralReloadHook(unload, load);
    if (gSpriteInvalidateHook != nullptr)
        gSpriteInvalidateHook();
}
}

void TextureSettings::Clamp()
{
    filterMode = std::clamp(filterMode, 0, 2);
    wrapMode = std::clamp(wrapMode, 0, 1);
}

Texture::Texture(int memLabel) : NamedObject(memLabel), m_TextureID(NewTextureID())
{
}

Texture::~Texture()
{
}

void Texture::CleanupBeforeDestroy()
{
    if (m_TextureID != 0)
    {
        TextureObjectIdMapErase(m_TextureID);
        if (IsGfxDeviceCreated())
            GetGfxDevice().FreeTextureID(m_TextureID);
        m_TextureID = 0;
    }
    NamedObject::CleanupBeforeDestroy();
}

void Texture::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_TextureSettings.Clamp();
}

void Texture::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

bool Texture::ExtractImage(ImageDescriptor&, int) const
{
    return false;
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplyTextureSettings(TextureID id, int dimension, const TextureSettings& settings, bool hasMips,
                                   int colorSpace)
{
    if (!IsGfxDeviceCreated() || id == 0)
        return;
    int aniso = 1;
    if (settings.filterMode != 0 && settings.aniso != 0)
        aniso = std::max(std::min(settings.aniso, gUserMaxAniso), gUserMinAniso);
    GetGfxDevice().SetTextureParams(id, TextureDimension(dimension), settings.filterMode, settings.wrapMode, aniso,
                                    settings.mipBias, hasMips, colorSpace);
}

void Texture::ApplySettings()
{
    ApplyTextureSettings(m_TextureID, GetDimension(), m_TextureSettings, HasMipMap(), GetActiveTextureColorSpace());
}

void Texture::GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = gUserMinAniso;
    maximum = gUserMaxAniso;
}

void Texture::SetAnisoLimits(int minimum, int maximum)
{
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
    if (gUserMinAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (gUserMaxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
}

void Texture::SetAnisoMode(int mode, bool force)
{
    if (mode == gAnisoMode && !force)
        return;
    gAnisoMode = mode;
    if (mode == kAnisoForced)
        SetAnisoLimits(kForcedAnisoMin, kForcedAnisoMax);
    else if (mode == kAnisoDisabled)
        SetAnisoLimits(1, 1);
    else
        SetAnisoLimits(1, 16);
    std::vector<Object*> textures;
    CollectTextures(textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int Texture::GetAnisoMode()
{
    return gAnisoMode;
}

void Texture::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == gMasterTextureLimit)
        return;
    gMasterTextureLimit = limit;
    if (!reload)
        return;
    std::vector<Object*> textures;
    CollectTextures(textures, false);
    for (Object* object : textures)
    {
        if (object->GetClassID() == ClassID_ProceduralTexture)
            continue;
        Texture* texture = static_cast<Texture*>(object);
        texture->ReleaseGpuTexture(false);
        texture->RestoreGpuTexture();
    }
    AfterTextureReload(true, true);
}

int Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnload)
{
    std::vector<Object*> textures;
    CollectTextures(textures, true);
    std::vector<int> ids;
    ids.reserve(textures.size());
    for (Object* object : textures)
        ids.push_back(object->GetInstanceID());
    for (int id : ids)
    {
        // A reload may destroy other objects: resolve each one again.
        Texture* texture = dynamic_object_cast<Texture>(DerefInstanceID(id));
        if (texture == nullptr || texture->GetClassID() == ClassID_ProceduralTexture)
            continue;
        if (unload)
            texture->ReleaseGpuTexture(forceUnload);
        if (load)
            texture->RestoreGpuTexture();
    }
    AfterTextureReload(unload, load);
}

void Texture::SetFilterMode(int mode)
{
    if (ChangeValue(m_TextureSettings.filterMode, mode))
        ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (ChangeValue(m_TextureSettings.wrapMode, mode))
        ApplySettings();
}

void Texture::SetMipBias(float bias)
{
    if (ChangeValue(m_TextureSettings.mipBias, bias))
        ApplySettings();
}

void Texture::SetUsageMode(int mode)
{
    if (ChangeValue(m_UsageMode, mode))
        ApplySettings();
}

void Texture::SetStoredAsSRGB(bool sRGB)
{
    const int value = sRGB ? 1 : 0;
    if (m_ColorSpace == value)
        return;
    m_ColorSpace = value;
    ApplySettings();
}

int GetNPOTTextureSupport()
{
    return gGraphicsCaps.npotSupport;
}

bool IsNPOTSupported(bool hasMipMaps)
{
    const int support = GetNPOTTextureSupport();
    return hasMipMaps ? support == 2 : support >= 1;
}

void TextureObjectIdMapInsert(TextureID id, Texture* texture)
{
    if (id != 0)
        ObjectMap()[id] = texture;
}

void TextureObjectIdMapErase(TextureID id)
{
    ObjectMap().erase(id);
}

Texture* TextureObjectIdMapFind(TextureID id)
{
    TextureObjectMap& map = ObjectMap();
    auto it = map.find(id);
    return it != map.end() ? it->second : nullptr;
}

size_t TextureObjectIdMapSize()
{
    return ObjectMap().size();
}

void SetProceduralTextureReloadHook(TextureReloadHook hook)
{
    gProceduralReloadHook = hook;
}

void SetSpriteRenderDataInvalidateHook(SpriteRenderDataHook hook)
{
    gSpriteInvalidateHook = hook;
}
