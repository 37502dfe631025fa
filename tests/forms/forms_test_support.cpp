/*
 * Builds the set of items that the form tests run on and turns what happens to them into lines of
 * text. SetUp registers the types, writes layer and form items, their templates and the list that
 * indexes them, and only then looks an item up. The views, the appearance, the back handler, the
 * recording handler and the callbacks of Open and Close all append to one journal, so a test can
 * check the order of events across them.
 */
#include "forms/forms_test_support.h"

#include "app/db/db_item.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "forms/forms_types.h"
#include "forms/gui_form_manager.h"

namespace FormsTests {

// The vector is built on first use and lives until the process ends, so entries would carry over
// between tests if the fixture did not clear it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// The journal gets only the view's name; the arguments and the number of calls are kept in fields
// for a test to inspect.
void TestView::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    ++paramsCalls;
    lastParams = argArray;
    Journal().push_back("params " + name());
}

void TestView::OnLoadData(const Corvel::Json::HashPtr& data) {
    const Engine::Any* stored = data->Get("value");
    // A missing key resets the value to empty instead of keeping the old one, and the entry then
    // ends in a space, as in "load A ".
    value = stored != nullptr ? stored->ToString() : std::string();
    Journal().push_back("load " + name() + " " + value);
}

void TestView::OnSaveData(const Corvel::Json::HashPtr& data) {
    // The key must stay the same as the one OnLoadData reads, or a saved value would not come
    // back. An empty value is stored too.
    data->SetValue("value", Engine::Any(value));
    Journal().push_back("save " + name() + " " + value);
}

void TestView::OnRefresh() { Journal().push_back("refresh " + name()); }
void TestBackHandler::Back() { Journal().push_back("back " + name()); }
void TestBackHandler::Ping() { Journal().push_back("ping " + name()); }

void TestView::OnShow() { Journal().push_back("show " + name()); }
void TestView::OnHide() { Journal().push_back("hide " + name()); }

void TestAppearance::Show(bool immediate) {
    Journal().push_back(std::string("appear ") + (immediate ? "now" : "play"));
}
void TestAppearance::Hide(bool immediate) {
    Journal().push_back(std::string("disappear ") + (immediate ? "now" : "play"));
}

const char* StateName(Forms::GUILayerFormState state) {
    switch (state) {
        case Forms::GUILayerFormState::None:
            return "None";
        case Forms::GUILayerFormState::Hiding:
            return "Hiding";
        case Forms::GUILayerFormState::Showing:
            return "Showing";
        case Forms::GUILayerFormState::Ready:
            return "Ready";
    }
    // Reached only by a value that matches no case above.
    return "?";
}

// The record must not be null, but its form info may be: the name is then empty and the kind is
// still noted. With state, a form named Page gives a line such as "state Page Ready".
void RecordingHandler::Note(const char* kind, const Forms::GUIFormRecordPtr& record, bool withState) {
    std::string line = std::string(kind) + " " + (record->formInfo() ? record->formInfo()->name() : std::string());
    if (withState) line += std::string(" ") + StateName(record->formState());
    Journal().push_back(line);
}

void RecordingHandler::OnBeforeFormOpen(const Forms::OpenGUIFormParams&, const Forms::GUIFormRecordPtr& record) {
    Note("beforeOpen", record);
}
void RecordingHandler::OnBeforeCloseOpen(const Forms::CloseGUIFormParams&, const Forms::GUIFormRecordPtr& record) {
    Note("beforeClose", record);
}
// The only callback that asks for the state; the others note just the kind and the form.
void RecordingHandler::OnLayerFormStateChanged(const Forms::GUIFormRecordPtr& record) { Note("state", record, true); }
void RecordingHandler::OnAfterFormCreated(const Forms::GUIFormRecordPtr& record) { Note("created", record); }
void RecordingHandler::OnBeforeFormDestroyed(const Forms::GUIFormRecordPtr& record) { Note("destroyed", record); }
void RecordingHandler::OnBeforeFormShow(const Forms::GUIFormRecordPtr& record) { Note("beforeShow", record); }
void RecordingHandler::OnAfterFormShow(const Forms::GUIFormRecordPtr& record) { Note("afterShow", record); }
void RecordingHandler::OnBeforeFormHide(const Forms::GUIFormRecordPtr& record) { Note("beforeHide", record); }
void RecordingHandler::OnAfterFormHide(const Forms::GUIFormRecordPtr& record) { Note("afterHide", record); }
void RecordingHandler::OnEnqueueForm(const Forms::GUIFormRecordPtr& record) { Note("enqueue", record); }
void RecordingHandler::OnDequeueForm(const Forms::GUIFormRecordPtr& record) { Note("dequeue", record); }

