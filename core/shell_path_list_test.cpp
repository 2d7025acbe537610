/*
 * Tests the exact characters of accepted lists and that each refusal case yields no list at all.
 */
#include "core/shell_path_list.h"

#include <doctest/doctest.h>

TEST_CASE("shell path lists refuse what the shell would misread") {
    using namespace std::string_literals;
    // The s suffix makes a std::wstring, so the embedded NULs are part of the expected text.
    CHECK(MakeShellPathList({L"C:\\a.txt"}) == L"C:\\a.txt\0\0"s);
    CHECK(MakeShellPathList({L"C:\\a", L"C:\\b"}) == L"C:\\a\0C:\\b\0\0"s);
    // 3 + 256 = 259 characters, exactly kShellMaxPath: the longest path accepted; one more
    // character is refused below.
    const std::wstring longest = L"C:\\" + std::wstring(kShellMaxPath - 3, L'x');
    CHECK(MakeShellPathList({longest}).has_value());
    struct Case {
        const char* what;
        std::vector<std::wstring> paths;
    };
    const Case refused[] = {
        {"nothing", {}},
        {"an empty path", {L"C:\\a", L""}},
        {"a wildcard star", {L"C:\\dir\\*.txt"}},
        {"a wildcard question mark (what an unmappable character became)", {L"C:\\dir\\f?le.txt"}},
        {"a path too long, never cut", {longest + L"x"}},
        {"an embedded NUL", {L"C:\\a\0b"s}},
    };
    for (const Case& c : refused) {
        CAPTURE(c.what);
        CHECK_FALSE(MakeShellPathList(c.paths).has_value());
    }
}
