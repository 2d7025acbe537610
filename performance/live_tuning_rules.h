// performance/live_tuning_rules.h — what the live-tuning service and this program agree on: the
// queue's name, the command words and the size of each answer, the action records of the status
// answer and the game booster's state words; and the uptime text of the status line. Pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The service's queue, a message pipe \\.\pipe\<name>; the predecessor's only to stop it.
inline constexpr wchar_t kLiveQueueName[] = L"IPC_CX_Tempora2_Service";
inline constexpr wchar_t kLiveQueueNameOld[] = L"IPC_CX_Tempora_Service";

// One 32-bit little-endian command word per message.
inline constexpr std::uint32_t kLiveCommandStatus = 101;
inline constexpr std::uint32_t kLiveCommandBoosterState = 245;
inline constexpr std::uint32_t kLiveCommandBoosterOn = 246;
inline constexpr std::uint32_t kLiveCommandBoosterOff = 247;
inline constexpr std::uint32_t kLiveCommandStopping = 561;

inline constexpr std::size_t kLiveActionRecordSize = 532;
inline constexpr std::size_t kLiveActionCount = 5;
inline constexpr std::size_t kLiveStatusSize = kLiveActionRecordSize * kLiveActionCount;  // 2,660
inline constexpr std::size_t kLiveBoosterStateSize = 100;
inline constexpr std::size_t kLiveStoppingAnswerSize = 4;
inline constexpr std::size_t kLiveActionPathChars = 256;

// The size of the answer a command expects; 0 for the commands without answer (246, 247) and for
// commands the service does not know (nullopt).
[[nodiscard]] std::optional<std::size_t> LiveAnswerSize(std::uint32_t command);

// The four bytes of a command word as the queue carries them.
[[nodiscard]] std::array<std::uint8_t, 4> LiveCommandBytes(std::uint32_t command);
// A little-endian word of a buffer; 0 beyond its end.
[[nodiscard]] std::uint32_t LiveWord(std::span<const std::uint8_t> bytes, std::size_t offset);

// Kinds of action shown on the start page; other kinds are not shown.
inline constexpr std::uint32_t kLiveActionPriority = 1;
inline constexpr std::uint32_t kLiveActionEnded = 3;
inline constexpr std::uint32_t kLiveActionAccelerated = 4;
inline constexpr std::uint32_t kLiveActionProcessorMask = 5;

struct LiveAction {
    std::uint32_t kind = 0;
    std::uint32_t tick = 0;  // milliseconds since Windows started; 0 for an empty record
    std::wstring path;       // the application's program file
};
// Record `index` (0 to 4) of a status answer; the path ends at its first zero or after 256
// characters. nullopt for an index or buffer out of range.
[[nodiscard]] std::optional<LiveAction> LiveActionAt(std::span<const std::uint8_t> status, std::size_t index);
// True for the kinds the start page shows.
[[nodiscard]] bool IsShownLiveAction(std::uint32_t kind);

// The game booster's state answer: word 0 booster on, word 1 live tuning running, word 7 a
// switch-over in progress.
struct BoosterState {
    bool boosterOn = false;
    bool liveTuningRunning = false;
    bool switching = false;
};
[[nodiscard]] BoosterState ReadBoosterState(std::span<const std::uint8_t> answer);

// The time since `startTick` as the status line shows it: hours when more than 2, else minutes
// when more than 2, else seconds. Each unit is the one before divided and rounded to the nearest
// whole number, halves to even; the tick count wraps at 32 bits.
enum class UptimeUnit {
    Seconds,
    Minutes,
    Hours,
};
struct Uptime {
    std::uint32_t value = 0;
    UptimeUnit unit = UptimeUnit::Seconds;
};
[[nodiscard]] Uptime LiveUptime(std::uint32_t startTick, std::uint32_t nowTick);
// "<value> <unit name>".
[[nodiscard]] std::wstring LiveUptimeText(const Uptime& uptime,
                                          std::wstring_view hours,
                                          std::wstring_view minutes,
                                          std::wstring_view seconds);

// The service's start command as its configuration holds it: the program's path in double quotes,
// then the arguments (if any) after one blank.
[[nodiscard]] std::wstring LiveServiceCommand(std::wstring_view program, std::wstring_view arguments);
// The tray program's Run value: the path in double quotes, a blank and "-TRAY".
[[nodiscard]] std::wstring LiveTrayRunText(std::wstring_view trayProgram);
// ImagePath compared with the command the service should have: letters a to z without case,
// other characters exactly.
[[nodiscard]] bool SameServiceCommand(std::wstring_view a, std::wstring_view b);
