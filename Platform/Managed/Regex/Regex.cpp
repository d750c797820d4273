#include "Platform/Managed/Regex/Regex.h"

#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Runtime.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <string>

ZORVO_DEFINE_ENUM(System::Text::RegularExpressions::RegexOptions, "System.dll", "System.Text.RegularExpressions",
                  "RegexOptions")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(IgnoreCase)
    ZORVO_ENUM_VALUE(Multiline)
    ZORVO_ENUM_VALUE(ExplicitCapture)
    ZORVO_ENUM_VALUE(Compiled)
    ZORVO_ENUM_VALUE(Singleline)
    ZORVO_ENUM_VALUE(IgnorePatternWhitespace)
    ZORVO_ENUM_VALUE(RightToLeft)
    ZORVO_ENUM_VALUE(ECMAScript)
    ZORVO_ENUM_VALUE(CultureInvariant)
}

namespace System
{
ZORVO_DEFINE_CLASS_IN(TimeoutException, ZORVO_CORLIB, "System", "TimeoutException")
{
}
const char* TimeoutException::DefaultMessage() const { return "The operation has timed out."; }
} // namespace System

namespace System::Text::RegularExpressions
{
ZORVO_DEFINE_CLASS_IN(RegexMatchTimeoutException, "System.dll", "System.Text.RegularExpressions",
                      "RegexMatchTimeoutException")
{
}
const char* RegexMatchTimeoutException::DefaultMessage() const
{
    return "The RegEx engine has timed out while trying to match a pattern to an input string. This can occur for many "
           "reasons, including very large inputs or excessive backtracking caused by nested quantifiers, "
           "back-references and other factors.";
}

ZORVO_DEFINE_CLASS_IN(Group, "System.dll", "System.Text.RegularExpressions", "Group")
{
    ZORVO_METHOD(get_Success)
    ZORVO_METHOD(get_Index)
    ZORVO_METHOD(get_Length)
    ZORVO_METHOD(get_Value)
}
ZORVO_DEFINE_CLASS_IN(GroupCollection, "System.dll", "System.Text.RegularExpressions", "GroupCollection")
{
    ZORVO_METHOD(get_Count)
}
ZORVO_DEFINE_CLASS_IN(Match, "System.dll", "System.Text.RegularExpressions", "Match")
{
    ZORVO_METHOD(get_Groups)
    ZORVO_METHOD(NextMatch)
    ZORVO_METHOD(Result)
}
ZORVO_DEFINE_CLASS_IN(MatchCollection, "System.dll", "System.Text.RegularExpressions", "MatchCollection")
{
    ZORVO_METHOD(get_Count)
    ZORVO_METHOD(get_Item)
}
ZORVO_DEFINE_CLASS_IN(Regex, "System.dll", "System.Text.RegularExpressions", "Regex")
{
    ZORVO_METHOD(ToString)
    ZORVO_METHOD(GroupNumberFromName)
    ZORVO_METHOD(Escape)
}

namespace
{
PCRE2_SPTR Units(std::u16string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.data()); }

[[noreturn]] void ThrowMatchLimit() { Throw(New<RegexMatchTimeoutException>()); }

std::string ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, 256);
    return n > 0 ? Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(n)))
                 : std::string("error ") + std::to_string(code);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
} // namespace

struct Regex::Compiled
{
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    int32_t captureCount = 0;
    std::vector<std::pair<std::u16string, int32_t>> names;

