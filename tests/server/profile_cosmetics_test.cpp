#include "server/profile_cosmetics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_coding_utils.h"
#include "engine/core/log_sink.h"
#include "engine/lang/hash.h"
#include "support/item_data_test.h"

namespace ProfileCosmeticsTests {

using namespace Corvel::Brolt;

constexpr const char* kAvatar = "Corvel.Brolt.AvatarInfo,Corvel.Brolt";
constexpr const char* kBackground = "Corvel.Brolt.ProfileBackgroundInfo,Corvel.Brolt";
constexpr const char* kAnimation = "Corvel.Brolt.ProfileAnimationInfo,Corvel.Brolt";
constexpr const char* kCurrency = "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt";

// An id whose string hash is `wanted` modulo 117 (and of the same sign).
std::string IdWithRemainder(int32_t wanted) {
    for (int i = 0;; ++i) {
        std::string id = "player" + std::to_string(i);
        const int32_t hash = Engine::Hashing::String(id);
        if (hash % 117 == wanted) return id;
    }
}

class ProfileCosmeticsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        TestSupport::ItemDataTest::SetUp();
        ProfileCosmeticsPick::Reset();
    }

    // Items of `type` named <prefix><index> with the given index and price (0: free).
    void Load(const std::vector<std::tuple<const char*, const char*, int, int>>& items) {
        std::string loader = R"([{"name": "Coins", "path": "Items/Coins", "guid": "gcoins"})";
        WriteItem("Items/Coins", kCurrency, "Coins");
        for (const auto& [type, name, index, price] : items) {
            const std::string prices =
                price > 0 ? R"([{"count": )" + std::to_string(price) + R"(, "gameResource": "Items/Coins"}])" : "[]";
            WriteItem(std::string("Items/") + name, type, name,
                      R"({"index": )" + std::to_string(index) + R"(, "prices": )" + prices + "}");
            loader += std::string(R"(, {"name": ")") + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" +
                      name + R"("})";
        }
        WriteLoader(loader + "]");
    }
};

TEST_F(ProfileCosmeticsTest, DefaultsArePickedFromTheIdOverFreeItemsByIndex) {
    Load({{kAvatar, "A3", 3, 0},
          {kAvatar, "A1", 1, 0},
          {kAvatar, "Priced", 0, 50},
          {kAvatar, "A2", 2, 0},
          {kBackground, "B1", 1, 0},
          {kAnimation, "N1", 1, 0},
          {kAnimation, "N2", 2, 0}});
    std::vector<std::string> names;
    for (const auto& avatar : AvatarInfoUtils::defaultAvatars()) names.push_back(avatar->name());
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(AvatarInfoUtils::avatars().size(), 4u);
    EXPECT_EQ(AvatarInfoUtils::avatars().front()->name(), "Priced");
    ASSERT_EQ(AvatarInfoUtils::avatars().front()->prices().size(), 1u);
    EXPECT_EQ(AvatarInfoUtils::avatars().front()->prices()[0].gameResource->name(), "Coins");

    // A negative hash keeps its sign in the remainder; the pick is its magnitude.
    const std::string negative = IdWithRemainder(-118 % 117);  // remainder -1
    EXPECT_EQ(ProfileCosmeticsPick::DefaultIndex(negative, 3), 1);
    EXPECT_EQ(AvatarInfoUtils::GetAvatarById(negative)->name(), "A2");
    EXPECT_EQ(ProfileAnimationInfoUtils::GetById(negative)->name(), "N2");
    EXPECT_EQ(ProfileBackgroundInfoUtils::GetBackgroundById(negative)->name(), "B1");
    // The same id gives the same pick every time.
    const std::string id = "5f2a9c0e-1111-4222-8333-444455556666";
    EXPECT_EQ(AvatarInfoUtils::GetAvatarById(id).get(), AvatarInfoUtils::GetAvatarById(id).get());

    // Named in the data: that item; a missing key or an unknown name: the default.
    auto data = Corvel::Json::Hash::FromString(R"({"userBackground": "B1", "userAnimation": "Nope"})");
    EXPECT_EQ(ProfileBackgroundInfoUtils::GetBackgroundOrDefault(data, id)->name(), "B1");
    EXPECT_EQ(ProfileAnimationInfoUtils::GetAnimationOrDefault(data, negative)->name(), "N2");
    EXPECT_EQ(ProfileAnimationInfoUtils::GetAnimationOrDefault(nullptr, negative)->name(), "N2");
}

