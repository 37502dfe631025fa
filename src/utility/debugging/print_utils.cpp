/*
 * Builds log texts on demand and prints object graphs by recursion. PrettyPrint writes simple
 * values directly and wraps lists and records in braces with a reference index and a type name,
 * then hands their contents to AddList or AddObject, which call it again for each element or
 * printed field with one level less. The whole walk appends to one string and shares one list of
 * visited identities, which is what ends cycles.
 */
#include "utility/debugging/print_utils.h"

#include <algorithm>
#include <string>

#include "engine/lang/date_time.h"
#include "engine/reflect/list_view.h"
#include "engine/reflect/module.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Debugging {

namespace {

using Corvel::Reflection::ReflectionUtils;
using Engine::Any;
using Engine::AnyKind;
using Engine::Reflect::FieldInfo;
using Engine::Reflect::Instance;
using Engine::Reflect::MemberFlags;

// Bounds the recursion where the visited list cannot, as in a very long chain of distinct objects.
constexpr int32_t kPrettyDepth = 100;

// Only what stored data or the public surface already shows is printed, and never a
// field marked do-not-log (tokens, keys), so a debug dump cannot leak a secret.
bool Printable(const FieldInfo* field) {
    return (field->IsPublic() || field->Has(MemberFlags::Stored)) && !field->Has(MemberFlags::DoNotLog);
}

// The C++ name without its namespaces, for types the registry does not name.
std::string WithoutNamespace(std::string_view name) {
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // Only a "::" outside angle brackets moves the start: "A::B<C::D>" gives "B<C::D>".
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return std::string(name.substr(std::min(start, name.size())));
}

std::string SimpleTypeName(const Any& obj, const Instance& instance) {
    // The base object type says nothing about the value, so in that case the name comes from the
    // type the Any itself carries.
    if (!instance.IsNull() && instance.GetType() != Engine::Reflect::Type::Object()) {
        return std::string(instance.GetType()->Name());
    }
    return obj.Type() != nullptr ? WithoutNamespace(obj.Type()->name) : std::string("Object");
}

// A list's instance, or the empty one for anything else.
Instance ListInstance(const Instance& instance) {
    return !instance.IsNull() && instance.GetType()->List() != nullptr ? instance : Instance();
}

}  // namespace

PrintUtils::PrintQuery::PrintQuery(std::shared_ptr<const std::string> builder)
    : print([builder = std::move(builder)] { return builder != nullptr ? *builder : std::string(); }) {}

std::string PrintUtils::PrintQuery::ToString() const {
    // The flag is separate from the text because an empty text is a valid result, which must not
    // make the function run again.
    if (!_hasText) {
        _text = print ? print() : std::string();
        _hasText = true;
    }
    return _text;
}

std::shared_ptr<PrintUtils::PrintQuery> PrintUtils::PrettyPrint(const Any& obj) {
    return std::make_shared<PrintQuery>([obj] {
        // Each query starts with its own empty list, so the reference indexes count from 0 in
        // every text.
        std::vector<const void*> used;
        std::string sb;
        PrettyPrint(obj, used, sb, kPrettyDepth);
        return sb;
    });
}

