#pragma once
// Kill safety of a store, shown with a real process: a writer child saves one numbered version
// after another and is killed with SIGKILL at a random moment inside one of them; the caller then
// reads the store back as the next run would and checks it holds a version whole.

#include <cstdint>
#include <functional>
#include <string>

namespace KilledSaves
{
// The versions a kill can leave: every save up to `finished` returned before the kill; the saves
// the writer reported after that (up to `reported`) and the one it was inside may be there too.
struct Window
{
    uint32_t finished = 0;
    uint32_t reported = 0;
    // True when some version from finished to reported + 1 matches.
    bool Holds(const std::function<bool(uint32_t)>& matches) const;
    std::string ToString() const;
};

struct Plan
{
    int rounds = 8;
    uint32_t seed = 83;
    // The kill comes after 1 to maxSavesBefore saves, then up to maxDelayMicros into the next one.
    int maxSavesBefore = 6;
    int maxDelayMicros = 3000;
};

// For each round: forks a writer that runs setUp() once and then save(n) for n = 1000 x (round + 1),
// the next, ... for ever, reporting each save that returned; kills it; then runs check(window) in
// this process. False (and the reason in error) when a writer cannot be started or stops by itself
// (a save that throws stops it).
bool Run(const Plan& plan, const std::function<void()>& setUp, const std::function<void(uint32_t)>& save,
         const std::function<void(const Window&)>& check, std::string* error);
} // namespace KilledSaves
