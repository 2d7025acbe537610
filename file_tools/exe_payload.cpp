/*
 * Builds and finds a program layout made of a stub, a start marker, a payload and an end marker,
 * all as raw bytes. Each marker is a lead plus the section name with ASCII letters upper-cased;
 * the start marker also gets a trailing 0xB6 byte. BuildSelfDecrypting joins the four parts.
 * FindPayload requires the end marker at the very end of the file and counts every occurrence of
 * both markers before it reports the payload's bounds.
 */
#include "file_tools/exe_payload.h"

namespace {

std::string Marker(std::string_view lead, std::string_view section) {
    std::string marker(lead);
    marker += section;
    for (char& c : marker)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return marker;
}

std::size_t CountOf(std::string_view text, std::string_view what, std::size_t& first) {
    std::size_t count = 0;
    first = std::string_view::npos;
    // Restarting the search at at + 1 also counts overlapping occurrences; first holds the
    // earliest offset, or npos when there is none.
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
        if (count++ == 0)
            first = at;
    }
    return count;
}

}  // namespace

std::string SectionStartMarker(std::string_view section) {
    return Marker("so!#", section) + '\xB6';
}

std::string SectionEndMarker(std::string_view section) {
    return Marker("eo!#", section);
}

PayloadSpan FindPayload(std::string_view file, std::string_view section) {
    const std::string start = SectionStartMarker(section);
    const std::string end = SectionEndMarker(section);
    PayloadSpan span;
    if (file.size() < start.size() + end.size() || file.substr(file.size() - end.size()) != end)
        return span;
    std::size_t startAt = 0, endAt = 0;
    const std::size_t starts = CountOf(file, start, startAt);
    const std::size_t ends = CountOf(file, end, endAt);
    if (starts == 0)
        return span;
    // The start marker must end no later than where the trailing end marker begins, and a second
    // copy of either marker leaves the bounds unclear.
    if (starts > 1 || ends > 1 || startAt + start.size() > file.size() - end.size()) {
        span.status = PayloadStatus::Ambiguous;
        return span;
    }
    span.status = PayloadStatus::Found;
    // Example: a 15-byte start marker at offset 100 in a 1,000-byte file with a 14-byte end marker
    // gives an offset of 115 and a size of 986 - 115 = 871.
    span.offset = startAt + start.size();
    span.size = file.size() - end.size() - span.offset;
    return span;
}

std::string BuildSelfDecrypting(std::string_view stub, std::string_view payload, std::string_view section) {
    std::string program;
    program.reserve(stub.size() + payload.size() + 32);
    program += stub;
    program += SectionStartMarker(section);
    program += payload;
    program += SectionEndMarker(section);
    return program;
}
