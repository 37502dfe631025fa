#pragma once

namespace Corvel::Brolt {

class IUserDataClan;
class IUserShortData;

class UserDataUtils {
public:
    UserDataUtils() = delete;

    // False while the local server profile id is empty (before any login), also for a
    // record with an empty id.
    static bool IsLocalPlayer(const IUserShortData* data);
    static bool InClan(const IUserDataClan* data);
    // The local player and `data` are both in a clan, the same one.
    static bool InSameClan(const IUserDataClan* data);
    // Whether the local player may act on `data` as a member of his current clan (kick it):
    // both are members and the local member's role is strictly higher. Nobody manages an
    // equal role or himself.
    static bool CanManageClanMember(const IUserDataClan* data);
};

}  // namespace Corvel::Brolt
