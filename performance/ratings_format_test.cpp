/*
 * Checks the pure rating rules with doctest tables. It covers how vote counts and averages are
 * read, which startup and service rating lines are kept, the exact rating request text, Base64
 * output, the server's reply codes and day numbers. Each table entry is run under CAPTURE, so a
 * failing CHECK shows its input.
 */
#include "performance/ratings_format.h"

#include <doctest/doctest.h>

#include <string>

namespace {
// Copies each wide character into one char. This is used only for the CAPTURE label.
std::string Narrow(std::wstring_view text) {
    return std::string(text.begin(), text.end());
}
}  // namespace

TEST_CASE("count and average fields") {
    // Counts accept surrounding spaces and a sign. Anything else that is not a whole ASCII number
    // reads as 0: an empty text, a fraction, a value beyond 32 bits or a non-ASCII digit.
    const struct {
        std::wstring_view text;
        std::int32_t count;
    } counts[] = {{L"3", 3}, {L" 12 ", 12}, {L"+4", 4},          {L"-2", -2},   {L"3.0", 0},
                  {L"", 0},  {L"x", 0},     {L"99999999999", 0}, {L"\u0663", 0}};
    for (const auto& c : counts) {
        CAPTURE(Narrow(c.text));
        CHECK(ParseRatingCount(c.text) == c.count);
    }
    // Averages are rounded to two decimals from the float value, so "1.456" gives 1.46. Overflow
    // to infinity and "nan" read as 0.
    const struct {
        std::wstring_view text;
        float average;
    } averages[] = {
        {L"1.456", 1.46f}, {L"4.995", 4.99f},                  // the 32-bit value lies just below 4.995
        {L"3.5", 3.5f},    {L"2", 2.0f},      {L"2,5", 0.0f},  // a decimal comma is no number
        {L"", 0.0f},       {L"abc", 0.0f},    {L"1e400", 0.0f}, {L"nan", 0.0f},
    };
    for (const auto& c : averages) {
        CAPTURE(Narrow(c.text));
        CHECK(ParseRatingAverage(c.text) == c.average);
    }
}

TEST_CASE("startup.dat lines") {
    // Fields are md5;company;exe;filedesc;count;average, split at every semicolon.
    auto line = ParseStartupRatingLine(L"ABCDEF;Vendor Ltd.;tool.exe;Tool; the helper;7;2.25");
    REQUIRE(line);
    CHECK(line->md5 == L"ABCDEF");
    CHECK(line->company == L"Vendor Ltd.");
    CHECK(line->exe == L"tool.exe");
    CHECK(line->filedesc == L"Tool");
    CHECK(line->count == 0);  // " the helper": the description held a semicolon, the line is spoilt
    CHECK_FALSE(ParseStartupRatingLine(L"a;b;c;d;5"));

    const std::wstring text =
        L";Vendor;a.exe;A;3;1.5\r\n"      // used
        L";Vendor;b.exe;B;2;4.0\n"        // too few votes
        L"garbage line without fields\r"  // skipped
        L";Vendor;c.exe;C;3;0\r\n"        // no average
        L"00FF;;d.exe;;10;4.444\r\n"      // used, digest only
        L"\r\n";
    // Only a.exe and 00FF are kept. b.exe has 2 votes and c.exe an average of 0, so a line needs
    // at least 3 votes and a nonzero average, while company and description may be empty.
    const auto ratings = ParseStartupRatings(text);
    REQUIRE(ratings.size() == 2);
    CHECK(ratings[0].exe == L"a.exe");
    CHECK(ratings[0].average == 1.5f);
    CHECK(ratings[1].md5 == L"00FF");
    CHECK(ratings[1].count == 10);
    CHECK(ratings[1].average == 4.44f);
}

