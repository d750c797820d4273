#pragma once
// A vertical list of button rows (the developer command window's list): rows are copies of a row
// prefab laid out from the content's top left, one row height apart, each named by its index. A
// click on a row's button selects the row's index and calls the list's row callbacks.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/List.h"

namespace Game
{
using ButtonRowCallback = System::Action<System::Ref<ZorvoEngine::GameObject>>;
using ButtonRowArgCallback = System::Action<System::Ref<ZorvoEngine::GameObject>, System::Ref<System::Object>>;

#define GAME_BUTTON_ROW_LIST_FIELDS(F)                                                           \
    F(System::Ref<System::List<System::Ref<ZorvoEngine::GameObject>>>, rows, Public)             \
    F(System::Ref<ZorvoEngine::GameObject>, content, Public)                                     \
    F(float, rowWidth, Public)                                                                   \
    F(float, rowHeight, Public)                                                                  \
    F(int32_t, selectedIndex, Public)                                                            \
    F(System::Ref<ButtonRowCallback>, onRowClicked, Public)                                      \
    F(System::Ref<ButtonRowArgCallback>, onRowClickedWithArg, Public)                            \
    F(System::Ref<System::Object>, rowArg, Public)

class ButtonRowList final : public GameBehaviour
{
    ZORVO_CLASS(ButtonRowList, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_BUTTON_ROW_LIST_FIELDS)

public:
    void Ctor();

    // Selects the row whose name is its index (a name that is no number raises the format error)
    // and calls the first callback with the row, the second with the row and the argument.
    void OnRowClicked(const System::Ref<ZorvoEngine::GameObject>& row);
    // Anchors and pivot at the top left (0, 1).
    static void SetTopLeft(const System::Ref<ZorvoEngine::RectTransform>& rect);

    // A new row from the prefab, placed below the others; its component of T (null without one).
    template<class T>
    System::Ref<T> AddRow(const System::Ref<ZorvoEngine::GameObject>& prefab)
    {
        return AddRowObject(prefab)->template GetComponent<T>();
    }
    // The row's component of T; null for an index outside the rows.
    template<class T>
    System::Ref<T> GetRow(int32_t index)
    {
        if (index < 0 || index >= rows->get_Count())
            return nullptr;
        return rows->get_Item(index)->template GetComponent<T>();
    }
    // Every row's component of T in order; null without rows or when the first row has none.
    template<class T>
    System::Ref<System::List<System::Ref<T>>> GetRows()
    {
        if (rows->get_Count() == 0 || rows->get_Item(0)->template GetComponent<T>().Get() == nullptr)
            return nullptr;
        System::Ref<System::List<System::Ref<T>>> result = System::New<System::List<System::Ref<T>>>();
        for (int32_t i = 0; i < rows->get_Count(); ++i)
            result->Add(rows->get_Item(i)->template GetComponent<T>());
        return result;
    }

    // Places a copy of the prefab as the next row and returns it.
    System::Ref<ZorvoEngine::GameObject> AddRowObject(const System::Ref<ZorvoEngine::GameObject>& prefab);
};
} // namespace Game
