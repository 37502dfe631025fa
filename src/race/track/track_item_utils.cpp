/*
 * Converts piece end points to world space and chains pieces so that each start meets the previous
 * end. Rotations must be set beforehand, since they decide where those points lie.
 */
#include "race/track/track_item_utils.h"

#include <cmath>

#include "engine/core/transform.h"
#include "race/track/i_track_item.h"

namespace Corvel::Brolt {

Engine::Vector3 TrackItemUtils::GetStartPoint(const ITrackItem& piece) {
    return piece.transform().TransformPoint(piece.deltaStart());
}

Engine::Vector3 TrackItemUtils::GetEndPoint(const ITrackItem& piece) {
    return piece.transform().TransformPoint(piece.deltaEnd());
}

// Strictly within one degree of a half turn: 179.5 counts, 181 does not.
bool TrackItemUtils::IsRotated(const ITrackItem& piece) {
    return std::abs(piece.transform().eulerAngles().y - 180.0f) < 1.0f;
}

void TrackItemUtils::RepositionTrackItems(const std::vector<Engine::Ref<ITrackItem>>& pieces) {
    Engine::Vector3 previousEnd;
    bool first = true;
    for (const Engine::Ref<ITrackItem>& handle : pieces) {
        const ITrackItem* piece = handle.get();
        if (piece == nullptr) continue;
        Engine::Transform& t = piece->transform();
        if (first) {
            const Engine::Vector3 ds = piece->deltaStart();
            // A half turn about y negates x and z, so the offset that brings the start to the
            // parent's origin changes sign. Height is not compensated.
            t.set_localPosition(IsRotated(*piece) ? Engine::Vector3(ds.x, 0.0f, ds.z)
                                                  : Engine::Vector3(-ds.x, 0.0f, -ds.z));
            first = false;
        } else {
            // Shifts by the gap: a previous end at z 50 and a start now at z 12 move the piece by
            // 38.
            t.set_position(t.position() + (previousEnd - GetStartPoint(*piece)));
        }
        previousEnd = GetEndPoint(*piece);
    }
}

}  // namespace Corvel::Brolt
