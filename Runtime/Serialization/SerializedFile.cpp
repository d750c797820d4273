#include "Runtime/Serialization/SerializedFile.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialization/CommonStrings.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* kHeaderInvalid = "Fatal error while reading file. Header is invalid!";
const int kMaxTypeTreeNesting = 50;
const uint32_t kMaxTypeTreeChildren = 5000;

// Cursor over the metadata block; values are reversed in big-endian files. Running off the end
// sets the failure flag and yields zeros.
class MetadataReader
{
public:
    MetadataReader(const uint8_t* data, size_t size, bool swap) : m_Begin(data), m_Current(data), m_End(data + size), m_Swap(swap), m_Failed(false) {}

    template<class T>
    T Read()
    {
        T value{};
        if (size_t(m_End - m_Current) < sizeof(T))
        {
            m_Failed = true;
            m_Current = m_End;
            return value;
        }
        std::memcpy(&value, m_Current, sizeof(T));
        m_Current += sizeof(T);
        if (m_Swap)
            SwapBytes(value);
        return value;
    }
    void ReadBytes(void* out, size_t size)
    {
        if (size_t(m_End - m_Current) < size)
        {
            std::memset(out, 0, size);
            m_Failed = true;
            m_Current = m_End;
            return;
        }
        std::memcpy(out, m_Current, size);
        m_Current += size;
    }
    void Skip(size_t size)
    {
        if (size_t(m_End - m_Current) < size)
        {
            m_Failed = true;
            m_Current = m_End;
            return;
        }
        m_Current += size;
    }
    // Zero-terminated; a string running to the end of the metadata ends there.
    std::string ReadString()
    {
        const uint8_t* start = m_Current;
        while (m_Current < m_End && *m_Current != 0)
            ++m_Current;
        std::string text(reinterpret_cast<const char*>(start), size_t(m_Current - start));
        if (m_Current < m_End)
            ++m_Current;
        return text;
    }
    void Align()
    {
        size_t offset = size_t(m_Current - m_Begin);
        size_t aligned = (offset + 3) & ~size_t(3);
        m_Current = m_Begin + std::min(aligned, size_t(m_End - m_Begin));
    }
    // Reads a signed count and checks that count entries of at least minimumSize bytes can follow.
    int32_t ReadCount(size_t minimumSize)
    {
        int32_t count = Read<int32_t>();
        if (count < 0 || uint64_t(count) * minimumSize > Remaining())
        {
            m_Failed = true;
            return 0;
        }
        return count;
    }
    void ReadHash(uint32_t hash[4])
    {
        for (int i = 0; i < 4; ++i)
            hash[i] = Read<uint32_t>();
    }
    size_t Remaining() const { return size_t(m_End - m_Current); }
    const uint8_t* Current() const { return m_Current; }
    void Advance(size_t n) { m_Current += std::min(n, Remaining()); }
    bool Failed() const { return m_Failed; }
    void Fail() { m_Failed = true; }
    bool Swap() const { return m_Swap; }

private:
    template<class T>
    static void SwapBytes(T& value)
    {
        if constexpr (sizeof(T) == 2)
            value = T(__builtin_bswap16(uint16_t(value)));
        else if constexpr (sizeof(T) == 4)
            value = T(__builtin_bswap32(uint32_t(value)));
        else if constexpr (sizeof(T) == 8)
            value = T(__builtin_bswap64(uint64_t(value)));
    }

