#pragma once
// The view of window 88: its list panels (a root, the recycling list and the list's item widget)
// and the marker it puts on the widget of a fixed name. Declared with the binders its panels use;
// the window itself is built with its feature.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
// A widget of window 88's lists: the object it stands on.
class IWin88Widget
{
public:
    virtual ~IWin88Widget() = default;
    virtual GameObjectRef GetWidgetObject() = 0;
};

class Win88View final : public Singleton<Win88View>
{
    ZORVO_CLASS(Win88View, Singleton<Win88View>)

public:
    // The view while window 88 is loaded as it, else null.
    static Win88View* Find();
    // Recorded until the window is built: the rows of a row model, and the whole window.
    void RefreshRows(int32_t model);
    void Refresh();

    // The fixed names: the widget the marker goes on, the list under a panel, the item widget
    // under the list.
    static constexpr const char16_t* kMarkedWidgetName = u"Current";
    static constexpr const char16_t* kListName = u"List";
    static constexpr const char16_t* kItemName = u"Item";

    template<class T>
    struct ListPanel
    {
        GameObjectRef root;
        System::Ref<RecyclingScrollList> list;
        System::Ref<T> item;
    };

    // The marker put on the marked widget.
    System::Ref<ZorvoEngine::RectTransform> marker;

    // The first widget T of the panel's list (the list's object and below, in order) whose object
    // has the marked name takes the marker (world position kept, then placed at its origin).
    template<class T>
    void AttachMarker(const ListPanel<T>& panel)
    {
        if (IsDead(panel.list.Get()) || IsDead(marker.Get()))
            return;
        auto widgets = panel.list->get_gameObject()->template GetComponentsInSelfAndChildren<T>(true);
        const System::Ref<System::String> name = System::String::New(kMarkedWidgetName);
        for (int32_t i = 0; widgets.Get() && i < widgets->GetLength(); ++i)
        {
            GameObjectRef object = static_cast<IWin88Widget*>((*widgets)[i].Get())->GetWidgetObject();
            if (IsDead(object.Get()) || !System::String::Equals(object->get_name(), name))
                continue;
            marker->SetParent(object->get_transform(), true);
            marker->set_anchoredPosition(ZorvoEngine::Vector2{0, 0});
            return;
        }
    }

    // Shows the panel and fills the record: the root, the list found by name below it (its
    // children first), the item widget T under the list; the list builds its item pool.
    template<class T>
    void BindListPanel(const GameObjectRef& panelObject, ListPanel<T>& panel)
    {
        panelObject->SetActive(true);
        panel.root = panelObject;
        GameObjectRef listObject = MiscUtil::FindChildByName(panelObject, System::String::New(kListName));
        panel.list = IsDead(listObject.Get()) ? nullptr : listObject->template GetComponent<RecyclingScrollList>();
        if (IsDead(panel.list.Get()))
            System::ThrowNullReferenceException();
        System::Ref<ZorvoEngine::Transform> itemTransform = panel.list->get_transform()->Find(System::String::New(kItemName));
        panel.item = IsDead(itemTransform.Get()) ? nullptr : itemTransform->get_gameObject()->template GetComponent<T>();
        panel.list->EnsureInitialized();
    }
};
} // namespace Game
