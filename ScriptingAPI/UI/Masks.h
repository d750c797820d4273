#pragma once
// Masking: stencil masks that let the graphics below them draw only inside their own graphic's
// shape (nested up to depth 7), rectangle masks that clip the graphics below them to the
// intersection of their rectangles, and the graphic base that takes part in both.

#include "ScriptingAPI/UI/Clipping.h"
#include "ScriptingAPI/UI/Graphic.h"

namespace ZorvoEngine::UI
{
class IRectClippable : public System::Interface
{
    ZORVO_INTERFACE(IRectClippable, System::Interface)
    virtual void RefreshClipParent() = 0;
    virtual Ref<RectTransform> get_clippedRect() = 0;
    // Culls the target when its rectangle lies outside the clip rectangle (or the clip is not
    // valid); a target that has not moved since its canvas last took it keeps its state unless
    // evenUnmoved, which its mask asks for whenever the clip itself may have changed for it.
    virtual void UpdateCulling(Rect clipRect, bool valid, bool evenUnmoved) = 0;
    virtual void ApplyClipRect(Rect clipRect, bool valid) = 0;
};

class IStencilMaskable : public System::Interface
{
    ZORVO_INTERFACE(IStencilMaskable, System::Interface)
    virtual void RefreshStencil() = 0;
};

class Mask;
class Rect2DMask;

struct MaskSupport
{
    static void NotifyStencilChanged(const Ref<Component>& mask);
    static void NotifyRectMaskChanged(const Ref<Component>& rectMask);
    static Ref<Transform> FindSortRoot(const Ref<Transform>& transform);
    static int32_t CountStencilDepth(const Ref<Transform>& transform, const Ref<Transform>& stopAt);
    static Ref<Rect2DMask> FindRectMaskFor(const Ref<IRectClippable>& clippable);
    // Moves on whenever a rect mask is enabled or disabled (its active state flips right before):
    // with the parent links and the component lists it decides every answer of FindRectMaskFor.
    static uint32_t RectMaskEpoch();
    static void NoteRectMaskChange();
    static void CollectRectMasks(const Ref<Rect2DMask>& rectMask, const Ref<System::List<Ref<Rect2DMask>>>& masks);
};

#define ZORVO_UI_MASK_FIELDS(F)                                                                  \
    F(System::Boolean, m_ShowMaskGraphic, ::System::Fields::Private | UISerialized("m_ShowGraphic"))

class Mask : public UIComponentBase, public IRaycastHitFilter, public IMaterialAdjuster
{
    ZORVO_CLASS(Mask, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_MASK_FIELDS)

    void Ctor();
    Ref<RectTransform> get_rectTransform();
    Ref<Graphic> get_graphic();
    bool get_showGraphic() const { return m_ShowMaskGraphic; }
    void set_showGraphic(bool value);
    bool AcceptsRaycastAt(Vector2 screenPoint, const Ref<Camera>& eventCamera) override;
    Ref<Material> AdjustMaterial(const Ref<Material>& baseMaterial) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<RectTransform> m_RectTransform;
    Ref<Graphic> m_Graphic;
    Ref<Material> m_MaskMaterial;
    Ref<Material> m_UnmaskMaterial;
};

class Rect2DMask : public UIComponentBase, public IClipProvider, public IRaycastHitFilter
{
    ZORVO_CLASS(Rect2DMask, UIComponentBase)

    void Ctor();
    Ref<RectTransform> get_rectTransform();
    Rect get_rectInCanvas();
    void AddTarget(const Ref<IRectClippable>& target);
    void RemoveTarget(const Ref<IRectClippable>& target);
    void ApplyClipping() override;
    bool AcceptsRaycastAt(Vector2 screenPoint, const Ref<Camera>& eventCamera) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { m_ChainDirty = true; }
    void OnCanvasHierarchyChanged() override { m_ChainDirty = true; }

    const Ref<System::List<Ref<IRectClippable>>>& get_clipTargets() const { return m_ClipTargets; }
    Rect LastClipRect() const { return m_LastClipRect; }
    bool LastClipValid() const { return m_LastClipValid; }

private:
    CanvasRectCalculator m_Calculator;
    Ref<RectTransform> m_RectTransform;
    Ref<System::List<Ref<IRectClippable>>> m_ClipTargets;
    bool m_ChainDirty = false;
    Ref<System::List<Ref<Rect2DMask>>> m_MaskChain;
    Rect m_LastClipRect{};
    bool m_LastClipValid = false;
    // The next clipping pass culls every target against the rectangle it finds, moved or not: a
    // target joined (culled against nothing yet) or the mask came back on (its last rectangle is
    // from before, where it may have stood elsewhere).
    bool m_ForceClip = false;
};

using CullChangedEvent = TypedZorvoEvent<bool>;

#define ZORVO_UI_MASK_AWARE_GRAPHIC_FIELDS(F)                                                    \
    F(System::Boolean, m_Maskable, ::System::Fields::Private | UISerialized(nullptr))            \
    F(Ref<CullChangedEvent>, m_OnCullStateChanged, ::System::Fields::Private | UISerialized(nullptr))

class MaskAwareGraphic : public Graphic, public IRectClippable, public IStencilMaskable, public IMaterialAdjuster
{
    ZORVO_CLASS(MaskAwareGraphic, Graphic)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_MASK_AWARE_GRAPHIC_FIELDS)

    void Ctor();
    bool get_maskable() const { return m_Maskable; }
    void set_maskable(bool value);
    Ref<CullChangedEvent> get_cullChanged() const { return m_OnCullStateChanged; }
    void set_cullChanged(const Ref<CullChangedEvent>& value) { m_OnCullStateChanged = value; }
    int32_t StencilDepth() const { return m_StencilValue; }
    Ref<Rect2DMask> ClipParent() const { return m_ParentMask; }

    Ref<Material> AdjustMaterial(const Ref<Material>& baseMaterial) override;
    void UpdateCulling(Rect clipRect, bool valid, bool evenUnmoved) override;
    void ApplyClipRect(Rect clipRect, bool valid) override;
    void RefreshStencil() override;
    void RefreshClipParent() override;
    Ref<RectTransform> get_clippedRect() override { return get_rectTransform(); }
    Rect get_rectInCanvas();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

protected:
    bool m_ShouldRecalculateStencil = true;
    Ref<Material> m_MaskMaterial;
    Ref<Rect2DMask> m_ParentMask;
    int32_t m_StencilValue = 0;
    Ref<System::Array<Vector3>> m_Corners;

private:
    // The rect mask above, found again only after a parent link, a component list or a rect mask's
    // enabling changed (0: not searched yet).
    Ref<Rect2DMask> FindClipParent();
    // Sets the renderer's cull state, telling the listeners and rebuilding the vertices when it flips.
    void SetCulled(bool cull);
    uint32_t m_ClipSearchLinks = 0;
    uint32_t m_ClipSearchComponents = 0;
    uint32_t m_ClipSearchMasks = 0;
    Ref<Rect2DMask> m_ClipSearchResult;
};
} // namespace ZorvoEngine::UI
