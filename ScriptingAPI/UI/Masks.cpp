#include "ScriptingAPI/UI/Masks.h"

#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/StencilMaterialCache.h"
#include "ScriptingAPI/UI/Text.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/HierarchyEpoch.h"

#include <atomic>

namespace ZorvoEngine::UI
{
using System::String;
using ComponentList = System::List<Ref<Component>>;

ZORVO_DEFINE_INTERFACE_IN(IClipProvider, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "IClipper") {}
ZORVO_DEFINE_INTERFACE_IN(IRectClippable, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "IClippable") {}
ZORVO_DEFINE_INTERFACE_IN(IStencilMaskable, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "IMaskable") {}

namespace
{
// Text and Image override none of the dirty marks, MarkAllDirty or the clip parent's refresh.
bool KeepsGraphicMarks(const MaskAwareGraphic& graphic)
{
    const System::ClassInfo* klass = graphic.GetClass();
    return klass == Text::StaticClass() || klass == Image::StaticClass();
}

bool IsLiveAndActive(const Ref<UIComponentBase>& component)
{
    return component && component->IsActive();
}

// The walk of a mask's object and its descendants (components on inactive objects are not
// collected), dead components and those on the mask's own object skipped.
template<class Interface, class Action>
void ForEachBelow(const Ref<Component>& mask, Action action)
{
    Ref<ComponentList> list = ListRecycler<Ref<Component>>::Get();
    mask->GetComponentsInSelfAndChildren<Component>(list);
    Ref<GameObject> own = mask->get_gameObject();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<Component> component = (*list)[i];
        if (!component || component->get_gameObject() == own)
            continue;
        if (Ref<Interface> target = System::As<Interface>(component); target.Get())
            action(target);
    }
    ListRecycler<Ref<Component>>::Release(list);
}

bool HasCanvas(const Ref<Transform>& t)
{
    return static_cast<bool>(t->GetComponent<Canvas>());
}
} // namespace

void MaskSupport::NotifyStencilChanged(const Ref<Component>& mask)
{
    ForEachBelow<IStencilMaskable>(mask, [](const Ref<IStencilMaskable>& m) { m->RefreshStencil(); });
}

void MaskSupport::NotifyRectMaskChanged(const Ref<Component>& rectMask)
{
    ForEachBelow<IRectClippable>(rectMask, [](const Ref<IRectClippable>& c) { c->RefreshClipParent(); });
}

Ref<Transform> MaskSupport::FindSortRoot(const Ref<Transform>& transform)
{
    if (!transform)
        return nullptr;
    Ref<Transform> topmost;
    for (Ref<Transform> t = transform; t.GetObject() != nullptr; t = t->get_parent())
    {
        Ref<Canvas> canvas = t->GetComponent<Canvas>();
        if (canvas && canvas->get_overrideSorting())
            return t;
        if (canvas)
            topmost = t;
    }
    return topmost;
}

int32_t MaskSupport::CountStencilDepth(const Ref<Transform>& transform, const Ref<Transform>& stopAt)
{
    if (transform.Get() == stopAt.Get())
        return 0;
    int32_t depth = 0;
    Ref<ComponentList> list = ListRecycler<Ref<Component>>::Get();
    for (Ref<Transform> t = transform->get_parent(); t.GetObject() != nullptr; t = t->get_parent())
    {
        t->GetComponents<Component>(list);
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            Ref<Mask> mask = System::As<Mask>((*list)[i]);
            if (mask && mask->IsActive())
            {
                Ref<Graphic> graphic = mask->get_graphic();
                if (graphic && graphic->IsActive())
                {
                    ++depth;
                    break;
                }
            }
        }
        if (t.Get() == stopAt.Get())
            break;
    }
    ListRecycler<Ref<Component>>::Release(list);
    return depth;
}

Ref<Rect2DMask> MaskSupport::FindRectMaskFor(const Ref<IRectClippable>& clippable)
{
    Ref<RectTransform> rect = clippable->get_clippedRect();
    if (!rect)
        return nullptr;
    Ref<ComponentList> list = ListRecycler<Ref<Component>>::Get();
    Ref<Rect2DMask> found;
    for (Ref<Transform> t = rect->get_parent(); t.GetObject() != nullptr && !found; t = t->get_parent())
    {
        t->GetComponents<Component>(list);
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            Ref<Rect2DMask> mask = System::As<Rect2DMask>((*list)[i]);
            if (IsLiveAndActive(mask))
            {
                found = mask;
                break;
            }
        }
        if (HasCanvas(t))
            break;
    }
    ListRecycler<Ref<Component>>::Release(list);
    return found;
}

