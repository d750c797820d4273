#pragma once
// System.Text.RegularExpressions over PCRE2's 16-bit library: a pattern is matched against the
// UTF-16 code units of a string, so every index and length is in code units, as the class library
// gives them. Each Regex carries a match limit (PCRE2's count of backtracking steps); a search that
// exceeds it throws RegexMatchTimeoutException instead of running on.
//
// Supported options: IgnoreCase, Multiline, ExplicitCapture, Compiled (ignored: patterns are always
// compiled to machine code when the platform allows), Singleline, IgnorePatternWhitespace,
// CultureInvariant (ignored) and ECMAScript (ignored); RightToLeft throws NotSupportedException.
// Named groups are numbered in the order they appear, with the unnamed ones.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace System
{
class TimeoutException : public SystemException
{
    ZORVO_CLASS(TimeoutException, SystemException)
    const char* DefaultMessage() const override;
};
} // namespace System

namespace System::Text::RegularExpressions
{
enum class RegexOptions : int32_t
{
    None = 0,
    IgnoreCase = 1,
    Multiline = 2,
    ExplicitCapture = 4,
    Compiled = 8,
    Singleline = 16,
    IgnorePatternWhitespace = 32,
    RightToLeft = 64,
    ECMAScript = 256,
    CultureInvariant = 512,
};
constexpr RegexOptions operator|(RegexOptions a, RegexOptions b)
{
    return static_cast<RegexOptions>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

class Regex;
class Match;
class Group;

class RegexMatchTimeoutException final : public TimeoutException
{
    ZORVO_CLASS(RegexMatchTimeoutException, TimeoutException)
    const char* DefaultMessage() const override;
};

// One capture group of a match. Value is cut from the input on first use.
class Group : public Object
{
    ZORVO_CLASS(Group, Object)
    bool get_Success() const { return m_Index >= 0; }
    // 0 (and Length 0, Value empty) for a group that did not take part in the match.
    int32_t get_Index() const { return m_Index < 0 ? 0 : m_Index; }
    int32_t get_Length() const { return m_Length; }
    Ref<String> get_Value();
    Ref<String> ToString() override { return get_Value(); }

    Ref<String> m_Text;
    Ref<String> m_Value;
    int32_t m_Index = -1;
    int32_t m_Length = 0;
};

class GroupCollection final : public Object
{
    ZORVO_CLASS(GroupCollection, Object)
    int32_t get_Count() const;
    // A number outside the pattern's groups, or an unknown name, gives a group that did not succeed.
    Ref<Group> get_Item(int32_t groupNumber);
    Ref<Group> get_Item(const Ref<String>& groupName);
    Ref<Group> operator[](int32_t groupNumber) { return get_Item(groupNumber); }
    Ref<Group> operator[](const Ref<String>& groupName) { return get_Item(groupName); }

    Ref<Regex> m_Regex;
    std::vector<Ref<Group>> m_Groups; // group 0 is the whole match, as a group of its own
};

class Match final : public Group
{
    ZORVO_CLASS(Match, Group)
    // The match that failed (Success false); shared.
    static Ref<Match> get_Empty();
    Ref<GroupCollection> get_Groups();
    // The next match after this one (from its end; one unit further after an empty match).
    Ref<Match> NextMatch();
    // The replacement text with $ substitutions made for this match.
    Ref<String> Result(const Ref<String>& replacement);

    Ref<Regex> m_Regex;
    Ref<GroupCollection> m_Groups;
    std::vector<int32_t> m_Spans; // start, end per group; -1 for a group that did not take part
    int32_t m_TextPos = 0;        // where the next search begins
};

class MatchCollection final : public Object
{
    ZORVO_CLASS(MatchCollection, Object)
    int32_t get_Count() const { return static_cast<int32_t>(m_Matches.size()); }
    // ArgumentOutOfRangeException outside [0, Count).
    Ref<Match> get_Item(int32_t index) const;
    Ref<Match> operator[](int32_t index) const { return get_Item(index); }
    auto begin() const { return m_Matches.begin(); }
    auto end() const { return m_Matches.end(); }

    std::vector<Ref<Match>> m_Matches;
};

using MatchEvaluator = Func<Ref<String>, Ref<Match>>;
using MatchRef = Ref<Match>;

class Regex final : public Object
{
    ZORVO_CLASS(Regex, Object)
    // PCRE2's own default: ten million steps.
    static constexpr uint32_t kDefaultMatchLimit = 10000000u;

    // ArgumentNullException for a null pattern, ArgumentException (with PCRE2's message and the
    // offset) for one that does not compile, ArgumentOutOfRangeException for unknown options.
    static Ref<Regex> New(const Ref<String>& pattern, RegexOptions options = RegexOptions::None,
                          uint32_t matchLimit = kDefaultMatchLimit);
    void Ctor(const Ref<String>& pattern, RegexOptions options, uint32_t matchLimit);

    Ref<String> ToString() override { return m_Pattern; }
    RegexOptions get_Options() const { return m_Options; }
    uint32_t get_MatchLimit() const { return m_MatchLimit; }
    // The number of capture groups, group 0 (the whole match) included.
    int32_t GroupCount() const;
    // The number of a named group, -1 when there is none.
    int32_t GroupNumberFromName(const Ref<String>& name) const;
    Ref<Array<Ref<String>>> GetGroupNames() const;

    bool IsMatch(const Ref<String>& input);
    bool IsMatch(const Ref<String>& input, int32_t startat);
    MatchRef Match(const Ref<String>& input);
    MatchRef Match(const Ref<String>& input, int32_t startat);
    Ref<MatchCollection> Matches(const Ref<String>& input);
    Ref<MatchCollection> Matches(const Ref<String>& input, int32_t startat);
    // $n, ${name}, $$, $&, $`, $', $+ and $_ in the replacement; count -1: every match.
    Ref<String> Replace(const Ref<String>& input, const Ref<String>& replacement, int32_t count = -1);
    Ref<String> Replace(const Ref<String>& input, const Ref<MatchEvaluator>& evaluator, int32_t count = -1);
    Ref<Array<Ref<String>>> Split(const Ref<String>& input);

    static bool IsMatch(const Ref<String>& input, const Ref<String>& pattern, RegexOptions options = RegexOptions::None);
    static MatchRef Match(const Ref<String>& input, const Ref<String>& pattern,
                          RegexOptions options = RegexOptions::None);
    static Ref<String> Replace(const Ref<String>& input, const Ref<String>& pattern, const Ref<String>& replacement,
                               RegexOptions options = RegexOptions::None);
    // Escapes \, *, +, ?, |, {, [, (, ), ^, $, ., #, blanks and the line and tab characters.
    static Ref<String> Escape(const Ref<String>& text);

    // Internal: one search from startat; fills spans (two per group) and answers whether it matched.
    bool Search(const Ref<String>& input, int32_t startat, std::vector<int32_t>& spans);
    MatchRef MakeMatch(const Ref<String>& input, std::vector<int32_t>&& spans);
    MatchRef Run(const Ref<String>& input, int32_t startat);
    // Replaces up to count matches (all when negative): `appendPiece(out, spans)` appends what
    // stands for each and may take the spans. The input itself when nothing matched.
    template<class AppendPiece>
    Ref<String> ReplaceMatches(const Ref<String>& input, int32_t count, AppendPiece appendPiece);

    struct Compiled;
    std::shared_ptr<Compiled> m_Code;
    Ref<String> m_Pattern;
    RegexOptions m_Options = RegexOptions::None;
    uint32_t m_MatchLimit = kDefaultMatchLimit;
};
} // namespace System::Text::RegularExpressions
