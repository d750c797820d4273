#pragma once
// Managed classes written the way game code writes them, used by the runtime tests.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"

namespace TestGame
{
using System::Ref;

enum class Weapon : int32_t
{
    Sword = 1,
    Spear = 2,
    Bow = 4,
    Negative = -1,
};

enum class Element : uint8_t
{
    Fire = 1,
    Water = 2,
    Wind = 4,
};

struct Point
{
    ZORVO_VALUE_TYPE(Point)
    int32_t x;
    int32_t y;
    Ref<System::String> label;
};

class Counter : public System::Interface
{
    ZORVO_INTERFACE(Counter, System::Interface)
    virtual int32_t Count() = 0;
};

#define TESTGAME_UNIT_FIELDS(F)                                                                  \
    F(int32_t, hp, Public)                                                                       \
    F(float, speed, Public)                                                                      \
    F(System::Boolean, alive, Public)                                                            \
    F(Ref<System::String>, name, Private | NotSerialized)                                        \
    F(Ref<Unit>, leader, Public)                                                                 \
    F(Weapon, weapon, Public)                                                                    \
    F(Point, position, Public)                                                                   \
    F(Ref<System::Array<Ref<Unit>>>, followers, Public)

class Unit : public System::Object, public Counter
{
    ZORVO_CLASS(Unit, System::Object)
    ZORVO_DECLARE_FIELDS(TESTGAME_UNIT_FIELDS)

    static int32_t s_Created;
    static Ref<Unit> s_Hero;

    void Ctor();
    void Ctor(int32_t startHp);
    int32_t Damage(int32_t amount, bool critical);
    void Damage2(int32_t amount) { hp -= amount; }
    Ref<System::String> Describe() const;
    static int32_t Twice(int32_t v);
    virtual int32_t Speak();
    int32_t Count() override { return hp; }
    void SetName(const Ref<System::String>& n) { name = n; }
    void Rename(Ref<System::String>& out) { out = System::String::New("renamed"); }
    float Scale(float f, double d) { return static_cast<float>(f * d); }
    Weapon GetWeapon() const { return weapon; }
    Point GetPosition() const { return position; }
    void Fail();
    Ref<System::IEnumerator> March(int32_t steps);
};

#define TESTGAME_GENERAL_FIELDS(F) F(int32_t, rank, Public)

class General final : public Unit
{
    ZORVO_CLASS(General, Unit)
    ZORVO_DECLARE_FIELDS(TESTGAME_GENERAL_FIELDS)
    int32_t Speak() override;
};

class Marker final : public System::Attribute
{
    ZORVO_CLASS(Marker, System::Attribute)
#define TESTGAME_MARKER_FIELDS(F) F(int32_t, level, Public)
    ZORVO_DECLARE_FIELDS(TESTGAME_MARKER_FIELDS)
    void Ctor(int32_t l) { level = l; }
};

// An engine-object stand-in: first two fields instance ID and cached native pointer.
#define TESTGAME_ENGINE_THING_FIELDS(F)                                                          \
    F(int32_t, m_InstanceID, Private)                                                            \
    F(void*, m_CachedPtr, Private)

class EngineThing : public System::Object
{
    ZORVO_CLASS(EngineThing, System::Object)
    ZORVO_DECLARE_FIELDS(TESTGAME_ENGINE_THING_FIELDS)
    static constexpr bool kEngineEquality = true;
    bool IsAliveForEquality() const override { return m_CachedPtr != nullptr; }
    int64_t EqualityIdentity() const override { return m_InstanceID; }
};

} // namespace TestGame

ZORVO_DECLARE_ENUM(TestGame::Weapon)
ZORVO_DECLARE_ENUM(TestGame::Element)
