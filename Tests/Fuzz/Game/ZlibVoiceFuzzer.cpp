// zlib blocks and voice buffers: the first byte picks the path.

#include "Game/Foundation/VoiceCodec.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    if (size < 5)
        return 0;
    auto bytes = System::Array<uint8_t>::New(static_cast<int32_t>(size - 5));
    std::memcpy(bytes->Data(), data + 5, size - 5);
    int32_t encodedLength;
    std::memcpy(&encodedLength, data + 1, 4);
    switch (data[0] % 3)
    {
        case 0:
        {
            PacketBuffer b{};
            b.Data = bytes;
            b.Length = bytes->GetLength();
            PacketBuffer out{};
            PacketIO::ReadCompressed(b, out);
            break;
        }
        case 1:
        {
            auto raw = VoiceCodec::Decompress(bytes);
            if (raw)
                VoiceCodec::Decode(raw->Data(), raw->GetLength(), encodedLength);
            break;
        }
        default:
            VoiceCodec::Decode(bytes->Data(), bytes->GetLength(), encodedLength);
            break;
    }
    return 0;
}
