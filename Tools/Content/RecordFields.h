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
} // namespace Content
