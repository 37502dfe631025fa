/*
 * Supplies the list tests with keyed items, views that write to a shared journal and small JSON
 * forms. SetUp registers the test types under the names that the written templates use, so a form
 * built from such a template carries a LogView child whose hooks show up in the journal. MakeList
 * joins one of those forms to a grid that counts its layout passes. The view counters and the
 * clock pointer outlive a test, so they are set again before the next one.
 */
#include "forms/lists_test_support.h"

#include "engine/core/component_factory.h"
#include "engine/core/time_source.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/lists/gui_list_module.h"
#include "forms/lists/simple_form_info_list_item_provider.h"

namespace ListsTestSupport {

Engine::Any MakeItem(int32_t key, const std::string& label) { return Engine::Any(std::make_shared<Item>(key, label)); }
// The pointer is wrapped as SpecialItem, not as Item, so a lookup by the held type can tell the
// two apart even when their keys are equal.
Engine::Any MakeSpecial(int32_t key) { return Engine::Any(std::make_shared<SpecialItem>(key, "")); }

std::vector<Engine::Any> MakeItems(std::initializer_list<int32_t> keys) {
    std::vector<Engine::Any> items;
    for (int32_t key : keys) items.push_back(MakeItem(key));
    return items;
}

std::string KeyOf(const Engine::Any& item) {
    if (item.IsNull()) return "-";
    return std::to_string(item.As<std::shared_ptr<Item>>()->key);
}

// Making a view takes time only when a test sets makeCost above 0: at 0.5, three views move the
// clock by 1.5 seconds in total.
void LogView::Awake() {
    ++made;
    if (makeCost > 0.0 && clock != nullptr) clock->Advance(makeCost);
}

// The entry is written before SetItem, so "params 4" stands in the journal ahead of the hooks that
// the new item sets off.
void LogView::OnParams(const Corvel::Forms::GUIFormArgArrayPtr& argArray) {
    const Engine::Any item = argArray->Get("Item");
    FormsTests::Journal().push_back("params " + KeyOf(item));
    SetItem(item);
}

void LogView::OnUpdateItem() {
    ++updates;
    FormsTests::Journal().push_back("update " + KeyOf(item()));
}
void LogView::OnClear() { FormsTests::Journal().push_back("clear"); }
void LogView::OnShow() {
    FormsTests::Journal().push_back("show " + KeyOf(item()));
    GUIItemView::OnShow();
}
void LogView::OnHide() {
    FormsTests::Journal().push_back("hide " + KeyOf(item()));
    GUIItemView::OnHide();
}

void CountingGrid::UpdateElementsPosition(std::span<Engine::Transform* const> transforms) {
    ++layouts;
    laidOut.push_back(static_cast<int32_t>(transforms.size()));
    GUIListGrid::UpdateElementsPosition(transforms);
}

namespace {

void RegisterListTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("lists tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ListsTests");
        module.Class<Item>("ListsTests.Item");
        module.Class<SpecialItem>("ListsTests.SpecialItem").Base<Item>();
        Engine::ComponentClass<LogView>(module, "ListsTests.LogView").Base<Corvel::GUIItemView>();
        Engine::ComponentClass<CountingGrid>(module, "ListsTests.CountingGrid").Base<Corvel::GUIListGrid>();
    });
}

// Name and form are pasted between quotes without escaping, so they must hold no quote or
// backslash. Resource is pasted bare: a whole JSON object, or empty for a node without a
// DBResource.
std::string Template(const std::string& name, const std::string& form, const std::string& resource) {
    std::string components = R"({"type": ")" + form + R"("})";
    if (!resource.empty()) {
        components +=
            R"(, {"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": )" + resource + "}}";
    }
    return R"([{"type": "Engine.SceneNode,Engine", "name": ")" + name + R"(", "components": [)" + components +
           R"(], "children": [{"name": "View", "components": [{"type": "ListsTests.LogView,ListsTests"}]}]}])";
}

}  // namespace

void ListsFixture::SetUp() {
    FormsFixture::SetUp();
    RegisterListTestTypes();
    Corvel::GUIListModule::Reset();
    LogView::makeCost = 0.0;
    LogView::made = 0;
    LogView::clock = &player.clock();
}

void ListsFixture::TearDown() {
    // The clock belongs to this fixture's player, so the pointer is dropped before the rest of the
    // teardown; a view made after this leaves time alone.
    LogView::clock = nullptr;
    Corvel::GUIListModule::Reset();
    FormsFixture::TearDown();
}

std::string ListsFixture::WriteExtraItems() {
    const std::string form = "Corvel.Forms.GUIFormInfo,Corvel.Brolt";
    const std::string screen = "Corvel.Forms.GUIForm,Corvel.Brolt";
    const std::string listForm = "Corvel.Forms.Lists.GUIListItemForm,Corvel.Brolt";
    WriteItem("Items/Row", form, "Row");
    WriteItem("Items/Card", form, "Card");
    WriteItem("Items/Bare", form, "Bare");
    WriteItem("Items/Pooled", "Corvel.GUIListItemInfo,Corvel.Brolt", "Pooled",
              R"({"poolCount": 3, "fullTypeName": "ListsTests.Item,ListsTests"})");
    Write("Items/Row@Prefab.json", Template("RowTemplate", screen, R"({"itemName": "Row", "itemGuid": "x1"})"));
    Write("Items/Card@Prefab.json", Template("CardTemplate", listForm, R"({"itemName": "Card", "itemGuid": "x2"})"));
    Write("Items/Bare@Prefab.json", Template("BareTemplate", listForm, ""));
    Write("Items/Pooled@Prefab.json",
          Template("PooledTemplate", listForm, R"({"itemName": "Pooled", "itemGuid": "x4"})"));
    // The fragment opens with a comma because it continues an array that already has an entry. A
    // template's itemGuid has to match the guid given here, as x1 does for Row.
    return R"(, {"name": "Row", "path": "Items/Row", "guid": "x1"},
               {"name": "Card", "path": "Items/Card", "guid": "x2"},
               {"name": "Bare", "path": "Items/Bare", "guid": "x3"},
               {"name": "Pooled", "path": "Items/Pooled", "guid": "x4"})";
}

CountingGrid& ListsFixture::MakeList(const std::string& form) {
    auto& node = Engine::SceneNode::Create("List");
    if (!form.empty()) {
        auto& provider = node.AddComponent<Corvel::Forms::Lists::SimpleFormInfoListItemProvider>();
        provider._formReference = Corvel::DB::DBItemReference::Create(FormInfo(form).get());
    }
    auto& list = node.AddComponent<CountingGrid>();
    list.cellWidth = 100.0f;
    list.cellHeight = 100.0f;
    return list;
}

std::vector<std::string> ListsFixture::TakeJournal() {
    std::vector<std::string> entries = FormsTests::Journal();
    FormsTests::Journal().clear();
    return entries;
}

// Searches all depths, also below a match, but leaves out the root itself: a root with a child A
// that has its own child A gives 2. The whole name is compared, so a suffix has to be part of the
// argument.
int32_t ListsFixture::CountChildrenNamed(const Engine::Transform& root, const std::string& name) {
    int32_t count = 0;
    for (int32_t i = 0; i < root.childCount(); ++i) {
        const Engine::Transform& child = root.GetChild(i);
        if (child.name() == name) ++count;
        count += CountChildrenNamed(child, name);
    }
    return count;
}

}  // namespace ListsTestSupport
