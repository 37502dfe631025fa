/*
 * Turns JSON into engine values, object fields and node trees, choosing the form by reflected
 * type. A DataFile owns the text and its parsed form and hands out items as untyped pointers,
 * which the other entry points take. A node tree needs two passes over the same JSON: Build makes
 * the nodes and components, then Fill sets the component fields, so a field can name a node that
 * stands later in the tree. ValueReader does the recursive reading and turns to AssetLoading for
 * references. Errors travel as DataError, each level adding its step to the path as the exception
 * passes.
 */
#include "engine/resources/asset_loading.h"

#include <rapidjson/document.h>

#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/guid.h"
#include "engine/lang/json_reading.h"
#include "engine/lang/text.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/list_view.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

namespace Engine {

namespace {

using Json = rapidjson::Value;
using Reflect::FieldInfo;
using Reflect::Instance;
using Reflect::Type;

// Records and lists nest by value only; this guards against data nested without end.
constexpr int kMaxDepth = 64;
// Node trees of templates and scenes: building, filling, cloning and destroying a tree
// recurse over its levels, so a deeper one is refused where it is read.
constexpr int kMaxNodeDepth = 128;

// The cast is unchecked: the pointer must come from a live rapidjson value, such as those
// DataFile::Items returns.
const Json& AsJson(const void* value) { return *static_cast<const Json*>(value); }

const char* KindName(const Json& v) {
    switch (v.GetType()) {
        case rapidjson::kNullType:
            return "null";
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return "a boolean";
        case rapidjson::kObjectType:
            return "an object";
        case rapidjson::kArrayType:
            return "an array";
        case rapidjson::kStringType:
            return "a string";
        case rapidjson::kNumberType:
            return "a number";
    }
    return "a value";
}

// The path starts empty because the failing code does not know where it stands. Callers add their
// steps on the way out, so a bad third item ends up as ".fields", then the field's name, then
// "[2]".
[[noreturn]] void Fail(const std::string& reason) { throw DataError("", reason); }

[[noreturn]] void WrongKind(const char* expected, const Json& v) {
    Fail(std::string(expected) + " was expected, found " + KindName(v));
}

// Uses the stored length, so a string holding a zero character is kept whole. The view points into
// the document and must not outlive it.
std::string_view StringOf(const Json& v) { return std::string_view(v.GetString(), v.GetStringLength()); }

const Type* ObjectRoot() { return Type::Of<Object>(); }
// The null test makes this answer false, not crash, while Object has no registered type.
bool IsEngineObject(const Type* type) { return ObjectRoot() != nullptr && ObjectRoot()->IsAssignableFrom(type); }

// The stored fields of a type by name, every level of its class (a base class's private
// stored fields too; the most derived level wins a shared name).
class FieldTable {
public:
    // Each thread builds its own table on the first request for a type, so no lock is needed. The
    // returned reference stays valid when more types are added, because unordered_map does not
    // move its elements. Fields declared after a table was built are not seen by it.
    static const FieldTable& Of(const Type* type) {
        static thread_local std::unordered_map<const Type*, FieldTable> tables;
        auto it = tables.find(type);
        if (it == tables.end()) {
            FieldTable table;
            for (const Type* level = type; level != nullptr; level = level->BaseType()) {
                for (const FieldInfo* field : level->DeclaredFields()) {
                    if (!field->IsStatic() && field->IsEngineSerialized()) {
                        table.fields_.emplace(std::string(field->Name()), field);  // keeps the most derived
                    }
                }
            }
            it = tables.emplace(type, std::move(table)).first;
        }
        return it->second;
    }

    const FieldInfo* Find(std::string_view name) const {
        auto it = fields_.find(std::string(name));
        return it != fields_.end() ? it->second : nullptr;
    }

private:
    std::unordered_map<std::string, const FieldInfo*> fields_;
};

// Converts a JSON number to N only if it fits exactly. For uint8_t, 255 passes, while 256 and -1
// fail as out of range. Rapidjson stores a number written with a fraction or an exponent as a
// double, so 3.0 is refused even though its value is whole.
template <typename N>
Any Integer(const Json& v, const Type* type) {
    if (!v.IsNumber()) WrongKind("an integer", v);
    if (v.IsDouble()) Fail("an integer was expected, found " + std::to_string(v.GetDouble()));
    using Limits = std::numeric_limits<N>;
    // Integers up to 2^63 - 1 satisfy IsInt64 and are handled here, negative ones included. Larger
    // ones up to 2^64 - 1 satisfy only IsUint64 and go to the second branch, where only uint64_t
    // has room for them.
    if (v.IsInt64()) {
        const int64_t n = v.GetInt64();
        if constexpr (std::is_signed_v<N>) {
            if (n >= static_cast<int64_t>(Limits::min()) && n <= static_cast<int64_t>(Limits::max())) {
                return Any(static_cast<N>(n));
            }
        } else {
            // The sign is tested before the cast: -1 as uint64_t is 2^64 - 1, which would pass the
            // upper limit when N is uint64_t.
            if (n >= 0 && static_cast<uint64_t>(n) <= static_cast<uint64_t>(Limits::max())) {
                return Any(static_cast<N>(n));
            }
        }
    } else if (v.IsUint64() && v.GetUint64() <= static_cast<uint64_t>(Limits::max())) {
        return Any(static_cast<N>(v.GetUint64()));
    }
    Fail("the number is out of range for " + std::string(type->Name()));
}

// Read returns a new value, while FillFields and FillList write into one that exists. They call
// each other with a growing depth, starting from 0, and stop past kMaxDepth. A nested record or
// list costs one level, but a shared object costs two, one for the value and one for its "fields",
// so such objects can nest about half as deep.
class ValueReader {
public:
    explicit ValueReader(AssetLoading& loading) : loading_(loading) {}

