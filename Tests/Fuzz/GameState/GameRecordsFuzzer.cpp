// The record codec over the module, feature and battle records, wire and table forms: the first
// byte picks the record type, the second the form. A record that reads whole must write back to
// the same bytes (wire) or to bytes that read back the same (table).

#include "Game/Data/Tables/TableFormat.h"
#include "Game/Network/PacketIO.h"
#include "Game/Records/FeatureRecords.h"
#include "Platform/Managed/Exception.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace Game;

// Dates travel as OLE automation dates: a date that reads may not write back to the same bits, and
// one out of range raises the codec's error (the dispatcher catches it per message).
template<class R>
void WireForm(const uint8_t* data, size_t size, bool exact)
{
    PacketBuffer b{};
    b.Data = System::Array<uint8_t>::New(static_cast<int32_t>(size));
    if (size)
        std::memcpy(b.Data->Data(), data, size);
    b.Length = static_cast<int32_t>(size);
    R r = NewRecord<R>();
    try
    {
        if (!PacketIO::ReadRecord(b, r))
            return;
    }
    catch (const System::ManagedException&)
    {
        if (exact)
            std::abort();
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::Current().Length = 0;
    PacketIO::WriteRecord(r);
    const PacketBuffer& w = PacketIO::Current();
    if (w.Length != R::PackedSize() ||
        (exact && std::memcmp(w.Data->Data(), data, static_cast<size_t>(w.Length)) != 0))
        std::abort();
}

template<class R>
std::vector<uint8_t> TableBytes(const R& r)
{
    TableSink sink;
    TableWriter::Write(sink, r);
    return sink.Bytes();
}

template<class R>
void TableForm(const uint8_t* data, size_t size)
{
    R r{};
    try
    {
        TableCursor cursor(data, static_cast<int32_t>(size));
        TableReader::Read(cursor, r);
    }
    catch (const System::ManagedException&)
    {
        return; // data ending inside the record
    }
    const std::vector<uint8_t> once = TableBytes(r);
    R back{};
    TableCursor again(once.data(), static_cast<int32_t>(once.size()));
    TableReader::Read(again, back);
    if (TableBytes(back) != once)
        std::abort();
}

template<class R, bool kDated>
void Both(bool table, const uint8_t* data, size_t size)
{
    if (table)
        TableForm<R>(data, size);
    else
        WireForm<R>(data, size, !kDated);
}

template<bool kDated, class... R>
struct RecordList
{
    static constexpr size_t kCount = sizeof...(R);
    static void Run(size_t index, bool table, const uint8_t* data, size_t size)
    {
        size_t i = 0;
        ((i++ == index ? Both<R, kDated>(table, data, size) : void()), ...);
    }
};

using TableRecords =
    RecordList<false, Mod2EntryA, Mod2EntryB, Mod2Timing, Mod3Entry, Mod3Sub50State, Mod4Marker, Block48, ByteDouble, Block512A,
               ActionChoice, UnitStateBlock, BattleSwitches, BattleEffectRequest, FormattedEntry, RoleDetailWide,
               SceneLabel, EightTexts, FixedName17, Mod10Record, ChatEntryList, ChatLine, Win104Entry,
               Win104DetailEntry, Win104NoteEntry, SlotStateRecord, IdTextPairSet, Mod6Sub6Set, Win106RecordEx,
               IdTripleRecord, WrappedEntry, ListGroupRecord, TextList, RangeValues, StoredEffectGroup, EffectGroup,
               StoredMotionRow, MotionRow, FormationRecord, UnitAttrBlock, BattleUnitRecord, TimedEffectHolder,
               OwnedEquipRecord, RoleSnapshot, RewardTextRecord, RewardGroupRecord, BattleStatBlock, BattleUnitEntry,
               SlotUnitEntry, BattleTeamEntry>;
using DatedRecords = RecordList<true, Win12SlotRecord, MemberRecord, DateSlots, ChatMessage>;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const bool ready = [] {
        PacketIO::AllocateSendBuffers();
        return true;
    }();
    (void)ready;
    const size_t pick = data[0] % (TableRecords::kCount + DatedRecords::kCount);
    const bool table = (data[1] & 1) != 0;
    if (pick < TableRecords::kCount)
        TableRecords::Run(pick, table, data + 2, size - 2);
    else
        DatedRecords::Run(pick - TableRecords::kCount, false, data + 2, size - 2);
    return 0;
}
