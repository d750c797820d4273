#pragma once
// The byte codec of the game server protocol: the packet buffer, the request buffers that feature
// code writes its requests into, the readers of received payloads, the zlib helpers, and the
// record codec that moves whole game records (Game/Records/Record.h) by their field description.
//
// Frame on the stream: ED B3, u16 frame length (header included), main byte, sub byte, payload.

#include "Game/Records/Record.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace System::IO
{
class Stream;
class MemoryStream;
} // namespace System::IO

namespace Game
{
struct NetMessageQueue;

#define GAME_PACKET_BUFFER_FIELDS(F)                                                             \
    F(int32_t, Pos, Public)                                                                      \
    F(int32_t, Length, Public)                                                                   \
    F(System::Ref<System::Array<uint8_t>>, Data, Public)

// Bytes [Pos, Length) of Data are the readable content; a send buffer writes at Length.
struct PacketBuffer
{
    ZORVO_VALUE_TYPE(PacketBuffer)
    ZORVO_DECLARE_FIELDS(GAME_PACKET_BUFFER_FIELDS)

    int32_t Remaining() const { return Length - Pos; }
    const uint8_t* At(int32_t pos) const { return Data->Data() + pos; }
};

class PacketIO
{
public:
    static constexpr uint8_t kMagic0 = 0xED;
    static constexpr uint8_t kMagic1 = 0xB3;
    static constexpr int32_t kHeaderSize = 6;
    static constexpr int32_t kMaxFrameSize = 65535;
    static constexpr int32_t kMaxPayload = kMaxFrameSize - kHeaderSize; // 65,529
    static constexpr int32_t kSendBufferSize = 0xFFFFF;
    static constexpr int32_t kReceiveBufferSize = 0x40000;
    // Output caps of the inflates: the compressed block of (6,2) and the default for other data.
    static constexpr int32_t kCompressedBlockCap = 1 << 20;
    static constexpr int32_t kDefaultInflateCap = 64 << 20;

    // ---- Request buffers ----
    static void AllocateSendBuffers();
    static void ReleaseSendBuffers();
    static bool SendBuffersAllocated();
    static PacketBuffer& Current();
    static PacketBuffer& SidePayload();
    static PacketBuffer& FramePayload();
    // True once a field of the request being built did not fit (it was dropped); cleared when the
    // request is taken or begun anew.
    static bool RequestOverflowed();

    static void BeginRequest();
    static void TakePayload();
    static void TakePayloadInto(System::Ref<System::Array<uint8_t>>& target);

    // ---- Writers (into the current request buffer) ----
    static void WriteBoolean(bool v) { WriteRaw(&v, 1, true); }
    static void WriteSByte(int8_t v) { WriteRaw(&v, 1); }
    static void WriteByte(uint8_t v) { WriteRaw(&v, 1); }
    static void WriteInt16(int16_t v) { WriteRaw(&v, 2); }
    static void WriteUInt16(uint16_t v) { WriteRaw(&v, 2); }
    static void WriteInt32(int32_t v) { WriteRaw(&v, 4); }
    static void WriteUInt32(uint32_t v) { WriteRaw(&v, 4); }
    static void WriteInt64(int64_t v) { WriteRaw(&v, 8); }
    static void WriteUInt64(uint64_t v) { WriteRaw(&v, 8); }
    static void WriteSingle(float v) { WriteRaw(&v, 4); }
    static void WriteDouble(double v) { WriteRaw(&v, 8); }
    static void WriteString(const System::Ref<System::String>& s);
    static void WriteFixedString(const System::Ref<System::String>& s, int32_t n);
    static void AppendBuffer(const PacketBuffer& b);
    static void WriteBytes(const uint8_t* bytes, int32_t count) { WriteRaw(bytes, count); }