TEST_CASE("services.dat lines") {
    const auto ratings =
        ParseServiceRatings(L"Spooler;12;3.125\r\n;9;2\r\nBits;3;1,5\r\nWuau;3;5;x\r\nOne;4;2");
    REQUIRE(ratings.size() == 2);  // no name, a decimal comma and "5;x" are not used
    CHECK(ratings[0].name == L"Spooler");
    CHECK(ratings[0].count == 12);
    CHECK(ratings[0].average == 3.13f);
    CHECK(ratings[1].name == L"One");
}

TEST_CASE("a rating file of 100,000 lines") {
    std::wstring text;
    for (int i = 0; i < 100000; ++i)
        text += L"SVC" + std::to_wstring(i) + L";" + std::to_wstring(i % 7) + L";3.5\r\n";
    // i % 7 runs from 0 to 6, and only counts 3 to 6 pass. 100000 = 14285 * 7 + 5, and the five
    // leftover lines have counts 0 to 4, which adds two more.
    CHECK(ParseServiceRatings(text).size() == 14285 * 4 + 2);  // counts 3 to 6 of every seven lines
}

TEST_CASE("the rating request text") {
    const RatingRequestHeader header{L"{GUID}", L"12.00.40", L"de-de", L"en-us", 7, L"6.1"};
    const std::wstring head =
        L"&*uniqueid={GUID}\r\n&*Version=12.00.40\r\n&*Language=de-de\r\n&*SysLanguage=en-us\r\n"
        L"&*PartnerID=7\r\n&*OS=6.1\r\n";
    // Every header line and the exe, company and filedesc lines end in \r\n, but md5 and Rating
    // follow with no break.
    CHECK(StartupRatingText(header, L"tool.exe", L"", L"Tool", L"ABC", 4) ==
          head + L"&*exe_name=tool.exe\r\n&*company=\r\n&*filedesc=Tool\r\n&*md5=ABC&*Rating=4");
    // With a company the digest is not sent.
    CHECK(StartupRatingText(header, L"tool.exe", L"Vendor", L"Tool", L"ABC", 1) ==
          head + L"&*exe_name=tool.exe\r\n&*company=Vendor\r\n&*filedesc=Tool\r\n&*md5=&*Rating=1");
    CHECK(ServiceRatingText(header, L"Spooler", L"Print Spooler", 5) ==
          head + L"&*ServiceID=Spooler\r\n&*Displayname=Print Spooler&*Rating=5");
}

TEST_CASE("Base64 as RFC 4648 gives it") {
    const struct {
        std::string_view plain, encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"\xFF\xFE\xFD", "//79"}};
    for (const auto& c : cases) {
        // The bytes are read as unsigned, so 0xFF stays 255. The last case needs the "/" digit.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.plain.data());
        CHECK(Base64Encode({bytes, c.plain.size()}) == c.encoded);
    }
}

TEST_CASE("the server's answers") {
    const struct {
        std::wstring_view reply;
        RatingAnswer answer;
    } cases[] = {
        {L"200", RatingAnswer::Accepted},
        {L" 300 \r\nmore", RatingAnswer::AlreadyRated},
        {L"500\n", RatingAnswer::ServerError},
        {L"<html>error</html>", RatingAnswer::None},
        {L"", RatingAnswer::None},
        {L"2000", RatingAnswer::None},
    };
    // Only the leading code after spaces counts, and it must be exactly 200, 300 or 500.
    for (const auto& c : cases)
        CHECK(ParseRatingAnswer(c.reply) == c.answer);
}

TEST_CASE("day numbers as the download dates store them") {
    // Day 1 is 1 January of year 1, and leap years follow the Gregorian rule.
    CHECK(DayNumber(1, 1, 1) == 1);
    CHECK(DayNumber(2016, 1, 1) == 735964);
    CHECK(DayNumber(2024, 3, 1) == 738946);                      // after a leap day
    CHECK(DayNumber(1900, 3, 1) - DayNumber(1900, 2, 28) == 1);  // 1900 was no leap year
}
