#include "Game/Player/EntryCountListeners.h"

namespace Game
{
EntryCountHooks& GetEntryCountHooks()
{
    static EntryCountHooks* hooks = new EntryCountHooks();
    return *hooks;
}

void Win34CountListener50::OnAnswer(bool ok, const EntryCountAnswer* answer)
{
    if (!ok || !answer)
        return;
    EntryCountHooks& h = GetEntryCountHooks();
    for (const auto& [key, entry] : *answer)
    {
        if (entry.EntryId != 50)
            continue;
        count = entry.Count;
        const uint16_t base = h.Win125BaseValue ? h.Win125BaseValue() : 0;
        const uint8_t extra = h.Win125ByteValue ? h.Win125ByteValue() : 0;
        if (h.SetWin34Count)
            h.SetWin34Count(static_cast<uint16_t>(count - base - extra));
        if (h.SetWin34Extra)
            h.SetWin34Extra(extra);
        if (h.RefreshWin34)
            h.RefreshWin34();
    }
}

void Win34CountListener65::OnAnswer(bool ok, const EntryCountAnswer* answer)
{
    if (!ok || !answer)
        return;
    EntryCountHooks& h = GetEntryCountHooks();
    for (const auto& [key, entry] : *answer)
    {
        if (entry.EntryId != 65)
            continue;
        count = entry.Count;
        const uint16_t base = h.Win130BaseValue ? h.Win130BaseValue() : 0;
        if (h.SetWin34Count)
            h.SetWin34Count(static_cast<uint16_t>(count - base));
        if (h.RefreshWin34)
            h.RefreshWin34();
    }
}
} // namespace Game
