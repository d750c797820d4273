#include "ScriptingAPI/UI/Image.h"

#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/GraphicRecords.h"
#include "Runtime/Sprites/Sprite.h"

#include <cmath>

ZORVO_DEFINE_ENUM(ZorvoEngine::UI::ImageType, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Image/Type")
{
    ZORVO_ENUM_VALUE(Simple)
    ZORVO_ENUM_VALUE(Sliced)
    ZORVO_ENUM_VALUE(Tiled)
    ZORVO_ENUM_VALUE(Filled)
}

ZORVO_DEFINE_ENUM(ZorvoEngine::UI::FillMethod, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Image/FillMethod")
{
    ZORVO_ENUM_VALUE(Horizontal)
    ZORVO_ENUM_VALUE(Vertical)
    ZORVO_ENUM_VALUE(Radial90)
    ZORVO_ENUM_VALUE(Radial180)
    ZORVO_ENUM_VALUE(Radial360)
}

namespace ZorvoEngine::UI
{
using System::String;
using Sprites::DataUtility;

ZORVO_DEFINE_UI_CLASS(Image)
{
    ZORVO_FIELDS(ZORVO_UI_IMAGE_FIELDS)
    ZORVO_CTOR()
    b.Interface(ISerializationCallbackReceiver::StaticClass());
    b.Interface(ISizeSource::StaticClass());
    b.Interface(IRaycastHitFilter::StaticClass());
    ZORVO_METHOD(get_sprite)
    ZORVO_METHOD(set_sprite)
    ZORVO_METHOD(get_fillAmount)
    ZORVO_METHOD(set_fillAmount)
}

void Image::Ctor()
{
    MaskAwareGraphic::Ctor();
    m_Type = ImageType::Simple;
    m_FillCenter = true;
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1.0f;
    m_FillClockwise = true;
    m_FillOrigin = 0;
    m_EventAlphaThreshold = 1.0f;
    m_LegacyMeshPath = false;
}

void Image::set_sprite(const Ref<Sprite>& value)
{
    if (PropertySetHelper::SetReference(m_Sprite, value))
    {
        ForgetRecordFields();
        MarkAllDirty();
    }
}

void Image::set_overrideSprite(const Ref<Sprite>& value)
{
    if (PropertySetHelper::SetReference(m_OverrideSprite, value))
    {
        ForgetRecordFields();
        MarkAllDirty();
    }
}

void Image::set_type(ImageType value)
{
    if (PropertySetHelper::SetValue(m_Type, value))
    {
        ForgetRecordFields();
        MarkVerticesDirty();
    }
}

void Image::set_preserveAspect(bool value)
{
    if (PropertySetHelper::SetValue(m_PreserveAspect, System::Boolean(value)))
    {
        ForgetRecordFields();
        MarkVerticesDirty();
    }
}

void Image::set_fillCenter(bool value)
{
    if (PropertySetHelper::SetValue(m_FillCenter, System::Boolean(value)))
    {
        ForgetRecordFields();
        MarkVerticesDirty();
    }
}

void Image::set_fillMethod(FillMethod value)
{
    if (PropertySetHelper::SetValue(m_FillMethod, value))
    {
        MarkVerticesDirty();
        m_FillOrigin = 0;
    }
}

void Image::set_fillAmount(float value)
{
    if (std::isnan(value))
        return;
    if (PropertySetHelper::SetValue(m_FillAmount, Mathf::Clamp01(value)))
        MarkVerticesDirty();
}

void Image::set_fillClockwise(bool value)
{
    if (PropertySetHelper::SetValue(m_FillClockwise, System::Boolean(value)))
        MarkVerticesDirty();
}

void Image::set_fillOrigin(int32_t value)
{
    if (PropertySetHelper::SetValue(m_FillOrigin, value))
        MarkVerticesDirty();
}

Ref<Texture> Image::get_mainTexture()
{
    if (Ref<Sprite> sprite = get_overrideSprite())
        return sprite->get_texture();
    Ref<Material> material = get_material();
    if (material)
        if (Ref<Texture> texture = CheckedCast<Texture>(material->get_mainTexture()))
            return texture;
    return WhiteTexture();
}

bool Image::get_hasSpriteBorder()
{
    Ref<Sprite> sprite = get_overrideSprite();
    return sprite && sprite->get_border().get_squaredLength() > 0.0f;
}

float Image::get_pixelsPerUnit()
{
    const float spritePixelsPerUnit = m_Sprite ? m_Sprite->get_pixelsPerUnit() : 100.0f;
    Ref<Canvas> canvas = get_canvas();
    const float referencePixelsPerUnit = canvas ? canvas->get_referencePixelsPerUnit() : 100.0f;
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

void Image::OnAfterDeserialize()
{
    // The fields were read in place.
    ForgetRecordFields();
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = std::isnan(m_FillAmount) ? 1.0f : Mathf::Clamp01(m_FillAmount);
}

void Image::MatchNativeSize()
{
    Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
        return;
    const float ppu = get_pixelsPerUnit();
    const Rect r = sprite->get_rect();
    Ref<RectTransform> rect = get_rectTransform();
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{r.m_Width / ppu, r.m_Height / ppu});
    MarkAllDirty();
}

namespace
{
// The size a sprite asks for: its minimum size when sliced or tiled, its rectangle's otherwise.
Vector2 PreferredSpriteSize(const Ref<Sprite>& sprite, ImageType type)
{
    if (type == ImageType::Sliced || type == ImageType::Tiled)
        return DataUtility::GetMinSize(sprite);
    const Rect r = sprite->get_rect();
    return Vector2{r.m_Width, r.m_Height};
}
} // namespace

float Image::get_preferredWidth()
{
    Ref<Sprite> sprite = get_overrideSprite();
    return sprite ? PreferredSpriteSize(sprite, m_Type).x / get_pixelsPerUnit() : 0.0f;
}

float Image::get_preferredHeight()
{
    Ref<Sprite> sprite = get_overrideSprite();
    return sprite ? PreferredSpriteSize(sprite, m_Type).y / get_pixelsPerUnit() : 0.0f;
}

// ---- geometry ----

void Image::OnPopulateMesh(VertexHelper& vertices)
{
    if (!get_overrideSprite())
    {
        Graphic::OnPopulateMesh(vertices);
        return;
    }
    switch (m_Type)
    {
    case ImageType::Simple: GenerateSimpleMesh(vertices, m_PreserveAspect); break;
    case ImageType::Sliced: GenerateSlicedMesh(vertices); break;
    case ImageType::Tiled: GenerateTiledMesh(vertices); break;
    case ImageType::Filled: GenerateFilledMesh(vertices, m_PreserveAspect); break;
    default: vertices.Clear(); break;
    }
}

void Image::AddQuad(VertexHelper& vertices, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax)
{
    AppendImageQuad(vertices, Color32::FromColor(get_color()), min, max, uvMin, uvMax);
}

void Image::AddQuad(VertexHelper& vertices, const Vector3* positions, const Vector3* uvs)
{
    const int32_t n = vertices.get_vertexCount();
    const Color32 c = Color32::FromColor(get_color());
    for (int i = 0; i < 4; ++i)
        vertices.AppendVertex(Vector3{positions[i].x, positions[i].y, 0}, c, Vector2{uvs[i].x, uvs[i].y});
    vertices.AppendTriangle(n, n + 1, n + 2);
    vertices.AppendTriangle(n + 2, n + 3, n);
}

namespace
{
Vector4 FitBordersToRect(Vector4 border, Rect rect)
{
    const float sumX = border.x + border.z;
    if (sumX != 0.0f && rect.m_Width < sumX)
    {
        const float ratio = rect.m_Width / sumX;
        border.x *= ratio;
        border.z *= ratio;
    }
    const float sumY = border.y + border.w;
    if (sumY != 0.0f && rect.m_Height < sumY)
    {
        const float ratio = rect.m_Height / sumY;
        border.y *= ratio;
        border.w *= ratio;
    }
    return border;
}

float ImageLerp(float a, float b, float t)
{
    return a + (b - a) * Mathf::Clamp01(t);
}

// A horizontal or vertical fill keeps the fill amount's share of the span [lo, hi] and of its UVs,
// from the far end when fromFarEnd.
void FillAlongAxis(float& lo, float& hi, float& uvLo, float& uvHi, float amount, bool fromFarEnd)
{
    const float fill = (uvHi - uvLo) * amount;
    if (fromFarEnd)
    {
        lo = hi - (hi - lo) * amount;
        uvLo = uvHi - fill;
    }
    else
    {
        hi = lo + (hi - lo) * amount;
        uvHi = uvLo + fill;
    }
}

// A tile from start, cut at limit: its end, and in uvEnd the UV its far edge shows (uvHi, or the cut
// share of [uvLo, uvHi]).
float ClipTile(float start, float size, float limit, float uvLo, float uvHi, float& uvEnd)
{
    const float end = start + size;
    if (end > limit)
    {
        uvEnd = uvLo + (uvHi - uvLo) * (limit - start) / (end - start);
        return limit;
    }
    uvEnd = uvHi;
    return end;
}
} // namespace

Image::QuadSource Image::ReadQuadSource(bool withBorders)
{
    QuadSource source;
    Ref<Sprite> sprite = get_overrideSprite();
    source.rect = PixelSnappedRect();
    source.colour = Color32::FromColor(get_color());
    source.pivot = get_rectTransform()->get_pivot();
    if (sprite)
    {
        source.spriteRect = sprite->get_rect();
        source.padding = DataUtility::GetPadding(sprite);
        source.outer = DataUtility::GetOuterUV(sprite);
        if (withBorders)
        {
            source.inner = DataUtility::GetInnerUV(sprite);
            source.border = sprite->get_border();
            source.pixelsPerUnit = get_pixelsPerUnit();
        }
    }
    return source;
}

Vector4 Image::PaddingFractions(Vector4 padding, Rect spriteRect)
{
    const int32_t w = Mathf::RoundToInt(spriteRect.m_Width), h = Mathf::RoundToInt(spriteRect.m_Height);
    // A sprite of less than half a pixel has no padding worth a fraction: the whole rect is drawn.
    return Vector4{w > 0 ? padding.x / float(w) : 0.0f, h > 0 ? padding.y / float(h) : 0.0f,
                   w > 0 ? (float(w) - padding.z) / float(w) : 1.0f, h > 0 ? (float(h) - padding.w) / float(h) : 1.0f};
}

Vector4 Image::DrawingRect(const QuadSource& source, bool preserveAspect)
{
    return DrawingEdges(source.rect, Vector2{source.spriteRect.m_Width, source.spriteRect.m_Height}, source.pivot,
                        PaddingFractions(source.padding, source.spriteRect), preserveAspect);
}

Vector4 Image::GetDrawingRect(bool preserveAspect)
{
    return DrawingRect(ReadQuadSource(false), preserveAspect);
}

template<class Sink>
void Image::FillSimple(Sink& vertices, const QuadSource& source, bool preserveAspect)
{
    const Vector4 v = DrawingRect(source, preserveAspect);
    const Vector4 uv = source.outer;
    vertices.Clear();
    AppendImageQuad(vertices, source.colour, Vector2{v.x, v.y}, Vector2{v.z, v.w}, Vector2{uv.x, uv.y}, Vector2{uv.z, uv.w});
}

template<class Sink>
void Image::FillSliced(Sink& vertices, const QuadSource& source, bool fillCenter)
{
    const Vector4 outer = source.outer;
    const Vector4 inner = source.inner;
    const Vector4 padding = source.padding;
    const Vector4 border = source.border;
    const Rect r = source.rect;
    const float ppu = source.pixelsPerUnit;
    const Vector4 b = FitBordersToRect(border * (1.0f / ppu), r);
    const Vector4 p = padding * (1.0f / ppu);
    const Vector2 positions[4] = {
        {p.x + r.m_XMin, p.y + r.m_YMin},
        {b.x + r.m_XMin, b.y + r.m_YMin},
        {r.m_Width - b.z + r.m_XMin, r.m_Height - b.w + r.m_YMin},
        {r.m_Width - p.z + r.m_XMin, r.m_Height - p.w + r.m_YMin},
    };
    const Vector2 uvs[4] = {{outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};
    vertices.Clear();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            if (!fillCenter && x == 1 && y == 1)
                continue;
            AppendImageQuad(vertices, source.colour, Vector2{positions[x].x, positions[y].y},
                            Vector2{positions[x + 1].x, positions[y + 1].y}, Vector2{uvs[x].x, uvs[y].y},
                            Vector2{uvs[x + 1].x, uvs[y + 1].y});
        }
}

void Image::GenerateSimpleMesh(VertexHelper& vertices, bool preserveAspect)
{
    FillSimple(vertices, ReadQuadSource(false), preserveAspect);
}

void Image::GenerateSlicedMesh(VertexHelper& vertices)
{
    if (!get_hasSpriteBorder())
    {
        GenerateSimpleMesh(vertices, false);
        return;
    }
    FillSliced(vertices, ReadQuadSource(true), m_FillCenter);
}

template<class OwnPixelsPerUnit>
void Image::FillSpriteInPlace(InPlaceGeometry& geometry, QuadSource source, const SpriteInPlace& facts, bool sliced,
                              bool preserveAspect, bool fillCenter, float referencePixelsPerUnit,
                              OwnPixelsPerUnit ownPixelsPerUnit)
{
    source.spriteRect = facts.rect;
    source.padding = facts.padding;
    source.outer = facts.outer;
    if (!sliced || !(facts.border.get_squaredLength() > 0.0f))
    {
        FillSimple(geometry, source, !sliced && preserveAspect);
        return;
    }
    source.inner = facts.inner;
    source.border = facts.border;
    source.pixelsPerUnit = ownPixelsPerUnit() / referencePixelsPerUnit;
    FillSliced(geometry, source, fillCenter);
}

bool Image::FillInPlace(InPlaceGeometry& geometry, const InPlaceRead& read)
{
    if (GetClass() != Image::StaticClass() || (m_Type != ImageType::Simple && m_Type != ImageType::Sliced))
        return false;
    Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
    {
        FillPlainQuadInPlace(geometry, read);
        return true;
    }
    const SpriteInPlace facts = ReadSpriteInPlace(*sprite.Get());
    if (!facts.alive)
        return false;
    QuadSource source;
    source.rect = read.rect;
    source.colour = Color32::FromColor(get_color());
    source.pivot = read.pivot;
    FillSpriteInPlace(geometry, source, facts, m_Type == ImageType::Sliced, m_PreserveAspect, m_FillCenter,
                      read.referencePixelsPerUnit, [&] {
                          return m_Sprite ? (m_Sprite.Get() == sprite.Get() ? facts.pixelsPerUnit : m_Sprite->get_pixelsPerUnit())
                                          : 100.0f;
                      });
    return true;
}

bool Image::RefreshRecord(GraphicRecord& record)
{
    // The fields the fill reads, as FillInPlace reads them: the drawn sprite is the override while
    // its engine object lives, else the image's own.
    if (GetClass() != Image::StaticClass() || (m_Type != ImageType::Simple && m_Type != ImageType::Sliced))
        return false;
    auto native = [](const Ref<Sprite>& sprite) -> const ::Sprite* {
        return sprite.GetObject() != nullptr ? static_cast<const ::Sprite*>(GetCachedNativePointer(sprite.Get())) : nullptr;
    };
    const ::Sprite* own = native(m_Sprite);
    const ::Sprite* drawn = native(m_OverrideSprite);
    record.sprite = drawn != nullptr ? drawn : own;
    record.ownSprite = own;
    // (A fresh record's zero colour is what a zero source converts to.)
    if (!(record.colourSource.r == m_Color.r && record.colourSource.g == m_Color.g && record.colourSource.b == m_Color.b &&
          record.colourSource.a == m_Color.a))
    {
        record.colourSource = m_Color;
        record.colour = Color32::FromColor(m_Color);
    }
    record.sliced = m_Type == ImageType::Sliced;
    record.preserveAspect = m_PreserveAspect;
    record.fillCenter = m_FillCenter;
    return true;
}

void Image::FillFromRecord(InPlaceGeometry& geometry, const GraphicRecord& record, Rect rect, Vector2 pivot,
                           float referencePixelsPerUnit, const SpriteInPlace& facts, const Vector4& fractions)
{
    if (record.sprite == nullptr)
    {
        AppendRectQuad(geometry, rect, record.colour, Rect::Make(0, 0, 1, 1));
        return;
    }
    if (!record.sliced || !(facts.border.get_squaredLength() > 0.0f))
    {
        // FillSimple's quad, from values at hand.
        const Vector4 v = DrawingEdges(rect, Vector2{facts.rect.m_Width, facts.rect.m_Height}, pivot, fractions,
                                       !record.sliced && record.preserveAspect);
        geometry.Clear();
        AppendImageQuad(geometry, record.colour, Vector2{v.x, v.y}, Vector2{v.z, v.w}, Vector2{facts.outer.x, facts.outer.y},
                        Vector2{facts.outer.z, facts.outer.w});
        return;
    }
    QuadSource source;
    source.rect = rect;
    source.colour = record.colour;
    source.pivot = pivot;
    FillSpriteInPlace(geometry, source, facts, record.sliced, record.preserveAspect, record.fillCenter,
                      referencePixelsPerUnit, [&] {
                          return record.ownSprite == nullptr          ? 100.0f
                                 : record.ownSprite == record.sprite ? facts.pixelsPerUnit
                                                                      : record.ownSprite->GetPixelsToUnits();
                      });
}

void Image::GenerateTiledMesh(VertexHelper& vertices)
{
    Ref<Sprite> sprite = get_overrideSprite();
    Vector4 outer{}, inner{}, border{};
    Vector2 size{100.0f, 100.0f};
    if (sprite)
    {
        outer = DataUtility::GetOuterUV(sprite);
        inner = DataUtility::GetInnerUV(sprite);
        border = sprite->get_border();
        const Rect sr = sprite->get_rect();
        size = Vector2{sr.m_Width, sr.m_Height};
    }
    const Rect r = PixelSnappedRect();
    const float ppu = get_pixelsPerUnit();
    float tileWidth = (size.x - border.x - border.z) / ppu;
    float tileHeight = (size.y - border.y - border.w) / ppu;
    const Vector4 b = FitBordersToRect(border * (1.0f / ppu), r);
    const Vector2 uvMin{inner.x, inner.y}, uvMax{inner.z, inner.w};
    const float xMin = b.x, xMax = r.m_Width - b.z, yMin = b.y, yMax = r.m_Height - b.w;
    // A tile without size (or a nonsensical one) covers the whole span.
    if (!(tileWidth > 0.0f))
        tileWidth = xMax - xMin;
    if (!(tileHeight > 0.0f))
        tileHeight = yMax - yMin;
    vertices.Clear();
    const Vector2 origin{r.m_XMin, r.m_YMin};
    // More quads than a mesh can hold: one error, nothing drawn, instead of a loop that never ends.
    const double columns = tileWidth > 0.0f ? std::ceil(double(xMax - xMin) / double(tileWidth)) : 0.0;
    const double rows = tileHeight > 0.0f ? std::ceil(double(yMax - yMin) / double(tileHeight)) : 0.0;
    double quads = m_FillCenter ? std::max(columns, 0.0) * std::max(rows, 0.0) : 0.0;
    if (get_hasSpriteBorder())
        quads += 2.0 * std::max(columns, 0.0) + 2.0 * std::max(rows, 0.0) + 4.0;
    if (!(quads <= 16250.0))
    {
        if (!m_TiledOverflowLogged)
            Debug::LogError(String::New("A tiled image needs more tiles than a mesh can hold; nothing is drawn."),
                            Ref<Object>(this));
        m_TiledOverflowLogged = true;
        return;
    }
    auto quad = [&](float x1, float y1, float x2, float y2, Vector2 uv1, Vector2 uv2) {
        AddQuad(vertices, Vector2{x1 + origin.x, y1 + origin.y}, Vector2{x2 + origin.x, y2 + origin.y}, uv1, uv2);
    };
    if (m_FillCenter && tileWidth > 0.0f && tileHeight > 0.0f)
    {
        for (float y1 = yMin; y1 < yMax; y1 += tileHeight)
        {
            float top;
            const float y2 = ClipTile(y1, tileHeight, yMax, uvMin.y, uvMax.y, top);
            for (float x1 = xMin; x1 < xMax; x1 += tileWidth)
            {
                float right;
                const float x2 = ClipTile(x1, tileWidth, xMax, uvMin.x, uvMax.x, right);
                quad(x1, y1, x2, y2, uvMin, Vector2{right, top});
            }
        }
    }
    if (!get_hasSpriteBorder())
        return;
    if (tileHeight > 0.0f)
        for (float y1 = yMin; y1 < yMax; y1 += tileHeight)
        {
            float top;
            const float y2 = ClipTile(y1, tileHeight, yMax, uvMin.y, uvMax.y, top);
            quad(0.0f, y1, xMin, y2, Vector2{outer.x, uvMin.y}, Vector2{uvMin.x, top});
            quad(xMax, y1, r.m_Width, y2, Vector2{uvMax.x, uvMin.y}, Vector2{outer.z, top});
        }
    if (tileWidth > 0.0f)
        for (float x1 = xMin; x1 < xMax; x1 += tileWidth)
        {
            float right;
            const float x2 = ClipTile(x1, tileWidth, xMax, uvMin.x, uvMax.x, right);
            quad(x1, 0.0f, x2, yMin, Vector2{uvMin.x, outer.y}, Vector2{right, uvMin.y});
            quad(x1, yMax, x2, r.m_Height, Vector2{uvMin.x, uvMax.y}, Vector2{right, outer.w});
        }
    quad(0.0f, 0.0f, xMin, yMin, Vector2{outer.x, outer.y}, Vector2{uvMin.x, uvMin.y});
    quad(xMax, 0.0f, r.m_Width, yMin, Vector2{uvMax.x, outer.y}, Vector2{outer.z, uvMin.y});
    quad(0.0f, yMax, xMin, r.m_Height, Vector2{outer.x, uvMax.y}, Vector2{uvMin.x, outer.w});
    quad(xMax, yMax, r.m_Width, r.m_Height, Vector2{uvMax.x, uvMax.y}, Vector2{outer.z, outer.w});
}

namespace
{
void RadialCut(Vector3* p, float cos, float sin, bool invert, int32_t corner)
{
    const int32_t i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                p[i1].x = ImageLerp(p[i0].x, p[i2].x, cos);
                p[i2].x = p[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                p[i2].y = ImageLerp(p[i0].y, p[i2].y, sin);
                p[i3].y = p[i2].y;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        if (!invert)
            p[i3].x = ImageLerp(p[i0].x, p[i2].x, cos);
        else
            p[i1].y = ImageLerp(p[i0].y, p[i2].y, sin);
    }
    else
    {
        if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                p[i1].y = ImageLerp(p[i0].y, p[i2].y, sin);
                p[i2].y = p[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                p[i2].x = ImageLerp(p[i0].x, p[i2].x, cos);
                p[i3].x = p[i2].x;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        if (invert)
            p[i3].y = ImageLerp(p[i0].y, p[i2].y, sin);
        else
            p[i1].x = ImageLerp(p[i0].x, p[i2].x, cos);
    }
}
} // namespace

bool Image::CutRadialQuad(Vector3* positions, Vector3* uvs, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::Clamp01(fill);
    if (invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float cos = std::cos(angle), sin = std::sin(angle);
    RadialCut(positions, cos, sin, invert, corner);
    RadialCut(uvs, cos, sin, invert, corner);
    return true;
}

void Image::GenerateFilledMesh(VertexHelper& vertices, bool preserveAspect)
{
    vertices.Clear();
    if (m_FillAmount < 0.001f)
        return;
    Vector4 v = GetDrawingRect(preserveAspect);
    Ref<Sprite> sprite = get_overrideSprite();
    const Vector4 outer = sprite ? DataUtility::GetOuterUV(sprite) : Vector4{};
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        if (m_FillMethod == FillMethod::Horizontal)
            FillAlongAxis(v.x, v.z, tx0, tx1, m_FillAmount, m_FillOrigin == 1);
        else
            FillAlongAxis(v.y, v.w, ty0, ty1, m_FillAmount, m_FillOrigin == 1);
    }
    Vector3 positions[4] = {{v.x, v.y, 0}, {v.x, v.w, 0}, {v.z, v.w, 0}, {v.z, v.y, 0}};
    Vector3 uvs[4] = {{tx0, ty0, 0}, {tx0, ty1, 0}, {tx1, ty1, 0}, {tx1, ty0, 0}};
    if (m_FillAmount >= 1.0f || m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        AddQuad(vertices, positions, uvs);
        return;
    }
    if (m_FillMethod == FillMethod::Radial90)
    {
        if (CutRadialQuad(positions, uvs, m_FillAmount, m_FillClockwise, m_FillOrigin))
            AddQuad(vertices, positions, uvs);
        return;
    }
    auto part = [&](float fx0, float fx1, float fy0, float fy1, Vector3* p, Vector3* t) {
        const float xs[2] = {fx0, fx1}, ys[2] = {fy0, fy1};
        const int order[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i)
        {
            const float fx = xs[order[i][0]], fy = ys[order[i][1]];
            p[i] = Vector3{Mathf::Lerp(v.x, v.z, fx), Mathf::Lerp(v.y, v.w, fy), 0};
            t[i] = Vector3{Mathf::Lerp(tx0, tx1, fx), Mathf::Lerp(ty0, ty1, fy), 0};
        }
    };
    Vector3 p[4], t[4];
    if (m_FillMethod == FillMethod::Radial180)
    {
        for (int32_t side = 0; side < 2; ++side)
        {
            const int32_t first = m_FillOrigin > 1 ? 1 : 0;
            if (m_FillOrigin == 0 || m_FillOrigin == 2)
            {
                if (side == first)
                    part(0.0f, 0.5f, 0.0f, 1.0f, p, t);
                else
                    part(0.5f, 1.0f, 0.0f, 1.0f, p, t);
            }
            else
            {
                if (side == first)
                    part(0.0f, 1.0f, 0.5f, 1.0f, p, t);
                else
                    part(0.0f, 1.0f, 0.0f, 0.5f, p, t);
            }
            const float value = Mathf::Clamp01(2.0f * m_FillAmount - float(m_FillClockwise ? side : 1 - side));
            if (CutRadialQuad(p, t, value, m_FillClockwise, (side + m_FillOrigin + 3) % 4))
                AddQuad(vertices, p, t);
        }
        return;
    }
    if (m_FillMethod == FillMethod::Radial360)
    {
        for (int32_t c = 0; c < 4; ++c)
        {
            const float fx0 = c < 2 ? 0.0f : 0.5f, fx1 = c < 2 ? 0.5f : 1.0f;
            const float fy0 = c == 0 || c == 3 ? 0.0f : 0.5f, fy1 = c == 0 || c == 3 ? 0.5f : 1.0f;
            part(fx0, fx1, fy0, fy1, p, t);
            const int32_t k = (c + m_FillOrigin) % 4;
            const float value = Mathf::Clamp01(4.0f * m_FillAmount - float(m_FillClockwise ? k : 3 - k));
            if (CutRadialQuad(p, t, value, m_FillClockwise, (c + 2) % 4))
                AddQuad(vertices, p, t);
        }
    }
}

// ---- alpha hit test ----

Vector2 Image::MapToSpriteSpace(Vector2 local, Rect rect)
{
    Ref<Sprite> sprite = get_overrideSprite();
    const Rect sr = sprite->get_rect();
    if (m_Type == ImageType::Simple || m_Type == ImageType::Filled)
        return Vector2{local.x * sr.m_Width / rect.m_Width, local.y * sr.m_Height / rect.m_Height};
    const Vector4 border = sprite->get_border();
    const Vector4 adjusted = FitBordersToRect(border * (1.0f / get_pixelsPerUnit()), rect);
    for (int axis = 0; axis < 2; ++axis)
    {
        float value = axis == 0 ? local.x : local.y;
        const float size = axis == 0 ? rect.m_Width : rect.m_Height;
        const float spriteSize = axis == 0 ? sr.m_Width : sr.m_Height;
        const float low = axis == 0 ? adjusted.x : adjusted.y, high = axis == 0 ? adjusted.z : adjusted.w;
        const float borderLow = axis == 0 ? border.x : border.y, borderHigh = axis == 0 ? border.z : border.w;
        if (value <= low)
        {
        }
        else if (size - value <= high)
            value -= size - spriteSize;
        else if (m_Type == ImageType::Sliced)
        {
            const float t = Mathf::InverseLerp(low, size - high, value);
            value = Mathf::Lerp(borderLow, spriteSize - borderHigh, t);
        }
        else
        {
            const float length = spriteSize - borderLow - borderHigh;
            value -= low;
            if (length > 0.0f)
                value -= std::floor(value / length) * length;
            value += borderLow;
        }
        if (axis == 0)
            local.x = value;
        else
            local.y = value;
    }
    return local;
}

bool Image::AcceptsRaycastAt(Vector2 screenPoint, const Ref<Camera>& eventCamera)
{
    if (m_EventAlphaThreshold >= 1.0f)
        return true;
    Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
        return true;
    Vector2 local{};
    Ref<RectTransform> rect = get_rectTransform();
    RectTransformUtility::ScreenPointToLocalPoint(rect.Get(), screenPoint, eventCamera.Get(), local);
    const Rect r = PixelSnappedRect();
    // A rect without area has no texel under the point.
    if (!(r.m_Width > 0.0f) || !(r.m_Height > 0.0f))
        return true;
    const Vector2 pivot = rect->get_pivot();
    local.x += pivot.x * r.m_Width;
    local.y += pivot.y * r.m_Height;
    local = MapToSpriteSpace(local, r);
    const Rect tr = sprite->get_textureRect();
    if (!(tr.m_Width > 0.0f) || !(tr.m_Height > 0.0f))
        return true;
    Ref<Texture2D> texture = sprite->get_texture();
    const Vector2 n{local.x / tr.m_Width, local.y / tr.m_Height};
    const float u = Mathf::Lerp(tr.m_XMin, tr.get_xMax(), n.x) / float(texture->get_width());
    const float v = Mathf::Lerp(tr.m_YMin, tr.get_yMax(), n.y) / float(texture->get_height());
    try
    {
        return texture->GetPixelBilinear(u, v).a >= m_EventAlphaThreshold;
    }
    catch (const System::ManagedException& e)
    {
        if (!System::Is<ZorvoException>(Ref<System::Object>(e.Get().GetObject())))
            throw;
        Debug::LogError(String::New(("Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. " +
                                     e.Get()->get_Message()->ToUtf8() + " Also make sure to disable sprite packing for this sprite.")
                                        .c_str()),
                        Ref<Object>(this));
        return true;
    }
}
} // namespace ZorvoEngine::UI