    Any Read(const Type* type, const Json& v, int depth);
    void FillFields(const Instance& target, const Json& object, int depth);
    void FillList(const Instance& list, const Json& v, int depth);

private:
    Any Primitive(const Type* type, const Json& v);
    Any Shared(const Type* type, const Json& v, int depth);
    Any Boxed(const Json& v, int depth);
    void FillMember(const Instance& target, std::string_view name, const Json& value, int depth);

    AssetLoading& loading_;
};

Any ValueReader::Primitive(const Type* type, const Json& v) {
    const TypeIdentity* id = type->Identity();
    if (id == TypeOf<bool>()) {
        if (!v.IsBool()) WrongKind("a boolean", v);
        return Any(v.GetBool());
    }
    // Whole numbers are accepted here too, so 2 and 2.0 give the same result. The value is read as
    // a double and then narrowed for a float field, which may round it.
    if (id == TypeOf<float>() || id == TypeOf<double>()) {
        if (!v.IsNumber()) WrongKind("a number", v);
        return id == TypeOf<float>() ? Any(static_cast<float>(v.GetDouble())) : Any(v.GetDouble());
    }
    if (id == TypeOf<char16_t>()) {
        if (!v.IsString()) WrongKind("a one-character string", v);
        // Both an empty string and a longer one are refused, so CharAt16 below has a character at
        // index 0.
        if (Text::Length16(StringOf(v)) != 1) Fail("a one-character string was expected");
        return Any(Text::CharAt16(StringOf(v), 0));
    }
    if (id == TypeOf<int8_t>()) return Integer<int8_t>(v, type);
    if (id == TypeOf<uint8_t>()) return Integer<uint8_t>(v, type);
    if (id == TypeOf<int16_t>()) return Integer<int16_t>(v, type);
    if (id == TypeOf<uint16_t>()) return Integer<uint16_t>(v, type);
    if (id == TypeOf<int32_t>()) return Integer<int32_t>(v, type);
    if (id == TypeOf<uint32_t>()) return Integer<uint32_t>(v, type);
    if (id == TypeOf<int64_t>()) return Integer<int64_t>(v, type);
    if (id == TypeOf<uint64_t>()) return Integer<uint64_t>(v, type);
    // Reached by a primitive type that none of the tests above names; a new primitive needs its
    // own line there.
    Fail("the type " + std::string(type->FullName()) + " has no data form");
}

// A class object held by shared pointer: {"type": optional stored name, "fields": {...}}.
Any ValueReader::Shared(const Type* type, const Json& v, int depth) {
    if (v.IsNull()) return {};
    if (!v.IsObject()) WrongKind("an object", v);
    // The declared type is the default, and a "type" key may choose a more derived one. The
    // assignability test comes before the object is made, so a class that does not fit the field
    // is refused without running its factory.
    const Type* made = type;
    if (auto it = v.FindMember("type"); it != v.MemberEnd()) {
        if (!it->value.IsString()) WrongKind("a type name", it->value);
        made = Reflect::Registry::FindType(StringOf(it->value));
        if (made == nullptr) Fail("unknown type name \"" + std::string(StringOf(it->value)) + "\"");
        if (!type->IsAssignableFrom(made)) {
            Fail("the type " + std::string(made->FullName()) + " is not a " + std::string(type->FullName()));
        }
    }
    // A declared type without a factory can still be read when "type" names a fitting class that
    // has one.
    if (!made->HasFactory()) Fail("the type " + std::string(made->FullName()) + " cannot be made from data");
    Any object = made->CreateInstance();
    // Without "fields" the object stays as its factory made it.
    if (auto it = v.FindMember("fields"); it != v.MemberEnd()) {
        try {
            FillFields(Instance::Of(object), it->value, depth + 1);
        } catch (DataError& error) {
            error.Prefix(".fields");
            throw;
        }
    }
    return object;
}

// An untyped value: plain JSON scalars, or {"type": stored name, "value": ...} for any
// registered type.
Any ValueReader::Boxed(const Json& v, int depth) {
    switch (v.GetType()) {
        case rapidjson::kNullType:
            return {};
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return Any(v.GetBool());
        case rapidjson::kStringType:
            return Any(std::string(StringOf(v)));
        case rapidjson::kNumberType:
            // The first fitting form wins: 5 is boxed as int32_t, 5000000000 as int64_t, and 2.5
            // as double. An integer above the int64_t range also becomes a double, which may lose
            // its low digits.
            if (v.IsInt()) return Any(static_cast<int32_t>(v.GetInt()));
            if (v.IsInt64()) return Any(v.GetInt64());
            return Any(v.GetDouble());
        case rapidjson::kObjectType: {
            auto type = v.FindMember("type");
            auto value = v.FindMember("value");
            if (type == v.MemberEnd() || value == v.MemberEnd() || !type->value.IsString()) {
                Fail("an untyped value is a plain value or {\"type\": ..., \"value\": ...}");
            }
            const Type* held = Reflect::Registry::FindType(StringOf(type->value));
            if (held == nullptr) Fail("unknown type name \"" + std::string(StringOf(type->value)) + "\"");
            try {
                // The named type starts a full Read, so a boxed value can be a record, a list or
                // an engine reference. This is also how an array gets into an untyped value, since
                // a bare one is refused below. The raised depth stops endless wrapping.
                return Read(held, value->value, depth + 1);
            } catch (DataError& error) {
                error.Prefix(".value");
                throw;
            }
        }
        case rapidjson::kArrayType:
            break;
    }
    Fail("an untyped value cannot be an array");
}

// Tries the special types before the general ones. Engine objects, strings and lists must be
// recognised before the value type and class branches, which could otherwise take them and look
// for plain stored fields.
Any ValueReader::Read(const Type* type, const Json& v, int depth) {
    if (depth > kMaxDepth) Fail("the data nests too deeply");
    if (type == nullptr) Fail("the field's type is not registered");
    if (type == Type::Object()) return Boxed(v, depth);
    if (IsEngineObject(type)) {
        if (v.IsNull()) return {};
        Object* found = nullptr;
        // A reference has three written forms: a string is an asset path, {"node": path} takes the
        // first fitting object on that node, and adding "component" picks one by type. The exact
        // member counts make an extra or misspelt key end in the error below and not be ignored.
        if (v.IsString()) {
            found = loading_.ResolveAssetPath(StringOf(v), type);
        } else if (v.IsObject() && v.HasMember("node") && v["node"].IsString() && v.MemberCount() == 1) {
            found = loading_.ResolveNodePath(StringOf(v["node"]), type);
        } else if (v.IsObject() && v.HasMember("node") && v["node"].IsString() && v.HasMember("component") &&
                   v["component"].IsString() && v.MemberCount() == 2) {
            // A field of a general type (an object, a component) names one component of the node.
            const Type* component = Reflect::Registry::FindType(StringOf(v["component"]));
            // The name must be registered and must fit the field's type, so the object found later
            // can be stored in the field.
            if (component == nullptr) Fail("unknown type name \"" + std::string(StringOf(v["component"])) + "\"");
            if (!type->IsAssignableFrom(component))
                Fail("\"" + std::string(StringOf(v["component"])) + "\" is no " + std::string(type->Name()));
            // The search uses the named type in place of the field's own, so it can pass over an
            // earlier object on the node that would also fit the field.
            found = loading_.ResolveNodePath(StringOf(v["node"]), component);
        } else {
            WrongKind("a resource path, {\"node\": path} or {\"node\": path, \"component\": type}", v);
        }
        // Wrapped as a reference to the base class whatever the field's type; the fit was already
        // settled by the type given to the resolver.
        return Any(Ref<Object>(found));
    }
    if (type->Identity() == TypeOf<std::string>()) {
        if (!v.IsString()) WrongKind("a string", v);
        return Any(std::string(StringOf(v)));
    }
    if (type->IsPrimitive()) return Primitive(type, v);
    if (const Reflect::EnumInfo* values = type->Enumeration()) {
        if (v.IsString()) {
            const std::string_view text = StringOf(v);
            std::optional<int64_t> parsed = values->TryParse(text);
            // Where only defined values are allowed, text with a comma is refused even if the
            // combined value happens to equal a defined one, so such a field takes a single entry.
            if (!parsed || (values->DefinedValuesOnly() &&
                            (!values->IsDefined(*parsed) || text.find(',') != std::string_view::npos)))
                Fail("\"" + std::string(StringOf(v)) + "\" is no value of " + std::string(type->Name()));
            return values->Box(*parsed);
        }
        // A number stands for the enum's underlying value, under the same defined-values rule as
        // text.
        if (v.IsInt64()) {
            if (values->DefinedValuesOnly() && !values->IsDefined(v.GetInt64()))
                Fail(std::to_string(v.GetInt64()) + " is no value of " + std::string(type->Name()));
            return values->Box(v.GetInt64());
        }
        WrongKind("a value name", v);
    }
    if (type->Identity() == TypeOf<Guid>()) {
        Guid guid;
        if (!v.IsString() || !Guid::TryParse(StringOf(v), guid)) WrongKind("a guid string", v);
        return Any(guid);
    }
    if (type->List() != nullptr) {
        // The value is made first and then filled where it lies, so members missing from the JSON
        // keep the state of a newly made value. The depth is passed on unchanged because FillList
        // and FillFields raise it for their contents.
        Reflect::OwnedValue made(type);
        FillList(made.Get(), v, depth);
        return made.ToAny();
    }
    if (type->IsValueType()) {
        Reflect::OwnedValue made(type);
        FillFields(made.Get(), v, depth);
        return made.ToAny();
    }
    if (type->IsClass() || type->IsInterface()) return Shared(type, v, depth);
    Fail("the type " + std::string(type->FullName()) + " has no data form");
}

// Replaces the contents of a list that already exists. An error leaves the items read so far in
// place, so after a failure the list must not be taken as complete.
void ValueReader::FillList(const Instance& list, const Json& v, int depth) {
    if (!v.IsArray()) WrongKind("an array", v);
    const Reflect::ListView view(list);
    const Type* element = view.ElementType();
    // An array keeps its length, so the data must match it: an array of 3 refuses 2 or 4 items.
    // Other lists are cleared first, so the JSON replaces default items and does not add to them.
    if (list.GetType()->IsArray()) {
        if (static_cast<int32_t>(v.Size()) != view.Count()) {
            Fail("an array of " + std::to_string(view.Count()) + " items was expected, found " +
                 std::to_string(v.Size()));
        }
    } else {
        view.Clear();
    }
    // Items of a class held by value (a button's message delegates) are filled where they are,
    // as such fields are; a list of shared objects gets its items made.
    const bool classItems = element != nullptr && !list.GetType()->IsArray() && element->IsClass() &&
                            element->List() == nullptr && !IsEngineObject(element) &&
                            element->Identity() != TypeOf<std::string>();
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
        try {
            if (classItems) {
                // Adding an empty item shows how the list holds its elements. If the new slot is
                // not null, the object lives in the list and is filled there, so JSON null is
                // refused. If it is null, the list holds shared objects, and Read makes one, or
                // leaves it empty for JSON null.
                view.Add(Any());
                const int32_t last = view.Count() - 1;
                if (!view.Get(last).IsNull()) {
                    if (!v[i].IsObject()) WrongKind("an object", v[i]);
                    FillFields(view.ItemInstance(last), v[i], depth + 1);
                } else {
                    view.Set(last, Read(element, v[i], depth + 1));
                }
                continue;
            }
            Any item = Read(element, v[i], depth + 1);
            if (list.GetType()->IsArray()) {
                view.Set(static_cast<int32_t>(i), item);
            } else {
                view.Add(item);
            }
        } catch (DataError& error) {
            error.Prefix("[" + std::to_string(i) + "]");
            throw;
        } catch (const std::exception& error) {
            // Other exceptions carry no path. Turning them into DataError here, where the index is
            // known, lets the outer levels add their steps as usual.
            throw DataError("[" + std::to_string(i) + "]", error.what());
        }
    }
}

// Stores one JSON member in one of four ways: filling an object in place, boxing an untyped value,
// replacing the field with a newly read value, or calling a property setter. Stored fields are
// searched first, so a property of the same name is not reached.
void ValueReader::FillMember(const Instance& target, std::string_view name, const Json& value, int depth) {
    const Type* type = target.GetType();
    if (const FieldInfo* field = FieldTable::Of(type).Find(name)) {
        const Type* fieldType = field->FieldType();
        // Only storage by value can be filled in place. Engine objects and strings are left out:
        // the first are references to resolve, the second are read whole. An object filled here
        // keeps the members that the JSON does not mention.
        if (field->GetStorage() == FieldInfo::Storage::Value && fieldType != nullptr &&
            (fieldType->List() != nullptr ||
             (fieldType->IsClass() && !IsEngineObject(fieldType) && fieldType->Identity() != TypeOf<std::string>()))) {
            // Lists and objects held in place are filled where they are.
            const Instance inner = field->ValueInstance(target);
            if (fieldType->List() != nullptr) {
                FillList(inner, value, depth + 1);
            } else {
                FillFields(inner, value, depth + 1);
            }
            return;
        }
        // Storage decides here, not the declared type, so a field with no registered type can
        // still be read in the untyped form; Read would refuse it.
        if (field->GetStorage() == FieldInfo::Storage::Boxed) {
            field->SetValue(target, Boxed(value, depth + 1));
            return;
        }
        // The field is replaced as a whole. A record read this way starts from a new value, so
        // members left out do not keep what the field held before.
        field->SetValue(target, Read(fieldType, value, depth + 1));
        return;
    }
    // Engine values without stored fields (curves) are set through their properties.
    if (type->IsValueType()) {
        // Only value types get this second chance. A class that has a writable property but no
        // stored field of that name ends in the error below.
        if (const Reflect::PropertyInfo* property = type->GetProperty(name);
            property != nullptr && property->CanWrite()) {
            property->SetValue(target, Read(property->PropertyType(), value, depth + 1));
            return;
        }
    }
    Fail("the type " + std::string(type->FullName()) + " has no stored field \"" + std::string(name) + "\"");
}

// Applies the members in the order they are written. Names absent from the JSON leave the target
// untouched, and an error leaves the earlier members already set.
void ValueReader::FillFields(const Instance& target, const Json& object, int depth) {
    // Repeated from Read because objects filled in place come here without passing through it.
    if (depth > kMaxDepth) Fail("the data nests too deeply");
    if (!object.IsObject()) WrongKind("an object", object);
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        const std::string_view name = StringOf(it->name);
        // Rapidjson keeps repeated keys as separate members, so each name is compared with those
        // before it; otherwise the last one would quietly win. The cost grows with the square of
        // the member count.
        for (auto before = object.MemberBegin(); before != it; ++before) {
            if (StringOf(before->name) == name) {
                // Thrown outside the try block, so the name must be put in the path here; the
                // handler below adds it only for errors from FillMember.
                throw DataError("." + std::string(name), "the field is given twice");
            }
        }
        try {
            FillMember(target, name, it->value, depth);
        } catch (DataError& error) {
            error.Prefix("." + std::string(name));
            throw;
        } catch (const std::exception& error) {
            throw DataError("." + std::string(name), error.what());
        }
    }
}

