#pragma once
// A parsed serialized data file: header, type table, object table, script-type references and
// external files, read from any cache reader (a file, or memory). Format versions 2 to 15 in both
// byte orders. Objects are read out of it one at a time (SerializedFileLoading.h).
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TypeTree.h"

enum
{
    kDataFileHeaderSize = 20,
    kMinimumSupportedFormatVersion = 2,
    kCurrentSerializeVersion = 15,
    kSupportedTargetPlatform = 9,
};

// InitializeRead results.
enum SerializedFileLoadResult
{
    kSerializedFileLoadAccepted = 0,
    kSerializedFileLoadTooNew = 1,
    kSerializedFileLoadRejected = -1,
};

// Options of the opener.
enum SerializedFileOptions : uint32_t
{
    kSerializedFileSwapEndianOption = 0x200,       // initial swap flag before the header is read
    kSerializedFileReadOption = 0x100,              // always added
    kSerializedFileIsBuiltinResources = 0x1000000, // engine-version check skipped; loaded objects hidden
};

struct DataFileHeader
{
    uint32_t metadataSize;
    uint32_t fileSize;
    uint32_t version;
    uint32_t dataOffset;
    uint8_t endianness;
};

struct ObjectTableEntry
{
    int64_t localIdentifier;
    uint32_t byteStart; // data offset already added; relative to the base offset
    uint32_t byteSize;
    int32_t typeKey;
    int16_t classID;
    int16_t scriptTypeIndex;
    uint8_t stripped;
};

struct ScriptTypeReference
{
    int32_t fileIndex;
    int64_t localIdentifier;
    bool operator==(const ScriptTypeReference& other) const { return fileIndex == other.fileIndex && localIdentifier == other.localIdentifier; }
};

struct ExternalFileReference
{
    std::string path;
    int32_t type = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
};

struct TypeTableEntry
{
    uint32_t scriptIdentifierHash[4] = {0, 0, 0, 0};
    uint32_t typeHash[4] = {0, 0, 0, 0};
    TypeTree* tree = nullptr; // owned, label TypeTree
    int32_t differs = -1;    // -1 not compared, 0 equals the running class, 1 differs
};

class Object;

// The persistent manager reads files of objects through the asynchronous read thread in blocks of
// this many bytes.
constexpr size_t kPersistentFileBlockSize = 7168;

// How SerializedDataFile::ReadObject reads an object.
enum ObjectReadMode
{
    kObjectReadDefault = 0,
    kObjectReadFromMainThread = 1,
};

class SerializedDataFile
{
public:
    SerializedDataFile();
    SerializedDataFile(const SerializedDataFile&) = delete;
    SerializedDataFile& operator=(const SerializedDataFile&) = delete;

    // Takes ownership of the reader (allocated with ZORVO_NEW under label File or Serialization) and of
    // the resource images (label Resource; any may be null). availableSize -1: the reader's length.
    int InitializeRead(CacheReaderBase* reader, ResourceImage* const images[kResourceImageCount], uint32_t options,
                       uint32_t baseOffset = 0, int64_t availableSize = -1);
    // The same over a file read through the asynchronous read thread in blocks of blockSize bytes
    // (the persistent manager uses kPersistentFileBlockSize).
    int InitializeRead(const std::string& path, ResourceImage* const images[kResourceImageCount], size_t blockSize, uint32_t options,
                       uint32_t baseOffset = 0, int64_t availableSize = -1);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    // The last release destroys the file.
    void Release();

    // Lookup by local identifier (binary search).
    const ObjectTableEntry* FindEntry(int64_t localIdentifier) const;
    bool FindObject(int64_t localIdentifier, int& classID, ScriptTypeReference& script, MemLabelIdentifier& label) const;
    bool HasObject(int64_t localIdentifier) const { return FindEntry(localIdentifier) != nullptr; }
    // -1 for an identifier the table does not hold.
    int GetClassID(int64_t localIdentifier) const;
    int64_t GetHighestID() const;
    // Identifiers of the objects whose class the predicate accepts (the registered classes with a
    // factory), in file order.
    template<class Predicate>
    void GetCreatableObjectIdentifiers(std::vector<int64_t>& out, Predicate isCreatable) const
    {
        out.reserve(out.size() + m_Objects.size());
        for (const ObjectTableEntry& entry : m_Objects)
            if (isCreatable(int(entry.classID)))
                out.push_back(entry.localIdentifier);
    }
    void AddExternalRef(const ExternalFileReference& reference) { m_Externals.push_back(reference); }