    const uint8_t* m_Begin;
    const uint8_t* m_Current;
    const uint8_t* m_End;
    bool m_Swap;
    bool m_Failed;
};

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Per-node layout, depth first. A node nested 50 deep or with more than 5000 children fails with the
// header message; other malformed nodes fail without one.
bool ReadPerNode(TypeTree& tree, MetadataReader& in, uint32_t version, int depth, bool isRoot)
{
    if (depth >= kMaxTypeTreeNesting)
    {
        LogMessage(kHeaderInvalid, 0, __FILE__, __LINE__, kModeError, 0);
        return false;
    }
    std::string type = in.ReadString();
    std::string name = in.ReadString();
    if (type == "SInt32")
        type = "int";
    else if (type == "UInt32")
        type = "unsigned int";
    TypeTreeNode node = {1, uint8_t(depth), 0, 0, 0, -1, -1, 0};
    node.m_ByteSize = in.Read<int32_t>();
    uint32_t childCount;
    if (version == 3)
    {
        node.m_IsArray = uint8_t(in.Read<int32_t>());
        node.m_Version = int16_t(in.Read<int32_t>());
        childCount = in.Read<uint32_t>();
    }
    else
    {
        if (version == 2)
            in.Skip(4);
        node.m_Index = in.Read<int32_t>();
        node.m_IsArray = uint8_t(in.Read<int32_t>());
        node.m_Version = int16_t(in.Read<int32_t>());
        node.m_MetaFlag = in.Read<uint32_t>();
        childCount = in.Read<uint32_t>();
    }
    if (in.Failed())
        return false;
    if (childCount > kMaxTypeTreeChildren)
    {
        LogMessage(kHeaderInvalid, 0, __FILE__, __LINE__, kModeError, 0);
        return false;
    }
    if (node.m_ByteSize < -1)
        return false;
    node.m_TypeStrOffset = tree.StoreString(type.c_str());
    node.m_NameStrOffset = tree.StoreString(name.c_str());
    if (isRoot)
        tree.Nodes()[0] = node;
    else
        tree.Nodes().push_back(node);
    for (uint32_t i = 0; i < childCount; ++i)
    {
        if (!ReadPerNode(tree, in, version, depth + 1, false))
            return false;
    }
    return true;
}

bool ValidNameReference(uint32_t reference, size_t bufferSize)
{
    if (reference & kCommonStringBit)
        return (reference & ~kCommonStringBit) < kCommonStringBlockSize;
    return reference < bufferSize;
}

bool ReadNodeArray(TypeTree& tree, MetadataReader& in)
{
    uint32_t nodeCount = in.Read<uint32_t>();
    uint32_t stringSize = in.Read<uint32_t>();
    if (in.Failed() || uint64_t(nodeCount) * sizeof(TypeTreeNode) + stringSize > in.Remaining())
        return false;
    if (nodeCount == 0)
        return false;
    dynamic_array<TypeTreeNode>& nodes = tree.Nodes();
    nodes.resize_uninitialized(nodeCount);
    in.ReadBytes(nodes.data(), size_t(nodeCount) * sizeof(TypeTreeNode));
    dynamic_array<char>& strings = tree.StringBuffer();
    strings.resize_uninitialized(stringSize);
    if (stringSize != 0)
        in.ReadBytes(strings.data(), stringSize);
    tree.ByteOffsets().clear();

    // Names must resolve inside the table or a terminated buffer; depths must describe one tree.
    bool valid = stringSize == 0 || strings[stringSize - 1] == 0;
    for (uint32_t i = 0; i < nodeCount && valid; ++i)
    {
        TypeTreeNode& node = nodes[i];
        if (in.Swap())
        {
            node.m_Version = int16_t(__builtin_bswap16(uint16_t(node.m_Version)));
            node.m_TypeStrOffset = __builtin_bswap32(node.m_TypeStrOffset);
            node.m_NameStrOffset = __builtin_bswap32(node.m_NameStrOffset);
            node.m_ByteSize = int32_t(__builtin_bswap32(uint32_t(node.m_ByteSize)));
            node.m_Index = int32_t(__builtin_bswap32(uint32_t(node.m_Index)));
            node.m_MetaFlag = __builtin_bswap32(node.m_MetaFlag);
        }
        if (!ValidNameReference(node.m_TypeStrOffset, stringSize) || !ValidNameReference(node.m_NameStrOffset, stringSize))
            valid = false;
        else if (node.m_ByteSize < -1)
            valid = false;
        else if (i == 0 ? node.m_Depth != 0 : (node.m_Depth == 0 || node.m_Depth > nodes[i - 1].m_Depth + 1))
            valid = false;
    }
    return valid;
}

bool ReadTypeTree(TypeTree& tree, MetadataReader& in, uint32_t version)
{
    tree.Reset();
    if (version == 10 || version >= 12)
        return ReadNodeArray(tree, in);
    return ReadPerNode(tree, in, version, 0, true) && !in.Failed();
}
} // namespace

