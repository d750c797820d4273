#include "Game/Records/SupportRecords.h"
#include "Game/Foundation/GameClasses.h"

#include <cstddef>

namespace Game
{
static_assert(sizeof(NamedValueList) == 16);
static_assert(sizeof(LinkTexts) == 88 && offsetof(LinkTexts, Flag) == 8 && offsetof(LinkTexts, Value9) == 9 &&
              offsetof(LinkTexts, Ref0) == 16 && offsetof(LinkTexts, Ref3) == 40 && offsetof(LinkTexts, Text1) == 48 &&
              offsetof(LinkTexts, Value56) == 56 && offsetof(LinkTexts, Text2) == 64 &&
              offsetof(LinkTexts, Value72) == 72 && offsetof(LinkTexts, Bytes) == 80);
static_assert(sizeof(LinkTextsEx) == 112 && offsetof(LinkTextsEx, Value88) == 88 && offsetof(LinkTextsEx, Value92) == 92 &&
              offsetof(LinkTextsEx, Text3) == 96 && offsetof(LinkTextsEx, Bytes2) == 104);

void NamedValueList::InitDefaults()
{
    Name = System::String::Empty();
    Values = System::List<NamedValue>::New();
}

GAME_DEFINE_CLASS(PlayerSideObject)
{
    ZORVO_FIELDS(GAME_PLAYER_SIDE_OBJECT_FIELDS)
}
GAME_DEFINE_CLASS(EmptyMarker)
{
    ZORVO_FIELDS(GAME_EMPTY_MARKER_FIELDS)
}
GAME_DEFINE_VALUE_TYPE(NamedValueList)
{
    ZORVO_FIELDS(GAME_NAMED_VALUE_LIST_FIELDS)
}
GAME_DEFINE_VALUE_TYPE(LinkTexts)
{
    ZORVO_FIELDS(GAME_LINK_TEXTS_FIELDS)
}
GAME_DEFINE_VALUE_TYPE(LinkTextsEx)
{
    ZORVO_FIELDS(GAME_LINK_TEXTS_EX_FIELDS)
}
} // namespace Game
