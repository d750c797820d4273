#include "Runtime/Text/TextMesh.h"
#include "Runtime/Serialization/StoredBoolByte.h"

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Utilities/UTFConversion.h"

#include <algorithm>

namespace
{
using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMesh;

constexpr int kTextMeshOwnMeshHideFlags = 61;
int gBuiltinTextFontID = 0;
bool gBuiltinTextFontFetched = false;
dynamic_array<TextMesh*>* gLoadedTextMeshes = nullptr;

dynamic_array<TextMesh*>& LoadedTextMeshes()
{
    if (gLoadedTextMeshes == nullptr)
        gLoadedTextMeshes = ZORVO_NEW(dynamic_array<TextMesh*>, kMemFont)(kMemFont);
    return *gLoadedTextMeshes;
}

MeshRenderer* TextMeshRendererOf(const Zorvo::Component& component);

// A renderer being added hears of itself before it gets the one empty material slot every added
// renderer receives (the slot is made right after this message); the text mesh makes that slot now so
// the font's material lands in it.
void TextMeshHandleDidAddComponent(Zorvo::Component& receiver, int, MessageData& data)
{
    MeshRenderer* renderer = TextMeshRendererOf(receiver);
    if (renderer != nullptr && data.GetPointer() == static_cast<Zorvo::Component*>(renderer) &&
        renderer->GetMaterialCount() == 0 && receiver.GetGameObjectPtr()->IsActiveInHierarchy())
        renderer->SetMaterialCount(1);
    static_cast<TextMesh&>(receiver).SetupRenderer();
}

void TextMeshRefreshUsers() { TextMesh::ApplyToAllTextMeshes(); }

MeshRenderer* TextMeshRendererOf(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<MeshRenderer*>(go->GetComponentExactClassID(ClassID_MeshRenderer)) : nullptr;
}

// The text as UTF-16 (malformed UTF-8 becomes U+FFFD).
dynamic_array<uint16_t> TextMeshUtf16(const std::string& text)
{
    dynamic_array<uint16_t> units(kMemTempAlloc);
    units.resize_uninitialized(text.size() + 1);
    int count = 0;
    if (!text.empty())
        ConvertUTF8toUTF16(text.data(), text.size(), units.data(), count);
    units.resize_uninitialized(size_t(std::max(count, 0)));
    return units;
}
} // namespace

Font* GetBuiltinTextFont()
{
    if (!gBuiltinTextFontFetched)
    {
        gBuiltinTextFontFetched = true;
        Object* resource = GetBuiltinResourceManager().GetResource(ClassID_Font, "Arial.ttf");
        Font* font = dynamic_object_cast<Font>(resource);
        gBuiltinTextFontID = font != nullptr ? font->GetInstanceID() : 0;
    }
    return gBuiltinTextFontID != 0 ? dynamic_object_cast<Font>(FindObjectInRegistry(gBuiltinTextFontID)) : nullptr;
}

namespace TextRenderingPrivate
{
IMPLEMENT_OBJECT_CLASS(TextMesh)

TextMesh::TextMesh(int memLabel)
    : Zorvo::Component(memLabel), m_OffsetZ(0.0f), m_CharacterSize(1.0f), m_LineSpacing(1.0f), m_Anchor(0),
      m_Alignment(0), m_TabSize(4.0f), m_FontSize(0), m_FontStyle(0), m_RichText(true),
      m_Color(0xFF, 0xFF, 0xFF, 0xFF)
{
    LoadedTextMeshes().push_back(this);
}

TextMesh::~TextMesh()
{
    dynamic_array<TextMesh*>& loaded = LoadedTextMeshes();
    loaded.erase(std::remove(loaded.begin(), loaded.end(), this), loaded.end());
}

void TextMesh::InitializeClass()
{
    RegisterMessageHandler(ClassID_TextMesh, kOnDidAddComponent, &TextMeshHandleDidAddComponent, ClassID_Component);
    RegisterFontTextUsersRefresh(&TextMeshRefreshUsers);
}

void TextMesh::CleanupClass()
{
    UnregisterFontTextUsersRefresh(&TextMeshRefreshUsers);
    gBuiltinTextFontFetched = false;
    gBuiltinTextFontID = 0;
}

void TextMesh::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::CleanupBeforeDestroy()
{
    if (Mesh* mesh = dynamic_object_cast<Mesh>(FindObjectInRegistry(m_MeshID)))
        DeleteObject(mesh);
    m_MeshID = 0;
    Super::CleanupBeforeDestroy();
}

void TextMesh::PostLoad(int mode)
{
    Super::PostLoad(mode);
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy())
    {
        SetupRenderer();
        ApplyToMesh();
    }
}

