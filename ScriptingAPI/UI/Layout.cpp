#include "ScriptingAPI/UI/Layout.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/HierarchyEpoch.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/UIGenerics.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <unordered_map>
#include <vector>

namespace ZorvoEngine::UI
{
using System::String;
using ComponentList = System::List<Ref<Component>>;

ZORVO_DEFINE_INTERFACE_IN(ISizeSource, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "ILayoutElement") {}
ZORVO_DEFINE_INTERFACE_IN(ISizeDriver, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "ILayoutController") {}
ZORVO_DEFINE_INTERFACE_IN(IChildSizeDriver, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "ILayoutGroup") {}
ZORVO_DEFINE_INTERFACE_IN(ISelfSizeDriver, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "ILayoutSelfController") {}
ZORVO_DEFINE_INTERFACE_IN(ILayoutExclusion, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "ILayoutIgnorer") {}

void CollectActiveComponents(const Ref<Component>& owner, System::ClassInfo* type, const Ref<ComponentList>& results)
{
    // The list beside the owner is remembered until its game object's components change.
    if (owner)
        if (const EventDispatch::HandlerCacheEntry* cached = EventDispatch::CachedComponentsOfType(*owner.Get(), type))
        {
            results->Clear();
            for (int32_t i = 0; i < cached->count; ++i)
                if (EventDispatch::CachedHandlerReceives(*cached, i))
                    results->Add(Ref<Component>(static_cast<Component*>(cached->handlers[i])));
            return;
        }
    owner->GetComponents(System::Type::Of(type), results);
    for (int32_t i = results->get_Count() - 1; i >= 0; --i)
    {
        Ref<Behaviour> behaviour = System::As<Behaviour>((*results)[i]);
        if (behaviour.GetObject() != nullptr && !BehaviourAPI::get_isActiveAndEnabled(behaviour))
            results->RemoveAt(i);
    }
}

// ---- remembered children ----

// Each child's engine transform and script rect transform (null for a plain transform) and its
// components of the three layout types as the handler cache lists them (type null: more than an
// entry holds, asked the plain way). The engine keeps each script wrapper while its object lives,
// and no object or component goes away without the epoch moving on, so the pointers hold while the
// epoch and the parent's children do.
struct LayoutChildren
{
    struct Node
    {
        ::Transform* native = nullptr;
        RectTransform* rect = nullptr;
        EventDispatch::HandlerCacheEntry sources, drivers, exclusions;
    };
    uint32_t epoch = 0;
    // The hierarchy epoch the children were compared at, and whether they are all plain then.
    uint32_t hierarchy = 0;
    bool allPlain = false;
    ::Transform* parent = nullptr;
    std::vector<Node> nodes;
    // The nodes' engine transforms side by side, compared with the parent's child list at once,
    // and the same as engine rect transforms (null for a plain transform or no script rect).
    std::vector<::Transform*> natives;
    std::vector<::UI::RectTransform*> engineRects;

