// The clear-record replies (6,6) and (19,7) over any payload, then window 50 over what they stored:
// the records keep their shape (three stage records of six entries, three team records of three
// members with two entries each), the reader never leaves the payload, and the window's rows and
// detail slots are filled in both modes for every row index, also past the rows it has. The first
// byte picks the reply (even: (6,6), odd: (19,7)).

#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/Campaign/Win50View.h"
#include "Game/MainScreen/Mod6Sub6Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Fuzz/Game/FuzzReplies.h"
#include "Tests/Fuzz/Game/FuzzGameUi.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace
{
using namespace Game;

void Check(bool ok, const char* what, int64_t value)
{
    if (ok)
        return;
    std::fprintf(stderr, "ClearRecordFuzzer: %s (%lld)\n", what, static_cast<long long>(value));
    std::abort();
}

template<class A>
int64_t Length(const A& array)
{
    return array.Get() ? array->GetLength() : -1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static System::Ref<Win50View>* window = [] {
        BehaviourTest::StartEngine();
        NetManager::RegisterHandlers();
        SetGameUi(new FuzzGameUi());
        auto* view = new System::Ref<Win50View>(
            System::New<ZorvoEngine::GameObject>(System::String::New("Wn050ClearRecords"))->AddComponent<Win50View>());
        // Rows and slots without widgets: the window's index arithmetic alone.
        (*view)->rows = System::Array<Win50Row>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*(*view)->rows)[i].memberSlots = System::Array<Win50Slot>::New(3);
        (*view)->detailSlots = System::Array<Win50Slot>::New(6);
        return view;
    }();
    ReplySink::ResetSeams();
    PlayerData::Release();
    Mod6Sub6Ctrl::Release();
    const NetMessage m = FuzzReplies::Handle((data[0] & 1) ? 19 : 6, (data[0] & 1) ? 7 : 6, data + 1, size - 1);
    Check(m.Payload.Pos >= 0 && m.Payload.Pos <= m.Payload.Length, "read position", m.Payload.Pos);
    Mod6Sub6Ctrl* records = Mod6Sub6Ctrl::Instance();
    for (const ClearRecord& r : records->GetStageRecords())
        Check(Length(r.Triples) == Mod6Sub6Ctrl::kStageEntries, "stage record entries", Length(r.Triples));
    for (const TeamRecord& t : records->GetTeamRecords())
    {
        Check(Length(t.Sets) == Mod6Sub6Ctrl::kTeamMembers, "team members", Length(t.Sets));
        for (const TeamMember& member : *t.Sets)
            Check(Length(member.Triples) == 2, "member entries", Length(member.Triples));
    }
    Win50View& view = **window;
    for (int32_t mode : {0, 1})
    {
        view.SetMode(mode);
        for (int32_t row = -1; row <= 4; ++row)
            view.ShowDetail(row);
    }
    ReplySink::Take();
    return 0;
}