void TextMesh::SetFont(Font* font) { m_Font = PPtr<Font>(font); }

Mesh* TextMesh::GetMesh()
{
    if (Mesh* mesh = dynamic_object_cast<Mesh>(FindObjectInRegistry(m_MeshID)))
        return mesh;
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->ResetToDefaults();
    mesh->PostLoad(4);
    mesh->SetHideFlags(kTextMeshOwnMeshHideFlags);
    m_MeshID = mesh->GetInstanceID();
    return mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return GetBuiltinTextFont();
}

void TextMesh::SetupRenderer()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    MeshRenderer* renderer = TextMeshRendererOf(*this);
    if (renderer == nullptr)
        return;
    if (Mesh* mesh = GetMesh())
        renderer->SetSharedMeshID(mesh->GetInstanceID());
    if (renderer->GetMaterialCount() >= 1 && static_cast<Material*>(PPtr<Material>(renderer->GetMaterialID(0))) == nullptr)
    {
        Font* font = GetFont();
        Material* material = font != nullptr ? font->GetMaterial() : nullptr;
        renderer->SetMaterialIDAt(material != nullptr ? material->GetInstanceID() : 0, 0);
    }
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    const dynamic_array<uint16_t> text = TextMeshUtf16(m_Text);
    Font* font = GetFont();
    CachedTextMesh* entry = GetCachedTextMesh(text.data(), int(text.size()), font, m_Anchor, m_Alignment, m_RichText,
                                              false, m_Color, m_FontSize, 0.0f, m_TabSize, m_LineSpacing, 1.0f,
                                              m_FontStyle);
    if (entry == nullptr || entry->GetMesh() == nullptr)
        return;
    if (font == nullptr)
        font = GetBuiltinTextFont();
    const float w = entry->GetBounds().width, h = entry->GetBounds().height;
    const Vector2f offset = entry->GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    float x = offset.x;
    if (m_Alignment == 1)
        x = offset.x + w / 2.0f;
    else if (m_Alignment == 2)
        x = offset.x + w;
    const float s = m_CharacterSize * (font != nullptr ? font->GetPixelScale() : 1.0f);
    // Layout lines run downwards; the y flip turns them into world space.
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x * s, offset.y * s, m_OffsetZ));
    matrix.Scale(Vector3f(s, -s, s));
    mesh->CopyTransformed(*entry->GetMesh(), matrix);
    AABB bounds;
    TransformAABBByMatrix(entry->GetMesh()->GetBounds(), matrix, bounds);
    mesh->SetBounds(bounds);
    if (MeshRenderer* renderer = TextMeshRendererOf(*this))
        renderer->SetSharedMeshID(mesh->GetInstanceID());
}

void TextMesh::ApplyToAllTextMeshes()
{
    // A copy: laying text out may load objects.
    dynamic_array<TextMesh*> loaded(kMemTempAlloc);
    loaded.assign(LoadedTextMeshes().begin(), LoadedTextMeshes().end());
    for (TextMesh* textMesh : loaded)
        textMesh->ApplyToMesh();
}

template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    TransferBoolByte(transfer, m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}
IMPLEMENT_OBJECT_SERIALIZE(TextMesh)
} // namespace TextRenderingPrivate