    // The node still stands for the parent's child at the index.
    bool Holds(int32_t index) const
    {
        return epoch == Zorvo::GameObject::GetMessageSummaryEpoch() && index >= 0 && size_t(index) < natives.size() &&
               index < parent->GetChildrenCount() && &parent->GetChild(index) == natives[size_t(index)];
    }
};

namespace
{
std::atomic<uint32_t> gInputVersion{1};

// A layout element of that very class (no class derived from it): its values are its fields.
bool IsPlainElement(const System::Object* handler)
{
    return handler->GetClass() == LayoutElement::StaticClass();
}

// Every handler of the entry is a plain layout element.
bool OnlyPlainElements(const EventDispatch::HandlerCacheEntry& entry)
{
    for (int32_t i = 0; i < entry.count; ++i)
        if (!IsPlainElement(entry.handlers[i]))
            return false;
    return true;
}

bool IsPlain(const LayoutChildren::Node& node)
{
    if (node.rect == nullptr)
        return true; // not laid out, not visited
    return node.sources.type != nullptr && node.drivers.type != nullptr && node.exclusions.type != nullptr &&
           node.drivers.count == 0 && node.native->GetChildrenCount() == 0 && OnlyPlainElements(node.sources) &&
           OnlyPlainElements(node.exclusions);
}

bool AllPlain(const LayoutChildren& memo)
{
    return std::all_of(memo.nodes.begin(), memo.nodes.end(), IsPlain);
}

void RememberEntry(EventDispatch::HandlerCacheEntry& into, RectTransform& rect, System::ClassInfo* type)
{
    if (const EventDispatch::HandlerCacheEntry* cached = EventDispatch::CachedComponentsOfType(rect, type))
        into = *cached;
    else
        into.type = nullptr;
}
} // namespace

const LayoutChildren* LayoutQuery::RememberedChildren(RectTransform& parent)
{
    auto* native = static_cast<::Transform*>(GetCachedNativePointer(&parent));
    if (native == nullptr)
        return nullptr;
    // One table per thread by the parent's instance. Entries are never dropped (callers hold them
    // across calls that may add others): past its size a new parent is asked the plain way.
    thread_local std::unordered_map<int32_t, LayoutChildren> table;
    const int32_t id = parent.GetInstanceID();
    auto found = table.find(id);
    if (found == table.end())
    {
        if (table.size() >= 4096)
            return nullptr;
        found = table.emplace(id, LayoutChildren{}).first;
    }
    LayoutChildren& memo = found->second;
    const uint32_t epoch = Zorvo::GameObject::GetMessageSummaryEpoch();
    const uint32_t hierarchy = Zorvo::GetHierarchyEpoch();
    if (memo.parent == native && memo.epoch == epoch && memo.hierarchy == hierarchy)
        return &memo;
    const int32_t count = native->GetChildrenCount();
    const auto& children = native->GetChildren();
    if (memo.parent == native && memo.epoch == epoch && memo.natives.size() == size_t(count) &&
        std::equal(memo.natives.begin(), memo.natives.end(), children.begin()))
    {
        // The same children; whether they have children of their own may have changed.
        memo.hierarchy = hierarchy;
        memo.allPlain = AllPlain(memo);
        return &memo;
    }
    memo.parent = native;
    memo.nodes.assign(size_t(count), LayoutChildren::Node{});
    memo.natives.assign(children.begin(), children.end());
    memo.engineRects.assign(size_t(count), nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        LayoutChildren::Node& node = memo.nodes[size_t(i)];
        node.native = memo.natives[size_t(i)];
        node.rect = System::As<RectTransform>(Ref<System::Object>(static_cast<System::Object*>(GetScriptingObjectOf(node.native)))).Get();
        if (node.rect == nullptr)
            continue;
        memo.engineRects[size_t(i)] = ::UI::AsRectTransform(node.native);
        RememberEntry(node.sources, *node.rect, ISizeSource::StaticClass());
        RememberEntry(node.drivers, *node.rect, ISizeDriver::StaticClass());
        RememberEntry(node.exclusions, *node.rect, ILayoutExclusion::StaticClass());
    }
    // Taken last: what the lookups above ran may have moved them, and the list is then taken again.
    memo.epoch = Zorvo::GameObject::GetMessageSummaryEpoch() == epoch ? epoch : 0;
    memo.hierarchy = Zorvo::GetHierarchyEpoch() == hierarchy ? hierarchy : 0;
    memo.allPlain = AllPlain(memo);
    return &memo;
}

LayoutQuery::Stamp LayoutQuery::CurrentStamp()
{
    return Stamp{Zorvo::GameObject::GetMessageSummaryEpoch(), Zorvo::GetHierarchyEpoch(),
                 gInputVersion.load(std::memory_order_relaxed)};
}

void LayoutQuery::NoteInputChange()
{
    gInputVersion.fetch_add(1, std::memory_order_relaxed);
}

bool LayoutQuery::PlaceKeptChild(const LayoutChildren* children, int32_t index, int32_t axis, float inset, float size,
                                 bool& changed)
{
    ::UI::RectTransform* rect = children->engineRects[size_t(index)];
    if (rect == nullptr)
        return false;
    changed = rect->SetEdgeInsetAndSize(axis, axis == 1, inset, size);
    return true;
}

bool LayoutQuery::AllChildrenPlain(const LayoutChildren* children)
{
    return children != nullptr && children->allPlain;
}

RectTransform* LayoutQuery::RememberedChild(const LayoutChildren* children, int32_t index, bool& activeInHierarchy)
{
    activeInHierarchy = false;
    if (children == nullptr || !children->Holds(index))
        return nullptr;
    const LayoutChildren::Node& node = children->nodes[size_t(index)];
    Zorvo::GameObject* go = node.native->GetGameObjectPtr();
    activeInHierarchy = go != nullptr && go->IsActiveInHierarchy();
    return node.rect;
}

bool LayoutQuery::PlaceRememberedChild(const LayoutChildren* children, int32_t index, const RectTransform* child, int32_t axis,
                                       float inset, float size)
{
    if (children == nullptr || child == nullptr || !children->Holds(index))
        return false;
    ::UI::RectTransform* rect = children->nodes[size_t(index)].rect == child ? children->engineRects[size_t(index)] : nullptr;
    if (rect == nullptr)
        return false;
    rect->SetEdgeInsetAndSize(axis, axis == 1, inset, size);
    return true;
}

bool LayoutQuery::RememberedExclusion(const LayoutChildren* children, int32_t index, const RectTransform* child, bool& excluded)
{
    if (children == nullptr || !children->Holds(index))
        return false;
    const LayoutChildren::Node& node = children->nodes[size_t(index)];
    if (node.rect != child || node.exclusions.type == nullptr)
        return false;
    // Taken unless every exclusion excludes it, asked in order until one does not.
    bool take = node.exclusions.count == 0;
    for (int32_t k = 0; k < node.exclusions.count && !take; ++k)
    {
        System::Object* handler = node.exclusions.handlers[k];
        take = IsPlainElement(handler) ? !static_cast<LayoutElement*>(handler)->LayoutElement::get_excludedFromLayout()
                                       : !InterfacePtr<ILayoutExclusion>(handler)->get_excludedFromLayout();
    }
    excluded = !take;
    return true;
}

// ---- layout pass ----

namespace
{
RecyclePool<LayoutPass>& Rebuilders()
{
    static RecyclePool<LayoutPass>* pool = new RecyclePool<LayoutPass>(
        nullptr, System::Action<Ref<LayoutPass>>::New([](Ref<LayoutPass> pass) {
            pass->m_Target = nullptr;
            pass->m_CachedHash = 0;
        }));
    return *pool;
}

void SubscribeToDrivenValues()
{
    static bool subscribed = [] {
        RectTransform::add_onReapplyDriven(
            ReapplyDrivenProperties::New([](Ref<RectTransform> rect) { LayoutPass::OnDrivenValuesReapplied(rect); }));
        return true;
    }();
    (void)subscribed;
}

bool HasActive(const Ref<Component>& owner, System::ClassInfo* type)
{
    // Asked at every layout request (each enable, disable and text change of a graphic): the cached
    // entry answers without filling a list.
    if (owner)
        if (const EventDispatch::HandlerCacheEntry* cached = EventDispatch::CachedComponentsOfType(*owner.Get(), type))
        {
            for (int32_t i = 0; i < cached->count; ++i)
                if (EventDispatch::CachedHandlerReceives(*cached, i))
                    return true;
            return false;
        }
    Ref<ComponentList> list = ListRecycler<Ref<Component>>::Get();
    CollectActiveComponents(owner, type, list);
    const bool any = list->get_Count() > 0;
    ListRecycler<Ref<Component>>::Release(list);
    return any;
}

bool IsUsableGroup(const Ref<RectTransform>& parent)
{
    return parent && HasActive(parent, IChildSizeDriver::StaticClass());
}

// True when the owner has no component of the type at all, active or not (as far as the cache says).
bool HasNone(const Ref<Component>& owner, System::ClassInfo* type)
{
    const EventDispatch::HandlerCacheEntry* cached = EventDispatch::CachedComponentsOfType(*owner.Get(), type);
    return cached != nullptr && cached->count == 0;
}

// Rects whose layout request was found to have nothing to do because neither the rect has a size
// driver nor its parent a child driver, of any state. That holds while no parent link and no
// component list anywhere changed: a graphic shown, hidden or given a new text asks again and again.
struct QuietRequest
{
    int32_t rect = 0;
    uint32_t links = 0, components = 0;
};
constexpr size_t kQuietRequests = 64;
QuietRequest gQuietRequests[kQuietRequests];

QuietRequest& QuietRequestSlot(int32_t rect)
{
    return gQuietRequests[static_cast<uint32_t>(rect) % kQuietRequests];
}

void ComputeSizes(const Ref<RectTransform>& rect, bool horizontal);

void CalculateInputs(EventDispatch::HeldHandlers& sources, bool horizontal)
{
    for (int32_t i = 0; i < sources.count; ++i)
    {
        ISizeSource* source = InterfacePtr<ISizeSource>(sources.objects[i]);
        if (horizontal)
            source->CalculateHorizontalInput();
        else
            source->CalculateVerticalInput();
    }
}

// The children of a rect whose sources are taken: from its remembered children while they hold,
// child by child, else the plain way.
template<class Visit, class VisitRemembered>
void VisitChildren(RectTransform& rect, Visit&& visit, VisitRemembered&& visitRemembered)
{
    // A rect without children (most of them) takes no place in the table.
    const int32_t count = rect.get_childCount();
    if (count == 0)
        return;
    const LayoutChildren* children = LayoutQuery::RememberedChildren(rect);
    // Plain children have nothing to calculate and no drivers: neither visit does anything there.
    if (children != nullptr && children->allPlain)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        if (children != nullptr && children->Holds(i))
        {
            if (const LayoutChildren::Node& node = children->nodes[size_t(i)]; node.rect != nullptr)
                visitRemembered(node);
            continue;
        }
        visit(System::As<RectTransform>(rect.GetChild(i)));
    }
}

// A remembered child's size sources (taken before its children run and held for the calls).
void ComputeSizesRemembered(const LayoutChildren::Node& node, bool horizontal)
{
    if (node.sources.type == nullptr)
    {
        ComputeSizes(Ref<RectTransform>(node.rect), horizontal);
        return;
    }
    // A child without children whose sources are all plain layout elements has nothing to
    // calculate: their inputs are their fields.
    if (node.native->GetChildrenCount() == 0 && OnlyPlainElements(node.sources))
        return;
    EventDispatch::HeldHandlers sources;
    sources.TakeReceiving(node.sources);
    if (sources.count == 0)
        return;
    // The node may be taken again by what the children run: nothing of it is read after this.
    RectTransform& rect = *node.rect;
    Ref<RectTransform> held(&rect);
    VisitChildren(
        rect, [&](const Ref<RectTransform>& child) { ComputeSizes(child, horizontal); },
        [&](const LayoutChildren::Node& child) { ComputeSizesRemembered(child, horizontal); });
    CalculateInputs(sources, horizontal);
}

void ComputeSizes(const Ref<RectTransform>& rect, bool horizontal)
{
    if (!rect)
        return;
    // The size sources are taken before the children run and held for the calls.
    if (const EventDispatch::HandlerCacheEntry* cached = EventDispatch::CachedComponentsOfType(*rect.Get(), ISizeSource::StaticClass()))
    {
        EventDispatch::HeldHandlers sources;
        sources.TakeReceiving(*cached);
        if (sources.count == 0)
            return;
        VisitChildren(
            *rect.Get(), [&](const Ref<RectTransform>& child) { ComputeSizes(child, horizontal); },
            [&](const LayoutChildren::Node& child) { ComputeSizesRemembered(child, horizontal); });
        CalculateInputs(sources, horizontal);
        return;
    }
    Ref<ComponentList> list = ListRecycler<Ref<Component>>::Get();
    CollectActiveComponents(rect, ISizeSource::StaticClass(), list);
    if (list->get_Count() > 0)
    {
        const int32_t children = rect->get_childCount();
        for (int32_t i = 0; i < children; ++i)
            ComputeSizes(System::As<RectTransform>(rect->GetChild(i)), horizontal);
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            Ref<ISizeSource> source = AsInterface<ISizeSource>((*list)[i]);
            if (horizontal)
                source->CalculateHorizontalInput();
            else
                source->CalculateVerticalInput();
        }
    }
    ListRecycler<Ref<Component>>::Release(list);
}

