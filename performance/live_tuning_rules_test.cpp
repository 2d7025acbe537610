/*
 * Checks the pure protocol helpers against byte buffers built by hand: the answer size of each
 * command word, the little-endian word on the queue, the decoding of action records, the booster's
 * state words, the rounding of uptimes and the texts of the service and tray commands. The two
 * local helpers write words and 16-bit text at a byte offset, laying out an answer the way the
 * service sends it. No case needs a service, a registry key or a file.
 */
#include "performance/live_tuning_rules.h"

#include <doctest/doctest.h>

#include <vector>

namespace {
// Lowest byte first, so 561 (0x231) at offset 4 becomes 0x31, 0x02, 0, 0; the vector must already
// reach offset + 4, since indexing does not grow it.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(word >> (8 * i));
}
// Each character becomes two bytes, low byte first; no terminator is written, so a caller that
// wants one appends L'\0' to the text.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::wstring& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[offset + 2 * i] = static_cast<std::uint8_t>(text[i]);
        bytes[offset + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}
}  // namespace

// 246 and 247 are known but answer nothing (0), while 0 and 102 are unknown (nullopt); the test
// tells these two cases apart.
TEST_CASE("the commands: answer sizes and the word on the queue") {
    const struct {
        std::uint32_t command;
        std::optional<std::size_t> size;
    } cases[] = {{101, 2660}, {245, 100},        {246, 0},           {247, 0},
                 {561, 4},    {0, std::nullopt}, {102, std::nullopt}};
    for (const auto& c : cases) {
        CAPTURE(c.command);
        CHECK(LiveAnswerSize(c.command) == c.size);
    }
    CHECK(LiveCommandBytes(561) == std::array<std::uint8_t, 4>{0x31, 0x02, 0, 0});
    CHECK(LiveCommandBytes(0x01020304) == std::array<std::uint8_t, 4>{4, 3, 2, 1});
}

TEST_CASE("action records: kind, tick and path of each; a path of 256 characters without its zero") {
    // The test places kind, tick and path at bytes 4, 12 and 20 of a record; every other byte
    // keeps 0xEE, so a decoder reading the wrong word gets garbage instead of a harmless zero.
    std::vector<std::uint8_t> status(kLiveStatusSize, 0xEE);  // words not read hold anything
    PutWord(status, 4, kLiveActionPriority);
    PutWord(status, 12, 123456);
    // The ä checks that a character above 0x7F survives as its 16-bit code; the added zero ends
    // the path before the 0xEE filler.
    PutText(status, 20, std::wstring(L"C:\\Games\\Spiel\u00e4.exe") + L'\0');
    const std::size_t second = kLiveActionRecordSize;
    PutWord(status, second + 4, 2);
    PutWord(status, second + 12, 0);
    // 256 characters take bytes 20 to 531, the last byte of the 532-byte record, so decoding must
    // stop at the limit instead of looking for a zero.
    PutText(status, second + 20, std::wstring(kLiveActionPathChars, L'x'));  // no terminator

    const auto first = LiveActionAt(status, 0);
    REQUIRE(first);
    CHECK(first->kind == kLiveActionPriority);
    CHECK(first->tick == 123456);
    CHECK(first->path == L"C:\\Games\\Spiel\u00e4.exe");
    const auto full = LiveActionAt(status, 1);
    REQUIRE(full);
    CHECK(full->path == std::wstring(kLiveActionPathChars, L'x'));
    CHECK_FALSE(IsShownLiveAction(full->kind));
    // Record 4 ends exactly at 2,660 bytes; index 5 is beyond the five records, and a buffer one
    // byte short leaves record 4 incomplete, so it is refused rather than read in part.
    CHECK(LiveActionAt(status, 4));
    CHECK_FALSE(LiveActionAt(status, 5));
    CHECK_FALSE(LiveActionAt(std::span(status).first(kLiveStatusSize - 1), 4));  // cut short

    for (std::uint32_t kind : {1u, 3u, 4u, 5u})
        CHECK(IsShownLiveAction(kind));
    for (std::uint32_t kind : {0u, 2u, 6u, 0xFFFFFFFFu})
        CHECK_FALSE(IsShownLiveAction(kind));
}

