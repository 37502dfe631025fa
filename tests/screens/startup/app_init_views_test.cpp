// The start-up screen's views: the progress, the hint texts and their language, the clouds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/app_enter_point.h"
#include "app/db/db_item.h"
#include "app/providers/i_app_init_provider.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "core/jobs/async_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/math/mathf.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"
#include "engine/widgets/widget_texture.h"
#include "screens/startup/app_init_views.h"
#include "support/item_data_test.h"

namespace AppInitViewsTests {

namespace Brolt = Corvel::Brolt;
using Engine::Ref;
using Engine::SystemLanguage;

// A start-up step whose progress the test sets; it ends when told.
class HeldJob : public Corvel::Jobs::AsyncJob {
public:
    // Keeps a pointer to the provider's number, not its value, so a change made by the test shows
    // at the next read. The provider therefore has to outlive any reading of the job.
    explicit HeldJob(const float* progress) : progress_(progress) {}
    // Lets the test complete the job from outside; the job never ends by itself, whatever its
    // progress.
    void End() { OnCompleted(); }

protected:
    bool StartJob() override { return true; }
    float GetActiveProgress() const override { return *progress_; }

private:
    const float* progress_;
};

class HeldProvider : public Engine::Behaviour, public virtual Brolt::IAppInitProvider {
public:
    float progress = 0.0f;
    std::shared_ptr<HeldJob> job;

    // Keeps a share of the job it hands out, so that the test can end it later. A second call
    // would replace it, and the test would then hold the newer job.
    std::shared_ptr<Corvel::Jobs::IAsyncJob> CreateInitJob() override {
        job = std::make_shared<HeldJob>(&progress);
        return job;
    }
};

// A view that counts its data-changed notices.
class CountedInit : public Brolt::GUIViewAppInit {
public:
    int32_t notices = 0;

protected:
    void OnDataChanged() override {
        // Counts first and then runs the view's own handling, so the counted view still behaves
        // like the real one.
        ++notices;
        GUIViewAppInit::OnDataChanged();
    }
};

// An entry point with one step, so its progress is the step's.
class StartupTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        // The entry point and the registry keep static state, which is cleared before the new
        // entry point is made and again in TearDown, so no progress or stored value passes from
        // one test to the next.
        Brolt::AppEnterPoint::Reset();
        Corvel::Private::Registry::ResetState();
        Engine::SceneNode& node = Engine::SceneNode::Create("EnterPoint");
        provider = &node.AddComponent<HeldProvider>();
        auto& point = node.AddComponent<Brolt::AppEnterPoint>();
        // The last value points at the node that carries the provider, and the step is added
        // before the first frame runs.
        point._steps.push_back({"Held", 1.0f, Ref<Engine::Object>(&node)});
        // The entry point's first frame shows its screen; the step's job starts on the next.
        player.Frames(2);
        // `Progress` uses the job without a check, so a start-up that did not create it stops the
        // test here.
        ASSERT_TRUE(provider->job);
    }
    void TearDown() override {
        Brolt::AppEnterPoint::Reset();
        Corvel::Private::Registry::ResetState();
        ItemDataTest::TearDown();
    }
    // The progress `p` (1 ends the step) after a frame.
    void Progress(float p) {
        // Full progress is reached by completing the job, not by setting the number to 1. The
        // frame stepped afterwards lets the entry point and the views take in the change.
        if (p >= 1.0f) {
            provider->job->End();
        } else {
            provider->progress = p;
        }
        player.Step();
    }
    static Brolt::GUIViewAppInitText::LanguageText Texts(SystemLanguage language, std::vector<std::string> texts) {
        return {language, std::move(texts)};
    }
    Brolt::GUIViewAppInitText& MakeText(std::vector<Brolt::GUIViewAppInitText::LanguageText> entries) {
        auto& view = Engine::SceneNode::Create("Hints").AddComponent<Brolt::GUIViewAppInitText>();
        // The texts are in place before the view is returned, and showing it is left to the test,
        // which may still change the language or the setting.
        view.languageTextArrays = std::move(entries);
        return view;
    }

    HeldProvider* provider = nullptr;
};

