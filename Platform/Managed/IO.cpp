#include "Platform/Managed/IO.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace System::IO
{

ZORVO_DEFINE_CLASS_IN(Stream, ZORVO_CORLIB, "System.IO", "Stream")
{
    ZORVO_METHOD(Flush)
    ZORVO_METHOD(Close)
    ZORVO_METHOD(ReadByte)
}
ZORVO_DEFINE_CLASS_IN(MemoryStream, ZORVO_CORLIB, "System.IO", "MemoryStream")
{
    ZORVO_FIELDS(ZORVO_MEMORY_STREAM_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(ToArray)
    ZORVO_METHOD(get_Length)
}
ZORVO_DEFINE_CLASS_IN(FileStream, ZORVO_CORLIB, "System.IO", "FileStream")
{
    ZORVO_FIELDS(ZORVO_FILE_STREAM_FIELDS)
    ZORVO_METHOD(get_Name)
}
ZORVO_DEFINE_CLASS_IN(BinaryReader, ZORVO_CORLIB, "System.IO", "BinaryReader")
{
    ZORVO_FIELDS(ZORVO_BINARY_READER_FIELDS)
    ZORVO_METHOD(ReadInt32)
    ZORVO_METHOD(ReadString)
}
ZORVO_DEFINE_CLASS_IN(BinaryWriter, ZORVO_CORLIB, "System.IO", "BinaryWriter")
{
    ZORVO_FIELDS(ZORVO_BINARY_WRITER_FIELDS)
    ZORVO_METHOD(Flush)
}

void CheckBufferRange(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    if (!buffer.Get())
        ThrowArgumentNullException("buffer");
    if (offset < 0)
        ThrowArgumentOutOfRangeException("offset", "Non-negative number required.");
    if (count < 0)
        ThrowArgumentOutOfRangeException("count", "Non-negative number required.");
    if (buffer->GetLength() - offset < count)
        ThrowArgumentException("Offset and length were out of bounds for the array or count is greater than the number of "
                               "elements from index to the end of the source collection.",
                               nullptr);
}

void Stream::Close()
{
}

int32_t Stream::ReadByte()
{
    Ref<Array<uint8_t>> one = Array<uint8_t>::New(1);
    return Read(one, 0, 1) == 0 ? -1 : one->Data()[0];
}

void Stream::WriteByte(uint8_t value)
{
    Ref<Array<uint8_t>> one = Array<uint8_t>::From({value});
    Write(one, 0, 1);
}

// ---- MemoryStream --------------------------------------------------------------------------------------

Ref<MemoryStream> MemoryStream::New()
{
    return System::New<MemoryStream>();
}
Ref<MemoryStream> MemoryStream::New(const Ref<Array<uint8_t>>& buffer, bool writable)
{
    return System::New<MemoryStream>(buffer, writable);
}
void MemoryStream::Ctor()
{
    _buffer = Array<uint8_t>::New(0);
    _expandable = true;
    _writable = true;
    _isOpen = true;
}
void MemoryStream::Ctor(const Ref<Array<uint8_t>>& buffer, bool writable)
{
    if (!buffer.Get())
        ThrowArgumentNullException("buffer");
    _buffer = buffer;
    _length = buffer->GetLength();
    _writable = writable;
    _isOpen = true;
}
void MemoryStream::EnsureOpen() const
{
    if (!_isOpen)
        ThrowObjectDisposedException(nullptr);
}
int32_t MemoryStream::get_Capacity() const
{
    return _buffer.Get() ? _buffer->GetLength() : 0;
}
int64_t MemoryStream::get_Length()
{
    EnsureOpen();
    return _length;
}
int64_t MemoryStream::get_Position()
{
    EnsureOpen();
    return _position;
}
void MemoryStream::set_Position(int64_t position)
{
    EnsureOpen();
    if (position < 0)
        ThrowArgumentOutOfRangeException("value", "Non-negative number required.");
    if (position > INT32_MAX)
        ThrowArgumentOutOfRangeException("value", "Stream length must be non-negative and less than 2^31 - 1 - origin.");
    _position = static_cast<int32_t>(position);
}
int32_t MemoryStream::Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    EnsureOpen();
    int32_t n = _length - _position;
    if (n > count)
        n = count;
    if (n <= 0)
        return 0;
    std::memmove(buffer->Data() + offset, _buffer->Data() + _position, static_cast<size_t>(n));
    _position += n;
    return n;
}
int32_t MemoryStream::ReadByte()
{
    EnsureOpen();
    if (_position >= _length)
        return -1;
    return _buffer->Data()[_position++];
}
void MemoryStream::EnsureCapacity(int64_t needed)
{
    if (needed > INT32_MAX)
        ThrowIOException("Stream was too long.");
    if (needed <= get_Capacity())
        return;
    if (!_expandable)
        ThrowNotSupportedException("Memory stream is not expandable.");
    int64_t capacity = get_Capacity() < 256 ? 256 : static_cast<int64_t>(get_Capacity()) * 2;
    if (capacity < needed)
        capacity = needed;
    if (capacity > INT32_MAX)
        capacity = INT32_MAX;
    Ref<Array<uint8_t>> next = Array<uint8_t>::New(static_cast<int32_t>(capacity));
    if (_length > 0)
        std::memcpy(next->Data(), _buffer->Data(), static_cast<size_t>(_length));
    _buffer = next;
}
void MemoryStream::Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    EnsureOpen();
    if (!_writable)
        ThrowNotSupportedException("Stream does not support writing.");
    const int64_t end = static_cast<int64_t>(_position) + count;
    EnsureCapacity(end);
    if (_position > _length)
        std::memset(_buffer->Data() + _length, 0, static_cast<size_t>(_position - _length));
    std::memmove(_buffer->Data() + _position, buffer->Data() + offset, static_cast<size_t>(count));
    _position = static_cast<int32_t>(end);
    if (_position > _length)
        _length = _position;
}
void MemoryStream::WriteByte(uint8_t value)
{
    Ref<Array<uint8_t>> one = Array<uint8_t>::From({value});
    Write(one, 0, 1);
}
int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    EnsureOpen();
    int64_t base = 0;
    switch (origin)
    {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = _position; break;
    case SeekOrigin::End: base = _length; break;
    default: ThrowArgumentException("Invalid seek origin.", "loc");
    }
    const int64_t target = base + offset;
    if (target < 0)
        ThrowIOException("An attempt was made to move the position before the beginning of the stream.");
    if (target > INT32_MAX)
        ThrowArgumentOutOfRangeException("offset");
    _position = static_cast<int32_t>(target);
    return target;
}
void MemoryStream::SetLength(int64_t length)
{
    EnsureOpen();
    if (length < 0 || length > INT32_MAX)
        ThrowArgumentOutOfRangeException("value");
    if (!_writable)
        ThrowNotSupportedException("Stream does not support writing.");
    EnsureCapacity(length);
    if (length > _length)
        std::memset(_buffer->Data() + _length, 0, static_cast<size_t>(length - _length));
    _length = static_cast<int32_t>(length);
    if (_position > _length)
        _position = _length;
}
Ref<Array<uint8_t>> MemoryStream::ToArray()
{
    Ref<Array<uint8_t>> copy = Array<uint8_t>::New(_length);
    if (_length > 0)
        std::memcpy(copy->Data(), _buffer->Data(), static_cast<size_t>(_length));
    return copy;
}

