#pragma once
// System.String: immutable UTF-16 text. Layout after the object header: 32-bit length, then that
// many UTF-16 code units (and a terminating zero unit that is not part of the text).

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace System
{
template<class T> class Array;
class Object;

// One argument of composite formatting: a number, a character, a boolean or an object.
struct FormatArg
{
    enum Kind : uint8_t { kNull, kInt, kUInt, kDouble, kFloat, kBool, kChar, kObject, kEnum };
    Kind kind = kNull;
    uint8_t bytes = 8; // width of an integer (hexadecimal formats)
    union
    {
        int64_t i;
        uint64_t u;
        double d;
        float f;
        bool b;
        char16_t c;
    };
    Object* object = nullptr;       // borrowed for the duration of the call
    ClassInfo* enumClass = nullptr; // kEnum: the enumeration; the value is in u

    FormatArg() : i(0) {}
    FormatArg(std::nullptr_t) : i(0) {}
    FormatArg(bool v) : kind(kBool), b(v) {}
    FormatArg(char16_t v) : kind(kChar), c(v) {}
    FormatArg(int8_t v) : kind(kInt), bytes(1), i(v) {}
    FormatArg(int16_t v) : kind(kInt), bytes(2), i(v) {}
    FormatArg(int32_t v) : kind(kInt), bytes(4), i(v) {}
    FormatArg(int64_t v) : kind(kInt), i(v) {}
    FormatArg(long long v) : kind(kInt), i(v) {}
    FormatArg(uint8_t v) : kind(kUInt), bytes(1), u(v) {}
    FormatArg(uint16_t v) : kind(kUInt), bytes(2), u(v) {}
    FormatArg(uint32_t v) : kind(kUInt), bytes(4), u(v) {}
    FormatArg(uint64_t v) : kind(kUInt), u(v) {}
    FormatArg(unsigned long long v) : kind(kUInt), u(v) {}
    FormatArg(float v) : kind(kFloat), f(v) {}
    FormatArg(double v) : kind(kDouble), d(v) {}
    // A raw pointer (a C++ text among them) would convert to bool and print "True": refused, so a
    // text goes in as a String.
    template<class T>
    FormatArg(T*) = delete;
    template<class T>
    FormatArg(const Ref<T>& r) : kind(kObject), i(0), object(r.GetObject())
    {
    }
    template<class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    FormatArg(E e)
        : kind(kEnum), u(static_cast<uint64_t>(static_cast<std::underlying_type_t<E>>(e))), enumClass(EnumClassOf<E>())
    {
    }
};

class String final : public Object
{
    ZORVO_CLASS(String, Object)

    // Construction from C++ text.
    static Ref<String> New(const char* utf8);
    static Ref<String> New(std::string_view utf8);
    static Ref<String> New(const char16_t* units, int32_t length);
    static Ref<String> New(std::u16string_view units) { return New(units.data(), static_cast<int32_t>(units.size())); }
    // A string of the given length, filled by the caller before it is shared.
    static Ref<String> Allocate(int32_t length);
    static Ref<String> Empty();

    int32_t Length() const noexcept { return m_Length; }
    int32_t get_Length() const noexcept { return m_Length; }
    const char16_t* Chars() const noexcept { return &m_FirstChar; }
    char16_t* MutableChars() noexcept { return &m_FirstChar; }
    std::u16string_view View() const noexcept { return {Chars(), static_cast<size_t>(m_Length)}; }
    // Throws IndexOutOfRangeException outside [0, Length).
    char16_t operator[](int32_t index) const;
    char16_t get_Chars(int32_t index) const { return (*this)[index]; }

    // UTF-8 of the text; lone surrogates become U+FFFD. ok (when given) is false for such input.
    std::string ToUtf8(bool* ok = nullptr) const;

    // Managed operations of System.String.
    Ref<String> ToString() override;
    bool Equals(const Ref<Object>& other) override;
    int32_t GetHashCode() override;
    bool EqualsString(const String* other) const noexcept;

    Ref<String> Substring(int32_t start) const;
    Ref<String> Substring(int32_t start, int32_t length) const;
    int32_t IndexOf(char16_t c, int32_t start = 0) const;
    int32_t IndexOf(const Ref<String>& value, int32_t start = 0) const;
    int32_t LastIndexOf(char16_t c) const;
    int32_t LastIndexOf(const Ref<String>& value) const;
    int32_t IndexOfAny(const Ref<Array<char16_t>>& chars, int32_t start = 0) const;
    bool Contains(const Ref<String>& value) const;
    bool StartsWith(const Ref<String>& value) const;
    bool EndsWith(const Ref<String>& value) const;
    Ref<String> Replace(char16_t oldChar, char16_t newChar) const;
    Ref<String> Replace(const Ref<String>& oldValue, const Ref<String>& newValue) const;
    Ref<String> Insert(int32_t start, const Ref<String>& value) const;
    Ref<String> Remove(int32_t start) const;
    Ref<String> Remove(int32_t start, int32_t count) const;
    Ref<String> ToUpper() const;
    Ref<String> ToLower() const;
    Ref<String> ToUpperInvariant() const { return ToUpper(); }
    Ref<String> ToLowerInvariant() const { return ToLower(); }
    Ref<String> Trim() const;
    Ref<String> Trim(const Ref<Array<char16_t>>& chars) const;
    Ref<String> TrimStart() const;
    Ref<String> TrimEnd() const;
    Ref<String> PadLeft(int32_t width, char16_t pad = u' ') const;
    Ref<String> PadRight(int32_t width, char16_t pad = u' ') const;
    Ref<Array<Ref<String>>> Split(const Ref<Array<char16_t>>& separators) const;
    Ref<Array<Ref<String>>> Split(char16_t separator) const;
    Ref<Array<Ref<String>>> Split(const Ref<Array<Ref<String>>>& separators, bool removeEmpty) const;
    Ref<Array<char16_t>> ToCharArray() const;

    static bool IsNullOrEmpty(const Ref<String>& s) noexcept { return !s.Get() || s->m_Length == 0; }
    static bool Equals(const Ref<String>& a, const Ref<String>& b) noexcept;
    static int32_t CompareOrdinal(const Ref<String>& a, const Ref<String>& b) noexcept;
    // Culture-insensitive comparison used for sorting: by code unit, null first.
    static int32_t Compare(const Ref<String>& a, const Ref<String>& b) noexcept { return CompareOrdinal(a, b); }
    int32_t CompareTo(const Ref<String>& other) const noexcept;
    static Ref<String> Concat(const Ref<String>& a, const Ref<String>& b);
    static Ref<String> Concat(const Ref<String>& a, const Ref<String>& b, const Ref<String>& c);
    static Ref<String> Concat(const Ref<Object>& a, const Ref<Object>& b);
    static Ref<String> Join(const Ref<String>& separator, const Ref<Array<Ref<String>>>& values);

    // Composite formatting: "{index[,alignment][:format]}" with "{{" and "}}" as braces.
    static Ref<String> FormatArgs(const Ref<String>& format, const FormatArg* args, int32_t count);
    static Ref<String> FormatArgs(std::u16string_view format, const FormatArg* args, int32_t count);
    template<class... A>
    static Ref<String> Format(const Ref<String>& format, const A&... a)
    {
        const FormatArg args[] = {FormatArg(a)..., FormatArg()};
        return FormatArgs(format, args, static_cast<int32_t>(sizeof...(A)));
    }
    template<class... A>
    static Ref<String> Format(std::u16string_view format, const A&... a)
    {
        const FormatArg args[] = {FormatArg(a)..., FormatArg()};
        return FormatArgs(format, args, static_cast<int32_t>(sizeof...(A)));
    }

    // Fields, for the class record: the length, then the first code unit.
    int32_t m_Length;
    char16_t m_FirstChar;
};

// Concatenation as script code writes it (a + b).
Ref<String> operator+(const Ref<String>& a, const Ref<String>& b);
// Text equality (not identity) for strings, as the managed == on strings.
bool operator==(const Ref<String>& a, const Ref<String>& b) noexcept;
bool operator==(const Ref<String>& a, std::u16string_view b) noexcept;

// Text of a value as ToString would give it (invariant culture).
Ref<String> ToStringOf(const FormatArg& arg, std::u16string_view format = {});

// UTF conversions.
std::u16string Utf8ToUtf16(std::string_view utf8);          // invalid bytes become U+FFFD
std::string Utf16ToUtf8(std::u16string_view utf16, bool* ok = nullptr); // lone surrogates become U+FFFD

inline namespace Literals
{
// u"text"_s: a managed string from a literal.
inline Ref<String> operator""_s(const char16_t* s, size_t n) { return String::New(s, static_cast<int32_t>(n)); }
inline Ref<String> operator""_s(const char* s, size_t n) { return String::New(std::string_view(s, n)); }
} // namespace Literals

// Name of an enumeration value (or its number), as Enum.ToString gives it.
Ref<String> EnumToString(ClassInfo* enumClass, uint64_t value);

} // namespace System
