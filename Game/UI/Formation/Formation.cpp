#include "Game/UI/Formation/Formation.h"

#include "Game/Foundation/EngineNames.h"
#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cmath>

namespace Game
{
ZORVO_DEFINE_INTERFACE_IN(IFormationMover, "Assembly-CSharp.dll", "", "IFormationMover") {}
ZORVO_DEFINE_CLASS_IN(FormationLeader, "Assembly-CSharp.dll", "", "FormationLeader")
{
    ZORVO_FIELDS(GAME_FORMATION_LEADER_FIELDS)
    ZORVO_METHOD_SIG(Start, void());
    ZORVO_METHOD(GetCommand);
    ZORVO_METHOD(Commit);
    ZORVO_METHOD(ResetCommand);
}
ZORVO_DEFINE_CLASS_IN(FormationFollower, "Assembly-CSharp.dll", "", "FormationFollower")
{
    ZORVO_FIELDS(GAME_FORMATION_FOLLOWER_FIELDS)
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(OnDestroy);
}

namespace
{
// Kinds 0 and 1: 4 rows of 5 (the leader at the front, the others behind it).
constexpr std::array<int32_t, 20> kTableA = {0, 0, 1, 0, 0, 0, 3, 0, 2, 0, 5, 0, 6, 0, 4, 10, 9, 7, 8, 11};
constexpr std::array<int32_t, 20> kTableB = {3, 2, 1, 4, 5, 8, 7, 6, 9, 10, 13, 12, 11, 14, 15, 18, 17, 16, 19, 20};
constexpr std::array<int32_t, 4> kWidths = {5, 5, 10, 10};

std::array<int32_t, 100> Grid(std::initializer_list<std::pair<int32_t, int32_t>> cells)
{
    std::array<int32_t, 100> grid{};
    for (const auto& [index, code] : cells)
        grid[static_cast<size_t>(index)] = code;
    return grid;
}

const std::array<int32_t, 100>& Kind2()
{
    static const std::array<int32_t, 100> grid =
        Grid({{5, 15},  {16, 13}, {27, 12}, {37, 14}, {38, 11}, {40, 20}, {41, 19}, {42, 18}, {43, 17}, {44, 16},
              {45, 1},  {46, 2},  {47, 3},  {48, 4},  {49, 5},  {57, 9},  {58, 6},  {67, 7},  {76, 8},  {85, 10}});
    return grid;
}

const std::array<int32_t, 100>& Kind3()
{
    static const std::array<int32_t, 100> grid =
        Grid({{0, 18},  {11, 17}, {19, 8},  {22, 16}, {28, 7},  {33, 15}, {37, 6},  {43, 1},  {44, 2},  {45, 3},
              {46, 4},  {47, 5},  {48, 20}, {53, 12}, {57, 9},  {62, 13}, {68, 10}, {71, 14}, {79, 11}, {80, 19}});
    return grid;
}
} // namespace

// ---- FormationTables --------------------------------------------------------------------------------

const int32_t* FormationTables::GetLayout(int32_t kind, int32_t& cellCount)
{
    switch (kind)
    {
    case 1: cellCount = 20; return kTableA.data();
    case 2: cellCount = 100; return Kind2().data();
    case 3: cellCount = 100; return Kind3().data();
    default: cellCount = 20; return kTableB.data();
    }
}

int32_t FormationTables::GetWidth(int32_t kind) { return kind >= 0 && kind < 4 ? kWidths[static_cast<size_t>(kind)] : 0; }

Vector3 FormationTables::SlotOffset(int32_t kind, int32_t row, int32_t column)
{
    const int32_t code = column + 5 * row - 5;
    const int32_t width = GetWidth(kind);
    if (code < 2 || code > 20 || width == 0)
        return Vector3{0, 0, 0};
    int32_t count = 0;
    const int32_t* cells = GetLayout(kind, count);
    int32_t leaderCell = -1, followerCell = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        if (cells[i] == 1 && leaderCell < 0)
            leaderCell = i;
        if (cells[i] == code && followerCell < 0)
            followerCell = i;
    }
    if (followerCell < 0 || leaderCell < 0)
        return Vector3{0, 0, 0};
    return Vector3{static_cast<float>(leaderCell % width - followerCell % width), 0,
                   static_cast<float>(leaderCell / width - followerCell / width)};
}

Vector3 FormationTables::RotatedSlotOffset(int32_t kind, int32_t row, int32_t column, Vector3 a, Vector3 b)
{
    const Vector3 v = Vector3::Normalize(b - a);
    const float angle = Vector3::Angle(Vector3{1, 0, 0}, v);
    const float turn = v.z > 0 ? 180.0f - angle : angle - 180.0f;
    const Vector3 r = Quaternion::FromEulerDegrees(0, turn, 0) * SlotOffset(kind, row, column);
    return Vector3{r.x * 2.0f, 0, r.z * 2.0f};
}

