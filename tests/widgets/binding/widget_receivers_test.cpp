/*
 * Checks that widget receivers carry values from a bound model into sprites, textures, inputs and
 * labels, and what they log when a record is missing. A test usually builds its widgets under an
 * inactive node, binds _sourceProperty to a named WidgetModel property, then activates the node so
 * that the components initialise with the binding in place. After that it changes a model field
 * and calls Publish, which marks the model as changed and runs one player step before the
 * assertions read the widgets. The fixture resets the shared text table before and after each
 * test.
 */
#include "widgets/binding/data_receiver_widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "binding/data_source.h"
#include "binding/data_translator_format_to_styled_text.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/widget_input.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_texture.h"
#include "forms/components/gui_texture_info.h"
#include "widgets/binding/gui_sprite_info.h"
#include "widgets/binding/widget_label_localized.h"
#include "widgets/placement/placement_elements.h"
#include "widgets/placement/placement_fixture.h"

namespace WidgetReceiverTests {

using Corvel::GUITextureAtlasInfo;
using Corvel::GUITextureData;
using Corvel::GUITextureInfo;
using Corvel::Widgets::GUISpriteInfo;
using Corvel::Widgets::WidgetLabelLocalized;
using Corvel::Widgets::Binding::DataReceiverGUISpriteInfo;
using Corvel::Widgets::Binding::DataReceiverGUITextureInfo;
using Corvel::Widgets::Binding::DateReceiverWidgetBasicSprite;
using Corvel::Widgets::Binding::DateReceiverWidgetInput;
using Corvel::Widgets::Binding::DateReceiverWidgetLabel;
using Engine::SceneNode;
using Engine::Vector2;

// A source of the values the receivers read.
class WidgetModel : public Corvel::Binding::DataSource {
public:
    // Tests write these fields directly; a write alone announces nothing, so Publish has to follow
    // before a receiver is expected to show it.
    Engine::Ref<GUISpriteInfo> sprite_;
    Engine::Ref<GUITextureInfo> texture_;
    std::string text_;
    Engine::Any value_;

    Engine::Ref<GUISpriteInfo> sprite() const { return sprite_; }
    Engine::Ref<GUITextureInfo> texture() const { return texture_; }
    const std::string& text() const { return text_; }
    void set_text(const std::string& value) { text_ = value; }
    // Reads the same storage as text() but is registered without a setter, which gives the input
    // test a read-only property.
    const std::string& fixedText() const { return text_; }
    Engine::Any value() const { return value_; }
    Engine::Ref<Corvel::DB::IDBItem> item_;
    Engine::Ref<Corvel::DB::IDBItem> item() const { return item_; }
    int32_t count_ = 0;
    int32_t count() const { return count_; }
};

// Publishes the model's getters under the names that Bind receives as strings, so a renamed
// property has to change in both places. SetUp calls it before it adds a WidgetModel.
void RegisterModel() {
    Engine::Reflect::Registry::RegisterLibrary("widget receiver tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("WidgetReceiverTests");
        Engine::ComponentClass<WidgetModel>(module, "WidgetReceiverTests.WidgetModel")
            .Base<Corvel::Binding::DataSource>()
            .Property("sprite", &WidgetModel::sprite)
            .Property("texture", &WidgetModel::texture)
            .Property("text", &WidgetModel::text, &WidgetModel::set_text)
            .Property("fixedText", &WidgetModel::fixedText)
            .Property("value", &WidgetModel::value)
            .Property("item", &WidgetModel::item)
            .Property("count", &WidgetModel::count);
    });
}

Corvel::Delegates::PropertyDelegate Bind(Engine::Object& target, std::string property) {
    return Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Engine::Object>(&target), std::move(property));
}