    ~Compiled()
    {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

// ---- Group, Match, collections ---------------------------------------------------------------------

Ref<String> Group::get_Value()
{
    if (!m_Value.Get())
        m_Value = m_Index < 0 || !m_Text.Get() ? String::Empty() : m_Text->Substring(m_Index, m_Length);
    return m_Value;
}

int32_t GroupCollection::get_Count() const { return static_cast<int32_t>(m_Groups.size()); }

Ref<Group> GroupCollection::get_Item(int32_t groupNumber)
{
    if (groupNumber >= 0 && groupNumber < get_Count())
        return m_Groups[static_cast<size_t>(groupNumber)];
    return New<Group>();
}

Ref<Group> GroupCollection::get_Item(const Ref<String>& groupName)
{
    const int32_t number = m_Regex.Get() ? m_Regex->GroupNumberFromName(groupName) : -1;
    return get_Item(number);
}

Ref<Match> Match::get_Empty()
{
    static Ref<Match>* empty = [] {
        auto* m = new Ref<Match>(New<Match>());
        (*m)->m_Text = String::Empty();
        return m;
    }();
    return *empty;
}

Ref<GroupCollection> Match::get_Groups()
{
    if (!m_Groups.Get())
    {
        m_Groups = New<GroupCollection>();
        m_Groups->m_Regex = m_Regex;
        for (size_t i = 0; i + 1 < m_Spans.size(); i += 2)
        {
            Ref<Group> g = New<Group>();
            g->m_Text = m_Text;
            if (m_Spans[i] >= 0)
            {
                g->m_Index = m_Spans[i];
                g->m_Length = m_Spans[i + 1] - m_Spans[i];
            }
            m_Groups->m_Groups.push_back(g);
        }
    }
    return m_Groups;
}

Ref<Match> Match::NextMatch()
{
    if (!m_Regex.Get() || m_Index < 0)
        return get_Empty();
    return m_Regex->Run(m_Text, m_TextPos);
}

Ref<Match> MatchCollection::get_Item(int32_t index) const
{
    if (index < 0 || index >= get_Count())
        ThrowArgumentOutOfRangeException("i");
    return m_Matches[static_cast<size_t>(index)];
}

// ---- Replacement patterns ----------------------------------------------------------------------------

namespace
{
// Parts of a replacement: literal text, or a reference (group number, or one of the specials).
enum : int32_t
{
    kPartLiteral = -1,
    kPartLeft = -2,
    kPartRight = -3,
    kPartLastGroup = -4,
    kPartInput = -5,
};
struct ReplacementPart
{
    int32_t kind;
    std::u16string text;
};

std::vector<ReplacementPart> ParseReplacement(Regex& regex, std::u16string_view r)
{
    std::vector<ReplacementPart> parts;
    std::u16string literal;
    auto flush = [&] {
        if (!literal.empty())
            parts.push_back({kPartLiteral, std::move(literal)});
        literal.clear();
    };
    auto reference = [&](int32_t kind) {
        flush();
        parts.push_back({kind, {}});
    };
    const int32_t groups = regex.GroupCount();
    size_t i = 0;
    while (i < r.size())
    {
        const char16_t c = r[i];
        if (c != u'$' || i + 1 >= r.size())
        {
            literal.push_back(c);
            ++i;
            continue;
        }
        const char16_t n = r[i + 1];
        if (n == u'$')
        {
            literal.push_back(u'$');
            i += 2;
        }
        else if (n == u'&')
            reference(0), i += 2;
        else if (n == u'`')
            reference(kPartLeft), i += 2;
        else if (n == u'\'')
            reference(kPartRight), i += 2;
        else if (n == u'+')
            reference(kPartLastGroup), i += 2;
        else if (n == u'_')
            reference(kPartInput), i += 2;
        else if (IsDigit(n))
        {
            size_t j = i + 1;
            int64_t number = 0;
            while (j < r.size() && IsDigit(r[j]))
            {
                number = std::min<int64_t>(number * 10 + (r[j] - u'0'), INT32_MAX);
                ++j;
            }
            if (number < groups)
            {
                reference(static_cast<int32_t>(number));
                i = j;
            }
            else
            {
                literal.push_back(u'$');
                ++i;
            }
        }
        else if (n == u'{')
        {
            const size_t close = r.find(u'}', i + 2);
            int32_t number = -1;
            if (close != std::u16string_view::npos && close > i + 2)
                number = regex.GroupNumberFromName(String::New(r.substr(i + 2, close - i - 2)));
            if (number >= 0)
            {
                reference(number);
                i = close + 1;
            }
            else
            {
                literal.push_back(u'$');
                ++i;
            }
        }
        else
        {
            literal.push_back(u'$');
            ++i;
        }
    }
    flush();
    return parts;
}

void AppendReplacement(std::u16string& out, const std::vector<ReplacementPart>& parts, std::u16string_view input,
                       const std::vector<int32_t>& spans)
{
    auto group = [&](size_t number) {
        const size_t k = number * 2;
        if (k + 1 < spans.size() && spans[k] >= 0)
            out.append(input.substr(static_cast<size_t>(spans[k]), static_cast<size_t>(spans[k + 1] - spans[k])));
    };
    for (const ReplacementPart& p : parts)
    {
        switch (p.kind)
        {
        case kPartLiteral: out.append(p.text); break;
        case kPartLeft: out.append(input.substr(0, static_cast<size_t>(spans[0]))); break;
        case kPartRight: out.append(input.substr(static_cast<size_t>(spans[1]))); break;
        case kPartLastGroup: group(spans.size() / 2 - 1); break;
        case kPartInput: out.append(input); break;
        default: group(static_cast<size_t>(p.kind)); break;
        }
    }
}

const Ref<String>& CheckInput(const Ref<String>& input)
{
    if (!input.Get())
        ThrowArgumentNullException("input");
    return input;
}

// Where the search after a match starts: its end, one unit further after an empty match; -1 when
// an empty match ended the input.
int32_t NextStart(const std::vector<int32_t>& spans, int32_t length)
{
    if (spans[1] > spans[0])
        return spans[1];
    return spans[1] >= length ? -1 : spans[1] + 1;
}
} // namespace

Ref<String> Match::Result(const Ref<String>& replacement)
{
    if (!replacement.Get())
        ThrowArgumentNullException("replacement");
    if (!m_Regex.Get())
        ThrowNotSupportedException("Result cannot be called on a failed Match.");
    std::u16string out;
    AppendReplacement(out, ParseReplacement(*m_Regex, replacement->View()), m_Text->View(), m_Spans);
    return String::New(out);
}

// ---- Regex -----------------------------------------------------------------------------------------

Ref<Regex> Regex::New(const Ref<String>& pattern, RegexOptions options, uint32_t matchLimit)
{
    return System::New<Regex>(pattern, options, matchLimit);
}

void Regex::Ctor(const Ref<String>& pattern, RegexOptions options, uint32_t matchLimit)
{
    if (!pattern.Get())
        ThrowArgumentNullException("pattern");
    const int32_t bits = static_cast<int32_t>(options);
    if (bits & ~0x3FF)
        ThrowArgumentOutOfRangeException("options");
    if (bits & static_cast<int32_t>(RegexOptions::RightToLeft))
        ThrowNotSupportedException("RegexOptions.RightToLeft is not supported.");
    uint32_t flags = PCRE2_UCP;
    if (bits & static_cast<int32_t>(RegexOptions::IgnoreCase))
        flags |= PCRE2_CASELESS;
    if (bits & static_cast<int32_t>(RegexOptions::Multiline))
        flags |= PCRE2_MULTILINE;
    if (bits & static_cast<int32_t>(RegexOptions::ExplicitCapture))
        flags |= PCRE2_NO_AUTO_CAPTURE;
    if (bits & static_cast<int32_t>(RegexOptions::Singleline))
        flags |= PCRE2_DOTALL;
    if (bits & static_cast<int32_t>(RegexOptions::IgnorePatternWhitespace))
        flags |= PCRE2_EXTENDED;

    int error = 0;
    PCRE2_SIZE offset = 0;
    const std::u16string_view text = pattern->View();
    pcre2_code* code = pcre2_compile(Units(text), text.size(), flags, &error, &offset, nullptr);
    if (!code)
    {
        const std::string message = "parsing \"" + pattern->ToUtf8() + "\" - " + ErrorText(error) + " at offset " +
                                    std::to_string(offset);
        ThrowArgumentException(message.c_str(), "pattern");
    }
    auto compiled = std::make_shared<Compiled>();
    compiled->code = code;
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // without machine code the interpreter runs it
    compiled->context = pcre2_match_context_create(nullptr);
    if (!compiled->context)
        ThrowWithMessage(OutOfMemoryException::StaticClass(), "Out of memory.");
    pcre2_set_match_limit(compiled->context, matchLimit);
    pcre2_set_depth_limit(compiled->context, matchLimit);

    uint32_t captures = 0, nameCount = 0, entrySize = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &nameCount);
    pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
    pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
    compiled->captureCount = static_cast<int32_t>(captures);
    for (uint32_t i = 0; i < nameCount; ++i)
    {
        const char16_t* entry = reinterpret_cast<const char16_t*>(table) + static_cast<size_t>(i) * entrySize;
        compiled->names.emplace_back(std::u16string(entry + 1), static_cast<int32_t>(entry[0]));
    }
    m_Code = std::move(compiled);
    m_Pattern = pattern;
    m_Options = options;
    m_MatchLimit = matchLimit;
}

int32_t Regex::GroupCount() const { return m_Code ? m_Code->captureCount + 1 : 0; }

int32_t Regex::GroupNumberFromName(const Ref<String>& name) const
{
    if (!name.Get())
        ThrowArgumentNullException("name");
    const std::u16string_view n = name->View();
    if (!m_Code)
        return -1;
    for (const auto& [groupName, number] : m_Code->names)
        if (groupName == n)
            return number;
    if (!n.empty() && std::all_of(n.begin(), n.end(), IsDigit) && n.size() < 10)
    {
        int32_t number = 0;
        for (char16_t c : n)
            number = number * 10 + (c - u'0');
        if (number < GroupCount())
            return number;
    }
    return -1;
}

Ref<Array<Ref<String>>> Regex::GetGroupNames() const
{
    const int32_t count = GroupCount();
    Ref<Array<Ref<String>>> names = Array<Ref<String>>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<String> name = ToStringOf(FormatArg(i));
        for (const auto& [groupName, number] : m_Code->names)
            if (number == i)
                name = String::New(groupName);
        (*names)[i] = name;
    }
    return names;
}