// --- node trees ---

std::string MemberString(const Json& node, const char* key, const std::string& fallback) {
    // A missing key gives the fallback, but an explicit null counts as a wrong kind and fails.
    auto it = node.FindMember(key);
    if (it == node.MemberEnd()) return fallback;
    if (!it->value.IsString()) {
        throw DataError("." + std::string(key), std::string("a string was expected, found ") + KindName(it->value));
    }
    return std::string(StringOf(it->value));
}

// Reads an optional member through the reflected type of T, which must therefore be registered.
// The fallback is used only when the key is absent; a value of the wrong kind is an error.
template <typename T>
T MemberValue(const Json& node, const char* key, ValueReader& reader, T fallback) {
    auto it = node.FindMember(key);
    if (it == node.MemberEnd()) return fallback;
    try {
        return reader.Read(Type::Of<T>(), it->value, 0).template As<T>();
    } catch (DataError& error) {
        error.Prefix("." + std::string(key));
        throw;
    }
}

// The full set of keys a node may have; BuildNode refuses others. A new node setting must be added
// here as well as in BuildInto. The node code does not read "type", but a root can carry it for
// DataFile::TypeOf.
const std::vector<std::string_view>& NodeKeys() {
    static const std::vector<std::string_view> keys{"type",       "name",          "active",           "layer",
                                                    "tag",        "localPosition", "localEulerAngles", "localRotation",
                                                    "localScale", "components",    "children",         "rect"};
    return keys;
}