    // ---- Readers ----
    static bool ReadBoolean(PacketBuffer& b) { return ReadByte(b) != 0; }
    static int8_t ReadSByte(PacketBuffer& b) { return ReadScalar<int8_t>(b); }
    static uint8_t ReadByte(PacketBuffer& b) { return ReadScalar<uint8_t>(b); }
    static int16_t ReadInt16(PacketBuffer& b) { return ReadScalar<int16_t>(b); }
    static uint16_t ReadUInt16(PacketBuffer& b) { return ReadScalar<uint16_t>(b); }
    static int32_t ReadInt32(PacketBuffer& b) { return ReadScalar<int32_t>(b); }
    static uint32_t ReadUInt32(PacketBuffer& b) { return ReadScalar<uint32_t>(b); }
    static int64_t ReadInt64(PacketBuffer& b) { return ReadScalar<int64_t>(b); }
    static uint64_t ReadUInt64(PacketBuffer& b) { return ReadScalar<uint64_t>(b); }
    static float ReadSingle(PacketBuffer& b) { return ReadScalar<float>(b); }
    static double ReadDouble(PacketBuffer& b) { return ReadScalar<double>(b); }
    // A date as its OLE day count; a count that is no date reads as the empty date.
    static System::DateTime ReadDate(PacketBuffer& b);
    static System::Ref<System::String> ReadString(PacketBuffer& b);
    static System::Ref<System::String> ReadFixedString(PacketBuffer& b, int32_t n, bool strip = false);

    // A boxed value of one of the record model's scalar kinds, a date or a text (n = the field's
    // fixed size), chosen by the value's own kind; false (nothing written or read) for anything
    // else, null included. Reading replaces the value with one of the same kind.
    static bool WriteValue(const System::Ref<System::Object>& value, const FieldMeta& field);
    static bool ReadValue(PacketBuffer& b, System::Ref<System::Object>& value, const FieldMeta& field);
    static bool ReadCompressed(PacketBuffer& source, PacketBuffer& result);

    // ---- zlib (RFC 1950) ----
    // One complete stream at level 9; null on failure.
    static System::Ref<System::Array<uint8_t>> Deflate(const System::Ref<System::Array<uint8_t>>& data, int32_t offset,
                                                       int32_t count);
    // The one stream in the range, at most maxOutput bytes decompressed; null on failure and on
    // output beyond the cap. Bytes after the end of the stream are ignored.
    static System::Ref<System::Array<uint8_t>> Inflate(const System::Ref<System::Array<uint8_t>>& data, int32_t offset,
                                                       int32_t count, int32_t maxOutput = kDefaultInflateCap);
    // The whole stream (rewound to its start, as many bytes as its length says) compressed or
    // decompressed into a new growable memory stream; null on any failure.
    static System::Ref<System::IO::MemoryStream> DeflateStream(const System::Ref<System::IO::Stream>& stream);
    static System::Ref<System::IO::MemoryStream> InflateStream(const System::Ref<System::IO::Stream>& stream,
                                                           int32_t maxOutput = kDefaultInflateCap);
    // The last failure of Deflate/Inflate, for the log.
    static const std::string& LastCompressionError();

    // ---- Web ----
    // POSTs the text, as ASCII (characters beyond it become '?'), to an http or https address and
    // waits for the whole answer, read as UTF-8. A failed request (no connection, an error status,
    // the time-out) answers the failure's description instead. Null arguments raise
    // ArgumentNullException.
    static System::Ref<System::String> PostText(const System::Ref<System::String>& url, const System::Ref<System::String>& text);
    static int32_t PostTimeoutMs();
    static void SetPostTimeoutMs(int32_t ms);
    // The longest answer taken (16 MiB by default); a longer one, announced or received, fails
    // the request with a description that names the limit.
    static int64_t PostAnswerLimit();
    static void SetPostAnswerLimit(int64_t bytes);

