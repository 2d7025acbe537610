// performance/restore_points_fake.h — System Restore in memory, for tests and for looking at the
// restore points page where Windows offers none: points kept in a list, every call recorded.
#pragma once

#include <functional>

#include "performance/restore_points.h"

// Keeps restore points in the public `points` vector and answers each RestorePointAccess call from
// it, so a test can set up, inspect or alter the list directly. A non-empty `unavailable` makes
// every call fail before anything else happens. `createStatus` decides whether CreateRestorePoint
// adds a point and is also its result. `onCreate` runs before that decision, so a test can look at
// other state while a creation is under way, and `restoredSequence` holds the sequence of the last
// roll-back that found its point.
class FakeRestorePoints final : public RestorePointAccess {
public:
    std::vector<TRestorePoint> points;
    std::wstring unavailable;  // not empty: every call fails with this text
    std::int32_t createStatus = 0;
    // Stays -1 until RestoreToPoint finds a listed sequence; nothing is rolled back, the number is
    // only remembered.
    std::int32_t restoredSequence = -1;
    std::function<void()> onCreate;  // called inside CreateRestorePoint

    std::expected<std::vector<TRestorePoint>, std::wstring> ReadRestorePoints(bool includeInvalid) override {
        if (!unavailable.empty())
            return std::unexpected(unavailable);
        std::vector<TRestorePoint> out;
        for (const TRestorePoint& point : points) {
            if (point.Valid || includeInvalid)
                out.push_back(point);
        }
        return out;
    }
    std::expected<std::int32_t, std::wstring> CreateRestorePoint(const std::wstring& description,
                                                                 TRPT_RestorePointType type,
                                                                 std::uint8_t eventType) override {
        if (!unavailable.empty())
            return std::unexpected(unavailable);
        // Runs before the status check, so it also sees calls that a non-zero createStatus turns
        // into failures.
        if (onCreate)
            onCreate();
        if (createStatus == 0) {
            TRestorePoint point;
            point.Description = description;
            point.RestorePointType = type;
            point.EventType = eventType;
            // Follows the last point in the vector, not the largest number: after points 5 and 2
            // the next is 3, and an empty list starts at 1.
            point.SequenceNumber = points.empty() ? 1 : points.back().SequenceNumber + 1;
            // A cancelled operation is stored but marked invalid, so ReadRestorePoints(false)
            // leaves it out.
            point.Valid = type != TRPT_RestorePointType::rpttCANCELLED_OPERATION;
            points.push_back(point);
        }
        return createStatus;
    }
    std::expected<std::int64_t, std::wstring> RestoreToPoint(std::int32_t sequence) override {
        if (!unavailable.empty())
            return std::unexpected(unavailable);
        for (const TRestorePoint& point : points) {
            if (point.SequenceNumber == sequence) {
                restoredSequence = sequence;
                return 0;
            }
        }
        // An unknown sequence returns 1, which callers treat as failure like any non-zero value.
        return 1;
    }
    std::expected<std::uint32_t, std::wstring> RemoveRestorePoint(std::int32_t sequence) override {
        if (!unavailable.empty())
            return std::unexpected(unavailable);
        const auto before = points.size();
        std::erase_if(points, [&](const TRestorePoint& point) { return point.SequenceNumber == sequence; });
        // Success only if at least one point with that number was erased; removing the same number
        // twice gives ERROR_FILE_NOT_FOUND the second time.
        return points.size() < before ? 0u : static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND);
    }
};
