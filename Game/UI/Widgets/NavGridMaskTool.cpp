#include "Game/UI/Widgets/NavGridMaskTool.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Game/Foundation/EngineNames.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/TextAssetBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
using ZorvoEngine::Rect;

ZORVO_DEFINE_CLASS_IN(NavGridMaskTool, "Assembly-CSharp.dll", "", "NavGridMaskTool")
{
    ZORVO_FIELDS(GAME_NAV_GRID_MASK_TOOL_FIELDS)
    ZORVO_METHOD(Start);
    ZORVO_METHOD(OnGUI);
    ZORVO_METHOD(OnPathComplete);
}

namespace
{
Vector3 CellCentre(int32_t x, int32_t z) { return Vector3::Make(float(x) + 0.5f, 0.0f, float(z) + 0.5f); }
} // namespace

void NavGridMaskTool::Start()
{
    if (IsDead(host.Get()))
    {
        Ref<GameObject> holder = System::New<GameObject>(String::New(kHostName));
        holder->get_transform()->set_parent(CachedGameObject()->get_transform());
        host = holder->AddComponent<AstarPath>();
    }
    if (!IsDead(walker.Get()))
    {
        seeker = walker->GetComponent<Seeker>();
        if (IsDead(seeker.Get()))
            seeker = walker->AddComponent<Seeker>();
    }
}

void NavGridMaskTool::OnGUI()
{
    if (ZorvoEngine::GUI::Button(Rect::Make(0, 0, 100, 100), String::New(u"Build")))
        Build();
    if (ZorvoEngine::GUI::Button(Rect::Make(0, 100, 100, 100), String::New(u"Test")))
        Test();
    if (ZorvoEngine::GUI::Button(Rect::Make(0, 200, 100, 100), String::New(u"Save")))
        Save();
}

std::string NavGridMaskTool::MaskPath() const
{
    auto text = [](const Ref<String>& s) { return s.Get() != nullptr ? s->ToUtf8() : std::string(); };
    return text(ZorvoEngine::Application::get_dataPath()) + text(maskName) + text(maskExtension);
}

Ref<GameObject> NavGridMaskTool::Marker(int32_t x, int32_t z) const
{
    if (markers.Get() == nullptr || x < 0 || z < 0 || x >= gridWidth || z >= gridDepth)
        return nullptr;
    return (*markers)[z * gridWidth + x];
}

void NavGridMaskTool::Build()
{
    if (IsDead(graphAsset.Get()))
        return;
    if (!host->DeserializeGraphs(graphAsset->get_bytes()))
        return;
    const Pathfinding::GridGraph* grid = host->data->FirstGridGraph();
    if (grid == nullptr)
    {
        ErrorString("Navigation mask: the first graph is not a grid graph");
        return;
    }
    // Markers of an earlier build go first.
    if (markers.Get() != nullptr)
        for (int32_t i = 0; i < markers->get_Length(); ++i)
            if (!IsDead((*markers)[i].Get()))
                ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>((*markers)[i].Get()));
    m_Testing = false;
    gridWidth = grid->width();
    gridDepth = grid->depth();
    markers = System::Array<Ref<GameObject>>::New(gridWidth * gridDepth);
    for (int32_t z = 0; z < gridDepth; ++z)
        for (int32_t x = 0; x < gridWidth; ++x)
        {
            Ref<ZorvoEngine::Object> made = ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(reference.Get()), CellCentre(x, z),
                                                                                ZorvoEngine::Quaternion::get_identity());
            Ref<GameObject> marker = System::As<GameObject>(made);
            if (!IsDead(marker.Get()) && !IsDead(markerParent.Get()))
                marker->get_transform()->set_parent(markerParent);
            (*markers)[z * gridWidth + x] = marker;
        }
    LoadMask();
}

void NavGridMaskTool::LoadMask()
{
    if (markers.Get() == nullptr)
        return;
    std::ifstream in(MaskPath(), std::ios::binary);
    if (!in)
        return;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t cells = size_t(gridWidth) * size_t(gridDepth);
    if (bytes.size() < 16 + cells)
        WarningString("Navigation mask: the mask file is shorter than the grid; cells past its end keep their markers");
    for (size_t i = 0; i < cells && 16 + i < bytes.size(); ++i)
        if (!IsDead((*markers)[int32_t(i)].Get()))
            (*markers)[int32_t(i)]->SetActive(bytes[16 + i] == 1);
}

void NavGridMaskTool::Test()
{
    if (markers.Get() == nullptr || gridWidth <= 0 || gridDepth <= 0)
    {
        WarningString("Navigation mask: build the grid before testing it");
        return;
    }
    currentX = 0;
    currentZ = 0;
    m_Testing = true;
    TestCurrentCell();
}

void NavGridMaskTool::TestCurrentCell()
{
    walker->get_transform()->set_position(CellCentre(currentX, currentZ));
    seeker->StartPath(walker->get_transform()->get_position(), reference->get_transform()->get_position(),
                      Pathfinding::OnPathDelegate::New(Ref<NavGridMaskTool>(this), &NavGridMaskTool::OnPathComplete));
}

void NavGridMaskTool::OnPathComplete(Ref<Pathfinding::Path> path)
{
    if (!m_Testing)
        return;
    bool missed = path->vectorPath->get_Count() == 0;
    if (!missed)
    {
        const Vector3 last = (*path->vectorPath)[path->vectorPath->get_Count() - 1];
        const Vector3 target = reference->get_transform()->get_position();
        missed = std::hypot(last.x - target.x, last.z - target.z) > kReachDistance;
    }
    Ref<GameObject> marker = Marker(currentX, currentZ);
    if (!IsDead(marker.Get()))
        marker->SetActive(missed);
    if (++currentX >= gridWidth)
    {
        currentX = 0;
        if (++currentZ >= gridDepth)
        {
            m_Testing = false;
            return;
        }
    }
    TestCurrentCell();
}

void NavGridMaskTool::Save()
{
    if (markers.Get() == nullptr)
    {
        WarningString("Navigation mask: build the grid before saving it");
        return;
    }
    std::vector<char> bytes(16 + size_t(gridWidth) * size_t(gridDepth));
    const int32_t header[4] = {gridWidth, gridDepth, 0, 0};
    std::memcpy(bytes.data(), header, sizeof(header));
    for (int32_t i = 0; i < gridWidth * gridDepth; ++i)
        bytes[16 + size_t(i)] = !IsDead((*markers)[i].Get()) && (*markers)[i]->get_activeSelf() ? 1 : 0;
    std::ofstream out(MaskPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        ErrorString("Navigation mask: the mask file could not be written: " + MaskPath());
}
} // namespace Game