TEST_F(StartupTest, ThePercentRoundsHalvesToTheEvenNeighbour) {
    auto& view = Engine::SceneNode::Create("Init").AddComponent<CountedInit>();
    view.Show();
    player.Step();
    // Forgets the notices that came with the show, so that the count covers just the four changes
    // below.
    view.notices = 0;
    struct Case {
        float progress;
        int32_t percent;
    };
    // 0.125 gives 12.5, which goes down to 12, and 0.375 gives 37.5, which goes up to 38: a half
    // goes to the even neighbour. These fractions are exact in binary, so they are true halves and
    // the progress can be compared for equality.
    for (const Case c : {Case{0.125f, 12}, Case{0.375f, 38}, Case{0.5f, 50}, Case{1.0f, 100}}) {
        SCOPED_TRACE(c.progress);
        Progress(c.progress);
        EXPECT_EQ(view.initProgress(), c.progress);
        EXPECT_EQ(view.initPercent(), c.percent);
    }
    // The view may run before the entry point in a frame: it sees the last change a frame later.
    player.Step();
    EXPECT_EQ(view.notices, 4) << "one notice for each change of the progress";
    player.Frames(3);
    EXPECT_EQ(view.notices, 4) << "none while it stays";
}

TEST_F(StartupTest, HintsMoveForwardWithTheProgressAndNeverBack) {
    // Five texts make 4 the last index, and the progress times 4 is rounded to the nearest index:
    // 1.2 gives 1 (b), 1.6 gives 2 (c) and 3.4 gives 3 (d). A progress of 0.2 gives 0.8 and so
    // index 1, which is behind c and is ignored.
    auto& view = MakeText({Texts(SystemLanguage::English, {"a", "b", "c", "d", "e"})});
    view.Show();
    EXPECT_EQ(view.currentText(), "a") << "the first text at once";
    struct Step {
        float progress;
        const char* shown;
    };
    // 0.3 × 4 = 1.2 and 0.4 × 4 = 1.6; 0.2 would go back; 0.85 × 4 = 3.4.
    for (const Step s : {Step{0.3f, "b"}, Step{0.4f, "c"}, Step{0.2f, "c"}, Step{0.85f, "d"}, Step{1.0f, "e"}}) {
        SCOPED_TRACE(s.progress);
        Progress(s.progress);
        EXPECT_EQ(view.currentText(), s.shown);
    }
}

TEST_F(StartupTest, OneHintShowsAtOnceAndAHiddenViewStopsFollowing) {
    auto& hidden = MakeText({Texts(SystemLanguage::English, {"a", "b", "c"})});
    hidden.Show();
    // Hidden before the progress changes, so the text must stay at "a" even though the start-up
    // goes on.
    hidden.Hide();
    Progress(0.9f);
    EXPECT_EQ(hidden.currentText(), "a") << "the routine ended with the show";
    // With three texts the last index is 2, and 0.9 × 2 = 1.8 rounds to 2, so the new show begins
    // at "c" and not at the first text.
    hidden.Show();
    EXPECT_EQ(hidden.currentText(), "c") << "a new show starts again at the progress reached";

    // One text makes the last index 0, so any progress points to the same text; this view is even
    // shown for the first time at 0.9.
    auto& one = MakeText({Texts(SystemLanguage::English, {"only"})});
    one.Show();
    EXPECT_EQ(one.currentText(), "only");
    Progress(1.0f);
    EXPECT_EQ(one.currentText(), "only");
}

