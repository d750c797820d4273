#include "Game/UI/Lists/ButtonRowList.h"

#include "Game/Foundation/EngineNames.h"
#include "Platform/Managed/Number.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(ButtonRowList, "Assembly-CSharp.dll", "", "ButtonRowList")
{
    ZORVO_FIELDS(GAME_BUTTON_ROW_LIST_FIELDS)
    ZORVO_CTOR();
}

void ButtonRowList::Ctor() { rows = System::New<System::List<Ref<GameObject>>>(); }

void ButtonRowList::OnRowClicked(const Ref<GameObject>& row)
{
    if (IsDead(row.Get()))
        System::ThrowNullReferenceException();
    selectedIndex = static_cast<int32_t>(System::Number::ParseInt64(row->get_name()->View(), INT32_MIN, INT32_MAX));
    if (onRowClicked.Get() != nullptr)
        onRowClicked->Invoke(row);
    if (onRowClickedWithArg.Get() != nullptr)
        onRowClickedWithArg->Invoke(row, rowArg);
}

void ButtonRowList::SetTopLeft(const Ref<RectTransform>& rect)
{
    if (IsDead(rect.Get()))
        System::ThrowNullReferenceException();
    const ZorvoEngine::Vector2 topLeft{0, 1};
    rect->set_anchorMax(topLeft);
    rect->set_anchorMin(topLeft);
    rect->set_pivot(topLeft);
}

Ref<GameObject> ButtonRowList::AddRowObject(const Ref<GameObject>& prefab)
{
    Ref<ButtonRowList> self(this);
    Ref<GameObject> row =
        System::As<GameObject>(Ref<System::Object>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(prefab.Get())).Get()));
    if (IsDead(row.Get()) || IsDead(content.Get()))
        System::ThrowNullReferenceException();
    row->get_transform()->SetParent(content->get_transform(), true);
    row->get_transform()->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
    row->SetActive(true);
    const int32_t index = rows->get_Count();
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(row.Get()), System::String::New(std::to_string(index)));

    Ref<RectTransform> rect = row->GetComponent<RectTransform>();
    SetTopLeft(rect);
    rect->set_sizeDelta(ZorvoEngine::Vector2{rowWidth, rowHeight});
    rect->set_anchoredPositionAndZ(ZorvoEngine::Vector3{0, -(rowHeight * static_cast<float>(index)), 0});

    Ref<ZorvoEngine::UI::Button> button = row->GetComponentInSelfOrChildren<ZorvoEngine::UI::Button>();
    if (IsDead(button.Get()) || button->get_clickEvent().Get() == nullptr)
        System::ThrowNullReferenceException();
    button->get_clickEvent()->RemoveAllListeners();
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([self, row] { self->OnRowClicked(row); }));

    rows->Add(row);
    Ref<RectTransform> contentRect = content->GetComponent<RectTransform>();
    if (IsDead(contentRect.Get()))
        System::ThrowNullReferenceException();
    contentRect->set_sizeDelta(ZorvoEngine::Vector2{rowWidth, rowHeight * static_cast<float>(rows->get_Count())});
    return row;
}
} // namespace Game
