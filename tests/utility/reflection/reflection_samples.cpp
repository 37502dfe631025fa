#include "utility/reflection/reflection_samples.h"

#include "engine/reflect/registry.h"
#include "utility/reflection/corvel_types.h"

namespace ReflectionSamples {

namespace Reflect = Engine::Reflect;

namespace {

// Look-alike simple names: one in another module registered first, two in the
// utility library's module, so the bare-name look-up's order shows.
class TwinElsewhere : public Engine::SharedObject {};
class TwinFirst : public Engine::SharedObject {};
class TwinSecond : public Engine::SharedObject {};
class Lonely : public Engine::SharedObject {};
class Nameless : public Engine::SharedObject {};

}  // namespace

void Animal::DescribeType(Reflect::Module& module) {
    module.Class<Animal>("Corvel.Samples.Animal")
        .Interface<IWalker>()
        .Marker<Tagged>(1)
        .Field("legs", &Animal::legs)
        .Marker<Tagged>(2)
        .Field("name", &Animal::name)
        .Field("scratch", &Animal::scratch, Reflect::DoNotStore)
        .Field("forcedScratch", &Animal::forcedScratch, Reflect::DoNotStore | Reflect::Stored)
        .Field("token", &Animal::token, Reflect::DoNotLog)
        .Field("population", &Animal::population)
        .Field("_age", &Animal::_age, Reflect::Protected)
        .Field("_keptAge", &Animal::_keptAge, Reflect::Protected | Reflect::Stored)
        .Field("_id", &Animal::_id, Reflect::Private)
        .Field("_stored", &Animal::_stored, Reflect::Private | Reflect::Stored)
        .Field("_weight", &Animal::_weight, Reflect::Private)
        .Field("spoken", &Animal::spoken)
        .Property("age", &Animal::age, &Animal::set_age)
        .Property("weight", &Animal::weight, Reflect::Private)
        .Method("Steps", &Animal::Steps)
        .Method("Speak", &Animal::Speak)
        .Method("Census", &Animal::Census)
        .Method("Hidden", &Animal::Hidden, Reflect::Private)
        .Event("barked", &Animal::barked)
        .Event("counted", &Animal::counted);
}

void Dog::DescribeType(Reflect::Module& module) {
    module.Class<Dog>("Corvel.Samples.Dog")
        .Base<Animal>()
        .Interface<IRunner>()
        .Field("goodBoy", &Dog::goodBoy)
        .Field("_bones", &Dog::_bones, Reflect::Private)
        .Field("fetched", &Dog::fetched)
        .Method("Fetch", &Dog::Fetch)
        .Method("TryLookup", &Dog::TryLookup)
        .Method("Bark", &Dog::Bark)
        .Method("Echo", &Dog::Echo<int32_t>, Reflect::GenericMethod);
}

namespace {

void RegisterSamples() {
    Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
    brolt.Class<TwinElsewhere>("Elsewhere.Twin");
    brolt.Class<Nameless>("Nameless");
    brolt.Interface<IWalker>("Corvel.Samples.IWalker").Method("Steps", &IWalker::Steps);
    brolt.Interface<IRunner>("Corvel.Samples.IRunner").Interface<IWalker>();
    Animal::DescribeType(brolt);
    Dog::DescribeType(brolt);
    brolt.Class<Cat>("Corvel.Samples.Cat").Base<Animal>().Field("lives", &Cat::lives);
    brolt.Struct<Stat>("Corvel.Samples.Stat")
        .Field("key", &Stat::key)
        .Field("value", &Stat::value)
        .Field("cache", &Stat::cache, Reflect::Private);
    brolt.Class<Note>("Corvel.Samples.Note").Field("text", &Note::text);
    brolt.Class<Part>("Corvel.Samples.Part")
        .Field("label", &Part::label)
        .Field("count", &Part::count)
        .Field("values", &Part::values)
        .Field("next", &Part::next)
        .Field("offset", &Part::offset)
        .Field("made", &Part::made)
        .Field("cache", &Part::cache, Reflect::Private);
    brolt.Class<Assembly>("Corvel.Samples.Assembly")
        .Field("parts", &Assembly::parts)
        .Field("grid", &Assembly::grid)
        .Field("table", &Assembly::table)
        .Field("stats", &Assembly::stats)
        .Field("note", &Assembly::note)
        .Field("shared", &Assembly::shared)
        .Field("extra", &Assembly::extra);

    Reflect::Module& binding = Reflect::Registry::DefineModule("Corvel.DataBinding");
    binding.Class<Lonely>("Corvel.Binding.Tests.SampleReceiver");

    Reflect::Module& utils = Reflect::Registry::DefineModule("Corvel.Utils");
    utils.Class<TwinFirst>("Corvel.Samples.First.Twin");
    utils.Class<TwinSecond>("Corvel.Samples.Second.Twin");
    utils.GenericDefinition("Corvel.Samples.Pool`1");
    utils.Class<Pool<int32_t>>(Reflect::Generic<int32_t>("Corvel.Samples.Pool`1")).Field("item", &Pool<int32_t>::item);
    utils.Class<Pool<float>>(Reflect::Generic<float>("Corvel.Samples.Pool`1")).Field("item", &Pool<float>::item);
    utils.Class<IntPool>("Corvel.Samples.IntPool").Base<Pool<int32_t>>();
    utils.Class<AbstractPool>("Corvel.Samples.AbstractPool").Base<Pool<float>>();
    utils.Class<IntPoolChild>("Corvel.Samples.IntPoolChild").Base<IntPool>();
}

}  // namespace

void Register() {
    Corvel::RegisterCorvelTypes();
    Reflect::Registry::RegisterLibrary("utility tests: reflection samples", &RegisterSamples);
}

}  // namespace ReflectionSamples
