#pragma once
// System.IO: Stream, MemoryStream, FileStream, BinaryReader and BinaryWriter.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Object.h"

#include <cstdint>
#include <cstdio>

namespace System
{
class String;
template<class T> class Array;
namespace Text
{
class Encoding;
}

namespace IO
{
enum class SeekOrigin : int32_t
{
    Begin = 0,
    Current = 1,
    End = 2,
};
enum class FileMode : int32_t
{
    CreateNew = 1,
    Create = 2,
    Open = 3,
    OpenOrCreate = 4,
    Truncate = 5,
    Append = 6,
};
enum class FileAccess : int32_t
{
    Read = 1,
    Write = 2,
    ReadWrite = 3,
};

class Stream : public Object
{
    ZORVO_CLASS(Stream, Object)
    virtual bool get_CanRead() = 0;
    virtual bool get_CanWrite() = 0;
    virtual bool get_CanSeek() = 0;
    virtual int64_t get_Length() = 0;
    virtual int64_t get_Position() = 0;
    virtual void set_Position(int64_t position) = 0;
    // Reads up to count bytes into buffer at offset; 0 at the end of the stream.
    virtual int32_t Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) = 0;
    virtual void Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) = 0;
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual void SetLength(int64_t length) = 0;
    virtual void Flush() = 0;
    virtual void Close();
    void Dispose() { Close(); }
    // The next byte, or -1 at the end of the stream.
    virtual int32_t ReadByte();
    virtual void WriteByte(uint8_t value);
};

// ArgumentNullException / ArgumentOutOfRangeException / ArgumentException for bad buffer ranges.
void CheckBufferRange(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count);

class MemoryStream final : public Stream
{
    ZORVO_CLASS(MemoryStream, Stream)
    static Ref<MemoryStream> New();
    // A fixed-size stream over an existing buffer.
    static Ref<MemoryStream> New(const Ref<Array<uint8_t>>& buffer, bool writable = true);

    void Ctor();
    void Ctor(const Ref<Array<uint8_t>>& buffer, bool writable);
    bool get_CanRead() override { return _isOpen; }
    bool get_CanWrite() override { return _isOpen && _writable; }
    bool get_CanSeek() override { return _isOpen; }
    int64_t get_Length() override;
    int64_t get_Position() override;
    void set_Position(int64_t position) override;
    int32_t Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t length) override;
    void Flush() override {}
    void Close() override { _isOpen = false; }
    int32_t ReadByte() override;
    void WriteByte(uint8_t value) override;
    // A copy of the bytes written (0..Length).
    Ref<Array<uint8_t>> ToArray();
    Ref<Array<uint8_t>> GetBuffer() { return _buffer; }
    int32_t get_Capacity() const;

#define ZORVO_MEMORY_STREAM_FIELDS(F)                                                            \
    F(Ref<Array<uint8_t>>, _buffer, Private)                                                     \
    F(int32_t, _position, Private)                                                               \
    F(int32_t, _length, Private)                                                                 \
    F(Boolean, _expandable, Private)                                                             \
    F(Boolean, _writable, Private)                                                               \
    F(Boolean, _isOpen, Private)
    ZORVO_DECLARE_FIELDS(ZORVO_MEMORY_STREAM_FIELDS)

private:
    void EnsureOpen() const;
    void EnsureCapacity(int64_t needed);
};

class FileStream final : public Stream
{
    ZORVO_CLASS(FileStream, Stream)
    // FileNotFoundException, DirectoryNotFoundException or IOException when the file cannot be
    // opened as asked.
    static Ref<FileStream> New(const Ref<String>& path, FileMode mode, FileAccess access = FileAccess::ReadWrite);
    ~FileStream() override;

    bool get_CanRead() override { return m_File && (m_Access & 1); }
    bool get_CanWrite() override { return m_File && (m_Access & 2); }
    bool get_CanSeek() override { return m_File != nullptr; }
    int64_t get_Length() override;
    int64_t get_Position() override;
    void set_Position(int64_t position) override;
    int32_t Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t length) override;
    void Flush() override;
    void Close() override;
    Ref<String> get_Name() const { return _name; }

#define ZORVO_FILE_STREAM_FIELDS(F) F(Ref<String>, _name, Private)
    ZORVO_DECLARE_FIELDS(ZORVO_FILE_STREAM_FIELDS)

    std::FILE* m_File;
    int32_t m_Access;

private:
    std::FILE* Handle() const;
};

// Little-endian readers and writers; strings are UTF-8 with a 7-bit encoded length prefix.
class BinaryReader final : public Object
{
    ZORVO_CLASS(BinaryReader, Object)
    static Ref<BinaryReader> New(const Ref<Stream>& input);
    void Ctor(const Ref<Stream>& input);

    Ref<Stream> get_BaseStream() const { return _stream; }
    // EndOfStreamException when the stream ends before the value does.
    uint8_t ReadByte();
    int8_t ReadSByte();
    bool ReadBoolean();
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    uint64_t ReadUInt64();
    float ReadSingle();
    double ReadDouble();
    Ref<String> ReadString();
    // Up to count bytes (fewer at the end of the stream).
    Ref<Array<uint8_t>> ReadBytes(int32_t count);
    int32_t Read7BitEncodedInt();
    // The next byte without consuming it, -1 at the end or when the stream cannot seek.
    int32_t PeekChar();
    void Close();

#define ZORVO_BINARY_READER_FIELDS(F) F(Ref<Stream>, _stream, Private)
    ZORVO_DECLARE_FIELDS(ZORVO_BINARY_READER_FIELDS)

private:
    void FillBuffer(uint8_t* out, int32_t count);
};

class BinaryWriter final : public Object
{
    ZORVO_CLASS(BinaryWriter, Object)
    static Ref<BinaryWriter> New(const Ref<Stream>& output);
    void Ctor(const Ref<Stream>& output);

    Ref<Stream> get_BaseStream() const { return _stream; }
    void Write(uint8_t v);
    void Write(int8_t v);
    void Write(bool v);
    void Write(int16_t v);
    void Write(uint16_t v);
    void Write(int32_t v);
    void Write(uint32_t v);
    void Write(int64_t v);
    void Write(uint64_t v);
    void Write(float v);
    void Write(double v);
    void Write(const Ref<String>& s);
    void Write(const Ref<Array<uint8_t>>& bytes);
    void Write(const Ref<Array<uint8_t>>& bytes, int32_t offset, int32_t count);
    void Write7BitEncodedInt(int32_t value);
    int64_t Seek(int32_t offset, SeekOrigin origin);
    void Flush();
    void Close();

#define ZORVO_BINARY_WRITER_FIELDS(F) F(Ref<Stream>, _stream, Private)
    ZORVO_DECLARE_FIELDS(ZORVO_BINARY_WRITER_FIELDS)

private:
    void WriteRaw(const void* data, int32_t count);
};

} // namespace IO
} // namespace System

ZORVO_DECLARE_ENUM(System::IO::SeekOrigin)
ZORVO_DECLARE_ENUM(System::IO::FileMode)
ZORVO_DECLARE_ENUM(System::IO::FileAccess)
