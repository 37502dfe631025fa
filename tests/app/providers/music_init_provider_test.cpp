/*
 * Checks that the provider's init job applies the music setting to the global mute and starts the
 * template's track. The fixture adds a MusicOn setting to the store items; each test then fills a
 * provider by hand and asks it for a job.
 */
#include <gtest/gtest.h>

#include "app/audio/music.h"
#include "app/game_data_test_support.h"
#include "app/providers/music_init_provider.h"
#include "app/settings/setting_info.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/scene_node.h"

namespace AppTests {
namespace MusicInitProviderTests {

using Corvel::Brolt::AppSettingInfo;
using Corvel::Brolt::Music;
using Corvel::Brolt::MusicStart;
using Corvel::Brolt::Providers::MusicInitProvider;
using Corvel::DB::DBItemReference;
using Corvel::DB::DBList;

class MusicInitProviderTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // The default is on, so the off pass in the test below depends on the value it sets and
        // not on the default.
        WriteItem("Settings/Music", "Corvel.Brolt.AppSettingInfo,Corvel.Brolt", "MusicOn", R"({"_defaultValue": 1})");
        WriteStoreItems(R"(, {"name": "MusicOn", "path": "Settings/Music", "guid": "m1"})");
    }
};

// The mute follows the setting before the first track is asked for, and the step is done
// inside Start.
TEST_F(MusicInitProviderTest, MutesByTheSettingThenPlaysTheTemplatesTrackAtOnce) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        DBList::GetItem<AppSettingInfo>("MusicOn")->set_boolean(on);
        Engine::SceneNode& musicTemplate = Engine::SceneNode::CreateTemplate("MusicTemplate");
        MusicStart& start = musicTemplate.AddComponent<MusicStart>();
        // Each pass gets its own clip, and the last check compares addresses, so the second pass
        // fails if the first pass's track is still current.
        Engine::AudioClip& clip = Engine::AudioClip::Create(on ? "Menu" : "Quiet", 1000, 1, 1000);
        start.musicList = {Engine::Ref<Engine::AudioClip>(&clip)};

        MusicInitProvider& provider = Engine::SceneNode::Create("Providers").AddComponent<MusicInitProvider>();
        provider._musicSettingReference = DBItemReference::Create(DBList::GetItem("MusicOn").get());
        provider._musicTemplate = Engine::Ref<Engine::SceneNode>(&musicTemplate);
        auto job = provider.CreateInitJob();
        // Creating the job must not run it; the work happens in Start, with no frames stepped in
        // between.
        EXPECT_FALSE(job->done());
        EXPECT_TRUE(job->Start());
        EXPECT_TRUE(job->done());
        EXPECT_EQ(job->progress(), 1.0f);
        EXPECT_EQ(Music::mute(), !on);
        EXPECT_EQ(Music::instance().currentAudio()->clip().get(), &clip);
    }
}

TEST_F(MusicInitProviderTest, ASettingReferenceToAnotherKindIsRefused) {
    MusicInitProvider& provider = Engine::SceneNode::Create("Providers").AddComponent<MusicInitProvider>();
    // Local is a DBStore, not an AppSettingInfo. The cast fails while the job is being created,
    // before there is anything to start.
    provider._musicSettingReference = DBItemReference::Create(DBList::GetItem("Local").get());
    EXPECT_THROW(provider.CreateInitJob(), Engine::InvalidCastException);
}

}  // namespace MusicInitProviderTests
}  // namespace AppTests