void ApplySizes(const Ref<RectTransform>& rect, bool horizontal);

// Self drivers first, then the others; then the children.
void RunDrivers(RectTransform& rect, const EventDispatch::HandlerCacheEntry& cached, bool horizontal);

void ApplySizesRemembered(const LayoutChildren::Node& node, bool horizontal)
{
    if (node.drivers.type == nullptr)
        ApplySizes(Ref<RectTransform>(node.rect), horizontal);
    else if (node.drivers.count > 0)
        RunDrivers(*node.rect, node.drivers, horizontal);
}

void RunDrivers(RectTransform& rect, const EventDispatch::HandlerCacheEntry& cached, bool horizontal)
{
    EventDispatch::HeldHandlers drivers;
    drivers.TakeReceiving(cached);
    if (drivers.count == 0)
        return;
    Ref<RectTransform> held(&rect);
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < drivers.count; ++i)
        {
            const bool self = InterfacePtr<ISelfSizeDriver>(drivers.objects[i]) != nullptr;
            if (self != (pass == 0))
                continue;
            ISizeDriver* driver = InterfacePtr<ISizeDriver>(drivers.objects[i]);
            if (horizontal)
                driver->SetHorizontalLayout();
            else
                driver->SetVerticalLayout();
        }
    VisitChildren(
        rect, [&](const Ref<RectTransform>& child) { ApplySizes(child, horizontal); },
        [&](const LayoutChildren::Node& child) { ApplySizesRemembered(child, horizontal); });
}