namespace
{
std::atomic<uint32_t> gRectMaskEpoch{1};
}

uint32_t MaskSupport::RectMaskEpoch()
{
    return gRectMaskEpoch.load(std::memory_order_relaxed);
}

void MaskSupport::NoteRectMaskChange()
{
    gRectMaskEpoch.fetch_add(1, std::memory_order_relaxed);
}

void MaskSupport::CollectRectMasks(const Ref<Rect2DMask>& rectMask, const Ref<System::List<Ref<Rect2DMask>>>& masks)
{
    masks->Clear();
    Ref<ComponentList> list = ListRecycler<Ref<Component>>::Get();
    for (Ref<Transform> t = rectMask->get_transform(); t.GetObject() != nullptr; t = t->get_parent())
    {
        t->GetComponents<Component>(list);
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            Ref<Rect2DMask> mask = System::As<Rect2DMask>((*list)[i]);
            if (IsLiveAndActive(mask))
                masks->Add(mask);
        }
        if (HasCanvas(t))
            break;
    }
    ListRecycler<Ref<Component>>::Release(list);
}

// ---- stencil mask ----

ZORVO_DEFINE_UI_CLASS(Mask)
{
    ZORVO_FIELDS(ZORVO_UI_MASK_FIELDS)
    ZORVO_CTOR()
    b.Interface(IRaycastHitFilter::StaticClass());
    b.Interface(IMaterialAdjuster::StaticClass());
}

void Mask::Ctor()
{
    m_ShowMaskGraphic = true;
}

Ref<RectTransform> Mask::get_rectTransform()
{
    if (m_RectTransform.GetObject() == nullptr)
        m_RectTransform = get_gameObject()->GetComponent<RectTransform>();
    return m_RectTransform;
}

Ref<Graphic> Mask::get_graphic()
{
    if (m_Graphic.GetObject() == nullptr)
        m_Graphic = get_gameObject()->GetComponent<Graphic>();
    return m_Graphic;
}

void Mask::set_showGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    if (Ref<Graphic> graphic = get_graphic())
        graphic->MarkMaterialDirty();
}

bool Mask::AcceptsRaycastAt(Vector2 screenPoint, const Ref<Camera>& eventCamera)
{
    if (!IsActive())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform().Get(), screenPoint, eventCamera.Get());
}

Ref<Material> Mask::AdjustMaterial(const Ref<Material>& baseMaterial)
{
    Ref<Graphic> graphic = get_graphic();
    if (!graphic)
        return baseMaterial;
    Ref<Transform> own = get_transform();
    Ref<Transform> root = MaskSupport::FindSortRoot(own);
    const int32_t depth = MaskSupport::CountStencilDepth(own, root);
    if (depth >= 8)
    {
        Debug::LogError(String::New("Attempting to use a stencil mask with depth > 8"), get_gameObject());
        return baseMaterial;
    }
    const int32_t bit = 1 << depth;
    const int32_t colourMask = m_ShowMaskGraphic ? 15 : 0;
    Ref<CanvasRenderer> renderer = graphic->get_canvasRenderer();
    if (depth == 0)
    {
        Ref<Material> mask = StencilMaterialCache::Acquire(baseMaterial, 1, 2, 8, colourMask, 255, 255);
        StencilMaterialCache::Release(m_MaskMaterial);
        m_MaskMaterial = mask;
        Ref<Material> unmask = StencilMaterialCache::Acquire(baseMaterial, 1, 1, 8, 0, 255, 255);
        StencilMaterialCache::Release(m_UnmaskMaterial);
        m_UnmaskMaterial = unmask;
    }
    else
    {
        Ref<Material> mask =
            StencilMaterialCache::Acquire(baseMaterial, bit | (bit - 1), 2, 3, colourMask, bit - 1, bit | (bit - 1));
        StencilMaterialCache::Release(m_MaskMaterial);
        m_MaskMaterial = mask;
        renderer->set_hasPopInstruction(true);
        Ref<Material> unmask = StencilMaterialCache::Acquire(baseMaterial, bit - 1, 2, 3, 0, bit - 1, bit | (bit - 1));
        StencilMaterialCache::Release(m_UnmaskMaterial);
        m_UnmaskMaterial = unmask;
    }
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(m_UnmaskMaterial.Get(), 0);
    return m_MaskMaterial;
}

