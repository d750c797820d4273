#pragma once
// Small support records the game declares and the player state holds: a side object of the
// player, an empty marker, a named list of values and the two link-text records.

#include "Game/Foundation/GameClasses.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/List.h"

#include <cstdint>

namespace Game
{
// Two numbers and four references, all zero or null when created.
class PlayerSideObject final : public System::Object
{
    ZORVO_CLASS(PlayerSideObject, System::Object)
#define GAME_PLAYER_SIDE_OBJECT_FIELDS(F)                                                        \
    F(int32_t, Value0, Public)                                                                   \
    F(int32_t, Value1, Public)                                                                   \
    F(System::Ref<System::Object>, Ref0, Public)                                                 \
    F(System::Ref<System::Object>, Ref1, Public)                                                 \
    F(System::Ref<System::Object>, Ref2, Public)                                                 \
    F(System::Ref<System::Object>, Ref3, Public)
    ZORVO_DECLARE_FIELDS(GAME_PLAYER_SIDE_OBJECT_FIELDS)
    static System::Ref<PlayerSideObject> Create() { return System::New<PlayerSideObject>(); }
};

// Three bytes, all 0 when created.
class EmptyMarker final : public System::Object
{
    ZORVO_CLASS(EmptyMarker, System::Object)
#define GAME_EMPTY_MARKER_FIELDS(F)                                                              \
    F(uint8_t, Value0, Public)                                                                   \
    F(uint8_t, Value1, Public)                                                                   \
    F(uint8_t, Value2, Public)
    ZORVO_DECLARE_FIELDS(GAME_EMPTY_MARKER_FIELDS)
    static System::Ref<EmptyMarker> Create() { return System::New<EmptyMarker>(); }
};

// A name and a growable list of named values (copies share the list).
#define GAME_NAMED_VALUE_LIST_FIELDS(F)                                                          \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(System::Ref<System::List<NamedValue>>, Values, Public)
struct NamedValueList
{
    ZORVO_VALUE_TYPE(NamedValueList)
    ZORVO_DECLARE_FIELDS(GAME_NAMED_VALUE_LIST_FIELDS)
    // The empty name and a new empty list.
    void InitDefaults();
};

#define GAME_LINK_TEXTS_FIELDS(F)                                                                \
    F(System::Ref<System::String>, Text0, Public)                                                \
    F(System::Boolean, Flag, Public)                                                             \
    F(uint8_t, Value9, Public)                                                                   \
    F(System::Ref<System::Object>, Ref0, Public)                                                 \
    F(System::Ref<System::Object>, Ref1, Public)                                                 \
    F(System::Ref<System::Object>, Ref2, Public)                                                 \
    F(System::Ref<System::Object>, Ref3, Public)                                                 \
    F(System::Ref<System::String>, Text1, Public)                                                \
    F(int64_t, Value56, Public)                                                                  \
    F(System::Ref<System::String>, Text2, Public)                                                \
    F(int64_t, Value72, Public)                                                                  \
    F(System::Ref<System::Array<uint8_t>>, Bytes, Public)
GAME_DECLARE_VALUE_STRUCT(LinkTexts, GAME_LINK_TEXTS_FIELDS);

#define GAME_LINK_TEXTS_EX_FIELDS(F)                                                             \
    F(LinkTexts, Base, Public)                                                                   \
    F(int32_t, Value88, Public)                                                                  \
    F(int32_t, Value92, Public)                                                                  \
    F(System::Ref<System::String>, Text3, Public)                                                \
    F(System::Ref<System::Array<uint8_t>>, Bytes2, Public)
GAME_DECLARE_VALUE_STRUCT(LinkTextsEx, GAME_LINK_TEXTS_EX_FIELDS);
} // namespace Game
