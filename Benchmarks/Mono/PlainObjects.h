#pragma once
// Plain C++ objects with a virtual Update, made in their own translation unit so that the calls
// in the benchmark stay real virtual calls: with the derived class in sight the compiler proves the
// only override and inlines it, which measures an increment, not a call.
#include <memory>

struct PlainBase
{
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};

std::unique_ptr<PlainBase> MakePlainCounter();
