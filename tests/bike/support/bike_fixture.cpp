/*
 * Writes a small item catalogue as JSON and decodes parts that refer to it by name. Item writes
 * one item file and remembers its loader entry in loader_; Load adds the standard items and then
 * writes all remembered entries as one list. A test therefore adds its own items first, calls
 * Load, and only then looks items up or decodes parts. PartJson produces text that Part accepts.
 */
#include "bike/support/bike_fixture.h"

#include "bike/bike_utils.h"
#include "server/server_items.h"

namespace BikeTests {

using namespace Corvel::Brolt;

namespace {
constexpr std::string_view kLinear =
    R"({"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                 {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]})";
// The slope 2.5 equals the rise from -0.5 to 2, so this is a straight line too, but one that
// leaves 0..1: it is below 0 before time 0.2 and above 1 after time 0.6.
constexpr std::string_view kWild =
    R"({"keys": [{"time": 0, "value": -0.5, "inTangent": 2.5, "outTangent": 2.5},
                 {"time": 1, "value": 2, "inTangent": 2.5, "outTangent": 2.5}]})";
}  // namespace

// The base fixture is set up first. ServerItems and BikeUtils are then reset so that state from an
// earlier test does not carry over.
void BikeTest::SetUp() {
    TestSupport::ItemDataTest::SetUp();
    ServerItems::Reset();
    BikeUtils::Reset();
}

void BikeTest::TearDown() {
    ServerItems::Reset();
    TestSupport::ItemDataTest::TearDown();
}

// The item file is written at once; only the loader entry waits for Load. "Red" gets the path
// Items/Red and the guid gRed. The name goes into the JSON unescaped, so it must not contain
// quotes or backslashes.
void BikeTest::Item(std::string_view type, std::string_view name, std::string_view fields) {
    const std::string path = "Items/" + std::string(name);
    WriteItem(path, type, name, fields);
    loader_.push_back(R"({"name": ")" + std::string(name) + R"(", "path": ")" + path + R"(", "guid": "g)" +
                      std::string(name) + R"("})");
}

// Call it once per test: loader_ is not emptied, so a second call would list the catalogue twice.
void BikeTest::Load() {
    constexpr const char* kType = "Corvel.Brolt.BikePartType,Corvel.Brolt";
    constexpr const char* kBlueprint = "Corvel.Brolt.BikeBlueprintInfo,Corvel.Brolt";
    constexpr const char* kModel = "Corvel.Brolt.BikePartInfo,Corvel.Brolt";
    constexpr const char* kStyle = "Corvel.Brolt.BikePartStyleInfo,Corvel.Brolt";
    constexpr const char* kDefault = "Corvel.Brolt.DefaultBikePartInfo,Corvel.Brolt";
    constexpr const char* kStat = "Corvel.Brolt.StatInfo,Corvel.Brolt";
    constexpr const char* kPerk = "Corvel.Brolt.PerkInfo,Corvel.Brolt";
    Item(kBlueprint, "BP_Frame");
    Item(kBlueprint, "BP_Wheel");
    Item(kType, "Frame", R"({"blueprintInfo": "Items/BP_Frame"})");
    Item(kType, "Wheel", R"({"blueprintInfo": "Items/BP_Wheel"})");
    Item(kModel, "FrameModel", R"({"partType": "Items/Frame"})");
    Item(kModel, "WheelModel", R"({"partType": "Items/Wheel"})");
    Item(kStyle, "Red");
    Item(kStyle, "Plain");
    Item(kDefault, "DefFrame",
         R"({"partType": "Items/Frame", "partInfo": "Items/FrameModel", "styleInfo": "Items/Plain"})");
    Item(kDefault, "DefWheel",
         R"({"partType": "Items/Wheel", "partInfo": "Items/WheelModel", "styleInfo": "Items/Plain"})");
    Item(kStat, "Speed", R"({"minValue": 0, "maxValue": 100})");
    Item(kStat, "Grip", R"({"minValue": 0, "maxValue": 100, "bikePower": 2})");
    // Minimum and maximum are equal, so a share of this range, (value - min) / (max - min), has a
    // zero divisor. OnFlat below uses it as its parent to reach that case.
    Item(kStat, "Flat", R"({"minValue": 50, "maxValue": 50})");
    Item(kStat, "Derived",
         R"({"parent": "Items/Speed", "minValue": 10, "maxValue": 20, "progressCurve": )" + std::string(kLinear) + "}");
    Item(kStat, "Wild",
         R"({"parent": "Items/Speed", "minValue": 0, "maxValue": 10, "progressCurve": )" + std::string(kWild) + "}");
    Item(kStat, "Orphan", R"({"minValue": 0, "maxValue": 10, "progressCurve": )" + std::string(kLinear) + "}");
    Item(kStat, "OnFlat",
         R"({"parent": "Items/Flat", "minValue": 0, "maxValue": 10, "progressCurve": )" + std::string(kLinear) + "}");
    Item(kPerk, "Nitro");
    Item(kPerk, "Armor");
    Item("Corvel.Brolt.ItemRarityInfo,Corvel.Brolt", "Common", R"({"index": 1})");
    Item("Corvel.Brolt.GameDivisionInfo,Corvel.Brolt", "Bronze");
    std::string list = "[";
    // The separator goes before every entry but the first, since JSON allows no trailing comma.
    for (size_t i = 0; i < loader_.size(); ++i) list += (i ? ", " : "") + loader_[i];
    WriteLoader(list + "]");
}

std::shared_ptr<BikePartData> BikeTest::Part(std::string_view json) {
    auto part = std::make_shared<BikePartData>();
    part->Decode(Corvel::Json::Hash::FromString(json));
    return part;
}

std::string BikeTest::PartJson(std::string_view id, std::string_view type, const std::vector<float>& speeds) {
    std::string stats;
    for (float speed : speeds) {
        stats +=
            (stats.empty() ? "" : ", ") + std::string(R"({"stat": "Speed", "value": )") + std::to_string(speed) + "}";
    }
    return R"({"id": ")" + std::string(id) + R"(", "partType": ")" + std::string(type) + R"(", "part": ")" +
           std::string(type) + R"(Model", "style": "Red", "level": 1, "stats": [)" + stats + "]}";
}

}  // namespace BikeTests