void BuildInto(SceneNode& node, const Json& json, int depth);

// A rectangle transform's five fields; those not given keep their defaults.
void ReadRect(RectTransform& rect, const Json& json, ValueReader& reader) {
    if (!json.IsObject()) throw DataError(".rect", std::string("an object was expected, found ") + KindName(json));
    static constexpr const char* keys[] = {"anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"};
    // Unknown keys are refused before anything is read, so a misspelt "pivot" is reported and does
    // not silently leave the default.
    for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
        bool known = false;
        for (const char* key : keys) known = known || StringOf(it->name) == key;
        if (!known) throw DataError(".rect." + std::string(StringOf(it->name)), "a rectangle has no such key");
    }
    try {
        // The five values are read as arguments before SetAll runs, so one bad value leaves the
        // rectangle unchanged. A key left out passes the current value back in.
        rect.SetAll(MemberValue<Vector2>(json, "anchorMin", reader, rect.anchorMin()),
                    MemberValue<Vector2>(json, "anchorMax", reader, rect.anchorMax()),
                    MemberValue<Vector2>(json, "anchoredPosition", reader, rect.anchoredPosition()),
                    MemberValue<Vector2>(json, "sizeDelta", reader, rect.sizeDelta()),
                    MemberValue<Vector2>(json, "pivot", reader, rect.pivot()));
    } catch (DataError& error) {
        error.Prefix(".rect");
        throw;
    }
}