bool ReadTypeTreeFromMetadata(TypeTree& tree, const uint8_t* data, size_t size, uint32_t version, bool swap, size_t& consumed)
{
    MetadataReader in(data, size, swap);
    bool ok = ReadTypeTree(tree, in, version);
    consumed = size_t(in.Current() - data);
    return ok && !in.Failed();
}

ResourceImage* CreateResourceImage(const std::string& path, bool streamed)
{
    ResourceImage* image = ZORVO_NEW(ResourceImage, kMemResource)();
    image->path = path;
    if (streamed)
        return image;
    uint64_t size = GetFileLength(path);
    image->data = size != 0 ? static_cast<uint8_t*>(ZORVO_MALLOC_NULL(kMemResource, size_t(size))) : nullptr;
    if (image->data != nullptr && ReadFromFile(path, image->data, 0, size))
        image->size = size;
    else
    {
        ZORVO_FREE(kMemResource, image->data);
        image->data = nullptr;
    }
    return image;
}

void DestroyResourceImage(ResourceImage* image)
{
    if (image == nullptr)
        return;
    ZORVO_FREE(kMemResource, image->data);
    image->data = nullptr;
    ZORVO_DELETE(image, kMemResource);
}

SerializedDataFile::SerializedDataFile()
    : m_BaseOffset(0), m_AvailableSize(0), m_Swap(false), m_Options(0), m_HasTypeTrees(false), m_TargetPlatform(-2),
      m_ObjectLabel(kMemBaseObject), m_Reader(nullptr), m_ResourceImages{nullptr, nullptr, nullptr}, m_RefCount(1), m_FormatVersion(0)
{
}

SerializedDataFile::~SerializedDataFile()
{
    ZORVO_DELETE(m_Reader, kMemFile);
    for (auto& type : m_Types)
        ZORVO_DELETE(type.second.tree, kMemTypeTree);
    for (ResourceImage*& image : m_ResourceImages)
        DestroyResourceImage(image);
}

void SerializedDataFile::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ZORVO_DELETE(this, kMemSerialization);
}

int SerializedDataFile::InitializeRead(CacheReaderBase* reader, ResourceImage* const images[kResourceImageCount], uint32_t options,
                                       uint32_t baseOffset, int64_t availableSize)
{
    m_Reader = reader;
    m_BaseOffset = baseOffset;
    size_t length = reader->GetLength();
    m_AvailableSize = availableSize < 0 ? uint32_t(std::min<size_t>(length, UINT32_MAX)) : uint32_t(availableSize);
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = images != nullptr ? images[i] : nullptr;
    m_Options = options | kSerializedFileReadOption;
    m_Swap = (options & kSerializedFileSwapEndianOption) != 0;
    int result = kSerializedFileLoadRejected;
    ReadHeaderAndMetadata(result);
    return result;
}

int SerializedDataFile::InitializeRead(const std::string& path, ResourceImage* const images[kResourceImageCount], size_t blockSize,
                                       uint32_t options, uint32_t baseOffset, int64_t availableSize)
{
    CacheReaderBase* reader = ZORVO_NEW(FileCacherRead, kMemFile)(path, blockSize);
    return InitializeRead(reader, images, options, baseOffset, availableSize);
}

