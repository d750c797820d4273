#pragma once
// The game's serializable structs: public value types of the game's script assembly, stored field by
// field with the component or asset that holds them. Defined in the struct's source file with its
// field list:
//     GAME_DEFINE_SERIALIZABLE_STRUCT(Win71TabButton, "Win71TabButton", GAME_WIN71_TAB_FIELDS)

#include "Game/Foundation/GameClasses.h"

#define GAME_DEFINE_SERIALIZABLE_STRUCT(StructName, Name, FIELDS)                                \
    ZORVO_DEFINE_VALUE_TYPE_IN(StructName, GAME_SCRIPT_ASSEMBLY, "", Name)                       \
    {                                                                                            \
        b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);               \
        ZORVO_FIELDS(FIELDS)                                                                     \
    }
