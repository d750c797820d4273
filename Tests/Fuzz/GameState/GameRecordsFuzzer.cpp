// The record codec over the module, feature and battle records, wire and table forms: the first
// byte picks the record type, the second the form. A record that reads whole must write back to
// the same bytes (wire) or to bytes that read back the same (table).

#include "Game/Data/Tables/TableFormat.h"
#include "Game/Network/PacketIO.h"
#include "Game/Records/FeatureRecords.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Fuzz/SeedFiles.h"
#include "Tests/Support/GameReplies/PacketBufferOver.h"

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
    PacketBuffer b = NetTest::BufferOver(data, size);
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

// A record of the type as the codec writes it: a byte pattern of the record's size read and
// written back (the record of a new one when the pattern does not read), in the form asked.
template<class R>
std::vector<uint8_t> Written(bool table, uint8_t salt)
{
    R r = NewRecord<R>();
    PacketBuffer b{};
    b.Data = System::Array<uint8_t>::New(static_cast<int32_t>(R::PackedSize()));
    for (int32_t k = 0; k < b.Data->GetLength(); ++k)
        b.Data->Data()[k] = static_cast<uint8_t>(salt + k * 7);
    b.Length = b.Data->GetLength();
    try
    {
        if (!PacketIO::ReadRecord(b, r))
            r = NewRecord<R>();
    }
    catch (const System::ManagedException&)
    {
        r = NewRecord<R>();
    }
    if (table)
        return TableBytes(r);
    PacketIO::BeginRequest();
    PacketIO::Current().Length = 0;
    PacketIO::WriteRecord(r);
    const PacketBuffer& w = PacketIO::Current();
    return std::vector<uint8_t>(w.Data->Data(), w.Data->Data() + w.Length);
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
    static std::vector<uint8_t> Seed(size_t index, bool table, uint8_t salt)
    {
        std::vector<uint8_t> out;
        size_t i = 0;
        ((i++ == index ? (void)(out = Written<R>(table, salt)) : void()), ...);
        return out;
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

#ifdef GAME_RECORDS_SEEDS
// The seed writer: every record type in each of its forms, as the codec writes it.
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const std::string folder = SeedFiles::FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    PacketIO::AllocateSendBuffers();
    auto put = [&](size_t pick, bool table, const std::vector<uint8_t>& record) {
        std::ofstream out(folder + "/" + std::to_string(pick) + (table ? "-table" : "-wire"), std::ios::binary);
        out.put(static_cast<char>(pick));
        out.put(table ? 1 : 0);
        out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
        return out.good();
    };
    for (size_t pick = 0; pick < TableRecords::kCount + DatedRecords::kCount; ++pick)
    {
        const uint8_t salt = static_cast<uint8_t>(pick * 13 + 1);
        const bool dated = pick >= TableRecords::kCount;
        for (const bool table : {false, true})
        {
            if (dated && table)
                continue;
            const std::vector<uint8_t> record = dated ? DatedRecords::Seed(pick - TableRecords::kCount, false, salt)
                                                      : TableRecords::Seed(pick, table, salt);
            if (!put(pick, table, record))
                return 1;
        }
    }
    return 0;
}
#endif
