// The comparison request: its lines, the Base64 of its bytes and the address both benchmarks open.
#include "analysis/benchmark_compare.h"

#include <doctest/doctest.h>

TEST_CASE("comparison request: Base64 of every padding length and of bytes above 127") {
    struct Case {
        std::string_view bytes;
        std::wstring_view expected;
    };
    const Case cases[] = {
        {"", L""},
        {"f", L"Zg=="},
        {"fo", L"Zm8="},
        {"foo", L"Zm9v"},
        {"foob", L"Zm9vYg=="},
        {"fooba", L"Zm9vYmE="},
        {"foobar", L"Zm9vYmFy"},
        {"\xff\xfe\xfd", L"//79"},
        {"\xfb\xef", L"++8="},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.bytes));
        CHECK(EncodeBase64(c.bytes) == c.expected);
    }
}

TEST_CASE("comparison request: lines in order, CR LF between them and none after the last") {
    CHECK(ComparisonText({}).empty());
    CHECK(ComparisonText({{L"ram", L"4096"}}) == L"&*ram=4096");
    const ComparisonFields fields = {
        {L"uniqueid", L"{0F1E}"}, {L"cpu", L"Test CPU \u00e4"}, {L"points_total", L"1234"}};
    const std::wstring text = ComparisonText(fields);
    CHECK(text == L"&*uniqueid={0F1E}\r\n&*cpu=Test CPU \u00e4\r\n&*points_total=1234");
    CHECK(text.substr(text.size() - 2) != L"\r\n");

    // The page hands over the ANSI bytes (here Windows-1252: "ä" is 0xE4); the Base64 text goes into
    // the address unescaped, "=" padding included.
    const std::string ansi = "&*uniqueid={0F1E}\r\n&*cpu=Test CPU \xe4\r\n&*points_total=1234";
    CHECK(ComparisonAddress(kComparisonServer, kSystemComparisonPath, ansi) ==
          L"https://statistics.pellior.com/cx7/?encoded="
          L"Jip1bmlxdWVpZD17MEYxRX0NCiYqY3B1PVRlc3QgQ1BVIOQNCiYqcG9pbnRzX3RvdGFsPTEyMzQ=");
    CHECK(ComparisonAddress(kComparisonServer, kDiskComparisonPath, "foob") ==
          L"https://statistics.pellior.com/hdd/?encoded=Zm9vYg==");
}
