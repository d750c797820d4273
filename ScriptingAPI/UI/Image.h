#pragma once
// A graphic that draws a sprite as one quad, as a nine-patch, as tiles, or partly filled; it sizes
// itself for layout from its sprite and can refuse raycasts where its texture is transparent.

#include "ScriptingAPI/UI/Layout.h"
#include "ScriptingAPI/UI/Masks.h"

namespace ZorvoEngine::UI
{
enum class ImageType : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};

enum class FillMethod : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};
} // namespace ZorvoEngine::UI

ZORVO_DECLARE_ENUM(ZorvoEngine::UI::ImageType)
ZORVO_DECLARE_ENUM(ZorvoEngine::UI::FillMethod)

namespace ZorvoEngine::UI
{
#define ZORVO_UI_IMAGE_FIELDS(F)                                                                 \
    F(Ref<Sprite>, m_Sprite, ::System::Fields::Private | UISerialized("m_Frame"))                 \
    F(Ref<Sprite>, m_OverrideSprite, ::System::Fields::Private | ::System::Fields::NotSerialized) \
    F(ImageType, m_Type, ::System::Fields::Private | UISerialized(nullptr))                       \
    F(System::Boolean, m_PreserveAspect, ::System::Fields::Private | UISerialized(nullptr))       \
    F(System::Boolean, m_FillCenter, ::System::Fields::Private | UISerialized(nullptr))           \
    F(FillMethod, m_FillMethod, ::System::Fields::Private | UISerialized(nullptr))                \
    F(float, m_FillAmount, ::System::Fields::Private | UISerialized(nullptr))                     \
    F(System::Boolean, m_FillClockwise, ::System::Fields::Private | UISerialized(nullptr))        \
    F(int32_t, m_FillOrigin, ::System::Fields::Private | UISerialized(nullptr))                   \
    F(float, m_EventAlphaThreshold, ::System::Fields::Private | ::System::Fields::NotSerialized)

class Image : public MaskAwareGraphic, public ISerializationCallbackReceiver, public ISizeSource, public IRaycastHitFilter
{
    ZORVO_CLASS(Image, MaskAwareGraphic)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_IMAGE_FIELDS)

    void Ctor();
    Ref<Sprite> get_sprite() const { return m_Sprite; }
    void set_sprite(const Ref<Sprite>& value);
    // The sprite drawn: the override while it is alive, else the sprite.
    Ref<Sprite> get_overrideSprite() const { return m_OverrideSprite ? m_OverrideSprite : m_Sprite; }
    void set_overrideSprite(const Ref<Sprite>& value);
    ImageType get_type() const { return m_Type; }
    void set_type(ImageType value);
    bool get_preserveAspect() const { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() const { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() const { return m_FillMethod; }
    void set_fillMethod(FillMethod value);
    float get_fillAmount() const { return m_FillAmount; }
    // Clamped to 0..1; NaN is ignored.
    void set_fillAmount(float value);
    bool get_fillClockwise() const { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() const { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float get_alphaHitThreshold() const { return m_EventAlphaThreshold; }
    void set_alphaHitThreshold(float value) { m_EventAlphaThreshold = value; }

    Ref<Texture> get_mainTexture() override;
    bool get_hasSpriteBorder();
    float get_pixelsPerUnit();
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    void MatchNativeSize() override;
    void OnPopulateMesh(VertexHelper& vertices) override;
    using Graphic::OnPopulateMesh;

    void CalculateHorizontalInput() override {}
    void CalculateVerticalInput() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }
    bool AcceptsRaycastAt(Vector2 screenPoint, const Ref<Camera>& eventCamera) override;

    // The sweep of a radial fill about the quad's vertex at the corner; false when nothing is shown.
    static bool CutRadialQuad(Vector3* positions, Vector3* uvs, float fill, bool invert, int32_t corner);

    // The quads of a recorded image over the rect (of no negative size), its drawn sprite's values
    // read in place and their PaddingFractions (unused without one).
    static void FillFromRecord(InPlaceGeometry& geometry, const GraphicRecord& record, Rect rect, Vector2 pivot,
                               float referencePixelsPerUnit, const SpriteInPlace& facts, const Vector4& fractions);
    // The part of the drawing rect a sprite's padding leaves, as fractions of its size.
    static Vector4 PaddingFractions(Vector4 padding, Rect spriteRect);
    // The drawing rect's edges from the rect, the sprite's size and padding fractions (inline: the
    // record pass calls it with values in registers).
    static Vector4 DrawingEdges(Rect r, Vector2 size, Vector2 pivot, const Vector4& f, bool preserveAspect)
    {
        if (preserveAspect && size.get_squaredLength() > 0.0f && size.y > 0.0f && r.m_Height > 0.0f)
        {
            const float spriteRatio = size.x / size.y;
            const float rectRatio = r.m_Width / r.m_Height;
            if (spriteRatio > rectRatio)
            {
                const float oldHeight = r.m_Height;
                r.m_Height = r.m_Width * (1.0f / spriteRatio);
                r.m_YMin += (oldHeight - r.m_Height) * pivot.y;
            }
            else
            {
                const float oldWidth = r.m_Width;
                r.m_Width = r.m_Height * spriteRatio;
                r.m_XMin += (oldWidth - r.m_Width) * pivot.x;
            }
        }
        return Vector4{r.m_XMin + r.m_Width * f.x, r.m_YMin + r.m_Height * f.y, r.m_XMin + r.m_Width * f.z,
                       r.m_YMin + r.m_Height * f.w};
    }

protected:
    bool FillInPlace(InPlaceGeometry& geometry, const InPlaceRead& read) override;
    bool RefreshRecord(GraphicRecord& record) override;

private:
    // What the simple and sliced quads are made from: read through the script calls, or in place.
    struct QuadSource
    {
        Rect rect{};
        Vector2 pivot{};
        Color32 colour{};
        Rect spriteRect{};
        Vector4 padding{}, outer{}, inner{}, border{};
        float pixelsPerUnit = 1.0f;
    };
    QuadSource ReadQuadSource(bool withBorders);
    static Vector4 DrawingRect(const QuadSource& source, bool preserveAspect);
    template<class Sink> static void FillSimple(Sink& vertices, const QuadSource& source, bool preserveAspect);
    template<class Sink> static void FillSliced(Sink& vertices, const QuadSource& source, bool fillCenter);
    // The simple or sliced quads of a sprite read in place; the image's own sprite's pixels per unit
    // are asked only for a sliced one.
    template<class OwnPixelsPerUnit>
    static void FillSpriteInPlace(InPlaceGeometry& geometry, QuadSource source, const SpriteInPlace& facts, bool sliced,
                                  bool preserveAspect, bool fillCenter, float referencePixelsPerUnit,
                                  OwnPixelsPerUnit ownPixelsPerUnit);
    Vector4 GetDrawingRect(bool preserveAspect);
    void GenerateSimpleMesh(VertexHelper& vertices, bool preserveAspect);
    void GenerateSlicedMesh(VertexHelper& vertices);
    void GenerateTiledMesh(VertexHelper& vertices);
    void GenerateFilledMesh(VertexHelper& vertices, bool preserveAspect);
    Vector2 MapToSpriteSpace(Vector2 local, Rect rect);
    void AddQuad(VertexHelper& vertices, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax);
    void AddQuad(VertexHelper& vertices, const Vector3* positions, const Vector3* uvs);
    bool m_TiledOverflowLogged = false;
};
} // namespace ZorvoEngine::UI
