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
// The same object grown to a script behaviour's managed object: 64 bytes with the count where the
// script's first field lies, so that a loop over them reads as many bytes per call as a script pass.
std::unique_ptr<PlainBase> MakePlainCounterOfScriptSize();
