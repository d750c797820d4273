#pragma once
// The row, cell or slot a person chose in a list or grid whose action button acts on it, held by what
// it is (a listing's id, a bag place, a letter's id), never by where it stood. A list that refills or
// reorders keeps the choice on the same thing wherever it now stands; a thing gone from the list
// leaves nothing chosen, so the action asks for a choice instead of taking whatever row took its
// place. The window draws the frame with IsChosen and its action reads Find.

#include <cstdint>

namespace Game
{
template<class Key>
class ChosenRow
{
public:
    void Choose(const Key& key)
    {
        m_Key = key;
        m_Any = true;
    }
    void Clear()
    {
        m_Key = Key{};
        m_Any = false;
    }
    bool Any() const { return m_Any; }
    // The chosen key, or the fallback while nothing is chosen.
    Key KeyOr(const Key& fallback) const { return m_Any ? m_Key : fallback; }
    bool IsChosen(const Key& key) const { return m_Any && m_Key == key; }

    // The index in rows of the row whose key is the chosen one (-1: nothing chosen, or gone).
    // keyOf(row) gives a row's key; rows is anything with size() and operator[].
    template<class Rows, class KeyOf>
    int32_t IndexIn(const Rows& rows, KeyOf keyOf) const
    {
        if (!m_Any)
            return -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (keyOf(rows[i]) == m_Key)
                return static_cast<int32_t>(i);
        return -1;
    }

    // After the rows changed: the chosen row's new index, or -1 with nothing chosen when it is gone.
    template<class Rows, class KeyOf>
    int32_t Follow(const Rows& rows, KeyOf keyOf)
    {
        const int32_t at = IndexIn(rows, keyOf);
        if (at < 0)
            Clear();
        return at;
    }

    // Chooses the row at index (nothing for an index outside rows).
    template<class Rows, class KeyOf>
    bool ChooseAt(const Rows& rows, int32_t index, KeyOf keyOf)
    {
        if (index < 0 || static_cast<size_t>(index) >= rows.size())
        {
            Clear();
            return false;
        }
        Choose(keyOf(rows[static_cast<size_t>(index)]));
        return true;
    }

private:
    // The key is always initialised (a plain flag beside it rather than an optional, whose empty
    // payload GCC's optimiser takes for read uninitialised).
    Key m_Key{};
    bool m_Any = false;
};
} // namespace Game