// Only the top bit of one word is set, so a reader that tested just the low byte would fail; word
// 24 is the last of the 25 words in 100 bytes.
TEST_CASE("the game booster's state words: 0, 1 and 7; the others are not read") {
    const struct {
        std::size_t word;
        BoosterState expected;
    } cases[] = {
        {0, {true, false, false}}, {1, {false, true, false}}, {7, {false, false, true}}, {2, {}}, {24, {}},
    };
    for (const auto& c : cases) {
        CAPTURE(c.word);
        std::vector<std::uint8_t> answer(kLiveBoosterStateSize, 0);
        PutWord(answer, c.word * 4, 0x80000000u);
        const BoosterState state = ReadBoosterState(answer);
        CHECK(state.boosterOn == c.expected.boosterOn);
        CHECK(state.liveTuningRunning == c.expected.liveTuningRunning);
        CHECK(state.switching == c.expected.switching);
    }
    // An empty answer reads as booster off instead of reading past its end.
    CHECK_FALSE(ReadBoosterState(std::span<const std::uint8_t>()).boosterOn);  // empty: nothing on
}

TEST_CASE("uptime: each unit rounded from the one before, halves to even, across the tick's wrap") {
    const struct {
        std::uint32_t start, now;
        std::uint32_t value;
        UptimeUnit unit;
    } cases[] = {
        {5000, 5000, 0, UptimeUnit::Seconds},
        {0, 1500, 2, UptimeUnit::Seconds},  // 1.5 to even
        {0, 2500, 2, UptimeUnit::Seconds},  // 2.5 to even
        {0, 2501, 3, UptimeUnit::Seconds},
        {0, 150000, 150, UptimeUnit::Seconds},  // 2.5 minutes round to 2: still seconds
        {0, 151000, 3, UptimeUnit::Minutes},    // 2.52 minutes round to 3
        {0, 180000, 3, UptimeUnit::Minutes},
        {0, 210000, 4, UptimeUnit::Minutes},  // 3.5 to even
        {0, 149 * 60000, 149, UptimeUnit::Minutes},
        {0, 150 * 60000, 150, UptimeUnit::Minutes},  // 2.5 hours to 2
        {0, 210 * 60000, 4, UptimeUnit::Hours},
        {0xFFFFF000u, 0x00000800u, 6, UptimeUnit::Seconds},  // 6,144 ms after the wrap
    };
    // 210 minutes are 3.5 hours, rounded to even 4, which is more than 2, so hours; the wrap case
    // takes 0x800 minus 0xFFFFF000 modulo 2^32, that is 0x1800.
    for (const auto& c : cases) {
        CAPTURE(c.now);
        const Uptime uptime = LiveUptime(c.start, c.now);
        CHECK(uptime.value == c.value);
        CHECK(uptime.unit == c.unit);
    }
    // The names come in the order hours, minutes, seconds; the text is the value, one blank and
    // the name of its unit.
    CHECK(LiveUptimeText({4, UptimeUnit::Hours}, L"Stunden", L"Minuten", L"Sekunden") == L"4 Stunden");
    CHECK(LiveUptimeText({0, UptimeUnit::Seconds}, L"h", L"m", L"seconds") == L"0 seconds");
}

TEST_CASE("commands of the service and the tray program, and how an installed command compares") {
    // The quotes keep the blank inside the path; empty arguments add no trailing blank.
    CHECK(LiveServiceCommand(L"C:\\P F\\TemporaService.exe", L"") == L"\"C:\\P F\\TemporaService.exe\"");
    CHECK(LiveServiceCommand(L"C:\\a.exe", L"x y") == L"\"C:\\a.exe\" x y");
    CHECK(LiveTrayRunText(L"C:\\P F\\Tempora2.exe") == L"\"C:\\P F\\Tempora2.exe\" -TRAY");
    CHECK(SameServiceCommand(L"\"c:\\p f\\temporaservice.exe\"", L"\"C:\\P F\\TemporaService.exe\""));
    CHECK_FALSE(SameServiceCommand(L"\"C:\\\u00e4\\T.exe\"", L"\"C:\\\u00c4\\T.exe\""));  // only a to z
    // The unquoted path fails because quotes are compared exactly like any character that is not a
    // letter.
    CHECK_FALSE(SameServiceCommand(L"C:\\P F\\TemporaService.exe", L"\"C:\\P F\\TemporaService.exe\""));
}