TEST_F(StartupTest, TheLanguageIsTheStoredOneThenTheSystemsThenTheDefault) {
    WriteItem("Stores/Local", "Corvel.DB.DBStore,Corvel.Brolt", "Local", R"({"_isDefault": true})");
    WriteItem("Items/Language", "Corvel.Brolt.SettingInfo,Corvel.Brolt", "Language");
    WriteLoader(R"([{"name": "Local", "path": "Stores/Local", "guid": "s1"},
                    {"name": "Language", "path": "Items/Language", "guid": "l1"}])");
    // The list has to be cleared after the files are written, so that the lookup below reads the
    // new loader.
    Corvel::DB::DBList::Clear();
    const Ref<Brolt::SettingInfo> setting = Corvel::DB::DBList::GetItem<Brolt::SettingInfo>("Language");
    ASSERT_TRUE(setting);
    struct Case {
        const char* stored;  // none: nothing stored
        SystemLanguage system;
        const char* shown;
    };
    // "Klingon" names no language, so the system's language decides, as it does when nothing is
    // stored. German and French have no texts here, so those cases fall through to English. The
    // last case has a stored English win over a Russian system.
    const Case cases[] = {
        {"Russian", SystemLanguage::English, "ru"}, {"Klingon", SystemLanguage::Russian, "ru"},
        {"Klingon", SystemLanguage::German, "en"},  {nullptr, SystemLanguage::Russian, "ru"},
        {nullptr, SystemLanguage::French, "en"},    {"English", SystemLanguage::Russian, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored != nullptr ? c.stored : "-") + " " +
                     std::string(Engine::SystemLanguageName(c.system)));
        // Leaves the setting untouched when the case stores nothing, which the check of `writed`
        // below confirms: an unwritten setting is a different case from one holding an unknown
        // name.
        if (c.stored != nullptr) setting->set_text(c.stored);
        player.context().device().info().systemLanguage = c.system;
        auto& view = MakeText({Texts(SystemLanguage::English, {"en"}), Texts(SystemLanguage::Russian, {"ru"})});
        view.localizationSetting = setting;
        EXPECT_EQ(setting->writed(), c.stored != nullptr);
        view.Show();
        EXPECT_EQ(view.currentText(), c.shown);
        view.Hide();
        // Removes the stored text and the loaded items so that the next case starts with nothing
        // stored; the two assertions check that on an item looked up afresh. `setting` itself is
        // kept through all the cases.
        Corvel::Private::Registry::ResetState();
        Corvel::DB::DBList::Clear();
        ASSERT_TRUE(Corvel::DB::DBList::GetItem<Brolt::SettingInfo>("Language"));
        ASSERT_FALSE(Corvel::DB::DBList::GetItem<Brolt::SettingInfo>("Language")->writed());
    }
}

TEST_F(StartupTest, WithoutTheDefaultLanguagesTextsTheHintStaysEmptyWithOneWarning) {
    player.context().device().info().systemLanguage = SystemLanguage::German;
    // Neither the system's German nor the default English has texts. The Russian ones must not be
    // shown instead, although they are the only ones there.
    auto& view = MakeText({Texts(SystemLanguage::Russian, {"ru"})});
    view.Show();
    // Moves the progress to its end with no text to choose from: the view has to bear the empty
    // list and must not warn a second time.
    Progress(1.0f);
    EXPECT_EQ(view.currentText(), "");
    EXPECT_TRUE(view._textList.empty());
    EXPECT_EQ(Count(Engine::LogType::Warning, "No start-up texts for English"), 1);
}

