/*
 * Holds the wire rules for the service's queue and the text built from its answers. Each command
 * has a fixed answer size, and a command word travels as four little-endian bytes. The status
 * answer is a row of fixed-size action records, read word by word; the booster answer gives three
 * flags. Elapsed ticks are rounded into a single unit for display, and the service and tray
 * commands are built as quoted command lines.
 */
#include "performance/live_tuning_rules.h"

#include "core/strings.h"

// An unknown command gives no size at all; zero for booster on and off means delivery alone counts
// as the answer.
std::optional<std::size_t> LiveAnswerSize(std::uint32_t command) {
    switch (command) {
        case kLiveCommandStatus:
            return kLiveStatusSize;
        case kLiveCommandBoosterState:
            return kLiveBoosterStateSize;
        case kLiveCommandBoosterOn:
        case kLiveCommandBoosterOff:
            return 0;
        case kLiveCommandStopping:
            return kLiveStoppingAnswerSize;
        default:
            return std::nullopt;
    }
}

// Lowest byte first, so 245 goes out as F5 00 00 00.
std::array<std::uint8_t, 4> LiveCommandBytes(std::uint32_t command) {
    return {static_cast<std::uint8_t>(command), static_cast<std::uint8_t>(command >> 8),
            static_cast<std::uint8_t>(command >> 16), static_cast<std::uint8_t>(command >> 24)};
}

std::uint32_t LiveWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The offset is tested before the subtraction so the unsigned difference cannot wrap; any word
    // that does not fit reads as 0.
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return 0;
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

std::optional<LiveAction> LiveActionAt(std::span<const std::uint8_t> status, std::size_t index) {
    // The whole record must fit in the answer. The path is UTF-16 little-endian from byte 20 and
    // stops at the first NUL or after kLiveActionPathChars characters.
    if (index >= kLiveActionCount || status.size() < (index + 1) * kLiveActionRecordSize)
        return std::nullopt;
    const auto record = status.subspan(index * kLiveActionRecordSize, kLiveActionRecordSize);
    LiveAction action;
    action.kind = LiveWord(record, 4);
    action.tick = LiveWord(record, 12);
    for (std::size_t i = 0; i < kLiveActionPathChars; ++i) {
        const auto c = static_cast<wchar_t>(record[20 + 2 * i] | record[21 + 2 * i] << 8);
        if (c == L'\0')
            break;
        action.path += c;
    }
    return action;
}

bool IsShownLiveAction(std::uint32_t kind) {
    return kind == kLiveActionPriority || kind == kLiveActionEnded || kind == kLiveActionAccelerated ||
           kind == kLiveActionProcessorMask;
}

BoosterState ReadBoosterState(std::span<const std::uint8_t> answer) {
    // A short answer leaves the missing flags false, because LiveWord gives 0 out of range.
    return {LiveWord(answer, 0) != 0, LiveWord(answer, 4) != 0, LiveWord(answer, 28) != 0};
}

namespace {
// a / b to the nearest whole number, halves to even.
std::uint32_t DivideHalfEven(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t q = a / b;
    // With 2500/1000, q is 2 and twiceRest equals b, so even q stays at 2; with 3500, odd q 3
    // becomes 4.
    const std::uint32_t twiceRest = (a % b) * 2;
    if (twiceRest > b || (twiceRest == b && (q & 1)))
        return q + 1;
    return q;
}
}  // namespace

Uptime LiveUptime(std::uint32_t startTick, std::uint32_t nowTick) {
    // Unsigned subtraction wraps, so the elapsed time stays right across a rollover of the tick
    // counter.
    const std::uint32_t elapsed = nowTick - startTick;
    const std::uint32_t s = DivideHalfEven(elapsed, 1000);
    const std::uint32_t m = DivideHalfEven(s, 60);
    const std::uint32_t h = DivideHalfEven(m, 60);
    // Each unit is rounded from the rounded smaller one. For 150000 ms, s is 150 and m rounds 2.5
    // to 2, so the result is 150 seconds.
    if (h > 2)
        return {h, UptimeUnit::Hours};
    if (m > 2)
        return {m, UptimeUnit::Minutes};
    return {s, UptimeUnit::Seconds};
}

std::wstring LiveUptimeText(const Uptime& uptime,
                            std::wstring_view hours,
                            std::wstring_view minutes,
                            std::wstring_view seconds) {
    const std::wstring_view unit = uptime.unit == UptimeUnit::Hours     ? hours
                                   : uptime.unit == UptimeUnit::Minutes ? minutes
                                                                        : seconds;
    return std::to_wstring(uptime.value) + L' ' + std::wstring(unit);
}

std::wstring LiveServiceCommand(std::wstring_view program, std::wstring_view arguments) {
    // The program path is quoted so spaces survive, and the arguments follow after one space only
    // when there are any.
    std::wstring command = L"\"" + std::wstring(program) + L"\"";
    if (!arguments.empty())
        command += L' ' + std::wstring(arguments);
    return command;
}

std::wstring LiveTrayRunText(std::wstring_view trayProgram) {
    return L"\"" + std::wstring(trayProgram) + L"\" -TRAY";
}

bool SameServiceCommand(std::wstring_view a, std::wstring_view b) {
    return UpperAscii(a) == UpperAscii(b);
}
