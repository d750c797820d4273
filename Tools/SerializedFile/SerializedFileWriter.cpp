#include "Tools/SerializedFile/SerializedFileWriter.h"

#include <algorithm>
#include <fstream>

namespace
{
const size_t kHeaderSize = 20;

class Sink
{
public:
    explicit Sink(bool swap) : m_Swap(swap) {}
    template<class T>
    void Put(T value)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    void PutString(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    void PutBytes(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    std::vector<uint8_t> bytes;

private:
    bool m_Swap;
};

void PutPerNode(Sink& out, TypeTreeIterator it, uint32_t version)
{
    const TypeTreeNode& node = it.GetNode();
    out.PutString(it.Type());
    out.PutString(it.Name());
    out.Put(int32_t(node.m_ByteSize));
    uint32_t children = 0;
    for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.Next())
        ++children;
    if (version == 3)
    {
        out.Put(int32_t(node.m_IsArray));
        out.Put(int32_t(node.m_Version));
        out.Put(children);
    }
    else
    {
        if (version == 2)
            out.Put(int32_t(0));
        out.Put(int32_t(node.m_Index));
        out.Put(int32_t(node.m_IsArray));
        out.Put(int32_t(node.m_Version));
        out.Put(uint32_t(node.m_MetaFlag));
        out.Put(children);
    }
    for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.Next())
        PutPerNode(out, child, version);
}
} // namespace

SerializedFileWriter::SerializedFileWriter(uint32_t version, bool bigEndian) : m_Version(version), m_BigEndian(bigEndian) {}

void SerializedFileWriter::SetType(int32_t typeKey, const TypeTree& tree, const uint32_t* scriptHash, const uint32_t* typeHash)
{
    Type& type = m_Types[typeKey];
    type.tree = tree;
    for (int i = 0; i < 4; ++i)
    {
        type.scriptHash[i] = scriptHash != nullptr ? scriptHash[i] : 0;
        type.typeHash[i] = typeHash != nullptr ? typeHash[i] : 0;
    }
}

void SerializedFileWriter::AddRawObject(int64_t localIdentifier, int16_t classID, int32_t typeKey, std::vector<uint8_t> data,
                                        int16_t scriptTypeIndex, uint8_t stripped)
{
    m_Objects.push_back(Object{localIdentifier, classID, typeKey, scriptTypeIndex, stripped, std::move(data)});
}

int64_t SerializedFileWriter::NextLocalID() const
{
    int64_t next = 1;
    for (const Object& object : m_Objects)
        next = std::max(next, object.localIdentifier + 1);
    return next;
}

bool SerializedFileWriter::ReplaceFirstObject(int16_t classID, int64_t fromLocalIdentifier, int32_t typeKey, std::vector<uint8_t> data)
{
    Object* first = nullptr;
    for (Object& object : m_Objects)
        if (object.classID == classID && object.localIdentifier >= fromLocalIdentifier &&
            (first == nullptr || object.localIdentifier < first->localIdentifier))
            first = &object;
    if (first == nullptr)
        return false;
    first->typeKey = typeKey;
    first->data = std::move(data);
    return true;
}

void SerializedFileWriter::AddScriptType(int32_t fileIndex, int64_t localIdentifier) { m_ScriptTypes.push_back({fileIndex, localIdentifier}); }

void SerializedFileWriter::AddExternal(const std::string& path, const uint32_t guid[4], int32_t type)
{
    External external{path, {0, 0, 0, 0}, type};
    if (guid != nullptr)
        std::copy(guid, guid + 4, external.guid);
    m_Externals.push_back(external);
}

std::vector<uint8_t> SerializedFileWriter::Header(uint32_t metadataSize, uint32_t fileSize, uint32_t version, uint32_t dataOffset, uint8_t endianness)
{
    std::vector<uint8_t> header;
    for (uint32_t value : {metadataSize, fileSize, version, dataOffset})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(uint8_t(value >> shift));
    header.push_back(endianness);
    header.insert(header.end(), 3, 0);
    return header;
}

std::vector<uint8_t> SerializedFileWriter::TypeTreeBytes(const TypeTree& tree) const
{
    Sink out(m_BigEndian);
    if (m_Version == 10 || m_Version >= 12)
    {
        out.Put(uint32_t(tree.Nodes().size()));
        out.Put(uint32_t(tree.StringBuffer().size()));
        for (const TypeTreeNode& node : tree.Nodes())
        {
            out.Put(node.m_Version);
            out.bytes.push_back(node.m_Depth);
            out.bytes.push_back(node.m_IsArray);
            out.Put(node.m_TypeStrOffset);
            out.Put(node.m_NameStrOffset);
            out.Put(node.m_ByteSize);
            out.Put(node.m_Index);
            out.Put(node.m_MetaFlag);
        }
        out.bytes.insert(out.bytes.end(), tree.StringBuffer().begin(), tree.StringBuffer().end());
    }
    else
        PutPerNode(out, tree.Root(), m_Version);
    return out.bytes;
}

