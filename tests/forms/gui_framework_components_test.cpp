/*
 * Tests small form components one at a time: a bool state, a list of database items, a message
 * sender tied to enabling, a link button, a form that drives its child views and a texture lookup
 * in an atlas. Each test builds its nodes in code, calls the component or steps the player, and
 * reads the outcome from counters, receiver notes or the shared journal. Where a component reacts
 * to being enabled, its node is kept inactive until the fields are filled, since the reaction
 * would otherwise run on empty fields.
 */
#include "forms/components/gui_framework_components.h"

#include "app/db/db_resources.h"
#include "forms/components/gui_texture_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/application_state.h"
#include "forms/forms_binding_test_support.h"
#include "forms/forms_test_support.h"

namespace FormsTests {
namespace GuiFrameworkComponentsTests {

class FrameworkComponentsTest : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        RegisterBindingTestTypes();
    }
};

// The state has three cases: unset, set to true and set to false. While unset, state() gives the
// default and hasState() is false.
TEST_F(FrameworkComponentsTest, ABoolStateReadsItsDefaultUntilSetAndRaisesAnEventAtEverySet) {
    auto& view = Engine::SceneNode::Create("State").AddComponent<Corvel::GUIViewBoolState>();
    view.defaultState = true;
    int32_t activated = 0;
    int32_t deactivated = 0;
    view.activated.Add([&activated] { ++activated; });
    view.deactivated.Add([&deactivated] { ++deactivated; });
    EXPECT_TRUE(view.state());
    EXPECT_FALSE(view.hasState());

    // Inverse starts from the value as read, here the default true, so it stores false and raises
    // deactivated. Clear then drops the stored value without raising either event, which is why
    // the sum stays at 1.
    view.Inverse();
    EXPECT_FALSE(view.state());
    EXPECT_EQ(deactivated, 1);
    view.Clear();
    EXPECT_TRUE(view.state());
    EXPECT_FALSE(view.hasState());
    EXPECT_EQ(activated + deactivated, 1);

    view.Activate();
    // A second Activate changes no value but raises the event again, so listeners must cope with
    // repeats.
    view.Activate();
    EXPECT_EQ(activated, 2);
    view.Deacivate();
    EXPECT_EQ(deactivated, 2);
}

TEST_F(FrameworkComponentsTest, TheItemsViewListsItsTypeSortedByNameOnceAndNotifiesAtEveryShow) {
    auto& view = Engine::SceneNode::Create("Items").AddComponent<Corvel::GUIViewDBItems>();
    view._itemTypeName = "FormsTests.RelatedFormInfo,FormsTests";
    Engine::SceneNode& node = Engine::SceneNode::Create("Receiver");
    // Kept inactive until the source is set, so that the first note comes from the activation with
    // the source in place.
    node.SetActive(false);
    auto& receiver = node.AddComponent<NoteReceiver>();
    receiver.source = Ref<Engine::Object>(&view);
    node.SetActive(true);

    view.Show();
    std::vector<std::string> names;
    for (const auto& item : view.items()) names.push_back(item->name());
    EXPECT_EQ(names, (std::vector<std::string>{"WantsA", "WantsAB"}));
    EXPECT_EQ(view.firstItem()->name(), "WantsA");
    EXPECT_EQ(view.lastItem()->name(), "WantsAB");

    view._itemTypeName = "Corvel.Forms.GUIFormInfo,Corvel.Brolt";  // read at the first show only
    view.Hide();
    view.Show();
    // Still the two items of the first show, although the type name now matches ten.
    EXPECT_EQ(view.items().size(), 2u);
    // The notes are, in order, the activation before any show, the first show, the hide and the
    // second show. A hidden view supplies the default, and showing notifies even when the list was
    // not built again.
    EXPECT_EQ(receiver.notes, (std::vector<std::string>{"default", "value", "default", "value"}));

    auto& all = Engine::SceneNode::Create("All").AddComponent<Corvel::GUIViewDBItems>();
    all._itemTypeName = "Corvel.Forms.GUIFormInfo,Corvel.Brolt";
    all.Show();
    names.clear();
    for (const auto& item : all.items()) names.push_back(item->name());
    // Asking for a base type also lists items of derived types: WantsA and WantsAB were found
    // above under RelatedFormInfo and appear here again.
    EXPECT_EQ(names, (std::vector<std::string>{"Loose", "Lost", "Missing", "Page", "Plain", "PopA", "PopB", "PopBare",
                                               "WantsA", "WantsAB"}));
}

