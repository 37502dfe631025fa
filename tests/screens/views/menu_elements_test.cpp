// The main menu's entry rows over a small screen set: frames MainMenu and Shop, the lock
// popup Unlock, a notice item and three entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/forms_types.h"
#include "forms/gui_default_layer.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frame.h"
#include "forms/gui_frames.h"
#include "forms/gui_layer_form_state.h"
#include "forms/gui_popup_info.h"
#include "forms/gui_view.h"
#include "screens/flow/flow_test_support.h"
#include "screens/gui/gui_frame_menu_element_info.h"
#include "screens/gui_game.h"
#include "screens/notices/notice_views.h"
#include "screens/views/menu/gui_view_frame_menu_elements.h"

namespace MenuElementsTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Corvel::DB::DBList;
using Engine::Ref;

// An appearance whose show and hide take three frames (none when immediate), so that an open
// that is not immediate shows.
class SlowAppearance : public Engine::Behaviour, public Forms::IFormAppearance {
public:
    // Counts the frames a transition still needs. Zero means settled, so a fresh component is
    // ready before any show or hide.
    int32_t left = 0;

    Engine::SceneNode& sceneNode() const override { return Engine::Behaviour::sceneNode(); }
    bool isReady() const override { return left == 0; }
    // An immediate show leaves the count at 0 and is ready at once. Otherwise it runs 3, 2, 1, 0
    // over three updates, and until then the form can be seen open but not ready.
    void Show(bool immediate) override { left = immediate ? 0 : 3; }
    void Hide(bool immediate) override { left = immediate ? 0 : 3; }

protected:
    void Update() override {
        // The guard holds the count at zero, because isReady compares with exactly 0 and a
        // negative count would never be ready again.
        if (left > 0) --left;
    }
};

// The arguments each form's views got last, by form name; a form opened without any has an
// entry holding none.
std::map<std::string, Forms::GUIFormArgArrayPtr>& Params() {
    // The map is shared by all tests in the process, so Reset clears it; otherwise arguments from
    // an earlier test could pass for those of the current one.
    static std::map<std::string, Forms::GUIFormArgArrayPtr> params;
    return params;
}

// Form places this view on the "View" child of each form template, so it finds the form it belongs
// to by searching up through its parents.
class ParamsView : public Forms::GUIView, public Forms::IGUIViewParamsHandler {
public:
    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override {
        const auto* form = sceneNode().GetComponentInParent<Forms::GUIForm>(true);
        // Assigning through the key replaces the earlier entry, so a form opened twice keeps only
        // its last arguments. A null array is stored as null.
        if (form != nullptr && form->formInfo) Params()[form->formInfo->name()] = argArray;
    }
};

// The form templates name SlowAppearance and ParamsView as strings,
// "MenuElementsTests.SlowAppearance,MenuElementsTests" for instance, so both names must match what
// is registered here.
void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("menu elements tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("MenuElementsTests");
        Engine::ComponentClass<SlowAppearance>(module, "MenuElementsTests.SlowAppearance").Base<Engine::Behaviour>();
        Engine::ComponentClass<ParamsView>(module, "MenuElementsTests.ParamsView").Base<Forms::GUIView>();
    });
}