bool SerializedDataFile::ReadHeaderAndMetadata(int& result)
{
    result = kSerializedFileLoadRejected;
    // Header, range, endianness and table failures are not logged here: the opener reports the file.
    // What was wrong is kept for tools that say more than the opener's message.
    auto reject = [this](const char* why) {
        m_RejectReason = why;
        return false;
    };
    size_t sourceLength = m_Reader->GetLength();
    if (m_AvailableSize < kDataFileHeaderSize || uint64_t(m_BaseOffset) + kDataFileHeaderSize > sourceLength)
        return reject("it is shorter than a file header");

    uint8_t raw[kDataFileHeaderSize];
    if (!ReadFileCacheBlocks(*m_Reader, raw, m_BaseOffset, kDataFileHeaderSize))
        return reject("its header cannot be read");
    DataFileHeader header;
    header.metadataSize = ReadBigEndian32(raw + 0);
    header.fileSize = ReadBigEndian32(raw + 4);
    header.version = ReadBigEndian32(raw + 8);
    header.dataOffset = ReadBigEndian32(raw + 12);
    header.endianness = raw[16];
    m_FormatVersion = header.version;

    if (header.metadataSize == 0xFFFFFFFFu || header.version == 1 || header.version == 0)
        return reject("its header is not a stored file's (no metadata size or version)");
    if (header.version > kCurrentSerializeVersion)
    {
        result = kSerializedFileLoadTooNew;
        return false;
    }
    uint64_t fileEnd = uint64_t(m_BaseOffset) + header.fileSize;
    uint64_t metadataStart, metadataSize, objectLimit;
    uint32_t dataOffset;
    uint8_t endianness;
    if (header.version >= 9)
    {
        if (header.dataOffset > header.fileSize || fileEnd > m_AvailableSize || header.fileSize == 0 || header.fileSize == 0xFFFFFFFFu)
            return reject("its header's data offset or file size does not fit the file");
        endianness = header.endianness;
        metadataStart = kDataFileHeaderSize;
        metadataSize = header.metadataSize;
        dataOffset = header.dataOffset;
        objectLimit = header.fileSize;
        // The metadata must lie inside the file.
        if (metadataStart + metadataSize > header.fileSize)
            return reject("its metadata runs past the file size its header gives");
    }
    else
    {
        if (header.metadataSize == 0 || header.metadataSize > header.fileSize || fileEnd > m_AvailableSize)
            return reject("its header's metadata or file size does not fit the file");
        uint64_t trailer = uint64_t(header.fileSize) - header.metadataSize;
        if (!ReadFileCacheBlocks(*m_Reader, &endianness, size_t(m_BaseOffset + trailer), 1))
            return reject("its metadata cannot be read");
        metadataStart = trailer + 1;
        metadataSize = header.metadataSize - 1;
        dataOffset = 0;
        objectLimit = trailer;
    }
    if (fileEnd > sourceLength)
        return reject("its header gives a file size beyond the file's end");
    if (endianness > 1)
        return reject("its byte-order flag is neither 0 nor 1");
    m_Swap = endianness != 0;

    dynamic_array<uint8_t> metadata(kMemTempAlloc);
    metadata.resize_uninitialized(size_t(metadataSize));
    if (metadataSize != 0 && !ReadFileCacheBlocks(*m_Reader, metadata.data(), size_t(m_BaseOffset + metadataStart), size_t(metadataSize)))
        return reject("its metadata cannot be read");

    MetadataReader in(metadata.data(), metadata.size(), m_Swap);
    uint32_t v = header.version;
    if (v >= 7)
        m_EngineVersion = in.ReadString();
    if (v >= 8)
    {
        m_TargetPlatform = in.Read<int32_t>();
        if (in.Failed())
            return reject("its metadata ends inside its build target");
        if (m_TargetPlatform != kSupportedTargetPlatform)
        {
            std::string message = FormatString(
                "The file can not be loaded because it was created for another build target that is not compatible with this platform.\n"
                "Please make sure to build AssetBundles using the build target platform that it is used by.\nFile's Build target is: %d\n",
                m_TargetPlatform);
            LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeError, 0);
            return false;
        }
    }

    // Type table.
    auto readTree = [&](TypeTableEntry& entry) {
        if (entry.tree == nullptr)
            entry.tree = ZORVO_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
        return ReadTypeTree(*entry.tree, in, v);
    };
    if (v >= 13)
    {
        m_HasTypeTrees = in.Read<uint8_t>() != 0;
        int32_t count = in.ReadCount(4 + 16);
        for (int32_t i = 0; i < count && !in.Failed(); ++i)
        {
            int32_t classID = in.Read<int32_t>();
            TypeTableEntry& entry = m_Types[classID];
            if (classID < 0)
                in.ReadHash(entry.scriptIdentifierHash);
            in.ReadHash(entry.typeHash);
            if (m_HasTypeTrees && !readTree(entry))
                return reject("a type tree in its metadata is damaged");
        }
    }
    else
    {
        int32_t count = in.ReadCount(4 + 1);
        m_HasTypeTrees = count > 0;
        for (int32_t i = 0; i < count && !in.Failed(); ++i)
        {
            int32_t classID = in.Read<int32_t>();
            if (!readTree(m_Types[classID]))
                return reject("a type tree in its metadata is damaged");
        }
    }
    if (v >= 7 && v <= 13)
        in.Skip(4);
    if (in.Failed())
        return reject("its type table runs past the end of its metadata");

    // Object table.
    size_t entrySize = (v >= 14 ? 8 : 4) + 4 + 4 + 4 + 2 + 2 + (v >= 15 ? 1 : 0);
    int32_t objectCount = in.ReadCount(entrySize);
    m_Objects.reserve(size_t(objectCount));
    for (int32_t i = 0; i < objectCount && !in.Failed(); ++i)
    {
        ObjectTableEntry entry;
        if (v >= 14)
        {
            in.Align();
            entry.localIdentifier = in.Read<int64_t>();
        }
        else
            entry.localIdentifier = in.Read<int32_t>();
        uint32_t byteStart = in.Read<uint32_t>();
        entry.byteSize = in.Read<uint32_t>();
        entry.typeKey = in.Read<int32_t>();
        entry.classID = in.Read<int16_t>();
        int16_t scriptIndex = in.Read<int16_t>();
        entry.scriptTypeIndex = v >= 11 ? scriptIndex : int16_t(-1);
        entry.stripped = v >= 15 ? in.Read<uint8_t>() : 0;
        uint64_t start = uint64_t(byteStart) + dataOffset;
        if (start > 0xFFFFFFFFu || start + entry.byteSize > 0xFFFFFFFFu || start + entry.byteSize > objectLimit)
            return reject("an object's bytes lie outside the file's data");
        entry.byteStart = uint32_t(start);
        m_Objects.push_back(entry);
    }
    if (in.Failed())
        return reject("its object table runs past the end of its metadata");

    if (v >= 11)
    {
        int32_t count = in.ReadCount(v >= 14 ? 12 : 8);
        m_ScriptTypes.reserve(size_t(count));
        for (int32_t i = 0; i < count && !in.Failed(); ++i)
        {
            ScriptTypeReference ref;
            ref.fileIndex = in.Read<int32_t>();
            if (v >= 14)
            {
                in.Align();
                ref.localIdentifier = in.Read<int64_t>();
            }
            else
                ref.localIdentifier = in.Read<int32_t>();
            m_ScriptTypes.push_back(ref);
        }
    }

    int32_t externalCount = in.ReadCount(v >= 5 ? 1 + 16 + 4 + 1 : 1);
    m_Externals.reserve(size_t(externalCount));
    for (int32_t i = 0; i < externalCount && !in.Failed(); ++i)
    {
        ExternalFileReference ref;
        if (v >= 6)
            in.ReadString();
        if (v >= 5)
        {
            in.ReadHash(ref.guid);
            ref.type = in.Read<int32_t>();
        }
        ref.path = in.ReadString();
        m_Externals.push_back(std::move(ref));
    }
    if (v >= 5)
        in.ReadString();
    if (in.Failed())
        return reject("its script or external file table runs past the end of its metadata");

    // Files without type trees can only be read by the engine release that wrote them.
    if (!m_Objects.empty() && !m_HasTypeTrees && !(m_Options & kSerializedFileIsBuiltinResources))
    {
        size_t lineFeed = m_EngineVersion.find('\n');
        bool accepted = lineFeed != std::string::npos ? m_EngineVersion.substr(lineFeed + 1) == "2" : m_EngineVersion == "5.2.5f1";
        if (!accepted)
        {
            std::string message = FormatString("Invalid serialized file version. File: \"%s\". Expected version: 5.2.5f1. Actual version: %s.",
                                               m_Reader->GetPath().c_str(), m_EngineVersion.c_str());
            LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeError, 0);
            return false;
        }
    }
    if (v <= 10 && !ExtractScriptTypes())
        return false;
    PatchClassIDs();
    result = kSerializedFileLoadAccepted;
    return true;
}

