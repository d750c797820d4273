#include "Game/Behaviour/TemplateList.h"
#include "Game/Foundation/GameClasses.h"

namespace Game
{
GAME_DEFINE_CLASS(TemplateListBase)
{
    ZORVO_FIELDS(GAME_TEMPLATE_LIST_FIELDS)
    ZORVO_CTOR()
}

void TemplateListBase::Ctor()
{
    MonoBehaviour::Ctor();
    index = -1;
}

void TemplateListBase::SetCount(int32_t value)
{
    count = value;
    OnCountChanged(value);
}

void TemplateListBase::SetData(const System::Ref<System::Object>& value)
{
    if (value.Get() == nullptr)
        return;
    data = value;
    Refresh();
}

void TemplateListBase::ShowTemplate(bool visible) { templateRow->SetActive(visible); }

System::Ref<ZorvoEngine::GameObject> TemplateListBase::CloneTemplate()
{
    System::Ref<ZorvoEngine::GameObject> clone = ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(
        ZorvoEngine::ObjectAPI::Instantiate(System::Ref<ZorvoEngine::Object>(templateRow.Get())));
    System::Ref<ZorvoEngine::Transform> from = templateRow->get_transform();
    System::Ref<ZorvoEngine::Transform> to = clone->get_transform();
    to->SetParent(from->get_parent());
    to->set_localScale(from->get_localScale());
    to->set_localPosition(from->get_localPosition());
    clone->set_layer(templateRow->get_layer());
    return clone;
}
} // namespace Game
