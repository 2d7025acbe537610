// The self-decrypting layout: markers as the format fixes them, and finding the payload in whole
// programs, damaged ones included.
#include <doctest/doctest.h>

#include <string>

#include "file_tools/exe_payload.h"

// Pins the exact bytes for the default section, including the 15-byte length, and shows that a
// lower-case section name gives the same marker.
TEST_CASE("the markers are the fixed byte sequences") {
    CHECK(SectionStartMarker(kSelfDecryptingSection) == std::string("SO!#TARGET_CX4\xB6"));
    CHECK(SectionStartMarker(kSelfDecryptingSection).size() == 15);
    CHECK(SectionEndMarker(kSelfDecryptingSection) == "EO!#TARGET_CX4");
    CHECK(SectionEndMarker("target_cx4") == "EO!#TARGET_CX4");
}

TEST_CASE("the payload of a self-decrypting program, and damaged programs") {
    // Explicit lengths keep the embedded NUL bytes. The payload also holds a 0xB6 byte and a NUL,
    // and these must not disturb the marker search.
    const std::string stub = std::string("MZ\x90\0stub code", 14) + std::string(100, '\0');
    const std::string payload = std::string(32, 'A') + std::string("cipher\xB6\0text", 12);
    const std::string start = SectionStartMarker(kSelfDecryptingSection);
    const std::string end = SectionEndMarker(kSelfDecryptingSection);
    const std::string program = BuildSelfDecrypting(stub, payload);
    // 15 and 14 are the lengths of the start and end markers for the default section.
    REQUIRE(program.size() == stub.size() + 15 + payload.size() + 14);

    const PayloadSpan found = FindPayload(program);
    REQUIRE(found.status == PayloadStatus::Found);
    CHECK(program.substr(found.offset, found.size) == payload);

    struct Case {
        const char* name;
        std::string file;
        PayloadStatus expected;
    };
    // Missing covers any file that does not end in the end marker or that lacks a start marker.
    // Ambiguous covers a second copy of either marker, even when the file still ends with a valid
    // end marker.
    const Case cases[] = {
        {"the stub alone", stub, PayloadStatus::Missing},
        {"no end marker", stub + start + payload, PayloadStatus::Missing},
        {"no start marker", stub + payload + end, PayloadStatus::Missing},
        {"bytes after the end marker", program + "x", PayloadStatus::Missing},
        {"two payloads appended", program + start + payload + end, PayloadStatus::Ambiguous},
        {"the start marker twice", stub + start + start + payload + end, PayloadStatus::Ambiguous},
        {"markers in the wrong order", stub + end + start + end, PayloadStatus::Ambiguous},
        {"an empty file", std::string(), PayloadStatus::Missing},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(FindPayload(c.file).status == c.expected);
    }
    // An empty payload is found (and refused later as too short for the header).
    const PayloadSpan empty = FindPayload(stub + start + end);
    CHECK(empty.status == PayloadStatus::Found);
    CHECK(empty.size == 0);
}
