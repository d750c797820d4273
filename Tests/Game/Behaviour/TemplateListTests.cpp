// The template-row list: clones placed beside the template and initialised with the context, the
// count and data setters with their hooks, and the template's visibility.
#include "Game/Behaviour/TemplateList.h"
#include "Platform/Managed/ClassInfo.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

namespace TemplateListScripts
{
class Row : public Game::GameBehaviour
{
    ZORVO_CLASS(Row, Game::GameBehaviour)
    void InitRow(const System::Ref<ZorvoEngine::GameObject>& row, const System::Ref<System::Object>& context)
    {
        initialisedWith = row;
        seenContext = context;
    }
    System::Ref<ZorvoEngine::GameObject> initialisedWith;
    System::Ref<System::Object> seenContext;
};
class Rows : public Game::TemplateList<Row>
{
    ZORVO_CLASS(Rows, Game::TemplateList<Row>)
    void OnCountChanged(int32_t value) override { counts.push_back(value); }
    void Refresh() override { ++refreshes; }
    std::vector<int32_t> counts;
    int refreshes = 0;
};
} // namespace TemplateListScripts
ZORVO_DEFINE_CLASS_IN(TemplateListScripts::Row, "Assembly-CSharp.dll", "", "TemplateListTestRow") {}
ZORVO_DEFINE_CLASS_IN(TemplateListScripts::Rows, "Assembly-CSharp.dll", "", "TemplateListTestRows") {}

namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

TEST(TemplateList, RowsAreClonesBesideTheTemplateInitialisedWithTheContext)
{
    BehaviourTest::StartEngine();
    Ref<GameObject> panel = System::New<GameObject>(String::New("Panel"));
    Ref<GameObject> row = System::New<GameObject>(String::New("RowTemplate"));
    row->get_transform()->SetParent(panel->get_transform(), false);
    row->get_transform()->set_localPosition(ZorvoEngine::Vector3{3, 4, 0});
    row->get_transform()->set_localScale(ZorvoEngine::Vector3{2, 2, 2});
    row->set_layer(5);
    row->AddComponent<TemplateListScripts::Row>();
    Ref<TemplateListScripts::Rows> list = panel->AddComponent<TemplateListScripts::Rows>();
    list->templateRow = row;
    list->context = String::New("window");
    EXPECT_EQ(list->GetIndex(), -1);

    Ref<TemplateListScripts::Row> item = list->CreateItem();
    ASSERT_NE(item.Get(), nullptr);
    Ref<GameObject> clone = item->get_gameObject();
    EXPECT_NE(clone.Get(), row.Get());
    EXPECT_EQ(item->initialisedWith.Get(), clone.Get());
    EXPECT_EQ(System::As<String>(item->seenContext)->ToUtf8(), "window");
    EXPECT_EQ(clone->get_transform()->get_parent().Get(), panel->get_transform().Get());
    EXPECT_EQ(clone->get_transform()->get_localPosition().y, 4.0f);
    EXPECT_EQ(clone->get_transform()->get_localScale().x, 2.0f);
    EXPECT_EQ(clone->get_layer(), 5);

    list->SetCount(7);
    EXPECT_EQ(list->GetCount(), 7);
    EXPECT_EQ(list->counts, std::vector<int32_t>{7});
    Ref<System::Object> first = String::New("first");
    list->SetData(first);
    list->SetData(nullptr);
    EXPECT_EQ(list->GetData().Get(), first.Get());
    EXPECT_EQ(list->refreshes, 1);
    list->ShowTemplate(false);
    EXPECT_FALSE(row->get_activeSelf());
}
} // namespace
