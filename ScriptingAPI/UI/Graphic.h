#pragma once
// The base of every drawable UI element: colour, material and raycast target; what is out of date
// (layout, vertices, material) and its place in the rebuild queue; the geometry built through the
// shared vertex buffer and the mesh effects; the hit test; and the colour cross-fades. The canvas
// graphic table keeps, per canvas, the graphics drawn on it.

#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/UITweens.h"
#include "ScriptingAPI/UI/VertexHelper.h"

namespace ZorvoEngine
{
class Canvas;
class CanvasRenderer;
class Material;
class Mesh;
class RectTransform;
} // namespace ZorvoEngine

namespace ZorvoEngine::UI
{
struct GraphicRecord;

class IMaterialAdjuster : public System::Interface
{
    ZORVO_INTERFACE(IMaterialAdjuster, System::Interface)
    virtual Ref<Material> AdjustMaterial(const Ref<Material>& baseMaterial) = 0;
};

#define ZORVO_UI_GRAPHIC_FIELDS(F)                                                               \
    F(Ref<Material>, m_Material, ::System::Fields::Protected | UISerialized("m_Mat"))            \
    F(Color, m_Color, ::System::Fields::Private | UISerialized(nullptr))                          \
    F(System::Boolean, m_RaycastTarget, ::System::Fields::Private | UISerialized(nullptr))

class Graphic : public UIComponentBase, public IRebuildable
{
    ZORVO_CLASS(Graphic, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_GRAPHIC_FIELDS)

protected:
    // What a dirty mark reads, beside the colour: a mark over many graphics then touches few lines
    // of each.
    bool m_VertsDirty = false;
    bool m_MaterialDirty = false;
    bool m_LegacyMeshPath = true;
    // The native record the pass rebuilds this graphic from (GraphicRecords), 0: none.
    uint32_t m_RecordSlot = 0;
    // The graphic queue's removal count when this graphic was last queued (QueueForGraphicKept).
    uint64_t m_GraphicQueueToken = 0;
    Ref<ZorvoAction> m_OnDirtyVerts;

public:
    void Ctor();
    ~Graphic() override;

    Color get_color() const { return m_Color; }
    void set_color(Color value);
    bool get_receivesRaycasts() const { return m_RaycastTarget; }
    void set_receivesRaycasts(bool value) { m_RaycastTarget = value; }
    bool get_legacyMeshPath() const { return m_LegacyMeshPath; }
    // The record is checked again by the next pass, which then rebuilds the new way.
    void set_legacyMeshPath(bool value)
    {
        m_LegacyMeshPath = value;
        InvalidateRecord();
    }
    int32_t get_depth();
    Ref<RectTransform> get_rectTransform();
    // The rect transform get_rectTransform answers, without taking a reference (hot loops that only read it).
    RectTransform* RectTransformPtr();
    Ref<Canvas> get_canvas();
    Ref<CanvasRenderer> get_canvasRenderer();
    virtual Ref<Material> get_defaultMaterial();
    virtual Ref<Material> get_material();
    virtual void set_material(const Ref<Material>& value);
    virtual Ref<Material> get_renderMaterial();
    virtual Ref<Texture> get_mainTexture();

    virtual void MarkAllDirty();
    void SetAllDirty();
    virtual void MarkLayoutDirty();
    virtual void MarkVerticesDirty();
    virtual void MarkMaterialDirty();
    void AddLayoutDirtyListener(const Ref<ZorvoAction>& action);
    void RemoveLayoutDirtyListener(const Ref<ZorvoAction>& action);
    void AddVerticesDirtyListener(const Ref<ZorvoAction>& action);
    void RemoveVerticesDirtyListener(const Ref<ZorvoAction>& action);
    void AddMaterialDirtyListener(const Ref<ZorvoAction>& action);
    void RemoveMaterialDirtyListener(const Ref<ZorvoAction>& action);
    bool VerticesDirty() const;
    bool MaterialDirty() const { return m_MaterialDirty; }

    // IRebuildable
    void Rebuild(RebuildStage stage) override;
    Ref<Transform> get_transform() override { return Component::get_transform(); }
    void OnLayoutDone() override {}
    void OnGraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    virtual void RebuildMaterial();
    virtual void RebuildGeometry();
    template<class Target>
    void ModifyGeometry(GameObject& gameObject, Target& target);
    virtual void OnFillVertexBuffer() {}
    virtual void OnPopulateMesh(const Ref<Mesh>& mesh);
    virtual void OnPopulateMesh(VertexHelper& vertices);
    virtual void MatchNativeSize() {}
    // The graphic counts as hit at the point unless a raycast filter on it or above refuses.
    virtual bool Raycast(Vector2 screenPoint, const Ref<Camera>& eventCamera);
    Vector2 PixelAdjustPoint(Vector2 point);
    Rect PixelSnappedRect();

