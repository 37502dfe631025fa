/*
 * Lets each test write just the part types, models and materials it needs. Item and PartType write
 * files and collect loader entries, and Load writes those entries as the loader list, so it comes
 * after the last item. Material and template files need no entry there.
 */
#include "bike/support/part_items_fixture.h"

#include "core/json/hash.h"

namespace BikeTests {

void PartItemsTest::Item(std::string_view type, std::string_view name, std::string_view fields) {
    const std::string path = "Items/" + std::string(name);
    WriteItem(path, type, name, fields);
    loader_.push_back(R"({"name": ")" + std::string(name) + R"(", "path": ")" + path + R"(", "guid": "g)" +
                      std::string(name) + R"("})");
}

void PartItemsTest::PartType(std::string_view type, std::string_view prefab) {
    Item(kType, type);
    const std::string model = std::string(type) + "Model";
    Item(kModel, model, R"({"partType": "Items/)" + std::string(type) + R"("})");
    if (!prefab.empty()) Write("Items/" + model + "@Prefab.json", prefab);
}

void PartItemsTest::Material(std::string_view name) {
    Write("Materials/" + std::string(name) + ".json", R"([{"type": "Engine.Material,Engine", "name": ")" +
                                                          std::string(name) +
                                                          R"(", "fields": {"shader": "Standard"}}])");
}

void PartItemsTest::Load() {
    std::string list = "[";
    for (size_t i = 0; i < loader_.size(); ++i) list += (i ? ", " : "") + loader_[i];
    WriteLoader(list + "]");
}

std::shared_ptr<Corvel::Brolt::BikePartData> PartItemsTest::Part(std::string_view id, std::string_view type,
                                                                 std::string_view model, std::string_view style) {
    // Empty arguments leave their key out instead of writing an empty name: id "p1" with only the
    // type Frame gives {"id": "p1", "partType": "Frame"}. The closing brace is added at the
    // decode.
    std::string json = R"({"id": ")" + std::string(id) + R"(")";
    if (!type.empty()) json += R"(, "partType": ")" + std::string(type) + R"(")";
    if (!model.empty()) json += R"(, "part": ")" + std::string(model) + R"(")";
    if (!style.empty()) json += R"(, "style": ")" + std::string(style) + R"(")";
    auto part = std::make_shared<Corvel::Brolt::BikePartData>();
    part->Decode(Corvel::Json::Hash::FromString(json + "}"));
    return part;
}

}  // namespace BikeTests
