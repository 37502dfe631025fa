// The countdown labels of the shipped screens: each one re-reads its clock once a frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/json/json_list.h"
#include "core/json/json_object.h"
#include "core/json/json_text.h"
#include "screens/shipped_gui_support.h"

namespace ShippedCountdownsTests {

using Corvel::Json::JsonListPtr;
using Corvel::Json::JsonObjectPtr;

// Component types are compared as whole strings, with both halves around the comma, so a timer
// whose type is spelled in another way is passed over and not reported.
constexpr const char* kTimerText = "Corvel.Brolt.DataTranslatorTimerText,Corvel.Brolt";
constexpr const char* kTimerListener = "Corvel.Binding.DataTranslatorTimerListener,Corvel.DataBinding";
constexpr const char* kLoop = "Corvel.Binding.SendMessageLoop,Corvel.DataBinding";

// The view values that are derived from the clock at each read: a label showing one of them
// stands still unless something asks again.
const std::set<std::string>& ClockValues() {
    // Built on the first call and shared afterwards. A timer on a property that is not in this set
    // is skipped, so a new clock value has to be added here before its labels are checked.
    static const std::set<std::string> values = {"unlockTimeLeft",     "secondsToEnd", "secondsToNextSeason",
                                                 "secondsBeforeStart", "timeLeft",     "cooldown"};
    return values;
}

const Engine::Any* Field(const JsonObjectPtr& object, const char* name) {
    // Gives null when `fields` is missing, is not an object or lacks the name, so callers have a
    // single pointer to test.
    const Engine::Any* fields = object->Get("fields");
    return fields != nullptr && fields->Is<JsonObjectPtr>() ? fields->As<JsonObjectPtr>()->Get(name) : nullptr;
}

// A missing value and one that is not a string both read as empty, which lets callers pass the
// result of a lookup straight in; the comparison with a type name then fails without a null check
// of its own.
std::string Text(const Engine::Any* value) {
    return value != nullptr && value->Is<std::string>() ? value->As<std::string>() : std::string();
}

// Whether `loop` runs every frame and re-runs the update of a component of type `type`.
bool UpdatesEveryFrame(const JsonObjectPtr& loop, const std::string& type) {
    const Engine::Any* delay = Field(loop, "_delay");
    if (delay == nullptr) return false;
    // The starting value stands for a delay that is none of the three number types: it stays 1,
    // fails the test below and the loop counts as not running every frame. A delay of 0 passes
    // whether it was read as an integer or as a double.
    double seconds = 1;
    if (delay->Is<int32_t>()) seconds = delay->As<int32_t>();
    if (delay->Is<int64_t>()) seconds = static_cast<double>(delay->As<int64_t>());
    if (delay->Is<double>()) seconds = delay->As<double>();
    if (seconds > 0) return false;
    const Engine::Any* messages = Field(loop, "_messages");
    if (messages == nullptr || !messages->Is<JsonListPtr>()) return false;
    for (const Engine::Any& message : *messages->As<JsonListPtr>()) {
        if (!message.Is<JsonObjectPtr>()) continue;
        const auto object = message.As<JsonObjectPtr>();
        const Engine::Any* target = object->Get("_target");
        if (target == nullptr || !target->Is<JsonObjectPtr>()) continue;
        // The target must name the same component type as the timer. A loop that updates the
        // listener does not count for a text timer on the same node. One matching message is
        // enough, whatever else the loop sends.
        if (Text(target->As<JsonObjectPtr>()->Get("component")) == type &&
            Text(object->Get("_methodName")) == "UpdateReceiver")
            return true;
    }
    return false;
}

// Each timer on a clock value whose node has no every-frame update of it, or that still polls
// on its own, as "<file>: <node path>".
std::vector<std::string> StillCountdowns(const std::filesystem::path& file, const std::string& text) {
    std::vector<std::string> found;
    // Held in a std::function so that the lambda can call itself by name. A list passes its path
    // on unchanged; an object adds its name, so a node "Time" under a root "Top" is reported as
    // "/Top/Time".
    std::function<void(const Engine::Any&, const std::string&)> walk = [&](const Engine::Any& value,
                                                                           const std::string& path) {
        if (value.Is<JsonListPtr>()) {
            for (const Engine::Any& item : *value.As<JsonListPtr>()) walk(item, path);
            return;
        }
        if (!value.Is<JsonObjectPtr>()) return;
        const auto node = value.As<JsonObjectPtr>();
        const std::string here = path + "/" + Text(node->Get("name"));
        if (const Engine::Any* components = node->Get("components"); components && components->Is<JsonListPtr>()) {
            const JsonListPtr list = components->As<JsonListPtr>();
            for (const Engine::Any& component : *list) {
                if (!component.Is<JsonObjectPtr>()) continue;
                const auto object = component.As<JsonObjectPtr>();
                const std::string type = Text(object->Get("type"));
                if (type != kTimerText && type != kTimerListener) continue;
                const Engine::Any* source = Field(object, "_sourceProperty");
                if (source == nullptr || !source->Is<JsonObjectPtr>()) continue;
                // Timers on values outside the clock set need no loop and are left alone.
                if (ClockValues().count(Text(source->As<JsonObjectPtr>()->Get("_propertyName"))) == 0) continue;
                bool asked = false;
                // The search covers the component list of this same node, so a loop on a parent or
                // a child does not satisfy the timer.
                for (const Engine::Any& other : *list) {
                    if (other.Is<JsonObjectPtr>() && Text(other.As<JsonObjectPtr>()->Get("type")) == kLoop &&
                        UpdatesEveryFrame(other.As<JsonObjectPtr>(), type))
                        asked = true;
                }
                const Engine::Any* dynamic = Field(object, "_dynamic");
                // A missing `_dynamic` counts as not polling. A timer that has no loop and also
                // polls is still listed once.
                const bool polls = dynamic != nullptr && dynamic->Is<bool>() && dynamic->As<bool>();
                if (!asked || polls) found.push_back(file.filename().string() + ": " + here);
            }
        }
        // The type of `children` needs no check here, since the walk ignores whatever is neither a
        // list nor an object.
        if (const Engine::Any* children = node->Get("children")) walk(*children, here);
    };
    walk(Corvel::Json::JsonText::Deserialize(text), "");
    return found;
}

TEST(ShippedCountdowns, EveryCountdownLabelOfTheScreensReadsItsClockOnceAFrame) {
    std::vector<std::string> still;
    size_t countdowns = 0;
    const std::filesystem::path gui = std::filesystem::path(ShippedGUISupport::DataRoot()) / "DB" / "App" / "GUI";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(gui)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        // Both timer type names contain this text, so files without it are skipped before the cost
        // of parsing them.
        if (text.str().find("DataTranslatorTimer") == std::string::npos) continue;
        // Counts files that mention a timer, not the timers themselves; a file whose timers show
        // other values counts too.
        ++countdowns;
        for (std::string& line : StillCountdowns(entry.path(), text.str())) still.push_back(std::move(line));
    }
    // Without this check the test would pass with nothing examined, for instance if the type names
    // in the data changed.
    ASSERT_GT(countdowns, 0u) << "no timer in " << gui;
    std::string listed;
    for (const std::string& line : still) listed += "\n  " + line;
    EXPECT_TRUE(still.empty()) << "countdowns without an every-frame loop calling their UpdateReceiver, or"
                               << " polling on their own:" << listed;
}

}  // namespace ShippedCountdownsTests