// SetUp only resets the statics and writes the data; no screen exists until a test calls
// CreateScreens. Views made with View work on their own nodes, outside the form layers.
class MenuElementsTest : public FlowTestSupport::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Forms::RegisterFormTypes();
        RegisterTypes();
        Reset();
        AddItem("FramesLayer", "Corvel.Forms.GUILayerInfo,Corvel.Brolt");
        AddItem("PopupsLayer", "Corvel.Forms.GUILayerInfo,Corvel.Brolt");
        Form("MainMenu", "FramesLayer", "Corvel.GUIFrameInfo", "Corvel.GUIFrame");
        Form("Shop", "FramesLayer", "Corvel.GUIFrameInfo", "Corvel.GUIFrame");
        Form("Unlock", "PopupsLayer", "Corvel.GUIPopupInfo", "Corvel.GUIPopup");
        AddItem("Badge", "Corvel.Brolt.GameNoticeInfo,Corvel.Brolt");
        // This entry sets every field the first test reads except enabled, whose default is
        // checked there. The key "prioroty" is spelled like the field it fills, so the two have to
        // change together.
        AddItem("ShopEntry", "Corvel.Brolt.GUIFrameMenuElementInfo,Corvel.Brolt",
                R"({"frameInfo": "Items/Shop", "noticeInfo": "Items/Badge", "prioroty": 4, "useTutorial": false})");
        AddItem("MenuEntry", "Corvel.Brolt.GUIFrameMenuElementInfo,Corvel.Brolt", R"({"frameInfo": "Items/MainMenu"})");
        // The lock asks for one Shop item, which nothing in this fixture grants, so the entry
        // stays locked for the whole test.
        AddItem("LockedEntry", "Corvel.Brolt.GUIFrameMenuElementInfo,Corvel.Brolt",
                R"({"frameInfo": "Items/Shop", "lockItems": [{"item": "Items/Shop", "count": 1}]})");
    }
    void TearDown() override {
        Reset();
        FlowTest::TearDown();
    }
    // Runs both before and after each test, so neither leftovers from another test nor those of
    // this one reach the next. A new static used by these screens needs its reset here too.
    static void Reset() {
        Forms::GUIFormManager::Reset();
        Corvel::GUIFrames::ResetInstance();
        Corvel::GUIPopups::ResetInstance();
        Brolt::GUIGame::ResetState();
        Params().clear();
    }
    void Form(const char* name, const char* layer, const char* info, const char* type) {
        AddItem(name, std::string(info) + ",Corvel.Brolt", std::string(R"({"layer": "Items/)") + layer + R"("})");
        Write(std::string("Items/") + name + "@Prefab.json",
              std::string(R"([{"type": "Engine.SceneNode,Engine", "name": ")") + name +
                  R"(", "components": [{"type": ")" + type +
                  R"(,Corvel.Brolt"}, {"type": "MenuElementsTests.SlowAppearance,MenuElementsTests"}],
                    "children": [{"name": "View", "components": [{"type": "MenuElementsTests.ParamsView,MenuElementsTests"}]}]}])");
    }
    // The manager, then the facade with its two layers; the lock popup is Unlock.
    void CreateScreens() {
        CreateManager();
        Engine::SceneNode& node = Engine::SceneNode::Create("GUI");
        auto& game = node.AddComponent<Brolt::GUIGame>();
        // The facade is given its lock popup by hand, before PostInitialize runs; this is the
        // popup that the locked entry's test expects to see opened.
        game._commonLockItemsPopup = DBList::GetItem<Corvel::GUIPopupInfo>("Unlock");
        AddLayer<Corvel::GUIFrames>(node, "FramesLayer");
        AddLayer<Corvel::GUIPopups>(node, "PopupsLayer");
        // Called last, once both layers hang under the facade's node and carry their references.
        game.PostInitialize();
    }
    template <typename L>
    static void AddLayer(Engine::SceneNode& parent, const char* info) {
        Engine::SceneNode& node = Engine::SceneNode::Create(info);
        node.transform().SetParent(&parent.transform(), false);
        auto& layer = node.AddComponent<L>();
        // The layer is tied to the same GUILayerInfo item that the forms name in their "layer"
        // field. That shared item is what matches a form to its layer, so the name passed here
        // must be one added in SetUp.
        layer.layerReference = Corvel::DB::DBItemReference::Create(DBList::GetItem<Forms::GUILayerInfo>(info).get());
        layer.loadTemplateImmediate = true;
    }
    static Ref<Forms::IGUIFormInfo> Info(const char* name) { return DBList::GetItem<Forms::GUIFormInfo>(name); }
    // Any state but None counts as open, including a form still in the middle of its show. Use
    // Ready to ask whether the show has finished.
    static bool Open(const char* name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr && record->formState() != Forms::GUILayerFormState::None;
    }
    static bool Ready(const char* name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr && record->formState() == Forms::GUILayerFormState::Ready;
    }
    // The condition is tested before each frame, so one that already holds costs no step. After at
    // most 30 frames it is tested once more, which lets a change made by the last step count. The
    // limit makes a form that never gets ready fail instead of hanging.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 30 && !done(); ++i) player.Step();
        return done();
    }
    // The item is wrapped as a reference to the IDBItem interface, not to its concrete class, so
    // the view has to work out for itself what kind of item it was given.
    static Engine::Any Entry(const char* name) {
        return Engine::Any(Ref<Corvel::DB::IDBItem>(DBList::GetItem<Brolt::GUIFrameMenuElementInfo>(name)));
    }
    // Each call makes a new node and shows the view before any item is set, so tests exercise
    // set_item on a view that is already showing.
    template <typename V>
    static V& View(const char* name) {
        auto& view = Engine::SceneNode::Create(name).AddComponent<V>();
        view.Show();
        return view;
    }
};

