#include "Game/Foundation/Pack.h"

#include "Game/Foundation/AtomicFile.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/Lz4Stream.h"
#include "Game/Foundation/RelativePath.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Game
{
using namespace System;

namespace
{
constexpr const char* kHeadTooLarge = "The pack's table does not fit in 4096 bytes.";
constexpr const char* kEntrySaveFailed = "Cannot save the pack entry ";

uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

std::string JoinFolder(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}
} // namespace

// ---- Format -----------------------------------------------------------------------------------------

void PackEntry::Write(std::vector<uint8_t>& out) const
{
    Put16(out, static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    Put32(out, compressedSize);
    Put32(out, originalSize);
}

bool PackHeader::IsSafeEntryName(const std::string& name) { return IsContainedRelativePath(name, false); }

PackHeader::Result PackHeader::Parse(const uint8_t* data, size_t available, int32_t& headerSize,
                                     std::vector<PackEntry>& entries, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return Result::Error;
    };
    if (available < 8)
        return Result::Incomplete;
    const int32_t h = static_cast<int32_t>(Get32(data));
    const int32_t count = static_cast<int32_t>(Get32(data + 4));
    if (h < kMinHeaderSize || h > kMaxHeaderSize)
        return fail("the pack's header size " + std::to_string(h) + " lies outside 8..4096");
    if (count < 0 || count > (h - 8) / 10)
        return fail("the pack's entry count " + std::to_string(count) + " does not fit its header");
    if (available < static_cast<size_t>(h))
        return Result::Incomplete;
    std::vector<PackEntry> parsed(static_cast<size_t>(count));
    size_t pos = 8;
    for (PackEntry& e : parsed)
    {
        if (pos + 2 > static_cast<size_t>(h))
            return fail("the pack's table runs past its header");
        const size_t len = data[pos] | (data[pos + 1] << 8);
        if (pos + 2 + len + 8 > static_cast<size_t>(h))
            return fail("the pack's table runs past its header");
        e.name.assign(reinterpret_cast<const char*>(data + pos + 2), len);
        e.compressedSize = Get32(data + pos + 2 + len);
        e.originalSize = Get32(data + pos + 6 + len);
        pos += 10 + len;
        if (!IsSafeEntryName(e.name))
            return fail("the pack entry name \"" + e.name + "\" is not a safe relative path");
    }
    if (pos != static_cast<size_t>(h))
        return fail("the pack's table does not fill its header");
    headerSize = h;
    entries = std::move(parsed);
    return Result::Ok;
}

void PackSource::Compress()
{
    compressed.clear();
    Lz4Stream::Compress(data.data(), data.size(), true, compressed);
}

PackEntry PackSource::ToEntry() const
{
    PackEntry e;
    e.name = name;
    e.compressedSize = static_cast<uint32_t>(compressed.size());
    e.originalSize = static_cast<uint32_t>(data.size());
    return e;
}

bool PackCodec::BuildPackBytes(std::vector<PackSource>& sources, std::vector<uint8_t>& out, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    int64_t headerSize = 8;
    for (PackSource& s : sources)
    {
        if (!PackHeader::IsSafeEntryName(s.name))
            return fail("the entry name \"" + s.name + "\" is not a safe relative path");
        if (s.name.size() > 0xFFFF || s.data.size() > 0xFFFFFFFFu)
            return fail("the entry \"" + s.name + "\" is too large for a pack");
        s.Compress();
        headerSize += s.ToEntry().GetSize();
    }
    if (headerSize > PackHeader::kMaxHeaderSize)
        return fail("the pack's table would take " + std::to_string(headerSize) + " bytes, more than 4096");
    out.clear();
    Put32(out, static_cast<uint32_t>(headerSize));
    Put32(out, static_cast<uint32_t>(sources.size()));
    for (const PackSource& s : sources)
        s.ToEntry().Write(out);
    for (const PackSource& s : sources)
        out.insert(out.end(), s.compressed.begin(), s.compressed.end());
    return true;
}

int64_t PackCodec::BuildPack(const std::string& path, std::vector<PackSource>& sources, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!BuildPackBytes(sources, bytes, error))
        return -1;
    if (!WriteFileAtomically(path, bytes.data(), bytes.size(), error))
        return -1;
    return static_cast<int64_t>(bytes.size());
}

// ---- Receiver ---------------------------------------------------------------------------------------

Lz4PackReceiver::Lz4PackReceiver() : m_HeadBuffer(PackHeader::kMaxHeaderSize) {}

