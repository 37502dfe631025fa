/*
 * Describes the sample classes to the reflection registry, so that delegates can find their
 * members by name. RegisterSamples first registers the delegate types and then hands RegisterBody
 * to the registry under the library's name. The strings given here are the names the tests bind
 * to, so renaming one breaks the bindings that use it, while renaming a C++ member alone does not.
 */
#include "delegate_samples.h"

#include "binding/delegates/delegate_types.h"
#include "engine/lang/number_text.h"
#include "engine/reflect/registry.h"

namespace DelegateSample {

namespace Reflect = Engine::Reflect;

// Joins its arguments with bars: "a", 2, true and 0.5 give "a|2|True|0.5".
std::string Meter::Join4(std::string a, int32_t b, bool c, float d) {
    return a + "|" + Engine::Number::ToString(b) + "|" + (c ? "True" : "False") + "|" + Engine::Number::ToString(d);
}

namespace {

// A sample base is defined ahead of the class that names it in Base, as Link is before
// SpecialLink.
void RegisterBody() {
    Reflect::Module& module = Reflect::Registry::DefineModule("Delegate.Samples");
    module.Enum<Mode>("DelegateSample.Mode")
        .Value("Idle", Mode::Idle)
        .Value("Running", Mode::Running)
        .Value("Stopped", Mode::Stopped);
    module.Class<Link>("DelegateSample.Link").Field("id", &Link::id);
    module.Class<SpecialLink>("DelegateSample.SpecialLink").Base<Link>();
    // Ping and Combine are overloaded, so their signatures are spelled out to tell the compiler
    // which function the member pointer means. A property given no setter, such as readOnly, can
    // only be read.
    module.Class<Meter>("DelegateSample.Meter")
        .Property("count", &Meter::count, &Meter::set_count)
        .Property("level", &Meter::level, &Meter::set_level)
        .Property("on", &Meter::on, &Meter::set_on)
        .Property("label", &Meter::label, &Meter::set_label)
        .Property("payload", &Meter::payload, &Meter::set_payload)
        .Property("tint", &Meter::tint, &Meter::set_tint)
        .Property("position", &Meter::position, &Meter::set_position)
        .Property("offset", &Meter::offset, &Meter::set_offset)
        .Property("duration", &Meter::duration, &Meter::set_duration)
        .Property("mode", &Meter::mode, &Meter::set_mode)
        .Property("link", &Meter::link, &Meter::set_link)
        .Property("dial", &Meter::dial, &Meter::set_dial)
        .Property("readOnly", &Meter::readOnly)
        .Property("secret", &Meter::secret, &Meter::set_secret, Reflect::PrivateGetter)
        .Property("total", &Meter::total, &Meter::set_total)
        .Method<void()>("Ping", &Meter::Ping)
        .Method<void(const std::string&)>("Ping", &Meter::Ping)
        .Method("Twice", &Meter::Twice)
        .Method("Store", &Meter::Store)
        .Method("Sum2", &Meter::Sum2)
        .Method("Sum3", &Meter::Sum3)
        .Method("Join4", &Meter::Join4)
        .Method("Sum5", &Meter::Sum5)
        .Method("MakeLink", &Meter::MakeLink)
        .Method("Square", &Meter::Square)
        .Method("MAEZuRdVyo", &Meter::First)
        .Method("MBjzNnhqIX", &Meter::Second)
        .Method<int32_t(int32_t)>("Combine", &Meter::Combine)
        .Method<int32_t(int32_t, int32_t)>("Combine", &Meter::Combine)
        .Event("changed", &Meter::changed)
        .Event("counted", &Meter::counted)
        .Event("moved", &Meter::moved)
        .Event("announced", &Meter::announced);
    // No members are listed, so a lookup on SubMeter has to continue in Meter.
    module.Class<SubMeter>("DelegateSample.SubMeter").Base<Meter>();
    module.Class<Dial>("DelegateSample.Dial")
        .Base<Engine::Behaviour>()
        .Property("value", &Dial::value, &Dial::set_value)
        .Method("Turn", &Dial::Turn)
        .Event("clicked", &Dial::clicked)
        .Event("turned", &Dial::turned);
}

}  // namespace

// The fixture calls this before each of its tests, so repeated calls have to be harmless.
void RegisterSamples() {
    Corvel::Delegates::RegisterDelegateTypes();
    Reflect::Registry::RegisterLibrary("Delegate.Samples", &RegisterBody);
}

}  // namespace DelegateSample