void Mask::OnEnable()
{
    UIComponentBase::OnEnable();
    if (Ref<Graphic> graphic = get_graphic())
    {
        graphic->get_canvasRenderer()->set_hasPopInstruction(true);
        graphic->MarkMaterialDirty();
    }
    MaskSupport::NotifyStencilChanged(Ref<Component>(this));
}

void Mask::OnDisable()
{
    UIComponentBase::OnDisable();
    if (Ref<Graphic> graphic = get_graphic())
    {
        graphic->MarkMaterialDirty();
        Ref<CanvasRenderer> renderer = graphic->get_canvasRenderer();
        if (renderer)
        {
            renderer->set_hasPopInstruction(false);
            renderer->set_popMaterialCount(0);
        }
    }
    StencilMaterialCache::Release(m_MaskMaterial);
    m_MaskMaterial = nullptr;
    StencilMaterialCache::Release(m_UnmaskMaterial);
    m_UnmaskMaterial = nullptr;
    MaskSupport::NotifyStencilChanged(Ref<Component>(this));
}

// ---- rectangle mask ----

ZORVO_DEFINE_CLASS_IN(Rect2DMask, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "RectMask2D")
{
    ZORVO_CTOR()
    b.Interface(IClipProvider::StaticClass());
    b.Interface(IRaycastHitFilter::StaticClass());
}

void Rect2DMask::Ctor()
{
    m_ClipTargets = System::List<Ref<IRectClippable>>::New();
    m_MaskChain = System::List<Ref<Rect2DMask>>::New();
}

Ref<RectTransform> Rect2DMask::get_rectTransform()
{
    if (m_RectTransform.GetObject() == nullptr)
        m_RectTransform = get_gameObject()->GetComponent<RectTransform>();
    return m_RectTransform;
}

Rect Rect2DMask::get_rectInCanvas()
{
    Ref<System::List<Ref<Canvas>>> canvases = ListRecycler<Ref<Canvas>>::Get();
    get_gameObject()->GetComponentsInSelfAndParents<Canvas>(false, canvases);
    Ref<Canvas> canvas = canvases->get_Count() > 0 ? (*canvases)[0] : nullptr;
    ListRecycler<Ref<Canvas>>::Release(canvases);
    // Without a canvas above it the mask's own rectangle stands for its canvas rectangle.
    if (!canvas)
        return get_rectTransform()->get_rect();
    return m_Calculator.CanvasRectOf(get_rectTransform(), canvas);
}

void Rect2DMask::AddTarget(const Ref<IRectClippable>& target)
{
    if (target.GetObject() == nullptr)
        return;
    if (!m_ClipTargets->Contains(target))
        m_ClipTargets->Add(target);
    // Clipped at once by the last rectangle, so that a target joining after this frame's pass is
    // not drawn whole; culled only by the next pass, against the rectangle the mask has then (the
    // last one may not have been found yet, or be from before the mask was last off).
    target->ApplyClipRect(m_LastClipRect, m_LastClipValid);
    m_ForceClip = true;
}

void Rect2DMask::RemoveTarget(const Ref<IRectClippable>& target)
{
    if (target.GetObject() == nullptr)
        return;
    target->ApplyClipRect(Rect{}, false);
    m_ClipTargets->Remove(target);
}

void Rect2DMask::ApplyClipping()
{
    if (m_ChainDirty)
    {
        MaskSupport::CollectRectMasks(Ref<Rect2DMask>(this), m_MaskChain);
        m_ChainDirty = false;
    }
    bool valid = false;
    const Rect clip = ClipRectMath::IntersectClipRects(m_MaskChain, valid);
    const bool changed = !(clip.m_XMin == m_LastClipRect.m_XMin && clip.m_YMin == m_LastClipRect.m_YMin &&
                           clip.m_Width == m_LastClipRect.m_Width && clip.m_Height == m_LastClipRect.m_Height) ||
                         valid != m_LastClipValid;
    if (changed || m_ForceClip)
    {
        for (int32_t i = 0; i < m_ClipTargets->get_Count(); ++i)
            (*m_ClipTargets)[i]->ApplyClipRect(clip, valid);
        m_LastClipRect = clip;
        m_LastClipValid = valid;
    }
    // A new rectangle (the view resized or moved, the window popping in) or a forced pass judges
    // every target again: one that did not move may now lie inside or outside it.
    const bool all = changed || m_ForceClip;
    m_ForceClip = false;
    for (int32_t i = 0; i < m_ClipTargets->get_Count(); ++i)
        (*m_ClipTargets)[i]->UpdateCulling(m_LastClipRect, m_LastClipValid, all);
}

