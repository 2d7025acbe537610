// file_tools/exe_payload.h — the self-decrypting program's layout: the stub program, then a start
// marker ("SO!#" + section name + byte 0xB6), the whole `.crypted` file, and an end marker ("EO!#" +
// section name). The markers are built at run time, so no program holding this code contains them
// and the stub cannot find its own code instead of its payload.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kSelfDecryptingSection = "TARGET_CX4";

// The markers of a section; ASCII a-z upper-cased, the byte 0xB6 kept.
std::string SectionStartMarker(std::string_view section);
std::string SectionEndMarker(std::string_view section);

enum class PayloadStatus {
    Found,
    Missing,    // no end marker at the end, or no start marker
    Ambiguous,  // a marker appears more than once (two payloads, or a damaged file)
};

struct PayloadSpan {
    PayloadStatus status = PayloadStatus::Missing;
    std::size_t offset = 0;  // first byte after the start marker
    std::size_t size = 0;    // bytes up to the end marker
};

// The payload of a self-decrypting program's whole file: it must end with the end marker, and each
// marker must occur exactly once.
PayloadSpan FindPayload(std::string_view file, std::string_view section = kSelfDecryptingSection);

// The whole self-decrypting program: stub, start marker, payload, end marker.
std::string BuildSelfDecrypting(std::string_view stub,
                                std::string_view payload,
                                std::string_view section = kSelfDecryptingSection);
