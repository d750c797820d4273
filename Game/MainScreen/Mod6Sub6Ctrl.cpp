#include "Game/MainScreen/Mod6Sub6Ctrl.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Foundation/ReplySink.h"
#include "Platform/Managed/ClassInfo.h"

namespace Game
{
GAME_DEFINE_CLASS(Mod6Sub6Ctrl) {}
// Tests start every exchange from a fresh controller, as with the recording ones.
[[maybe_unused]] static const bool gMod6Sub6CtrlReset = (ReplySink::AddSeamReset(&Mod6Sub6Ctrl::Release), true);

namespace
{
void SendRecordQuery(uint8_t main, uint8_t sub, uint32_t id)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(id);
    NetManager::SendRequest(main, sub, true);
}
} // namespace

ClearRecord Mod6Sub6Ctrl::NewClearRecord()
{
    ClearRecord record = NewRecord<ClearRecord>();
    record.Reset();
    return record;
}

TeamRecord Mod6Sub6Ctrl::NewTeamRecord()
{
    TeamRecord record = NewRecord<TeamRecord>();
    record.Reset();
    return record;
}

void Mod6Sub6Ctrl::Init()
{
    for (ClearRecord& record : stageRecords)
        record = NewClearRecord();
    for (TeamRecord& record : teamRecords)
        record = NewTeamRecord();
}

void Mod6Sub6Ctrl::QueryStageRecord(uint32_t stageKey) { SendRecordQuery(6, 6, stageKey); }
void Mod6Sub6Ctrl::QueryTeamRecord(uint32_t id) { SendRecordQuery(19, 7, id); }

void Mod6Sub6Ctrl::ClearStageRecords()
{
    for (ClearRecord& record : stageRecords)
        record = NewClearRecord();
}

void Mod6Sub6Ctrl::ClearTeamRecords()
{
    for (TeamRecord& record : teamRecords)
        record = NewTeamRecord();
}

void Mod6Sub6Ctrl::SetStageRecord(int32_t index, const ClearRecord& record)
{
    if (index >= 0 && index < kRecords)
        stageRecords[size_t(index)] = record;
}

void Mod6Sub6Ctrl::SetTeamRecord(int32_t index, const System::Ref<System::Array<TeamMember>>& members, int64_t value)
{
    if (index < 0 || index >= kRecords)
        return;
    TeamRecord record = NewTeamRecord();
    for (int32_t i = 0; members.Get() && i < members->GetLength() && i < kTeamMembers; ++i)
        (*record.Sets)[i] = (*members)[i];
    record.Value8 = value;
    teamRecords[size_t(index)] = record;
}

void Mod6Sub6Ctrl::LogStageRecords() const
{
    for (const ClearRecord& record : stageRecords)
    {
        GAME_LOG1(String::New(u"Clear record: {0}"), record.Text);
        for (const FormationEntry& entry : *record.Triples)
        {
            GAME_LOG1(String::New(u"  role: {0}"), entry.A);
            GAME_LOG1(String::New(u"  level: {0}"), entry.B);
            GAME_LOG1(String::New(u"  appearance: {0}"), entry.C);
            (void)entry;
        }
        (void)record;
    }
}
} // namespace Game
