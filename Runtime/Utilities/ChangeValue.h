#pragma once

#include <type_traits>

// Sets the value; true when it was different, so that what depends on it is brought up to date only then.
template<class T>
bool ChangeValue(T& field, const std::type_identity_t<T>& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