float Lz4PackReceiver::GetProgress() const
{
    if (!m_HaveTable || m_Entries.empty())
        return 0.0f;
    return static_cast<float>(m_FilesDone) / static_cast<float>(m_Entries.size());
}

void Lz4PackReceiver::ResetCounters()
{
    m_HeadPosition = 0;
    m_FilesDone = 0;
}

void Lz4PackReceiver::ReleaseBuffers()
{
    m_HeadBuffer.clear();
    m_HeadBuffer.shrink_to_fit();
    m_Entries.clear();
    m_HaveTable = false;
    m_Released = true;
}

void Lz4PackReceiver::Receive(const uint8_t* bytes, size_t offset, size_t count)
{
    size_t dataOffset = 0, dataCount = 0;
    if (BeginReceive(bytes, offset, count, dataOffset, dataCount))
        SaveEntries(bytes + dataOffset, dataCount);
}

std::vector<std::vector<uint8_t>> Lz4PackReceiver::DecodeEntries(const uint8_t* bytes, size_t count)
{
    // Everything is checked before the first file is written: the sizes sum to the data and
    // every entry decodes to its size.
    uint64_t total = 0;
    for (const PackEntry& e : m_Entries)
        total += e.compressedSize;
    if (total != count)
        ThrowInvalidOperationException(("The pack's entries take " + std::to_string(total) + " bytes but " +
                                        std::to_string(count) + " follow its table.")
                                           .c_str());
    std::vector<std::vector<uint8_t>> decoded(m_Entries.size());
    size_t offset = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const PackEntry& e = m_Entries[i];
        std::string error;
        if (!Lz4Stream::Decompress(bytes + offset, e.compressedSize, decoded[i], &error, e.originalSize) ||
            decoded[i].size() != e.originalSize)
            ThrowInvalidOperationException((kEntrySaveFailed + e.name + ": " +
                                            (error.empty() ? "its size does not match" : error))
                                               .c_str());
        offset += e.compressedSize;
    }
    return decoded;
}

std::string Lz4PackReceiver::EntryPath(const PackEntry& e) const
{
    return JoinFolder(m_TargetFolder) + e.name + (e.name == kSpecialEntryName ? kSpecialSuffix : kDefaultSuffix);
}

void Lz4PackReceiver::EntryWritten(const std::string& path)
{
    ++m_FilesDone;
    ZorvoEngine::iOS::Device::SetNoBackupFlag(String::New(path));
}

void Lz4PackReceiver::SaveEntries(const uint8_t* bytes, size_t count)
{
    std::vector<std::vector<uint8_t>> decoded = DecodeEntries(bytes, count);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const PackEntry& e = m_Entries[i];
        const std::string path = EntryPath(e);
        std::string error;
        if (!WriteFileAtomically(path, decoded[i].data(), decoded[i].size(), &error))
            ThrowInvalidOperationException((kEntrySaveFailed + e.name + ": " + error).c_str());
        EntryWritten(path);
    }
}

bool Lz4PackReceiver::BeginReceive(const uint8_t* bytes, size_t offset, size_t count, size_t& dataOffset, size_t& dataCount)
{
    if (m_Released)
        ThrowInvalidOperationException("The pack receiver's buffers have been released.");
    const size_t n = std::min(PackHeader::kMaxHeaderSize - m_HeadPosition, count);
    std::memcpy(m_HeadBuffer.data() + m_HeadPosition, bytes + offset, n);
    m_HeadPosition += n;
    std::string error;
    const PackHeader::Result r = PackHeader::Parse(m_HeadBuffer.data(), m_HeadPosition, m_HeaderSize, m_Entries, &error);
    if (r == PackHeader::Result::Incomplete)
    {
        if (m_HeadPosition < static_cast<size_t>(PackHeader::kMaxHeaderSize))
            return false;
        ThrowInvalidOperationException(kHeadTooLarge);
    }
    if (r == PackHeader::Result::Error)
        ThrowInvalidOperationException(error.c_str());
    m_HaveTable = true;
    const size_t before = m_HeadPosition - n; // head bytes from earlier calls
    const size_t h = static_cast<size_t>(m_HeaderSize);
    if (h >= m_HeadPosition + (count - n))
        return false;
    const size_t skip = h - before; // bytes of this call that belong to the head
    dataOffset = offset + skip;
    dataCount = count - skip;
    return true;
}

