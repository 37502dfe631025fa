/*
 * Stands in for the product analytics, attribution and offer services by turning their calls into
 * JSON texts. Each method builds one object with the Call helper and passes it to its class's
 * Record, which hands it to Keep with the class's own list, journal and channel. Keep appends the
 * text to the journal when there is one and then to the list. Incoming pushes go the other way:
 * they are raised as an event and not recorded.
 */
#include "engine/device/local_analytics_services.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/device/event_journal.h"
#include "engine/lang/errors.h"
#include "engine/lang/json_reading.h"

namespace Engine {

namespace {

// One recorded call: {"op": name, …}.
class Call {
public:
    // Opens the object and writes "op" first, so each record starts with the name of its call.
    // Fields follow in the order they are chained, and Done must come last.
    explicit Call(const char* op) : writer_(buffer_) {
        writer_.StartObject();
        Key("op");
        Text(op);
    }

    Call& Field(const char* key, const std::string& value) {
        Key(key);
        Text(value);
        return *this;
    }
    Call& Field(const char* key, int32_t value) {
        Key(key);
        writer_.Int(value);
        return *this;
    }
    Call& Field(const char* key, float value) {
        Key(key);
        // Widening to double shows the float's exact value: 0.1f is written as about
        // 0.10000000149, not 0.1.
        writer_.Double(static_cast<double>(value));
        return *this;
    }
    Call& Field(const char* key, const std::vector<std::string>& values) {
        Key(key);
        writer_.StartArray();
        for (const std::string& value : values) Text(value);
        writer_.EndArray();
        return *this;
    }
    Call& Field(const char* key, const std::map<std::string, std::string>& values) {
        Key(key);
        writer_.StartObject();
        // A std::map is walked in key order, so equal maps give equal texts however they were
        // filled.
        for (const auto& [name, value] : values) {
            Key(name);
            Text(value);
        }
        writer_.EndObject();
        return *this;
    }
    Call& Field(const char* key, const std::optional<std::string>& value) {
        Key(key);
        // An absent value is written as null and not left out, so a cleared value shows in the
        // record.
        if (value) {
            Text(*value);
        } else {
            writer_.Null();
        }
        return *this;
    }
    // A JSON text already checked to be one value.
    Call& RawField(const char* key, const std::string& json) {
        Key(key);
        // The writer copies the text unchecked and takes the stated type on trust, so the caller
        // must pass a complete JSON object.
        writer_.RawValue(json.c_str(), json.size(), rapidjson::kObjectType);
        return *this;
    }

    std::string Done() {
        // Closes the object opened in the constructor; without it the text would not be valid
        // JSON. Call it once.
        writer_.EndObject();
        return std::string(buffer_.GetString(), buffer_.GetSize());
    }

private:
    // The length is passed along, so the view need not end in a zero byte.
    void Key(std::string_view key) { writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); }
    void Text(std::string_view text) { writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size())); }

    // Declared before the writer, which refers to it: members are built in this order and
    // destroyed in reverse, so the buffer outlives its user.
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

void Keep(std::vector<std::string>& calls, const JournalSource& journal, const char* channel, std::string json) {
    // Both the source function and the journal it returns may be missing; the call is then kept in
    // the list alone.
    if (journal) {
        if (EventJournal* target = journal()) target->Append(channel, json);
    }
    // Moved only after the journal has read it, as the text is not usable afterwards.
    calls.push_back(std::move(json));
}

}  // namespace

void LocalProductAnalyticsService::Record(std::string json) { Keep(calls_, journal_, kChannel, std::move(json)); }

void LocalProductAnalyticsService::DeclareCurrencies(const std::vector<std::string>& currencies) {
    Record(Call("DeclareCurrencies").Field("currencies", currencies).Done());
}

void LocalProductAnalyticsService::DeclareItemTypes(const std::vector<std::string>& itemTypes) {
    Record(Call("DeclareItemTypes").Field("itemTypes", itemTypes).Done());
}

