#pragma once
// A list component that makes its rows by cloning a template row: each clone goes beside the
// template with the template's local placement and layer, and its row component is initialised
// with the clone and the list's context.

#include "Game/Behaviour/GameBehaviour.h"

namespace Game
{
#define GAME_TEMPLATE_LIST_FIELDS(F)                                                             \
    F(System::Ref<System::Object>, data, Private)                                                \
    F(System::Ref<ZorvoEngine::GameObject>, templateRow, Public)                                 \
    F(System::Ref<System::Object>, context, Public)                                              \
    F(int32_t, index, Private)                                                                   \
    F(int32_t, count, Private)
class TemplateListBase : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(TemplateListBase, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_TEMPLATE_LIST_FIELDS)

    // The index starts at -1.
    void Ctor();
    int32_t GetIndex() const { return index; }
    void SetIndex(int32_t value) { index = value; }
    int32_t GetCount() const { return count; }
    // Stores the count, then tells the list.
    void SetCount(int32_t value);
    System::Ref<System::Object> GetData() const { return data; }
    // A null value is ignored; any other is stored and the list refreshes.
    void SetData(const System::Ref<System::Object>& value);
    void ShowTemplate(bool visible);

protected:
    virtual void OnCountChanged(int32_t) {}
    virtual void Refresh() {}
    // The template's clone, placed beside it as it is.
    System::Ref<ZorvoEngine::GameObject> CloneTemplate();
};

// T is a component with InitRow(row object, context).
template<class T>
class TemplateList : public TemplateListBase
{
public:
    System::Ref<T> CreateItem()
    {
        System::Ref<ZorvoEngine::GameObject> clone = CloneTemplate();
        System::Ref<T> item = clone->GetComponent<T>();
        item->InitRow(clone, context);
        return item;
    }
};
} // namespace Game
