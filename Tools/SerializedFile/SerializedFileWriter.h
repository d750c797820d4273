#pragma once
// Writes serialized data files (format versions 2 to 15, either byte order) for test fixtures and
// sample content. The engine itself never writes data files. Object data comes from the objects' own
// field lists through a stream writer of its own, independent of the engine's reading code.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// The streamed binary form in either byte order, into a plain byte vector. Alignment is measured from
// the start of the vector, so objects must be placed at 4-aligned file positions (the file writer
// does).
template<bool kSwap>
class FixtureWriteTransfer
{
public:
    explicit FixtureWriteTransfer(uint32_t flags = 0) : m_Flags(flags) {}

    std::vector<uint8_t>& Bytes() { return m_Bytes; }
    uint32_t GetFlags() const { return m_Flags; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsBuildingTypeTree() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    bool IsSerializingForFile() const { return (m_Flags & 1) != 0; }
    bool IsOldVersion(int) const { return false; }
    bool IsVersionSmallerOrEqual(int) const { return false; }
    bool IsCurrentVersion() const { return true; }
    void SetVersion(int) {}

    template<class T>
    void Transfer(T& data, const char*, uint32_t metaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags & kAlignBytesFlag)
            Align();
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, uint32_t metaFlags = 0) { Transfer(data, name, metaFlags); }
    template<class T>
    void TransferBasicData(T& data) { Put(data); }
    void Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }
    template<class Container>
    void TransferSTLStyleArray(Container& data, uint32_t = 0)
    {
        Put(int32_t(data.size()));
        for (auto& element : data)
            SerializeTraits<typename Container::value_type>::Transfer(element, *this);
    }
    template<class Map>
    void TransferSTLStyleMap(Map& data, uint32_t = 0)
    {
        Put(int32_t(data.size()));
        for (auto& element : data)
        {
            std::pair<typename Map::key_type, typename Map::mapped_type> copy(element.first, element.second);
            SerializeTraits<decltype(copy)>::Transfer(copy, *this);
        }
    }
    template<class String>
    void TransferEngineString(String& data)
    {
        Put(int32_t(data.size()));
        m_Bytes.insert(m_Bytes.end(), data.begin(), data.end());
    }
    void TransferTypelessData(uint32_t& size, const char* = nullptr, uint32_t = 0) { Put(size); }
    void TransferTypelessDataBody(uint32_t size, const void* buffer)
    {
        if (size == 0)
            return;
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        Align();
    }
    // References are written as the (file ID, path ID) pair the caller keeps in the instance ID
    // (file ID) for fixtures: path IDs come from SetNextPathID.
    void TransferPPtr(int32_t& instanceID)
    {
        Put(int32_t(instanceID));
        Put(int64_t(m_NextPathID));
        m_NextPathID = 0;
    }
    void SetNextPathID(int64_t pathID) { m_NextPathID = pathID; }

    template<class T>
    void Put(T value)
    {
        if constexpr (kSwap)
            SwapEndianBytes(value);
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_Bytes.insert(m_Bytes.end(), raw, raw + sizeof(T));
    }

private:
    uint32_t m_Flags;
    int64_t m_NextPathID = 0;
    std::vector<uint8_t> m_Bytes;
};

class SerializedFileWriter
{
public:
    SerializedFileWriter(uint32_t version, bool bigEndian);

    std::string engineVersion = "5.2.5f1";
    int32_t targetPlatform = 9;
    bool writeTypeTrees = true;

    uint32_t GetVersion() const { return m_Version; }
    bool IsBigEndian() const { return m_BigEndian; }

    // The type-table entry of a type key (class ID, or a negative key for script types).
    void SetType(int32_t typeKey, const TypeTree& tree, const uint32_t* scriptHash = nullptr, const uint32_t* typeHash = nullptr);
    // The type tree of a type key, or null before it is set.
    const TypeTree* FindType(int32_t typeKey) const
    {
        auto it = m_Types.find(typeKey);
        return it == m_Types.end() ? nullptr : &it->second.tree;
    }
    void AddRawObject(int64_t localIdentifier, int16_t classID, int32_t typeKey, std::vector<uint8_t> data, int16_t scriptTypeIndex = -1,
                      uint8_t stripped = 0);
    void AddScriptType(int32_t fileIndex, int64_t localIdentifier);
    // One more than the largest local ID of the objects added (1 when there is none).
    int64_t NextLocalID() const;
    // Replaces the type key and data of the object of the class with the lowest local ID from a local ID
    // on (for files damaged on purpose); false when there is none.
    bool ReplaceFirstObject(int16_t classID, int64_t fromLocalIdentifier, int32_t typeKey, std::vector<uint8_t> data);
    void AddExternal(const std::string& path, const uint32_t guid[4] = nullptr, int32_t type = 0);

    // An object from its field list: its type tree (built once per type key) and its data.
    template<class T>
    void AddObject(int64_t localIdentifier, int16_t classID, T& object, int32_t typeKey, uint32_t transferFlags = 0, int16_t scriptTypeIndex = -1)
    {
        if (m_Types.find(typeKey) == m_Types.end())
        {
            TypeTree tree;
            TypeTreeBuildTransfer build(tree, transferFlags);
            build.Transfer(object, "Base");
            SetType(typeKey, tree);
        }
        AddRawObject(localIdentifier, classID, typeKey, Serialize(object, transferFlags), scriptTypeIndex);
    }
    template<class T>
    std::vector<uint8_t> Serialize(T& object, uint32_t transferFlags = 0) const
    {
        if (m_BigEndian)
        {
            FixtureWriteTransfer<true> write(transferFlags);
            write.Transfer(object, "Base");
            return std::move(write.Bytes());
        }
        FixtureWriteTransfer<false> write(transferFlags);
        write.Transfer(object, "Base");
        return std::move(write.Bytes());
    }

    // The complete file.
    std::vector<uint8_t> Finish() const;

    // The pieces, exposed for fixtures.
    static std::vector<uint8_t> Header(uint32_t metadataSize, uint32_t fileSize, uint32_t version, uint32_t dataOffset, uint8_t endianness);
    std::vector<uint8_t> TypeTreeBytes(const TypeTree& tree) const;
    std::vector<uint8_t> Metadata(const std::vector<uint32_t>& byteStarts) const;

private:
    struct Type
    {
        TypeTree tree;
        uint32_t scriptHash[4] = {0, 0, 0, 0};
        uint32_t typeHash[4] = {0, 0, 0, 0};
    };
    struct Object
    {
        int64_t localIdentifier;
        int16_t classID;
        int32_t typeKey;
        int16_t scriptTypeIndex;
        uint8_t stripped;
        std::vector<uint8_t> data;
    };
    struct External
    {
        std::string path;
        uint32_t guid[4];
        int32_t type;
    };

    uint32_t m_Version;
    bool m_BigEndian;
    std::map<int32_t, Type> m_Types;
    std::vector<Object> m_Objects;
    std::vector<std::pair<int32_t, int64_t>> m_ScriptTypes;
    std::vector<External> m_Externals;
};

// Writes bytes to path, replacing what was there: false, with "cannot write <path>" in error (when
// given), when the file cannot be written whole.
bool WriteBytesFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
