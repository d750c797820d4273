#pragma once
// A table that holds exactly one value per value of an enumeration, built once from an array in
// the enumeration's value-list order; its owners keep callbacks in it and run the one of a kind.
// It also carries a current key that only GetCurrent/SetCurrent touch.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Type.h"

#include <cstring>

namespace Game
{
// The class library's callback types without a result.
using CallbackDelegate0 = System::Action<>;
template<class A>
using CallbackDelegate1 = System::Action<A>;
template<class A, class B>
using CallbackDelegate2 = System::Action<A, B>;

template<class TKey, class TValue>
class EnumKeyedTable final : public System::Object
{
public:
    using ThisClass = EnumKeyedTable;
    using Super = System::Object;
    using Map = System::Dictionary<TKey, TValue>;
    using Values = System::Ref<System::Array<TValue>>;

    static System::ClassInfo* StaticClass()
    {
        static System::ClassInfo* k = System::BuildObjectClass<EnumKeyedTable>("Assembly-CSharp.dll", "", "EnumKeyedTable`2",
                                                                                System::kClassGeneric);
        return k;
    }
    static void DescribeClass(System::ClassBuilder& b)
    {
        b.AddField("current", offsetof(EnumKeyedTable, current), System::TypeRefOf<TKey>(), System::kFieldPrivate);
        b.AddField("map", offsetof(EnumKeyedTable, map), System::TypeRefOf<System::Ref<Map>>(), System::kFieldPrivate);
        b.Method<&EnumKeyedTable::GetCurrent>("GetCurrent");
        b.Method<&EnumKeyedTable::SetCurrent>("SetCurrent");
        b.Method<&EnumKeyedTable::Get>("Get");
    }
    System::Object* InterfaceObject() override { return this; }

    // current = the first value of the key's value list (IndexOutOfRangeException when it has
    // none), then Fill.
    void Ctor(const Values& values)
    {
        System::Ref<System::ArrayBase> list = KeyValues();
        if (list->GetLength() == 0)
            System::ThrowIndexOutOfRangeException();
        std::memcpy(&current, list->ElementAddress(0), sizeof(TKey));
        Fill(values);
    }
    // current = the key whose number is given (cut to the key's width), then Fill.
    void Ctor(int32_t number, const Values& values)
    {
        current = static_cast<TKey>(number);
        Fill(values);
    }

    TKey GetCurrent() const { return current; }
    void SetCurrent(TKey key) { current = key; }

    // A new map, then one pair per value of the key's value list with the array entry at the same
    // position. A failure leaves the partly filled new map in place.
    void Fill(const Values& values)
    {
        map = Map::New();
        System::Ref<System::ArrayBase> list = KeyValues();
        for (int32_t i = 0; i < list->GetLength(); ++i)
        {
            if (!values.Get())
                System::ThrowNullReferenceException();
            TKey key;
            std::memcpy(&key, list->ElementAddress(i), sizeof(TKey));
            map->Add(key, (*values)[i]);
        }
    }

    // The value of the key; KeyNotFoundException when it has none.
    TValue Get(TKey key) const
    {
        if (!map.Get())
            System::ThrowNullReferenceException();
        return map->get_Item(key);
    }

    TKey current;
    System::Ref<Map> map;

private:
    static System::Ref<System::ArrayBase> KeyValues()
    {
        return System::Enum::GetValues(System::Type::Of(System::TypeTraits<TKey>::Class()));
    }
};
} // namespace Game
