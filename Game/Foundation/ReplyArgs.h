#pragma once
// Arguments of recorded calls as text, for the bodies of seams (ReplySink.h): numbers in decimal,
// booleans as true/false, texts quoted (zero fill units dropped), dates as OLE automation days,
// records as {field, ...} in field order, arrays and vectors as [entry, ...].

#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Records/Record.h"
#include "Platform/Managed/DateTime.h"

#include <charconv>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace Game
{
std::string SeamText(const System::Ref<System::String>& text);
std::string SeamQuoted(std::string_view text);
std::string SeamDouble(double v);
// Bytes as lower-case hex, two digits each, no separators.
std::string SeamBytes(const uint8_t* bytes, size_t count);
// Argument texts already formed, as one list: "[a, b]".
std::string SeamJoin(const std::vector<std::string>& parts);

template<class T>
std::string SeamArg(const T& v);

template<class T>
std::string SeamList(const T& entries)
{
    std::string s = "[";
    bool first = true;
    for (const auto& e : entries)
    {
        if (!first)
            s += ", ";
        first = false;
        s += SeamArg(e);
    }
    return s + "]";
}

template<class T>
struct SeamIsVector : std::false_type
{
};
template<class E, class A>
struct SeamIsVector<std::vector<E, A>> : std::true_type
{
};
template<class T>
struct SeamIsArrayRef : std::false_type
{
};
template<class E>
struct SeamIsArrayRef<System::Ref<System::Array<E>>> : std::true_type
{
};

template<class T>
std::string SeamArg(const T& v)
{
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, System::Boolean>)
        return static_cast<bool>(v) ? "true" : "false";
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<int64_t>(v));
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return std::to_string(static_cast<int64_t>(v));
    else if constexpr (std::is_integral_v<T>)
        return std::to_string(static_cast<uint64_t>(v));
    else if constexpr (std::is_floating_point_v<T>)
        return SeamDouble(static_cast<double>(v));
    else if constexpr (std::is_same_v<T, System::Ref<System::String>>)
        return SeamText(v);
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return SeamQuoted(std::string_view(v));
    else if constexpr (std::is_same_v<T, System::DateTime>)
        return "date(" + SeamDouble(v.ToOADate()) + ")";
    else if constexpr (kIsRecord<T>)
    {
        std::string s = "{";
        bool first = true;
        v.VisitFields([&](const FieldMeta&, const char*, const auto& field) {
            if (!first)
                s += ", ";
            first = false;
            s += SeamArg(field);
        });
        return s + "}";
    }
    else if constexpr (SeamIsArrayRef<T>::value)
        return v ? SeamList(*v) : std::string("null");
    else if constexpr (SeamIsVector<T>::value)
        return SeamList(v);
    else
        static_assert(sizeof(T) == 0, "no text form for this argument type");
}

// Records one call with its arguments.
template<class... A>
void RecordCall(const char* controller, const char* operation, const A&... args)
{
    ReplySink::Record(controller, operation, std::vector<std::string>{SeamArg(args)...});
}
} // namespace Game

// Defines a seam class: its runtime class record and the reset that ReplySink::ResetSeams runs.
// The class derives from Singleton<Class> and declares ZORVO_CLASS. Use once in the seam's .cpp,
// inside namespace Game.
#define GAME_DEFINE_SEAM(Class)                                                                  \
    ZORVO_DEFINE_CLASS_IN(Class, "Assembly-CSharp.dll", "", #Class) {}                           \
    [[maybe_unused]] static const bool gSeamRegistered_##Class =                                 \
        (::Game::ReplySink::AddSeamReset(&Class::Release), true);

// Registers a controller's two resets: the seam reset that releases its singleton and the
// per-account reset that calls Reset on it when it is live (AccountResets::RegisterInstanceReset).
// Use once in the controller's .cpp, inside namespace Game.
#define GAME_REGISTER_CONTROLLER_RESETS(Class)                                                   \
    [[maybe_unused]] static const bool gControllerResets_##Class =                               \
        (::Game::ReplySink::AddSeamReset(&Class::Release),                                       \
         ::Game::AccountResets::RegisterInstanceReset<Class>(#Class), true)