void Lz4PackReceiver::StartPack(const std::string& folder)
{
    // Each pack starts from an empty head, also on a receiver that extracted one before.
    m_HeadBuffer.assign(PackHeader::kMaxHeaderSize, 0);
    m_Released = false;
    m_HaveTable = false;
    m_Entries.clear();
    ResetCounters();
    m_TargetFolder = folder;
}

std::string Lz4PackReceiver::PersistentTarget()
{
    Ref<String> persistent = ZorvoEngine::Application::get_persistentDataPath();
    return (persistent ? persistent->ToUtf8() : std::string()) + kDataFolder;
}

Ref<IEnumerator> Lz4PackReceiver::SaveEntriesAsync(Ref<Array<uint8_t>> bytes, size_t offset, size_t count)
{
    std::vector<std::vector<uint8_t>> decoded = DecodeEntries(bytes->Data() + offset, count);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const PackEntry e = m_Entries[i];
        const std::string path = EntryPath(e);
        AtomicFile file;
        if (!file.Open(path))
            ThrowInvalidOperationException((kEntrySaveFailed + e.name + ": " + file.Error()).c_str());
        // One copy buffer per frame.
        for (size_t written = 0; written < decoded[i].size();)
        {
            const size_t n = std::min(kCopyBufferSize, decoded[i].size() - written);
            if (!file.Write(decoded[i].data() + written, n))
                ThrowInvalidOperationException((kEntrySaveFailed + e.name + ": " + file.Error()).c_str());
            written += n;
            if (written < decoded[i].size())
                co_yield nullptr;
        }
        if (!file.Commit())
            ThrowInvalidOperationException((kEntrySaveFailed + e.name + ": " + file.Error()).c_str());
        EntryWritten(path);
        co_yield nullptr;
    }
}

Ref<IEnumerator> Lz4PackReceiver::ExtractAsync(Ref<Array<uint8_t>> bytes, std::string folder)
{
    if (bytes.Get() == nullptr)
        ThrowArgumentNullException("bytes");
    StartPack(folder.empty() ? PersistentTarget() : folder);
    struct ReleaseOnExit
    {
        Lz4PackReceiver* receiver;
        ~ReleaseOnExit() { receiver->ReleaseBuffers(); }
    } releaseOnExit{this};
    size_t dataOffset = 0, dataCount = 0;
    if (BeginReceive(bytes->Data(), 0, static_cast<size_t>(bytes->GetLength()), dataOffset, dataCount))
        co_yield SaveEntriesAsync(bytes, dataOffset, dataCount);
}

Ref<IEnumerator> Lz4PackReceiver::DecompressBytesToFileAsync(Ref<Array<uint8_t>> bytes, std::string path)
{
    if (bytes.Get() == nullptr)
        ThrowArgumentNullException("bytes");
    AtomicFile file;
    if (!file.Open(path))
        ThrowIOException(("Cannot write " + path + ": " + file.Error()).c_str());
    Lz4Stream::Reader reader(bytes->Data(), static_cast<size_t>(bytes->GetLength()));
    size_t sinceYield = 0;
    for (;;)
    {
        const uint8_t* chunk;
        size_t n;
        const Lz4Stream::Reader::Result r = reader.Next(chunk, n);
        if (r == Lz4Stream::Reader::Result::End)
            break;
        if (r == Lz4Stream::Reader::Result::Error)
            ThrowInvalidOperationException(("Corrupt LZ4 stream: " + reader.Error()).c_str());
        if (!file.Write(chunk, n))
            ThrowIOException(("Cannot write " + path + ": " + file.Error()).c_str());
        sinceYield += n;
        if (sinceYield >= kCopyBufferSize)
        {
            sinceYield = 0;
            co_yield nullptr;
        }
    }
    if (!file.Commit())
        ThrowIOException(("Cannot write " + path + ": " + file.Error()).c_str());
}

Ref<IEnumerator> Lz4PackReceiver::DecompressFileAsync(std::string sourcePath, std::string path)
{
    std::vector<uint8_t> in;
    if (!ReadWholeFile(sourcePath, in))
        ThrowIOException(("Cannot read " + sourcePath).c_str());
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(static_cast<int32_t>(in.size()));
    std::copy(in.begin(), in.end(), bytes->Data());
    co_yield DecompressBytesToFileAsync(bytes, path);
}

void Lz4PackReceiver::Extract(const uint8_t* bytes, size_t count, const std::string& folder)
{
    StartPack(folder);
    try
    {
        Receive(bytes, 0, count);
    }
    catch (...)
    {
        ReleaseBuffers();
        throw;
    }
    ReleaseBuffers();
}

void Lz4PackReceiver::Extract(const uint8_t* bytes, size_t count) { Extract(bytes, count, PersistentTarget()); }

