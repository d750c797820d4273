#pragma once
// The scene side's index of the list entries: from a 16-bit id to the entries whose groups' actions
// name it. The table of list entries registers each entry it builds.

#include "Game/Data/Rows/StoredRows.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
class UnitEntryIndex final : public Singleton<UnitEntryIndex>
{
    ZORVO_CLASS(UnitEntryIndex, Singleton<UnitEntryIndex>)

public:
    // Lists the entry under every non-zero id its used groups' used actions name, once per id. An
    // entry of an id registered before (the table delivered again) takes the earlier one's place.
    void Register(const System::Ref<UnitEntry>& entry);
    // The entries naming the id, in the order they were registered.
    const std::vector<System::Ref<UnitEntry>>& EntriesNaming(uint16_t id) const;
    void Clear();

private:
    void Unregister(const UnitEntry* entry);

    std::map<uint16_t, std::vector<System::Ref<UnitEntry>>> m_ByRef;
    // The entry registered under each entry id.
    std::map<uint16_t, System::Ref<UnitEntry>> m_Registered;
};
} // namespace Game
