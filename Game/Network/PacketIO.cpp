#include "Game/Network/PacketIO.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Records/FixedSizeAttribute.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/IO.h"
#include "Runtime/Utilities/Log.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace Game
{
using namespace System;
using System::IO::MemoryStream;
using System::IO::Stream;

GAME_DEFINE_VALUE_TYPE(PacketBuffer)
{
    ZORVO_FIELDS(GAME_PACKET_BUFFER_FIELDS)
}

namespace
{
struct SendBuffers
{
    PacketBuffer current{};
    PacketBuffer side{};
    PacketBuffer frame{};
    bool allocated = false;
    bool overflowed = false;
};

SendBuffers& Buffers()
{
    static SendBuffers* b = new SendBuffers();
    return *b;
}

Ref<Array<uint8_t>>& ReceiveStorage()
{
    static Ref<Array<uint8_t>>* r = new Ref<Array<uint8_t>>();
    return *r;
}

std::string& CompressionError()
{
    static std::string* e = new std::string();
    return *e;
}

PacketBuffer NewSendBuffer()
{
    PacketBuffer b{};
    b.Data = Array<uint8_t>::New(PacketIO::kSendBufferSize);
    return b;
}

// Moves the current request into another send buffer and empties the current one.
void MoveCurrentInto(PacketBuffer& target)
{
    SendBuffers& s = Buffers();
    if (!s.allocated)
        PacketIO::AllocateSendBuffers();
    target.Pos = s.current.Pos;
    target.Length = s.current.Length;
    if (s.current.Length > 0)
        std::memcpy(target.Data->Data(), s.current.Data->Data(), static_cast<size_t>(s.current.Length));
    s.current.Length = 0;
    s.current.Pos = 0;
}
} // namespace

void PacketIO::AllocateSendBuffers()
{
    SendBuffers& s = Buffers();
    if (s.allocated)
        return;
    s.current = NewSendBuffer();
    s.side = NewSendBuffer();
    s.frame = NewSendBuffer();
    s.allocated = true;
    s.overflowed = false;
}

void PacketIO::ReleaseSendBuffers()
{
    SendBuffers& s = Buffers();
    s.current = PacketBuffer{};
    s.side = PacketBuffer{};
    s.frame = PacketBuffer{};
    s.allocated = false;
    s.overflowed = false;
}

bool PacketIO::SendBuffersAllocated() { return Buffers().allocated; }

PacketBuffer& PacketIO::Current()
{
    if (!Buffers().allocated)
        AllocateSendBuffers();
    return Buffers().current;
}
PacketBuffer& PacketIO::SidePayload()
{
    if (!Buffers().allocated)
        AllocateSendBuffers();
    return Buffers().side;
}
PacketBuffer& PacketIO::FramePayload()
{
    if (!Buffers().allocated)
        AllocateSendBuffers();
    return Buffers().frame;
}

bool PacketIO::RequestOverflowed() { return Buffers().overflowed; }

void PacketIO::BeginRequest()
{
    MoveCurrentInto(Buffers().side);
    Buffers().overflowed = false;
}

void PacketIO::TakePayload()
{
    MoveCurrentInto(Buffers().frame);
    Buffers().overflowed = false;
}

void PacketIO::TakePayloadInto(Ref<Array<uint8_t>>& target)
{
    if (!target)
        ThrowNullReferenceException();
    PacketBuffer& c = Current();
    if (target->GetLength() >= c.Length && c.Length > 0)
        std::memcpy(target->Data(), c.Data->Data(), static_cast<size_t>(c.Length));
    c.Length = 0;
    Buffers().overflowed = false;
}

void PacketIO::WriteRaw(const void* bytes, int32_t count, bool isBool)
{
    PacketBuffer& c = Current();
    if (count <= 0)
        return;
    if (kSendBufferSize - c.Length < count)
    {
        Buffers().overflowed = true;
        return;
    }
    uint8_t* dst = c.Data->Data() + c.Length;
    if (isBool)
        *dst = *static_cast<const bool*>(bytes) ? 1 : 0;
    else
        std::memcpy(dst, bytes, static_cast<size_t>(count));
    c.Length += count;
}

void PacketIO::WriteString(const Ref<String>& s)
{
    if (!s)
        ThrowNullReferenceException();
    PacketBuffer& c = Current();
    const uint16_t n = static_cast<uint16_t>(s->Length());
    const int32_t bytes = 2 + 2 * n;
    if (kSendBufferSize - c.Length < bytes)
    {
        Buffers().overflowed = true;
        return;
    }
    WriteUInt16(n);
    std::memcpy(c.Data->Data() + c.Length, s->Chars(), 2u * n);
    c.Length += 2 * n;
}

void PacketIO::WriteFixedString(const Ref<String>& s, int32_t n)
{
    if (!s)
        ThrowNullReferenceException();
    if (n <= 0)
        return;
    PacketBuffer& c = Current();
    if ((kSendBufferSize - c.Length) / 2 < n)
    {
        Buffers().overflowed = true;
        return;
    }
    uint8_t* dst = c.Data->Data() + c.Length;
    std::memset(dst, 0, 2u * static_cast<size_t>(n));
    const int32_t units = s->Length() < n ? s->Length() : n;
    std::memcpy(dst, s->Chars(), 2u * static_cast<size_t>(units));
    c.Length += 2 * n;
}

void PacketIO::AppendBuffer(const PacketBuffer& b)
{
    if (b.Length <= 0 || !b.Data || b.Pos < 0 || b.Pos >= b.Length || b.Length > b.Data->GetLength())
        return;
    WriteRaw(b.Data->Data() + b.Pos, b.Length - b.Pos);
}

Ref<String> PacketIO::ReadString(PacketBuffer& b)
{
    const uint16_t n = ReadUInt16(b);
    if (n == 0 || b.Remaining() < 2 * n)
        return String::Empty();
    Ref<String> s = String::New(reinterpret_cast<const char16_t*>(b.At(b.Pos)), n);
    b.Pos += 2 * n;
    return s;
}

DateTime PacketIO::ReadDate(PacketBuffer& b) { return GameUtil::RecordDate(ReadDouble(b)); }

Ref<String> PacketIO::ReadFixedString(PacketBuffer& b, int32_t n, bool strip)
{
    if (n <= 0 || !b.Data || b.Pos < 0 || b.Remaining() / 2 < n || b.Length > b.Data->GetLength())
        return String::Empty();
    // The units are copied, not aliased: Data may be unaligned for char16_t.
    Ref<String> s = String::Allocate(n);
    std::memcpy(s->MutableChars(), b.At(b.Pos), 2u * static_cast<size_t>(n));
    b.Pos += 2 * n;
    return strip ? GameText::StripPadding(s) : s;
}

bool PacketIO::ReadCompressed(PacketBuffer& source, PacketBuffer& result)
{
    if (source.Remaining() < 2)
        return false;
    const uint16_t n = ReadUInt16(source);
    if (source.Remaining() < n)
    {
        ErrorString("PacketIO.ReadCompressed: the compressed block runs past the end of the message.");
        return false;
    }
    Ref<Array<uint8_t>> out = Inflate(source.Data, source.Pos, n, kCompressedBlockCap);
    // A failed block is skipped as a whole so that the fields behind it stay in step.
    source.Pos += n;
    if (!out)
    {
        ErrorString("PacketIO.ReadCompressed: " + LastCompressionError());
        return false;
    }
    result.Pos = 0;
    result.Length = out->GetLength();
    result.Data = out;
    return true;
}

const std::string& PacketIO::LastCompressionError() { return CompressionError(); }

namespace
{
// The stream's bytes from its start; null when it cannot be read whole.
Ref<Array<uint8_t>> ReadWholeStream(const Ref<Stream>& stream)
{
    if (stream.Get() == nullptr || !stream->get_CanRead() || !stream->get_CanSeek())
        return nullptr;
    const int64_t length = stream->get_Length();
    if (length < 0 || length > INT32_MAX)
        return nullptr;
    stream->set_Position(0);
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(static_cast<int32_t>(length));
    int32_t done = 0;
    while (done < bytes->GetLength())
    {
        const int32_t n = stream->Read(bytes, done, bytes->GetLength() - done);
        if (n <= 0)
            return nullptr;
        done += n;
    }
    return bytes;
}

Ref<MemoryStream> StreamOf(const Ref<Array<uint8_t>>& bytes)
{
    if (bytes.Get() == nullptr)
        return nullptr;
    Ref<MemoryStream> out = MemoryStream::New();
    out->Write(bytes, 0, bytes->GetLength());
    return out;
}
} // namespace

namespace
{
template<class T>
bool IsBoxed(const Ref<Object>& value)
{
    return value->GetClass() == TypeTraits<T>::Class();
}
} // namespace

bool PacketIO::WriteValue(const Ref<Object>& value, const FieldMeta& field)
{
    if (value.Get() == nullptr)
        return false;
    if (Ref<String> text = As<String>(value); text.Get() != nullptr)
        WriteFixedString(text, field.fixedSize);
    else if (IsBoxed<Boolean>(value))
        WriteBoolean(Unbox<bool>(value));
    else if (IsBoxed<int8_t>(value))
        WriteSByte(Unbox<int8_t>(value));
    else if (IsBoxed<uint8_t>(value))
        WriteByte(Unbox<uint8_t>(value));
    else if (IsBoxed<int16_t>(value))
        WriteInt16(Unbox<int16_t>(value));
    else if (IsBoxed<uint16_t>(value))
        WriteUInt16(Unbox<uint16_t>(value));
    else if (IsBoxed<int32_t>(value))
        WriteInt32(Unbox<int32_t>(value));
    else if (IsBoxed<uint32_t>(value))
        WriteUInt32(Unbox<uint32_t>(value));
    else if (IsBoxed<uint64_t>(value))
        WriteUInt64(Unbox<uint64_t>(value));
    else if (IsBoxed<float>(value))
        WriteSingle(Unbox<float>(value));
    else if (IsBoxed<double>(value))
        WriteDouble(Unbox<double>(value));
    else if (IsBoxed<DateTime>(value))
        WriteDouble(Unbox<DateTime>(value).ToOADate());
    else
        return false;
    return true;
}

bool PacketIO::ReadValue(PacketBuffer& b, Ref<Object>& value, const FieldMeta& field)
{
    if (value.Get() == nullptr)
        return false;
    if (As<String>(value).Get() != nullptr)
        value = Ref<Object>(ReadFixedString(b, field.fixedSize).Get());
    else if (IsBoxed<Boolean>(value))
        value = Box(ReadBoolean(b));
    else if (IsBoxed<int8_t>(value))
        value = Box(ReadSByte(b));
    else if (IsBoxed<uint8_t>(value))
        value = Box(ReadByte(b));
    else if (IsBoxed<int16_t>(value))
        value = Box(ReadInt16(b));
    else if (IsBoxed<uint16_t>(value))
        value = Box(ReadUInt16(b));
    else if (IsBoxed<int32_t>(value))
        value = Box(ReadInt32(b));
    else if (IsBoxed<uint32_t>(value))
        value = Box(ReadUInt32(b));
    else if (IsBoxed<uint64_t>(value))
        value = Box(ReadUInt64(b));
    else if (IsBoxed<float>(value))
        value = Box(ReadSingle(b));
    else if (IsBoxed<double>(value))
        value = Box(ReadDouble(b));
    else if (IsBoxed<DateTime>(value))
        value = Box(ReadDate(b));
    else
        return false;
    return true;
}

Ref<MemoryStream> PacketIO::DeflateStream(const Ref<Stream>& stream)
{
    try
    {
        Ref<Array<uint8_t>> bytes = ReadWholeStream(stream);
        return bytes.Get() ? StreamOf(Deflate(bytes, 0, bytes->GetLength())) : nullptr;
    }
    catch (const ManagedException&)
    {
        return nullptr;
    }
}

Ref<MemoryStream> PacketIO::InflateStream(const Ref<Stream>& stream, int32_t maxOutput)
{
    try
    {
        Ref<Array<uint8_t>> bytes = ReadWholeStream(stream);
        return bytes.Get() ? StreamOf(Inflate(bytes, 0, bytes->GetLength(), maxOutput)) : nullptr;
    }
    catch (const ManagedException&)
    {
        return nullptr;
    }
}

Ref<Array<uint8_t>> PacketIO::Deflate(const Ref<Array<uint8_t>>& data, int32_t offset, int32_t count)
{
    if (!data || offset < 0 || count < 0 || offset > data->GetLength() - count)
    {
        CompressionError() = "invalid range";
        return nullptr;
    }
    z_stream zs{};
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    {
        CompressionError() = "deflateInit failed";
        return nullptr;
    }
    const uLong bound = deflateBound(&zs, static_cast<uLong>(count));
    Ref<Array<uint8_t>> out = Array<uint8_t>::New(static_cast<int32_t>(bound));
    zs.next_in = const_cast<Bytef*>(data->Data() + offset);
    zs.avail_in = static_cast<uInt>(count);
    zs.next_out = out->Data();
    zs.avail_out = static_cast<uInt>(bound);
    const int rc = deflate(&zs, Z_FINISH);
    const int32_t produced = static_cast<int32_t>(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
    {
        CompressionError() = "deflate did not complete the stream";
        return nullptr;
    }
    Ref<Array<uint8_t>> exact = Array<uint8_t>::New(produced);
    std::memcpy(exact->Data(), out->Data(), static_cast<size_t>(produced));
    return exact;
}

Ref<Array<uint8_t>> PacketIO::Inflate(const Ref<Array<uint8_t>>& data, int32_t offset, int32_t count,
                                      int32_t maxOutput)
{
    if (!data || offset < 0 || count < 0 || offset > data->GetLength() - count)
    {
        CompressionError() = "invalid range";
        return nullptr;
    }
    z_stream zs{};
    if (inflateInit2(&zs, 15) != Z_OK)
    {
        CompressionError() = "inflateInit failed";
        return nullptr;
    }
    zs.next_in = const_cast<Bytef*>(data->Data() + offset);
    zs.avail_in = static_cast<uInt>(count);
    // Into a buffer that doubles as needed, never beyond the cap (one byte over it tells that the
    // data would pass it).
    const size_t cap = static_cast<size_t>(maxOutput);
    std::vector<uint8_t> out(std::min<size_t>(cap + 1, std::max<size_t>(4096, static_cast<size_t>(count) * 4)));
    int rc = Z_OK;
    for (;;)
    {
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(out.size() - zs.total_out);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR))
            break;
        if (zs.total_out > cap)
            break;
        if (zs.avail_out == 0)
        {
            out.resize(std::min<size_t>(cap + 1, out.size() * 2));
            continue;
        }
        break; // input used up before the end of the stream
    }
    const size_t produced = zs.total_out;
    const char* msg = zs.msg;
    inflateEnd(&zs);
    if (produced > cap)
    {
        CompressionError() = "decompressed data exceeds " + std::to_string(maxOutput) + " bytes";
        return nullptr;
    }
    if (rc != Z_STREAM_END)
    {
        CompressionError() = msg ? msg : (rc == Z_BUF_ERROR || rc == Z_OK ? "unexpected end of the stream" : "corrupt stream");
        return nullptr;
    }
    out.resize(produced);
    Ref<Array<uint8_t>> result = Array<uint8_t>::New(static_cast<int32_t>(out.size()));
    if (!out.empty())
        std::memcpy(result->Data(), out.data(), out.size());
    return result;
}

int32_t PacketIO::GetFixedSize(const FieldDef* field) { return FixedSizeOf(field); }

int32_t PacketIO::GetStringSize(const FieldDef* field)
{
    if (!field || field->attributes.empty())
        return 0;
    const Ref<Object>& first = field->attributes.front();
    if (!first || first->GetClass() != FixedSizeAttribute::StaticClass())
        ThrowArgumentException("The first attribute of a text field must be its FixedSizeAttribute.", field->name);
    return static_cast<const FixedSizeAttribute*>(first.Get())->size;
}

Ref<Array<uint8_t>> PacketIO::ReceiveBuffer()
{
    Ref<Array<uint8_t>>& r = ReceiveStorage();
    if (!r)
        r = Array<uint8_t>::New(kReceiveBufferSize);
    return r;
}

void PacketIO::ResetForTests()
{
    ReleaseSendBuffers();
    ReceiveStorage() = nullptr;
    CompressionError().clear();
}
} // namespace Game