    // ---- Records ----
    // Reads the record's fields in order. False when the payload ends inside the record: the
    // fields read so far are kept and the rest are set to their initial state.
    template<class R>
    static bool ReadStruct(PacketBuffer& b, R& record);
    // Writes the record's fields in order into the current request buffer. A null text raises
    // NullReferenceException and an array longer than its fixed size ArgumentException, both
    // before anything is written; a shorter array is completed with zero entries.
    template<class R>
    static void WriteStruct(const R& record);
    // The typed wrappers: false, with the variable and the read position unchanged, when the
    // payload ends inside the record.
    template<class R>
    static bool ReadRecord(PacketBuffer& b, R& record);
    template<class R>
    static void WriteRecord(const R& record)
    {
        WriteStruct(record);
    }
    // The fixed size a runtime field declares (0 without one), and the width of a text field,
    // whose first attribute must be its FixedSizeAttribute (ArgumentException otherwise).
    static int32_t GetFixedSize(const System::FieldDef* field);
    static int32_t GetStringSize(const System::FieldDef* field);

    // ---- Receive side ----
    static System::Ref<System::Array<uint8_t>> ReceiveBuffer();
    // Hands at most 101 queued messages to their handlers (NetManager.h).
    static void DispatchQueued(NetMessageQueue& queue);

    // Tests: drop every buffer.
    static void ResetForTests();

private:
    static void WriteRaw(const void* bytes, int32_t count, bool isBool = false);
    template<class T>
    static T ReadScalar(PacketBuffer& b)
    {
        T v{};
        if (b.Data && b.Pos >= 0 && b.Length - b.Pos >= static_cast<int32_t>(sizeof(T)) &&
            b.Length <= b.Data->GetLength())
        {
            std::memcpy(&v, b.Data->Data() + b.Pos, sizeof(T));
            b.Pos += sizeof(T);
        }
        return v;
    }