TEST(ScaleSizeTest, KeepsTheAspectWithinTheLimits) {
    struct Case {
        Vector2 size;
        Vector2 min;
        Vector2 max;
        Vector2 result;
    };
    // A limit of 0 on an axis means no limit there. 200x100 with a maximum width of 100 is halved
    // to 100x50, 50x50 is doubled to reach the minimum of 100, and 300x100 within 150x150 is
    // halved because its width is the tighter limit.
    const Case cases[] = {
        {{200, 100}, {0, 0}, {100, 0}, {100, 50}},
        {{50, 50}, {100, 100}, {0, 0}, {100, 100}},
        {{300, 100}, {0, 0}, {150, 150}, {150, 50}},
        {{300, 100}, {0, 0}, {0, 0}, {300, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateReceiverWidgetBasicSprite::ScaleSize(c.size, c.min, c.max), c.result) << c.size.x;
    }
}

class ReceiverTest : public PlacementFixtures::PlacementTest {
protected:
    // The base fixture comes first because the model's node is placed under rootNode, and the
    // model type is registered before a component of it is added.
    void SetUp() override {
        PlacementTest::SetUp();
        RegisterModel();
        Corvel::DB::DBText::Reset();
        modelNode = &Child(*rootNode, "Model");
        model = &modelNode->AddComponent<WidgetModel>();
    }
    void TearDown() override {
        Corvel::DB::DBText::Reset();
        PlacementTest::TearDown();
    }
    template <typename T>
    T& Own(std::unique_ptr<T> made) {
        // Taken before the move, which leaves the unique_ptr empty. The player context owns the
        // object from then on, so callers get a plain reference and must not delete it.
        T* raw = made.get();
        player.context().Own(std::move(made));
        return *raw;
    }
    GUISpriteInfo& SpriteRecord(const std::string& name) {
        auto& info = Own(std::make_unique<GUISpriteInfo>());
        info.atlas = Engine::Ref<Engine::WidgetAtlas>(atlas);
        info.spriteName = name;
        return info;
    }
    // A node under the root whose components initialise once it is activated.
    SceneNode& Pending() {
        SceneNode& node = Child(*rootNode, "Holder");
        // Turned off before components are added, which leaves time to fill in their bindings; a
        // receiver added to an active node could initialise with none.
        node.SetActive(false);
        return node;
    }
    // Marks the model first and steps second: the step is where receivers take up the change.
    void Publish() {
        model->MarkAsChanged();
        player.Step();
    }
    void WriteFont() {
        Write("Fonts/Default.json", R"([{"type": "Engine.Font,Engine", "name": "Default",
            "fields": {"file": "truetype/dejavu/DejaVuSans.ttf", "boldFile": "truetype/dejavu/DejaVuSans-Bold.ttf"}}])");
    }

    SceneNode* modelNode = nullptr;
    WidgetModel* model = nullptr;
};

TEST_F(ReceiverTest, ASpriteRecordSetsAtlasNameAndSizeOnceAndWarnsWithoutRecord) {
    SceneNode& holder = Pending();
    // The starting size of 10x10 differs from the expected 14x26, so the size checks show that the
    // receiver resized the sprite.
    auto& sprite = Sprite(holder, "Icon", 10, 10);
    auto& receiver = sprite.sceneNode().AddComponent<DataReceiverGUISpriteInfo>();
    receiver._sourceProperty = Bind(*model, "sprite");
    receiver._usePadding = true;
    model->sprite_ = Engine::Ref<GUISpriteInfo>(&SpriteRecord("padded"));
    holder.SetActive(true);
    Publish();
    EXPECT_EQ(sprite.spriteName(), "padded");
    EXPECT_EQ(sprite.width(), 14);
    EXPECT_EQ(sprite.height(), 26);

    // The same record again changes nothing: a manual resize survives.
    sprite.set_width(50);
    Publish();
    EXPECT_EQ(sprite.width(), 50);

    // A name the atlas lacks: atlas and name are set, the size stays.
    model->sprite_ = Engine::Ref<GUISpriteInfo>(&SpriteRecord("nosuch"));
    Publish();
    EXPECT_EQ(sprite.spriteName(), "nosuch");
    EXPECT_EQ(sprite.width(), 50);

    model->sprite_ = nullptr;
    Publish();
    EXPECT_EQ(Count(Engine::LogType::Warning, "No GUISpriteInfo"), 1);
}

