// performance/ratings_format.h — the community ratings: the lines of data\startup.dat and
// data\services.dat, the text of a rating request with its Base64 form, and the server's answer.
// Pure; the files' bytes are decoded by ratings_client.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One usable line of startup.dat: md5;company;exe;filedesc;count;average.
struct StartupRating {
    std::wstring md5;
    std::wstring company;
    std::wstring exe;
    std::wstring filedesc;
    std::int32_t count = 0;
    float average = 0.0f;
};

// One usable line of services.dat: NAME;count;average.
struct ServiceRating {
    std::wstring name;
    std::int32_t count = 0;
    float average = 0.0f;
};

// The count field: a decimal integer (blanks around it allowed); anything else is 0.
[[nodiscard]] std::int32_t ParseRatingCount(std::wstring_view text);
// The average field: a decimal number with "." whatever the locale (anything else is 0), taken as
// a 32-bit float and rounded to hundredths (halves away from zero) on that 32-bit value, so 4.995
// becomes 4.99 and 1.456 becomes 1.46.
[[nodiscard]] float ParseRatingAverage(std::wstring_view text);

// A line split at its first `separators` semicolons: the text fields, then the count (between the
// last two) and the average (the rest). nullopt when the line has fewer semicolons.
[[nodiscard]] std::optional<StartupRating> ParseStartupRatingLine(std::wstring_view line);
[[nodiscard]] std::optional<ServiceRating> ParseServiceRatingLine(std::wstring_view line);
// The usable lines (count >= 3, average > 0, services also with a name) of a decoded file, in file
// order; lines end at CR LF, LF or CR.
[[nodiscard]] std::vector<StartupRating> ParseStartupRatings(std::wstring_view text);
[[nodiscard]] std::vector<ServiceRating> ParseServiceRatings(std::wstring_view text);

// What every rating request carries before the rated object.
struct RatingRequestHeader {
    std::wstring uniqueId;
    std::wstring version;      // the product version
    std::wstring language;     // "de-de"
    std::wstring sysLanguage;  // "en-us"
    std::int32_t partnerId = 0;
    std::wstring os;  // "6.1"
};
// The request text: one "&*field=value" per line, CR LF after each, except that the last object
// field and "&*Rating=n" stand on one line. The md5 field is sent empty when a company is known.
[[nodiscard]] std::wstring StartupRatingText(const RatingRequestHeader& header,
                                             std::wstring_view exeName,
                                             std::wstring_view company,
                                             std::wstring_view fileDesc,
                                             std::wstring_view md5,
                                             int rating);
[[nodiscard]] std::wstring ServiceRatingText(const RatingRequestHeader& header,
                                             std::wstring_view serviceId,
                                             std::wstring_view displayName,
                                             int rating);

// RFC 4648 Base64 with "=" padding and no line breaks.
[[nodiscard]] std::string Base64Encode(std::span<const std::uint8_t> bytes);

enum class RatingAnswer {
    None,          // anything else: nothing is shown
    Accepted,      // "200"
    AlreadyRated,  // "300"
    ServerError,   // "500"
};
// The answer named by the first line of the server's reply (trimmed, case ignored).
[[nodiscard]] RatingAnswer ParseRatingAnswer(std::wstring_view reply);

// Days since 1 January of year 1, that day counting as 1 (proleptic Gregorian), as
// LastDownload_ST and LastDownload_SM store them.
[[nodiscard]] std::int32_t DayNumber(int year, int month, int day);
