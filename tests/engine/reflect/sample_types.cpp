/*
 * Describes the sample hierarchy to the reflection registry as the module "Reflect.Samples".
 * RegisterSampleTypes registers the engine's own types first, then hands RegisterSamples to the
 * registry as a library and looks the module up by name. RegisterSamples fills the module with one
 * fluent chain per type, and leaves Base and Derived to their own static DescribeType, which can
 * reach their non-public members.
 */
#include "sample_types.h"

#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace ReflectSample {

namespace Reflect = Engine::Reflect;

// A static member rather than a free function, because taking the address of _level, _secret and
// _cache needs access from inside the class.
void Base::DescribeType(Reflect::Module& module) {
    // Add has three overloads, so &Base::Add alone would be ambiguous; the signature given to
    // Method picks one. Static members go through the same calls as instance ones.
    module.Class<Base>("ReflectSample.Base")
        .Interface<IShape>()
        .Marker<SharedMarker>(1)
        .Marker<LocalMarker>()
        .Field("id", &Base::id, Reflect::Bindable)
        .Field("weight", &Base::weight)
        .Field("origin", &Base::origin)
        .Field("_level", &Base::_level, Reflect::Protected)
        .Field("_secret", &Base::_secret, Reflect::Private | Reflect::Stored | Reflect::DoNotLog)
        .Marker<Reflect::NotEmptyFiledAttribute>()
        .Field("_cache", &Base::_cache, Reflect::Private)
        .Field("created", &Base::created)
        .Property("size", &Base::size, &Base::set_size, Reflect::Bindable)
        .AfterSet(&Base::OnSizeSet)
        .Property("version", &Base::version)
        .Property("label", &Base::label, &Base::set_label)
        .Method("Area", &Base::Area)
        .Method<int32_t(int32_t)>("Add", &Base::Add)
        .Method<int32_t(int32_t, int32_t)>("Add", &Base::Add)
        .Method<std::string(const std::string&)>("Add", &Base::Add)
        .Method("TryGet", &Base::TryGet)
        .Method("Reset", &Base::Reset)
        .Method("Take", &Base::Take)
        .Method("Twice", &Base::Twice)
        .Event("changed", &Base::changed)
        .Event("counterChanged", &Base::counterChanged);
}

void Derived::DescribeType(Reflect::Module& module) {
    // Derived's single Add hides the three in Base, so its address needs no signature here.
    module.Class<Derived>("ReflectSample.Derived")
        .Base<Base>()
        .Interface<ILabelled>()
        .Field("scores", &Derived::scores)
        .Field("mode", &Derived::mode)
        .Field("features", &Derived::features)
        .Field("link", &Derived::link)
        .PolymorphValue<IShape>()
        .Field("tag", &Derived::tag, Reflect::DoNotStore)
        .Field("_nickname", &Derived::_nickname, Reflect::Private)
        .Method("Add", &Derived::Add);
}

namespace {

void RegisterSamples() {
    // RegisterSampleTypes looks the module up by this same string, so the two must change
    // together.
    Reflect::Module& module = Reflect::Registry::DefineModule("Reflect.Samples");
    module.Interface<IShape>("ReflectSample.IShape").Method("Area", &IShape::Area);
    module.Interface<INamed>("ReflectSample.INamed").Property("name", &INamed::name);
    module.Interface<ILabelled>("ReflectSample.ILabelled")
        .Interface<INamed>()
        .Event("relabelled", &ILabelled::relabelled);
    // The values are listed out of numeric order on purpose of nothing but their declaration: 0,
    // 2, 1, -1.
    module.Enum<Mode>("ReflectSample.Mode")
        .Value("Idle", Mode::Idle)
        .Value("Running", Mode::Running)
        .Value("Paused", Mode::Paused)
        .Value("Stopped", Mode::Stopped);
    // Motor is 3, which is Wheels (1) and Engine (2) together, so one name covers two flags.
    module.Enum<Features>("ReflectSample.Features")
        .Flags()
        .Value("None", Features::None)
        .Value("Wheels", Features::Wheels)
        .Value("Engine", Features::Engine)
        .Value("Lights", Features::Lights)
        .Value("Motor", Features::Motor);
    module.Struct<Point>("ReflectSample.Point").Field("x", &Point::x).Field("y", &Point::y);
    module.Struct<Tagged>("ReflectSample.Tagged").Field("tag", &Tagged::tag).Field("value", &Tagged::value);
    Base::DescribeType(module);
    Derived::DescribeType(module);
    module.Class<Other::Base>("ReflectSample.Other.Base").Field("other", &Other::Base::other);
    module.Class<Outer>("ReflectSample.Outer");
    module.Class<Outer::Inner>("ReflectSample.Outer+Inner");
    // Made has no default constructor, so the factory has to supply the seed.
    module.Class<Made>("ReflectSample.Made").Factory([] { return std::make_shared<Made>(11); });
    module.StaticClass<Helpers>("ReflectSample.Helpers").Method("Square", &Helpers::Square);
    module.GenericDefinition("ReflectSample.Box`1");
    module.Class<Box<int32_t>>(Reflect::Generic<int32_t>("ReflectSample.Box`1")).Field("value", &Box<int32_t>::value);
    module.Class<IntBox>("ReflectSample.IntBox").Base<Box<int32_t>>();
}

}  // namespace

const Reflect::Module& RegisterSampleTypes() {
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("reflect samples", &RegisterSamples);
    // The result is dereferenced at once, so the module must exist by now.
    return *Reflect::Registry::FindModule("Reflect.Samples");
}

}  // namespace ReflectSample
