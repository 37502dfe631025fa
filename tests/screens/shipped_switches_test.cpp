// The node switches of the shipped data: each one switches something.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/json/json_list.h"
#include "core/json/json_object.h"
#include "core/json/json_text.h"
#include "screens/shipped_gui_support.h"

namespace ShippedSwitchesTests {

// The switch that sets the nodes of its list, and nothing else; the one that switches its own
// node is registered under the application's module.
constexpr const char* kListSwitch = "Corvel.Binding.DataReceiverSceneNodeActive,Corvel.DataBinding";

// Each list switch with an empty or missing list, as "<file>: <node path>".
std::vector<std::string> EmptyListSwitches(const std::filesystem::path& file, const std::string& text) {
    std::vector<std::string> found;
    // Nodes and components go through the same walk and are told apart by their `type` alone. The
    // std::function lets the lambda call itself.
    std::function<void(const Engine::Any&, const std::string&)> walk = [&](const Engine::Any& value,
                                                                           const std::string& path) {
        if (value.Is<Corvel::Json::JsonListPtr>()) {
            for (const Engine::Any& item : *value.As<Corvel::Json::JsonListPtr>()) walk(item, path);
            return;
        }
        if (!value.Is<Corvel::Json::JsonObjectPtr>()) return;
        const auto object = value.As<Corvel::Json::JsonObjectPtr>();
        // An object without a name adds nothing to the path, so an unnamed component keeps the
        // path of its node.
        std::string here = path;
        if (const Engine::Any* name = object->Get("name"); name != nullptr && name->Is<std::string>())
            here += "/" + name->As<std::string>();
        const Engine::Any* type = object->Get("type");
        if (type != nullptr && type->Is<std::string>() && type->As<std::string>() == kListSwitch) {
            const Engine::Any* fields = object->Get("fields");
            // Null when `fields` is missing, is not an object or has no `_targets`; all of these
            // end up reported like an empty list.
            const Engine::Any* targets = fields != nullptr && fields->Is<Corvel::Json::JsonObjectPtr>()
                                             ? fields->As<Corvel::Json::JsonObjectPtr>()->Get("_targets")
                                             : nullptr;
            // One entry is enough. The entries themselves are not looked at, so a list holding a
            // single null still counts as filled.
            const bool some = targets != nullptr && targets->Is<Corvel::Json::JsonListPtr>() &&
                              !targets->As<Corvel::Json::JsonListPtr>()->empty();
            // Reports the path it was given and not `here`, which would end with the component's
            // own name when it has one.
            if (!some) found.push_back(file.filename().string() + ": " + path);
        }
        // Goes down through these two keys and no others, so an object nested inside a component's
        // fields is not taken for a switch.
        for (const char* key : {"children", "components"}) {
            if (const Engine::Any* inner = object->Get(key)) walk(*inner, here);
        }
    };
    walk(Corvel::Json::JsonText::Deserialize(text), "");
    return found;
}

TEST(ShippedSwitches, EveryListSwitchHasNodesToSwitch) {
    std::vector<std::string> empty;
    // Searches the whole data root, not just the GUI folder, since a switch may stand in any
    // template.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ShippedGUISupport::DataRoot())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        // The full type string is searched for in the raw text first, which spares parsing the
        // files that have no such switch.
        if (text.str().find(kListSwitch) == std::string::npos) continue;
        // The returned list is a temporary that lives until the loop ends, so its lines can be
        // moved out instead of copied.
        for (std::string& line : EmptyListSwitches(entry.path(), text.str())) empty.push_back(std::move(line));
    }
    std::string listed;
    for (const std::string& line : empty) listed += "\n  " + line;
    EXPECT_TRUE(empty.empty()) << "switches with no nodes to switch (the self-switching one is"
                               << " Corvel.Binding.DataReceiverSceneNodeActive,Corvel.Brolt):" << listed;
}

}  // namespace ShippedSwitchesTests