TEST_F(ReceiverTest, SquareFitAndTheSpriteHelpers) {
    // The box starts 100 wide and 50 high and ends 50 wide and 100 high: the longer side keeps its
    // length of 100, now as the height of the tall sprite.
    auto& sprite = Sprite(*rootNode, "Icon", 100, 50);
    EXPECT_TRUE(Corvel::Brolt::WidgetSpriteUtils::UpdateSqrSpriteAndSize(&sprite, &SpriteRecord("tall")));
    EXPECT_EQ(sprite.width(), 50);
    EXPECT_EQ(sprite.height(), 100);
    EXPECT_FALSE(Corvel::Brolt::WidgetSpriteUtils::UpdateSprite(&sprite, nullptr));
    EXPECT_EQ(Count(Engine::LogType::Warning, "No GUISpriteInfo"), 1);
}

TEST_F(ReceiverTest, TextureRecordsPadTheRectangleOrClearTheTexture) {
    auto& atlasInfo = Own(std::make_unique<GUITextureAtlasInfo>());
    GUITextureData entry;
    entry.name = "icon";
    entry.path = "Textures/Icon";
    entry.width = 100;
    entry.height = 50;
    entry.paddingLeft = 10;
    entry.paddingRight = 30;
    entry.paddingTop = 5;
    entry.paddingBottom = 15;
    entry.scale = 2.0f;
    atlasInfo.textures.push_back(entry);
    auto& known = Own(std::make_unique<GUITextureInfo>());
    known.atlas = Engine::Ref<GUITextureAtlasInfo>(&atlasInfo);
    known.textureName = "icon";
    auto& unknown = Own(std::make_unique<GUITextureInfo>());
    unknown.atlas = Engine::Ref<GUITextureAtlasInfo>(&atlasInfo);
    unknown.textureName = "missing";
    auto& noAtlas = Own(std::make_unique<GUITextureInfo>());

    SceneNode& holder = Pending();
    SceneNode& node = Child(holder, "Picture");
    auto& widget = node.AddComponent<Engine::WidgetTexture>();
    auto& receiver = node.AddComponent<DataReceiverGUITextureInfo>();
    receiver._sourceProperty = Bind(*model, "texture");
    receiver._usePadding = true;
    model->texture_ = Engine::Ref<GUITextureInfo>(&known);
    holder.SetActive(true);
    Publish();
    // The paddings extend the rectangle past the 100x50 picture: x = -10/100, width = (10 + 100 +
    // 30)/100 = 1.4, y = -15/50 from the bottom padding, height = (5 + 50 + 15)/50 = 1.4. The
    // widget takes the padded size, 140x70, and the scale of 2 goes to the transform instead.
    const Engine::Rect uv = widget.uvRect();
    EXPECT_FLOAT_EQ(uv.x, -0.1f);
    EXPECT_FLOAT_EQ(uv.y, -0.3f);
    EXPECT_FLOAT_EQ(uv.width, 1.4f);
    EXPECT_FLOAT_EQ(uv.height, 1.4f);
    EXPECT_EQ(node.transform().localScale(), Engine::Vector3(2, 2, 2));
    EXPECT_EQ(widget.width(), 140);
    EXPECT_EQ(widget.height(), 70);

    struct Case {
        GUITextureInfo* info;
        const char* message;
    };
    // Three ways to have no usable texture: a name the atlas lacks, a record without an atlas, and
    // no record. Their messages differ, so each row can count its own.
    const Case cases[] = {
        {&unknown, "Unknown texture missing"}, {&noAtlas, "No atlas"}, {nullptr, "No GUITextureInfo"}};
    for (const Case& c : cases) {
        // A texture is put back for each row; otherwise one that is already empty would let the
        // last check pass with nothing done.
        widget.set_mainTexture(Engine::Ref<Engine::Texture>(texture));
        model->texture_ = Engine::Ref<GUITextureInfo>(c.info);
        Publish();
        EXPECT_EQ(Count(Engine::LogType::Error, c.message), 1) << c.message;
        EXPECT_FALSE(widget.mainTexture()) << c.message;
    }
}

