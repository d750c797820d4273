// Battle action records from random bytes through the effect sequences: each record is added to a
// sequence and queued on a player over fake targets, the kit runs a few frames, then the player is
// cut short (its steps' end states applied). Malformed records may raise the index error; nothing
// else may fail.
#include "Game/UI/Effects/TweenFx.h"
#include "Game/UI/Effects/TweenFxServices.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
class FuzzServices final : public Game::TweenFxServices
{
public:
    std::vector<TransformRef> targets;
    ModelRef model;
    TransformRef ResolveTarget(int32_t kind, int32_t id) override
    {
        if (kind < 1 || kind > 8 || id % 3 == 0)
            return nullptr;
        return targets[static_cast<size_t>(id) % targets.size()];
    }
    ModelRef GetModel(const TransformRef& t) override { return t.Get() == targets[0].Get() ? model : nullptr; }
    void ShowBubble(const ModelRef&, const System::Ref<System::String>&, int32_t, float) override {}
    void SetLayerByUnitType(const ModelRef&, int32_t) override {}
    void SetModelVisible(const ModelRef&, bool) override {}
    void SetUnitOfModelVisible(const ModelRef&, bool) override {}
    bool IsModelObjectActive(const ModelRef&) override { return true; }
    void AttachEffect(const ModelRef&, const System::Ref<System::Object>&) override {}
    void StopAttachedEffect(const ModelRef&) override {}
    void SetMoveSpeed(const ModelRef&, float) override {}
    void ResetMoveSpeed(const ModelRef&) override {}
    void WalkTo(const ModelRef&, uint16_t, ZorvoEngine::Vector3, float, std::function<void()> arrived) override
    {
        if (arrived)
            arrived();
    }
    void MoveModelTo(const ModelRef&, ZorvoEngine::Vector3) override {}
    void PlaceModelAt(const ModelRef&, ZorvoEngine::Vector3) override {}
    void SetPlayerModelFlag(uint8_t) override {}
    bool PlayerHasModelPart() override { return true; }
    void QueueTimedEventOnPlayer(int32_t, float) override {}
    void SetCameraFollowEnabled(bool) override {}
    void SetCameraFollowTarget(const TransformRef&) override {}
    void CameraFollowPlayer() override {}
    void SetCameraCullingLayer(int32_t) override {}
    void RestoreCameraCullingMask() override {}
    void SnapCameraToFollow() override {}
    uint16_t CurrentSceneId() override { return 1; }
    System::Ref<System::Object> SpawnEffect(int32_t, int32_t, const TransformRef&, ZorvoEngine::Vector3,
                                            ZorvoEngine::Vector3, float) override
    {
        return System::New<System::Object>();
    }
    void StopEffect(const System::Ref<System::Object>&) override {}
    std::vector<int32_t> EffectSubEvents(int32_t id) override { return {id, id >> 3}; }
    bool IsBattleRunning() override { return running; }
    void RunFirstList() override {}
    void RunSecondList() override {}
    float BattleSpeedFactor() override { return 1.5f; }
    void SetCellEffect(int32_t, int32_t, int32_t, int32_t) override {}
    void SpawnUnitEffect(int32_t, int32_t, int32_t, int32_t, ZorvoEngine::Vector3, ZorvoEngine::Vector3) override {}
    void ShakeCamera(int32_t, float) override {}
    void RecordStepWindow(int32_t) override {}
    void PauseBattleTween() override {}
    void PauseEffectPlayer() override {}
    void PlayEffectPlayer() override {}
    bool running = false;
};

