#include "Game/Battle/BattleSupport.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Records/BattleActionRecords.h"
#include "Game/Scene/EffectManager.h"
#include "Game/UI/GameUi.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace Game
{
GAME_DEFINE_CLASS(BattleTween)
{
    ZORVO_METHOD(Play);
    ZORVO_METHOD(Pause);
    ZORVO_METHOD(Stop);
    ZORVO_METHOD(Back);
}
GAME_DEFINE_CLASS(BattleLog)
{
    ZORVO_METHOD(Clear);
}
GAME_DEFINE_CLASS(BattleStage) {}

// ---- BattleTween ----

void BattleTween::Init()
{
    awaitedWindowId = -1;
    windowOpened = false;
    EventHub::Instance()->AddWindowEventListener(this);
    player = s_PlayerFactory ? s_PlayerFactory() : nullptr;
}

void BattleTween::OnRelease()
{
    if (EventHub::HasInstance())
        EventHub::Instance()->RemoveWindowEventListener(this);
    if (player)
        player->Clear();
}

bool BattleTween::HasSequence() const
{
    return player && player->HasSequence();
}

bool BattleTween::IsPlaying() const
{
    return player && player->IsActive();
}

void BattleTween::AppendAction(const BattleAction& action)
{
    if (player)
        player->Play(action);
    else
        LogMessageOnce("BattleTween: no sequence player is installed; the step is dropped", kModeError, 0);
}

void BattleTween::AppendStep(const BattleAction& action, int32_t windowId, const System::Ref<System::Array<int32_t>>& params)
{
    if (player)
        player->PlayWindowStep(action, windowId, params);
    else
        LogMessageOnce("BattleTween: no sequence player is installed; the step is dropped", kModeError, 0);
}

void BattleTween::Play()
{
    if (HasSequence())
        player->Start();
}

void BattleTween::PlayQueued(std::function<void()> callback)
{
    if (!HasSequence())
    {
        if (callback)
            callback();
        return;
    }
    if (callback)
        player->EnqueueCallback(std::move(callback));
    player->Start();
}

void BattleTween::Pause()
{
    if (HasSequence())
        player->Pause();
}

void BattleTween::Stop()
{
    if (player)
        player->Kill();
    windowOpened = false;
}

void BattleTween::AwaitWindow(int32_t windowId)
{
    awaitedWindowId = windowId;
    windowOpened = true;
}

void BattleTween::OnEvent(const WindowEvent& e)
{
    OnWindowEvent(e.windowId, static_cast<uint8_t>(e.action));
}

void BattleTween::OnWindowEvent(int32_t windowId, uint8_t action)
{
    if (action != 2 || awaitedWindowId == -1 || awaitedWindowId != windowId)
        return;
    awaitedWindowId = -1;
    if (BattleScene::HasInstance() && BattleScene::Instance()->IsRunning())
        Play();
    else if (player)
        player->Kill();
}

void BattleTween::Back()
{
    if (!windowOpened)
        return;
    if (player)
        player->Kill();
    if (awaitedWindowId != -1)
    {
        awaitedWindowId = -1;
        if (IGameUi* ui = GetGameUi())
            ui->Back();
    }
}

// ---- BattleLog ----

void BattleLog::Init()
{
    serverTexts = System::List<System::Ref<System::String>>::New();
    actionLines = System::List<System::Ref<System::String>>::New();
    pendingLineValues.clear();
    text = System::String::Empty();
}

void BattleLog::AddServerText(const System::Ref<System::String>& line)
{
    if (!serverTexts)
        Init();
    serverTexts->Add(line);
}

void BattleLog::Clear()
{
    if (!serverTexts)
        Init();
    serverTexts->Clear();
    actionLines->Clear();
    pendingLineValues.clear();
    unitRecords.clear();
    extraRecords.clear();
}

System::Ref<System::String> BattleLog::EmptyText()
{
    return System::String::Empty();
}

namespace
{
// A reused wide line, kept as large as the longest line so far.
struct WideLine
{
    std::vector<char16_t> units = std::vector<char16_t>(256);
    size_t length = 0;
    void push_back(char c)
    {
        if (length == units.size())
            units.resize(units.size() * 2);
        units[length++] = static_cast<char16_t>(c);
    }
    // Labels and digits: each char is its own unit.
    void append(std::string_view s)
    {
        if (length + s.size() > units.size())
            units.resize(std::max(units.size() * 2, length + s.size()));
        char16_t* to = units.data() + length;
        for (const char c : s)
            *to++ = static_cast<char16_t>(c);
        length += s.size();
    }
};

// A line's values in the order its text names them: the number of parts written, then per part its
// label (0 act, 1 assist, 2 react), place, hit points, energy, setting, action, targets (count, then
// place, hit points and energy each) and random state.
void RecordFightValues(std::vector<int64_t>& values, const sFightInfo& info)
{
    // Sized once, then written in place (a line is kept for every action of a battle).
    size_t count = 1;
    for (int32_t p = 0; p < 3; ++p)
    {
        const FightPart& part = info.parts[p];
        if (p == 0 || part.InUse())
            count += 11 + 4 * (part.targets ? part.targets->size() : 0);
    }
    const size_t countAt = values.size();
    values.resize(countAt + count);
    int64_t* at = values.data() + countAt;
    int64_t& parts = *at++;
    parts = 0;
    for (int32_t p = 0; p < 3; ++p)
    {
        const FightPart& part = info.parts[p];
        if (p != 0 && !part.InUse())
            continue;
        ++parts;
        const size_t targets = part.targets ? part.targets->size() : 0;
        const int64_t head[8] = {p, part.side, part.slot, part.hp, part.energy, part.sideValue, part.row->id,
                                 static_cast<int64_t>(targets)};
        at = std::copy(std::begin(head), std::end(head), at);
        for (size_t i = 0; i < targets; ++i)
        {
            const TargetResult& t = (*part.targets)[i];
            *at++ = t.side;
            *at++ = t.slot;
            *at++ = t.hp;
            *at++ = t.energy;
        }
        *at++ = part.randomState & 0xFF;
        *at++ = part.randomState >> 8;
        *at++ = part.randomStep;
    }
}

// The text of one line recorded at `at` written onto the end of `out` (a narrow string or a wide
// line: the line is labels and digits only); answers where the next line's values begin.
template<class Text>
const int64_t* AppendFightValues(Text& out, const int64_t* at)
{
    static const char* const kLabels[3] = {"act", "assist", "react"};
    const auto text = [&out](std::string_view s) { out.append(s); };
    const auto number = [&text](int64_t v) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        text(std::string_view(digits, static_cast<size_t>(end - digits)));
    };
    // "side/slot hp H en E", places counted from 1.
    const auto unit = [&] {
        number(at[0] + 1);
        out.push_back('/');
        number(at[1] + 1);
        text(" hp ");
        number(at[2]);
        text(" en ");
        number(at[3]);
        at += 4;
    };
    const int64_t parts = *at++;
    for (int64_t n = 0; n < parts; ++n)
    {
        const int64_t p = *at++;
        if (n != 0)
            text("; ");
        text(kLabels[p]);
        out.push_back(' ');
        unit();
        text(" set ");
        number(*at++);
        text(" action ");
        number(*at++);
        const int64_t targets = *at++;
        for (int64_t i = 0; i < targets; ++i)
        {
            text(" [");
            unit();
            out.push_back(']');
        }
        text(" state ");
        number(at[0]);
        out.push_back(',');
        number(at[1]);
        out.push_back(',');
        number(at[2]);
        at += 3;
    }
    return at;
}
} // namespace

