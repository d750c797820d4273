#include "Game/Login/Widgets/SimpleDropdown.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <vector>

namespace Game
{
GAME_DEFINE_CLASS(SimpleDropdownOption)
{
    ZORVO_FIELDS(GAME_SIMPLE_DROPDOWN_OPTION_FIELDS)
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Report);
}

GAME_DEFINE_CLASS(SimpleDropdown)
{
    ZORVO_FIELDS(GAME_SIMPLE_DROPDOWN_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Toggle);
}

void SimpleDropdownOption::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    if (Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(CachedTransform()); rect.Get())
        height = rect->get_sizeDelta().y;
    if (IsDead(button.Get()))
        return;
    System::WeakRef<SimpleDropdownOption> weak = Ref<SimpleDropdownOption>(this);
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak] {
        if (Ref<SimpleDropdownOption> self = weak.Lock(); !IsDead(self.Get()))
            self->Report();
    }));
}

void SimpleDropdownOption::Report()
{
    if (!IsDead(owner.Get()))
        owner->OnOptionClicked(Ref<SimpleDropdownOption>(this));
}

void SimpleDropdown::Awake() { options = System::List<Ref<SimpleDropdownOption>>::New(); }

void SimpleDropdown::Start()
{
    if (!options.Get())
        Awake();
    value = -1;
    isOpen = false;
    if (!IsDead(optionPanel.Get()))
    {
        // Options on inactive objects are not found.
        Ref<System::Array<Ref<SimpleDropdownOption>>> found =
            optionPanel->GetComponentsInSelfAndChildren<SimpleDropdownOption>(false);
        std::vector<Ref<SimpleDropdownOption>> sorted;
        for (int32_t i = 0; found.Get() && i < found->GetLength(); ++i)
            if (!IsDead((*found)[i].Get()))
                sorted.push_back((*found)[i]);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a->optionValue < b->optionValue; });
        for (const Ref<SimpleDropdownOption>& o : sorted)
        {
            o->owner = Ref<SimpleDropdown>(this);
            o->Start();
            options->Add(o);
        }
    }
    if (options->get_Count() > 0)
    {
        const Ref<SimpleDropdownOption> first = (*options)[0];
        Ref<ZorvoEngine::GameObject> clone = System::As<ZorvoEngine::GameObject>(
            ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(first->get_gameObject().Get())));
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(clone.Get()), System::String::New(kShownName));
        Ref<ZorvoEngine::Transform> t = clone->get_transform();
        t->SetParent(CachedTransform(), false);
        t->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
        t->set_localPosition(ZorvoEngine::Vector3{0, 0, 0});
        clone->SetActive(true);
        shownOption = clone->GetComponent<SimpleDropdownOption>();
        if (!IsDead(shownOption.Get()))
            shownOption->owner = Ref<SimpleDropdown>(this);
    }
    if (!IsDead(optionPanel.Get()))
        optionPanel->SetActive(isOpen);
    if (options->get_Count() > 0)
        value = (*options)[0]->optionValue;
}

void SimpleDropdown::OnOptionClicked(const Ref<SimpleDropdownOption>& option)
{
    if (IsDead(option.Get()))
        return;
    if (option->get_gameObject()->get_name()->View() == std::u16string_view(kShownName))
    {
        Toggle();
        return;
    }
    if (!IsDead(shownOption.Get()) && !IsDead(shownOption->label.Get()) && !IsDead(option->label.Get()))
        shownOption->label->set_text(option->label->get_text());
    value = option->optionValue;
    if (!IsDead(optionPanel.Get()))
        optionPanel->SetActive(false);
    isOpen = false;
}

void SimpleDropdown::Toggle()
{
    isOpen = !isOpen;
    if (isOpen)
    {
        float offset = 0;
        for (const Ref<SimpleDropdownOption>& o : *options)
        {
            offset -= o->GetHeight();
            o->get_transform()->set_localPosition(ZorvoEngine::Vector3{0, offset, 0});
        }
    }
    if (!IsDead(optionPanel.Get()))
        optionPanel->SetActive(isOpen);
}
} // namespace Game