// 40 bytes of numbers, then up to ten parameters of 4 bytes.
Game::BattleAction Record(const uint8_t*& p, const uint8_t* end)
{
    Game::BattleAction a{};
    auto take = [&](void* out, size_t n) {
        std::memset(out, 0, n);
        const size_t k = std::min<size_t>(n, static_cast<size_t>(end - p));
        std::memcpy(out, p, k);
        p += k;
    };
    take(&a.Kind, 2);
    take(&a.Sub, 2);
    for (int32_t* v : {&a.Value1, &a.Value2, &a.Value3, &a.Value4, &a.Value5, &a.Value6, &a.Value7})
        take(v, 4);
    take(&a.Byte1, 1);
    take(&a.Byte2, 1);
    take(&a.Byte3, 1);
    take(&a.Byte4, 1);
    take(&a.Byte5, 1);
    uint8_t count = 0;
    take(&count, 1);
    a.Byte1 %= 10;
    a.Byte2 %= 10;
    a.Byte3 %= 9;
    a.Byte4 %= 21;
    a.Value1 %= 5000; // keep the timeline short
    a.Params = System::Array<int32_t>::New(count % 11);
    for (int32_t i = 0; i < a.Params->GetLength(); ++i)
        take(&(*a.Params)[i], 4);
    return a;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzServices* services = [] {
        BehaviourTest::StartEngine();
        auto* s = new FuzzServices();
        for (int i = 0; i < 3; ++i)
            s->targets.push_back(System::New<ZorvoEngine::GameObject>(System::String::New("Target"))->get_transform());
        s->model = System::New<System::Object>();
        Game::SetTweenFxServices(s);
        return s;
    }();
    Tweening::Tweens::ResetForTests();
    Game::TweenFx::Release();
    services->running = size > 0 && (data[0] & 1);
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    System::Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
    System::Ref<Game::TweenFxPlayer> player = System::New<Game::TweenFxPlayer>();
    for (int n = 0; p < end && n < 16; ++n)
    {
        const Game::BattleAction a = Record(p, end);
        try
        {
            Game::TweenFx::Instance()->AddStep(sequence, a, nullptr);
            player->Play(a);
        }
        catch (const System::ManagedException& e)
        {
            if (e.Get()->GetClass() != System::IndexOutOfRangeException::StaticClass())
                std::abort();
        }
    }
    player->Start();
    for (int frame = 0; frame < 30; ++frame)
        Tweening::Tweens::Update(0.2f);
    try
    {
        player->Kill();
    }
    catch (const System::ManagedException& e)
    {
        if (e.Get()->GetClass() != System::IndexOutOfRangeException::StaticClass())
            std::abort();
    }
    Game::TweenFx::Instance()->ResetFollow();
    return 0;
}

#ifdef TWEEN_FX_SEEDS
// The seed writer: the tween rows of the project's tables (BattleActionTableRow as battle-sim's
// sample writes it), each row's actions in the harness's bytes, and every step kind the effects
// play (1-19) with each of its sub-kinds (1-7) on the units a battle names.
#include "Tests/Fuzz/GameState/TableFileRows.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
void Put(std::vector<uint8_t>& out, const void* value, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(value);
    out.insert(out.end(), p, p + n);
}

// One record as Record() reads it back.
void PutAction(std::vector<uint8_t>& out, const Game::BattleAction& a)
{
    Put(out, &a.Kind, 2);
    Put(out, &a.Sub, 2);
    for (const int32_t* v : {&a.Value1, &a.Value2, &a.Value3, &a.Value4, &a.Value5, &a.Value6, &a.Value7})
        Put(out, v, 4);
    for (const uint8_t* b : {&a.Byte1, &a.Byte2, &a.Byte3, &a.Byte4, &a.Byte5})
        Put(out, b, 1);
    const int32_t count = a.Params.Get() != nullptr ? std::min<int32_t>(a.Params->GetLength(), 10) : 0;
    out.push_back(static_cast<uint8_t>(count));
    for (int32_t i = 0; i < count; ++i)
        Put(out, &(*a.Params)[i], 4);
}

// The first action's kind also says whether the battle runs (its low bit), as in the harness.
bool WriteSeed(const std::string& path, const std::vector<Game::BattleAction>& actions)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < actions.size() && i < 16; ++i)
        PutAction(bytes, actions[i]);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s FOLDER TABLE...\n", argv[0]);
        return 2;
    }
    std::vector<Game::BattleActionTableRow> rows;
    for (int a = 2; a < argc; ++a)
        if (!TableFileRows::Read(argv[a], "BattleActionTableRow", rows))
        {
            std::fprintf(stderr, "%s does not read as tween rows\n", argv[a]);
            return 1;
        }
    int written = 0;
    for (const Game::BattleActionTableRow& row : rows)
    {
        std::vector<Game::BattleAction> actions;
        for (int32_t i = 0; i < std::min<int32_t>(row.Count, row.Actions->GetLength()); ++i)
            actions.push_back(row.Actions->Data()[i]);
        if (actions.empty())
            continue;
        if (!WriteSeed(std::string(argv[1]) + "/row-" + std::to_string(row.Id), actions))
            return 1;
        ++written;
    }
    if (written == 0)
    {
        std::fprintf(stderr, "the tables hold no tween row with actions\n");
        return 1;
    }
    for (uint16_t kind = 1; kind <= 19; ++kind)
    {
        std::vector<Game::BattleAction> actions;
        for (uint16_t sub = 1; sub <= 7; ++sub)
        {
            Game::BattleAction a{};
            a.InitDefaults();
            a.Kind = kind;
            a.Sub = sub;
            a.Value1 = 100 * sub; // its moment on the timeline, in milliseconds
            a.Value2 = 250;
            a.Value3 = sub;
            a.Byte1 = static_cast<uint8_t>(1 + sub % 8); // the kind of unit it names
            a.Byte2 = static_cast<uint8_t>(sub);
            for (int32_t p = 0; p < 3; ++p)
                (*a.Params)[p] = 10 * (p + 1);
            actions.push_back(a);
        }
        if (!WriteSeed(std::string(argv[1]) + "/kind-" + std::to_string(kind), actions))
            return 1;
    }
    return 0;
}
#endif