// ---- FileStream ----------------------------------------------------------------------------------------

Ref<FileStream> FileStream::New(const Ref<String>& path, FileMode mode, FileAccess access)
{
    if (!path.Get())
        ThrowArgumentNullException("path");
    if (path->Length() == 0)
        ThrowArgumentException("Empty path name is not legal.", "path");
    const std::string name = path->ToUtf8();
    if (name.find('\0') != std::string::npos)
        ThrowArgumentException("Illegal characters in path.", "path");
    struct stat info{};
    const bool exists = ::stat(name.c_str(), &info) == 0;
    const std::string quoted = "\"" + name + "\"";
    if (exists && S_ISDIR(info.st_mode))
        ThrowWithMessage(ImageClassByName(CorlibImage(), "System", "UnauthorizedAccessException"),
                         ("Access to the path " + quoted + " is denied.").c_str());
    const bool canWrite = (static_cast<int32_t>(access) & 2) != 0;
    if (!canWrite && mode != FileMode::Open && mode != FileMode::OpenOrCreate)
        ThrowArgumentException("Combining FileMode and FileAccess values is invalid.", nullptr);
    if (!exists && (mode == FileMode::Open || mode == FileMode::Truncate))
    {
        const size_t slash = name.find_last_of('/');
        struct stat dirInfo{};
        if (slash != std::string::npos && slash > 0 && ::stat(name.substr(0, slash).c_str(), &dirInfo) != 0)
            ThrowWithMessage(DirectoryNotFoundException::StaticClass(), ("Could not find a part of the path " + quoted + ".").c_str());
        ThrowWithMessage(FileNotFoundException::StaticClass(), ("Could not find file " + quoted + ".").c_str());
    }
    if (exists && mode == FileMode::CreateNew)
        ThrowIOException(("The file " + quoted + " already exists.").c_str());
    const char* fopenMode = nullptr;
    switch (mode)
    {
    case FileMode::CreateNew:
    case FileMode::Create: fopenMode = canWrite && (static_cast<int32_t>(access) & 1) ? "w+b" : "wb"; break;
    case FileMode::Truncate: fopenMode = "w+b"; break;
    case FileMode::Open:
    case FileMode::OpenOrCreate:
        if (!exists)
        {
            std::FILE* created = std::fopen(name.c_str(), "ab");
            if (created)
                std::fclose(created);
        }
        fopenMode = canWrite ? "r+b" : "rb";
        break;
    case FileMode::Append: fopenMode = "ab"; break;
    default: ThrowArgumentOutOfRangeException("mode", "Enum value was out of legal range.");
    }
    std::FILE* file = std::fopen(name.c_str(), fopenMode);
    if (!file)
    {
        if (errno == ENOENT)
            ThrowWithMessage(DirectoryNotFoundException::StaticClass(), ("Could not find a part of the path " + quoted + ".").c_str());
        ThrowIOException(("Sharing violation on path " + quoted).c_str());
    }
    Ref<FileStream> stream = NewUninitialized<FileStream>();
    stream->m_File = file;
    stream->m_Access = static_cast<int32_t>(mode == FileMode::Append ? FileAccess::Write : access);
    stream->_name = path;
    return stream;
}