TEST_F(StartupTest, PrepareTextCopiesEachLanguagesInitTextInRegistryOrder) {
    // Writes a language item and, beside it, its start-up texts. `texts` is a JSON array pasted
    // into the file as it stands; an empty string means that no text file is written at all.
    auto language = [&](const std::string& name, const std::string& texts) {
        WriteItem("Languages/" + name, "Corvel.DB.LanguageInfo,Corvel.Brolt", name);
        if (!texts.empty())
            Write("Languages/" + name + "@InitText.json",
                  R"([{"type": "Corvel.Brolt.AppCustomText,Corvel.Brolt", "name": "InitText", "fields": {"appInit": )" +
                      texts + "}}]");
    };
    language("Russian", R"(["r1", "r2"])");
    language("English", R"(["e1"])");
    language("German", "");
    // The expected order is that of this loader. It is not alphabetical, so a result sorted by
    // name would fail.
    WriteLoader(R"([{"name": "Russian", "path": "Languages/Russian", "guid": "g1"},
                    {"name": "English", "path": "Languages/English", "guid": "g2"},
                    {"name": "German", "path": "Languages/German", "guid": "g3"}])");
    Corvel::DB::DBList::Clear();
    // The old French entry must be gone afterwards: three entries are expected, where adding to
    // the list would give four.
    auto& view = MakeText({Texts(SystemLanguage::French, {"old"})});
    view.PrepareText();
    ASSERT_EQ(view.languageTextArrays.size(), 3u);
    EXPECT_EQ(view.languageTextArrays[0].language, SystemLanguage::Russian);
    EXPECT_EQ(view.languageTextArrays[0].textArray, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(view.languageTextArrays[1].language, SystemLanguage::English);
    EXPECT_EQ(view.languageTextArrays[1].textArray, (std::vector<std::string>{"e1"}));
    EXPECT_EQ(view.languageTextArrays[2].language, SystemLanguage::German);
    // A language without a text file still gets its entry, with an empty list.
    EXPECT_TRUE(view.languageTextArrays[2].textArray.empty());
}

class CloudsTest : public TestSupport::ItemDataTest {
protected:
    Brolt::GUIViewCloudsEffect& Make(int32_t count, std::vector<Ref<Engine::Texture>> textures) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Clouds");
        // The node is inactive while the fields are filled in, so the component does not become
        // active with half of its values. The clouds appear with the next frame, which leaves a
        // test time to change the fields after this call.
        node.SetActive(false);
        auto& clouds = node.AddComponent<Brolt::GUIViewCloudsEffect>();
        clouds._textures = std::move(textures);
        clouds._count = count;
        clouds._screenWidth = 400;
        clouds._screenHeight = 200;
        clouds._aspect = 1.5f;
        clouds._minSize = 10;
        clouds._maxSize = 15;
        node.SetActive(true);
        return clouds;
    }
    static Ref<Engine::Texture> Texture() { return Ref<Engine::Texture>(&Engine::Texture2D::Create(4, 4)); }
};

TEST_F(CloudsTest, StartMakesNamedCloudsWithinTheSizeAndAreaAndRebuildsOnlyThen) {
    // A fixed seed makes the random textures, sizes and places the same on each run.
    Engine::Random::InitState(5);
    auto& clouds = Make(3, {Texture(), Texture()});
    player.Step();
    ASSERT_EQ(clouds._clouds.size(), 3u);
    for (size_t i = 0; i < clouds._clouds.size(); ++i) {
        const Engine::SceneNode& cloud = *clouds._clouds[i];
        SCOPED_TRACE(cloud.name());
        // The name has a space between the underscore and the number, as in "Cloud_ 0".
        EXPECT_EQ(cloud.name(), "Cloud_ " + std::to_string(i));
        EXPECT_EQ(cloud.transform().parent(), &clouds.transform());
        const auto* widget = cloud.GetComponent<Engine::WidgetTexture>();
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->mainTexture() == clouds._textures[0] || widget->mainTexture() == clouds._textures[1]);
        // The upper bound is exclusive, so with 10 and 15 the heights run from 10 to 14.
        EXPECT_GE(widget->height(), 10);
        EXPECT_LT(widget->height(), 15);
        // 1.5 × 10 = 15, 1.5 × 11 = 16.5 → 16, 1.5 × 13 = 19.5 → 20.
        EXPECT_EQ(widget->width(),
                  static_cast<int32_t>(Engine::Mathf::Round(1.5f * static_cast<float>(widget->height()))));
        const Engine::Vector3 at = cloud.transform().localPosition();
        // Places are measured from the centre: an area of 400 by 200 reaches 200 to each side and
        // 100 up and down.
        EXPECT_LE(std::abs(at.x), 200.0f);
        EXPECT_LE(std::abs(at.y), 100.0f);
        EXPECT_EQ(at.z, 0.0f);
    }
    // Keeps the first cloud to compare after another frame; a rebuild would put a different node
    // in its place.
    const Ref<Engine::SceneNode> first = clouds._clouds[0];
    player.Step();
    EXPECT_EQ(clouds._clouds[0], first) << "only the start builds them";
}

