#pragma once

#include <string>

#include "core/json/json_coding.h"
#include "core/json/json_object.h"

namespace Corvel::Brolt {

class IClanData {
public:
    virtual ~IClanData() = default;
    virtual const std::string& id() const = 0;
    virtual const std::string& name() const = 0;
};

// A clan record as the server sends it. For now only "id" and "name" are read; the whole
// decoded object is kept for the fields that come later.
class ClanData : public IClanData, public Json::IJsonDecoding {
public:
    const std::string& id() const override { return _id; }
    const std::string& name() const override { return _name; }
    // The object last decoded; none before.
    const Json::JsonObjectPtr& data() const { return _data; }

    // Unreadable values leave the defaults (empty texts).
    void Decode(Json::JsonView jsonObject) override;

private:
    std::string _id;
    std::string _name;
    Json::JsonObjectPtr _data;
};

}  // namespace Corvel::Brolt
