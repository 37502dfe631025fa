#include "binding/delegates/property_delegate_base.h"

#include "core/jobs/common_utils.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/hash.h"
#include "engine/reflect/module.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Delegates {

namespace Reflect = Engine::Reflect;

namespace {

// The full identity of a cache entry. Its hash mixes the property's and the type's stable
// hashes; equal hashes of different pairs only share a bucket.
struct CacheKey {
    const Reflect::PropertyInfo* property;
    const Engine::TypeIdentity* type;

    bool Equals(const CacheKey& other) const { return property == other.property && type == other.type; }
    int32_t GetHashCode() const {
        return Utils::CommonUtils::MergeHashcode(property->GetHashCode(), Engine::Hashing::String(type->name));
    }
};

using Cache = Engine::Dictionary<CacheKey, std::shared_ptr<DelegateCache>>;

Cache& SharedCache() {
    static Cache cache(500);
    return cache;
}

bool IsReferenceType(const Reflect::Type* type) { return type != nullptr && (type->IsClass() || type->IsInterface()); }

}  // namespace

DelegateCache& PropertyDelegateBase::CacheEntry(const Reflect::PropertyInfo& property, const Engine::TypeIdentity* type,
                                                bool& created) {
    Cache& cache = SharedCache();
    const CacheKey key{&property, type};
    if (std::shared_ptr<DelegateCache>* found = cache.Find(key)) {
        created = false;
        return **found;
    }
    auto entry = std::make_shared<DelegateCache>(&property, type);
    cache.Add(key, entry);
    created = true;
    return *entry;
}

void PropertyDelegateBase::ThrowUnusable(bool unbound) {
    if (unbound) throw Engine::NullReferenceException();
    throw Engine::InvalidCastException();
}

void PropertyDelegateBase::ThrowDestroyed() { throw Engine::NullReferenceException("The object has been destroyed"); }

int32_t PropertyDelegateBase::delegatesCacheCount() { return SharedCache().Count(); }

bool PropertyDelegateBase::ReadsWithoutConversion(const Reflect::PropertyInfo& property, const Engine::TypeIdentity* t,
                                                  const Reflect::Type* tType, bool tIsReference) {
    const Reflect::Type* propertyType = property.PropertyType();
    if (!IsReferenceType(propertyType)) return false;
    if (t == Engine::TypeOf<Engine::Any>()) return true;
    return tIsReference && tType != nullptr && IsReferenceType(tType) && tType->IsAssignableFrom(propertyType);
}

std::shared_ptr<const PropertyDelegateConverter> PropertyDelegateBase::CreateConverter(const DelegateCache& entry) {
    return std::make_shared<const PropertyDelegateConverter>(entry.propertyInfo->ValueIdentity(),
                                                             entry.propertyInfo->PropertyType());
}

const Reflect::PropertyInfo* PropertyDelegateBase::GetPropertyInfo(const Reflect::Type* type, std::string_view name) {
    return Reflection::ReflectionUtils::FindPropertyInfo(type, name);
}

const Reflect::MemberInfo* PropertyDelegateBase::GetMemberInfo(const Reflect::Type* type,
                                                               std::string_view memberName) const {
    return Reflection::ReflectionUtils::FindPropertyInfo(type, memberName);
}

void PropertyDelegateBase::DescribeType(Reflect::Module& module) {
    module.Class<PropertyDelegateBase>("Corvel.Delegates.PropertyDelegateBase")
        .Base<MemberDelegateBase>()
        .Property("isInitialized", &PropertyDelegateBase::isInitialized)
        .Property("canRead", &PropertyDelegateBase::canRead)
        .Property("canWrite", &PropertyDelegateBase::canWrite)
        .Property("error", &PropertyDelegateBase::error);
}

}  // namespace Corvel::Delegates
