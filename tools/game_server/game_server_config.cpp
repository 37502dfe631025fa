#include "tools/game_server/game_server_config.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

namespace Tools::GameServer {

namespace {

template <typename T>
bool ReadUnsigned(const Json& value, T& out, T max = std::numeric_limits<T>::max()) {
    if (!value.is_number_unsigned() || value.get<uint64_t>() > max) return false;
    out = static_cast<T>(value.get<uint64_t>());
    return true;
}

bool ReadInt(const Json& value, int64_t& out) {
    if (!value.is_number_integer()) return false;
    out = value.get<int64_t>();
    return true;
}

}  // namespace

bool ParseConfig(const std::string& text, GameServerConfig& config, std::string& error) {
    const Json root = Json::parse(text, nullptr, false);
    if (!root.is_object()) {
        error = "the config is not a JSON object";
        return false;
    }
    for (const auto& [key, value] : root.items()) {
        bool ok = true;
        int64_t number = 0;
        if (key == "gatePort") {
            ok = ReadUnsigned<uint16_t>(value, config.gatePort);
        } else if (key == "connectorPort") {
            ok = ReadUnsigned<uint16_t>(value, config.connectorPort);
        } else if (key == "httpPort") {
            ok = ReadUnsigned<uint16_t>(value, config.httpPort);
        } else if (key == "picturesPath" || key == "countryCode") {
            ok = value.is_string();
            if (ok) (key == "picturesPath" ? config.picturesPath : config.countryCode) = value.get<std::string>();
        } else if (key == "databasePath" || key == "dataPath" || key == "minAppVersion" || key == "serverTimeHost") {
            ok = value.is_string();
            if (ok) {
                std::string& target = key == "databasePath"    ? config.databasePath
                                      : key == "dataPath"      ? config.dataPath
                                      : key == "minAppVersion" ? config.minAppVersion
                                                               : config.serverTimeHost;
                target = value.get<std::string>();
            }
        } else if (key == "heartbeatSeconds" || key == "handshakeTimeoutSeconds") {
            ok = value.is_number() && value.get<double>() > 0 && value.get<double>() <= 3600;
            if (ok) (key == "heartbeatSeconds" ? config.heartbeatSeconds : config.handshakeTimeoutSeconds) = value;
        } else if (key == "maxBodySize") {
            ok = ReadUnsigned<size_t>(value, config.maxBodySize, 0xFFFFFF) && config.maxBodySize > 0;
        } else if (key == "maxSessions" || key == "maxWriteQueueBytes" || key == "maxUnauthenticatedBytes" ||
                   key == "maxHttpConnections") {
            size_t& target = key == "maxSessions"               ? config.maxSessions
                             : key == "maxWriteQueueBytes"      ? config.maxWriteQueueBytes
                             : key == "maxUnauthenticatedBytes" ? config.maxUnauthenticatedBytes
                                                                : config.maxHttpConnections;
            ok = ReadUnsigned<size_t>(value, target) && target > 0;
        } else if (key == "syncTimeAttempts" || key == "syncTimeAttemptTimeout") {
            ok = ReadInt(value, number) && number >= 0 && number <= std::numeric_limits<int32_t>::max();
            if (ok) (key == "syncTimeAttempts" ? config.syncTimeAttempts : config.syncTimeAttemptTimeout) = number;
        } else if (key == "rateUsSettings") {
            ok = value.is_object();
            if (ok) config.rateUsSettings = value;
        } else if (key == "transferTokenLifetimeSeconds") {
            ok = ReadInt(value, number) && number > 0;
            if (ok) config.transferTokenLifetimeSeconds = number;
        } else if (key == "minUserNameLength" || key == "maxUserNameLength") {
            ok = ReadUnsigned<size_t>(
                value, key == "minUserNameLength" ? config.minUserNameLength : config.maxUserNameLength, size_t{1024});
        } else {
            error = "unknown config key \"" + key + "\"";
            return false;
        }
        if (!ok) {
            error = "config key \"" + key + "\" has a wrong value";
            return false;
        }
    }
    if (config.minUserNameLength > config.maxUserNameLength) {
        error = "minUserNameLength is above maxUserNameLength";
        return false;
    }
    return true;
}

std::string FitCapsToDescriptors(GameServerConfig& config, uint64_t descriptorLimit) {
    const uint64_t wanted = uint64_t{config.maxSessions} + config.maxHttpConnections;
    const uint64_t available = descriptorLimit > kReservedDescriptors + 2 ? descriptorLimit - kReservedDescriptors : 2;
    if (wanted <= available) return {};
    const size_t sessions = std::max<uint64_t>(1, available * config.maxSessions / wanted);
    const size_t http = std::max<uint64_t>(1, available - sessions);
    const std::string warning = "only " + std::to_string(descriptorLimit) + " file descriptors: maxSessions " +
                                std::to_string(config.maxSessions) + " -> " + std::to_string(sessions) +
                                ", maxHttpConnections " + std::to_string(config.maxHttpConnections) + " -> " +
                                std::to_string(http);
    config.maxSessions = sessions;
    config.maxHttpConnections = http;
    return warning;
}

bool LoadConfigFile(const std::string& path, GameServerConfig& config, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the config file";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseConfig(text.str(), config, error);
}

}  // namespace Tools::GameServer