// `depth` counts the node's level, the root's being 1.
SceneNode& BuildNode(const Json& json, const std::string& defaultName, SceneNode* parent, int depth) {
    // Tested before the node is created: level 128 is the last accepted, and a child at level 129
    // fails while nothing of it exists yet.
    if (depth > kMaxNodeDepth) Fail("the node tree nests deeper than " + std::to_string(kMaxNodeDepth) + " levels");
    if (!json.IsObject()) WrongKind("a node object", json);
    for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
        bool known = false;
        for (std::string_view key : NodeKeys()) known = known || key == StringOf(it->name);
        if (!known) throw DataError("." + std::string(StringOf(it->name)), "a node has no such key");
    }
    const std::string name = MemberString(json, "name", defaultName);
    // The kind of transform is settled when the node is made, so "rect" has to be looked for now,
    // even if its contents are checked only later. The cast in BuildInto depends on this choice.
    SceneNode& node = json.HasMember("rect") ? SceneNode::CreateRectTemplate(name) : SceneNode::CreateTemplate(name);
    try {
        if (parent != nullptr) node.transform().SetParent(&parent->transform(), false);
        BuildInto(node, json, depth);
    } catch (...) {
        // Destroys this node for any kind of exception, then lets the error go on. A failing child
        // passes through the handler of each ancestor in turn, so the root goes too and no
        // half-built tree is left.
        Object::DestroyImmediate(Ref<Object>(&node));
        throw;
    }
    return node;
}

