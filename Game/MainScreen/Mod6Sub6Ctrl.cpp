#include "Game/MainScreen/Mod6Sub6Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/Exception.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod6Sub6Ctrl)

void Mod6Sub6Ctrl::ClearEntries() { RecordCall("Mod6Sub6Ctrl", "ClearEntries"); }
void Mod6Sub6Ctrl::SetEntry(int32_t index, const Mod6Sub6Record& entry)
{
    if (index == 3)
        System::ThrowIndexOutOfRangeException();
    RecordCall("Mod6Sub6Ctrl", "SetEntry", index, entry);
}
void Mod6Sub6Ctrl::LogEntries() { RecordCall("Mod6Sub6Ctrl", "LogEntries"); }
void Mod6Sub6Ctrl::ClearPairEntries() { RecordCall("Mod6Sub6Ctrl", "ClearPairEntries"); }
void Mod6Sub6Ctrl::SetPairEntry(int32_t index, const Mod6Sub6Set& entry)
{
    RecordCall("Mod6Sub6Ctrl", "SetPairEntry", index, entry);
}
} // namespace Game