bool SerializedDataFile::ExtractScriptTypes()
{
    for (ObjectTableEntry& entry : m_Objects)
    {
        if (entry.classID != 114)
            continue;
        auto failure = []() {
            LogMessage("Script extraction failure", 0, __FILE__, __LINE__, kModeError, 0);
            return false;
        };
        auto type = m_Types.find(entry.typeKey);
        if (type == m_Types.end() || type->second.tree == nullptr)
            return failure();
        uint64_t sum = 0;
        bool found = false;
        for (TypeTreeIterator child = type->second.tree->Root().FirstChild(); !child.IsNull(); child = child.Next())
        {
            if (std::strcmp(child.Name(), "m_Script") == 0)
            {
                found = true;
                break;
            }
            if (child.ByteSize() == -1)
                return failure();
            sum += uint32_t(child.ByteSize());
            if (child.MetaFlags() & kAlignBytesFlag)
                sum = (sum + 3) & ~uint64_t(3);
        }
        // The reference must lie inside the object's own bytes.
        if (!found || sum + 8 > entry.byteSize)
            return failure();
        uint8_t raw[8];
        if (!ReadFileCacheBlocks(*m_Reader, raw, size_t(m_BaseOffset + entry.byteStart + sum), 8))
            return failure();
        int32_t fileIndex, localID;
        std::memcpy(&fileIndex, raw, 4);
        std::memcpy(&localID, raw + 4, 4);
        if (m_Swap)
        {
            fileIndex = int32_t(__builtin_bswap32(uint32_t(fileIndex)));
            localID = int32_t(__builtin_bswap32(uint32_t(localID)));
        }
        ScriptTypeReference ref = {fileIndex, int64_t(localID)};
        auto it = std::find(m_ScriptTypes.begin(), m_ScriptTypes.end(), ref);
        if (it == m_ScriptTypes.end())
        {
            if (m_ScriptTypes.size() >= 0x7FFF)
                return failure();
            m_ScriptTypes.push_back(ref);
            it = m_ScriptTypes.end() - 1;
        }
        entry.scriptTypeIndex = int16_t(it - m_ScriptTypes.begin());
    }
    return true;
}

