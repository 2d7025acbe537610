// performance/ratings_page.h — what the two rated pages (startup tuner, service manager) share: the
// stars of a rating, the average in the user's number format, the rating request's first lines and the
// placeholder filling of their texts.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "performance/ratings_format.h"
#include "platform/graphics/bitmap32.h"

class Button;
class Canvas;
class ModulePage;
class RatingsClient;
struct OperationHooks;
enum class RatingKind;
struct RatingFileDownload;

// Every place of `placeholder`, letters a-z without case, replaced by `value`.
[[nodiscard]] std::wstring ReplaceAllNoCase(std::wstring text,
                                            std::wstring_view placeholder,
                                            std::wstring_view value);
// The average with two decimals in the user's number format.
[[nodiscard]] std::wstring AverageText(float average);
// The program was started to write its design texts (-SAVE): nothing is downloaded then.
[[nodiscard]] bool IsSaveCommandLine();
// The rating request's first lines as this program sends them.
[[nodiscard]] RatingRequestHeader MakeRatingRequestHeader(HKEY machineIdRoot,
                                                          const std::wstring& cryptographyKey,
                                                          const std::wstring& preloadingKey,
                                                          HKEY productRoot,
                                                          const std::wstring& productKey);

// The ratings client of a page: the proxy of the options under the product key, the server (empty: the
// program's) and the folder of the rating files.
[[nodiscard]] RatingsClient MakeRatingsClient(HKEY productRoot,
                                              const std::wstring& productKey,
                                              const std::wstring& serverBase,
                                              const std::wstring& dataFolder);
// Downloads the page's rating file while the abort button is shown; a click on it (which sets `aborted`)
// ends the download at its next step.
RatingFileDownload DownloadWithAbortButton(RatingsClient& ratings,
                                           RatingKind kind,
                                           Button& abort,
                                           bool& aborted);
// Tells the user why a download failed (unless the options hide download errors); `fileName` names the
// rating file in the message when it could not replace the old one.
void TellDownloadProblem(const ModulePage& page,
                         const RatingFileDownload& result,
                         const wchar_t* fileName,
                         bool hideErrors);
// Sends one rating and tells the user the server's answer (nothing while another request waits).
void SendRatingAndTell(const ModulePage& page,
                       RatingsClient& ratings,
                       RatingKind kind,
                       const std::wstring& text);

// The star pictures of <program folder>\skins: empty, half, full.
struct RatingStars {
    Bitmap32 picture[3];
    void Load();
};
// Five stars from x (star k full when the average reaches k, half when it reaches k - 0.5), then at
// x + 84 the average and the votes ("3,10 (52 Stimmen)") up to `right`.
void DrawRatingStars(Canvas& canvas,
                     const RatingStars& stars,
                     int x,
                     int top,
                     int height,
                     int right,
                     float average,
                     std::int32_t count);