namespace {

void RegisterTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("forms tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("FormsTests");
        // Templates refer to these types as "FormsTests.TestView,FormsTests", the registered name
        // followed by the module, so a rename here has to be made there as well.
        Engine::ComponentClass<TestView>(module, "FormsTests.TestView")
            .Base<Forms::GUIView>()
            .Field("value", &TestView::value);
        Engine::ComponentClass<OtherView>(module, "FormsTests.OtherView").Base<TestView>();
        Engine::ComponentClass<TestAppearance>(module, "FormsTests.TestAppearance")
            .Base<Engine::Behaviour>()
            .Field("ready", &TestAppearance::ready);
        Engine::ComponentClass<TestBackHandler>(module, "FormsTests.TestBackHandler")
            .Base<Engine::Behaviour>()
            .Method("Ping", &TestBackHandler::Ping);
        // Registered as an asset, not a component, because form infos are items and do not sit on
        // a node. The field name matches the "related" key in the item JSON.
        Engine::AssetClass<RelatedFormInfo>(module, "FormsTests.RelatedFormInfo")
            .Base<Forms::GUIFormInfo>()
            .Field("related", &RelatedFormInfo::related);
    });
}

// The name is pasted into the JSON without escaping, so it must not hold quotes or backslashes.
// View A gets priority 1 while B sets none, which gives the two views something to differ by.
std::string FormTemplate(const std::string& name, bool appearance) {
    std::string components = R"({"type": "Corvel.Forms.GUIForm,Corvel.Brolt"})";
    if (appearance) components += R"(, {"type": "FormsTests.TestAppearance,FormsTests"})";
    return R"([{"type": "Engine.SceneNode,Engine", "name": ")" + name + R"(", "components": [)" + components +
           R"(], "children": [
        {"name": "A", "components": [{"type": "FormsTests.TestView,FormsTests", "fields": {"priority": 1}}]},
        {"name": "B", "components": [{"type": "FormsTests.TestView,FormsTests"}]}]}])";
}

// Popups always carry an appearance and have no views. The back handler goes on a child node, not
// on the form's own node.
std::string PopupTemplate(const std::string& name, bool handler) {
    // The leading comma belongs to the optional part, so the JSON stays valid when there is no
    // handler.
    std::string children = handler ? R"(, "children": [{"name": "Handler", "components": [
        {"type": "FormsTests.TestBackHandler,FormsTests"}]}])"
                                   : "";
    return R"([{"type": "Engine.SceneNode,Engine", "name": ")" + name + R"(", "components": [
        {"type": "Corvel.Forms.GUIForm,Corvel.Brolt"}, {"type": "FormsTests.TestAppearance,FormsTests"}])" +
           children + "}]";
}

}  // namespace

void FormsFixture::SetUp() {
    // The base goes first, since the write helpers used below are inherited from it.
    ItemDataTest::SetUp();
    Forms::RegisterFormTypes();
    RegisterTestTypes();
    Forms::GUIFormManager::Reset();
    Journal().clear();
    const std::string form = "Corvel.Forms.GUIFormInfo,Corvel.Brolt";
    WriteItem("Items/Layer", "Corvel.Forms.GUILayerInfo,Corvel.Brolt", "Layer");
    WriteItem("Items/Page", form, "Page", R"({"layer": "Items/Layer"})");
    WriteItem("Items/Plain", form, "Plain", R"({"layer": "Items/Layer"})");
    WriteItem("Items/Loose", form, "Loose", R"({"layer": "Items/Layer", "pool": false})");
    // No template is written for this item further down, so it can be looked up but has nothing to
    // load.
    WriteItem("Items/Missing", form, "Missing", R"({"layer": "Items/Layer"})");
    WriteItem("Items/Popups", "Corvel.Forms.GUILayerInfo,Corvel.Brolt", "Popups");
    WriteItem("Items/Nowhere", "Corvel.Forms.GUILayerInfo,Corvel.Brolt", "Nowhere");
    WriteItem("Items/PopA", form, "PopA", R"({"layer": "Items/Popups"})");
    WriteItem("Items/PopB", form, "PopB", R"({"layer": "Items/Popups"})");
    WriteItem("Items/PopBare", form, "PopBare", R"({"layer": "Items/Popups"})");
    WriteItem("Items/Lost", form, "Lost", R"({"layer": "Items/Nowhere"})");
    const std::string related = "FormsTests.RelatedFormInfo,FormsTests";
    WriteItem("Items/WantsA", related, "WantsA", R"({"layer": "Items/Layer", "related": ["Items/PopA"]})");
    // One related form, Lost, belongs to a different layer from the other two.
    WriteItem("Items/WantsAB", related, "WantsAB",
              R"({"layer": "Items/Layer", "related": ["Items/PopA", "Items/PopB", "Items/Lost"]})");
    // A template's file name is the item's path followed by "@Prefab.json".
    Write("Items/PopA@Prefab.json", PopupTemplate("PopATemplate", true));
    Write("Items/PopB@Prefab.json", PopupTemplate("PopBTemplate", true));
    Write("Items/PopBare@Prefab.json", PopupTemplate("PopBareTemplate", false));
    Write("Items/WantsA@Prefab.json", FormTemplate("WantsATemplate", false));
    Write("Items/WantsAB@Prefab.json", FormTemplate("WantsABTemplate", false));
    Write("Items/Lost@Prefab.json", FormTemplate("LostTemplate", false));
    Write("Items/Page@Prefab.json", FormTemplate("PageTemplate", true));
    Write("Items/Plain@Prefab.json", FormTemplate("PlainTemplate", false));
    Write("Items/Loose@Prefab.json", FormTemplate("LooseTemplate", false));
    // Paths must match the items written above, and names are what lookups use. WriteExtraItems
    // runs while this string is put together, and its entries land just before the closing
    // bracket, which is why each one brings its own comma.
    WriteLoader(R"([{"name": "Layer", "path": "Items/Layer", "guid": "l1"},
                    {"name": "Page", "path": "Items/Page", "guid": "f1"},
                    {"name": "Plain", "path": "Items/Plain", "guid": "f2"},
                    {"name": "Loose", "path": "Items/Loose", "guid": "f3"},
                    {"name": "Missing", "path": "Items/Missing", "guid": "f4"},
                    {"name": "Popups", "path": "Items/Popups", "guid": "l2"},
                    {"name": "Nowhere", "path": "Items/Nowhere", "guid": "l3"},
                    {"name": "PopA", "path": "Items/PopA", "guid": "p1"},
                    {"name": "PopB", "path": "Items/PopB", "guid": "p2"},
                    {"name": "PopBare", "path": "Items/PopBare", "guid": "p3"},
                    {"name": "Lost", "path": "Items/Lost", "guid": "p4"},
                    {"name": "WantsA", "path": "Items/WantsA", "guid": "r1"},
                    {"name": "WantsAB", "path": "Items/WantsAB", "guid": "r2"})" +
                WriteExtraItems() + "]");
    // Has to come after the list is written and before the first lookup, so that GetItem works
    // from this test's items.
    Corvel::DB::DBList::Clear();
    layerInfo_ = Corvel::DB::DBList::GetItem<Forms::GUILayerInfo>("Layer");
}

