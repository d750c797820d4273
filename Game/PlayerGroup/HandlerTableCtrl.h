#pragma once
// The handler records of the module-10 rows (the handler table): one per row, in table order, each
// with the kind and the argument its handler code names and the state its row starts it with; filed
// by the row's category, and by kind for every kind but 16000.

#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/List.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
struct HandlerRecord
{
    Mod10Row row{};
    // handlerCode - handlerCode % 1000, and handlerCode % 1000.
    uint16_t kind = 0;
    uint16_t argument = 0;
    // The row's value12.
    uint32_t state = 0;
};

class HandlerTableCtrl final : public Singleton<HandlerTableCtrl>
{
    ZORVO_CLASS(HandlerTableCtrl, Singleton<HandlerTableCtrl>)

public:
    // Kept with its row, never filed by kind.
    static constexpr uint16_t kUnfiledKind = 16000;

    // The table's rows as they stand after a fill, in table order: the records are made again from
    // them (null: none).
    void LoadRows(const System::Ref<System::List<Mod10Row>>& rows);
    const std::vector<HandlerRecord>& GetRecords() const { return m_Records; }
    // The records of a category, in table order.
    std::vector<HandlerRecord> GetCategory(uint8_t category) const;
    // The records filed under a kind, in table order (none for 16000).
    std::vector<HandlerRecord> GetByKind(uint16_t kind) const;

private:
    std::vector<HandlerRecord> m_Records;
    std::map<uint8_t, std::vector<size_t>> m_ByCategory;
    std::map<uint16_t, std::vector<size_t>> m_ByKind;
};
} // namespace Game