void LocalProductAnalyticsService::Initialize() { Record(Call("Initialize").Done()); }

void LocalProductAnalyticsService::ResourceEvent(ResourceFlow flow, const std::string& currency, int32_t amount,
                                                 const std::string& itemType, const std::string& itemId) {
    // The flow is wrapped in std::string because a bare literal would fit both the string and the
    // optional overload, and the call would be ambiguous.
    Record(Call("ResourceEvent")
               .Field("flow", std::string(flow == ResourceFlow::Source ? "Source" : "Sink"))
               .Field("currency", currency)
               .Field("amount", amount)
               .Field("itemType", itemType)
               .Field("itemId", itemId)
               .Done());
}

void LocalProductAnalyticsService::DesignEvent(const std::string& name) {
    // Has no "value" field at all, which keeps an event without a value apart from one with the
    // value 0.
    Record(Call("DesignEvent").Field("name", name).Done());
}

void LocalProductAnalyticsService::DesignEvent(const std::string& name, float value) {
    Record(Call("DesignEvent").Field("name", name).Field("value", value).Done());
}

void LocalProductAnalyticsService::SetCustomDimension01(const std::optional<std::string>& value) {
    Record(Call("SetCustomDimension01").Field("value", value).Done());
}

void LocalAttributionService::Record(std::string json) { Keep(calls_, journal_, kChannel, std::move(json)); }

void LocalAttributionService::Initialize(const std::string& developerKey, const std::string& appId) {
    (void)developerKey, (void)appId;
    // Both arguments are masked, so neither reaches the list or the journal; the record shows only
    // that the call was made.
    Record(Call("Initialize").Field("developerKey", std::string("***")).Field("appId", std::string("***")).Done());
}

void LocalAttributionService::SetCustomerUserId(const std::string& id) {
    Record(Call("SetCustomerUserId").Field("id", id).Done());
}

void LocalAttributionService::Start() { Record(Call("Start").Done()); }

void LocalAttributionService::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    // The map becomes a nested object: name "x" with a set to "1" gives
    // {"op":"SendEvent","name":"x","values":{"a":"1"}}.
    Record(Call("SendEvent").Field("name", name).Field("values", values).Done());
}

void LocalOfferService::Record(std::string json) { Keep(calls_, journal_, kChannel, std::move(json)); }

void LocalOfferService::Initialize(const std::string& storeName) {
    Record(Call("Initialize").Field("storeName", storeName).Done());
}

void LocalOfferService::Consume(const std::string& currency, int32_t count, const std::string& item, int32_t amount,
                                const std::string& place) {
    Record(Call("Consume")
               .Field("currency", currency)
               .Field("count", count)
               .Field("item", item)
               .Field("amount", amount)
               .Field("place", place)
               .Done());
}

void LocalOfferService::Profile(const std::string& profileObject) {
    rapidjson::Document document;
    JsonReading::ParseError error;
    // Valid JSON that is not an object, such as 5 or [1], is refused too. The throw comes before
    // Record, so a refused profile leaves no trace in the list or the journal.
    if (!JsonReading::Parse(document, profileObject, error) || !document.IsObject())
        throw ArgumentException("The profile is not one JSON object");
    // Written again compactly, so the record is one line whatever the caller's layout.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    // Put in raw so that the profile stays an object inside the record; as a string field it would
    // be quoted and escaped. The text comes from the writer above, which meets RawField's
    // condition.
    Record(Call("Profile").RawField("profile", std::string(buffer.GetString(), buffer.GetSize())).Done());
}

void LocalOfferService::PushReacted(const std::string& campaignId) {
    Record(Call("PushReacted").Field("campaignId", campaignId).Done());
}

void LocalOfferService::DeliverPush(const std::string& offer, const std::string& campaignId, const std::string& title,
                                    const std::string& message) {
    // Runs the handlers inside this call and adds nothing to the recorded calls; a reaction shows
    // up only if a handler calls PushReacted.
    pushDelivered.Invoke(Push{offer, campaignId, title, message});
}

}  // namespace Engine