    void FadeColourTo(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void FadeColourTo(Color target, float duration, bool ignoreTimeScale, bool useAlpha)
    {
        FadeColourTo(target, duration, ignoreTimeScale, useAlpha, true);
    }
    void FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale);
    static Color ColourWithAlpha(float alpha) { return Color::Make(0.0f, 0.0f, 0.0f, alpha); }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override;
    void OnCanvasHierarchyChanged() override;

    // Rebuilds of plain graphics (no mesh modifier on the object, a canvas that does not snap to
    // pixels) fill their quads from values read in place and hand them straight to the renderer; the
    // switch sends every rebuild through the vertex buffer instead (tests compare the two).
    static void SetRebuildInPlace(bool enabled);
    static bool GetRebuildInPlace();
    // Rebuilds done in place so far (through the graphic or from its native record).
    static uint64_t GetInPlaceRebuildCount();
    // Of those, the ones the pass did from native records without visiting the graphic.
    static uint64_t GetRecordRebuildCount();

    // The class-wide buffer and mesh every rebuild fills.
    static VertexHelper& SharedVertexHelper();
    static Ref<Mesh> WorkerMesh();
    static Ref<Texture2D> WhiteTexture();
    static Ref<Material> DefaultGraphicMaterial();

protected:
    // What a rebuild in place reads of the rect transform and the canvas.
    struct InPlaceRead
    {
        Rect rect{};
        Vector2 pivot{};
        float referencePixelsPerUnit = 100.0f;
    };
    // Fills the geometry OnPopulateMesh would make into the plain buffer; false when this graphic
    // (in its present state, or being of a class derived from the one that fills) needs the
    // general path. The base fills nothing.
    virtual bool FillInPlace(InPlaceGeometry& geometry, const InPlaceRead& read);
    // The base class's quad over the rect.
    void FillPlainQuadInPlace(InPlaceGeometry& geometry, const InPlaceRead& read);
    bool RebuildInPlace();
    // Takes the graphic's own fields into its native record at a dirty mark; false when the record
    // cannot stand for it now (the base keeps none). Only a class that fills in place keeps one.
    virtual bool RefreshRecord(GraphicRecord& record);
    // Lists the record at a dirty mark; false when the graphic goes the general way instead.
    bool MarkRecordDirty();
    // Lists a standing record taken in the present generation from the record alone; false when
    // the graphic must be asked.
    static bool ListStandingRecord(uint32_t slot);
    // A mark that asks the graphic (its record does not stand, or it has none).
    __attribute__((noinline)) void MarkVerticesDirtyAsked();
    // Drops the record; vertices it had out of date stay so.
    void ReleaseRecord();
    // The record is checked again by the next pass (the canvas may have changed).
    void InvalidateRecord();
    // A field the record copies was written: the next mark takes them again.
    void ForgetRecordFields();

    void CacheCanvas();
    void MarkLayoutForRebuild();
    // set_color past the bitwise test: compared by value, marked when it changed.
    __attribute__((noinline)) void SetColorCompared(Color value);
    // get_canvasRenderer() and a clear of the renderer it answers, through the binding (a renderer
    // not yet found, or one without its native object).
    __attribute__((noinline, cold)) void ClearRendererAsked();

    Ref<RectTransform> m_RectTransform;
    Ref<CanvasRenderer> m_CanvasRenderer;
    Ref<Canvas> m_Canvas;
    Ref<ZorvoAction> m_OnDirtyLayout;
    Ref<ZorvoAction> m_OnDirtyMaterial;
    TweenCoroutineRunner<ColourTweenInfo> m_ColourTweenRunner;
    // The component list version at which the game object was seen to have no mesh modifier (0:
    // not known), so a rebuild looks for them again only after a change.
    uint32_t m_NoModifiersAtVersion = 0;
    // The last canvas search on an active object, under the parent-link and component epochs it
    // was made at (0: none kept).
    uint32_t m_CanvasSearchLinks = 0;
    uint32_t m_CanvasSearchComponents = 0;
    Ref<Canvas> m_CanvasSearchResult;
    // The epochs under which the rect transform's layout request was last found quiet (0: none).
    uint32_t m_QuietLayoutLinks = 0;
    uint32_t m_QuietLayoutComponents = 0;
};

using GraphicList = IdentityIndexedList<Ref<Graphic>>;

struct CanvasGraphicTable
{
    static void AddGraphic(const Ref<Canvas>& canvas, const Ref<Graphic>& graphic);
    static void RemoveGraphic(const Ref<Canvas>& canvas, const Ref<Graphic>& graphic);
    static const GraphicList& GraphicsOf(const Ref<Canvas>& canvas);
};
} // namespace ZorvoEngine::UI
