#pragma once
// What a data file holds, as JSON: each object's local ID, class, type key and fields, decoded with
// the file's own type trees (a web stream: each file it carries), and the file's externals.

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Content
{
using Json = nlohmann::ordered_json;

// Raises ContentError for bytes that are no data file or web stream.
Json DumpDataFile(const std::vector<uint8_t>& bytes);
} // namespace Content
