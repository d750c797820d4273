// A 200-character dialogue line with 20 colour tags revealed step by step (the typewriter's reveal:
// each step's text, a tag shown whole and a cut coloured span closed), against making the same
// substrings directly from cut points known beforehand.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/MainScreen/Dialogue/TypewriterText.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using Game::TypewriterReveal;

// Twenty coloured words of five letters between plain runs: 200 characters shown.
std::u16string ColouredLine()
{
    std::u16string line;
    for (int i = 0; i < 20; ++i)
    {
        line += u"plain ";
        line += u"<color=#F82323FF>";
        line += u"riders";
        line += TypewriterReveal::kCloseTag;
        line += u" held";
    }
    return line;
}

void BM_DialogueLineRevealed(benchmark::State& state)
{
    const std::u16string line = ColouredLine();
    TypewriterReveal reveal;
    size_t shown = 0;
    for (auto _ : state)
    {
        reveal.Start(line);
        while (reveal.Typing())
        {
            std::u16string text = reveal.Step();
            shown += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_DialogueLineRevealed);

// The baseline: the steps' cut points and whether each falls inside a coloured span, found once;
// each iteration only makes the substrings (closed where they cut a span).
void BM_DialogueSubstringsDirect(benchmark::State& state)
{
    const std::u16string line = ColouredLine();
    struct Cut
    {
        size_t length;
        bool inside;
    };
    std::vector<Cut> cuts;
    for (const std::u16string& text : TypewriterReveal::RevealSequence(line))
    {
        const bool inside = text.size() < line.size() && text.size() >= TypewriterReveal::kCloseTag.size() &&
                            std::u16string_view(text).substr(text.size() - TypewriterReveal::kCloseTag.size()) == TypewriterReveal::kCloseTag &&
                            line.compare(0, text.size(), text) != 0;
        cuts.push_back(Cut{inside ? text.size() - TypewriterReveal::kCloseTag.size() : text.size(), inside});
    }
    size_t shown = 0;
    for (auto _ : state)
    {
        for (const Cut& cut : cuts)
        {
            std::u16string text = line.substr(0, cut.length);
            if (cut.inside)
                text += TypewriterReveal::kCloseTag;
            shown += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_DialogueSubstringsDirect);
} // namespace

ZORVO_BENCHMARK_MAIN();
