#include <cstdint>
#include <string>

#include "engine/lang/date_time.h"
#include "engine/lang/guid.h"
#include "engine/lang/time_span.h"
#include "engine/reflect/detail/engine_blocks.h"
#include "engine/reflect/module.h"

// The types of the language runtime the game code assumes keep that runtime's "System"
// names, so stored names of numbers, text and dates read as they always have.
namespace Engine::Reflect::Detail {

namespace {

template <typename T>
void Primitive(Module& engine, const char* fullName) {
    RegistryWriter::Register(engine, fullName, RegistryWriter::Describe<T>(),
                             TypeKind::ValueType | TypeKind::Sealed | TypeKind::Primitive);
}

}  // namespace

void RegisterLanguageTypes(Module& engine) {
    Primitive<bool>(engine, "System.Boolean");
    Primitive<char16_t>(engine, "System.Char");
    Primitive<int8_t>(engine, "System.SByte");
    Primitive<uint8_t>(engine, "System.Byte");
    Primitive<int16_t>(engine, "System.Int16");
    Primitive<uint16_t>(engine, "System.UInt16");
    Primitive<int32_t>(engine, "System.Int32");
    Primitive<uint32_t>(engine, "System.UInt32");
    Primitive<int64_t>(engine, "System.Int64");
    Primitive<uint64_t>(engine, "System.UInt64");
    Primitive<float>(engine, "System.Single");
    Primitive<double>(engine, "System.Double");
    // Text is a class as far as stored data and defaults go: its default is null.
    RegistryWriter::Register(engine, "System.String", RegistryWriter::Describe<std::string>(),
                             TypeKind::Class | TypeKind::Sealed);

    engine.Enum<DateTimeKind>("System.DateTimeKind")
        .Value("Unspecified", DateTimeKind::Unspecified)
        .Value("Utc", DateTimeKind::Utc)
        .Value("Local", DateTimeKind::Local);
    engine.Enum<DayOfWeek>("System.DayOfWeek")
        .Value("Sunday", DayOfWeek::Sunday)
        .Value("Monday", DayOfWeek::Monday)
        .Value("Tuesday", DayOfWeek::Tuesday)
        .Value("Wednesday", DayOfWeek::Wednesday)
        .Value("Thursday", DayOfWeek::Thursday)
        .Value("Friday", DayOfWeek::Friday)
        .Value("Saturday", DayOfWeek::Saturday);
    engine.Struct<DateTime>("System.DateTime").Property("Ticks", &DateTime::Ticks).Property("Kind", &DateTime::Kind);
    engine.Struct<TimeSpan>("System.TimeSpan").Property("Ticks", &TimeSpan::Ticks);
    engine.Struct<Guid>("System.Guid");
}

}  // namespace Engine::Reflect::Detail
