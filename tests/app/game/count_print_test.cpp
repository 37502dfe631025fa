/*
 * Puts the four count printers on one node and calls each through the base class, so the virtual
 * Print decides the text.
 */
#include "app/game/count_print.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "utility/reflection/corvel_types.h"

namespace CountPrintTests {

using Corvel::Brolt::CountPrint;
using Corvel::Brolt::CountPrintFormat;
using Corvel::Brolt::CountPrintRatio;
using Corvel::Brolt::CountPrintTime;

TEST(CountPrint, EachPrinterShowsTheCountItsWay) {
    // Done before any component is added, so the types are registered by then.
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create("Counter");
    CountPrint& plain = node.AddComponent<CountPrint>();
    CountPrintFormat& byDefault = node.AddComponent<CountPrintFormat>();
    CountPrintFormat& framed = node.AddComponent<CountPrintFormat>();
    // The count may be used more than once, each time with its own format: 7 gives x7 and then
    // 007.
    framed.format = "x{0} of {0:000}";
    CountPrintRatio& half = node.AddComponent<CountPrintRatio>();
    // The count is multiplied and then rounded: 5 gives 2.5 and prints 2, while 7 gives 3.5 and
    // prints 4.
    half.ratio = 0.5f;
    CountPrintTime& clock = node.AddComponent<CountPrintTime>();

    struct Case {
        CountPrint* printer;
        int32_t count;
        const char* expected;
    };
    // For the clock, 3725 is 1 * 3600 + 2 * 60 + 5. Hours are not wrapped into days, so 360000
    // seconds print as 100 hours.
    const Case cases[] = {
        {&plain, 42, "42"},
        {&plain, -7, "-7"},
        {&byDefault, 1234567, "1234567"},
        {&framed, 7, "x7 of 007"},
        // Halves go to the even neighbour.
        {&half, 3, "2"},
        {&half, 5, "2"},
        {&half, 7, "4"},
        {&half, -3, "-2"},
        {&half, 4, "2"},
        {&clock, 3725, "01:02:05"},
        {&clock, 59, "00:00:59"},
        {&clock, 100 * 3600, "100:00:00"},
        {&clock, 0, "00:00:00"},
    };
    for (const Case& c : cases) {
        // Through the base, as a counter view calls it.
        EXPECT_EQ(static_cast<CountPrint&>(*c.printer).Print(c.count), c.expected) << c.count;
    }
}

}  // namespace CountPrintTests