TEST_F(ReceiverTest, TheTextInputShowsTypedTextLiterallySubmitsOnBlurAndCleansWhatItWritesBack) {
    WriteFont();
    SceneNode& holder = Pending();
    SceneNode& node = Child(holder, "Input");
    auto& label = node.AddComponent<Engine::WidgetLabel>();
    label.set_markup(true);
    auto& input = node.AddComponent<Engine::WidgetInput>();
    int32_t submits = 0;
    input.onSubmit.Add([&submits] { ++submits; });
    auto& receiver = node.AddComponent<DateReceiverWidgetInput>();
    receiver._sourceProperty = Bind(*model, "text");
    receiver.clearWhitespaces = true;
    model->text_ = "<b>Bound</b>";
    holder.SetActive(true);
    Publish();
    EXPECT_EQ(input.value(), "<b>Bound</b>");
    EXPECT_EQ(label.text(), "<b>Bound</b>");

    // Gaining the selection submits nothing; losing it submits once, by the end of the next step.
    input.set_isSelected(true);
    player.Step();
    EXPECT_EQ(submits, 0);
    input.set_isSelected(false);
    player.Step();
    EXPECT_EQ(submits, 1);

    // Leading and trailing blanks go and the double blank shrinks to one, giving "two words".
    // UpdateSource writes that through set_text and also puts it back into the input.
    input.set_value("  two  words ");
    receiver.UpdateSource();
    EXPECT_EQ(model->text_, "two words");
    EXPECT_EQ(input.value(), "two words");

    // A property that cannot be written fails Init.
    SceneNode& readOnly = Child(*rootNode, "ReadOnly");
    readOnly.SetActive(false);
    readOnly.AddComponent<Engine::WidgetLabel>();
    readOnly.AddComponent<Engine::WidgetInput>();
    auto& failing = readOnly.AddComponent<DateReceiverWidgetInput>();
    // fixedText has a getter only, and this receiver has to write back, so Init fails and
    // initialized() stays false.
    failing._sourceProperty = Bind(*model, "fixedText");
    readOnly.SetActive(true);
    player.Step();
    EXPECT_FALSE(failing.initialized());
}

TEST_F(ReceiverTest, PlayerTextNeverRestylesALabel) {
    WriteFont();
    const std::string admin = "<color=#FF0000>Admin</color>";
    ASSERT_EQ(admin.size(), 28u);
    model->value_ = Engine::Any(admin);

    SceneNode& holder = Pending();
    SceneNode& plain = Child(holder, "Plain");
    auto& plainLabel = plain.AddComponent<Engine::WidgetLabel>();
    auto& plainReceiver = plain.AddComponent<DateReceiverWidgetLabel>();
    plainReceiver._sourceProperty = Bind(*model, "value");

    SceneNode& styled = Child(holder, "Styled");
    auto& styledLabel = styled.AddComponent<Engine::WidgetLabel>();
    styledLabel.set_markup(true);
    // The value takes a longer way here: from the model to the translator, which formats it with
    // {0} and adds bold, then from the translator's text property to the label.
    auto& translator = styled.AddComponent<Corvel::Binding::DataTranslatorFormatToStyledText>();
    translator._baseFormat = "{0}";
    translator._bold = true;
    translator._argProperty = Bind(*model, "value");
    auto& styledReceiver = styled.AddComponent<DateReceiverWidgetLabel>();
    styledReceiver._sourceProperty = Bind(translator, "text");
    holder.SetActive(true);
    Publish();
    player.Step();
    EXPECT_FALSE(plainLabel.markup());
    EXPECT_EQ(plainLabel.text(), admin);
    // Escaped inside the authored bold: shown as the same 28 characters.
    EXPECT_EQ(styledLabel.text(), "<b><<color=#FF0000>Admin<</color></b>");
}

