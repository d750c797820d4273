#pragma once
// Text helpers of the game that work on a text alone: the formulas of description texts (value
// tags between at-signs, integer arithmetic between hash signs, formatted tags between per-cent
// signs).

#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class GameUtil
{
public:
    // Value tags, then the first expression, then formatted tags.
    static System::Ref<System::String> ResolveFormula(const System::Ref<System::String>& text);
    static System::Ref<System::String> ResolveValueTags(const System::Ref<System::String>& text, int32_t start);
    static System::Ref<System::String> EvaluateFirstExpression(const System::Ref<System::String>& text, int32_t start);
    static System::Ref<System::String> ResolvePercentTags(const System::Ref<System::String>& text, int32_t start);
    // The first expression of the text evaluated and read as an integer (0 when it is none).
    static int32_t EvaluateNumber(const System::Ref<System::String>& text);
    // Parentheses first, then multiplication and division, then addition and subtraction.
    static System::Ref<System::String> EvaluateExpression(const System::Ref<System::String>& expr, int32_t start);
    static System::Ref<System::String> ApplyOperators(const System::Ref<System::String>& expr, bool multiplicative);
    // Type 1: 1, type 2: the value, others 0.
    static int32_t ResolveTagValue(int32_t type, int32_t value);
    // Type 2: the value with its sign, type 1: the fixed word, others the empty text.
    static System::Ref<System::String> FormatPercentTag(int32_t type, int32_t value);

    // The most substitutions one pass makes; a text that needs more is returned as far as it got.
    static constexpr int32_t kMaxFormulaSteps = 4096;
};
} // namespace Game