FileStream::~FileStream()
{
    if (m_File)
        std::fclose(m_File);
}
std::FILE* FileStream::Handle() const
{
    if (!m_File)
        ThrowObjectDisposedException("FileStream");
    return m_File;
}
int64_t FileStream::get_Length()
{
    std::FILE* f = Handle();
    std::fflush(f);
    struct stat info{};
    if (::fstat(fileno(f), &info) != 0)
        ThrowIOException("Could not read the length of the file.");
    return info.st_size;
}
int64_t FileStream::get_Position()
{
    return ::ftello(Handle());
}
void FileStream::set_Position(int64_t position)
{
    if (position < 0)
        ThrowArgumentOutOfRangeException("value", "Non-negative number required.");
    Seek(position, SeekOrigin::Begin);
}
int32_t FileStream::Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    std::FILE* f = Handle();
    if (!(m_Access & 1))
        ThrowNotSupportedException("Stream does not support reading.");
    return static_cast<int32_t>(std::fread(buffer->Data() + offset, 1, static_cast<size_t>(count), f));
}
void FileStream::Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    std::FILE* f = Handle();
    if (!(m_Access & 2))
        ThrowNotSupportedException("Stream does not support writing.");
    if (std::fwrite(buffer->Data() + offset, 1, static_cast<size_t>(count), f) != static_cast<size_t>(count))
        ThrowIOException("Write fault on path");
}
int64_t FileStream::Seek(int64_t offset, SeekOrigin origin)
{
    std::FILE* f = Handle();
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : (origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END);
    const int64_t base = origin == SeekOrigin::Begin ? 0 : (origin == SeekOrigin::Current ? get_Position() : get_Length());
    if (base + offset < 0)
        ThrowIOException("An attempt was made to move the position before the beginning of the stream.");
    if (::fseeko(f, offset, whence) != 0)
        ThrowIOException("Seek failed.");
    return get_Position();
}
void FileStream::SetLength(int64_t length)
{
    std::FILE* f = Handle();
    if (length < 0)
        ThrowArgumentOutOfRangeException("value", "Non-negative number required.");
    std::fflush(f);
    if (::ftruncate(fileno(f), length) != 0)
        ThrowIOException("Could not set the length of the file.");
}
void FileStream::Flush()
{
    std::fflush(Handle());
}
void FileStream::Close()
{
    if (m_File)
    {
        std::fclose(m_File);
        m_File = nullptr;
    }
}

