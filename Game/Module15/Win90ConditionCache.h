#pragma once
// The current values of the day-task conditions under integer keys: values computed from the
// player state and the bag, the module-15 counter 18 the server sends, and the 16-bit values of
// the module-4 cache, which stay unresolved (tag 255) while their query is outstanding.

#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
struct CondValue
{
    uint8_t tag = 0;
    int32_t value = 0;
    CondValue() = default;
    CondValue(uint8_t t, int32_t v) : tag(t), value(v) {}
    bool IsUnresolved() const { return tag == kUnresolved; }
    static constexpr uint8_t kUnresolved = 255;
};

class Win90ConditionCache
{
public:
    static constexpr int32_t kCounterKey = 1810;

    // Conditions without a first parameter: kinds 1, 6, 14 and others computed and stored; kind 10
    // read from the counter (asked of the server while it is not known).
    CondValue GetPlayerValue(uint8_t kind, uint16_t target);
    // Count conditions (first parameter a): computed and stored when refresh is set, then read.
    CondValue GetCount(uint8_t kind, uint8_t a, bool refresh);
    // Kind 16: a = 2 asks the module-4 store of (4,114), a = 3 that of (4,119), for id b.
    CondValue GetQueried(uint8_t kind, uint8_t a, uint8_t b, bool query);
    void OnQueryReply(uint8_t a, bool ok, uint8_t id, uint16_t value);
    void Set(int32_t key, CondValue value) { values[key] = value; }
    bool HasPending() const { return !pending.empty(); }
    const std::vector<uint8_t>& Pending() const { return pending; }
    bool TryGet(int32_t key, CondValue& value) const;

private:
    void Ask(uint8_t a, uint8_t id);

    std::map<int32_t, CondValue> values;
    std::vector<uint8_t> pending;
};
} // namespace Game
