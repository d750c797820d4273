// The activity table from any rows, then the activity controller's lists and checks over it: the
// bytes are read as packed 67-byte activity rows (the table's stored layout, fields little-endian
// in record order); the controller sorts them into its lists (each ascending, each id a row of the
// table of a kind that belongs to the list) and answers its availability and chapter questions
// without leaving the table.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod5Sub11Ctrl.h"
#include "Game/Player/PlayerData.h"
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
    std::fprintf(stderr, "ActivityRowsFuzzer: %s (%lld)\n", what, static_cast<long long>(value));
    std::abort();
}

// Little-endian reads from a row's bytes.
struct RowBytes
{
    const uint8_t* p;
    size_t at = 0;
    template<class T>
    T Take()
    {
        T v{};
        std::memcpy(&v, p + at, sizeof(T));
        at += sizeof(T);
        return v;
    }
};

ActivityRow ReadRow(const uint8_t* bytes)
{
    RowBytes r{bytes};
    ActivityRow row = NewRecord<ActivityRow>();
#define GAME_FUZZ_READ_FIELD(type, name, access) row.name = r.Take<type>();
    GAME_ACTIVITY_ROW_FIELDS(GAME_FUZZ_READ_FIELD)
#undef GAME_FUZZ_READ_FIELD
    return row;
}

// The stored row's size: its fields packed.
#define GAME_FUZZ_FIELD_SIZE(type, name, access) +sizeof(type)
constexpr size_t kRowBytes = 0 GAME_ACTIVITY_ROW_FIELDS(GAME_FUZZ_FIELD_SIZE);
#undef GAME_FUZZ_FIELD_SIZE

void CheckList(const Mod19Sub1Ctrl::IdList& list, std::initializer_list<int32_t> kinds)
{
    uint32_t last = 0;
    for (int32_t i = 0; list.Get() && i < list->Count(); ++i)
    {
        const uint32_t id = list->get_Item(i);
        Check(i == 0 || id > last, "list order", int64_t(id));
        last = id;
        const ActivityRow row = ConfigTables::GetActivityRow(int32_t(id));
        Check(row.id == int32_t(id), "listed id without its row", int64_t(id));
        bool fits = false;
        for (int32_t k : kinds)
            fits = fits || row.kind == k;
        Check(fits, "a row of another kind listed", row.kind);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        BehaviourTest::StartEngine();
        return true;
    }();
    (void)started;
    ReplySink::ResetSeams();
    ConfigTables::ResetForTests();
    PlayerData::Release();
    Mod19Sub1Ctrl::Release();
    Mod5Sub11Ctrl::Release();
    const size_t count = size / kRowBytes;
    System::Ref<System::Array<ActivityRow>> rows = System::Array<ActivityRow>::New(int32_t(count));
    for (size_t i = 0; i < count; ++i)
        (*rows)[int32_t(i)] = ReadRow(data + i * kRowBytes);
    try
    {
        ConfigTables::BuildActivityTable(rows);
    }
    catch (const std::exception&)
    {
        return 0;
    }
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    CheckList(activity->GetKind1Ids(), {1});
    CheckList(activity->GetKind2Ids(), {2});
    CheckList(activity->GetKind3Ids(), {3});
    CheckList(activity->GetTrackIds(), {4, 5, 6, 7});
    CheckList(activity->GetChapterIds(), {10});
    for (int32_t category = 0; category <= 8; ++category)
        activity->HasAvailable(category);
    Mod5Sub11Ctrl* chapters = Mod5Sub11Ctrl::Instance();
    chapters->HasAvailableStage();
    for (auto entry : *chapters->GetChapters())
    {
        Check(entry.Value.Get() != nullptr, "a chapter without its record", entry.Key);
        entry.Value->FirstUncleared();
        entry.Value->HasAvailableStage();
    }
    ReplySink::Take();
    return 0;
}