void ApplySizes(const Ref<RectTransform>& rect, bool horizontal)
{
    if (!rect)
        return;
    if (const EventDispatch::HandlerCacheEntry* cached = EventDispatch::CachedComponentsOfType(*rect.Get(), ISizeDriver::StaticClass()))
    {
        RunDrivers(*rect.Get(), *cached, horizontal);
        return;
    }
    Ref<ComponentList> list = ListRecycler<Ref<Component>>::Get();
    CollectActiveComponents(rect, ISizeDriver::StaticClass(), list);
    if (list->get_Count() > 0)
    {
        for (int pass = 0; pass < 2; ++pass)
            for (int32_t i = 0; i < list->get_Count(); ++i)
            {
                const bool self = bool(AsInterface<ISelfSizeDriver>((*list)[i]));
                if (self != (pass == 0))
                    continue;
                Ref<ISizeDriver> driver = AsInterface<ISizeDriver>((*list)[i]);
                if (horizontal)
                    driver->SetHorizontalLayout();
                else
                    driver->SetVerticalLayout();
            }
        const int32_t children = rect->get_childCount();
        for (int32_t i = 0; i < children; ++i)
            ApplySizes(System::As<RectTransform>(rect->GetChild(i)), horizontal);
    }
    ListRecycler<Ref<Component>>::Release(list);
}
} // namespace