bool Rect2DMask::AcceptsRaycastAt(Vector2 screenPoint, const Ref<Camera>& eventCamera)
{
    if (!IsActive())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform().Get(), screenPoint, eventCamera.Get());
}

void Rect2DMask::OnEnable()
{
    MaskSupport::NoteRectMaskChange();
    UIComponentBase::OnEnable();
    m_ChainDirty = true;
    m_ForceClip = true;
    ClipProviderRegistry::Register(Ref<IClipProvider>(this));
    MaskSupport::NotifyRectMaskChanged(Ref<Component>(this));
}

void Rect2DMask::OnDisable()
{
    MaskSupport::NoteRectMaskChange();
    UIComponentBase::OnDisable();
    m_ClipTargets->Clear();
    m_MaskChain->Clear();
    ClipProviderRegistry::Unregister(Ref<IClipProvider>(this));
    MaskSupport::NotifyRectMaskChanged(Ref<Component>(this));
}

// ---- mask-aware graphic ----

ZORVO_DEFINE_CLASS_IN(MaskAwareGraphic, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "MaskableGraphic")
{
    ZORVO_FIELDS(ZORVO_UI_MASK_AWARE_GRAPHIC_FIELDS)
    ZORVO_CTOR()
    b.Interface(IRectClippable::StaticClass());
    b.Interface(IStencilMaskable::StaticClass());
    b.Interface(IMaterialAdjuster::StaticClass());
}

void MaskAwareGraphic::Ctor()
{
    Graphic::Ctor();
    m_Maskable = true;
    m_OnCullStateChanged = System::New<CullChangedEvent>();
}

void MaskAwareGraphic::set_maskable(bool value)
{
    if (m_Maskable == value)
        return;
    m_Maskable = value;
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirty();
}

Ref<Material> MaskAwareGraphic::AdjustMaterial(const Ref<Material>& baseMaterial)
{
    if (m_ShouldRecalculateStencil)
    {
        Ref<Transform> own = get_transform();
        Ref<Transform> root = MaskSupport::FindSortRoot(own);
        m_StencilValue = m_Maskable ? MaskSupport::CountStencilDepth(own, root) : 0;
        m_ShouldRecalculateStencil = false;
    }
    if (m_StencilValue > 0 && !get_gameObject()->GetComponent<Mask>())
    {
        const int32_t v = (1 << m_StencilValue) - 1;
        Ref<Material> material = StencilMaterialCache::Acquire(baseMaterial, v, 0, 3, 15, v, 0);
        StencilMaterialCache::Release(m_MaskMaterial);
        m_MaskMaterial = material;
        return m_MaskMaterial;
    }
    return baseMaterial;
}

Rect MaskAwareGraphic::get_rectInCanvas()
{
    if (m_Corners.GetObject() == nullptr)
        m_Corners = System::Array<Vector3>::New(4);
    get_rectTransform()->GetWorldCornerPoints(m_Corners.Get());
    if (Ref<Canvas> canvas = get_canvas())
    {
        Ref<Transform> canvasTransform = canvas->get_transform();
        for (int32_t i = 0; i < 4; ++i)
            (*m_Corners)[i] = canvasTransform->InverseTransformPoint((*m_Corners)[i]);
    }
    const Vector3 a = (*m_Corners)[0], c = (*m_Corners)[2];
    return Rect::Make(a.x, a.y, c.x - a.x, c.y - a.y);
}

void MaskAwareGraphic::UpdateCulling(Rect clipRect, bool valid, bool evenUnmoved)
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (!renderer || (!evenUnmoved && !renderer->get_hasMoved()))
        return;
    SetCulled(!valid || !clipRect.Overlaps(get_rectInCanvas()));
}