std::vector<uint8_t> SerializedFileWriter::Metadata(const std::vector<uint32_t>& byteStarts) const
{
    const uint32_t v = m_Version;
    Sink out(m_BigEndian);
    if (v >= 7)
        out.PutString(engineVersion);
    if (v >= 8)
        out.Put(targetPlatform);
    if (v >= 13)
    {
        out.bytes.push_back(writeTypeTrees ? 1 : 0);
        out.Put(int32_t(m_Types.size()));
        for (const auto& [key, type] : m_Types)
        {
            out.Put(key);
            if (key < 0)
                for (uint32_t word : type.scriptHash)
                    out.Put(word);
            for (uint32_t word : type.typeHash)
                out.Put(word);
            if (writeTypeTrees)
                out.PutBytes(TypeTreeBytes(type.tree));
        }
    }
    else
    {
        out.Put(int32_t(writeTypeTrees ? m_Types.size() : 0));
        if (writeTypeTrees)
        {
            for (const auto& [key, type] : m_Types)
            {
                out.Put(key);
                out.PutBytes(TypeTreeBytes(type.tree));
            }
        }
    }
    if (v >= 7 && v <= 13)
        out.Put(int32_t(0));

    std::vector<const Object*> sorted;
    for (const Object& object : m_Objects)
        sorted.push_back(&object);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Object* a, const Object* b) { return a->localIdentifier < b->localIdentifier; });
    out.Put(int32_t(sorted.size()));
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        const Object& object = *sorted[i];
        if (v >= 14)
        {
            out.Align();
            out.Put(object.localIdentifier);
        }
        else
            out.Put(int32_t(object.localIdentifier));
        out.Put(i < byteStarts.size() ? byteStarts[i] : 0u);
        out.Put(uint32_t(object.data.size()));
        out.Put(object.typeKey);
        out.Put(object.classID);
        out.Put(v >= 11 ? object.scriptTypeIndex : int16_t(0));
        if (v >= 15)
            out.bytes.push_back(object.stripped);
    }
    if (v >= 11)
    {
        out.Put(int32_t(m_ScriptTypes.size()));
        for (const auto& [fileIndex, localIdentifier] : m_ScriptTypes)
        {
            out.Put(fileIndex);
            if (v >= 14)
            {
                out.Align();
                out.Put(localIdentifier);
            }
            else
                out.Put(int32_t(localIdentifier));
        }
    }
    out.Put(int32_t(m_Externals.size()));
    for (const External& external : m_Externals)
    {
        if (v >= 6)
            out.PutString("");
        if (v >= 5)
        {
            for (uint32_t word : external.guid)
                out.Put(word);
            out.Put(external.type);
        }
        out.PutString(external.path);
    }
    if (v >= 5)
        out.PutString("");
    return out.bytes;
}

std::vector<uint8_t> SerializedFileWriter::Finish() const
{
    std::vector<const Object*> sorted;
    for (const Object& object : m_Objects)
        sorted.push_back(&object);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Object* a, const Object* b) { return a->localIdentifier < b->localIdentifier; });

    // Objects start 8-aligned in the file so that their own alignment holds in file positions.
    auto layout = [&](size_t dataStart, size_t dataOffset, std::vector<uint32_t>& starts) {
        size_t position = dataStart;
        starts.clear();
        for (const Object* object : sorted)
        {
            position = (position + 7) & ~size_t(7);
            starts.push_back(uint32_t(position - dataOffset));
            position += object->data.size();
        }
        return position;
    };

    std::vector<uint8_t> file;
    std::vector<uint32_t> starts;
    const uint8_t endianness = m_BigEndian ? 1 : 0;
    if (m_Version >= 9)
    {
        size_t metadataSize = Metadata({}).size();
        size_t dataOffset = (kHeaderSize + metadataSize + 15) & ~size_t(15);
        size_t end = layout(dataOffset, dataOffset, starts);
        std::vector<uint8_t> metadata = Metadata(starts);
        file = Header(uint32_t(metadata.size()), uint32_t(end), m_Version, uint32_t(dataOffset), endianness);
        file.insert(file.end(), metadata.begin(), metadata.end());
        file.resize(dataOffset, 0);
    }
    else
    {
        layout(kHeaderSize, 0, starts);
        file = Header(0, 0, m_Version, 0, 0);
    }
    // Place the object bytes.
    size_t dataOffset = m_Version >= 9 ? file.size() : 0;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        size_t position = dataOffset + starts[i];
        if (file.size() < position)
            file.resize(position, 0);
        file.insert(file.end(), sorted[i]->data.begin(), sorted[i]->data.end());
    }
    if (m_Version < 9)
    {
        std::vector<uint8_t> metadata = Metadata(starts);
        uint32_t trailerSize = uint32_t(metadata.size() + 1);
        file.push_back(endianness);
        file.insert(file.end(), metadata.begin(), metadata.end());
        std::vector<uint8_t> header = Header(trailerSize, uint32_t(file.size()), m_Version, 0, 0);
        std::copy(header.begin(), header.end(), file.begin());
    }
    return file;
}

bool WriteBytesFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (out)
        return true;
    if (error != nullptr)
        *error = "cannot write " + path;
    return false;
}