ZORVO_DEFINE_CLASS_IN(LayoutPass, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "LayoutRebuilder")
{
    b.Interface(IRebuildable::StaticClass());
    ZORVO_STATIC_METHOD_SIG(RequestLayout, void(const Ref<RectTransform>&))
    ZORVO_STATIC_METHOD_SIG(RunLayoutNow, void(const Ref<RectTransform>&))
}

namespace
{
// RequestLayout past the quiet answer: the rect is not known to need nothing under these epochs.
__attribute__((noinline)) bool RequestLayoutAsked(const Ref<RectTransform>& rect, QuietRequest& quiet, int32_t id,
                                                  uint32_t links, uint32_t components);
} // namespace

void LayoutPass::RequestLayout(const Ref<RectTransform>& rect)
{
    RequestLayoutQuiet(rect);
}

bool LayoutPass::RequestLayoutQuiet(const Ref<RectTransform>& rect)
{
    SubscribeToDrivenValues();
    // A quiet request ends here whether or not the rect is still alive: its liveness is asked after.
    if (rect.GetObject() == nullptr)
        return false;
    const int32_t id = rect->GetInstanceID();
    const uint32_t links = Zorvo::GetParentLinkEpoch();
    const uint32_t components = Zorvo::GameObject::GetMessageSummaryEpoch();
    QuietRequest& quiet = QuietRequestSlot(id);
    if (quiet.rect == id && quiet.links == links && quiet.components == components)
        return true;
    return RequestLayoutAsked(rect, quiet, id, links, components);
}

