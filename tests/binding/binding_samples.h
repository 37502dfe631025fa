/*
 * Gives the binding tests two ends to connect. Model holds plain state and reports a change only
 * when told to, while View records what reaches it, counting property writes and listing method
 * calls. Tests register both types, join them by member name through Bind or Call, change the
 * model, mark it as changed and then inspect the view.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "binding/data_source.h"
#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "core/components/component_storage.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "engine/lang/shared_object.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

// Registered components the binding tests bind to: a game-side model that is a source,
// and a widget-like view whose properties links write.
namespace BindingTest {

// Parts kept in a component storage.
class Wheel : public Engine::SharedObject {};
class Seat : public Engine::SharedObject {};

// The setters only store. A test can therefore set several values and then call MarkAsChanged
// once, or leave a change unannounced to show that nothing moves until the next pass.
class Model : public Corvel::Binding::DataSource {
public:
    using Storage = Corvel::Components::ComponentStorage<>;

    int32_t score() const { return score_; }
    void set_score(int32_t value) { score_ = value; }
    float level() const { return level_; }
    void set_level(float value) { level_ = value; }
    bool on() const { return on_; }
    void set_on(bool value) { on_ = value; }
    bool other() const { return other_; }
    void set_other(bool value) { other_ = value; }
    const std::string& title() const { return title_; }
    void set_title(std::string value) { title_ = std::move(value); }
    Engine::Color tint() const { return tint_; }
    void set_tint(Engine::Color value) { tint_ = value; }
    Engine::Vector3 position() const { return position_; }
    void set_position(Engine::Vector3 value) { position_ = value; }
    Engine::Any payload() const { return payload_; }
    void set_payload(Engine::Any value) { payload_ = std::move(value); }
    const std::shared_ptr<Storage>& storage() const { return storage_; }

    // A plain field, so flipping it notifies nobody. Receivers meet the new answer when they next
    // update, which is why tests call MarkAsChanged after setting it back to true.
    bool enabledSource = true;
    bool sourceEnabled() const override { return enabledSource; }

    // Changes and tells the receivers, as a module does with its state.
    void Score(int32_t value) {
        // Stored before the call, because receivers read the score back while MarkAsChanged runs.
        score_ = value;
        MarkAsChanged();
    }

    static int32_t total() { return total_; }
    static void set_total(int32_t value) { total_ = value; }
    // Shared by all models and kept after they are destroyed, so a value set in one test is still
    // there in the next. A test that depends on it should set it first.
    static inline int32_t total_ = 0;

    // Nothing in this class raises these events; a test has to do so.
    Engine::Event<> changed;
    Engine::Event<int32_t> counted;

private:
    int32_t score_ = 0;
    float level_ = 0.0f;
    bool on_ = false;
    bool other_ = false;
    std::string title_;
    Engine::Color tint_;
    Engine::Vector3 position_;
    Engine::Any payload_;
    // Made with the model and never replaced, since there is no setter. Repeated reads give the
    // same pointer, so a receiver that compares objects sees no change.
    std::shared_ptr<Storage> storage_ = std::make_shared<Storage>();
};

// Each setter counts a write even when the value is the one already held. This lets a test tell a
// write that was skipped from one that repeated the old value.
class View : public Engine::Behaviour {
public:
    const std::string& text() const { return text_; }
    void set_text(std::string value) {
        text_ = std::move(value);
        ++writes;
    }
    float value() const { return value_; }
    void set_value(float value) {
        value_ = value;
        ++writes;
    }
    bool visible() const { return visible_; }
    void set_visible(bool value) {
        visible_ = value;
        ++writes;
    }
    Engine::Color color() const { return color_; }
    void set_color(Engine::Color value) {
        color_ = value;
        ++writes;
    }
    Engine::Vector3 position() const { return position_; }
    void set_position(Engine::Vector3 value) {
        position_ = value;
        ++writes;
    }
    Engine::Any payload() const { return payload_; }
    void set_payload(Engine::Any value) {
        payload_ = std::move(value);
        ++writes;
    }
    // Read only.
    const std::string& caption() const { return text_; }

    // Methods message references call.
    void Ping() { calls.push_back("Ping"); }
    void Pong() { calls.push_back("Pong"); }
    // Arguments are written into the entry, so a test can check them along with the order of
    // calls: Note("a") adds "Note a", and Pair(2, "b") adds "Pair 2 b".
    void Note(const std::string& text) { calls.push_back("Note " + text); }
    void Pair(int32_t a, const std::string& b) { calls.push_back("Pair " + std::to_string(a) + " " + b); }

    // One counter for all the setters: a write to text followed by one to color gives 2.
    int writes = 0;
    std::vector<std::string> calls;

private:
    std::string text_;
    float value_ = 0.0f;
    bool visible_ = false;
    Engine::Color color_;
    Engine::Vector3 position_;
    Engine::Any payload_;
};

// The binding's types, then these.
void RegisterTestTypes();

// The name has to be the registered string, such as "score", not the C++ accessor or field name.
// The target is taken by reference, so it can't be null.
inline Corvel::Delegates::PropertyDelegate Bind(Engine::Object& target, std::string property) {
    return Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Engine::Object>(&target), std::move(property));
}
inline Corvel::Delegates::MessageDelegate Call(Engine::Object& target, std::string method, int32_t args = 0) {
    return Corvel::Delegates::MessageDelegate::Create(Engine::Ref<Engine::Object>(&target), std::move(method), args);
}

}  // namespace BindingTest
