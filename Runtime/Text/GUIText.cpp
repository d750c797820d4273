#include "Runtime/Text/GUIText.h"
#include "Runtime/Serialization/StoredBoolByte.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/ShaderBridge/MaterialPasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/UTFConversion.h"

#include <algorithm>
#include <cmath>

namespace
{
using TextRenderingPrivate::Font;

// The built-in font as GUI texts see it: fetched once, with its messages on that first fetch.
bool gGUITextDefaultFetched = false;
int gGUITextDefaultFontID = 0;
int gGUITextDefaultMaterialID = 0;

void GUITextFetchDefaultFont()
{
    if (gGUITextDefaultFetched)
        return;
    gGUITextDefaultFetched = true;
    Font* font = dynamic_object_cast<Font>(GetBuiltinResourceManager().GetResource(ClassID_Font, "Arial.ttf"));
    if (font == nullptr)
    {
        ErrorString("Couldn't load default font!");
        return;
    }
    Material* material = font->GetMaterial();
    if (material == nullptr)
    {
        ErrorString("Couldn't load default font material!");
        return;
    }
    gGUITextDefaultFontID = font->GetInstanceID();
    gGUITextDefaultMaterialID = material->GetInstanceID();
}

Transform* GUITextTransformOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}
} // namespace

namespace TextRenderingPrivate
{
IMPLEMENT_OBJECT_CLASS(GUIText)

GUIText::GUIText(int memLabel)
    : GUIElement(memLabel), m_Anchor(0), m_Alignment(0), m_PixelOffset(0.0f, 0.0f), m_LineSpacing(1.0f),
      m_TabSize(4.0f), m_FontSize(0), m_FontStyle(0), m_Color(0xFF, 0xFF, 0xFF, 0xFF), m_PixelCorrect(true),
      m_RichText(true)
{
}

void GUIText::CleanupClass()
{
    gGUITextDefaultFetched = false;
    gGUITextDefaultFontID = 0;
    gGUITextDefaultMaterialID = 0;
}

void GUIText::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Anchor = 0;
    m_Alignment = 0;
    m_PixelCorrect = true;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

void GUIText::SetFont(Font* font) { m_Font = PPtr<Font>(font); }
void GUIText::SetMaterial(Material* material) { m_Material = PPtr<Material>(material); }

void GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font;
    material = m_Material;
    if (material == nullptr && font != nullptr)
        material = font->GetMaterial();
    if (font != nullptr && material != nullptr)
        return;
    GUITextFetchDefaultFont();
    if (font == nullptr)
        font = dynamic_object_cast<Font>(FindObjectInRegistry(gGUITextDefaultFontID));
    if (material == nullptr)
        material = dynamic_object_cast<Material>(FindObjectInRegistry(gGUITextDefaultMaterialID));
}

CachedTextMesh* GUIText::LookUpText(Font& font)
{
    dynamic_array<uint16_t> text(kMemTempAlloc);
    text.resize_uninitialized(m_Text.size() + 1);
    int count = 0;
    ConvertUTF8toUTF16(m_Text.data(), m_Text.size(), text.data(), count);
    return GetCachedTextMesh(text.data(), count, &font, m_Anchor, m_Alignment, m_RichText, m_PixelCorrect, m_Color,
                             m_FontSize, 0.0f, m_TabSize, m_LineSpacing, 1.0f, m_FontStyle);
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return;
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    if (font == nullptr || material == nullptr)
        return;
    CachedTextMesh* entry = LookUpText(*font);
    Mesh* mesh = entry != nullptr ? entry->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    DeviceMatricesGuard guard(device);
    const float w = entry->GetBounds().width, h = entry->GetBounds().height;
    const Vector2f offset = entry->GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    float x = offset.x;
    if (m_Alignment == 1)
        x = offset.x + (m_PixelCorrect ? std::floor(w / 2.0f + 0.5f) : w / 2.0f);
    else if (m_Alignment == 2)
        x = offset.x + w;
    Transform* transform = GUITextTransformOf(*this);
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    Matrix4x4f world;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
        const float px = std::floor(p.x * cameraRect.width + m_PixelOffset.x + 0.5f);
        const float py = std::floor(p.y * cameraRect.height + m_PixelOffset.y + 0.5f);
        world.SetTranslate(Vector3f(px, py, 0.0f));
        world.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        world.Translate(Vector3f(x, -offset.y, 0.0f));
    }
    else
    {
        LoadFullScreenOrthoMatrix(0, device, -1.0f, 100.0f);
        const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
        const float k = font->GetPixelScale();
        const float j = scale.x * k * 0.05f, q = scale.y * k * -0.05f;
        world.SetTranslate(Vector3f(p.x + x * j, p.y - offset.y * q, 0.0f));
        world.Scale(Vector3f(j, q, 1.0f));
    }
    device.SetWorldMatrix(world);

    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    const int subMeshes = int(mesh->GetSubMeshCount());
    DrawMaterialPasses(*material, globals, [&](const Quillon::ChannelAssigns& channels) {
        for (int subMesh = 0; subMesh < subMeshes; ++subMesh)
            DrawUtil::DrawMeshRaw(channels, *mesh, subMesh);
    });
}

Rectf GUIText::GetScreenRect(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    if (font == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    CachedTextMesh* entry = LookUpText(*font);
    if (entry == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    ScreenManager* screen = GetScreenManagerPtr();
    const float W = screen != nullptr ? float(screen->Width()) : cameraRect.width;
    const float H = screen != nullptr ? float(screen->Height()) : cameraRect.height;
    Transform* transform = GUITextTransformOf(*this);
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    const float w = entry->GetBounds().width, h = entry->GetBounds().height;
    const Vector2f offset = entry->GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    Rectf r;
    if (m_PixelCorrect)
    {
        r = Rectf(offset.x + std::floor(m_PixelOffset.x + W * p.x + 0.5f),
                  offset.y + std::floor(H * p.y + m_PixelOffset.y + 0.5f), w, -h);
    }
    else
    {
        const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
        const float k = font->GetPixelScale();
        const float f = scale.x * k * 0.05f, g = scale.y * k * -0.05f;
        r = Rectf((p.x + offset.x * f) * W, (p.y - offset.y * g) * H, w * f * W, h * g * H);
    }
    if (r.height < 0.0f)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", 0x800);
    transfer.Transfer(m_Anchor, "m_Anchor", 0x800);
    transfer.Transfer(m_Alignment, "m_Alignment", 0x800);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    TransferBoolByte(transfer, m_PixelCorrect, "m_PixelCorrect");
    TransferBoolByte(transfer, m_RichText, "m_RichText");
    transfer.Align();
}
IMPLEMENT_OBJECT_SERIALIZE(GUIText)
} // namespace TextRenderingPrivate

void RegisterTextComponentClasses()
{
    using TextRenderingPrivate::GUIText;
    using TextRenderingPrivate::TextMesh;
    SetClassImplementation(ClassID_TextMesh, &TextMesh::ProduceInstance, int(sizeof(TextMesh)), &TextMesh::InitializeClass,
                           nullptr, &TextMesh::CleanupClass);
    SetClassImplementation(ClassID_GUIText, &GUIText::ProduceInstance, int(sizeof(GUIText)), nullptr, nullptr,
                           &GUIText::CleanupClass);
}