TEST_F(CloudsTest, EqualBoundsGiveTheMinimumAndNoTexturesMakeNoCloud) {
    auto& same = Make(2, {Texture()});
    // Changed after `Make` but before the first frame, so the start already sees them. With an
    // exclusive upper bound, 12 to 12 holds no number, and the minimum is expected; the width
    // follows as 2.5 × 12 = 30.
    same._minSize = same._maxSize = 12;
    same._aspect = 2.5f;
    player.Step();
    ASSERT_EQ(same._clouds.size(), 2u);
    for (const Ref<Engine::SceneNode>& cloud : same._clouds) {
        EXPECT_EQ(cloud->GetComponent<Engine::WidgetTexture>()->height(), 12);
        EXPECT_EQ(cloud->GetComponent<Engine::WidgetTexture>()->width(), 30);
    }
    // Three clouds are asked for, but without a texture none is made, and the warning comes once
    // and not once for each cloud.
    auto& none = Make(3, {});
    player.Step();
    EXPECT_TRUE(none._clouds.empty());
    EXPECT_EQ(none.transform().childCount(), 0);
    EXPECT_EQ(Count(Engine::LogType::Warning, "No cloud textures"), 1);
}

TEST_F(CloudsTest, ACloudLeavingRightOrTopComesBackLeftOrBottomAndBelowIsNotWrapped) {
    auto& clouds = Make(1, {Texture()});
    player.Step();
    ASSERT_EQ(clouds._clouds.size(), 1u);
    Engine::Transform& place = clouds._clouds[0]->transform();
    struct Case {
        Engine::Vector2 speed;
        Engine::Vector3 from;
        Engine::Vector3 to;
    };
    // Each move lasts 0.1: 195 + 10 = 205 is past 200 and comes back at -200, and 99 + 5 = 104 is
    // past 100 and comes back at -100. The last case goes on to -205 and -103, since the left and
    // bottom edges do not wrap. The first case also starts at a depth of 5, which the move sets to
    // 0.
    const Case cases[] = {
        {{100, 0}, {195, 30, 5}, {-200, 30, 0}},         // past the right edge: to the left edge, same height
        {{100, 0}, {150, 30, 0}, {160, 30, 0}},          // inside: moves
        {{0, 50}, {10, 99, 0}, {10, -100, 0}},           // past the top: to the bottom
        {{-100, -50}, {-195, -98, 0}, {-205, -103, 0}},  // below the left and bottom edges: not wrapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.x);
        clouds._speed = c.speed;
        place.set_localPosition(c.from);
        // Called directly with its own time and with no frame between the cases, so the view's own
        // movement does not add to the result.
        clouds.Move(0.1f);
        const Engine::Vector3 at = place.localPosition();
        EXPECT_NEAR(at.x, c.to.x, 1e-3f);
        EXPECT_NEAR(at.y, c.to.y, 1e-3f);
        EXPECT_EQ(at.z, 0.0f);
    }
    // The frame's own move is the scaled frame time.
    clouds._speed = {10, 0};
    place.set_localPosition({0, 0, 0});
    // Two frames of 0.25 at a speed of 10 add 2.5 each, so the cloud goes from 0 to 5, far from
    // the edge at 200.
    player.Frames(2, 0.25f);
    EXPECT_NEAR(place.localPosition().x, 5.0f, 1e-3f);
}

}  // namespace AppInitViewsTests
