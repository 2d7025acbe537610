// performance/mtu_probe.cpp — the MTU search and the measurement with its log.
#include "performance/mtu_probe.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "interface_kit/messages.h"

namespace {

// Replaces every occurrence of the mark; the search resumes after the inserted value, so a value
// that itself contains the mark is never rescanned and the loop always ends.
std::wstring WithArgument(std::wstring text, std::wstring_view mark, const std::wstring& value) {
    for (std::size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// Waits `ms` in short slices, asking the hooks in between; false when Stop came.
bool Pause(const OperationHooks& hooks, int ms) {
    // With ms of 0 the loop body never runs and only the final Continue is asked; otherwise Stop
    // is checked at least every 10 ms.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (!hooks.Continue())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 10)));
    }
    return hooks.Continue();
}

// Builds the text appended to a probe's log line; statuses other than success, too big and timeout
// show their number.
std::wstring ResultText(const EchoReply& reply) {
    switch (reply.status) {
        case kEchoSuccess:
            return WithArgument(
                WithArgument(MESSAGE_IT_MESSUNG_PINGREPLY, L"%1", std::to_wstring(reply.roundTripMs)), L"%2",
                std::to_wstring(reply.dataSize));
        case kEchoPacketTooBig:
            return MESSAGE_IT_MESSUNG_PINGFAILED;
        case kEchoTimedOut:
            return MESSAGE_IT_MESSUNG_PINGTIMEOUT;
        default:
            return WithArgument(MESSAGE_IT_MESSUNG_PINGERRORCODE, L"%1", std::to_wstring(reply.status));
    }
}

}  // namespace

// Proposes high_ minus step_, pulled into low_+1..high_-1 so an overshooting step still gives a
// new size. At the start 1500 - 750 = 750. After 1453 passed with step 24, 1476 is proposed; when
// that is too big the step becomes 36, and 1476 - 36 = 1440 is raised to 1454.
std::optional<int> MtuSearch::Next() const {
    if (high_ - low_ <= 1)
        return std::nullopt;
    return std::clamp(high_ - step_, low_ + 1, high_ - 1);
}

// Sizes outside the open interval between the bounds are ignored, so a stale answer cannot move a
// bound.
void MtuSearch::Passed(int size) {
    if (size <= low_ || size >= high_)
        return;
    low_ = size;
    // Halves the step rounding up, so it never drops below 1: 750, 375, 188, ... 2, 1, 1.
    step_ -= step_ / 2;
}

void MtuSearch::TooBig(int size) {
    if (size <= low_ || size >= high_)
        return;
    high_ = size;
    // After a too-big answer the step grows by half, capped at the width of the whole range.
    step_ = std::min(step_ + step_ / 2, kMtuProbeLargest - kMtuProbeSmallest);
}

MtuProbeResult RunMtuProbe(EchoPath& path,
                           const std::wstring& host,
                           int ttl,
                           const OperationHooks& hooks,
                           const MtuProbeLog& log,
                           int pauseMs) {
    const auto addLine = [&](const std::wstring& line) {
        if (log.addLine)
            log.addLine(line);
    };
    MtuProbeResult result;
    if (!path.Open()) {
        addLine(L"*** ERROR: Handle failed!!!");
        return result;
    }
    addLine(MESSAGE_IT_MESSUNG_PINGRESOLVING + L" " + host);
    IPv4Address address{};
    if (!path.Resolve(host, address)) {
        addLine(MESSAGE_IT_MESSUNG_PINGRESOLVEFAILED);
        result.end = MtuProbeEnd::NotResolved;
        return result;
    }
    addLine(L"IP = " + std::to_wstring(address[0]) + L"." + std::to_wstring(address[1]) + L"." +
            std::to_wstring(address[2]) + L"." + std::to_wstring(address[3]));

    // One probe with its log line; nothing when Stop came while waiting.
    const auto probe = [&](int size) -> std::optional<std::uint32_t> {
        // Logged before sending so endLine can append the answer to this line; the size is
        // recorded even when Stop then comes, so probed may end with an unanswered size.
        addLine(WithArgument(MESSAGE_IT_MESSUNG_PINGING, L"%1", std::to_wstring(size)));
        result.probed.push_back(size);
        const std::optional<EchoReply> reply = path.Send(address, size, ttl, hooks);
        if (!reply)
            return std::nullopt;
        if (log.endLine)
            log.endLine(ResultText(*reply));
        return reply->status;
    };
    const auto stopped = [&] {
        addLine(MESSAGE_IT_MESSUNG_PINGABORTED);
        result.end = MtuProbeEnd::Stopped;
        return result;
    };

    // Anything but success for the smallest payload ends the run as FirstFailed, before any
    // search.
    const std::optional<std::uint32_t> first = probe(kMtuProbeSmallest);
    if (!first)
        return stopped();
    if (*first != kEchoSuccess) {
        addLine(MESSAGE_IT_MESSUNG_PING40FAILED);
        result.end = MtuProbeEnd::FirstFailed;
        return result;
    }
    MtuSearch search;
    while (const std::optional<int> candidate = search.Next()) {
        std::optional<std::uint32_t> status = probe(*candidate);
        // Timeouts and errors tell nothing about the size, so the same size is resent after the
        // pause until success, too big or Stop.
        while (status && *status != kEchoSuccess && *status != kEchoPacketTooBig) {
            if (!Pause(hooks, pauseMs))
                return stopped();
            status = probe(*candidate);
        }
        if (!status)
            return stopped();
        if (*status == kEchoSuccess)
            search.Passed(*candidate);
        else
            search.TooBig(*candidate);
        if (!Pause(hooks, pauseMs))
            return stopped();
    }
    result.end = MtuProbeEnd::Done;
    result.best = search.Best();
    addLine(MESSAGE_IT_MESSUNG_PINGALLDONE);
    // Nothing is logged when only 40 passed; otherwise the payload and the MTU are logged, e.g.
    // 1472 and 1500.
    if (result.best > kMtuProbeSmallest) {
        addLine(WithArgument(MESSAGE_IT_MESSUNG_PINGDONE1, L"%1", std::to_wstring(result.best)));
        addLine(WithArgument(MESSAGE_IT_MESSUNG_PINGDONE2, L"%1",
                             std::to_wstring(result.best + kMtuProbeHeaderBytes)));
    }
    return result;
}