bool Regex::Search(const Ref<String>& input, int32_t startat, std::vector<int32_t>& spans)
{
    const std::u16string_view text = input->View();
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(m_Code->code, nullptr);
    if (!data)
        ThrowWithMessage(OutOfMemoryException::StaticClass(), "Out of memory.");
    struct Free
    {
        pcre2_match_data* d;
        ~Free() { pcre2_match_data_free(d); }
    } free{data};
    int rc = pcre2_match(m_Code->code, Units(text), text.size(), static_cast<PCRE2_SIZE>(startat), 0, data,
                         m_Code->context);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(m_Code->code, Units(text), text.size(), static_cast<PCRE2_SIZE>(startat), PCRE2_NO_JIT, data,
                         m_Code->context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
        ThrowMatchLimit();
    if (rc < 0)
        ThrowInvalidOperationException(ErrorText(rc).c_str());
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    const size_t groups = static_cast<size_t>(GroupCount());
    spans.assign(groups * 2, -1);
    for (size_t g = 0; g < groups && g < static_cast<size_t>(rc); ++g)
    {
        if (ovector[2 * g] == PCRE2_UNSET)
            continue;
        const int32_t start = static_cast<int32_t>(ovector[2 * g]);
        const int32_t end = static_cast<int32_t>(ovector[2 * g + 1]);
        // \K inside a look-ahead can set the start after the end: keep the span well formed.
        spans[2 * g] = std::min(start, end);
        spans[2 * g + 1] = end;
    }
    return true;
}

MatchRef Regex::MakeMatch(const Ref<String>& input, std::vector<int32_t>&& spans)
{
    Ref<RegularExpressions::Match> m = System::New<RegularExpressions::Match>();
    m->m_Regex = Ref<Regex>(this);
    m->m_Text = input;
    m->m_Index = spans[0];
    m->m_Length = spans[1] - spans[0];
    m->m_TextPos = NextStart(spans, input->Length());
    m->m_Spans = std::move(spans);
    return m;
}

MatchRef Regex::Run(const Ref<String>& input, int32_t startat)
{
    std::vector<int32_t> spans;
    if (startat < 0 || !Search(input, startat, spans))
        return RegularExpressions::Match::get_Empty();
    return MakeMatch(input, std::move(spans));
}

bool Regex::IsMatch(const Ref<String>& input) { return IsMatch(input, 0); }

bool Regex::IsMatch(const Ref<String>& input, int32_t startat)
{
    CheckInput(input);
    if (startat < 0 || startat > input->Length())
        ThrowArgumentOutOfRangeException("startat");
    std::vector<int32_t> spans;
    return Search(input, startat, spans);
}

MatchRef Regex::Match(const Ref<String>& input) { return Match(input, 0); }

MatchRef Regex::Match(const Ref<String>& input, int32_t startat)
{
    CheckInput(input);
    if (startat < 0 || startat > input->Length())
        ThrowArgumentOutOfRangeException("startat");
    return Run(input, startat);
}

Ref<MatchCollection> Regex::Matches(const Ref<String>& input) { return Matches(input, 0); }

Ref<MatchCollection> Regex::Matches(const Ref<String>& input, int32_t startat)
{
    CheckInput(input);
    if (startat < 0 || startat > input->Length())
        ThrowArgumentOutOfRangeException("startat");
    Ref<MatchCollection> all = System::New<MatchCollection>();
    std::vector<int32_t> spans;
    int32_t at = startat;
    while (at >= 0 && Search(input, at, spans))
    {
        at = NextStart(spans, input->Length());
        all->m_Matches.push_back(MakeMatch(input, std::move(spans)));
    }
    return all;
}

template<class AppendPiece>
Ref<String> Regex::ReplaceMatches(const Ref<String>& input, int32_t count, AppendPiece appendPiece)
{
    const std::u16string_view text = input->View();
    std::u16string out;
    std::vector<int32_t> spans;
    int32_t at = 0, copied = 0;
    bool any = false;
    for (int32_t done = 0; count < 0 || done < count; ++done)
    {
        if (at < 0 || !Search(input, at, spans))
            break;
        any = true;
        out.append(text.substr(static_cast<size_t>(copied), static_cast<size_t>(spans[0] - copied)));
        at = NextStart(spans, input->Length());
        copied = spans[1];
        appendPiece(out, spans);
    }
    if (!any)
        return input;
    out.append(text.substr(static_cast<size_t>(copied)));
    return String::New(out);
}

Ref<String> Regex::Replace(const Ref<String>& input, const Ref<String>& replacement, int32_t count)
{
    CheckInput(input);
    if (!replacement.Get())
        ThrowArgumentNullException("replacement");
    const std::vector<ReplacementPart> parts = ParseReplacement(*this, replacement->View());
    const std::u16string_view text = input->View();
    return ReplaceMatches(input, count, [&](std::u16string& out, std::vector<int32_t>& spans) {
        AppendReplacement(out, parts, text, spans);
    });
}

Ref<String> Regex::Replace(const Ref<String>& input, const Ref<MatchEvaluator>& evaluator, int32_t count)
{
    CheckInput(input);
    if (!evaluator.Get())
        ThrowArgumentNullException("evaluator");
    return ReplaceMatches(input, count, [&](std::u16string& out, std::vector<int32_t>& spans) {
        Ref<String> piece = evaluator->Invoke(MakeMatch(input, std::move(spans)));
        if (piece.Get())
            out.append(piece->View());
    });
}

Ref<Array<Ref<String>>> Regex::Split(const Ref<String>& input)
{
    CheckInput(input);
    const std::u16string_view text = input->View();
    std::vector<Ref<String>> pieces;
    std::vector<int32_t> spans;
    int32_t at = 0, copied = 0;
    while (at >= 0 && Search(input, at, spans))
    {
        pieces.push_back(String::New(text.substr(static_cast<size_t>(copied), static_cast<size_t>(spans[0] - copied))));
        for (size_t g = 2; g + 1 < spans.size(); g += 2)
            if (spans[g] >= 0)
                pieces.push_back(String::New(
                    text.substr(static_cast<size_t>(spans[g]), static_cast<size_t>(spans[g + 1] - spans[g]))));
        copied = spans[1];
        at = NextStart(spans, input->Length());
    }
    pieces.push_back(String::New(text.substr(static_cast<size_t>(copied))));
    Ref<Array<Ref<String>>> result = Array<Ref<String>>::New(static_cast<int32_t>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = pieces[i];
    return result;
}

bool Regex::IsMatch(const Ref<String>& input, const Ref<String>& pattern, RegexOptions options)
{
    return New(pattern, options)->IsMatch(input);
}

MatchRef Regex::Match(const Ref<String>& input, const Ref<String>& pattern, RegexOptions options)
{
    return New(pattern, options)->Match(input);
}

Ref<String> Regex::Replace(const Ref<String>& input, const Ref<String>& pattern, const Ref<String>& replacement,
                           RegexOptions options)
{
    return New(pattern, options)->Replace(input, replacement);
}

Ref<String> Regex::Escape(const Ref<String>& text)
{
    if (!text.Get())
        ThrowArgumentNullException("str");
    std::u16string out;
    for (char16_t c : text->View())
    {
        switch (c)
        {
        case u'\\': case u'*': case u'+': case u'?': case u'|': case u'{': case u'[': case u'(': case u')':
        case u'^': case u'$': case u'.': case u'#': case u' ':
            out.push_back(u'\\');
            out.push_back(c);
            break;
        case u'\t': out.append(u"\\t"); break;
        case u'\n': out.append(u"\\n"); break;
        case u'\r': out.append(u"\\r"); break;
        case u'\f': out.append(u"\\f"); break;
        default: out.push_back(c); break;
        }
    }
    return String::New(out);
}
} // namespace System::Text::RegularExpressions