namespace
{
bool RequestLayoutAsked(const Ref<RectTransform>& rect, QuietRequest& quiet, int32_t id, uint32_t links,
                        uint32_t components)
{
    if (!rect)
        return false;
    Ref<RectTransform> layoutRoot = rect;
    Ref<RectTransform> firstParent;
    for (;;)
    {
        Ref<RectTransform> parent = System::As<RectTransform>(layoutRoot->get_parent());
        if (layoutRoot.Get() == rect.Get())
            firstParent = parent;
        if (!IsUsableGroup(parent))
            break;
        layoutRoot = parent;
    }
    if (layoutRoot.Get() == rect.Get() && !HasActive(rect, ISizeDriver::StaticClass()))
    {
        if ((!firstParent || HasNone(firstParent, IChildSizeDriver::StaticClass())) &&
            HasNone(rect, ISizeDriver::StaticClass()))
        {
            quiet = QuietRequest{id, links, components};
            return true;
        }
        return false;
    }
    if (!layoutRoot)
        return false;
    Ref<LayoutPass> rebuilder = Rebuilders().Get();
    rebuilder->Initialize(layoutRoot);
    if (!CanvasRebuildQueue::TryQueueForLayout(Ref<IRebuildable>(rebuilder)))
        Rebuilders().Release(rebuilder);
    return false;
}
} // namespace

void LayoutPass::RunLayoutNow(const Ref<RectTransform>& layoutRoot)
{
    Ref<LayoutPass> rebuilder = Rebuilders().Get();
    rebuilder->Initialize(layoutRoot);
    rebuilder->Rebuild(RebuildStage::Layout);
    Rebuilders().Release(rebuilder);
}

void LayoutPass::OnDrivenValuesReapplied(const Ref<RectTransform>& rect)
{
    RequestLayout(rect);
}

void LayoutPass::Initialize(const Ref<RectTransform>& target)
{
    m_Target = target;
    m_CachedHash = target.GetObject() != nullptr ? target->GetHashCode() : 0;
}

void LayoutPass::Rebuild(RebuildStage stage)
{
    if (stage != RebuildStage::Layout)
        return;
    ComputeSizes(m_Target, true);
    ApplySizes(m_Target, true);
    ComputeSizes(m_Target, false);
    ApplySizes(m_Target, false);
}

Ref<Transform> LayoutPass::get_transform()
{
    return m_Target;
}

void LayoutPass::OnLayoutDone()
{
    Rebuilders().Release(Ref<LayoutPass>(this));
}

bool LayoutPass::IsDestroyed()
{
    return !m_Target;
}

bool LayoutPass::Equals(const Ref<System::Object>& other)
{
    return other.GetObject() != nullptr && other->GetHashCode() == GetHashCode();
}

Ref<String> LayoutPass::ToString()
{
    return String::New(("(Layout Rebuilder for) " + (m_Target ? m_Target->get_name()->ToUtf8() : std::string("null"))).c_str());
}

// ---- queries ----

float LayoutQuery::QueryLayoutValue(const Ref<RectTransform>& rect, Selector property, float defaultValue)
{
    Ref<ISizeSource> source;
    return QueryLayoutValue(rect, property, defaultValue, source);
}

float LayoutQuery::QueryLayoutValue(const Ref<RectTransform>& rect, Selector property, float defaultValue,
                                    Ref<ISizeSource>& source)
{
    source = nullptr;
    if (!rect)
        return 0.0f;
    Ref<ComponentList> list = ListRecycler<Ref<Component>>::Get();
    rect->GetComponents(System::Type::Of(ISizeSource::StaticClass()), list);
    int32_t bestPriority = INT32_MIN;
    float value = defaultValue;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<Behaviour> behaviour = System::As<Behaviour>((*list)[i]);
        if (behaviour.GetObject() != nullptr && !BehaviourAPI::get_isActiveAndEnabled(behaviour))
            continue;
        Ref<ISizeSource> element = AsInterface<ISizeSource>((*list)[i]);
        const int32_t priority = element->get_layoutPriority();
        if (priority < bestPriority)
            continue;
        const float v = property(*element);
        if (v < 0.0f)
            continue;
        if (priority > bestPriority)
        {
            value = v;
            bestPriority = priority;
            source = element;
        }
        else if (v > value)
        {
            value = v;
            source = element;
        }
    }
    ListRecycler<Ref<Component>>::Release(list);
    return value;
}

namespace
{
// The sizes from the receiving sources of a cached entry.
void SizesFromEntry(const EventDispatch::HandlerCacheEntry& cached, int32_t axis, float& min, float& preferred, float& flexible);
} // namespace