void FormsFixture::TearDown() {
    // Undoes the set-up in reverse, with the base last.
    Forms::GUIFormManager::Reset();
    Journal().clear();
    ItemDataTest::TearDown();
}

Forms::GUIDefaultLayer& FormsFixture::MakeLayer(bool loadTemplateImmediate) {
    // The component is added first and configured afterwards, so its layer reference is not yet
    // set while AddComponent runs.
    auto& layer = Engine::SceneNode::Create("Layer").AddComponent<Forms::GUIDefaultLayer>();
    layer.loadTemplateImmediate = loadTemplateImmediate;
    layer.layerReference = Corvel::DB::DBItemReference::Create(layerInfo_.get());
    return layer;
}

Ref<Forms::IGUIFormInfo> FormsFixture::Info(const std::string& name) const {
    // Looks up by the name in the list, so pass "Page" and not "Items/Page".
    return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
}

std::shared_ptr<RecordingHandler> FormsFixture::Watch(Forms::GUIBaseLayer& layer) {
    auto handler = std::make_shared<RecordingHandler>();
    // The layer and the caller are handed the same handler object.
    layer.AddEventHandler(handler);
    return handler;
}

void FormsFixture::Open(Forms::IGUILayer& layer, const std::string& name, bool immediate,
                        Forms::GUIFormArgArrayPtr args) {
    Forms::OpenGUIFormParams params;
    params.formInfo = Info(name);
    params.immediate = immediate;
    params.argArray = std::move(args);
    // The name is captured by value because the answer may arrive after this function has
    // returned.
    layer.OpenForm(params, [name](const Forms::OpenGUIFormResult& result) {
        // Indexed by the numeric result code, so the order must follow the enum. Code 0 with a
        // form for Page gives "open Page Success form".
        static const char* const codes[] = {"Success", "Canceled", "Failed"};
        Journal().push_back("open " + name + " " + codes[static_cast<int32_t>(result.resultCode)] +
                            (result.form ? " form" : ""));
    });
}

// The tag starts the journal entry, so a test that closes several forms can tell the answers
// apart.
void FormsFixture::Close(Forms::IGUILayer& layer, int32_t id, const std::string& tag) {
    Forms::CloseGUIFormParams params;
    params.id = id;
    layer.CloseForm(params, [tag](const Forms::CloseGUIFormResult& result) {
        // Closing has a fourth code that opening lacks, so the two tables are not interchangeable.
        static const char* const codes[] = {"Success", "Canceled", "Failed", "Unknown"};
        Journal().push_back(tag + " " + codes[static_cast<int32_t>(result.resultCode)]);
    });
}

std::vector<std::string> FormsFixture::Journaled(const std::string& prefix) const {
    std::vector<std::string> result;
    for (const std::string& line : Journal()) {
        // Searching backwards from position 0 can match only at the start of the line. An empty
        // prefix matches every line, and "open WantsA" also picks up entries for WantsAB.
        if (line.rfind(prefix, 0) == 0) result.push_back(line);
    }
    // A copy in journal order; entries added later do not show up in it.
    return result;
}

}  // namespace FormsTests
