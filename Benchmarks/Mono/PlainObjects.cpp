#include "Benchmarks/Mono/PlainObjects.h"

namespace
{
struct PlainCounter final : PlainBase
{
    int count = 0;
    void Update() override { ++count; }
};

struct PlainCounterOfScriptSize final : PlainBase
{
    char header[40] = {};
    int count = 0;
    char fields[12] = {};
    void Update() override { ++count; }
};
static_assert(sizeof(PlainCounterOfScriptSize) == 64);
} // namespace

std::unique_ptr<PlainBase> MakePlainCounter() { return std::make_unique<PlainCounter>(); }
std::unique_ptr<PlainBase> MakePlainCounterOfScriptSize() { return std::make_unique<PlainCounterOfScriptSize>(); }