Vector3 FormationTables::SlotDestination(int32_t kind, int32_t row, int32_t column, Vector3 a, Vector3 b)
{
    return b + RotatedSlotOffset(kind, row, column, a, b);
}

Vector3 FormationTables::SlotPositionNow(int32_t kind, int32_t row, int32_t column, Vector3 a, Vector3 b)
{
    return a + RotatedSlotOffset(kind, row, column, a, b);
}

Vector3 FormationTables::Translate(Vector3 a, Vector3 b, Vector3 point) { return point + (b - a); }

// ---- FormationLeader --------------------------------------------------------------------------------

void FormationLeader::Start()
{
    speed = 1.0f;
    command = System::New<MoveCommand>();
    layoutKind = 2;
    CachedTransform()->set_forward(Vector3{1, 0, 0});
}

void FormationLeader::MoveTo(Vector3 target, float newSpeed)
{
    if (!command.Get())
        command = System::New<MoveCommand>();
    if (target == command->GetTarget())
        return;
    speed = newSpeed;
    Begin(target);
    Commit();
}

void FormationLeader::Begin(Vector3 target)
{
    if (!command.Get())
        command = System::New<MoveCommand>();
    const Vector3 position = CachedTransform()->get_position();
    command->SetTarget(target);
    command->SetPhase(MoveCommand::kPhaseBegin);
    command->SetSpeed(speed);
    command->SetDuration(speed != 0 ? Vector3::Distance(target, position) / speed : 0.0f);
    command->SetLayout(static_cast<uint8_t>(layoutKind));
    EventHub::Instance()->DispatchMoveCommand(command);
    const Vector3 facing = target - position;
    if (facing.x * facing.x + facing.y * facing.y + facing.z * facing.z > 1e-10f)
        CachedTransform()->set_forward(facing);
}

void FormationLeader::Commit()
{
    command->SetPhase(MoveCommand::kPhaseGo);
    EventHub::Instance()->DispatchMoveCommand(command);
}

void FormationLeader::ResetCommand()
{
    if (!command.Get())
        command = System::New<MoveCommand>();
    command->Reset();
    EventHub::Instance()->DispatchMoveCommand(command);
}

// ---- FormationFollower ------------------------------------------------------------------------------

void FormationFollower::Awake()
{
    m_States = {&FormationFollower::OnHold, &FormationFollower::OnBegin, &FormationFollower::OnGo};
}

void FormationFollower::Follow(int32_t followRow, int32_t followColumn, const Ref<FormationLeader>& newLeader,
                               const Ref<IFormationMover>& newMover)
{
    row = followRow;
    column = followColumn;
    mover = newMover;
    SetLeader(newLeader);
    EventHub::Instance()->AddMoveCommandListener(this);
}

void FormationFollower::SetLeader(const Ref<FormationLeader>& newLeader)
{
    if (leader)
        CleanUp();
    leader = newLeader;
    EventHub::Instance()->AddMoveCommandListener(this);
}

void FormationFollower::CleanUp() { RemoveHubListener(&EventHub::RemoveMoveCommandListener, this); }

void FormationFollower::OnDestroy() { CleanUp(); }

void FormationFollower::OnEvent(const Ref<MoveCommand>& command)
{
    if (!leader || !command.Get())
        return;
    if (!m_States[0])
        Awake();
    const uint8_t phase = command->GetPhase();
    if (phase >= m_States.size())
        return;
    m_State = m_States[phase];
    (this->*m_State)(command);
}

void FormationFollower::OnHold(const Ref<MoveCommand>&)
{
    destination = CachedTransform()->get_position();
    speed = 1.0f;
    if (mover)
        mover->Stop();
}

void FormationFollower::OnBegin(const Ref<MoveCommand>& command)
{
    OnHold(command);
    const Vector3 own = CachedTransform()->get_position();
    const Vector3 leaderNow = leader->CachedTransform()->get_position();
    const Vector3 target = command->GetTarget();
    if (!formed)
    {
        formed = true;
        destination = FormationTables::SlotDestination(command->GetLayout(), row, column, leaderNow, target);
    }
    else
        destination = own + (target - leaderNow);
    const float d = command->GetDuration();
    speed = d != 0 ? Vector3::Distance(destination, own) / d : command->GetSpeed();
    if (std::fabs(speed - command->GetSpeed()) >= 5.0f)
        speed = command->GetSpeed() + 5.0f;
}

void FormationFollower::OnGo(const Ref<MoveCommand>&)
{
    if (mover)
        mover->MoveTo(destination, speed);
}

void FormationFollower::SetPosition(Vector3 position) { CachedTransform()->set_position(position); }
} // namespace Game
