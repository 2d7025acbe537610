/*
 * Turns the lines of the rating files into StartupRating and ServiceRating records, and builds the
 * text of a rating request. SplitFields cuts each line at a fixed number of semicolons. The count
 * and average fields are then parsed from their ASCII form with from_chars, so the locale plays no
 * part, and Usable drops weak ratings. Request text is assembled from "&*name=value" fields by
 * AddHeader and AddField, then Base64-encoded by the caller. ParseRatingAnswer reads the server's
 * reply, and DayNumber gives the day values kept for the daily download.
 */
#include "performance/ratings_format.h"

#include <charconv>
#include <cmath>

#include "core/strings.h"
#include "core/text_file.h"
#include "core/trim.h"

namespace {
// The fields of a line split at its first `count` semicolons; the last element is the rest.
std::optional<std::vector<std::wstring_view>> SplitFields(std::wstring_view line, int count) {
    // For example, "a;b;c" with count 2 gives "a", "b", "c", while count 3 gives nullopt. Extra
    // semicolons stay in the last field, so an average of "3.5;x" fails to parse and becomes 0.
    std::vector<std::wstring_view> fields;
    for (int i = 0; i < count; ++i) {
        const size_t semicolon = line.find(L';');
        if (semicolon == std::wstring_view::npos)
            return std::nullopt;
        fields.push_back(line.substr(0, semicolon));
        line.remove_prefix(semicolon + 1);
    }
    fields.push_back(line);
    return fields;
}

// Any character above 0x7F, such as a full-width digit, rejects the whole field, and the callers
// then return 0.
std::optional<std::string> AsciiOf(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        if (c > 0x7F)
            return std::nullopt;
        out += static_cast<char>(c);
    }
    return out;
}

bool Usable(std::int32_t count, float average) {
    return count >= 3 && average > 0.0f;
}

constexpr std::wstring_view kLineBreak = L"\r\n";

void AddField(std::wstring& text, std::wstring_view name, std::wstring_view value, bool lineBreak = true) {
    text += L"&*";
    text += name;
    text += L'=';
    text += value;
    if (lineBreak)
        text += kLineBreak;
}

void AddHeader(std::wstring& text, const RatingRequestHeader& header) {
    AddField(text, L"uniqueid", header.uniqueId);
    AddField(text, L"Version", header.version);
    AddField(text, L"Language", header.language);
    AddField(text, L"SysLanguage", header.sysLanguage);
    AddField(text, L"PartnerID", std::to_wstring(header.partnerId));
    AddField(text, L"OS", header.os);
}
}  // namespace

// from_chars does not accept a leading "+", so it is stripped first; for example " +12 " gives 12.
// Trailing text ("12x") or an overflow fails the end or error check and gives 0.
std::int32_t ParseRatingCount(std::wstring_view text) {
    const auto ascii = AsciiOf(Trim(text));
    if (!ascii || ascii->empty())
        return 0;
    std::string_view digits = *ascii;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

float ParseRatingAverage(std::wstring_view text) {
    const auto ascii = AsciiOf(Trim(text));
    if (!ascii || ascii->empty())
        return 0.0f;
    std::string_view number = *ascii;
    if (number.front() == '+')
        number.remove_prefix(1);
    double parsed = 0.0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), parsed, std::chars_format::fixed);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed))
        return 0.0f;
    // Rounding is done on the float value. 4.995 as a float lies just below 4.995, so 499.99…
    // truncates to 499 and gives 4.99, while 1.456 gives 145.6 + 0.5 = 146.1, which truncates to
    // 146 and gives 1.46.
    const float single = static_cast<float>(parsed);
    const double hundredths = std::fabs(static_cast<double>(single)) * 100.0 + 0.5;
    if (hundredths >= 9.0e15)
        return single;
    const double rounded = std::trunc(hundredths) / 100.0;
    return static_cast<float>(single < 0 ? -rounded : rounded);
}

