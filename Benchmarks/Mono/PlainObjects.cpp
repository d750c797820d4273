#include "Benchmarks/Mono/PlainObjects.h"

namespace
{
struct PlainCounter final : PlainBase
{
    int count = 0;
    void Update() override { ++count; }
};
} // namespace

std::unique_ptr<PlainBase> MakePlainCounter() { return std::make_unique<PlainCounter>(); }