    // Reads the object stored under the identifier into a produced object: the tolerant read when the
    // stored layout differs from the class's, else the plain or byte-swapped read. Answers the file's
    // type tree for the object's type (may be null); nothing is read for an unknown identifier.
    // kObjectReadFromMainThread: loading from the main thread (transfer flag kLoadingFromMainThreadReadMode).
    // sizeMismatch (when given) tells whether the read used a different number of bytes than stored or
    // ran past the object's data.
    const TypeTree* ReadObject(int64_t localIdentifier, ObjectReadMode readMode, bool persistent, Object& object, bool& didTolerantRead,
                               bool* sizeMismatch = nullptr);

    const std::vector<ObjectTableEntry, stl_allocator<ObjectTableEntry, kMemSerialization>>& GetObjects() const { return m_Objects; }
    const std::vector<ScriptTypeReference, stl_allocator<ScriptTypeReference, kMemDynamicArray>>& GetScriptTypes() const { return m_ScriptTypes; }
    const std::vector<ExternalFileReference, stl_allocator<ExternalFileReference, kMemSerialization>>& GetExternals() const { return m_Externals; }
    typedef std::map<int32_t, TypeTableEntry, std::less<int32_t>, stl_allocator<std::pair<const int32_t, TypeTableEntry>, kMemSerialization>> TypeTable;
    TypeTable& GetTypeTable() { return m_Types; }
    const TypeTable& GetTypeTable() const { return m_Types; }

    uint32_t GetBaseOffset() const { return m_BaseOffset; }
    uint32_t GetOptions() const { return m_Options; }
    bool IsSwapped() const { return m_Swap; }
    bool HasTypeTrees() const { return m_HasTypeTrees; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    uint32_t GetFormatVersion() const { return m_FormatVersion; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    // Why the header or metadata was refused (empty when they were read).
    const std::string& GetRejectReason() const { return m_RejectReason; }
    MemLabelIdentifier GetObjectMemLabel() const { return m_ObjectLabel; }
    CacheReaderBase* GetCacheReader() const { return m_Reader; }
    ResourceImage* GetResourceImage(int kind) const { return m_ResourceImages[kind]; }
    ResourceImage* const* GetResourceImages() const { return m_ResourceImages; }
    bool m_KeepLoaded[2] = {false, false};

    // Only Release destroys a file (ZORVO_DELETE needs the destructor to be reachable).
    ~SerializedDataFile();

private:
    bool ReadHeaderAndMetadata(int& result);
    bool ExtractScriptTypes();
    void PatchClassIDs();

    TypeTable m_Types;
    uint32_t m_BaseOffset;
    uint32_t m_AvailableSize;
    std::vector<ObjectTableEntry, stl_allocator<ObjectTableEntry, kMemSerialization>> m_Objects;
    bool m_Swap;
    uint32_t m_Options;
    bool m_HasTypeTrees;
    int m_TargetPlatform;
    MemLabelIdentifier m_ObjectLabel;
    std::vector<ScriptTypeReference, stl_allocator<ScriptTypeReference, kMemDynamicArray>> m_ScriptTypes;
    std::vector<ExternalFileReference, stl_allocator<ExternalFileReference, kMemSerialization>> m_Externals;
    CacheReaderBase* m_Reader;
    ResourceImage* m_ResourceImages[kResourceImageCount];
    std::atomic<int32_t> m_RefCount;
    uint32_t m_FormatVersion;
    std::string m_EngineVersion;
    std::string m_RejectReason;
};

// Reads a type tree stored in the per-node layout (format versions 2 to 9 and 11) or the node-array
// layout (10, 12 and later) from [data, data + size). Answers false for malformed trees (logged);
// consumed receives the bytes used.
bool ReadTypeTreeFromMetadata(TypeTree& tree, const uint8_t* data, size_t size, uint32_t version, bool swap, size_t& consumed);

// A resource image beside a data file: non-streamed images are read whole into memory (label
// Resource); streamed ones keep only their path. An image whose file cannot be read keeps no data, so
// reads through it are refused rather than served from an unread buffer.
ResourceImage* CreateResourceImage(const std::string& path, bool streamed);
void DestroyResourceImage(ResourceImage* image);