bool Lz4PackReceiver::CompressBytesToFile(const uint8_t* bytes, size_t count, const std::string& path)
{
    std::vector<uint8_t> out;
    Lz4Stream::Compress(bytes, count, true, out);
    return WriteFileAtomically(path, out.data(), out.size());
}

bool Lz4PackReceiver::CompressFileToFile(const std::string& sourcePath, const std::string& path)
{
    std::vector<uint8_t> in;
    if (!ReadWholeFile(sourcePath, in))
        return false;
    return CompressBytesToFile(in.data(), in.size(), path);
}

bool Lz4PackReceiver::DecompressBytesToFile(const uint8_t* bytes, size_t count, const std::string& path)
{
    AtomicFile file;
    if (!file.Open(path))
        return false;
    Lz4Stream::Reader reader(bytes, count);
    const uint8_t* chunk;
    size_t n;
    for (;;)
    {
        const Lz4Stream::Reader::Result r = reader.Next(chunk, n);
        if (r == Lz4Stream::Reader::Result::End)
            return file.Commit();
        if (r == Lz4Stream::Reader::Result::Error || !file.Write(chunk, n))
            return false; // the temporary file goes with `file`
    }
}

std::vector<uint8_t> Lz4PackReceiver::DecompressBytes(const uint8_t* bytes, size_t count)
{
    std::vector<uint8_t> out;
    std::string error;
    if (!Lz4Stream::Decompress(bytes, count, out, &error))
        ThrowInvalidOperationException(("Corrupt LZ4 stream: " + error).c_str());
    return out;
}

bool Lz4PackReceiver::DecompressFileToFile(const std::string& sourcePath, const std::string& path)
{
    std::vector<uint8_t> in;
    if (!ReadWholeFile(sourcePath, in))
        return false;
    return DecompressBytesToFile(in.data(), in.size(), path);
}

// ---- Service ----------------------------------------------------------------------------------------

GAME_DEFINE_CLASS(PackService)
{
}

void PackService::Init() { UseLz4(); }

void PackService::UseLz4()
{
    if (!m_Lz4)
        m_Lz4 = std::make_shared<Lz4PackReceiver>();
    m_Current = m_Lz4.get();
}

void PackService::OnRelease()
{
    if (m_Current)
        m_Current->ResetCounters();
    m_Current = nullptr;
    m_Lz4.reset();
}

void PackService::Extract(const uint8_t* bytes, size_t count, const std::string& folder)
{
    if (!m_Current)
        ThrowNullReferenceException();
    m_Current->Extract(bytes, count, folder);
}

bool PackService::CompressBytesToFile(const uint8_t* bytes, size_t count, const std::string& path)
{
    return m_Current && m_Current->CompressBytesToFile(bytes, count, path);
}
bool PackService::CompressFileToFile(const std::string& sourcePath, const std::string& path)
{
    return m_Current && m_Current->CompressFileToFile(sourcePath, path);
}
std::vector<uint8_t> PackService::DecompressBytes(const uint8_t* bytes, size_t count)
{
    if (!m_Current)
        ThrowNullReferenceException();
    return m_Current->DecompressBytes(bytes, count);
}
bool PackService::DecompressBytesToFile(const uint8_t* bytes, size_t count, const std::string& path)
{
    return m_Current && m_Current->DecompressBytesToFile(bytes, count, path);
}

// The routines keep their receiver alive, also past a release of the service.
Ref<IEnumerator> PackService::ExtractAsync(Ref<Array<uint8_t>> bytes, std::string folder)
{
    if (!m_Current)
        UseLz4();
    std::shared_ptr<Lz4PackReceiver> receiver = m_Lz4;
    co_yield receiver->ExtractAsync(std::move(bytes), std::move(folder));
}

Ref<IEnumerator> PackService::DecompressBytesToFileAsync(Ref<Array<uint8_t>> bytes, std::string path)
{
    if (!m_Current)
        UseLz4();
    std::shared_ptr<Lz4PackReceiver> receiver = m_Lz4;
    co_yield receiver->DecompressBytesToFileAsync(std::move(bytes), std::move(path));
}

Ref<IEnumerator> PackService::DecompressFileAsync(std::string sourcePath, std::string path)
{
    if (!m_Current)
        UseLz4();
    std::shared_ptr<Lz4PackReceiver> receiver = m_Lz4;
    co_yield receiver->DecompressFileAsync(std::move(sourcePath), std::move(path));
}
} // namespace Game