TEST_F(MenuElementsTest, EntriesCarryTheirDataAndReadTheirFrameAndBadge) {
    CreateScreens();
    const auto entry = DBList::GetItem<Brolt::GUIFrameMenuElementInfo>("ShopEntry");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->enabled);
    EXPECT_EQ(entry->prioroty, 4);
    EXPECT_FALSE(entry->useTutorial);

    auto& row = View<Brolt::GUIItemViewFrameMenuElement>("Row");
    struct Case {
        const char* entry;
        const char* frame;
        bool badge;
    };
    // One row serves both cases in turn. MenuEntry comes second and has no notice, so a badge left
    // over from ShopEntry would fail the check.
    for (const Case& c : {Case{"ShopEntry", "Shop", true}, Case{"MenuEntry", "MainMenu", false}}) {
        row.set_item(Entry(c.entry));
        ASSERT_TRUE(row.elementInfo()) << c.entry;
        ASSERT_TRUE(row.frameInfo()) << c.entry;
        EXPECT_EQ(row.frameInfo()->name(), c.frame) << c.entry;
        EXPECT_EQ(row.hasNoticeInfo(), c.badge) << c.entry;
        EXPECT_EQ(static_cast<bool>(row.noticeInfo()), c.badge) << c.entry;
    }
    row.ClearItem();
    EXPECT_FALSE(row.frameInfo());
    row.ShowFrame();  // an empty row opens nothing
    EXPECT_FALSE(Open("Shop"));
}

TEST_F(MenuElementsTest, ShowFrameOpensTheEntrysFrameNotImmediatelyWithoutArguments) {
    CreateScreens();
    auto& list = View<Brolt::GUIViewFrameMenuElements>("List");
    // The list is filled directly, in the place of serialized data, with MenuEntry first; index 1
    // must therefore be ShopEntry, which shows that the order is kept.
    list._elements = {DBList::GetItem<Brolt::GUIFrameMenuElementInfo>("MenuEntry"),
                      DBList::GetItem<Brolt::GUIFrameMenuElementInfo>("ShopEntry")};
    ASSERT_EQ(list.elements().size(), 2u);
    EXPECT_EQ(list.elements()[1]->name(), "ShopEntry");

    auto& row = View<Brolt::GUIItemViewFrameMenuElement>("Row");
    row.set_item(Entry("ShopEntry"));
    row.ShowFrame();
    EXPECT_TRUE(Open("Shop"));
    // This must be read before any frame is stepped: the appearance still has three frames to go,
    // whereas an immediate open would have left it at zero.
    EXPECT_FALSE(Ready("Shop")) << "not immediate";
    ASSERT_TRUE(StepUntil([] { return Ready("Shop"); }));
    // Indexing the map makes a null entry if the form has none, so null and an empty array are
    // both accepted as no arguments.
    const Forms::GUIFormArgArrayPtr& args = Params()["Shop"];
    EXPECT_TRUE(args == nullptr || args->args.empty()) << "no arguments";
}

TEST_F(MenuElementsTest, ALockedEntrysLockViewOpensTheLockPopupInstead) {
    CreateScreens();
    auto& lock = View<Brolt::GUIItemViewLockable>("Lock");
    lock.set_item(Entry("LockedEntry"));
    ASSERT_TRUE(lock.hasLockItems());
    ASSERT_TRUE(lock.locked()) << "nothing unlocks it here";
    ASSERT_EQ(lock.lockItems().size(), 1u);
    EXPECT_EQ(lock.lockItems()[0].count, 1);

    lock.G_Use();
    // Waiting for the popup first gives the Shop frame several frames in which to appear, so the
    // check that it is not open covers more than the instant of the click.
    ASSERT_TRUE(StepUntil([] { return Ready("Unlock"); }));
    EXPECT_FALSE(Open("Shop"));
    const Forms::GUIFormArgArrayPtr& args = Params()["Unlock"];
    ASSERT_NE(args, nullptr);
    ASSERT_TRUE(args->Has("item"));
    // Comparing addresses shows that the popup was handed the very entry that the database holds,
    // not another item with the same name.
    EXPECT_EQ(args->Get("item").As<Ref<Corvel::DB::DBItem>>().get(),
              DBList::GetItem<Corvel::DB::DBItem>("LockedEntry").get());
}

}  // namespace MenuElementsTests
