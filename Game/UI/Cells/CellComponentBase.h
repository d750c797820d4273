#pragma once
// The base of the list cells: a component with no state of its own, and on it the generic data
// cell, which holds the record it shows (setting it redraws the cell), the data index it shows
// (-1 until it is filled) and a visibility setter. A cell is bound to an object once: its
// component is taken, or added when missing, and told to find its widgets.

#include "Game/Behaviour/GameGeneric.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
class CellComponentBase : public ZorvoEngine::UI::UIComponentBase
{
    ZORVO_CLASS(CellComponentBase, ZorvoEngine::UI::UIComponentBase)

public:
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
    System::Ref<System::String> GetObjectName() { return get_gameObject()->get_name(); }
};

template<class TData>
class DataCell : public CellComponentBase, public IScrollListItem
{
public:
    const TData& GetData() const { return m_Data; }
    void SetData(const TData& data)
    {
        m_Data = data;
        Refresh();
    }
    // Draws the cell from its data.
    virtual void Refresh() {}
    // Finds the cell's widgets below its object (only those not set yet).
    virtual void Bind() {}
    void SetVisible(bool visible) { get_gameObject()->SetActive(visible); }
    int32_t GetIndex() const { return m_Index; }
    // The list's item update: the data index the cell shows from now on.
    void SetIndex(int32_t index) override { m_Index = index; }

    // The object's cell of the class, added when missing, with its widgets found.
    template<class TCell>
    static System::Ref<TCell> BindTo(const System::Ref<ZorvoEngine::GameObject>& object)
    {
        System::Ref<TCell> cell = GameGeneric::GetOrAddComponent<TCell>(object);
        cell->Bind();
        return cell;
    }

protected:
    TData m_Data{};
    int32_t m_Index = -1;
};
} // namespace Game
