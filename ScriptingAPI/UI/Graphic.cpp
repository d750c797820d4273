#include "ScriptingAPI/UI/Graphic.h"

#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/GameObjectBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/GraphicRecords.h"
#include "ScriptingAPI/UI/Layout.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/HierarchyEpoch.h"
#include "Runtime/ObjectModel/RegistryRemovals.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Transform/RectTransform.h"

#include <cstring>
#include <unordered_map>

namespace ZorvoEngine::UI
{
using System::String;

namespace
{
// The canvas graphic table's work for a canvas known to be alive.
void AddToLiveCanvas(const Ref<Canvas>& canvas, const Ref<Graphic>& graphic);
// The same, the list taking over the reference.
void AddToLiveCanvas(const Ref<Canvas>& canvas, Ref<Graphic>&& graphic);
void RemoveFromLiveCanvas(const Ref<Canvas>& canvas, const Graphic& graphic);
} // namespace

ZORVO_DEFINE_INTERFACE_IN(IMaterialAdjuster, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "IMaterialModifier")
{
    ZORVO_METHOD(AdjustMaterial)
}

ZORVO_DEFINE_INTERFACE_IN(IRebuildable, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "ICanvasElement")
{
    ZORVO_METHOD(get_transform)
    ZORVO_METHOD(OnLayoutDone)
    ZORVO_METHOD(OnGraphicDone)
    ZORVO_METHOD(IsDestroyed)
}

ZORVO_DEFINE_UI_CLASS(Graphic)
{
    ZORVO_FIELDS(ZORVO_UI_GRAPHIC_FIELDS)
    ZORVO_CTOR()
    b.Interface(IRebuildable::StaticClass());
    ZORVO_METHOD(get_color)
    ZORVO_METHOD(set_color)
    ZORVO_METHOD(get_depth)
    ZORVO_METHOD(SetAllDirty)
}

void Graphic::Ctor()
{
    m_Color = Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
    m_RaycastTarget = true;
    m_LegacyMeshPath = true;
    m_ColourTweenRunner.Bind(Ref<MonoBehaviour>(this));
}

Graphic::~Graphic()
{
    if (m_RecordSlot != 0)
        GraphicRecords::Release(m_RecordSlot);
}

bool Graphic::VerticesDirty() const
{
    return m_VertsDirty || (m_RecordSlot != 0 && GraphicRecords::At(m_RecordSlot).dirty);
}

void Graphic::SetAllDirty()
{
    MarkAllDirty();
}

VertexHelper& Graphic::SharedVertexHelper()
{
    static VertexHelper* helper = new VertexHelper();
    return *helper;
}

Ref<Mesh> Graphic::WorkerMesh()
{
    static Ref<Mesh>* mesh = new Ref<Mesh>();
    if (!*mesh)
    {
        *mesh = System::New<Mesh>();
        ObjectAPI::set_name(*mesh, String::New("Shared UI Mesh"));
        ObjectAPI::set_hideFlags(*mesh, 61);
    }
    return *mesh;
}

Ref<Texture2D> Graphic::WhiteTexture()
{
    static Ref<Texture2D>* white = new Ref<Texture2D>();
    if (!*white)
        *white = Texture2D::get_whiteTexture();
    return *white;
}

void Graphic::set_color(Color value)
{
    // The same bits are the same colour (NaNs included): most sets write the colour the graphic has.
    if (std::memcmp(&m_Color, &value, sizeof(Color)) == 0)
        return;
    SetColorCompared(value);
}

void Graphic::SetColorCompared(Color value)
{
    if (PropertySetHelper::SetColour(m_Color, value))
    {
        ForgetRecordFields();
        MarkVerticesDirty();
    }
}

int32_t Graphic::get_depth()
{
    // Reads the cached renderer in place: the raycast asks every graphic for its depth.
    if (!m_CanvasRenderer)
    {
        m_CanvasRenderer = get_gameObject()->GetComponent<CanvasRenderer>();
        if (!m_CanvasRenderer)
            return -1;
    }
    return m_CanvasRenderer->get_absoluteDepth();
}

Ref<RectTransform> Graphic::get_rectTransform()
{
    if (m_RectTransform.GetObject() == nullptr)
        m_RectTransform = get_gameObject()->GetComponent<RectTransform>();
    return m_RectTransform;
}

RectTransform* Graphic::RectTransformPtr()
{
    if (m_RectTransform.GetObject() == nullptr)
        m_RectTransform = get_gameObject()->GetComponent<RectTransform>();
    return m_RectTransform.Get();
}

Ref<Canvas> Graphic::get_canvas()
{
    if (!m_Canvas)
        CacheCanvas();
    return m_Canvas;
}

Ref<CanvasRenderer> Graphic::get_canvasRenderer()
{
    if (!m_CanvasRenderer)
        m_CanvasRenderer = get_gameObject()->GetComponent<CanvasRenderer>();
    return m_CanvasRenderer;
}

void Graphic::CacheCanvas()
{
    // On an object active in the hierarchy every ancestor is active too, and the nearest canvas
    // (of any canvases, enabled or not) follows from the parent links and the component lists
    // alone: while neither number moved, the last such search stands.
    const bool active = ComponentActiveInHierarchy(*this);
    const uint32_t links = Zorvo::GetParentLinkEpoch();
    const uint32_t components = Zorvo::GameObject::GetMessageSummaryEpoch();
    if (active && m_CanvasSearchLinks == links && m_CanvasSearchComponents == components)
    {
        if (m_Canvas.GetObject() != m_CanvasSearchResult.GetObject() && m_CanvasSearchResult)
            m_Canvas = m_CanvasSearchResult;
        return;
    }
    Ref<GameObject> go = get_gameObject();
    Ref<System::List<Ref<Canvas>>> canvases = ListRecycler<Ref<Canvas>>::Get();
    go->GetComponentsInSelfAndParents<Canvas>(false, canvases);
    Ref<Canvas> found = canvases->get_Count() > 0 ? (*canvases)[0] : nullptr;
    ListRecycler<Ref<Canvas>>::Release(canvases);
    if (found)
        m_Canvas = found;
    m_CanvasSearchLinks = active ? links : 0;
    m_CanvasSearchComponents = components;
    m_CanvasSearchResult = active ? found : nullptr;
}

Ref<Material> Graphic::DefaultGraphicMaterial()
{
    static Ref<Material>* material = new Ref<Material>();
    if (!*material)
        *material = CheckedCast<Material>(Canvas::GetDefaultCanvasMaterial());
    return *material;
}

Ref<Material> Graphic::get_defaultMaterial()
{
    return DefaultGraphicMaterial();
}

Ref<Material> Graphic::get_material()
{
    return m_Material ? m_Material : get_defaultMaterial();
}

void Graphic::set_material(const Ref<Material>& value)
{
    if (m_Material == value)
        return;
    m_Material = value;
    MarkMaterialDirty();
}

Ref<Material> Graphic::get_renderMaterial()
{
    Ref<Material> material = get_material();
    Ref<System::List<Ref<Component>>> components = ListRecycler<Ref<Component>>::Get();
    get_gameObject()->GetComponents<Component>(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (Ref<IMaterialAdjuster> adjuster = AsInterface<IMaterialAdjuster>((*components)[i]); adjuster.Get())
            material = adjuster->AdjustMaterial(material);
    ListRecycler<Ref<Component>>::Release(components);
    return material;
}

Ref<Texture> Graphic::get_mainTexture()
{
    return WhiteTexture();
}

void Graphic::MarkAllDirty()
{
    MarkLayoutDirty();
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void Graphic::MarkLayoutDirty()
{
    if (!IsActive())
        return;
    MarkLayoutForRebuild();
    if (m_OnDirtyLayout.GetObject() != nullptr)
        m_OnDirtyLayout->Invoke();
}

inline bool Graphic::ListStandingRecord(uint32_t slot)
{
    const GraphicRecords::MarkState& marks = GraphicRecords::s_Marks;
    const GraphicRecord& record = GraphicRecords::At(slot);
    if (!record.standing || record.generation != marks.generation || !marks.open ||
        GetRegistryRemovalCount() != marks.removals || Zorvo::GameObject::GetMessageSummaryEpoch() != marks.components ||
        Zorvo::GetHierarchyEpoch() != marks.hierarchy || System::Reflection::GetFieldWriteCount() != marks.fieldWrites)
        return false;
    if (const Graphic* ahead = record.ahead)
    {
        // Its header (the call's class) and its slot.
        __builtin_prefetch(ahead);
        __builtin_prefetch(&ahead->m_RecordSlot);
    }
    GraphicRecords::List(slot);
    return true;
}

void Graphic::MarkVerticesDirty()
{
    // A graphic with a native record is listed for the pass without a queue entry. A record taken
    // since the world last changed stands for an active graphic: deactivation and destruction move
    // the generation on, and disabling drops the record. A standing record needs nothing more.
    if (m_RecordSlot == 0 || !ListStandingRecord(m_RecordSlot))
        MarkVerticesDirtyAsked();
}

void Graphic::MarkVerticesDirtyAsked()
{
    const bool listed = m_RecordSlot != 0 && GraphicRecords::At(m_RecordSlot).generation == GraphicRecords::Generation() &&
                        MarkRecordDirty();
    if (!listed)
    {
        if (!IsActive())
            return;
        if (m_RecordSlot == 0 || !MarkRecordDirty())
        {
            m_VertsDirty = true;
            CanvasRebuildQueue::QueueForGraphicKept(this, m_GraphicQueueToken);
        }
    }
    if (m_OnDirtyVerts.GetObject() != nullptr)
        m_OnDirtyVerts->Invoke();
}

void Graphic::MarkMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasRebuildQueue::QueueForGraphicKept(this, m_GraphicQueueToken);
    if (m_OnDirtyMaterial.GetObject() != nullptr)
        m_OnDirtyMaterial->Invoke();
}

namespace
{
void CombineInto(Ref<ZorvoAction>& field, const Ref<ZorvoAction>& action)
{
    field = System::Cast<ZorvoAction>(System::Delegate::Combine(field, action));
}

void RemoveFrom(Ref<ZorvoAction>& field, const Ref<ZorvoAction>& action)
{
    field = System::Cast<ZorvoAction>(System::Delegate::Remove(field, action));
}
} // namespace

void Graphic::AddLayoutDirtyListener(const Ref<ZorvoAction>& action) { CombineInto(m_OnDirtyLayout, action); }
void Graphic::RemoveLayoutDirtyListener(const Ref<ZorvoAction>& action) { RemoveFrom(m_OnDirtyLayout, action); }
void Graphic::AddVerticesDirtyListener(const Ref<ZorvoAction>& action)
{
    CombineInto(m_OnDirtyVerts, action);
    ForgetRecordFields();
}
void Graphic::RemoveVerticesDirtyListener(const Ref<ZorvoAction>& action) { RemoveFrom(m_OnDirtyVerts, action); }
void Graphic::AddMaterialDirtyListener(const Ref<ZorvoAction>& action) { CombineInto(m_OnDirtyMaterial, action); }
void Graphic::RemoveMaterialDirtyListener(const Ref<ZorvoAction>& action) { RemoveFrom(m_OnDirtyMaterial, action); }

void Graphic::Rebuild(RebuildStage stage)
{
    if (stage != RebuildStage::GraphicPrepare)
        return;
    if (!m_CanvasRenderer)
        get_canvasRenderer();
    if (!m_CanvasRenderer || m_CanvasRenderer->IsCulled())
        return;
    // Vertices marked through the record are rebuilt here too when the graphic is queued anyway;
    // the record's pass then finds nothing to do.
    bool vertices = m_VertsDirty;
    if (m_RecordSlot != 0)
    {
        GraphicRecord& record = GraphicRecords::At(m_RecordSlot);
        vertices = vertices || record.dirty;
        record.dirty = false;
        // While the vertices are rebuilt here a mark goes the general way.
        if (vertices)
            record.standing = false;
    }
    if (vertices)
    {
        m_VertsDirty = true;
        RebuildGeometry();
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        RebuildMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::RebuildMaterial()
{
    if (!IsActive())
        return;
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    renderer->set_materialCount(1);
    renderer->SetMaterial(get_renderMaterial().Get(), 0);
    renderer->SetTexture(get_mainTexture().Get());
}

namespace
{
// Runs the mesh modifiers on the game object in component order; false when it has none.
template<class Target>
bool RunMeshModifiers(GameObject& gameObject, Target& target)
{
    bool found = false;
    Ref<System::List<Ref<Component>>> components = ListRecycler<Ref<Component>>::Get();
    try
    {
        gameObject.GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (Ref<IMeshModifier> modifier = AsInterface<IMeshModifier>((*components)[i]); modifier.Get())
            {
                found = true;
                modifier->ModifyMesh(target);
            }
    }
    catch (...)
    {
        ListRecycler<Ref<Component>>::Release(components);
        throw;
    }
    ListRecycler<Ref<Component>>::Release(components);
    return found;
}
} // namespace

template<class Target>
void Graphic::ModifyGeometry(GameObject& gameObject, Target& target)
{
    const uint32_t version = GameObjectComponentListVersion(gameObject);
    if (version != 0 && version == m_NoModifiersAtVersion)
        return;
    // A modifier may change the components: the version is taken before it runs.
    m_NoModifiersAtVersion = RunMeshModifiers(gameObject, target) ? 0 : version;
}

namespace
{
bool gRebuildInPlace = true;
uint64_t gInPlaceRebuilds = 0;

InPlaceGeometry& SharedInPlaceGeometry()
{
    static InPlaceGeometry* geometry = new InPlaceGeometry();
    return *geometry;
}

template<class T>
T* NativeOf(System::Object* wrapper)
{
    return wrapper != nullptr ? static_cast<T*>(GetCachedNativePointer(wrapper)) : nullptr;
}
} // namespace

namespace
{
// The test of a canvas reference (a wrapper counts while its native object lives), read in place.
inline bool LiveCanvas(const Ref<Canvas>& canvas)
{
    const Canvas* wrapper = canvas.Get();
    return wrapper != nullptr && wrapper->Object::IsAliveForEquality();
}
} // namespace

void Graphic::SetRebuildInPlace(bool enabled)
{
    gRebuildInPlace = enabled;
    GraphicRecords::SetInPlaceOn(enabled);
}

bool Graphic::GetRebuildInPlace()
{
    return gRebuildInPlace;
}

uint64_t Graphic::GetInPlaceRebuildCount()
{
    return gInPlaceRebuilds + GraphicRecords::RebuildCount();
}

uint64_t Graphic::GetRecordRebuildCount()
{
    return GraphicRecords::RebuildCount();
}

bool Graphic::RefreshRecord(GraphicRecord&)
{
    return false;
}

bool Graphic::MarkRecordDirty()
{
    // Vertices already out of date the general way (a refused mark, a failed rebuild), a switch to
    // the general path, or a mark during the graphic stages (refused and logged there) drop it.
    if (m_VertsDirty || m_LegacyMeshPath || !gRebuildInPlace || CanvasRebuildQueue::InGraphicStages() ||
        !RefreshRecord(GraphicRecords::At(m_RecordSlot)))
    {
        ReleaseRecord();
        return false;
    }
    // The fields were just taken: later marks need not ask again until one is written, unless
    // each mark has a listener to call.
    GraphicRecords::At(m_RecordSlot).standing = m_OnDirtyVerts.GetObject() == nullptr;
    GraphicRecords::List(m_RecordSlot);
    return true;
}

void Graphic::ReleaseRecord()
{
    if (m_RecordSlot == 0)
        return;
    if (GraphicRecords::At(m_RecordSlot).dirty)
        m_VertsDirty = true;
    GraphicRecords::Release(m_RecordSlot);
    m_RecordSlot = 0;
}

void Graphic::InvalidateRecord()
{
    if (m_RecordSlot != 0)
    {
        GraphicRecord& record = GraphicRecords::At(m_RecordSlot);
        record.generation = 0;
        record.standing = false;
    }
}

void Graphic::ForgetRecordFields()
{
    if (m_RecordSlot != 0)
        GraphicRecords::At(m_RecordSlot).standing = false;
}

bool Graphic::FillInPlace(InPlaceGeometry&, const InPlaceRead&)
{
    // Only the classes that know their own geometry (and not what derives from them) fill in place.
    return false;
}

void Graphic::FillPlainQuadInPlace(InPlaceGeometry& geometry, const InPlaceRead& read)
{
    geometry.Clear();
    AppendRectQuad(geometry, read.rect, Color32::FromColor(m_Color), Rect::Make(0, 0, 1, 1));
}

bool Graphic::RebuildInPlace()
{
    // Only once a general rebuild has found no mesh modifier on the object, for as long as its
    // components stay as they were; the canvas's pixel snapping goes the general way too.
    ::UI::RectTransform* rect = ::UI::AsRectTransform(NativeOf<::Object>(RectTransformPtr()));
    const Zorvo::GameObject* go = rect != nullptr ? rect->GetGameObjectPtr() : nullptr;
    if (go == nullptr || m_NoModifiersAtVersion == 0 || go->GetComponentListVersion() != m_NoModifiersAtVersion)
        return false;
    InPlaceRead read;
    if (!m_Canvas)
        CacheCanvas();
    const ::UI::Canvas* canvas = nullptr;
    if (m_Canvas)
    {
        canvas = dynamic_object_cast<::UI::Canvas>(NativeOf<::Object>(m_Canvas.Get()));
        if (canvas == nullptr || canvas->GetPixelPerfect())
            return false;
        read.referencePixelsPerUnit = canvas->GetReferencePixelsPerUnit();
    }
    const ::UI::RectTransform::Rect& r = rect->GetRect();
    read.rect = Rect::Make(r.x, r.y, r.width, r.height);
    read.pivot = Vector2{rect->GetPivot().x, rect->GetPivot().y};
    InPlaceGeometry& geometry = SharedInPlaceGeometry();
    geometry.Clear();
    if (r.width >= 0 && r.height >= 0 && !FillInPlace(geometry, read))
        return false;
    geometry.WriteToRenderer(*m_CanvasRenderer.Get());
    ++gInPlaceRebuilds;

    // What the next rebuilds read without visiting this graphic; a record stands for an active
    // graphic only (a direct rebuild of a disabled one keeps none).
    GraphicRecord fresh;
    fresh.renderer = dynamic_object_cast<::UI::CanvasRenderer>(NativeOf<::Object>(m_CanvasRenderer.Get()));
    fresh.rect = rect;
    fresh.placement = &rect->GetPlacement();
    fresh.canvas = canvas;
    if (fresh.renderer == nullptr || !IsActive() || !RefreshRecord(fresh))
    {
        ReleaseRecord();
        return true;
    }
    if (m_RecordSlot == 0)
        m_RecordSlot = GraphicRecords::Acquire(*this);
    GraphicRecord& record = GraphicRecords::At(m_RecordSlot);
    const bool dirty = record.dirty, listed = record.listed;
    record = fresh;
    record.graphic = this;
    record.dirty = dirty;
    record.listed = listed;
    record.generation = GraphicRecords::Generation();
    TakeGeometryPlace(record);
    return true;
}

void Graphic::RebuildGeometry()
{
    // A graphic on an object without a canvas renderer has nothing to draw into. The canvas's own
    // pass skips it; a direct rebuild (a font's texture was rebuilt, every text of it is told in
    // turn) must too, or the texts told after it would keep quads on the old texture.
    if (!get_canvasRenderer())
        return;
    if (!m_LegacyMeshPath && gRebuildInPlace && RebuildInPlace())
        return;
    // The general path (a mesh modifier, a snapping canvas, ...): a record would not stand for it.
    ReleaseRecord();
    Ref<RectTransform> rect = get_rectTransform();
    const Rect r = rect ? rect->get_rect() : Rect{};
    const bool hasArea = rect && r.m_Width >= 0 && r.m_Height >= 0;
    Ref<GameObject> owner = get_gameObject();
    GameObject& gameObject = *owner.operator->();
    if (m_LegacyMeshPath)
    {
        Ref<Mesh> mesh = WorkerMesh();
        if (hasArea)
            OnPopulateMesh(mesh);
        else
            mesh->Clear();
        ModifyGeometry(gameObject, mesh);
        get_canvasRenderer()->SetMesh(mesh.Get());
        return;
    }
    VertexHelper& vertices = SharedVertexHelper();
    if (hasArea)
        OnPopulateMesh(vertices);
    else
        vertices.Clear();
    ModifyGeometry(gameObject, vertices);
    // The geometry goes straight into the renderer; what it refuses goes through the mesh, which
    // reports the fault.
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (!vertices.WriteToRenderer(*renderer.Get()))
    {
        Ref<Mesh> mesh = WorkerMesh();
        vertices.WriteToMesh(mesh);
        renderer->SetMesh(mesh.Get());
    }
}

void Graphic::OnPopulateMesh(const Ref<Mesh>& mesh)
{
    VertexHelper& vertices = SharedVertexHelper();
    OnPopulateMesh(vertices);
    vertices.WriteToMesh(mesh);
}

void Graphic::OnPopulateMesh(VertexHelper& vertices)
{
    const Rect r = PixelSnappedRect();
    vertices.Clear();
    AppendRectQuad(vertices, r, Color32::FromColor(m_Color), Rect::Make(0, 0, 1, 1));
}

Rect Graphic::PixelSnappedRect()
{
    Ref<Canvas> canvas = get_canvas();
    if (canvas && canvas->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustRect(get_rectTransform().Get(), canvas.Get());
    return get_rectTransform()->get_rect();
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    Ref<Canvas> canvas = get_canvas();
    if (canvas && canvas->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustPoint(point, get_transform().Get(), canvas.Get());
    return point;
}

bool Graphic::Raycast(Vector2 screenPoint, const Ref<Camera>& eventCamera)
{
    if (!IsActive())
        return false;
    Ref<System::List<Ref<Component>>> components = ListRecycler<Ref<Component>>::Get();
    bool ignoreParentGroups = false;
    bool result = true;
    for (Ref<Transform> t = get_transform(); t.GetObject() != nullptr && result; t = t->get_parent())
    {
        t->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Ref<IRaycastHitFilter> filter = AsInterface<IRaycastHitFilter>((*components)[i]);
            if (filter.Get() == nullptr)
                continue;
            if (Ref<CanvasGroup> group = System::As<CanvasGroup>((*components)[i]); group.Get())
            {
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = group->get_ignoreParentGroups();
            }
            if (!filter->AcceptsRaycastAt(screenPoint, eventCamera))
            {
                result = false;
                break;
            }
        }
    }
    ListRecycler<Ref<Component>>::Release(components);
    return result;
}

void Graphic::FadeColourTo(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (!renderer || (!useAlpha && !useRGB))
        return;
    const Color current = renderer->GetColor();
    if (current.r == target.r && current.g == target.g && current.b == target.b && current.a == target.a)
        return;
    ColourTweenInfo tween;
    tween.startColor = current;
    tween.targetColor = target;
    tween.duration = duration;
    tween.ignoreTimeScale = ignoreTimeScale;
    tween.tweenMode = useAlpha && useRGB ? ColourTweenChannels::All
                      : useRGB           ? ColourTweenChannels::ColourOnly
                                         : ColourTweenChannels::AlphaOnly;
    System::WeakRef<CanvasRenderer> weakRenderer = renderer;
    tween.AddListener(System::Action<Color>::New([weakRenderer](Color c) {
        if (Ref<CanvasRenderer> r = weakRenderer.Lock())
            r->SetColor(c);
    }));
    m_ColourTweenRunner.Bind(Ref<MonoBehaviour>(this));
    m_ColourTweenRunner.Play(tween);
}

void Graphic::FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale)
{
    FadeColourTo(ColourWithAlpha(alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::MarkLayoutForRebuild()
{
    // A request found quiet needs nothing again while no parent link and no component list moved.
    const uint32_t links = Zorvo::GetParentLinkEpoch();
    const uint32_t components = Zorvo::GameObject::GetMessageSummaryEpoch();
    if (m_QuietLayoutLinks == links && m_QuietLayoutComponents == components)
        return;
    // get_rectTransform() read in place once found.
    if (m_RectTransform.GetObject() == nullptr)
        get_rectTransform();
    if (LayoutPass::RequestLayoutQuiet(m_RectTransform))
    {
        m_QuietLayoutLinks = links;
        m_QuietLayoutComponents = components;
    }
}

void Graphic::OnEnable()
{
    UIComponentBase::OnEnable();
    CacheCanvas();
    // get_canvas() (a search when no canvas is alive), whose answer the table tests again: a canvas
    // found alive here is known alive there.
    if (LiveCanvas(m_Canvas) || (CacheCanvas(), LiveCanvas(m_Canvas)))
        AddToLiveCanvas(m_Canvas, Ref<Graphic>(this));
    MarkAllDirty();
}

void Graphic::OnDisable()
{
    if (LiveCanvas(m_Canvas) || (CacheCanvas(), LiveCanvas(m_Canvas)))
        RemoveFromLiveCanvas(m_Canvas, *this);
    CanvasRebuildQueue::Dequeue(static_cast<IRebuildable&>(*this));
    ReleaseRecord();
    // get_canvasRenderer() and the test of its answer in one; a live renderer of the exact class is
    // cleared in place, as its binding would.
    ::Object* native = NativeOf<::Object>(m_CanvasRenderer.Get());
    if (native != nullptr && native->GetCachedClassID() == ClassID_CanvasRenderer) [[likely]]
        static_cast<::UI::CanvasRenderer*>(native)->Clear();
    else
        ClearRendererAsked();
    MarkLayoutForRebuild();
    UIComponentBase::OnDisable();
}

void Graphic::ClearRendererAsked()
{
    if (m_CanvasRenderer)
        Ref<CanvasRenderer>(m_CanvasRenderer)->Clear();
    else
    {
        m_CanvasRenderer = get_gameObject()->GetComponent<CanvasRenderer>();
        if (Ref<CanvasRenderer> renderer = m_CanvasRenderer)
            renderer->Clear();
    }
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    MarkVerticesDirty();
    if (!CanvasRebuildQueue::InLayoutStages())
        MarkLayoutDirty();
}

void Graphic::OnBeforeTransformParentChanged()
{
    InvalidateRecord();
    CanvasGraphicTable::RemoveGraphic(get_canvas(), Ref<Graphic>(this));
    MarkLayoutForRebuild();
}

void Graphic::OnTransformParentChanged()
{
    InvalidateRecord();
    if (!IsActive())
        return;
    CacheCanvas();
    CanvasGraphicTable::AddGraphic(get_canvas(), Ref<Graphic>(this));
    MarkAllDirty();
}

void Graphic::OnDidApplyAnimationProperties()
{
    // The animation wrote fields in place.
    ForgetRecordFields();
    MarkAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    InvalidateRecord();
    Ref<Canvas> previous = m_Canvas;
    CacheCanvas();
    if (previous != m_Canvas)
    {
        CanvasGraphicTable::RemoveGraphic(previous, Ref<Graphic>(this));
        CanvasGraphicTable::AddGraphic(m_Canvas, Ref<Graphic>(this));
    }
}

// ---- canvas graphic table ----

namespace
{
std::unordered_map<int32_t, GraphicList>& GraphicTable()
{
    static auto* table = new std::unordered_map<int32_t, GraphicList>();
    return *table;
}

// The canvas's list asked for last: a canvas's list, once made, stays in the table at its place
// (the table's elements are never taken out), so it is found again without the table while the
// same canvas is asked for.
struct LastCanvasList
{
    int32_t canvas = 0;
    GraphicList* list = nullptr;
};
LastCanvasList gLastCanvasList;

GraphicList& ListOfCanvas(int32_t canvas)
{
    LastCanvasList& last = gLastCanvasList;
    if (last.list == nullptr || last.canvas != canvas)
        last = LastCanvasList{canvas, &GraphicTable()[canvas]};
    return *last.list;
}

void AddToLiveCanvas(const Ref<Canvas>& canvas, const Ref<Graphic>& graphic)
{
    ListOfCanvas(canvas->GetInstanceID()).Add(graphic);
}

void AddToLiveCanvas(const Ref<Canvas>& canvas, Ref<Graphic>&& graphic)
{
    ListOfCanvas(canvas->GetInstanceID()).Add(std::move(graphic));
}

void RemoveFromLiveCanvas(const Ref<Canvas>& canvas, const Graphic& graphic)
{
    const int32_t id = canvas->GetInstanceID();
    if (gLastCanvasList.list != nullptr && gLastCanvasList.canvas == id)
    {
        gLastCanvasList.list->RemoveHeld(&graphic);
        return;
    }
    auto it = GraphicTable().find(id);
    if (it != GraphicTable().end())
        it->second.RemoveHeld(&graphic);
}
} // namespace

void CanvasGraphicTable::AddGraphic(const Ref<Canvas>& canvas, const Ref<Graphic>& graphic)
{
    if (canvas)
        AddToLiveCanvas(canvas, graphic);
}

void CanvasGraphicTable::RemoveGraphic(const Ref<Canvas>& canvas, const Ref<Graphic>& graphic)
{
    if (canvas && graphic.Get() != nullptr)
        RemoveFromLiveCanvas(canvas, *graphic.Get());
}

const GraphicList& CanvasGraphicTable::GraphicsOf(const Ref<Canvas>& canvas)
{
    static const GraphicList* empty = new GraphicList();
    if (canvas.GetObject() == nullptr)
        return *empty;
    auto it = GraphicTable().find(canvas->GetInstanceID());
    return it != GraphicTable().end() ? it->second : *empty;
}
} // namespace ZorvoEngine::UI