void MaskAwareGraphic::SetCulled(bool cull)
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (!renderer)
        return;
    const bool changed = renderer->get_cull() != cull;
    renderer->set_cull(cull);
    if (changed)
    {
        if (m_OnCullStateChanged.GetObject() != nullptr)
            m_OnCullStateChanged->Invoke(cull);
        MarkVerticesDirty();
    }
}

void MaskAwareGraphic::ApplyClipRect(Rect clipRect, bool valid)
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (!renderer)
        return;
    if (valid)
        renderer->EnableRectClipping(clipRect);
    else
        renderer->DisableRectClipping();
}

void MaskAwareGraphic::RefreshStencil()
{
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirty();
}

Ref<Rect2DMask> MaskAwareGraphic::FindClipParent()
{
    // The search reads the parent links, the components on the way and the rect masks' active
    // states, which flip only together with their OnEnable and OnDisable: while none of the three
    // numbers moved, the last answer stands.
    const uint32_t links = Zorvo::GetParentLinkEpoch();
    const uint32_t components = Zorvo::GameObject::GetMessageSummaryEpoch();
    const uint32_t masks = MaskSupport::RectMaskEpoch();
    if (m_ClipSearchLinks == links && m_ClipSearchComponents == components && m_ClipSearchMasks == masks)
        return m_ClipSearchResult;
    m_ClipSearchResult = MaskSupport::FindRectMaskFor(Ref<IRectClippable>(this));
    m_ClipSearchLinks = links;
    m_ClipSearchComponents = components;
    m_ClipSearchMasks = masks;
    return m_ClipSearchResult;
}

void MaskAwareGraphic::RefreshClipParent()
{
    Ref<Rect2DMask> parent = m_Maskable && IsActive() ? FindClipParent() : nullptr;
    // No mask before or after: nothing to tell or keep.
    if (parent.GetObject() == nullptr && m_ParentMask.GetObject() == nullptr)
        return;
    // A graphic that leaves its mask is no longer culled by it: no other mask would ever show it
    // again.
    if (parent != m_ParentMask && m_ParentMask)
    {
        m_ParentMask->RemoveTarget(Ref<IRectClippable>(this));
        SetCulled(false);
    }
    if (parent)
        parent->AddTarget(Ref<IRectClippable>(this));
    m_ParentMask = parent;
}

void MaskAwareGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_ShouldRecalculateStencil = true;
    const bool maskBefore = m_ParentMask.GetObject() != nullptr;
    RefreshClipParent();
    // Graphic::OnEnable ends with the material mark. When the clip parent's refresh told no mask
    // (none before or after), no listener hears the mark, and the rebuild queue takes entries, the
    // same mark made again finds the graphic marked and queued as the first one left it. Only for
    // the classes known to keep the graphic's own marks and refresh.
    if (maskBefore || m_ParentMask.GetObject() != nullptr || m_OnDirtyMaterial.GetObject() != nullptr ||
        !KeepsGraphicMarks(*this) || CanvasRebuildQueue::InGraphicStages())
        MarkMaterialDirty();
}

void MaskAwareGraphic::OnDisable()
{
    Graphic::OnDisable();
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirty();
    RefreshClipParent();
    if (m_MaskMaterial.GetObject() != nullptr)
    {
        StencilMaterialCache::Release(m_MaskMaterial);
        m_MaskMaterial = nullptr;
    }
}

void MaskAwareGraphic::OnTransformParentChanged()
{
    // Inactive without a mask (a sibling reorder of a hidden object, say): the record and the
    // stencil are left to be taken again; the refresh and the mark would find nothing to do.
    if (!IsActive() && m_ParentMask.GetObject() == nullptr && KeepsGraphicMarks(*this))
    {
        InvalidateRecord();
        m_ShouldRecalculateStencil = true;
        return;
    }
    Graphic::OnTransformParentChanged();
    m_ShouldRecalculateStencil = true;
    RefreshClipParent();
    MarkMaterialDirty();
}

void MaskAwareGraphic::OnCanvasHierarchyChanged()
{
    Graphic::OnCanvasHierarchyChanged();
    m_ShouldRecalculateStencil = true;
    RefreshClipParent();
    MarkMaterialDirty();
}
} // namespace ZorvoEngine::UI