// The node's own settings, its components (made, not yet filled) and its children.
void BuildInto(SceneNode& node, const Json& json, int depth) {
    AssetLoading none("", nullptr);  // node settings are values: nothing to resolve
    ValueReader reader(none);
    // Absent settings get fixed defaults: active, layer 0, "Untagged", zero position, no rotation
    // and a scale of 1 on each axis.
    node.SetActive(MemberValue<bool>(json, "active", reader, true));
    node.set_layer(MemberValue<int32_t>(json, "layer", reader, 0));
    node.set_tag(MemberString(json, "tag", "Untagged"));
    Transform& transform = node.transform();
    transform.set_localPosition(MemberValue<Vector3>(json, "localPosition", reader, Vector3()));
    // Both keys set the same rotation, so giving both would make one of them pointless; it is an
    // error and neither wins.
    if (json.HasMember("localEulerAngles") && json.HasMember("localRotation")) {
        Fail("a node gives localEulerAngles or localRotation, not both");
    }
    if (json.HasMember("localEulerAngles")) {
        transform.set_localEulerAngles(MemberValue<Vector3>(json, "localEulerAngles", reader, Vector3()));
    } else {
        // Also taken when neither key is present, which sets the identity rotation.
        transform.set_localRotation(MemberValue<Quaternion>(json, "localRotation", reader, Quaternion::identity));
    }
    transform.set_localScale(MemberValue<Vector3>(json, "localScale", reader, Vector3(1, 1, 1)));
    if (auto it = json.FindMember("rect"); it != json.MemberEnd()) {
        // The cast holds because BuildNode makes a rectangle node exactly when this key is
        // present.
        ReadRect(static_cast<RectTransform&>(transform), it->value, reader);
    }

    if (auto it = json.FindMember("components"); it != json.MemberEnd()) {
        const Json& list = it->value;
        if (!list.IsArray())
            throw DataError(".components", std::string("an array was expected, found ") + KindName(list));
        const Type* componentRoot = Type::Of<Component>();
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const std::string where = ".components[" + std::to_string(i) + "]";
            const Json& c = list[i];
            if (!c.IsObject() || !c.HasMember("type") || !c["type"].IsString()) {
                throw DataError(where, "a component is an object with a \"type\" name");
            }
            const std::string_view typeName = StringOf(c["type"]);
            const Type* type = Reflect::Registry::FindType(typeName);
            if (type == nullptr)
                throw DataError(where + ".type", "unknown type name \"" + std::string(typeName) + "\"");
            // A node comes with its transform, the component at index 0, so the list may not add a
            // Transform.
            if (!componentRoot->IsAssignableFrom(type) || type == Type::Of<Transform>()) {
                throw DataError(where + ".type",
                                "the type " + std::string(type->FullName()) + " is not an added component");
            }
            // "fields" is allowed but not read in this pass; FillNode takes it later.
            for (auto m = c.MemberBegin(); m != c.MemberEnd(); ++m) {
                const std::string_view key = StringOf(m->name);
                if (key != "type" && key != "fields" && key != "enabled") {
                    throw DataError(where + "." + std::string(key), "a component has no such key");
                }
            }
            // Components are added in list order, and FillNode finds them again by position. Their
            // fields have to wait, because a field may name a node that is not built yet.
            Component* component = node.AddComponent(type->StoredName());
            if (component == nullptr) {
                throw DataError(where + ".type",
                                "the type " + std::string(type->FullName()) + " cannot be made from data");
            }
            if (auto enabled = c.FindMember("enabled"); enabled != c.MemberEnd()) {
                // Only behaviours can be switched on and off, so even "enabled": true is an error
                // on another component. The flag is set in this pass, before the fields are
                // filled.
                auto* behaviour = dynamic_cast<Behaviour*>(component);
                if (behaviour == nullptr) throw DataError(where + ".enabled", "the component is not a behaviour");
                if (!enabled->value.IsBool()) throw DataError(where + ".enabled", "a boolean was expected");
                behaviour->set_enabled(enabled->value.GetBool());
            }
        }
    }
    if (auto it = json.FindMember("children"); it != json.MemberEnd()) {
        const Json& list = it->value;
        if (!list.IsArray())
            throw DataError(".children", std::string("an array was expected, found ") + KindName(list));
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            try {
                // BuildNode attaches the child to this node itself, so its result is not needed.
                // Children are made in list order, which FillNode relies on to match them by
                // index.
                BuildNode(list[i], "New Node", &node, depth + 1);
            } catch (DataError& error) {
                error.Prefix(".children[" + std::to_string(i) + "]");
                throw;
            }
        }
    }
}

