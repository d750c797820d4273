#pragma once
// Pack files: several named files in one, a table of contents followed by each file's bytes as an
// LZ4 chunk stream. Little-endian:
//   int32 headerSize (8 + the table's size), int32 entryCount,
//   entryCount x { u16 nameLength, UTF-8 name, u32 compressedSize, u32 originalSize },
//   then each entry's chunk stream in table order.
// The writer (BuildPack) serves the tools; the game extracts (PackReceiver, PackService).

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
struct PackEntry
{
    std::string name;
    uint32_t compressedSize = 0;
    uint32_t originalSize = 0;

    int32_t GetSize() const { return static_cast<int32_t>(name.size()) + 10; }
    void Write(std::vector<uint8_t>& out) const;
};

struct PackHeader
{
    static constexpr int32_t kMinHeaderSize = 8;
    static constexpr int32_t kMaxHeaderSize = 4096;

    enum class Result
    {
        Incomplete, // fewer bytes than the head needs
        Ok,
        Error,
    };
    // Reads and checks the head: a header size of 8..4096 that the table fills exactly and entry
    // names that are relative paths without "..", NUL or "\".
    static Result Parse(const uint8_t* data, size_t available, int32_t& headerSize, std::vector<PackEntry>& entries,
                        std::string* error);
    static bool IsSafeEntryName(const std::string& name);
};

struct PackSource
{
    std::string name;
    std::vector<uint8_t> data;
    std::vector<uint8_t> compressed;

    void Compress();
    PackEntry ToEntry() const;
};

namespace PackCodec
{
// Writes the pack; everything is checked before the file is written (under a temporary name,
// renamed at the end). The file's length, or -1 with the reason.
int64_t BuildPack(const std::string& path, std::vector<PackSource>& sources, std::string* error);
// The pack's bytes, for callers that keep it in memory.
bool BuildPackBytes(std::vector<PackSource>& sources, std::vector<uint8_t>& out, std::string* error);
} // namespace PackCodec

// Extracts packs held in memory into a folder, and offers the LZ4 file operations.
class Lz4PackReceiver
{
public:
    static constexpr const char* kSpecialEntryName = "manifest";
    static constexpr const char* kDefaultSuffix = ".bytes";
    static constexpr const char* kSpecialSuffix = ".json";
    static constexpr const char* kDataFolder = "/Data/";

    Lz4PackReceiver();

    // Files written so far over the table's entries; 0 before the table is read.
    float GetProgress() const;
    void ResetCounters();
    void ReleaseBuffers();
    // Collects the head; once it is complete the entry data in the same call is saved.
    void Receive(const uint8_t* bytes, size_t offset, size_t count);
    // The whole pack into the folder; the buffers are released afterwards.
    void Extract(const uint8_t* bytes, size_t count, const std::string& folder);
    // Into the persistent data folder.
    void Extract(const uint8_t* bytes, size_t count);

    bool CompressBytesToFile(const uint8_t* bytes, size_t count, const std::string& path);
    bool CompressFileToFile(const std::string& sourcePath, const std::string& path);
    bool DecompressBytesToFile(const uint8_t* bytes, size_t count, const std::string& path);
    // Raises InvalidOperationException on a corrupt stream.
    std::vector<uint8_t> DecompressBytes(const uint8_t* bytes, size_t count);
    bool DecompressFileToFile(const std::string& sourcePath, const std::string& path);

    // The routine forms, which the routine runner spreads over frames: at most one copy buffer
    // is written per frame. Errors end the routine; no partial file is left behind. An empty
    // folder extracts into the persistent data folder.
    System::Ref<System::IEnumerator> ExtractAsync(System::Ref<System::Array<uint8_t>> bytes, std::string folder = std::string());
    System::Ref<System::IEnumerator> DecompressBytesToFileAsync(System::Ref<System::Array<uint8_t>> bytes, std::string path);
    System::Ref<System::IEnumerator> DecompressFileAsync(std::string sourcePath, std::string path);
    static constexpr size_t kCopyBufferSize = 1000000;

    int32_t FilesDone() const { return m_FilesDone; }
    const std::string& TargetFolder() const { return m_TargetFolder; }

private:
    void SaveEntries(const uint8_t* bytes, size_t count);
    System::Ref<System::IEnumerator> SaveEntriesAsync(System::Ref<System::Array<uint8_t>> bytes, size_t offset, size_t count);
    std::vector<std::vector<uint8_t>> DecodeEntries(const uint8_t* bytes, size_t count);
    // Collects the head; true with the entry data's place when this call holds it.
    bool BeginReceive(const uint8_t* bytes, size_t offset, size_t count, size_t& dataOffset, size_t& dataCount);
    void StartPack(const std::string& folder);
    std::string EntryPath(const PackEntry& e) const;
    void EntryWritten(const std::string& path);
    static std::string PersistentTarget();

    int32_t m_FilesDone = 0;
    std::vector<uint8_t> m_HeadBuffer;
    size_t m_HeadPosition = 0;
    int32_t m_HeaderSize = 0;
    bool m_HaveTable = false;
    bool m_Released = false;
    std::vector<PackEntry> m_Entries;
    std::string m_TargetFolder;
};

class PackService final : public Singleton<PackService>
{
    ZORVO_CLASS(PackService, Singleton<PackService>)

    void Init() override;
    void OnRelease() override;
    void UseLz4();

    Lz4PackReceiver* GetReceiver() { return m_Current; }
    bool IsEmpty() const { return m_Current == nullptr; }
    float GetProgress() const { return m_Current ? m_Current->GetProgress() : 0.0f; }
    void Extract(const uint8_t* bytes, size_t count, const std::string& folder);
    bool CompressBytesToFile(const uint8_t* bytes, size_t count, const std::string& path);
    bool CompressFileToFile(const std::string& sourcePath, const std::string& path);
    std::vector<uint8_t> DecompressBytes(const uint8_t* bytes, size_t count);
    bool DecompressBytesToFile(const uint8_t* bytes, size_t count, const std::string& path);
    // Routines that run the receiver's routine as a nested one.
    System::Ref<System::IEnumerator> ExtractAsync(System::Ref<System::Array<uint8_t>> bytes, std::string folder = std::string());
    System::Ref<System::IEnumerator> DecompressBytesToFileAsync(System::Ref<System::Array<uint8_t>> bytes, std::string path);
    System::Ref<System::IEnumerator> DecompressFileAsync(std::string sourcePath, std::string path);

private:
    Lz4PackReceiver* m_Current = nullptr;
    std::shared_ptr<Lz4PackReceiver> m_Lz4;
};
} // namespace Game
