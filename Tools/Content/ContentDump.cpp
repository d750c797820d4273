#include "Tools/Content/ContentDump.h"

#include <cstring>
#include <string>

#include <lzma.h>
#include <nlohmann/json.hpp>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tools/Content/StoredJson.h"

namespace Content
{
namespace ContentDumpParts
{
uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

// The text at offset, moving past its terminator; empty when there is none.
std::string Text(const std::vector<uint8_t>& bytes, size_t& offset)
{
    const size_t start = offset;
    while (offset < bytes.size() && bytes[offset] != 0)
        ++offset;
    if (offset >= bytes.size())
        throw ContentError("a text of the web stream's header is not terminated");
    return std::string(reinterpret_cast<const char*>(bytes.data() + start), offset++ - start);
}

std::vector<uint8_t> Decompress(const uint8_t* data, size_t size)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK)
        throw ContentError("the LZMA decoder cannot start");
    std::vector<uint8_t> out;
    uint8_t buffer[1 << 16];
    stream.next_in = data;
    stream.avail_in = size;
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK)
    {
        stream.next_out = buffer;
        stream.avail_out = sizeof(buffer);
        ret = lzma_code(&stream, LZMA_FINISH);
        out.insert(out.end(), buffer, buffer + (sizeof(buffer) - stream.avail_out));
    }
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END && ret != LZMA_BUF_ERROR)
        throw ContentError("the web stream's payload does not decompress");
    return out;
}

Json DumpSerialized(const std::vector<uint8_t>& bytes)
{
    SerializedDataFile* file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
    if (file->InitializeRead(ZORVO_NEW(MemoryCacheReader, kMemFile)(bytes.data(), bytes.size()), nullptr, 0) != kSerializedFileLoadAccepted)
    {
        file->Release();
        throw ContentError("no data file this engine reads");
    }
    Json objects = Json::array();
    for (const ObjectTableEntry& entry : file->GetObjects())
    {
        Json object = {{"id", entry.localIdentifier}, {"class", entry.classID}, {"type", entry.typeKey}};
        const auto type = file->GetTypeTable().find(entry.typeKey);
        const size_t start = size_t(file->GetBaseOffset()) + entry.byteStart;
        if (type != file->GetTypeTable().end() && type->second.tree != nullptr && start + entry.byteSize <= bytes.size())
        {
            try
            {
                object["fields"] = DecodeStored(*type->second.tree, bytes.data() + start, entry.byteSize);
            }
            catch (const FieldError& e)
            {
                object["error"] = e.field + ": " + e.what();
            }
        }
        objects.push_back(std::move(object));
    }
    Json externals = Json::array();
    for (const ExternalFileReference& external : file->GetExternals())
        externals.push_back(external.path);
    file->Release();
    return Json{{"externals", externals}, {"objects", objects}};
}
} // namespace ContentDumpParts

Json DumpDataFile(const std::vector<uint8_t>& bytes)
{
    using namespace ContentDumpParts;
    const bool compressed = bytes.size() > 9 && std::memcmp(bytes.data(), "ZorvoWeb", 9) == 0;
    if (!compressed && !(bytes.size() > 9 && std::memcmp(bytes.data(), "ZorvoRaw", 9) == 0))
        return DumpSerialized(bytes);
    size_t offset = 9;
    offset += 4;
    Text(bytes, offset);
    Text(bytes, offset);
    offset += 4;
    if (offset + 4 > bytes.size())
        throw ContentError("the web stream's header is cut short");
    const size_t header = BigEndian32(bytes.data() + offset);
    if (header > bytes.size())
        throw ContentError("the web stream's header is cut short");
    const std::vector<uint8_t> payload =
        compressed ? Decompress(bytes.data() + header, bytes.size() - header) : std::vector<uint8_t>(bytes.begin() + long(header), bytes.end());
    if (payload.size() < 4)
        throw ContentError("the web stream's directory is cut short");
    const uint32_t count = BigEndian32(payload.data());
    size_t at = 4;
    Json files = Json::object();
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::string name = Text(payload, at);
        if (at + 8 > payload.size())
            throw ContentError("the web stream's directory is cut short");
        const uint32_t start = BigEndian32(payload.data() + at), size = BigEndian32(payload.data() + at + 4);
        at += 8;
        if (uint64_t(start) + size > payload.size())
            throw ContentError("a file of the web stream lies outside it");
        files[name] = DumpSerialized(std::vector<uint8_t>(payload.begin() + start, payload.begin() + start + size));
    }
    return files;
}
} // namespace Content
