#pragma once
// The content reader over the running engine: fills any stored object from a JSON description by its
// own serialized field names and types, and gives the stored layouts of every class the engine has
// (what content-tool writes for the content build).
//
// A description is an object of fields (ContentStoredJson.h forms) read over the object's current
// values: the fields it names are set, the others keep theirs. It is checked against the object's
// own type tree (an unknown field, a value of the wrong kind and a reference the resolver does not
// know are errors naming the field), turned into the object's stored form and read by the object's
// own read: the same field list that writes stored files fills it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Tools/Content/ContentLayouts.h"
#include "Tools/Content/StoredJson.h"

class Object;

namespace Content
{
// The object's stored form through its field list (flags: 0 in memory, where references are
// instance IDs; kReadWriteFromSerializedFile as in a data file).
std::vector<uint8_t> WriteObject(Object& object, uint32_t flags = 0);
void ReadObject(Object& object, const std::vector<uint8_t>& bytes, uint32_t flags = 0);
void TypeTreeOf(Object& object, TypeTree& tree, uint32_t flags = 0);

// A new object of the same class (and, for a behaviour, of the same script class).
Object* ProduceLike(Object& object);
// A new object of a layout's class (a behaviour of its script class); null when the running engine
// has no such class.
Object* ProduceForLayout(const StoredLayout& layout);

// The object's layout with its current values as the defaults (references kept as instance IDs, or
// null); each array of structs gets the value of a new element (read into a fresh object that
// makeFresh produces, deleted after).
StoredLayout LayoutOfObject(Object& object, const std::function<Object*()>& makeFresh, bool keepReferences = true);

// Fills the object (in memory: the resolver answers references with the target's instance ID as the
// file ID; without one only null and {"m_FileID": instanceID, "m_PathID": 0} are accepted). A
// description that does not fit raises FieldError; the object is unchanged then.
void FillObject(Object& object, const Json& description, const ReferenceResolver& resolver = {});

// The layouts of every class the running engine can produce and of every behaviour and
// scriptable-object script class its scripting runtime holds; what could not be made is listed in
// problems.
LayoutCatalogue BuildLiveLayouts(std::vector<std::string>* problems = nullptr);
} // namespace Content
