#include "Game/Text/GameUtil.h"

#include "Game/Text/GameText.h"

#include <string>

namespace Game
{
using namespace System;

namespace
{
using Text = std::u16string;

std::u16string Decimal(int32_t v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

size_t After(int32_t start) { return start < 0 ? 0 : static_cast<size_t>(start) + 1; }

bool IsOperator(char16_t c) { return c == u'+' || c == u'-' || c == u'*' || c == u'/'; }

// A plus or minus sign at the start of the expression or right after another operator or an
// opening parenthesis belongs to the number that follows it.
bool IsSign(const Text& s, size_t i)
{
    if (s[i] != u'-' && s[i] != u'+')
        return false;
    size_t j = i;
    while (j > 0 && (s[j - 1] == u' ' || s[j - 1] == u'\t'))
        --j;
    return j == 0 || IsOperator(s[j - 1]) || s[j - 1] == u'(';
}

int32_t Apply(char16_t op, int32_t a, int32_t b)
{
    // 32-bit arithmetic that wraps instead of overflowing.
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (op)
    {
    case u'*': return static_cast<int32_t>(ua * ub);
    case u'/':
        if (b == 0)
            return 0;
        if (a == INT32_MIN && b == -1)
            return INT32_MIN;
        return a / b;
    case u'+': return static_cast<int32_t>(ua + ub);
    default: return static_cast<int32_t>(ua - ub);
    }
}

Text ApplyOperatorsIn(Text s, bool multiplicative)
{
    for (int32_t step = 0; step < GameUtil::kMaxFormulaSteps; ++step)
    {
        size_t leftStart = 0, op = Text::npos, rightEnd = s.size();
        for (size_t i = 0; i < s.size(); ++i)
        {
            if (!IsOperator(s[i]) || IsSign(s, i))
                continue;
            const bool ours = (s[i] == u'*' || s[i] == u'/') == multiplicative;
            if (op != Text::npos)
            {
                rightEnd = i;
                break;
            }
            if (ours)
                op = i;
            else
                leftStart = i + 1;
        }
        if (op == Text::npos)
            return s;
        const int32_t left = GameText::ParseIntOrZero(std::u16string_view(s).substr(leftStart, op - leftStart));
        const int32_t right = GameText::ParseIntOrZero(std::u16string_view(s).substr(op + 1, rightEnd - op - 1));
        s.replace(leftStart, rightEnd - leftStart, Decimal(Apply(s[op], left, right)));
    }
    return s;
}

Text Flat(Text s) { return ApplyOperatorsIn(ApplyOperatorsIn(std::move(s), true), false); }

// Parentheses are evaluated innermost first, without recursion, so deep nesting costs no stack.
Text EvaluateIn(Text s, int32_t start)
{
    int32_t steps = 0;
    for (;;)
    {
        const size_t open = s.find(u'(', After(start));
        if (open == Text::npos)
            return Flat(std::move(s));
        int32_t depth = 0;
        size_t i = open + 1;
        for (; i < s.size(); ++i)
        {
            if (s[i] == u'(')
                ++depth;
            else if (s[i] == u')' && depth-- == 0)
                break;
        }
        if (i >= s.size())
            return s;
        for (;;)
        {
            if (++steps > GameUtil::kMaxFormulaSteps)
                return s;
            const size_t c = s.find(u')', open);
            const size_t o = s.rfind(u'(', c);
            s.replace(o, c - o + 1, Flat(s.substr(o + 1, c - o - 1)));
            if (o == open)
                break;
        }
        start = -1;
    }
}

template<class Resolve>
Text ResolveTags(Text s, int32_t start, char16_t delimiter, Resolve resolve)
{
    for (int32_t step = 0; step < GameUtil::kMaxFormulaSteps; ++step)
    {
        if (start >= 0 && s.size() < static_cast<size_t>(start))
            return s;
        const size_t b = s.find(delimiter, After(start));
        if (b == Text::npos)
            return s;
        const size_t e = s.find(delimiter, b + 1);
        if (e == Text::npos)
            return s;
        const std::u16string_view inside = std::u16string_view(s).substr(b + 1, e - b - 1);
        const size_t eq = inside.find(u'=');
        const int32_t type = GameText::ParseIntOrZero(inside.substr(0, eq));
        const int32_t value = eq == std::u16string_view::npos ? 0 : GameText::ParseIntOrZero(inside.substr(eq + 1));
        ReplaceAll(s, s.substr(b, e - b + 1), resolve(type, value));
        start = -1;
    }
    return s;
}

Text Units(const Ref<String>& text) { return text ? Text(text->View()) : Text(); }
} // namespace

Ref<String> GameUtil::ResolveFormula(const Ref<String>& text)
{
    return ResolvePercentTags(EvaluateFirstExpression(ResolveValueTags(text, -1), -1), -1);
}

Ref<String> GameUtil::ResolveValueTags(const Ref<String>& text, int32_t start)
{
    return String::New(ResolveTags(Units(text), start, u'@',
                                   [](int32_t type, int32_t value) { return Decimal(ResolveTagValue(type, value)); }));
}

Ref<String> GameUtil::ResolvePercentTags(const Ref<String>& text, int32_t start)
{
    return String::New(ResolveTags(Units(text), start, u'%', [](int32_t type, int32_t value) {
        return Text(FormatPercentTag(type, value)->View());
    }));
}

Ref<String> GameUtil::EvaluateFirstExpression(const Ref<String>& text, int32_t start)
{
    Text s = Units(text);
    const size_t b = s.find(u'#', After(start));
    if (b == Text::npos)
        return String::New(s);
    const size_t e = s.find(u'#', b + 1);
    if (e == Text::npos)
        return String::New(s);
    ReplaceAll(s, s.substr(b, e - b + 1), EvaluateIn(s.substr(b + 1, e - b - 1), -1));
    return String::New(s);
}

int32_t GameUtil::EvaluateNumber(const Ref<String>& text)
{
    return GameText::ParseIntOrZero(EvaluateFirstExpression(text, -1)->View());
}

Ref<String> GameUtil::EvaluateExpression(const Ref<String>& expr, int32_t start)
{
    return String::New(EvaluateIn(Units(expr), start));
}

Ref<String> GameUtil::ApplyOperators(const Ref<String>& expr, bool multiplicative)
{
    return String::New(ApplyOperatorsIn(Units(expr), multiplicative));
}

int32_t GameUtil::ResolveTagValue(int32_t type, int32_t value)
{
    if (type == 1)
        return 1;
    if (type == 2)
        return value;
    return 0;
}

Ref<String> GameUtil::FormatPercentTag(int32_t type, int32_t value)
{
    if (type == 2)
        return String::New((value >= 0 ? "+" : "") + std::to_string(value));
    if (type == 1)
        return String::New("max");
    return String::Empty();
}
} // namespace Game
