#include "Tests/Platform/Managed/TestClasses.h"

#include "Platform/Managed/Exception.h"

namespace TestGame
{
using namespace System;

#define TESTGAME_IMAGE "Assembly-CSharp.dll"

ZORVO_DEFINE_VALUE_TYPE_IN(Point, TESTGAME_IMAGE, "TestGame", "Point")
{
    b.AddField("x", offsetof(Point, x), TypeRefOf<int32_t>(), kFieldPublic);
    b.AddField("y", offsetof(Point, y), TypeRefOf<int32_t>(), kFieldPublic);
    b.AddField("label", offsetof(Point, label), TypeRefOf<Ref<String>>(), kFieldPublic);
}

ZORVO_DEFINE_INTERFACE_IN(Counter, TESTGAME_IMAGE, "TestGame", "ICounter")
{
    ZORVO_METHOD(Count)
}

int32_t Unit::s_Created;
Ref<Unit> Unit::s_Hero;

ZORVO_DEFINE_CLASS_IN(Unit, TESTGAME_IMAGE, "TestGame", "Unit")
{
    b.Interface(Counter::StaticClass());
    b.Attribute(New<Marker>(3));
    ZORVO_STATIC_FIELD(s_Created, Public)
    ZORVO_FIELDS(TESTGAME_UNIT_FIELDS)
    ZORVO_STATIC_FIELD(s_Hero, Private | WithAttribute(New<Marker>(7)))
    ZORVO_CTOR()
    ZORVO_METHOD(Damage)
    ZORVO_METHOD(Describe)
    ZORVO_METHOD(Twice)
    ZORVO_METHOD(Speak)
    ZORVO_METHOD(Count)
    ZORVO_METHOD(SetName)
    ZORVO_METHOD(Rename)
    ZORVO_METHOD(Scale)
    ZORVO_METHOD(GetWeapon)
    ZORVO_METHOD(GetPosition)
    ZORVO_METHOD(Fail)
    ZORVO_METHOD(March)
}

void Unit::Ctor()
{
    hp = 100;
    speed = 1.5f;
    alive = true;
    weapon = Weapon::Sword;
    ++s_Created;
}
void Unit::Ctor(int32_t startHp)
{
    Ctor();
    hp = startHp;
}
int32_t Unit::Damage(int32_t amount, bool critical)
{
    hp -= critical ? amount * 2 : amount;
    return hp;
}
Ref<String> Unit::Describe() const
{
    return String::Format(u"{0} has {1} hp", name, hp);
}
int32_t Unit::Twice(int32_t v)
{
    return v * 2;
}
int32_t Unit::Speak()
{
    return 1;
}
void Unit::Fail()
{
    ThrowInvalidOperationException("unit failed");
}
Ref<IEnumerator> Unit::March(int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i)
    {
        hp -= 1;
        co_yield i;
    }
    co_yield nullptr;
    co_yield name;
}

ZORVO_DEFINE_CLASS_IN(General, TESTGAME_IMAGE, "TestGame", "General")
{
    ZORVO_FIELDS(TESTGAME_GENERAL_FIELDS)
    ZORVO_METHOD(Speak)
}
int32_t General::Speak()
{
    return 2;
}

ZORVO_DEFINE_CLASS_IN(EngineThing, TESTGAME_IMAGE, "TestGame", "EngineThing")
{
    ZORVO_FIELDS(TESTGAME_ENGINE_THING_FIELDS)
}

ZORVO_DEFINE_CLASS_IN(Marker, TESTGAME_IMAGE, "TestGame", "Marker")
{
    ZORVO_FIELDS(TESTGAME_MARKER_FIELDS)
}

} // namespace TestGame

ZORVO_DEFINE_ENUM(TestGame::Weapon, TESTGAME_IMAGE, "TestGame", "Weapon")
{
    ZORVO_ENUM_VALUE(Sword)
    ZORVO_ENUM_VALUE(Spear)
    ZORVO_ENUM_VALUE(Bow)
    ZORVO_ENUM_VALUE(Negative)
}

ZORVO_DEFINE_ENUM(TestGame::Element, TESTGAME_IMAGE, "TestGame", "Element")
{
    b.Attribute(System::New<System::FlagsAttribute>());
    ZORVO_ENUM_VALUE(Wind)
    ZORVO_ENUM_VALUE(Fire)
    ZORVO_ENUM_VALUE(Water)
}