TEST_F(FrameworkComponentsTest, TheEnableMessageSkipsTheEnableBeforeTheFirstFrame) {
    auto& on = Engine::SceneNode::Create("on").AddComponent<MessageTarget>();
    auto& off = Engine::SceneNode::Create("off").AddComponent<MessageTarget>();
    Engine::SceneNode& node = Engine::SceneNode::Create("Node");
    // The message lists must be filled before the component is enabled, so the node is off until
    // then.
    node.SetActive(false);
    auto& message = node.AddComponent<Corvel::GUIEnableMessage>();
    message._enableMessages = {Call(on, "Ping")};
    message._disableMessages = {Call(off, "Ping")};
    node.SetActive(true);
    EXPECT_TRUE(Journaled("ping").empty());
    // The second step shows that the delayed message goes out once, not at each frame.
    player.Step();
    player.Step();
    EXPECT_EQ(Journaled("ping"), std::vector<std::string>{"ping on"});

    // After the first frame, messages go out at once, without a step. Turning off the node and
    // turning off the component count alike, which gives the two "ping off" entries.
    node.SetActive(false);
    node.SetActive(true);
    message.set_enabled(false);
    EXPECT_EQ(Journaled("ping"), (std::vector<std::string>{"ping on", "ping off", "ping on", "ping off"}));
}

TEST_F(FrameworkComponentsTest, TheUrlButtonHandsItsAddressToTheOpener) {
    auto& button = Engine::SceneNode::Create("Link").AddComponent<Corvel::GUIButtonUrl>();
    button.url = "https://example.org/help";
    button.OnClick();
    EXPECT_EQ(player.context().application().openedUrls(), std::vector<std::string>{"https://example.org/help"});
}

TEST_F(FrameworkComponentsTest, ACustomFormShowsAndHidesItsViewsInViewOrder) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Custom");
    auto& form = node.AddComponent<Corvel::GUICustomForm>();
    for (const char* name : {"A", "B"}) {
        Engine::SceneNode& child = Engine::SceneNode::Create(name);
        child.transform().SetParent(&node.transform(), false);
        // A is added first but has priority 1 against B's 0, so B leads. Hiding uses the same
        // order as showing, not the reverse.
        child.AddComponent<TestView>().priority_ = std::string(name) == "A" ? 1 : 0;
    }
    form.Show();
    form.Hide();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show B", "show A", "hide B", "hide A"}));
}

}  // namespace GuiFrameworkComponentsTests
}  // namespace FormsTests

namespace FormsTests {
namespace GuiFrameworkComponentsTests {

// Stores an atlas and an icon as parts of the Page item, the icon naming its entry by text. Both
// entries share one path, so the lookup has to go by name: width 16 and border 2 belong to
// "Second" alone.
TEST_F(FrameworkComponentsTest, ATextureInfoInDataResolvesItsAtlasEntryByName) {
    Write("Items/Page@Atlas.json", R"([{"type": "Corvel.GUITextureAtlasInfo,Corvel.Brolt", "name": "Atlas",
        "fields": {"textures": [{"path": "ui/a.png", "name": "First", "width": 8, "height": 4},
                                {"path": "ui/a.png", "name": "Second", "width": 16, "height": 8, "borderLeft": 2, "scale": 2}]}}])");
    Write("Items/Page@Icon.json", R"([{"type": "Corvel.GUITextureInfo,Corvel.Brolt", "name": "Icon",
        "fields": {"atlas": "Items/Page@Atlas", "textureName": "Second"}}])");
    const auto info = Corvel::DB::DBUtils::Load<Corvel::GUITextureInfo>(Info("Page").get(), "Icon");
    ASSERT_TRUE(info);
    const Corvel::GUITextureData* data = info->FindTextureData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->width, 16);
    EXPECT_EQ(data->borderLeft, 2);
    EXPECT_EQ(data->scale, 2.0f);
    // "First" gives no scale in the data and reads as 1, so a missing scale leaves the size as it
    // is.
    EXPECT_EQ(info->atlas->textures[0].scale, 1.0f);
    // The attribute's default key is the same "Icon" that the load above uses.
    EXPECT_EQ(Corvel::DBTextureInfoAttribute().key, "Icon");
}

}  // namespace GuiFrameworkComponentsTests
}  // namespace FormsTests
