#include "Game/Scene/SceneAreaManager.h"

#include "Game/Characters/ModelLoadCallback.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameText.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Game
{
GAME_DEFINE_CLASS(SceneArea) {}
GAME_DEFINE_SEAM(SceneAreaManager)

namespace
{
constexpr int32_t kAreaEffectKind = 2;

// Whole metres of a millimetre span (integer division), as a float.
float WholeMetres(int32_t a, int32_t b)
{
    const int64_t span = std::llabs(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    return static_cast<float>(span / 1000);
}
} // namespace

void SceneArea::Init(const SceneAreaRow& areaRow, const Ref<System::String>& areaName)
{
    row = areaRow;
    SetCorners(row.x1, row.z1, row.x2, row.z2);
    collider = get_gameObject()->AddComponent<ZorvoEngine::BoxCollider>();
    if (!IsDead(collider.Get()))
    {
        collider->set_isTrigger(true);
        collider->set_size(Vector3{WholeMetres(row.x1, row.x2), 1, WholeMetres(row.z1, row.z2)});
    }
    if (areaName && areaName->get_Length() > 0)
        name = areaName;
    label = GameText::GetText(static_cast<int32_t>(row.textId));
    SetInteraction(row.interactionId);
}

void SceneArea::SetState(uint8_t value)
{
    state = value;
    if (value == 0)
        get_gameObject()->SetActive(true);
    else if (value == 1)
        get_gameObject()->SetActive(false);
}

void SceneArea::ApplyUpdate(const SceneAreaRecord& record)
{
    SetCorners(record.X1, record.Z1, record.X2, record.Z2);
    SetState(record.Mode);
    SetInteraction(record.EffectId);
}

void SceneArea::SetCorners(int32_t x1, int32_t z1, int32_t x2, int32_t z2)
{
    // The sums in 64 bits: two corners near the 32-bit limit must not wrap.
    const float x = static_cast<float>(static_cast<int64_t>(x1) + x2) * 0.5f / 1000.0f;
    const float z = static_cast<float>(static_cast<int64_t>(z1) + z2) * 0.5f / 1000.0f;
    CachedTransform()->set_position(Vector3{x, 0, z});
    if (!IsDead(collider.Get()))
        collider->set_size(Vector3{WholeMetres(x1, x2), 1, WholeMetres(z1, z2)});
}

void SceneArea::SetInteraction(int32_t id)
{
    if (interactionId == 0 || id > 0)
        interactionId = id > 0 ? id : interactionId;
}

void SceneAreaManager::Init() { GetRoot(); }

void SceneAreaManager::OnRelease()
{
    Reset();
    if (!IsDead(m_Object.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(m_Object.Get()));
}

Ref<GameObject> SceneAreaManager::GetRoot()
{
    if (IsDead(m_Object.Get()))
    {
        m_Object = System::New<GameObject>(System::String::New("SceneAreaManager"));
        m_Object->set_layer(kLayer);
    }
    if (IsDead(m_Root.Get()))
    {
        m_Root = System::New<GameObject>(System::String::New(kRootName));
        m_Root->get_transform()->SetParent(m_Object->get_transform(), false);
    }
    return m_Root;
}

void SceneAreaManager::CreateAreas(const std::vector<SceneAreaRow>& rows)
{
    for (const SceneAreaRow& row : rows)
    {
        if (row.effectRowId == 0)
        {
            CreateArea(nullptr, row);
            continue;
        }
        const EffectRow effect = ConfigTables::GetEffectRow(row.effectRowId);
        const Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromRow(row.id, effect);
        System::WeakRef<SceneAreaManager> self(Ref<SceneAreaManager>(this));
        ModelLoadCallback::Start<SceneAreaRow>(
            info,
            [self](const Ref<GameObject>& prefab, const SceneAreaRow& areaRow) {
                if (Ref<SceneAreaManager> manager = self.Lock())
                    manager->CreateArea(prefab, areaRow);
            },
            row);
    }
}

Ref<SceneArea> SceneAreaManager::CreateArea(const Ref<GameObject>& prefab, const SceneAreaRow& row)
{
    Ref<GameObject> go = System::New<GameObject>(System::String::New(std::to_string(row.id)));
    go->get_transform()->SetParent(GetRoot()->get_transform(), false);
    if (!IsDead(prefab.Get()))
    {
        Ref<GameObject> instance =
            ZorvoEngine::CheckedCast<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(prefab.Get())));
        instance->get_transform()->SetParent(go->get_transform(), false);
        instance->SetActive(true);
        instance->get_transform()->set_position(Vector3{0, 0, 0});
    }
    Ref<SceneArea> area = go->AddComponent<SceneArea>();
    area->Init(row, GameText::GetText(static_cast<int32_t>(row.textId)));
    float scale = 1.0f;
    if (row.effectRowId != 0)
    {
        const EffectRow effect = ConfigTables::GetEffectRow(row.effectRowId);
        scale = static_cast<float>(effect.scalePercent) * 0.01f;
        area->effect = EffectManager::Instance()->PlayEffectEx(kAreaEffectKind, effect.value11, go->get_layer(), true, go->get_transform());
    }
    go->get_transform()->set_localScale(Vector3{scale, scale, scale});
    const auto waiting = std::find_if(m_Pending.begin(), m_Pending.end(), [&](const auto& entry) { return entry.first == row.id; });
    if (waiting != m_Pending.end())
    {
        const SceneAreaRecord record = waiting->second;
        m_Pending.erase(waiting);
        area->ApplyUpdate(record);
    }
    else
    {
        area->SetState(0);
    }
    if (Get(row.id) == nullptr)
        m_Areas.emplace_back(row.id, area);
    return area;
}

void SceneAreaManager::AddArea(uint16_t areaId, const SceneAreaRecord& record)
{
    if (SceneArea* area = Get(areaId))
    {
        area->ApplyUpdate(record);
        return;
    }
    if (std::any_of(m_Pending.begin(), m_Pending.end(), [&](const auto& entry) { return entry.first == areaId; }))
        System::ThrowArgumentException("An item with the same key has already been added.", "key");
    m_Pending.emplace_back(areaId, record);
}

void SceneAreaManager::SetAllStates(uint8_t value)
{
    for (const auto& [id, area] : std::vector<std::pair<uint16_t, Ref<SceneArea>>>(m_Areas))
        if (!IsDead(area.Get()))
            area->SetState(value);
}

SceneArea* SceneAreaManager::Get(uint16_t id)
{
    for (const auto& [key, area] : m_Areas)
        if (key == id)
            return IsDead(area.Get()) ? nullptr : area.Get();
    return nullptr;
}

void SceneAreaManager::Reset()
{
    m_Pending.clear();
    for (const auto& [id, area] : m_Areas)
    {
        if (IsDead(area.Get()))
            continue;
        if (area->effect)
            EffectManager::StopEffect(area->effect);
        area->effect = nullptr;
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(area->get_gameObject().Get()));
    }
    m_Areas.clear();
}
} // namespace Game