// Text and integer sources are read through their own types, others boxed: each label
// shows the same text form, frame after frame.
TEST_F(ReceiverTest, ALabelShowsTextIntegerAndBoxedSourcesByTheirTextForm) {
    WriteFont();
    SceneNode& holder = Pending();
    Engine::WidgetLabel* labels[3] = {};
    const char* properties[3] = {"text", "count", "value"};
    for (int i = 0; i < 3; ++i) {
        SceneNode& node = Child(holder, properties[i]);
        labels[i] = &node.AddComponent<Engine::WidgetLabel>();
        node.AddComponent<DateReceiverWidgetLabel>()._sourceProperty = Bind(*model, properties[i]);
    }
    holder.SetActive(true);
    struct Case {
        std::string text;
        int32_t count;
        Engine::Any value;
        std::string shownValue;
    };
    const std::string longText(40, 'x');
    // The rows run in order on the same three labels, so a later row also checks that the text of
    // the row before is replaced. An empty Any shows as an empty string, and the two limits of
    // int32_t check that no digit or sign is lost.
    const Case cases[] = {
        {"Renamed", 7, Engine::Any(int32_t{-3}), "-3"},
        {longText, std::numeric_limits<int32_t>::min(), Engine::Any(), ""},
        {"", std::numeric_limits<int32_t>::max(), Engine::Any(longText), longText},
        {"<b>5</b>", 0, Engine::Any(std::string("<b>5</b>")), "<b>5</b>"},
    };
    for (const Case& c : cases) {
        model->text_ = c.text;
        model->count_ = c.count;
        model->value_ = c.value;
        Publish();
        EXPECT_EQ(labels[0]->text(), c.text);
        EXPECT_EQ(labels[1]->text(), std::to_string(c.count));
        EXPECT_EQ(labels[2]->text(), c.shownValue);
        EXPECT_FALSE(labels[0]->markup());
    }
}

TEST_F(ReceiverTest, ALocalisedCaptionFollowsTheTableAndWarnsWithoutLabelOrKey) {
    WriteFont();
    Corvel::DB::DBText::SetText("Start", "<b>Start</b>");
    SceneNode& node = Child(*rootNode, "Caption");
    node.SetActive(false);
    auto& label = node.AddComponent<Engine::WidgetLabel>();
    label.set_markup(true);
    auto& caption = node.AddComponent<WidgetLabelLocalized>();
    caption.key = "Start";
    node.SetActive(true);
    // Read without a player step: activating the node fills the label at once.
    EXPECT_EQ(label.text(), "<b>Start</b>");
    Corvel::DB::DBText::SetText("Start", "Go");
    Corvel::DB::DBText::textChanged.Invoke();
    EXPECT_EQ(label.text(), "Go");
    caption.key = "Missing key";
    caption.Refresh();
    // A key the table lacks is shown as it is, so a missing entry stays visible on screen.
    EXPECT_EQ(label.text(), "Missing key");
    caption.key.clear();
    caption.Refresh();
    EXPECT_EQ(Count(Engine::LogType::Warning, "Empty text key"), 1);

    SceneNode& bare = Child(*rootNode, "Bare");
    // This node is active, so the component starts inside AddComponent, before its key is
    // assigned, and the missing label is reported there.
    bare.AddComponent<WidgetLabelLocalized>().key = "Start";
    EXPECT_EQ(Count(Engine::LogType::Warning, "No label"), 1);
    // Two ways to stop listening, disabling the component and deactivating its node, must both
    // drop the subscription. textChanged is static, so a listener left in it would outlive the
    // test's scene.
    caption.set_enabled(false);
    bare.SetActive(false);
    EXPECT_TRUE(Corvel::DB::DBText::textChanged.empty());
}