std::string BattleLog::FormatFightInfo(const sFightInfo& info)
{
    std::vector<int64_t> values;
    RecordFightValues(values, info);
    std::string out;
    out.reserve(160);
    AppendFightValues(out, values.data());
    return out;
}

void BattleLog::AddActionLine(const sFightInfo& info)
{
    if (!actionLines)
        Init();
    RecordFightValues(pendingLineValues, info);
}

const System::Ref<System::List<System::Ref<System::String>>>& BattleLog::ActionLines()
{
    if (!actionLines)
        Init();
    if (!pendingLineValues.empty())
    {
        WideLine line;
        const int64_t* at = pendingLineValues.data();
        const int64_t* end = at + pendingLineValues.size();
        while (at < end)
        {
            line.length = 0;
            at = AppendFightValues(line, at);
            actionLines->Add(System::String::New(line.units.data(), static_cast<int32_t>(line.length)));
        }
        pendingLineValues.clear();
    }
    return actionLines;
}

// ---- BattleStage ----

ZorvoEngine::Vector3 BattleStage::AnchorOffset(uint8_t side, uint8_t slot)
{
    const float column = static_cast<float>(slot % 3) - 1.0f;
    const float row = static_cast<float>(slot / 3);
    const float depth = 4.0f + row * 3.0f;
    return ZorvoEngine::Vector3{column * 3.0f, 0.0f, side == 0 ? -depth : depth};
}

