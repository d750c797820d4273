#include "Game/Enums/GameEnums.h"

#include "Game/Enums/EnumAttributes.h"
#include "Platform/Managed/Runtime.h"

using namespace Game;

ZORVO_DEFINE_ENUM(ItemKind, "Assembly-CSharp.dll", "", "ItemKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Kind15)
    ZORVO_ENUM_VALUE(Kind116)
    ZORVO_ENUM_VALUE(Kind151)
    ZORVO_ENUM_VALUE(Kind154)
    ZORVO_ENUM_VALUE(Kind155)
    ZORVO_ENUM_VALUE(Kind158)
    ZORVO_ENUM_VALUE(Kind166)
    ZORVO_ENUM_VALUE(Kind168)
    ZORVO_ENUM_VALUE(Kind183)
    ZORVO_ENUM_VALUE(Kind184)
    ZORVO_ENUM_VALUE(Kind194)
    ZORVO_ENUM_VALUE(GroupLow)
    ZORVO_ENUM_VALUE(GroupHigh)
}
ZORVO_DEFINE_ENUM(EquipKind, "Assembly-CSharp.dll", "", "EquipKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Weapon)
    ZORVO_ENUM_VALUE(Armour)
    ZORVO_ENUM_VALUE(Helmet)
    ZORVO_ENUM_VALUE(Mount)
    ZORVO_ENUM_VALUE(Book)
    ZORVO_ENUM_VALUE(Token)
}
ZORVO_DEFINE_ENUM(ItemKindBound, "Assembly-CSharp.dll", "", "ItemKindBound")
{
    ZORVO_ENUM_VALUE(GroupStart)
    ZORVO_ENUM_VALUE(GroupLowEnd)
    ZORVO_ENUM_VALUE(GroupHighStart)
    ZORVO_ENUM_VALUE(GroupHighEnd)
    ZORVO_ENUM_VALUE(OtherStart)
    ZORVO_ENUM_VALUE(OtherEnd)
}
ZORVO_DEFINE_ENUM(ResourceKind, "Assembly-CSharp.dll", "", "ResourceKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Gold)
    ZORVO_ENUM_VALUE(Ingot)
    ZORVO_ENUM_VALUE(Food)
    ZORVO_ENUM_VALUE(Merit)
    ZORVO_ENUM_VALUE(Honour)
    ZORVO_ENUM_VALUE(Stamina)
}
ZORVO_DEFINE_ENUM(WindowId, "Assembly-CSharp.dll", "", "WindowId")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Shop)
    ZORVO_ENUM_VALUE(Win91)
}
ZORVO_DEFINE_ENUM(FeatureId, "Assembly-CSharp.dll", "", "FeatureId")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Feature1)
    ZORVO_ENUM_VALUE(Feature2)
    ZORVO_ENUM_VALUE(Feature3)
}
ZORVO_DEFINE_ENUM(MapFlag, "Assembly-CSharp.dll", "", "MapFlag")
{
    ZORVO_ENUM_VALUE(Flag0)
    ZORVO_ENUM_VALUE(Flag1)
    ZORVO_ENUM_VALUE(Flag2)
    ZORVO_ENUM_VALUE(Flag3)
}
ZORVO_DEFINE_ENUM(Mod3Sub101Flag, "Assembly-CSharp.dll", "", "Mod3Sub101Flag")
{
    ZORVO_ENUM_VALUE(Bit1)
    ZORVO_ENUM_VALUE(Bit2)
    ZORVO_ENUM_VALUE(Bit3)
    ZORVO_ENUM_VALUE(Bit16)
}
ZORVO_DEFINE_ENUM(CellIconFlags, "Assembly-CSharp.dll", "", "CellIconFlags")
{
    b.Attribute(System::New<System::FlagsAttribute>());
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Icon0)
    ZORVO_ENUM_VALUE(Icon1)
    ZORVO_ENUM_VALUE(Icon2)
    ZORVO_ENUM_VALUE(Icon3)
    ZORVO_ENUM_VALUE(Icon4)
    ZORVO_ENUM_VALUE(Icon5)
}
ZORVO_DEFINE_ENUM(PendingActionKind, "Assembly-CSharp.dll", "", "PendingActionKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Queued)
}
ZORVO_DEFINE_ENUM(QualityGrade, "Assembly-CSharp.dll", "", "QualityGrade")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Grade1)
    ZORVO_ENUM_VALUE(Grade2)
    ZORVO_ENUM_VALUE(Grade3)
    ZORVO_ENUM_VALUE(Grade4)
    ZORVO_ENUM_VALUE(Grade5)
}
ZORVO_DEFINE_ENUM(PlayerSide, "Assembly-CSharp.dll", "", "PlayerSide")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Own)
    ZORVO_ENUM_VALUE(Other)
}
ZORVO_DEFINE_ENUM(Win71Page, "Assembly-CSharp.dll", "", "Win71Page")
{
    ZORVO_ENUM_VALUE(Page0)
    ZORVO_ENUM_VALUE(Page1)
    ZORVO_ENUM_VALUE(Page2)
    ZORVO_ENUM_VALUE(Page3)
    ZORVO_ENUM_VALUE(Page4)
    ZORVO_ENUM_VALUE(Page5)
    ZORVO_ENUM_VALUE(Page6)
    ZORVO_ENUM_VALUE(Page7)
}
ZORVO_DEFINE_ENUM(Win71PageKind, "Assembly-CSharp.dll", "", "Win71PageKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Bag)
    ZORVO_ENUM_VALUE(Sell)
}
ZORVO_DEFINE_ENUM(Win71Flags, "Assembly-CSharp.dll", "", "Win71Flags")
{
    b.Attribute(System::New<System::FlagsAttribute>());
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Flag1)
    ZORVO_ENUM_VALUE(Flag2)
    ZORVO_ENUM_VALUE(Flag3)
    ZORVO_ENUM_VALUE(Flag4)
}
ZORVO_DEFINE_ENUM(Win74Page, "Assembly-CSharp.dll", "", "Win74Page")
{
    ZORVO_ENUM_VALUE(Buy)
    ZORVO_ENUM_VALUE(Sell)
}
ZORVO_DEFINE_ENUM(Win74SubPage, "Assembly-CSharp.dll", "", "Win74SubPage")
{
    ZORVO_ENUM_VALUE(Sub0)
    ZORVO_ENUM_VALUE(Sub1)
    ZORVO_ENUM_VALUE(Sub2)
    ZORVO_ENUM_VALUE(Sub3)
}
ZORVO_DEFINE_ENUM(Win74Flags, "Assembly-CSharp.dll", "", "Win74Flags")
{
    b.Attribute(System::New<System::FlagsAttribute>());
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Flag1)
    ZORVO_ENUM_VALUE(Flag2)
    ZORVO_ENUM_VALUE(Flag3)
    ZORVO_ENUM_VALUE(Flag4)
    ZORVO_ENUM_VALUE(Flag5)
    ZORVO_ENUM_VALUE(Flag6)
    ZORVO_ENUM_VALUE(Flag7)
    ZORVO_ENUM_VALUE(Flag8)
    ZORVO_ENUM_VALUE(Flag9)
    ZORVO_ENUM_VALUE(Flag10)
    ZORVO_ENUM_VALUE(Flag11)
    ZORVO_ENUM_VALUE(Flag12)
    ZORVO_ENUM_VALUE(Flag13)
    ZORVO_ENUM_VALUE(Flag14)
    ZORVO_ENUM_VALUE(Flag15)
    ZORVO_ENUM_VALUE(Flag16)
}
ZORVO_DEFINE_ENUM(InventoryAction, "Assembly-CSharp.dll", "", "InventoryAction")
{
    ZORVO_ENUM_VALUE(Action0)
    ZORVO_ENUM_VALUE(Action1)
    ZORVO_ENUM_VALUE(Action2)
    ZORVO_ENUM_VALUE(Action3)
    ZORVO_ENUM_VALUE(Action4)
    ZORVO_ENUM_VALUE(Action5)
    ZORVO_ENUM_VALUE(Action6)
    ZORVO_ENUM_VALUE(Action7)
}
ZORVO_DEFINE_ENUM(ItemRegistryKind, "Assembly-CSharp.dll", "", "ItemRegistryKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Kind1)
    ZORVO_ENUM_VALUE(Kind2)
}
ZORVO_DEFINE_ENUM(Win91Page, "Assembly-CSharp.dll", "", "Win91Page")
{
    ZORVO_ENUM_VALUE(Page0)
    ZORVO_ENUM_VALUE(Page1)
    ZORVO_ENUM_VALUE(Page2)
    ZORVO_ENUM_VALUE(Page3)
    ZORVO_ENUM_VALUE(Page4)
}
ZORVO_DEFINE_ENUM(Win91Action, "Assembly-CSharp.dll", "", "Win91Action")
{
    ZORVO_ENUM_VALUE(Action0)
    ZORVO_ENUM_VALUE(Action1)
    ZORVO_ENUM_VALUE(Action2)
    ZORVO_ENUM_VALUE(Action3)
    ZORVO_ENUM_VALUE(Action4)
    ZORVO_ENUM_VALUE(Action5)
}
ZORVO_DEFINE_ENUM(Win91Kind, "Assembly-CSharp.dll", "", "Win91Kind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Kind1)
    ZORVO_ENUM_VALUE(Kind2)
}
ZORVO_DEFINE_ENUM(SceneObjectState, "Assembly-CSharp.dll", "", "SceneObjectState")
{
    ZORVO_ENUM_VALUE(Idle)
    ZORVO_ENUM_VALUE(Active)
    ZORVO_ENUM_VALUE(Done)
}
ZORVO_DEFINE_ENUM(RowListSortOrder, "Assembly-CSharp.dll", "", "RowListSortOrder")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(ById)
}
ZORVO_DEFINE_ENUM(SceneTargetOp, "Assembly-CSharp.dll", "", "SceneTargetOp")
{
    ZORVO_ENUM_VALUE(Op0)
    ZORVO_ENUM_VALUE(Op1)
    ZORVO_ENUM_VALUE(Op2)
    ZORVO_ENUM_VALUE(Op3)
    ZORVO_ENUM_VALUE(Op4)
    ZORVO_ENUM_VALUE(Op5)
    ZORVO_ENUM_VALUE(Op6)
    ZORVO_ENUM_VALUE(Op7)
}
ZORVO_DEFINE_ENUM(PickedObjectKind, "Assembly-CSharp.dll", "", "PickedObjectKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Unit)
    ZORVO_ENUM_VALUE(Feature)
}
ZORVO_DEFINE_ENUM(MainLinkKind, "Assembly-CSharp.dll", "", "MainLinkKind")
{
    ZORVO_ENUM_VALUE(Link0)
    ZORVO_ENUM_VALUE(Link1)
    ZORVO_ENUM_VALUE(Link2)
    ZORVO_ENUM_VALUE(Link3)
    ZORVO_ENUM_VALUE(Link4)
    ZORVO_ENUM_VALUE(Link5)
}
ZORVO_DEFINE_ENUM(LookAtEventKind, "Assembly-CSharp.dll", "", "LookAtEventKind")
{
    ZORVO_ENUM_VALUE(Show)
    ZORVO_ENUM_VALUE(Hide)
    ZORVO_ENUM_VALUE(Turn)
}
ZORVO_DEFINE_ENUM(TargetSlot, "Assembly-CSharp.dll", "", "TargetSlot")
{
    ZORVO_ENUM_VALUE(Slot0)
    ZORVO_ENUM_VALUE(Slot6)
    ZORVO_ENUM_VALUE(Slot7)
}
ZORVO_DEFINE_ENUM(FightKind, "Assembly-CSharp.dll", "", "FightKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Attack)
    ZORVO_ENUM_VALUE(Defend)
}
ZORVO_DEFINE_ENUM(BattleResultKind, "Assembly-CSharp.dll", "", "BattleResultKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Win)
    ZORVO_ENUM_VALUE(Lose)
}
ZORVO_DEFINE_ENUM(BattleResultStep, "Assembly-CSharp.dll", "", "BattleResultStep")
{
    ZORVO_ENUM_VALUE(Start)
    ZORVO_ENUM_VALUE(Shown)
}
ZORVO_DEFINE_ENUM(ActorAnimKind, "Assembly-CSharp.dll", "", "ActorAnimKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Play)
}
ZORVO_DEFINE_ENUM(EffectKind, "Assembly-CSharp.dll", "", "EffectKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Kind1)
    ZORVO_ENUM_VALUE(Kind2)
}
ZORVO_DEFINE_ENUM(ModelPart, "Assembly-CSharp.dll", "", "ModelPart")
{
    ZORVO_ENUM_VALUE(Body)
    ZORVO_ENUM_VALUE(Weapon)
    ZORVO_ENUM_VALUE(Mount)
}
ZORVO_DEFINE_ENUM(ThreeListKind, "Assembly-CSharp.dll", "", "ThreeListKind")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(List1)
    ZORVO_ENUM_VALUE(List2)
    ZORVO_ENUM_VALUE(List3)
}
ZORVO_DEFINE_ENUM(DefinitionSlot, "Assembly-CSharp.dll", "", "DefinitionSlot")
{
    ZORVO_ENUM_VALUE_WITH(Slot0, EnumValueAttribute::Make(0))
    ZORVO_ENUM_VALUE_WITH(Slot1, EnumValueAttribute::Make(1))
    ZORVO_ENUM_VALUE_WITH(Slot2, EnumValueAttribute::Make(2))
    ZORVO_ENUM_VALUE_WITH(Slot3, EnumValueAttribute::Make(3))
    ZORVO_ENUM_VALUE_WITH(Slot4, EnumValueAttribute::Make(4))
    ZORVO_ENUM_VALUE_WITH(Slot5, EnumValueAttribute::Make(5))
    ZORVO_ENUM_VALUE_WITH(Slot6, EnumValueAttribute::Make(6))
    ZORVO_ENUM_VALUE_WITH(Slot7, EnumValueAttribute::Make(7))
    ZORVO_ENUM_VALUE_WITH(Slot8, EnumValueAttribute::Make(8))
    ZORVO_ENUM_VALUE_WITH(Slot9, EnumValueAttribute::Make(9))
    ZORVO_ENUM_VALUE_WITH(Slot10, EnumValueAttribute::Make(10))
    ZORVO_ENUM_VALUE_WITH(Slot11, EnumValueAttribute::Make(11))
    ZORVO_ENUM_VALUE_WITH(Slot12, EnumValueAttribute::Make(12))
}
