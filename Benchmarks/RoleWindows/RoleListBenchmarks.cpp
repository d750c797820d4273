// Window 16 with 100 roles opened and scrolled through row by row, against building the same list
// with RoleListFilter.Build and doing the visible slots' widget sets directly (the same rows
// coming into view, each slot filled from the same records).

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Roles/Windows/Win16View.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector2;

constexpr int kRoles = 100;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent, float height = 30)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 300, height));
}

void MakeSlot(RoleSlotWidgets& w, const Ref<GameObject>& line, const char* name)
{
    using ZorvoEngine::UI::Image;
    using ZorvoEngine::UI::Text;
    w.root = Node(name, line);
    w.root->AddComponent<ZorvoEngine::UI::Button>();
    w.extra = Node("Extra", w.root);
    w.kindText = Node("Kind", Node("KindPlate", w.root))->AddComponent<Text>();
    w.rankImage = Node("Rank", Node("Badge", w.root))->AddComponent<Image>();
    w.statusText = Node("Status", w.root)->AddComponent<Text>();
    w.nameText = Node("Name", w.root)->AddComponent<Text>();
    w.levelText = Node("Level", w.root)->AddComponent<Text>();
    w.typeText = Node("Type", w.root)->AddComponent<Text>();
    w.iconImage = Node("Icon", w.root)->AddComponent<Image>();
    w.frameImage = Node("Frame", w.root)->AddComponent<Image>();
    w.hintMark = Node("Hint", w.root);
}

struct Scene
{
    Ref<GameObject> canvas;
    Ref<GameObject> managerObject;
    Ref<Ui::UIManager> manager;
    Ref<Win16View> view;
    RoleSlotWidgets direct[2];
    Scene()
    {
        UITest::StartEngine();
        auto table = ConfigTables::TextTable::New();
        for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
                 {20003, u"Generals"}, {20146, u"{0}/{1}"}, {20008, u"Lv {0}"}, {20080, u"Free"}, {20000, u"Name"}})
            table->Add(id, String::New(text));
        ConfigTables::SetTextTable(table);
        Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(kRoles);
        for (int32_t i = 0; i < kRoles; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = static_cast<uint16_t>(100 + i);
            (*rows)[i].nameTextId = 20000;
            (*rows)[i].grade = static_cast<uint8_t>(i % 5);
            (*rows)[i].type = static_cast<uint8_t>(i % 4);
        }
        ConfigTables::FillRoleRows(rows);
        // Portraits read the display table: one row.
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
        PlayerData* player = PlayerData::Instance();
        player->SetRoleCapacity(kRoles);
        player->SetPlayerName(String::New(u"Me"));
        for (int32_t i = 0; i < kRoles; ++i)
        {
            RoleRecord r = NewRecord<RoleRecord>();
            r.roleId = static_cast<uint16_t>(100 + i);
            r.level = static_cast<uint16_t>(1 + i);
            player->SetRole(i, r, false);
        }
        managerObject = System::New<GameObject>(String::New("UIManager"));
        manager = managerObject->AddComponent<Ui::UIManager>();
        manager->Setup();
        canvas = UITest::MakeCanvas("BenchCanvas");
        Ref<GameObject> root = Node("Wn016RoleList", canvas);
        view = root->AddComponent<Win16View>();
        view->titleText = Node("Title", root)->AddComponent<ZorvoEngine::UI::Text>();
        view->countText = Node("Count", root)->AddComponent<ZorvoEngine::UI::Text>();
        view->emptyNotice = Node("Empty", root)->AddComponent<ZorvoEngine::UI::Image>();
        view->scrollList = MakeList(root, [](const Ref<GameObject>& line) {
            Ref<RoleListRowCell> cell = line->AddComponent<RoleListRowCell>();
            MakeSlot(cell->left, line, "Left");
            MakeSlot(cell->right, line, "Right");
        });
        view->Setup();
        manager->RegisterWindow(view);
        Ref<GameObject> directLine = Node("DirectLine", canvas, 100);
        MakeSlot(direct[0], directLine, "Left");
        MakeSlot(direct[1], directLine, "Right");
    }
    // A scroll view 400 high with rows 100 high.
    template<class AddCell>
    static Ref<RecyclingScrollList> MakeList(const Ref<GameObject>& parent, AddCell addCell)
    {
        using namespace ZorvoEngine;
        Ref<GameObject> scrollView = UI::DefaultControlFactory::BuildScrollView(UI::DefaultControlSprites{});
        UI::DefaultControlFactory::AttachTo(scrollView, parent);
        UITest::RectOf(scrollView)->set_sizeDelta(Vector2{300, 400});
        Ref<UI::ScrollRect> scroll = scrollView->GetComponent<UI::ScrollRect>();
        scroll->set_horizontal(false);
        scroll->set_vertical(true);
        scroll->set_horizontalScrollbar(nullptr);
        scroll->set_verticalScrollbar(nullptr);
        Ref<GameObject> content = scroll->get_content()->get_gameObject();
        Ref<GameObject> line = Node("Line", content, 100);
        Ref<RectTransform> lineRect = UITest::RectOf(line);
        lineRect->set_anchorMin(Vector2{0, 1});
        lineRect->set_anchorMax(Vector2{0, 1});
        lineRect->set_pivot(Vector2{0, 1});
        addCell(line);
        content->AddComponent<RecyclingScrollListSource>();
        Ref<RecyclingScrollList> list = content->AddComponent<RecyclingScrollList>();
        list->Setup();
        return list;
    }
};