// The second pass walks the built tree and the JSON side by side. It needs the same JSON that
// Build used and a tree whose components and children have not been added, removed or reordered
// since. Kinds are not tested again, because Build already refused lists that are not arrays.
void FillNode(SceneNode& node, const Json& json, AssetLoading& loading) {
    ValueReader reader(loading);
    if (auto it = json.FindMember("components"); it != json.MemberEnd()) {
        for (rapidjson::SizeType i = 0; i < it->value.Size(); ++i) {
            const Json& c = it->value[i];
            auto fields = c.FindMember("fields");
            if (fields == c.MemberEnd()) continue;
            // Index 0 is the node's transform, so the first listed component sits at index 1 and
            // item i at i + 1.
            Component& component = node.GetComponentAtIndex(static_cast<int32_t>(i) + 1);
            try {
                reader.FillFields(Instance::Of(&component), fields->value, 0);
            } catch (DataError& error) {
                error.Prefix(".components[" + std::to_string(i) + "].fields");
                throw;
            }
        }
    }
    if (auto it = json.FindMember("children"); it != json.MemberEnd()) {
        for (rapidjson::SizeType i = 0; i < it->value.Size(); ++i) {
            try {
                // No depth test is needed here: the tree has as many levels as Build allowed.
                FillNode(node.GetChildNode(static_cast<int32_t>(i)), it->value[i], loading);
            } catch (DataError& error) {
                error.Prefix(".children[" + std::to_string(i) + "]");
                throw;
            }
        }
    }
}

// Returns the first direct child of that name, or null. When siblings share a name, a path can
// reach only the first.
SceneNode* ChildNamed(const SceneNode& node, std::string_view name) {
    for (int32_t i = 0; i < node.childCount(); ++i) {
        SceneNode& child = node.GetChildNode(i);
        if (child.name() == name) return &child;
    }
    return nullptr;
}

// The node itself, its Transform, or its first component of `type`.
Object* ObjectOnNode(SceneNode& node, const Type* type) {
    // The node is tested before its components, so a field of a general type such as Object gets
    // the node. To reach a component from such a field, the JSON has to name its type under
    // "component".
    if (type->IsAssignableFrom(Type::Of<SceneNode>())) return &node;
    for (int32_t i = 0; i < node.componentCount(); ++i) {
        Component& component = node.GetComponentAtIndex(i);
        // The type is looked up from the component's runtime class, so a derived component matches
        // a field of its base type. A class without an identity or a descriptor is passed over.
        // Components are tried from index 0, so the transform comes before the added ones.
        const TypeIdentity* identity = TypeIdentity::Find(typeid(component));
        const Type* own = identity != nullptr ? static_cast<const Type*>(identity->descriptor) : nullptr;
        if (own != nullptr && type->IsAssignableFrom(own)) return &component;
    }
    return nullptr;
}

}  // namespace

// --- AssetLoading ---

void AssetLoading::FillFields(const Instance& target, const AssetDescription& description) {
    // Without "fields" the target is left as it is, which is not an error.
    const Json& json = AsJson(description.json());
    auto it = json.FindMember("fields");
    if (it == json.MemberEnd()) return;
    try {
        FillFieldsFrom(target, &it->value);
    } catch (DataError& error) {
        error.Prefix(".fields");
        throw;
    }
}

// Takes the object of fields itself, not the asset around it. The reader gets this loading, so
// references met on the way are resolved and recorded through it.
void AssetLoading::FillFieldsFrom(const Instance& target, const void* jsonObject) {
    ValueReader reader(*this);
    reader.FillFields(target, AsJson(jsonObject), 0);
}