void SerializedDataFile::PatchClassIDs()
{
    for (ObjectTableEntry& entry : m_Objects)
    {
        if (entry.classID == 114 && entry.scriptTypeIndex >= 0 && size_t(entry.scriptTypeIndex) < m_ScriptTypes.size())
        {
            const ScriptTypeReference& ref = m_ScriptTypes[size_t(entry.scriptTypeIndex)];
            if (ref.fileIndex >= 1 && size_t(ref.fileIndex) <= m_Externals.size() && ref.localIdentifier == 12000)
            {
                const ExternalFileReference& external = m_Externals[size_t(ref.fileIndex - 1)];
                if (external.path == "library/zorvo default resources" ||
                    (external.guid[0] == 0 && external.guid[1] == 0 && external.guid[2] == 14 && external.guid[3] == 0))
                {
                    entry.classID = 218;
                    entry.scriptTypeIndex = -1;
                }
            }
        }
        switch (entry.classID)
        {
            case 241: entry.classID = 240; break;
            case 243: entry.classID = 273; break;
            case 245: entry.classID = 272; break;
            case 1012: entry.classID = 1011; break;
            default: break;
        }
    }
}

const ObjectTableEntry* SerializedDataFile::FindEntry(int64_t localIdentifier) const
{
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), localIdentifier,
                               [](const ObjectTableEntry& entry, int64_t id) { return entry.localIdentifier < id; });
    if (it == m_Objects.end() || it->localIdentifier != localIdentifier)
        return nullptr;
    return &*it;
}

bool SerializedDataFile::FindObject(int64_t localIdentifier, int& classID, ScriptTypeReference& script, MemLabelIdentifier& label) const
{
    const ObjectTableEntry* entry = FindEntry(localIdentifier);
    if (entry == nullptr)
        return false;
    classID = entry->classID;
    label = m_ObjectLabel;
    if (entry->scriptTypeIndex >= 0 && size_t(entry->scriptTypeIndex) < m_ScriptTypes.size())
        script = m_ScriptTypes[size_t(entry->scriptTypeIndex)];
    else
        script = ScriptTypeReference{-1, 0};
    return true;
}

int SerializedDataFile::GetClassID(int64_t localIdentifier) const
{
    const ObjectTableEntry* entry = FindEntry(localIdentifier);
    return entry != nullptr ? entry->classID : -1;
}

int64_t SerializedDataFile::GetHighestID() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().localIdentifier;
}