ZorvoEngine::Quaternion BattleStage::AnchorRotation(uint8_t side)
{
    // Side 0 faces +z; side 1 is turned half round about the vertical.
    return side == 0 ? ZorvoEngine::Quaternion{0, 0, 0, 1} : ZorvoEngine::Quaternion{0, 1, 0, 0};
}

System::Ref<System::IEnumerator> BattleStage::CreateLoadRoutine()
{
    System::Ref<BattleStage> self(this);
    if (self->loaded)
    {
        if (!IsDead(self->stage.Get()))
            self->stage->get_transform()->set_localPosition(ZorvoEngine::Vector3{0, 0, 0});
        co_return;
    }
    BattleScene* scene = BattleScene::Instance().Get();
    if (IsDead(self->root.Get()))
    {
        self->root = System::New<ZorvoEngine::GameObject>(System::String::New("BattleRoot"));
        self->root->get_transform()->SetParent(scene->CachedTransform(), true);
    }
    self->root->get_transform()->set_position(scene->cameraBase);
    if (IsDead(self->stage.Get()))
    {
        self->stage = System::New<ZorvoEngine::GameObject>(System::String::New("BattleStage"));
        self->stage->get_transform()->SetParent(self->root->get_transform(), false);
        self->stage->get_transform()->set_localPosition(ZorvoEngine::Vector3{0, 0, 0});
    }
    for (uint8_t side = 0; side < 2; ++side)
        for (uint8_t slot = 0; slot < 9; ++slot)
            if (IsDead(self->anchors[side][slot].Get()))
            {
                System::Ref<ZorvoEngine::GameObject> a = System::New<ZorvoEngine::GameObject>(
                    System::String::New("Slot" + std::to_string(side) + "_" + std::to_string(slot + 1)));
                a->get_transform()->SetParent(self->stage->get_transform(), false);
                a->get_transform()->set_localPosition(AnchorOffset(side, slot));
                // Each side's places face the other side: a model under its anchor looks at the enemy
                // and its start point (the manager's model offset) lies behind its own line.
                a->get_transform()->set_localRotation(AnchorRotation(side));
                self->anchors[side][slot] = a;
            }
    co_yield CoroutineMgr::Start(EffectManager::Preload(2, 4036)).Coroutine();
    co_yield CoroutineMgr::Start(EffectManager::Preload(2, 4037)).Coroutine();
    self->loaded = true;
    co_yield nullptr;
}

System::Ref<System::IEnumerator> BattleStage::CreateAdvanceRoutine()
{
    System::Ref<BattleStage> self(this);
    self->arrived = false;
    if (!IsDead(self->stage.Get()))
    {
        ZorvoEngine::Vector3 p = self->stage->get_transform()->get_localPosition();
        p.z -= 22.5f;
        self->stage->get_transform()->set_localPosition(p);
    }
    self->arrived = true;
    co_return;
}

void BattleStage::LineUpPieces(const std::vector<System::Ref<ZorvoEngine::GameObject>>& pieces)
{
    if (IsDead(stage.Get()))
        return;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const System::Ref<ZorvoEngine::GameObject>& piece = pieces[i];
        if (IsDead(piece.Get()))
            continue;
        piece->get_transform()->SetParent(stage->get_transform(), false);
        piece->get_transform()->set_localPosition(ZorvoEngine::Vector3{0, 0, 90.0f * static_cast<float>(i)});
        piece->SetActive(true);
    }
}

void BattleStage::SetActive(bool active)
{
    if (!IsDead(stage.Get()))
        stage->SetActive(active);
}

System::Ref<ZorvoEngine::GameObject> BattleStage::GetAnchor(uint8_t side, uint8_t slot) const
{
    if (side > 1 || slot > 8)
        return nullptr;
    return IsDead(anchors[side][slot].Get()) ? nullptr : anchors[side][slot];
}

const System::Ref<ZorvoEngine::Transform>& BattleStage::GetAnchorTransform(uint8_t side, uint8_t slot) const
{
    static const System::Ref<ZorvoEngine::Transform> none;
    if (side > 1 || slot > 8 || IsDead(anchors[side][slot].Get()))
        return none;
    return m_AnchorTransforms[side][slot].Get(anchors[side][slot]);
}

bool BattleStage::IsCrossPlace(int32_t place)
{
    const int32_t r = place % 9;
    return !(r == 0 || r == 2 || r == 6 || r == 8);
}

bool BattleStage::IsModeAllowed(int32_t a, int32_t b)
{
    return (b != 1 && b != 3) || a == 2;
}
} // namespace Game
