#include <gtest/gtest.h>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "binding/data_receiver_link_property.h"
#include "binding/data_translator_text_formatter.h"
#include "engine/core/test_player.h"

namespace BindingChainTests {

using BindingTest::Bind;
using BindingTest::Model;
using BindingTest::View;

// The road of a change: a module's state changes in code and it marks itself changed; a
// translator re-reads it through its property reference and derives a text; a link
// writes that text into a property of a screen component.
TEST(BindingChain, ASourceChangedInCodeReachesABoundPropertyThroughATranslatorAndALink) {
    Engine::TestPlayer player;
    BindingTest::RegisterTestTypes();
    Engine::SceneNode& module = Engine::SceneNode::Create("Module");
    Model& model = module.AddComponent<Model>();
    model.set_score(3);

    Engine::SceneNode& screen = BindingTest::PendingNode("Screen");
    View& label = screen.AddComponent<View>();
    auto& formatter = screen.AddComponent<Corvel::Binding::DataTranslatorTextFormatter>();
    formatter._format = "Score: {0:000}";
    formatter._argsProperties = {Bind(model, "score")};
    auto& link = screen.AddComponent<Corvel::Binding::DataReceiverLinkString>();
    link._sourceProperty = Bind(formatter, "text");
    link._targetProperty = Bind(label, "text");
    screen.SetActive(true);
    EXPECT_EQ(label.text(), "Score: 003");

    model.Score(42);
    EXPECT_EQ(label.text(), "Score: 042");

    // Hidden, the screen keeps its subscriptions but is not updated; shown again, it
    // catches up at once.
    screen.SetActive(false);
    model.Score(7);
    EXPECT_EQ(label.text(), "Score: 042");
    screen.SetActive(true);
    EXPECT_EQ(label.text(), "Score: 007");
}

}  // namespace BindingChainTests
