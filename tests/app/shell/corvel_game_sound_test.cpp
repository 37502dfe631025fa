// The built game's choice of sound: headless runs keep the recording backend unless asked;
// with --sound on OpenAL Soft's wave-file driver the start-up music reaches the device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/item_data_test.h"

namespace CorvelGameSoundTests {

struct GameOutput {
    int status = -1;
    std::string out;
};

// Through the shell so the environment can be given inline; the paths are ours (no quotes).
// Headless whatever display the tests have: a window run would play sound and run until
// its window closed.
GameOutput RunGame(const std::string& environment, const std::string& arguments) {
    const std::string command =
        environment + " " + CORVEL_GAME_EXECUTABLE + " --headless --no-race " + arguments + " 2>&1 </dev/null";
    GameOutput run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, n);
    run.status = ::pclose(pipe);
    return run;
}

// The largest sample of a 32-bit float or 16-bit PCM WAVE file (0 when unreadable).
double Peak(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t fmt = bytes.find("fmt ");
    const size_t data = bytes.find("data");
    if (fmt == std::string::npos || data == std::string::npos || fmt + 24 > bytes.size()) return 0.0;
    const auto bits = static_cast<uint8_t>(bytes[fmt + 22]);
    double peak = 0.0;
    for (size_t at = data + 8; at + bits / 8 <= bytes.size(); at += bits / 8) {
        double v = 0.0;
        if (bits == 32) {
            float f = 0.0f;
            std::memcpy(&f, bytes.data() + at, 4);
            v = f;
        } else if (bits == 16) {
            int16_t s = 0;
            std::memcpy(&s, bytes.data() + at, 2);
            v = s / 32768.0;
        }
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

TEST(CorvelGameSound, HeadlessStaysSilentUnlessAskedAndPlaysTheMusicWithSound) {
    TestSupport::TempFolder folder;
    const std::string wav = (folder.path() / "out.wav").string();
    const std::string conf = (folder.path() / "alsoft.conf").string();
    std::ofstream(conf) << "[general]\ndrivers = wave\n\n[wave]\nfile = " << wav << "\n";
    const std::string environment = "ALSOFT_CONF=" + conf + " XDG_DATA_HOME=" + (folder.path() / "player").string();

    const GameOutput silent = RunGame(environment, "");
    EXPECT_EQ(silent.status, 0) << silent.out;
    EXPECT_EQ(silent.out.find("Sound:"), std::string::npos) << silent.out;
    EXPECT_FALSE(std::filesystem::exists(wav));

    const GameOutput quiet = RunGame(environment, "--sound --no-sound");
    EXPECT_EQ(quiet.out.find("Sound:"), std::string::npos) << quiet.out;

    const GameOutput sound = RunGame(environment, "--sound");
    EXPECT_EQ(sound.status, 0) << sound.out;
    EXPECT_NE(sound.out.find("Sound: Wave File Writer"), std::string::npos) << sound.out;
    EXPECT_GT(Peak(wav), 0.01);

    const GameOutput missing = RunGame(environment + " CORVEL_AUDIO_DEVICE=nowhere", "--sound");
    EXPECT_EQ(missing.status, 0) << missing.out;
    EXPECT_NE(missing.out.find("Sound: none ("), std::string::npos) << missing.out;
}

}  // namespace CorvelGameSoundTests
