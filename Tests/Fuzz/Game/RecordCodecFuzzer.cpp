// The record codec over every record type: the first byte picks the type; a record that reads
// whole must write back to the same bytes.

#include "Game/Network/PacketIO.h"
#include "Game/Records/PlayerRecords.h"
#include "Tests/Support/GameReplies/PacketBufferOver.h"

#include <cstdlib>
#include <cstring>

namespace
{
template<class R>
void RoundTrip(const uint8_t* data, size_t size)
{
    using namespace Game;
    PacketBuffer b = NetTest::BufferOver(data, size);
    R r = NewRecord<R>();
    PacketBuffer c = b;
    PacketIO::ReadStruct(c, r);
    R keep = NewRecord<R>();
    if (!PacketIO::ReadRecord(b, keep))
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteRecord(keep);
    const PacketBuffer& w = PacketIO::Current();
    if (w.Length != R::PackedSize() || std::memcmp(w.Data->Data(), data, static_cast<size_t>(w.Length)) != 0)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 4)
    {
        case 0: RoundTrip<Game::PlayerProfile>(data + 1, size - 1); break;
        case 1: RoundTrip<Game::PlayerBrief>(data + 1, size - 1); break;
        case 2: RoundTrip<Game::CounterEntry>(data + 1, size - 1); break;
        default: RoundTrip<Game::TierValue>(data + 1, size - 1); break;
    }
    return 0;
}