TEST_F(ReceiverTest, ABoundLabelRePlacesItsPanelAtTheEndOfThatFrameUntilTheListenerIsGone) {
    WriteFont();
    SceneNode& holder = Pending();
    SceneNode& panelNode = Child(holder, "Panel");
    SceneNode& labelNode = Child(panelNode, "Label");
    labelNode.AddComponent<Engine::WidgetLabel>();
    auto& receiver = labelNode.AddComponent<DateReceiverWidgetLabel>();
    receiver._sourceProperty = Bind(*model, "value");
    auto& panel = panelNode.AddComponent<Corvel::PlacementPanel>();
    int32_t runs = 0;
    panel.updated.Add([&runs] { ++runs; });
    auto& listener = panelNode.AddComponent<Corvel::Brolt::PlacementWidgetsEventListner>();
    holder.SetActive(true);
    player.Step();
    player.Step();
    // The steps above let the first placements finish; the counter restarts so that it covers the
    // text change alone.
    runs = 0;
    model->value_ = Engine::Any(std::string("Renamed"));
    Publish();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(receiver.receiverUpdated.Count(), 1);
    // Destroying the listener has to remove its subscription at once, since the receiver lives on
    // and its label still changes afterwards.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&listener));
    EXPECT_EQ(receiver.receiverUpdated.Count(), 0);
    model->value_ = Engine::Any(std::string("Again"));
    Publish();
    EXPECT_EQ(runs, 0 + 1);
}

TEST_F(ReceiverTest, TheTranslatorsLoadTheItemsSpriteAndIconSubAssets) {
    WriteItem("Items/Page", "Corvel.DB.LanguageInfo,Corvel.Brolt", "Page");
    WriteLoader(R"([{"name": "Page", "path": "Items/Page", "guid": "5b0f6a0e-3c55-4d7e-9a3e-8f1e2f0c6d41"}])");
    // A sub-asset is stored beside its item under the item path, an @ sign and a key, here Sprite
    // and Icon.
    Write("Items/Page@Sprite.json", R"([{"type": "Corvel.Widgets.GUISpriteInfo,Corvel.Brolt", "name": "Sprite",
        "fields": {"spriteName": "white"}}])");
    Write("Items/Page@Icon.json", R"([{"type": "Corvel.GUITextureInfo,Corvel.Brolt", "name": "Icon",
        "fields": {"textureName": "icon"}}])");
    const Engine::Ref<Corvel::DB::IDBItem> item = Corvel::DB::DBList::GetItem("Page");
    ASSERT_TRUE(item);
    EXPECT_FALSE(Corvel::Widgets::GUISpriteInfoUtils::LoadSprite(item.get(), "Missing"));
    ASSERT_TRUE(Corvel::Widgets::GUISpriteInfoUtils::LoadSprite(item.get()));

    SceneNode& holder = Pending();
    auto& sprites = holder.AddComponent<Corvel::Widgets::Binding::DataTranslatorDBItemGUISprteInfo>();
    sprites._itemProperty = Bind(*model, "item");
    auto& icons = holder.AddComponent<Corvel::Widgets::Binding::DataTranslatorDBItemGUITextureInfo>();
    icons._itemProperty = Bind(*model, "item");
    model->item_ = item;
    holder.SetActive(true);
    ASSERT_TRUE(sprites.spriteInfo());
    EXPECT_EQ(sprites.spriteInfo()->spriteName, "white");
    ASSERT_TRUE(icons.textureInfo());
    EXPECT_EQ(icons.textureInfo()->textureName, "icon");
    // The key is read again on the next call, so the sprite found under the old key is not kept.
    sprites._key = "Missing";
    EXPECT_FALSE(sprites.spriteInfo());
}

}  // namespace WidgetReceiverTests