void LayoutQuery::GetChildSizes(const LayoutChildren* children, int32_t index, const Ref<RectTransform>& child, int32_t axis,
                                float& min, float& preferred, float& flexible)
{
    if (children != nullptr && children->Holds(index))
        if (const LayoutChildren::Node& node = children->nodes[size_t(index)]; node.rect == child.Get() && node.sources.type != nullptr)
        {
            SizesFromEntry(node.sources, axis, min, preferred, flexible);
            return;
        }
    GetSizes(child, axis, min, preferred, flexible);
}

namespace
{
// Per value: the best priority seen, the value and the source it came from.
struct BestSize
{
    int32_t priority = INT32_MIN;
    float value = 0.0f;
    void Offer(int32_t p, float v)
    {
        if (p < priority || v < 0.0f)
            return;
        if (p > priority)
        {
            value = v;
            priority = p;
        }
        else if (v > value)
            value = v;
    }
};

struct SizeOffers
{
    int32_t axis;
    BestSize bestMin, bestPreferred, bestFlexible;
    // A plain layout element's values are its fields: all read, as reading them does nothing else.
    void OfferPlain(LayoutElement& e)
    {
        const int32_t priority = e.LayoutElement::get_layoutPriority();
        const bool width = axis == 0;
        if (priority >= bestMin.priority)
            bestMin.Offer(priority, width ? e.LayoutElement::get_minWidth() : e.LayoutElement::get_minHeight());
        if (priority >= bestPreferred.priority)
            bestPreferred.Offer(priority, width ? e.LayoutElement::get_preferredWidth() : e.LayoutElement::get_preferredHeight());
        if (priority >= bestFlexible.priority)
            bestFlexible.Offer(priority, width ? e.LayoutElement::get_flexibleWidth() : e.LayoutElement::get_flexibleHeight());
    }
    void Offer(ISizeSource* element)
    {
        const int32_t priority = element->get_layoutPriority();
        // Values below the best priority so far are not read, as in the single queries.
        if (priority >= bestMin.priority)
            bestMin.Offer(priority, axis == 0 ? element->get_minWidth() : element->get_minHeight());
        if (priority >= bestPreferred.priority)
            bestPreferred.Offer(priority, axis == 0 ? element->get_preferredWidth() : element->get_preferredHeight());
        if (priority >= bestFlexible.priority)
            bestFlexible.Offer(priority, axis == 0 ? element->get_flexibleWidth() : element->get_flexibleHeight());
    }
    void Result(float& min, float& preferred, float& flexible) const
    {
        min = bestMin.value;
        preferred = std::max(min, bestPreferred.value);
        flexible = bestFlexible.value;
    }
};

void SizesFromEntry(const EventDispatch::HandlerCacheEntry& cached, int32_t axis, float& min, float& preferred, float& flexible)
{
    SizeOffers offers{axis, {}, {}, {}};
    for (int32_t i = 0; i < cached.count; ++i)
        if (EventDispatch::CachedHandlerReceives(cached, i))
        {
            System::Object* handler = cached.handlers[i];
            if (IsPlainElement(handler))
                offers.OfferPlain(*static_cast<LayoutElement*>(handler));
            else
                offers.Offer(InterfacePtr<ISizeSource>(handler));
        }
    offers.Result(min, preferred, flexible);
}
} // namespace

void LayoutQuery::GetSizes(const Ref<RectTransform>& rect, int32_t axis, float& min, float& preferred, float& flexible)
{
    min = preferred = flexible = 0.0f;
    if (!rect)
        return;
    // A group asks this of every child on both axes: the remembered list is read in place (the
    // size getters change no components).
    if (const EventDispatch::HandlerCacheEntry* cached = EventDispatch::CachedComponentsOfType(*rect.Get(), ISizeSource::StaticClass()))
    {
        SizesFromEntry(*cached, axis, min, preferred, flexible);
        return;
    }
    SizeOffers offers{axis, {}, {}, {}};
    Ref<ComponentList> list = ListRecycler<Ref<Component>>::Get();
    rect->GetComponents(System::Type::Of(ISizeSource::StaticClass()), list);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<Behaviour> behaviour = System::As<Behaviour>((*list)[i]);
        if (behaviour.GetObject() != nullptr && !BehaviourAPI::get_isActiveAndEnabled(behaviour))
            continue;
        // The list holds the component for the loop.
        offers.Offer(InterfacePtr<ISizeSource>((*list)[i].GetObject()));
    }
    ListRecycler<Ref<Component>>::Release(list);
    offers.Result(min, preferred, flexible);
}