std::optional<StartupRating> ParseStartupRatingLine(std::wstring_view line) {
    auto fields = SplitFields(line, 5);
    if (!fields)
        return std::nullopt;
    const auto& f = *fields;
    // The fields are md5, company, exe and filedesc, then the count and the average.
    return StartupRating{std::wstring(f[0]), std::wstring(f[1]),     std::wstring(f[2]),
                         std::wstring(f[3]), ParseRatingCount(f[4]), ParseRatingAverage(f[5])};
}

std::optional<ServiceRating> ParseServiceRatingLine(std::wstring_view line) {
    auto fields = SplitFields(line, 2);
    if (!fields)
        return std::nullopt;
    const auto& f = *fields;
    return ServiceRating{std::wstring(f[0]), ParseRatingCount(f[1]), ParseRatingAverage(f[2])};
}

std::vector<StartupRating> ParseStartupRatings(std::wstring_view text) {
    std::vector<StartupRating> out;
    for (const std::wstring& line : SplitLines(text)) {
        auto rating = ParseStartupRatingLine(line);
        if (rating && Usable(rating->count, rating->average))
            out.push_back(std::move(*rating));
    }
    return out;
}

std::vector<ServiceRating> ParseServiceRatings(std::wstring_view text) {
    std::vector<ServiceRating> out;
    for (const std::wstring& line : SplitLines(text)) {
        auto rating = ParseServiceRatingLine(line);
        // A service line with an empty name is dropped even when its count and average are usable.
        if (rating && !rating->name.empty() && Usable(rating->count, rating->average))
            out.push_back(std::move(*rating));
    }
    return out;
}

std::wstring StartupRatingText(const RatingRequestHeader& header,
                               std::wstring_view exeName,
                               std::wstring_view company,
                               std::wstring_view fileDesc,
                               std::wstring_view md5,
                               int rating) {
    std::wstring text;
    AddHeader(text, header);
    AddField(text, L"exe_name", exeName);
    AddField(text, L"company", company);
    AddField(text, L"filedesc", fileDesc);
    // md5 and Rating have no line break between them, so the last line reads "&*md5=…&*Rating=n",
    // with md5 empty whenever a company is given.
    AddField(text, L"md5", company.empty() ? md5 : std::wstring_view(), false);
    AddField(text, L"Rating", std::to_wstring(rating), false);
    return text;
}

std::wstring ServiceRatingText(const RatingRequestHeader& header,
                               std::wstring_view serviceId,
                               std::wstring_view displayName,
                               int rating) {
    std::wstring text;
    AddHeader(text, header);
    AddField(text, L"ServiceID", serviceId);
    AddField(text, L"Displayname", displayName, false);
    AddField(text, L"Rating", std::to_wstring(rating), false);
    return text;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Reserves the exact output size of four characters per started group of three bytes; for
    // example, 4 bytes give 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const size_t rest = bytes.size() - i;
    // One leftover byte gives two characters followed by "==", and two leftover bytes give three
    // characters followed by "=".
    if (rest > 0) {
        std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        if (rest == 2)
            n |= std::uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

RatingAnswer ParseRatingAnswer(std::wstring_view reply) {
    // When there is no line break, npos makes substr take the whole reply. An empty reply gives
    // None.
    const size_t end = reply.find_first_of(L"\r\n");
    const std::wstring first = UpperAscii(Trim(reply.substr(0, end)));
    if (first == L"200")
        return RatingAnswer::Accepted;
    if (first == L"300")
        return RatingAnswer::AlreadyRated;
    if (first == L"500")
        return RatingAnswer::ServerError;
    return RatingAnswer::None;
}

std::int32_t DayNumber(int year, int month, int day) {
    // Days before the year, then before the month, then the day itself.
    const int y = year - 1;
    // y counts the full years before this one, and the y/4, y/100 and y/400 terms add their leap
    // days. For 1 January of year 1, y is 0, so the result is 0 + 0 + 1 = 1.
    std::int32_t days = y * 365 + y / 4 - y / 100 + y / 400;
    static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The leap day is added only for months after February.
    days += kBefore[(month - 1) % 12] + (leap && month > 2 ? 1 : 0);
    return days + day;
}