TEST_F(ProfileCosmeticsTest, OnlyTheFirst117FreeItemsCanBePicked) {
    std::vector<std::tuple<const char*, const char*, int, int>> items;
    static std::vector<std::string> names;
    names.clear();
    for (int i = 0; i < 120; ++i) names.push_back("A" + std::to_string(i));
    for (int i = 0; i < 120; ++i) items.emplace_back(kAvatar, names[static_cast<size_t>(i)].c_str(), i, 0);
    Load(items);
    for (int i = 0; i < 3000; ++i) {
        const auto avatar = AvatarInfoUtils::GetAvatarById("id" + std::to_string(i));
        ASSERT_TRUE(avatar);
        EXPECT_LT(avatar->index, 117);
    }
}

TEST_F(ProfileCosmeticsTest, PricedItemsChangeNoPickAndAFreeLowerIndexShiftsThem) {
    // Three kinds over the same three free items: as they are, with a priced one added, and
    // with a free one of a lower index added.
    const std::string id = IdWithRemainder(1);
    Load({{kAvatar, "A1", 1, 0},
          {kAvatar, "A2", 2, 0},
          {kAvatar, "A3", 3, 0},
          {kBackground, "B1", 1, 0},
          {kBackground, "B2", 2, 0},
          {kBackground, "B3", 3, 0},
          {kBackground, "BPaid", 0, 10},
          {kAnimation, "N1", 1, 0},
          {kAnimation, "N2", 2, 0},
          {kAnimation, "N3", 3, 0},
          {kAnimation, "N0", 0, 0}});
    EXPECT_EQ(AvatarInfoUtils::GetAvatarById(id)->name(), "A2");
    EXPECT_EQ(ProfileBackgroundInfoUtils::GetBackgroundById(id)->name(), "B2");
    EXPECT_EQ(ProfileAnimationInfoUtils::GetById(id)->name(), "N1");
}

TEST_F(ProfileCosmeticsTest, NoFreeItemGivesNoneWithOneError) {
    Load({{kAvatar, "Paid", 0, 10}});
    EXPECT_FALSE(AvatarInfoUtils::GetAvatarById("a"));
    EXPECT_FALSE(AvatarInfoUtils::GetAvatarById("b"));
    EXPECT_FALSE(AvatarInfoUtils::GetRandomAvatar());
    EXPECT_FALSE(ProfileBackgroundInfoUtils::GetBackgroundById("a"));
    EXPECT_EQ(Count(Engine::LogType::Error, "No default items for AvatarInfo"), 1);
    EXPECT_EQ(Count(Engine::LogType::Error, "No default items for ProfileBackgroundInfo"), 1);
}

}  // namespace ProfileCosmeticsTests

namespace ProfileCosmeticsTests {

TEST_F(ProfileCosmeticsTest, PricesDecodeFromServerDataAndAnyFreePriceMakesAnItemFree) {
    Load({});
    struct Case {
        const char* json;
        const char* currency;  // null: none
        int count;
    };
    const Case cases[] = {
        {R"({"gameResource": "Coins", "count": 5})", "Coins", 5},
        {R"({"item": "Coins", "count": 2})", "Coins", 2},
        {R"({"gameResource": "Nope", "item": "Coins"})", "Coins", 0},
        {R"({})", nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto price =
            Corvel::Json::JsonCodingUtils::ToDecoding<PaymentData>(Corvel::Json::Hash::FromString(c.json));
        EXPECT_EQ(price.count, c.count) << c.json;
        EXPECT_EQ(price.gameResource ? price.gameResource->name() : "none", c.currency ? c.currency : "none") << c.json;
    }

    class Item : public IBuyable {
    public:
        const std::string& name() const override { return name_; }
        const std::vector<PaymentData>& prices() const override { return prices_; }
        std::string name_ = "item";
        std::vector<PaymentData> prices_;
    } item;
    EXPECT_TRUE(BuyableUtils::IsFreePayment(item));
    item.prices_ = {PaymentData{10, {}}};
    EXPECT_FALSE(BuyableUtils::IsFreePayment(item));
    item.prices_.push_back(PaymentData{0, {}});
    EXPECT_TRUE(BuyableUtils::IsFreePayment(item));
}

}  // namespace ProfileCosmeticsTests