    template<class T>
    static bool ReadField(PacketBuffer& b, const FieldMeta& m, T& field);
    // Steps over the padding after a field; false when the payload ends inside it.
    static bool SkipPadding(PacketBuffer& b, const FieldMeta& m)
    {
        if (m.padding <= 0)
            return true;
        if (b.Remaining() < m.padding)
            return false;
        b.Pos += m.padding;
        return true;
    }
    template<class T>
    static void CheckField(const FieldMeta& m, const char* name, const T& field);
    template<class T>
    static void WriteField(const FieldMeta& m, const T& field);
    template<class T>
    static bool ReadElement(PacketBuffer& b, T& v);
    template<class T>
    static void WriteElement(const T& v);
};

// ---- Record codec --------------------------------------------------------------------------------

template<class T>
bool PacketIO::ReadElement(PacketBuffer& b, T& v)
{
    if constexpr (kIsRecord<T>)
        return ReadStruct(b, v);
    else
    {
        constexpr int32_t size = PackedScalarSize<T>();
        if (b.Remaining() < size)
            return false;
        if constexpr (std::is_same_v<T, System::Boolean>)
            v = System::Boolean::FromByte(ReadByte(b));
        else if constexpr (std::is_same_v<T, bool>)
            v = ReadByte(b) != 0;
        else if constexpr (std::is_enum_v<T>)
            v = static_cast<T>(ReadScalar<std::underlying_type_t<T>>(b));
        else if constexpr (std::is_same_v<T, System::DateTime>)
            v = ReadDate(b);
        else
            v = ReadScalar<T>(b);
        return true;
    }
}

template<class T>
bool PacketIO::ReadField(PacketBuffer& b, const FieldMeta& m, T& field)
{
    bool ok;
    if constexpr (std::is_same_v<T, System::Ref<System::String>>)
    {
        ok = b.Remaining() >= 2 * m.fixedSize;
        field = ok ? ReadFixedString(b, m.fixedSize, false) : System::String::Empty();
    }
    else if constexpr (kIsRecordArray<T>)
    {
        using E = typename RecordArrayElement<T>::type;
        System::Ref<System::Array<E>> a = System::Array<E>::New(m.fixedSize);
        ok = true;
        if constexpr (std::is_same_v<E, uint8_t>)
        {
            // Bytes in one copy: those the payload holds, the rest left zero, as read one by one.
            if (b.Data && b.Pos >= 0 && b.Length <= b.Data->GetLength())
            {
                const int32_t left = b.Remaining() > 0 ? b.Remaining() : 0;
                const int32_t take = m.fixedSize < left ? m.fixedSize : left;
                if (take > 0)
                    std::memcpy(a->Data(), b.Data->Data() + b.Pos, static_cast<size_t>(take));
                b.Pos += take;
                ok = take == m.fixedSize;
                field = a;
                return ok && SkipPadding(b, m);
            }
        }
        for (E& e : *a)
        {
            if (ok)
                ok = ReadElement(b, e);
            else if constexpr (kIsRecord<E>)
                InitRecord(e);
        }
        field = a;
    }
    else
    {
        ok = ReadElement(b, field);
        if (!ok)
            InitRecordField(m, field);
    }
    return ok && SkipPadding(b, m);
}

template<class R>
bool PacketIO::ReadStruct(PacketBuffer& b, R& record)
{
    bool ok = true;
    record.VisitFields([&](const FieldMeta& m, const char*, auto& field) {
        if (ok)
            ok = ReadField(b, m, field);
        else
            InitRecordField(m, field);
    });
    return ok;
}

template<class R>
bool PacketIO::ReadRecord(PacketBuffer& b, R& record)
{
    if (b.Remaining() < R::PackedSize())
        return false;
    R copy{};
    ReadStruct(b, copy);
    record = std::move(copy);
    return true;
}

template<class T>
void PacketIO::CheckField(const FieldMeta& m, const char* name, const T& field)
{
    if constexpr (std::is_same_v<T, System::Ref<System::String>>)
    {
        if (!field)
            System::ThrowNullReferenceException();
    }
    else if constexpr (kIsRecordArray<T>)
    {
        if (field && field->GetLength() > m.fixedSize)
            System::ThrowArgumentException("The array holds more entries than its fixed size.", name);
        if constexpr (kIsRecord<typename RecordArrayElement<T>::type>)
            if (field)
                for (const auto& e : *field)
                    e.VisitFields([](const FieldMeta& em, const char* en, const auto& ef) { CheckField(em, en, ef); });
    }
    else if constexpr (kIsRecord<T>)
        field.VisitFields([](const FieldMeta& em, const char* en, const auto& ef) { CheckField(em, en, ef); });
}

template<class T>
void PacketIO::WriteElement(const T& v)
{
    if constexpr (kIsRecord<T>)
        v.VisitFields([](const FieldMeta& m, const char*, const auto& f) { WriteField(m, f); });
    else if constexpr (std::is_same_v<T, System::Boolean>)
        WriteByte(v.m_Value);
    else if constexpr (std::is_same_v<T, bool>)
        WriteBoolean(v);
    else if constexpr (std::is_enum_v<T>)
    {
        const auto u = static_cast<std::underlying_type_t<T>>(v);
        WriteRaw(&u, sizeof(u));
    }
    else if constexpr (std::is_same_v<T, System::DateTime>)
        WriteDouble(v.ToOADate());
    else
        WriteRaw(&v, sizeof(T));
}

template<class T>
void PacketIO::WriteField(const FieldMeta& m, const T& field)
{
    if constexpr (std::is_same_v<T, System::Ref<System::String>>)
        WriteFixedString(field, m.fixedSize);
    else if constexpr (kIsRecordArray<T>)
    {
        using E = typename RecordArrayElement<T>::type;
        const int32_t have = field ? field->GetLength() : 0;
        for (int32_t i = 0; i < have; ++i)
            WriteElement((*field)[i]);
        if (have < m.fixedSize)
        {
            E zero{};
            if constexpr (kIsRecord<E>)
                InitRecord(zero);
            for (int32_t i = have; i < m.fixedSize; ++i)
                WriteElement(zero);
        }
    }
    else
        WriteElement(field);
    if (m.padding > 0)
    {
        static const uint8_t zeros[64] = {};
        for (int32_t left = m.padding; left > 0; left -= 64)
            WriteRaw(zeros, left < 64 ? left : 64);
    }
}

template<class R>
void PacketIO::WriteStruct(const R& record)
{
    record.VisitFields([](const FieldMeta& m, const char* name, const auto& f) { CheckField(m, name, f); });
    WriteElement(record);
}
} // namespace Game
