#pragma once
// The built-in common-string block: type and field names that nearly every type tree uses. Type trees
// refer to them by block offset with bit 31 set, and data files store those references as they are,
// so the block's content and order are part of the file format.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

constexpr uint32_t kCommonStringBit = 0x80000000u;
constexpr size_t kCommonStringBlockSize = 1043;

// The block itself (kCommonStringBlockSize bytes, NUL-separated, ending in the empty string).
const char* GetCommonStringBlock();
// True when the pointer lies inside the block.
bool IsCommonString(const char* text);
// The text at an offset of the block, or null for an offset outside it.
const char* CommonStringAt(uint32_t offset);

// Direct handles into the block for the names that code passes as type names.
namespace CommonString
{
extern const char* const gLiteral_bool;
extern const char* const gLiteral_char;
extern const char* const gLiteral_ColorRGBA;
extern const char* const gLiteral_double;
extern const char* const gLiteral_first;
extern const char* const gLiteral_float;
extern const char* const gLiteral_int;
extern const char* const gLiteral_map;
extern const char* const gLiteral_pair;
extern const char* const gLiteral_PPtr_Material;
extern const char* const gLiteral_PPtr_Object;
extern const char* const gLiteral_PPtr_Sprite;
extern const char* const gLiteral_Quaternionf;
extern const char* const gLiteral_Rectf;
extern const char* const gLiteral_second;
extern const char* const gLiteral_set;
extern const char* const gLiteral_SInt16;
extern const char* const gLiteral_SInt32;
extern const char* const gLiteral_SInt64;
extern const char* const gLiteral_SInt8;
extern const char* const gLiteral_staticvector;
extern const char* const gLiteral_string;
extern const char* const gLiteral_UInt16;
extern const char* const gLiteral_UInt32;
extern const char* const gLiteral_UInt64;
extern const char* const gLiteral_UInt8;
extern const char* const gLiteral_unsigned_int;
extern const char* const gLiteral_vector;
extern const char* const gLiteral_Vector2f;
extern const char* const gLiteral_Vector3f;
extern const char* const gLiteral_Vector4f;
extern const char* const gLiteral_Empty;
} // namespace CommonString

// ELF hash (System V ABI) over the bytes taken as signed 8-bit values.
uint32_t CommonStringHash(const char* text);

// Lookup index over the block: 19 buckets of {hash, text}.
class CommonStringTable
{
public:
    static constexpr int kBucketCount = 19;
    struct Entry
    {
        uint32_t hash;
        const char* text;
    };

    static void Create(void* = nullptr);
    static void Destroy(void* = nullptr);

    // The block's own pointer for the text, or null. A pointer inside the block is returned as is.
    const char* Find(const char* text) const;

    size_t BucketSize(int bucket) const { return m_Buckets[bucket].size; }

private:
    struct Bucket
    {
        Entry* data;
        size_t size;
        size_t capacity;
    };
    Bucket* m_Buckets;
};

// The index; created on first use when the start-up registry has not made it yet.
const CommonStringTable& GetCommonStringTable();

// Reference-counted constant string of object names. Texts of the common-string block are shared
// without allocation or counting; others live behind a 4-byte header {count: low 16 bits, memory
// label: high 16 bits}.
class InternedString
{
public:
    InternedString() : m_Text(nullptr) {}
    InternedString(const InternedString& other) : m_Text(nullptr) { AssignCopy(other); }
    InternedString& operator=(const InternedString& other)
    {
        if (this != &other)
            AssignCopy(other);
        return *this;
    }
    ~InternedString() { Release(); }

    void Assign(const char* text, MemLabelIdentifier label);
    void AssignCopy(const InternedString& other);
    void AssignShared(const InternedString& other) { AssignCopy(other); }
    void Release();
    void InitEmpty();

    const char* c_str() const { return m_Text; }
    bool IsCommon() const { return IsCommonString(m_Text); }
    // Reference count of a heap text (0 for common or null texts).
    int GetRefCount() const;

private:
    std::atomic<uint32_t>* Header() const;
    const char* m_Text;
};

inline void InternedStringDestructor(InternedString* string) { string->Release(); }
