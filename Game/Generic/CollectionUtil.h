#pragma once
// Index helpers the game uses instead of indexing arrays and lists directly: bounds checks that
// answer false instead of raising, try-get reads that leave the destination alone on a miss, array
// growth, a membership test, add-or-replace and lazy creation of an object held in a field.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Runtime.h"

#include <type_traits>

namespace Game
{
class ArrayUtil
{
public:
    // 0 <= index < length. A negative index is false without looking at the array; a missing
    // array with index >= 0 raises NullReferenceException.
    template<class T>
    static bool IsValidIndex(const System::Ref<System::Array<T>>& array, int32_t index)
    {
        if (index < 0)
            return false;
        if (!array.Get())
            System::ThrowNullReferenceException();
        return index < array->GetLength();
    }
    // As IsValidIndex, but a missing array is false.
    template<class T>
    static bool IsValidIndexB(const System::Ref<System::Array<T>>& array, int32_t index)
    {
        return array.Get() && index >= 0 && index < array->GetLength();
    }
    // Any array: index against its total element count; never raises.
    static bool IsValidIndexAny(const System::Ref<System::ArrayBase>& array, int32_t index);

    template<class T>
    static bool TryGetAt(const System::Ref<System::Array<T>>& array, int32_t index, T& destination)
    {
        if (index < 0)
            return false;
        if (!array.Get())
            System::ThrowNullReferenceException();
        if (index >= array->GetLength())
            return false;
        destination = array->Data()[index];
        return true;
    }
    // Any one-dimensional array, the element cast to T (a reference type).
    template<class T>
    static bool TryGetAtAny(const System::Ref<System::ArrayBase>& array, int32_t index, T& destination)
    {
        if (!IsValidIndexAny(array, index))
            return false;
        System::Ref<System::Object> element = ElementObject(array, index);
        using U = std::remove_cv_t<std::remove_reference_t<decltype(*destination.Get())>>;
        if (element.Get() && !element->GetClass()->IsSubclassOf(System::TypeTraits<T>::Class(), true))
            System::ThrowInvalidCastException();
        destination = T(static_cast<U*>(element.Get()));
        return true;
    }

    // A new array one longer with the value last; the array passed in is unchanged.
    template<class T>
    static System::Ref<System::Array<T>> Append(System::Ref<System::Array<T>> array, const T& value)
    {
        if (!array.Get())
            System::ThrowNullReferenceException();
        const int32_t length = array->GetLength();
        System::Array<T>::Resize(array, length + 1);
        array->Data()[length] = value;
        return array;
    }
    template<class T>
    static System::Ref<System::Array<T>> AppendRange(System::Ref<System::Array<T>> array,
                                                     const System::Ref<System::List<T>>& items)
    {
        if (!items.Get())
            System::ThrowNullReferenceException();
        System::Ref<System::Array<T>> copied = items->ToArray();
        if (!copied.Get() || !array.Get())
            System::ThrowNullReferenceException();
        const int32_t length = array->GetLength();
        System::Array<T>::Resize(array, length + copied->GetLength());
        for (int32_t i = 0; i < copied->GetLength(); ++i)
            array->Data()[length + i] = copied->Data()[i];
        return array;
    }
    // The element's own equality test with the value; a null element met before a match raises.
    template<class T>
    static bool Contains(const T& value, const System::Ref<System::Array<T>>& array)
    {
        if (!array.Get())
            System::ThrowNullReferenceException();
        for (int32_t i = 0; i < array->GetLength(); ++i)
        {
            const T& element = array->Data()[i];
            if constexpr (requires { element.Get(); })
            {
                if (!element.Get())
                    System::ThrowNullReferenceException();
                if (element->Equals(System::Ref<System::Object>(value)))
                    return true;
            }
            else if (System::Box(element)->Equals(System::Box(value)))
                return true;
        }
        return false;
    }

private:
    static System::Ref<System::Object> ElementObject(const System::Ref<System::ArrayBase>& array, int32_t index);
};

class ListUtil
{
public:
    template<class T>
    static bool IsValidIndex(const System::Ref<System::List<T>>& list, int32_t index)
    {
        if (index < 0)
            return false;
        if (!list.Get())
            System::ThrowNullReferenceException();
        return index < list->get_Count();
    }
    template<class T>
    static bool TryGetAt(const System::Ref<System::List<T>>& list, int32_t index, T& destination)
    {
        if (index < 0)
            return false;
        if (!list.Get())
            System::ThrowNullReferenceException();
        if (index >= list->get_Count())
            return false;
        destination = list->get_Item(index);
        return true;
    }
};

class DictionaryUtil
{
public:
    template<class K, class V>
    static void AddOrReplace(const System::Ref<System::Dictionary<K, V>>& dictionary, const K& key, const V& value)
    {
        if (!dictionary.Get())
            System::ThrowNullReferenceException();
        if (dictionary->ContainsKey(key))
            dictionary->set_Item(key, value);
        else
            dictionary->Add(key, value);
    }
};

class GameGeneric
{
public:
    // The object in the field, made with its parameterless constructor first when the field is empty.
    template<class T>
    static System::Ref<T> GetOrCreate(System::Ref<T>& field)
    {
        if (!field.Get())
            field = System::New<T>();
        return field;
    }
};
} // namespace Game