Scene& GetScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

constexpr int kRows = kRoles / 2;

void BM_RoleListWindow(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        s.view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
        for (int32_t row = 1; row < kRows; ++row)
            s.view->scrollList->ScrollToIndex(row);
    }
}
BENCHMARK(BM_RoleListWindow)->Unit(benchmark::kMicrosecond);

// Once: the list really moved to its last rows (the pool shows them).
void BM_CheckScrolledToTheEnd(benchmark::State& state)
{
    Scene& s = GetScene();
    s.view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    for (int32_t row = 1; row < kRows; ++row)
        s.view->scrollList->ScrollToIndex(row);
    const int32_t last = s.view->scrollList->GetFirstIndex() + s.view->scrollList->PoolCount() - 1;
    if (last < kRows - 1)
        state.SkipWithError("the list did not reach its last row");
    for (auto _ : state)
        benchmark::DoNotOptimize(last);
}
BENCHMARK(BM_CheckScrolledToTheEnd)->Iterations(1);

// The same slot's widgets set straight from the records.
void FillDirect(RoleSlotWidgets& w, uint8_t role)
{
    const RoleRecord record = PlayerData::Instance()->GetRole(role);
    const RoleRow roleRow = ConfigTables::GetRoleRow(record.roleId);
    w.root->SetActive(true);
    w.extra->SetActive(false);
    w.hintMark->SetActive(false);
    w.iconImage->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetRoleIcon(record.roleId)));
    w.nameText->set_color(GameUtil::GetRoleGradeColor(roleRow.grade));
    w.frameImage->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetQualitySprite(roleRow.grade + 1)));
    w.levelText->set_text(String::Format(GameText::GetText(20008), record.level));
    w.typeText->set_text(GameUtil::GetRoleTypeName(roleRow.type));
    w.rankImage->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetOffsetSprite(RoleFields::Star(record))));
    w.nameText->set_text(GameText::GetText(static_cast<int32_t>(roleRow.nameTextId)));
    w.kindText->set_text(GameText::GetText(20350 + RoleFields::RoleKind(roleRow)));
    Ref<ZorvoEngine::UI::ClickEvent> click = w.root->GetComponent<ZorvoEngine::UI::Button>()->get_clickEvent();
    click->RemoveAllListeners();
    click->AddListener(ZorvoEngine::ZorvoAction::New([role] { RoleListFilter::Instance()->ShowRoleDetail(role); }));
    w.statusText->set_text(GameText::GetText(Win16View::StatusTextId(RoleFields::Busy(record))));
}

void BM_BuildAndDirectSets(benchmark::State& state)
{
    Scene& s = GetScene();
    const int32_t visibleRows = s.view->scrollList->PoolCount();
    for (auto _ : state)
    {
        RoleListFilter* filter = RoleListFilter::Instance();
        filter->Build(0, 0, 0, 0);
        // The rows of the first view, then one more row per step down.
        auto fillRow = [&](int32_t row) {
            for (int32_t column = 0; column < 2; ++column)
                FillDirect(s.direct[column], filter->GetRoleIndexAt(static_cast<uint8_t>(row * 2 + column)));
        };
        for (int32_t row = 0; row < visibleRows; ++row)
            fillRow(row);
        for (int32_t row = visibleRows; row < kRows; ++row)
            fillRow(row);
    }
}
BENCHMARK(BM_BuildAndDirectSets)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
