/*
 * Checks that a previewed rider look, the look on the shown model and the look the profile has
 * chosen agree or differ exactly when they should. The main fixture writes a small set of items,
 * model templates and a loader list, then builds the purchase and rider modules in a scene. A
 * typical test loads a profile, creates the menu and triggers a reset, since the menu has no model
 * before that; it then picks suits or styles and compares the three looks. The hangar fixture adds
 * frame events and dragging on top of the same menu. Singletons and events are static, so they are
 * cleared around each test to keep one test's handlers out of the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bike/rider/profile_riders.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "bike/rider/rider_views.h"
#include "core/extra/small_behaviours.h"
#include "core/json/hash.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/animator.h"
#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "engine/widgets/widget_root.h"
#include "forms/gui_events.h"
#include "forms/gui_frame.h"
#include "screens/garage/rider_hangar.h"
#include "screens/garage/rider_menu.h"
#include "server/profile_data.h"
#include "server/server_profile.h"
#include "support/item_data_test.h"

namespace GarageRiderMenuTests {

namespace Brolt = Corvel::Brolt;
using Brolt::RiderMenu;
using Brolt::RiderSuitInfo;
using Brolt::RiderSuitStyleInfo;
using Engine::Ref;

// Type names in the same "class,module" form as the "type" values in the scene JSON below; the
// item type passed to Add or WriteItem has to use it too.
constexpr const char* kRider = "Corvel.Brolt.RiderInfo,Corvel.Brolt";
constexpr const char* kSuit = "Corvel.Brolt.RiderSuitInfo,Corvel.Brolt";
constexpr const char* kStyle = "Corvel.Brolt.RiderSuitStyleInfo,Corvel.Brolt";
constexpr const char* kFrame = "Corvel.GUIFrameInfo,Corvel.Brolt";

// Rider R (with its "Customization" template, scaled 2 and placed off its origin) and Q
// (without one). Suits of R: A (index 1, free), B (2, 100 Coins), G (3, 200 Coins); N of Q;
// Off is disabled. Styles: A1 free, A2 and A3 paid; B1 free, B2 paid; G1 free, G2 paid; N1.
class RiderMenuTest : public TestSupport::ItemDataTest {
protected:
    // The order matters: items first, then the loader list that names them, then the scene
    // modules. An item added after the loader list is written would have a file but no entry in
    // the list.
    void SetUp() override {
        ItemDataTest::SetUp();
        ResetStatics();
        Add("Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins", R"({"absoluteRatio": 1})");
        Add(kRider, "R");
        Add(kRider, "Q");
        Suit("A", 1, "R", "");
        Suit("B", 2, "R", R"(, "prices": [{"count": 100, "gameResource": "Items/Coins"}])");
        Suit("G", 3, "R", R"(, "prices": [{"count": 200, "gameResource": "Items/Coins"}])");
        Suit("N", 4, "Q", "");
        Add(kSuit, "Off", R"({"enabled": false, "index": 5, "rider": "Items/R"})");
        // Index 0 marks each suit's free style. The paid ones take their index from the digit in
        // their name, so A2 gets 2 and A3 gets 3, which leaves a gap at 1.
        for (const char* style : {"A1", "B1", "G1", "N1"}) Style(style, 0, "");
        for (const char* style : {"A2", "A3", "B2", "G2"}) Style(style, style[1] - '0', kPaid);
        // The item link must carry the guid that Add gives R, which is "g" plus the name. The
        // position (1, 2, 3) and the scale 2 are deliberately not neutral, so the login test can
        // tell a reset position from a kept scale.
        Write("Items/R@Customization.json", R"([{"type": "Engine.SceneNode,Engine", "name": "CustomR",
            "localPosition": {"x": 1, "y": 2, "z": 3}, "localScale": {"x": 2, "y": 2, "z": 2},
            "components": [
                {"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": "R", "itemGuid": "gR"}}},
                {"type": "Corvel.Brolt.Rider,Corvel.Brolt", "fields": {"_root": {"node": "Hips"}}},
                {"type": "Engine.Animator,Engine", "fields": {"layers": [
                    {"name": "Base", "defaultState": "Idle", "states": ["Idle"]}]}}],
            "children": [{"name": "Hips"}]}])");
        // P's template carries R's item link: a look of P's suit fails the model's own check.
        Add(kRider, "P");
        Suit("W", 6, "P", "");
        Style("W1", 0, "");
        Write("Items/P@Customization.json", R"([{"type": "Engine.SceneNode,Engine", "name": "CustomP",
            "components": [
                {"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": "R", "itemGuid": "gR"}}},
                {"type": "Corvel.Brolt.Rider,Corvel.Brolt", "fields": {"_root": {"node": "Hips"}}}],
            "children": [{"name": "Hips"}]}])");
        // Runs while the loader list is still open, so items added by a derived fixture are listed
        // along with these.
        AddItems();
        // The target of all the suits' Obj entries. Its single bone is called Hips, the same name
        // as the root bone in both templates.
        Write("Meshes/Suit.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Suit",
            "components": [{"type": "Engine.SkinnedMeshRenderer,Engine", "fields": {
                "bones": [{"node": "Hips"}], "rootBone": {"node": "Hips"}}}],
            "children": [{"name": "Hips"}]}])");
        // Closes the JSON array that Add has been filling; nothing may be added from here on.
        WriteLoader(loader_ + "]");

        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<Brolt::AppModules>();
        Engine::SceneNode& purchases = Engine::SceneNode::Create("GamePurchases");
        purchases.transform().SetParent(&root.transform());
        purchases_ = &purchases.AddComponent<Brolt::GamePurchases>();
        Engine::SceneNode& riders = Engine::SceneNode::Create("ProfileRiders");
        riders.transform().SetParent(&root.transform());
        riders_ = &riders.AddComponent<Brolt::ProfileRiders>();
        // Stands outside the modules' tree. Models are parented here, so its child count is the
        // number of models built and still alive.
        position_ = &Engine::SceneNode::Create("RiderPosition").transform();
    }
    // Statics go first, while the fixture still exists: recorded events hold handlers that capture
    // this fixture and must not outlive it.
    void TearDown() override {
        ResetStatics();
        ItemDataTest::TearDown();
    }
    virtual void AddItems() {}
    // Called from both SetUp and TearDown, so a test starts clean whatever ran before it. A new
    // static event or singleton used by these tests needs a line here, or its old handlers and
    // pointers carry over into later tests.
    static void ResetStatics() {
        Brolt::AppModules::Reset();
        Brolt::RiderInfoUtils::Reset();
        Brolt::RiderSuitInfoUtils::Reset();
        Brolt::RiderData::partsChanged.Clear();
        Brolt::ProfileRiders::riderChanged.Clear();
        RiderMenu::riderChanged.Clear();
        RiderMenu::suitChanged.Clear();
        RiderMenu::ResetInstance();
        Brolt::RiderCustomizationHangar::ResetInstance();
        Brolt::CustomizationAnimations::ResetInstance();
        Brolt::GamePurchases::ResetEvents();
        Brolt::ServerProfile::loggedIn.Clear();
        Brolt::GUIEvents::beforeShow.Clear();
        Brolt::GUIEvents::beforeBack.Clear();
    }

    // A fragment that starts with a comma, to be appended after the last field of an item. The
    // price refers to the Coins item, which SetUp adds first.
    static constexpr const char* kPaid = R"(, "prices": [{"count": 50, "gameResource": "Items/Coins"}])";
    // Writes the item and appends its row to the loader list. The list starts as "[", so a size
    // above 1 means a row is already there and a comma is needed. The guid is derived from the
    // name: R becomes gR.
    void Add(const char* type, const std::string& name, const std::string& fields = "{}") {
        WriteItem("Items/" + name, type, name, fields);
        if (loader_.size() > 1) loader_ += ", ";
        loader_ += R"({"name": ")" + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" + name + R"("})";
    }
    // The prices text is either empty or a fragment with its own leading comma. Suit("A", 1, "R",
    // "") yields {"enabled": true, "index": 1, "rider": "Items/R"}.
    void Suit(const std::string& name, int index, const std::string& rider, const std::string& prices) {
        Add(kSuit, name,
            R"({"enabled": true, "index": )" + std::to_string(index) + R"(, "rider": "Items/)" + rider + "\"" + prices +
                "}");
        Write("Items/" + name + "@Obj.json", R"([{"type": "Corvel.Brolt.ObjectRefInfo,Corvel.Brolt", "name": "Obj",
            "fields": {"target": "Meshes/Suit"}}])");
    }
    // The suit is the first letter of the style's name, so B2 belongs to Items/B. Suits that get
    // styles this way must therefore have one-letter names.
    void Style(const std::string& name, int index, const std::string& prices) {
        Add(kStyle, name,
            R"({"index": )" + std::to_string(index) + R"(, "suit": "Items/)" + name.substr(0, 1) + "\"" + prices + "}");
    }
    // The profile (with the bought marks it names) reaches both modules, as the profile sync does.
    void Profile(const std::string& json) {
        // Purchases are reloaded before riders, so the bought marks are in place by the time the
        // riders module receives the look.
        const Brolt::ServerProfileData data(Corvel::Json::Hash::FromString(json), "p1");
        purchases_->Reload(true, data);
        riders_->Reload(true, data);
    }
    // Marks the item bought in the purchases module and raises itemBought, as a buy's reply does.
    void Buy(const std::string& name, const std::string& profile) {
        Brolt::ServerProfileData data(Corvel::Json::Hash::FromString(profile), "p1");
        // The riders module is not reloaded here. A change in the profile's look after a Buy
        // therefore comes from what listens to itemBought, not from the profile text.
        purchases_->Reload(false, data);
        const Ref<Corvel::DB::IDBItem> item = Corvel::DB::DBList::GetItem<Corvel::DB::IDBItem>(name);
        // The item is looked up by its general interface and cast across to the buyable one; for
        // an item that is not buyable the cast gives null.
        Brolt::GamePurchases::itemBought.Invoke(Ref<Brolt::IBuyable>(dynamic_cast<Brolt::IBuyable*>(item.get())));
    }
    RiderMenu& Menu() {
        Engine::SceneNode& node = Engine::SceneNode::Create("RiderTurntable");
        auto& menu = node.AddComponent<RiderMenu>();
        // Set after the component is added, which is early enough because no model is built before
        // a login event or a Reset. Tests must call Profile first so that there is a look to show.
        menu.riderPosition = Ref<Engine::Transform>(position_);
        return menu;
    }
    static Ref<RiderSuitInfo> SuitItem(const char* name) { return Corvel::DB::DBList::GetItem<RiderSuitInfo>(name); }
    static Ref<RiderSuitStyleInfo> StyleItem(const char* name) {
        return Corvel::DB::DBList::GetItem<RiderSuitStyleInfo>(name);
    }
    // "<suit>/<style>" of a look; "-" for none.
    static std::string Look(const std::shared_ptr<Brolt::RiderData>& data) {
        if (!data) return "-";
        // A question mark stands for a part missing from an existing look, which keeps it apart
        // from having no look at all.
        return (data->suitInfo() ? data->suitInfo()->name() : "?") + "/" +
               (data->styleInfo() ? data->styleInfo()->name() : "?");
    }
    // Reads the profile's choice from the riders module, never from the menu. Comparing it with
    // Look(menu.riderData()) tells a look that was taken from one that is only previewed.
    std::string ProfileLook() const {
        const auto suit = riders_->riderSuit();
        const auto style = suit ? riders_->GetSuitStyle(suit.get()) : Ref<RiderSuitStyleInfo>();
        return (suit ? suit->name() : "-") + "/" + (style ? style->name() : "-");
    }
    // The style stored for the given suit, whether or not that suit is the chosen one. A suit
    // without a style gives "-".
    std::string EntryStyle(const char* suit) const {
        const auto style = riders_->GetSuitStyle(SuitItem(suit).get());
        return style ? style->name() : "-";
    }
    // The menu's events in order.
    std::vector<std::string>& RecordEvents() {
        // Call this after the first Reset, so that events from the initial build are not recorded.
        // The returned reference is to the fixture's own list, so a test can clear it between
        // steps and keep using it.
        RiderMenu::suitChanged.Add([this] { events_.push_back("suitChanged"); });
        RiderMenu::riderChanged.Add([this] { events_.push_back("riderChanged"); });
        return events_;
    }

    std::string loader_ = "[";
    Brolt::GamePurchases* purchases_ = nullptr;
    Brolt::ProfileRiders* riders_ = nullptr;
    Engine::Transform* position_ = nullptr;
    std::vector<std::string> events_;
};

TEST_F(RiderMenuTest, TheLoginShowsTheProfilesLookOnAClonedTemplateAndASecondResetBuildsNothing) {
    Profile(R"({"currentRiderData": {"suit": "A"}, "A@style": "A2", "A2@isBought": true})");
    RiderMenu& menu = Menu();
    EXPECT_EQ(RiderMenu::instance(), &menu);
    EXPECT_EQ(menu.profileRiders().get(), riders_);
    // Creating the menu builds nothing; the model appears with the login event below.
    EXPECT_FALSE(menu.rider());
    Brolt::ServerProfile::loggedIn.Invoke();
    ASSERT_TRUE(menu.rider());
    EXPECT_EQ(Look(menu.riderData()), "A/A2");
    EXPECT_EQ(menu.rider()->data(), menu.riderData()) << "the model shows the very previewed look";
    const Engine::Transform& model = menu.rider()->transform();
    EXPECT_EQ(model.parent(), position_);
    // The template's own position (1, 2, 3) is replaced, so the model sits exactly on the rider
    // position.
    EXPECT_EQ(model.localPosition(), Engine::Vector3::zero);
    EXPECT_EQ(model.localRotation(), Engine::Quaternion::identity);
    EXPECT_EQ(model.localScale(), Engine::Vector3(2, 2, 2)) << "the template's scale is kept";
    EXPECT_EQ(Count(Engine::LogType::Log, "Recreate rider"), 1);

    int rebuilt = 0;
    menu.rider()->reconstructed.Add([&rebuilt] { ++rebuilt; });
    // The second reset logs that it recreates the rider, then finds the same look and stops. That
    // is why the first message is counted twice while the model is neither rebuilt nor cloned
    // again.
    menu.Reset();
    EXPECT_EQ(Count(Engine::LogType::Log, "Recreate rider"), 2);
    EXPECT_EQ(Count(Engine::LogType::Log, "No changes"), 1);
    EXPECT_EQ(rebuilt, 0);
    EXPECT_EQ(position_->childCount(), 1);
}

TEST_F(RiderMenuTest, AnOwnedSuitIsTakenAtOnceAndAnUnownedOneOnlyOnceBought) {
    Profile(R"({"currentRiderData": {"suit": "A"}, "B@isBought": true, "B@style": "B2", "B2@isBought": true})");
    RiderMenu& menu = Menu();
    menu.Reset();
    std::vector<std::string>& events = RecordEvents();

    // Neither the suit already previewed nor an empty reference raises an event, so listeners see
    // real changes only.
    menu.SetSuit(SuitItem("A"));
    EXPECT_TRUE(events.empty()) << "the previewed suit again";
    menu.SetSuit({});
    EXPECT_TRUE(events.empty());

    menu.SetSuit(SuitItem("B"));
    EXPECT_EQ(events, (std::vector<std::string>{"suitChanged", "riderChanged"}));
    EXPECT_EQ(Look(menu.riderData()), "B/B2") << "with the suit's current style";
    EXPECT_EQ(ProfileLook(), "B/B2");

    events.clear();
    // G costs 200 Coins and is not bought, so it is shown with its free style while the profile
    // stays on B/B2. Asking to equip it does not get round the missing purchase.
    menu.SetSuit(SuitItem("G"));
    EXPECT_EQ(events, (std::vector<std::string>{"suitChanged", "riderChanged"}));
    EXPECT_EQ(Look(menu.riderData()), "G/G1");
    EXPECT_EQ(ProfileLook(), "B/B2") << "only previewed";
    menu.EquipSuit();
    EXPECT_EQ(ProfileLook(), "B/B2");

    // The purchase of the previewed suit is what turns the preview into the profile's choice; no
    // further call on the menu is made.
    Buy("G", R"({"G@isBought": true})");
    EXPECT_EQ(ProfileLook(), "G/G1");
    EXPECT_TRUE(riders_->HasChanges());
}

TEST_F(RiderMenuTest, StylesFollowTheirSuitAndOnlyOwnedOnesAreTaken) {
    Profile(R"({"currentRiderData": {"suit": "A"}, "A@style": "A2", "A2@isBought": true})");
    RiderMenu& menu = Menu();
    menu.Reset();
    std::vector<std::string>& events = RecordEvents();
    struct Case {
        const char* style;
        const char* look;
        const char* entry;
        bool raised;
    };
    // The rows run in order on one menu and each starts from the look the previous row left. A2 is
    // ignored in the second row because it is already shown, yet raises events in the last row
    // because A3 is shown by then. In the A3 row the entry stays at A1, the last owned style
    // taken.
    const Case cases[] = {
        {"B1", "A/A2", "A2", false},  // another suit's
        {"A2", "A/A2", "A2", false},  // the previewed one
        {"A1", "A/A1", "A1", true},   // owned (free): taken at once
        {"A3", "A/A3", "A1", true},   // unowned: previewed only
        {"A2", "A/A2", "A2", true},   // owned (bought): taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        events.clear();
        menu.SetStyle(StyleItem(c.style));
        EXPECT_EQ(Look(menu.riderData()), c.look);
        EXPECT_EQ(EntryStyle("A"), c.entry);
        EXPECT_EQ(Look(menu.rider()->data()), c.look);
        EXPECT_EQ(!events.empty(), c.raised);
        if (c.raised) {
            EXPECT_EQ(events.back(), "riderChanged");
        }
    }
    // A3 is unowned, so the entry still holds A2 from the last row, and resetting the style
    // returns to it.
    menu.SetStyle(StyleItem("A3"));
    menu.ResetStyle();
    EXPECT_EQ(Look(menu.riderData()), "A/A2") << "back to the entry's current style";
}

TEST_F(RiderMenuTest, ASuitShownBeforeReusesItsModelUnlessItWasDestroyed) {
    Profile(R"({"currentRiderData": {"suit": "A"}, "B@isBought": true})");
    RiderMenu& menu = Menu();
    menu.Reset();
    const Ref<Brolt::Rider> first = menu.rider();
    menu.SetSuit(SuitItem("B"));
    const Ref<Brolt::Rider> second = menu.rider();
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    // The model of the suit left behind is hidden rather than destroyed, which is what allows it
    // to be reused below.
    EXPECT_FALSE(first->sceneNode().activeSelf()) << "only the shown model is active";
    int rebuilt = 0;
    // Added after the first build, so it counts just the return to A: the same object comes back
    // but is reconstructed once with the new look.
    first->reconstructed.Add([&rebuilt] { ++rebuilt; });
    menu.SetSuit(SuitItem("A"));
    EXPECT_EQ(menu.rider().get(), first.get());
    EXPECT_TRUE(first->sceneNode().activeSelf());
    EXPECT_FALSE(second->sceneNode().activeSelf());
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(first->data(), menu.riderData());

    // The menu still remembers a model for B at this point, but its node is gone. Choosing B again
    // must notice that and clone anew instead of showing a dead model.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&second->sceneNode()));
    menu.SetSuit(SuitItem("B"));
    ASSERT_TRUE(menu.rider());
    EXPECT_EQ(Look(menu.rider()->data()), "B/B1");
    EXPECT_EQ(menu.CachedRider(SuitItem("B").get()), menu.rider().get()) << "a fresh clone in the cache";
    // A's model and the new clone of B; the destroyed one no longer counts.
    EXPECT_EQ(position_->childCount(), 2);
}

TEST_F(RiderMenuTest, ASuitWithoutEntryOrTemplateIsRefusedWithItsMessage) {
    Profile(R"({"currentRiderData": {"suit": "A"}})");
    RiderMenu& menu = Menu();
    menu.Reset();
    const Ref<Brolt::Rider> shown = menu.rider();
    std::vector<std::string>& events = RecordEvents();
    // Off is disabled and has no entry in the profile, so the request stops before anything
    // changes: no events, and the same model remains.
    menu.SetSuit(SuitItem("Off"));
    EXPECT_EQ(Count(Engine::LogType::Warning, "No suit entry for Off"), 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(menu.rider().get(), shown.get());

    // N does have an entry, but its rider Q has no template. Unlike with Off, the preview moves on
    // to N/N1 and only the model is missing, so code that reads rider() must cope with null while
    // riderData() is set.
    menu.SetSuit(SuitItem("N"));
    EXPECT_EQ(Count(Engine::LogType::Error, "No customization rider for Q"), 1);
    EXPECT_FALSE(menu.rider());
    EXPECT_FALSE(shown->sceneNode().activeSelf()) << "the shown model is hidden";
    EXPECT_EQ(Look(menu.riderData()), "N/N1");
}

TEST_F(RiderMenuTest, ATemplateOfAnotherRiderRaisesAndTheShownModelStays) {
    Profile(R"({"currentRiderData": {"suit": "A"}})");
    RiderMenu& menu = Menu();
    menu.Reset();
    const Ref<Brolt::Rider> shown = menu.rider();
    // The clone is made and cached before the check fails, and the exception reaches the caller.
    // The model shown before must still be current and active, and the refused clone must not
    // appear beside it.
    EXPECT_THROW(menu.SetSuit(SuitItem("W")), Engine::InvalidOperationException);
    EXPECT_EQ(menu.rider().get(), shown.get());
    EXPECT_TRUE(shown->sceneNode().activeSelf());
    const Brolt::Rider* refused = menu.CachedRider(SuitItem("W").get());
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->sceneNode().activeSelf()) << "the refused model stays hidden";
}

// Another row's purchase must not make the unowned preview the profile's choice.
TEST_F(RiderMenuTest, BuyingAnotherItemLeavesAnUnownedPreviewUnchosen) {
    Profile(R"({"currentRiderData": {"suit": "A"}, "A@style": "A1"})");
    RiderMenu& menu = Menu();
    menu.Reset();
    // Both the suit and its style are previewed without being owned, so a wrong reaction to a
    // purchase would show up in either.
    menu.SetSuit(SuitItem("G"));
    menu.SetStyle(StyleItem("G2"));
    ASSERT_EQ(Look(menu.riderData()), "G/G2");

    // Neither B nor A3 is part of the preview, so itemBought for them must leave the choice, G's
    // stored style and the change flag alone. A3 is a style of the chosen suit A, and even so it
    // is not put on.
    Buy("B", R"({"B@isBought": true})");
    EXPECT_EQ(ProfileLook(), "A/A1");
    Buy("A3", R"({"B@isBought": true, "A3@isBought": true})");
    EXPECT_EQ(ProfileLook(), "A/A1");
    EXPECT_EQ(EntryStyle("G"), "G1");
    EXPECT_FALSE(riders_->HasChanges()) << "so SaveSuits sends nothing";

    // The previewed items themselves, once bought, become the choice.
    Buy("G", R"({"B@isBought": true, "A3@isBought": true, "G@isBought": true})");
    // The preview was G/G2, but only the suit is owned now, so the choice is G with its stored
    // free style G1. The style follows once G2 is bought as well.
    EXPECT_EQ(ProfileLook(), "G/G1");
    Buy("G2", R"({"B@isBought": true, "A3@isBought": true, "G@isBought": true, "G2@isBought": true})");
    EXPECT_EQ(ProfileLook(), "G/G2");
}

// --- The hangar and its form events ---

class RiderHangarTest : public RiderMenuTest {
protected:
    // The base SetUp calls this before it closes the loader list, so both frames can be looked up
    // by name afterwards.
    void AddItems() override {
        Add(kFrame, "Rider");
        Add(kFrame, "Other");
    }
    // Menu and hangar share one node, and that node is also what the hangar turns. B is bought but
    // G is not, which gives the tests an unowned suit to preview. The reset comes last, so each
    // test starts with A on show.
    void SetUp() override {
        RiderMenuTest::SetUp();
        Profile(R"({"currentRiderData": {"suit": "A"}, "B@isBought": true})");
        menu_ = &Menu();
        hangar_ = &menu_->sceneNode().AddComponent<Brolt::RiderCustomizationHangar>();
        hangar_->rotateRoot = Ref<Engine::Transform>(&menu_->transform());
        hangar_->rotateSpeed = 90;
        hangar_->riderFrameInfo = Corvel::DB::DBList::GetItem<Corvel::GUIFrameInfo>("Rider");
        menu_->Reset();
    }
    static Ref<Corvel::Forms::IGUIFormInfo> Frame(const char* name) {
        // Passes the frame on as the form interface that the events carry.
        return Ref<Corvel::Forms::IGUIFormInfo>(Corvel::DB::DBList::GetItem<Corvel::GUIFrameInfo>(name).get());
    }
    // Empty when neither flag is set. If both were set at once the two words would run together,
    // and the comparisons would fail.
    std::string Flags() const {
        return std::string(hangar_->activated ? "activated" : "") + (hangar_->deactivated ? "deactivated" : "");
    }

    RiderMenu* menu_ = nullptr;
    Brolt::RiderCustomizationHangar* hangar_ = nullptr;
};

TEST_F(RiderHangarTest, TheRiderFramesEventsDriveTheHangarAndGoingBackDropsThePreview) {
    EXPECT_EQ(Brolt::RiderCustomizationHangar::instance(), hangar_);
    EXPECT_EQ(hangar_->menu().get(), menu_);
    std::vector<std::string> raised;
    hangar_->activation.Add([&] { raised.push_back("activation " + Flags()); });
    hangar_->deactivation.Add([&] { raised.push_back("deactivation " + Flags()); });
    hangar_->set_rotation(20);
    // Lets one frame of 0.1 s pass, which is the frame time in force when the rider frame is shown
    // below.
    player.Frames(1, 0.1f);

    // Events for a frame other than riderFrameInfo are ignored, both on show and on back.
    Brolt::GUIEvents::beforeShow.Invoke(Frame("Other"));
    Brolt::GUIEvents::beforeBack.Invoke(Frame("Other"));
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(Flags(), "");

    Brolt::GUIEvents::beforeShow.Invoke(Frame("Rider"));
    // The event is recorded with no flags after it, so listeners run before the hangar counts as
    // activated.
    EXPECT_EQ(raised, (std::vector<std::string>{"activation "}));
    // The return to zero starts within the event itself: 20 - 90 × 0.1 = 11.
    EXPECT_NEAR(hangar_->rotation(), 11, 1e-3) << "the return's first step";
    // The next steps go from 11 to 2 and then stop at 0 instead of overshooting to -7. The
    // remaining frames leave room for the activated flag to be set.
    player.Frames(4, 0.1f);
    EXPECT_EQ(hangar_->rotation(), 0);
    EXPECT_EQ(Flags(), "activated");
    Brolt::GUIEvents::beforeShow.Invoke(Frame("Rider"));
    EXPECT_EQ(raised.size(), 1u) << "already activated";
    // Another frame on top of the rider frame leaves it activated.
    Brolt::GUIEvents::beforeShow.Invoke(Frame("Other"));
    EXPECT_EQ(Flags(), "activated");

    // An unowned suit, so the profile still says A and going back has a preview to drop.
    menu_->SetSuit(Corvel::DB::DBList::GetItem<RiderSuitInfo>("G"));
    ASSERT_EQ(Look(menu_->riderData()), "G/G1");
    const int32_t noChanges = Count(Engine::LogType::Log, "No changes");
    Brolt::GUIEvents::beforeBack.Invoke(Frame("Rider"));
    // No flags again: activated is already cleared when the event is raised, and deactivated is
    // seen only after the next frame.
    EXPECT_EQ(raised.back(), "deactivation ");
    EXPECT_EQ(Look(menu_->riderData()), "A/A1") << "the profile's look again";
    EXPECT_EQ(Count(Engine::LogType::Log, "No changes"), noChanges + 1) << "the second reset finds no change";
    player.Frames(1, 0.1f);
    EXPECT_EQ(Flags(), "deactivated");
}

TEST_F(RiderHangarTest, TheDragViewTurnsByTheScaledDragAndIdlesFromTheDelayOn) {
    Engine::DeviceInfo& device = player.context().device().info();
    device.screenWidth = 1280;
    device.screenHeight = 720;
    auto& root = Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
    root.set_scalingStyle(Engine::WidgetRoot::Scaling::Constrained);
    // With the height fitted, 1080 units cover 720 pixels, so one pixel of drag is 1.5 units.
    root.set_manualWidth(1920);
    root.set_manualHeight(1080);
    root.set_fitHeight(true);
    Engine::SceneNode& node = Engine::SceneNode::Create("DragArea");
    node.transform().SetParent(&root.transform(), false);
    auto& view = node.AddComponent<Brolt::GUIViewRiderCustomizationHangar>();
    EXPECT_EQ(view.autoRotationAfterDragDelay, 1);
    view.speed = 2;
    view.autoRotationSpeed = 3;
    view.autoRotationAfterDragDelay = 0.5f;

    player.Frames(1, 0.25f);
    // A drag before Show must not turn the model, even though the view exists and frames are
    // running.
    view.OnDrag({10, 5});
    EXPECT_EQ(hangar_->rotation(), 0) << "hidden";
    view.Show();
    view.OnDragStart();
    view.OnDrag({10, 5});
    EXPECT_NEAR(hangar_->rotation(), 30, 1e-3) << "10 × 2 × 1.5, dy ignored";
    // Four frames make 1 s, twice the delay, so this would turn the model if the wait were counted
    // from the drag's start or ran during it.
    player.Frames(4, 0.25f);
    EXPECT_NEAR(hangar_->rotation(), 30, 1e-3) << "not while dragging";
    view.OnDragEnd();
    player.Frames(1, 0.25f);
    EXPECT_NEAR(hangar_->rotation(), 30, 1e-3) << "0.25 s after the drag";
    // The wait reaches 0.5 s exactly. Both 0.25 and 0.5 are exact in binary, so the sum has no
    // rounding error and the test can rely on the limit being included.
    player.Frames(1, 0.25f);
    EXPECT_NEAR(hangar_->rotation(), 33, 1e-3) << "exactly the delay counts";
    // Two frames add 2 × 3 = 6. The speed is applied per frame; scaled by the 0.25 s frame time it
    // would add only 1.5.
    player.Frames(2, 0.25f);
    EXPECT_NEAR(hangar_->rotation(), 39, 1e-3) << "per frame";
    view.Hide();
    player.Frames(2, 0.25f);
    EXPECT_NEAR(hangar_->rotation(), 39, 1e-3) << "not while hidden";
}

// --- The animations ---

TEST_F(RiderHangarTest, ASuitChangeTellsTheShownModelsAnimator) {
    auto& animations = menu_->sceneNode().AddComponent<Brolt::RiderCustomizationAnimations>();
    EXPECT_EQ(animations.rider().get(), menu_->rider().get());
    menu_->SetSuit(Corvel::DB::DBList::GetItem<RiderSuitInfo>("G"));
    // Read after the suit change, so this is the animator on G's model and not on the one just
    // hidden. The index 3 checked below is G's own index.
    auto* animator = menu_->rider()->sceneNode().GetComponent<Engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsTriggerSet("SuitChanged"));
    EXPECT_EQ(animator->GetInteger("SuitIndex"), 3);
    EXPECT_EQ(animations.rider().get(), menu_->rider().get());
}

TEST_F(RiderMenuTest, CustomizationStatesSetTheirTriggerEveryTime) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Customization");
    auto& animator = node.AddComponent<Engine::Animator>();
    auto& animations = node.AddComponent<Brolt::CustomizationAnimations>();
    using States = Brolt::CustomizationAnimations::CustomAnimationStates;
    EXPECT_EQ(Brolt::CustomizationAnimations::instance(), &animations);
    EXPECT_EQ(animations.GetState(), States::Idle);
    EXPECT_TRUE(animations.IsInState(States::Idle));
    animations.SetState(States::Legs);
    EXPECT_EQ(animations.GetState(), States::Legs);
    EXPECT_TRUE(animations.IsInState(States::Legs));
    EXPECT_FALSE(animations.IsInState(States::Idle));
    EXPECT_TRUE(animator.IsTriggerSet("Legs"));
    // Clears the trigger by hand so that the next check can only pass if SetState sets it again,
    // even though the state stays Legs.
    animator.ResetTrigger("Legs");  // taken by a transition
    animations.SetState(States::Legs);
    EXPECT_TRUE(animator.IsTriggerSet("Legs")) << "again for the current state";
    // Each trigger has the same name as its state. Legs is covered above.
    const std::pair<States, const char*> names[] = {{States::Idle, "Idle"},
                                                    {States::Body, "Body"},
                                                    {States::Hands, "Hands"},
                                                    {States::Head, "Head"},
                                                    {States::IdleStand, "IdleStand"}};
    for (const auto& [state, name] : names) {
        animations.SetState(state);
        EXPECT_TRUE(animator.IsTriggerSet(name)) << name;
    }

    Brolt::AnimationRandomInteger idle;
    EXPECT_EQ(idle.name, "IdleIndex");
    idle.min = 0;
    // The upper bound is exclusive: the values may be 0, 1 or 2. If 3 could be drawn as evenly as
    // the rest, 20 draws would miss it about 0.3% of the time (0.75 to the power of 20).
    idle.max = 3;
    for (int i = 0; i < 20; ++i) {
        idle.OnStateEnter(animator);
        const int32_t value = animator.GetInteger("IdleIndex");
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 3);
    }
}

// --- The suit views ---

TEST_F(RiderMenuTest, TheSuitViewsListSuitsByNameAndStylesByIndex) {
    Profile(R"({"currentRiderData": {"suit": "A"}})");
    Engine::SceneNode& node = Engine::SceneNode::Create("Views");
    auto& list = node.AddComponent<Brolt::GUIViewSuits>();
    std::vector<std::string> names;
    for (const auto& suit : list.suits()) names.push_back(suit->name());
    // Suits of all riders are listed and the disabled Off is left out. Names and indexes happen to
    // give the same order here, so this does not show which one sorts the list; the last test
    // does.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "G", "N", "W"}));

    auto& row = node.AddComponent<Brolt::GUIItemViewSuitInfo>();
    // The row receives its item as the general item interface wrapped in Any, and has to find the
    // suit type by itself.
    row.SetItem(Engine::Any(Ref<Corvel::DB::IDBItem>(SuitItem("A").get())));
    EXPECT_EQ(row.suitInfo().get(), SuitItem("A").get());
    EXPECT_EQ(row.suitEntry().get(), riders_->GetSuitEntry(SuitItem("A").get()));
    std::vector<std::string> styles;
    for (const auto& style : row.styles()) styles.push_back(style->name());
    EXPECT_EQ(styles, (std::vector<std::string>{"A1", "A2", "A3"}));
    // Reusing the row for a suit without an entry must clear the entry of A that it held before.
    row.SetItem(Engine::Any(Ref<Corvel::DB::IDBItem>(SuitItem("Off").get())));
    EXPECT_FALSE(row.suitEntry());

    auto& style = node.AddComponent<Brolt::GUIItemViewRiderSuitStyleInfo>();
    style.SetItem(Engine::Any(Ref<Corvel::DB::IDBItem>(StyleItem("A2").get())));
    EXPECT_EQ(style.styleInfo().get(), StyleItem("A2").get());
    style.Buy();
    EXPECT_EQ(Count(Engine::LogType::Warning, "Obsolete"), 1);
}

// Enabled suits named b (index 1) and a (index 2) list by name.
class SuitOrderTest : public TestSupport::ItemDataTest {
protected:
    // This fixture creates no menu or modules, so the two item utilities are the only statics it
    // resets. What they hold comes from this test's items and must not reach the next test.
    void TearDown() override {
        Brolt::RiderInfoUtils::Reset();
        Brolt::RiderSuitInfoUtils::Reset();
        ItemDataTest::TearDown();
    }
};

// The names and indexes disagree on purpose: by index the list would be b, a, and by name it is a,
// b.
TEST_F(SuitOrderTest, NamesNotIndexesOrderTheList) {
    // Drops whatever earlier tests left in the utilities before this test's own items are written
    // and read.
    Brolt::RiderInfoUtils::Reset();
    Brolt::RiderSuitInfoUtils::Reset();
    WriteItem("Items/R", kRider, "R");
    WriteItem("Items/b", kSuit, "b", R"({"enabled": true, "index": 1, "rider": "Items/R"})");
    WriteItem("Items/a", kSuit, "a", R"({"enabled": true, "index": 2, "rider": "Items/R"})");
    WriteLoader(R"([{"name": "R", "path": "Items/R", "guid": "gR"}, {"name": "b", "path": "Items/b", "guid": "gb"},
                    {"name": "a", "path": "Items/a", "guid": "ga"}])");
    auto& list = Engine::SceneNode::Create("Suits").AddComponent<Brolt::GUIViewSuits>();
    std::vector<std::string> names;
    for (const auto& suit : list.suits()) names.push_back(suit->name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

}  // namespace GarageRiderMenuTests
