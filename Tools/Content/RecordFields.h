#pragma once
// The fields of a record of the stored layout (the serialized-file writer's records, which C++ fills
// for what data cannot say: pixels, geometry) as a description gives them, for content makers.

#include <nlohmann/json.hpp>

#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tools/Content/StoredJson.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace Content
{
template<class Record>
Json RecordFields(Record& record)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(record, "Base");
    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    return DecodeStored(tree, write.Bytes());
}

// A maker's entry of the class with the fields, and the reference name, container path, list entry
// and local ID the maker was given.
inline Json MakerEntry(const char* className, const Json& fields, const Json& with)
{
    Json entry = {{className, fields}};
    for (const char* key : {"as", "asset", "list", "id"})
        if (with.contains(key))
            entry[key] = with[key];
    return entry;
}
} // namespace Content
