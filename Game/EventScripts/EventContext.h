#pragma once
// The encoding of an event script and the one context that carries the running script.
//
// A script is a stored effect-sequence row: its kind, its stages (six bytes: condition range, pass
// range, fail range; 255 = none) and two lists of int32 arrays, the conditions and the steps. Element
// 0 of a condition or step names its handler, elements 1 and up are parameters, kUnset marks a
// parameter that is not given.

#include "Game/Data/Rows/StoredRows.h"
#include "Game/Records/GameDelegates.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <deque>

namespace Game
{
using EventScriptRow = EffectSequenceRow;
using EventStage = EffectSequenceStep;
// source = Kind, scriptId = Value, kind = Marker (255 when cleared), sceneId, unitId = Value12.
using EventScriptRequest = BattleEffectRequest;

constexpr int32_t kScriptUnset = 2147483647;
inline bool ScriptUnset(int32_t v) { return v == kScriptUnset; }
// Unit, item, flag and scene ids are the low 16 bits of their parameter.
inline uint16_t ScriptLow16(int32_t v) { return static_cast<uint16_t>(v & 0xFFFF); }

// Run codes and report states (the runner acts on them).
enum : int32_t
{
    kScriptFree = 0,
    kScriptRunning = 1,
    kScriptWaiting = 2,
    kScriptStop = 3,
    kScriptBroken = 255,
};

// Raised inside condition and step handlers when the script's data is malformed (a list or array
// too short for a position that is read); the registry and the step table turn it into code 255.
struct ScriptDataError
{
};
[[noreturn]] void ThrowScriptDataError();

// A read-only view of one condition or step array.
class ScriptParams
{
public:
    ScriptParams() = default;
    ScriptParams(const int32_t* data, int32_t length) : m_Data(data), m_Length(length) {}
    int32_t Length() const { return m_Length; }
    bool Has(int32_t i) const { return static_cast<uint32_t>(i) < static_cast<uint32_t>(m_Length); }
    int32_t operator[](int32_t i) const
    {
        if (!Has(i)) [[unlikely]]
            ThrowScriptDataError();
        return m_Data[i];
    }
    bool IsSet(int32_t i) const { return (*this)[i] != kScriptUnset; }
    const int32_t* Data() const { return m_Data; }

private:
    const int32_t* m_Data = nullptr;
    int32_t m_Length = 0;
};

// Entry i of a condition or step list; a missing list, an index beyond it or an empty array raises
// ScriptDataError.
inline ScriptParams ScriptEntry(const System::Ref<System::Array<EffectParamList>>& list, int32_t i)
{
    const System::Array<EffectParamList>* lists = list.Get();
    if (!lists || static_cast<uint32_t>(i) >= static_cast<uint32_t>(lists->GetLength())) [[unlikely]]
        ThrowScriptDataError();
    const System::Array<int32_t>* values = lists->Data()[i].values.Get();
    if (!values || values->GetLength() < 1) [[unlikely]]
        ThrowScriptDataError();
    return ScriptParams(values->Data(), values->GetLength());
}

// Watches script runs (the script tool's trace). At most one is installed; the runner, the registry
// and the step table tell it each condition tested, each step executed and each report written.
class EventScriptObserver
{
public:
    virtual ~EventScriptObserver() = default;
    // A condition array with handler id `id` answered `result`; `code` is the run code after it.
    virtual void OnCondition(int32_t id, bool result, int32_t code) = 0;
    // Step `index` (handler `handler`, -1 when its array could not be read) ran at nesting depth
    // `depth`; the run code and report state after it.
    virtual void OnStep(int32_t index, int32_t handler, int32_t depth, int32_t code, uint8_t state) = 0;
    // A report's payload, handed over before it is sent.
    virtual void OnReport(uint8_t main, uint8_t sub, const uint8_t* payload, int32_t length) = 0;

    static EventScriptObserver* Current() { return s_Current; }
    // Installs (null: removes) the observer.
    static void Install(EventScriptObserver* observer) { s_Current = observer; }

private:
    static inline EventScriptObserver* s_Current = nullptr;
};

class EventContext
{
public:
    EventContext();
    ~EventContext();
    EventContext(const EventContext&) = delete;
    EventContext& operator=(const EventContext&) = delete;

    EventScriptRow row{};
    GameObjectRef target;
    uint16_t depth = 0;
    uint8_t stageIndex = 0;
    uint8_t choice = 0;
    int32_t resumeStage = -1;
    float startTime = 0;
    uint8_t state = 0;
    EventScriptRequest request{};
    int32_t code = 0;
    int32_t awaitedWindow = -1;
    std::deque<uint8_t> pendingSteps;
    bool announced = false;

    // Every field but the row back to its reset value.
    void Reset();
    // False (nothing changes) while a script is loaded; a request of kind 0 fixes report state 4.
    bool LoadRequest(ZorvoEngine::GameObject* target, const EventScriptRow& row, const EventScriptRequest& request);
    // Builds the request record (scene = the player's current map); no state 4 here.
    bool Load(ZorvoEngine::GameObject* target, const EventScriptRow& row, uint8_t source, uint8_t kind, uint16_t unitId);
    void EnqueueStep(uint8_t index) { pendingSteps.push_back(index); }
    // The oldest queued index; 255 when none is queued.
    int32_t NextStep()
    {
        if (pendingSteps.empty())
            return 255;
        const uint8_t index = pendingSteps.front();
        pendingSteps.pop_front();
        return index;
    }
    // code != 0; when busy it first writes the rate-limited busy diagnostic.
    bool IsBusy();
    // At most one diagnostic per 3 seconds of engine time; answers whether it wrote one.
    bool ReportBusy();
    int32_t GetCode() const { return code; }
    void SetCode(int32_t value) { code = value; }
    void SetRunning() { code = kScriptRunning; }
    bool IsWaiting() const { return code == kScriptWaiting; }
    uint8_t GetState() const { return state; }
    void SetState(uint8_t value) { state = value; }
    // Report state 1 unless the script is a kind-0 request (state 4 is sticky).
    void MarkForReport()
    {
        if (state != 4)
            state = 1;
    }
    uint8_t GetRequestSource() const { return request.Kind; }
    int32_t GetRequestScriptId() const { return request.Value; }
};
} // namespace Game