float LayoutQuery::GetMinWidth(const Ref<RectTransform>& rect)
{
    return QueryLayoutValue(rect, [](ISizeSource& e) { return e.get_minWidth(); }, 0.0f);
}

float LayoutQuery::GetPreferredWidth(const Ref<RectTransform>& rect)
{
    return std::max(GetMinWidth(rect), QueryLayoutValue(rect, [](ISizeSource& e) { return e.get_preferredWidth(); }, 0.0f));
}

float LayoutQuery::GetFlexibleWidth(const Ref<RectTransform>& rect)
{
    return QueryLayoutValue(rect, [](ISizeSource& e) { return e.get_flexibleWidth(); }, 0.0f);
}

float LayoutQuery::GetMinHeight(const Ref<RectTransform>& rect)
{
    return QueryLayoutValue(rect, [](ISizeSource& e) { return e.get_minHeight(); }, 0.0f);
}

float LayoutQuery::GetPreferredHeight(const Ref<RectTransform>& rect)
{
    return std::max(GetMinHeight(rect), QueryLayoutValue(rect, [](ISizeSource& e) { return e.get_preferredHeight(); }, 0.0f));
}

float LayoutQuery::GetFlexibleHeight(const Ref<RectTransform>& rect)
{
    return QueryLayoutValue(rect, [](ISizeSource& e) { return e.get_flexibleHeight(); }, 0.0f);
}

float LayoutQuery::GetMinSize(const Ref<RectTransform>& rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}

float LayoutQuery::GetPreferredSize(const Ref<RectTransform>& rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutQuery::GetFlexibleSize(const Ref<RectTransform>& rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

// ---- layout element ----

ZORVO_DEFINE_UI_CLASS(LayoutElement)
{
    ZORVO_FIELDS(ZORVO_UI_LAYOUT_ELEMENT_FIELDS)
    ZORVO_CTOR()
    b.Interface(ISizeSource::StaticClass());
    b.Interface(ILayoutExclusion::StaticClass());
}

void LayoutElement::Ctor()
{
    m_MinWidth = m_MinHeight = m_PreferredWidth = m_PreferredHeight = m_FlexibleWidth = m_FlexibleHeight = -1.0f;
}

#define ZORVO_UI_LAYOUT_ELEMENT_SETTER(Name, Type, Field)                                        \
    void LayoutElement::Name(Type value)                                                         \
    {                                                                                            \
        if (PropertySetHelper::SetValue(Field, Type(value)))                                     \
            SetDirty();                                                                          \
    }
ZORVO_UI_LAYOUT_ELEMENT_SETTER(set_minWidth, float, m_MinWidth)
ZORVO_UI_LAYOUT_ELEMENT_SETTER(set_minHeight, float, m_MinHeight)
ZORVO_UI_LAYOUT_ELEMENT_SETTER(set_preferredWidth, float, m_PreferredWidth)
ZORVO_UI_LAYOUT_ELEMENT_SETTER(set_preferredHeight, float, m_PreferredHeight)
ZORVO_UI_LAYOUT_ELEMENT_SETTER(set_flexibleWidth, float, m_FlexibleWidth)
ZORVO_UI_LAYOUT_ELEMENT_SETTER(set_flexibleHeight, float, m_FlexibleHeight)
#undef ZORVO_UI_LAYOUT_ELEMENT_SETTER

void LayoutElement::set_excludedFromLayout(bool value)
{
    if (PropertySetHelper::SetValue(m_IgnoreLayout, System::Boolean(value)))
        SetDirty();
}

void LayoutElement::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

void LayoutElement::OnDisable()
{
    SetDirty();
    UIComponentBase::OnDisable();
}

void LayoutElement::SetDirty()
{
    // Groups keep plain elements' values between passes: inactive or not, they are read afresh.
    LayoutQuery::NoteInputChange();
    if (!IsActive())
        return;
    LayoutPass::RequestLayout(System::As<RectTransform>(get_transform()));
}
} // namespace ZorvoEngine::UI
