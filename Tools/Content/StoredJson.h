#pragma once
// Stored values as JSON, guided by a type tree: the decoder turns an object's stored bytes into JSON
// (fields by their serialized names), the encoder turns a JSON description back into the stored
// bytes, taking what the description leaves out from the defaults it is given, and refusing names and
// values the tree does not have.
//
// JSON forms: a struct is an object of its fields; an array (vector, map, typeless data) is a JSON
// array; a string is a JSON string ({"base64": "..."} when its bytes are not UTF-8); byte arrays may
// also be a base64 string (typeless data decodes so); a map may be a JSON object when its keys are
// texts; numbers are numbers ("nan", "inf", "-inf" for the values JSON has no number for); a
// reference is null, {"m_FileID": f, "m_PathID": p}, or whatever the reference resolver accepts
// (names of objects, see docs/content.md).

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class TypeTree;
class TypeTreeIterator;

namespace Content
{
using Json = nlohmann::ordered_json;

// A description that cannot be stored: the file, the object and the field it concerns.
class ContentError : public std::runtime_error
{
public:
    ContentError(const std::string& file, const std::string& object, const std::string& field, const std::string& message);
    ContentError(const std::string& message) : std::runtime_error(message) {}
};

// A field's failure before the file and object are known (the encoder raises it; callers add where).
class FieldError : public std::runtime_error
{
public:
    FieldError(std::string path, const std::string& message) : std::runtime_error(message), field(std::move(path)) {}
    std::string field;
};

// Answers a reference value of a field typed "PPtr<...>": the stored file and path IDs, or a token
// whose IDs are written later (PatchReferences).
struct ReferenceAnswer
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    bool deferred = false;
    int64_t token = 0;
};
using ReferenceResolver = std::function<ReferenceAnswer(const Json& value, const std::string& pptrType, const std::string& fieldPath)>;

// A reference written with a token: the byte offset of its file ID.
struct PendingReference
{
    size_t offset = 0;
    int64_t token = 0;
};

struct EncodeContext
{
    ReferenceResolver resolver; // null: only null and raw references are accepted
    // The default element of the array at a path ("m_Calls[]", "a.b[].c[]"); null when not known (its
    // fields then default to zero).
    std::function<const Json*(const std::string& arrayPath)> elementDefault;
};

struct EncodedObject
{
    std::vector<uint8_t> bytes;
    std::vector<PendingReference> references;
};

// The whole object under the tree's root: description fields over the defaults (both objects of the
// root's fields; defaults may be null). Raises FieldError.
EncodedObject EncodeStored(const TypeTree& tree, const Json& description, const Json* defaults, const EncodeContext& context);
// Writes the file and path IDs of pending references.
void PatchReference(std::vector<uint8_t>& bytes, size_t offset, int32_t fileID, int64_t pathID);

// The fields of the object stored in bytes under the tree's root (references as null without
// keepReferences). Raises FieldError for data shorter than the tree says.
// Bytes as base64 text (a description's {"base64": ...}).
namespace StoredJsonParts
{
std::string Base64(const uint8_t* data, size_t size);
}
Json DecodeStored(const TypeTree& tree, const uint8_t* data, size_t size, bool keepReferences = true);
Json DecodeStored(const TypeTree& tree, const std::vector<uint8_t>& bytes, bool keepReferences = true);

// The value at a path of JSON field names ("a.b[].c[]"), following the first element at each "[]";
// null when a step is missing.
const Json* ValueAtArrayPath(const Json& root, const std::string& path);

// Whether a tree node holds a reference ("PPtr<...>" with m_FileID and m_PathID).
bool IsReferenceNode(TypeTreeIterator node);
// Whether a tree node is a leaf value: no children, not an array.
bool IsLeafNode(TypeTreeIterator node);
// The array node under a container field (vector, string, map, typeless data), or null.
TypeTreeIterator ArrayChild(TypeTreeIterator node);
// The class a reference node names ("PPtr<Transform>" -> "Transform", "PPtr<$Image>" -> "$Image").
std::string ReferencedTypeName(const std::string& pptrType);
} // namespace Content