// ---- BinaryReader / BinaryWriter ----------------------------------------------------------------------

Ref<BinaryReader> BinaryReader::New(const Ref<Stream>& input)
{
    return System::New<BinaryReader>(input);
}
void BinaryReader::Ctor(const Ref<Stream>& input)
{
    if (!input.Get())
        ThrowArgumentNullException("input");
    if (!input->get_CanRead())
        ThrowArgumentException("Stream was not readable.", nullptr);
    _stream = input;
}
void BinaryReader::FillBuffer(uint8_t* out, int32_t count)
{
    if (!_stream.Get())
        ThrowObjectDisposedException("BinaryReader");
    Ref<Array<uint8_t>> buffer = Array<uint8_t>::New(count);
    int32_t read = 0;
    while (read < count)
    {
        const int32_t n = _stream->Read(buffer, read, count - read);
        if (n == 0)
            ThrowWithMessage(EndOfStreamException::StaticClass(), "Unable to read beyond the end of the stream.");
        read += n;
    }
    std::memcpy(out, buffer->Data(), static_cast<size_t>(count));
}
uint8_t BinaryReader::ReadByte()
{
    if (!_stream.Get())
        ThrowObjectDisposedException("BinaryReader");
    const int32_t b = _stream->ReadByte();
    if (b < 0)
        ThrowWithMessage(EndOfStreamException::StaticClass(), "Unable to read beyond the end of the stream.");
    return static_cast<uint8_t>(b);
}
int8_t BinaryReader::ReadSByte() { return static_cast<int8_t>(ReadByte()); }
bool BinaryReader::ReadBoolean() { return ReadByte() != 0; }

#define ZORVO_READ_LE(Type, Name)                                                                \
    Type BinaryReader::Name()                                                                    \
    {                                                                                            \
        Type v;                                                                                  \
        FillBuffer(reinterpret_cast<uint8_t*>(&v), sizeof(Type));                                \
        return v;                                                                                \
    }
ZORVO_READ_LE(int16_t, ReadInt16)
ZORVO_READ_LE(uint16_t, ReadUInt16)
ZORVO_READ_LE(int32_t, ReadInt32)
ZORVO_READ_LE(uint32_t, ReadUInt32)
ZORVO_READ_LE(int64_t, ReadInt64)
ZORVO_READ_LE(uint64_t, ReadUInt64)
ZORVO_READ_LE(float, ReadSingle)
ZORVO_READ_LE(double, ReadDouble)
#undef ZORVO_READ_LE

int32_t BinaryReader::Read7BitEncodedInt()
{
    int32_t count = 0, shift = 0;
    uint8_t b;
    do
    {
        if (shift == 35)
            ThrowFormatException("Too many bytes in what should have been a 7 bit encoded Int32.");
        b = ReadByte();
        count |= (b & 0x7F) << shift;
        shift += 7;
    } while (b & 0x80);
    return count;
}
Ref<String> BinaryReader::ReadString()
{
    const int32_t length = Read7BitEncodedInt();
    if (length < 0)
        ThrowIOException(("BinaryReader encountered an invalid string length of " + std::to_string(length) + " characters.").c_str());
    if (length == 0)
        return String::Empty();
    std::string bytes(static_cast<size_t>(length), '\0');
    FillBuffer(reinterpret_cast<uint8_t*>(bytes.data()), length);
    return String::New(bytes);
}
Ref<Array<uint8_t>> BinaryReader::ReadBytes(int32_t count)
{
    if (count < 0)
        ThrowArgumentOutOfRangeException("count", "Non-negative number required.");
    if (!_stream.Get())
        ThrowObjectDisposedException("BinaryReader");
    Ref<Array<uint8_t>> buffer = Array<uint8_t>::New(count);
    int32_t read = 0;
    while (read < count)
    {
        const int32_t n = _stream->Read(buffer, read, count - read);
        if (n == 0)
            break;
        read += n;
    }
    if (read < count)
    {
        Ref<Array<uint8_t>> shorter = Array<uint8_t>::New(read);
        std::memcpy(shorter->Data(), buffer->Data(), static_cast<size_t>(read));
        return shorter;
    }
    return buffer;
}
int32_t BinaryReader::PeekChar()
{
    if (!_stream.Get())
        ThrowObjectDisposedException("BinaryReader");
    if (!_stream->get_CanSeek())
        return -1;
    const int64_t position = _stream->get_Position();
    const int32_t b = _stream->ReadByte();
    _stream->set_Position(position);
    return b;
}
void BinaryReader::Close()
{
    if (_stream.Get())
        _stream->Close();
    _stream = nullptr;
}

