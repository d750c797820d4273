#pragma once
// The game's managed classes: each lives in the game's script assembly with no namespace, under its
// own C++ name. Defined in the class's source file, the description body following:
//     GAME_DEFINE_CLASS(Win104View)
//     {
//         ZORVO_FIELDS(GAME_WIN104_VIEW_FIELDS)
//         ZORVO_CTOR();
//     }
// A value struct that is its field list and nothing more is declared in its header with
//     GAME_DECLARE_VALUE_STRUCT(Win104TabWidget, GAME_WIN104_TAB_WIDGET_FIELDS);

#include "Platform/Managed/ClassInfo.h"

#define GAME_SCRIPT_ASSEMBLY "Assembly-CSharp.dll"

#define GAME_DEFINE_CLASS(ClassName) ZORVO_DEFINE_CLASS_IN(ClassName, GAME_SCRIPT_ASSEMBLY, "", #ClassName)
#define GAME_DEFINE_VALUE_TYPE(StructName) ZORVO_DEFINE_VALUE_TYPE_IN(StructName, GAME_SCRIPT_ASSEMBLY, "", #StructName)
#define GAME_DEFINE_INTERFACE(ClassName) ZORVO_DEFINE_INTERFACE_IN(ClassName, GAME_SCRIPT_ASSEMBLY, "", #ClassName)

#define GAME_DECLARE_VALUE_STRUCT(StructName, FIELDS)                                           \
    struct StructName                                                                            \
    {                                                                                            \
        ZORVO_VALUE_TYPE(StructName)                                                             \
        ZORVO_DECLARE_FIELDS(FIELDS)                                                             \
    }