Object* AssetLoading::ResolveAssetPath(std::string_view path, const Type* type) {
    // A loading without a resolver, such as the one BuildInto makes for node settings, can read
    // plain values but no asset references.
    if (!resolve_) Fail("no asset can be named here");
    std::string error;
    Object* found = resolve_(path, type, error);
    if (found == nullptr) Fail("broken reference: " + error);
    // One entry is added for each resolved reference, so an asset named twice is listed twice.
    // Node references are not recorded.
    dependencies_.push_back(found);
    return found;
}

// Follows a slash-separated path from a root, then picks an object of the wanted type on the node
// it reaches. In a template, "Body/Arm" means the root's child Body and its child Arm, and an
// empty path means the root itself. In a scene the first segment names one of the roots.
Object* AssetLoading::ResolveNodePath(std::string_view path, const Type* type) {
    if (trees_.empty()) Fail("node paths name nodes of templates and scenes only");
    SceneNode* node = nullptr;
    std::string_view rest = path;
    // Cuts off the part before the first slash: "Body/Arm" gives "Body" and leaves "Arm". Without
    // a slash the whole rest is taken and nothing remains, which ends the walk. A single trailing
    // slash therefore changes nothing.
    auto nextSegment = [&rest]() {
        const size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        return segment;
    };
    if (sceneTrees_) {
        const std::string_view rootName = nextSegment();
        // Among roots that share a name, the first in the list is taken.
        for (SceneNode* root : trees_) {
            if (root->name() == rootName) {
                node = root;
                break;
            }
        }
    } else {
        node = trees_.front();
    }
    // A missing child makes the node null and stops the walk, so the error below reports the whole
    // path and not the failing segment.
    while (node != nullptr && !rest.empty()) {
        node = ChildNamed(*node, nextSegment());
    }
    if (node == nullptr) Fail("broken reference: no node \"" + std::string(path) + "\" in the tree");
    Object* found = ObjectOnNode(*node, type);
    if (found == nullptr) {
        Fail("broken reference: the node \"" + std::string(path) + "\" has no " + std::string(type->Name()));
    }
    return found;
}

// --- DataFile ---

struct DataFile::Document {
    // The strings of the dom point into this text, so it must not change or move while the dom is
    // in use. Members are destroyed in reverse order, so the text outlives the dom.
    std::string text;
    rapidjson::Document dom;
};

namespace {

// 1-based line and column of a byte offset.
std::string LineAndColumn(const std::string& text, size_t offset) {
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

DataFile::DataFile(std::string text) : document_(std::make_unique<Document>()) {
    // The text is moved to its final place before parsing; moving it afterwards could leave the
    // parsed strings pointing at the old characters.
    document_->text = std::move(text);
    // Parsed in place: strings point into the kept text, so reading allocates little.
    JsonReading::ParseError error;
    if (!JsonReading::ParseInsitu(document_->dom, document_->text.data(), error)) {
        // The in-place parse overwrote the text; lines are counted on what is left, which
        // keeps every newline before the error.
        throw DataError(LineAndColumn(document_->text, error.offset), "bad JSON: " + error.reason);
    }
}

// Defined here because the unique_ptr needs the complete Document type to delete it.
DataFile::~DataFile() = default;

std::vector<const void*> DataFile::Items() const {
    const Json& root = document_->dom;
    if (!root.IsArray()) throw DataError("$", std::string("an array of assets was expected, found ") + KindName(root));
    std::vector<const void*> items;
    items.reserve(root.Size());
    // The pointers refer to the array's own elements, so they are valid only while this DataFile
    // lives.
    for (const Json& item : root.GetArray()) items.push_back(&item);
    return items;
}

// Also checks that the item is an object, which NameOf does not, so this has to come first for an
// item of unknown kind.
std::string DataFile::TypeOf(const void* item) {
    const Json& json = AsJson(item);
    if (!json.IsObject()) WrongKind("an asset object", json);
    auto it = json.FindMember("type");
    if (it == json.MemberEnd() || !it->value.IsString()) throw DataError(".type", "an asset needs a \"type\" name");
    return std::string(StringOf(it->value));
}

// The item must be an object, as FindMember requires. A missing name gives an empty string; a name
// of another kind is an error.
std::string DataFile::NameOf(const void* item) {
    const Json& json = AsJson(item);
    auto it = json.FindMember("name");
    if (it == json.MemberEnd()) return {};
    if (!it->value.IsString()) throw DataError(".name", "the name is not a string");
    return std::string(StringOf(it->value));
}

// --- NodeTreeReader ---

SceneNode& NodeTreeReader::Build(const void* json, const std::string& defaultName) {
    // A null parent makes this the root, at level 1. The components of the returned tree hold
    // their initial field values until Fill runs.
    return BuildNode(AsJson(json), defaultName, nullptr, 1);
}

// Unlike Build, a failure here does not destroy the tree. It stays partly filled, and the caller
// decides what becomes of it.
void NodeTreeReader::Fill(SceneNode& root, const void* json, AssetLoading& loading) {
    FillNode(root, AsJson(json), loading);
}

}  // namespace Engine