Ref<BinaryWriter> BinaryWriter::New(const Ref<Stream>& output)
{
    return System::New<BinaryWriter>(output);
}
void BinaryWriter::Ctor(const Ref<Stream>& output)
{
    if (!output.Get())
        ThrowArgumentNullException("output");
    if (!output->get_CanWrite())
        ThrowArgumentException("Stream was not writable.", nullptr);
    _stream = output;
}
void BinaryWriter::WriteRaw(const void* data, int32_t count)
{
    if (!_stream.Get())
        ThrowObjectDisposedException("BinaryWriter");
    Ref<Array<uint8_t>> buffer = Array<uint8_t>::New(count);
    std::memcpy(buffer->Data(), data, static_cast<size_t>(count));
    _stream->Write(buffer, 0, count);
}
void BinaryWriter::Write(uint8_t v) { WriteRaw(&v, 1); }
void BinaryWriter::Write(int8_t v) { WriteRaw(&v, 1); }
void BinaryWriter::Write(bool v)
{
    const uint8_t b = v ? 1 : 0;
    WriteRaw(&b, 1);
}
void BinaryWriter::Write(int16_t v) { WriteRaw(&v, 2); }
void BinaryWriter::Write(uint16_t v) { WriteRaw(&v, 2); }
void BinaryWriter::Write(int32_t v) { WriteRaw(&v, 4); }
void BinaryWriter::Write(uint32_t v) { WriteRaw(&v, 4); }
void BinaryWriter::Write(int64_t v) { WriteRaw(&v, 8); }
void BinaryWriter::Write(uint64_t v) { WriteRaw(&v, 8); }
void BinaryWriter::Write(float v) { WriteRaw(&v, 4); }
void BinaryWriter::Write(double v) { WriteRaw(&v, 8); }
void BinaryWriter::Write7BitEncodedInt(int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    while (v >= 0x80)
    {
        Write(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    Write(static_cast<uint8_t>(v));
}
void BinaryWriter::Write(const Ref<String>& s)
{
    if (!s.Get())
        ThrowArgumentNullException("value");
    const std::string utf8 = s->ToUtf8();
    Write7BitEncodedInt(static_cast<int32_t>(utf8.size()));
    if (!utf8.empty())
        WriteRaw(utf8.data(), static_cast<int32_t>(utf8.size()));
}
void BinaryWriter::Write(const Ref<Array<uint8_t>>& bytes)
{
    if (!bytes.Get())
        ThrowArgumentNullException("buffer");
    Write(bytes, 0, bytes->GetLength());
}
void BinaryWriter::Write(const Ref<Array<uint8_t>>& bytes, int32_t offset, int32_t count)
{
    if (!_stream.Get())
        ThrowObjectDisposedException("BinaryWriter");
    _stream->Write(bytes, offset, count);
}
int64_t BinaryWriter::Seek(int32_t offset, SeekOrigin origin)
{
    if (!_stream.Get())
        ThrowObjectDisposedException("BinaryWriter");
    return _stream->Seek(offset, origin);
}
void BinaryWriter::Flush()
{
    if (_stream.Get())
        _stream->Flush();
}
void BinaryWriter::Close()
{
    if (_stream.Get())
        _stream->Close();
    _stream = nullptr;
}

} // namespace System::IO
