#include "ScriptingAPI/UI/RawImage.h"

#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"

namespace ZorvoEngine::UI
{
ZORVO_DEFINE_UI_CLASS(RawImage)
{
    ZORVO_FIELDS(ZORVO_UI_RAW_IMAGE_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(get_texture)
    ZORVO_METHOD(set_texture)
}

void RawImage::Ctor()
{
    MaskAwareGraphic::Ctor();
    m_UVRect = Rect::Make(0.0f, 0.0f, 1.0f, 1.0f);
    m_LegacyMeshPath = false;
}

void RawImage::set_texture(const Ref<Texture>& value)
{
    if (m_Texture == value)
        return;
    m_Texture = value;
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect == value)
        return;
    m_UVRect = value;
    MarkVerticesDirty();
}

Ref<Texture> RawImage::get_mainTexture()
{
    if (m_Texture)
        return m_Texture;
    Ref<Material> material = get_material();
    if (material)
        if (Ref<Texture> texture = CheckedCast<Texture>(material->get_mainTexture()))
            return texture;
    return WhiteTexture();
}

void RawImage::MatchNativeSize()
{
    Ref<Texture> texture = get_mainTexture();
    if (!texture)
        return;
    const int32_t w = Mathf::RoundToInt(float(texture->get_width()) * m_UVRect.m_Width);
    const int32_t h = Mathf::RoundToInt(float(texture->get_height()) * m_UVRect.m_Height);
    Ref<RectTransform> rect = get_rectTransform();
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{float(w), float(h)});
}

void RawImage::OnPopulateMesh(VertexHelper& vertices)
{
    Ref<Texture> texture = get_mainTexture();
    vertices.Clear();
    if (!texture)
        return;
    AppendRectQuad(vertices, PixelSnappedRect(), Color32::FromColor(get_color()), m_UVRect);
}

bool RawImage::FillInPlace(InPlaceGeometry& geometry, const InPlaceRead& read)
{
    if (GetClass() != RawImage::StaticClass())
        return false;
    geometry.Clear();
    if (get_mainTexture())
        AppendRectQuad(geometry, read.rect, Color32::FromColor(get_color()), m_UVRect);
    return true;
}
} // namespace ZorvoEngine::UI
