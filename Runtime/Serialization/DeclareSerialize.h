#pragma once
// What a serialized struct declares in its body for SerializeTraits (SerializeTraits.h): its stored
// type name and whether arrays of it may be moved as one block and may hold object references.
// Kept apart from the traits so that plain value types declare themselves without their weight.

// The general form: the stored name as a string, then the two flags. The traits read the flags
// only where they need them (arrays, reference remapping), so a type used otherwise leaves them unread.
#define DECLARE_SERIALIZE_TYPE(TypeNameString, allowTransferOptimization, mightContainPPtr)          \
public:                                                                                              \
    static const char* GetTypeString() { return TypeNameString; }                                    \
    [[maybe_unused]] static constexpr bool kAllowTransferOptimization = allowTransferOptimization;  \
    [[maybe_unused]] static constexpr bool kMightContainPPtr = mightContainPPtr;

// In a struct body: its type name; arrays of it are moved element by element.
#define DECLARE_SERIALIZE(TypeName) DECLARE_SERIALIZE_TYPE(#TypeName, false, true)

// The same for a struct that holds no object reference, so reference remapping passes it by.
#define DECLARE_SERIALIZE_NO_PPTR(TypeName) DECLARE_SERIALIZE_TYPE(#TypeName, false, false)

// For plain structs of primitives whose in-memory layout is exactly their streamed layout (no
// padding, no alignment calls): arrays of them are moved as one block of bytes.
#define DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(TypeName) DECLARE_SERIALIZE_TYPE(#TypeName, true, false)