void PrintUtils::PrettyPrint(const Any& obj, std::vector<const void*>& used, std::string& sb, int32_t stackIndex) {
    if (stackIndex <= 0) return;
    switch (obj.Kind()) {
        case AnyKind::Null:
            sb += "null";
            return;
        case AnyKind::Bool:
            sb += obj.As<bool>() ? "true" : "false";
            return;
        case AnyKind::Char:
        case AnyKind::Int8:
        case AnyKind::UInt8:
        case AnyKind::Int16:
        case AnyKind::UInt16:
        case AnyKind::Int32:
        case AnyKind::UInt32:
        case AnyKind::Int64:
        case AnyKind::UInt64:
        case AnyKind::Float:
        case AnyKind::Double:
            sb += obj.ToString();
            return;
        case AnyKind::String:
            AddString(sb, *obj.TextView());
            return;
        // A handle prints as its text and is not entered, so the walk stops there instead of going
        // on into the object's fields.
        case AnyKind::Handle:
            AddString(sb, obj.ToString());
            return;
        default:
            break;
    }
    // Tested before the general case, so that a date prints as one quoted UTC text and not as a
    // record with fields.
    if (const auto* date = obj.GetIf<Engine::DateTime>()) {
        AddString(sb, date->ToUniversalTime().ToString("O"));
        return;
    }
    const Instance instance = ReflectionUtils::GetInstance(obj);
    const bool byReference = obj.Kind() == AnyKind::Object || obj.Kind() == AnyKind::Pointer;
    const void* identity = byReference ? instance.Pointer() : nullptr;
    const auto found = identity != nullptr ? std::find(used.begin(), used.end(), identity) : used.end();
    // For something new, `found` is the end, so the index equals the list's size, the very
    // position it is pushed to below. If the first object (0) has a field with a second one (1)
    // that points back to the first, the way back prints {"&RefIndex":"&0"} and goes no deeper.
    const size_t index = static_cast<size_t>(found - used.begin());
    sb += "{";
    AddString(sb, "&RefIndex");
    sb += ":";
    // Appended piece by piece: prefixing "&" to a temporary string inserts at its front,
    // an extra copy that GCC's overlap analysis also misreads as a -Wrestrict fault.
    sb += Quotes;
    sb += '&';
    sb += std::to_string(index);
    sb += Quotes;
    if (found == used.end()) {
        sb += ",";
        AddString(sb, "&Type");
        sb += ":";
        AddString(sb, SimpleTypeName(obj, instance));
        sb += ",";
        // Pushed before the contents are printed, or a cycle would not find its own start. Values
        // push a null as well, which keeps each index equal to a position in the list.
        used.push_back(identity);
        if (!ListInstance(instance).IsNull()) {
            AddList(sb, obj, used, stackIndex);
        } else {
            AddObject(sb, obj, used, stackIndex);
        }
    }
    sb += "}";
}

void PrintUtils::AddString(std::string& sb, std::string_view name) {
    sb += Quotes;
    sb += name;
    sb += Quotes;
}

void PrintUtils::AddList(std::string& sb, const Any& list, std::vector<const void*>& used, int32_t stackIndex) {
    AddString(sb, "list");
    sb += ":[";
    // Applies the same test PrettyPrint used to choose this function; called directly with
    // something that is not a list, it prints empty brackets.
    const Instance instance = ListInstance(ReflectionUtils::GetInstance(list));
    if (!instance.IsNull()) {
        const Engine::Reflect::ListView items(instance);
        const int32_t count = items.Count();
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0) sb += ",";
            PrettyPrint(items.Get(i), used, sb, stackIndex - 1);
        }
    }
    sb += "]";
}

void PrintUtils::AddObject(std::string& sb, const Any& obj, std::vector<const void*>& used, int32_t stackIndex) {
    const Instance instance = ReflectionUtils::GetInstance(obj);
    // Without an instance there are no fields to read, and the record shows just its reference
    // index and type.
    if (instance.IsNull()) return;
    for (const FieldInfo* field : ReflectionUtils::GetInstanceFields(instance.GetType())) {
        if (!Printable(field)) continue;
        AddString(sb, field->Name());
        sb += ":";
        Any value;
        // The try covers only the reading of the field. Around the nested print as well, it could
        // put a "?" after a value that was already half written. Any other exception leaves the
        // walk and reaches whoever asked for the text.
        try {
            value = field->GetValue(instance);
        } catch (const Engine::NotSupportedException&) {
            // A field whose value an Any cannot hold (a routine, a unique pointer).
            AddString(sb, "?");
            sb += ",";
            continue;
        }
        PrettyPrint(value, used, sb, stackIndex - 1);
        sb += ",";
    }
}

void PrintUtils::DescribeType(Engine::Reflect::Module& module) {
    module.StaticClass<PrintUtils>("Corvel.Debugging.PrintUtils");
}

}  // namespace Corvel::Debugging
