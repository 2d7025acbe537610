// performance/ratings_page.cpp — the parts the rated pages share.
#include "performance/ratings_page.h"

#include <shellapi.h>

#include <cstdio>

#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/trim.h"
#include "interface_kit/help_links.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/messages.h"
#include "performance/ratings_client.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/image_decode.h"
#include "shell/module_page.h"

namespace {

// Gives the running Windows version as "major.minor" for the request's OS field, e.g. "6.1". If
// GetVersionExW fails, the zeroed struct yields "0.0".
std::wstring OsVersionText() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&info);
#pragma GCC diagnostic pop
    return std::to_wstring(info.dwMajorVersion) + L"." + std::to_wstring(info.dwMinorVersion);
}

}  // namespace

// Every place of `placeholder`, letters a-z without case, replaced by `value`.
std::wstring ReplaceAllNoCase(std::wstring text, std::wstring_view placeholder, std::wstring_view value) {
    // An empty placeholder would be found at every position and the loop would never end.
    if (placeholder.empty())
        return text;
    const std::wstring upperPlaceholder = UpperAscii(placeholder);
    std::size_t from = 0;
    while (true) {
        // The uppercase copy is rebuilt each round because `text` has changed. Positions found in
        // it are applied to `text`, so both must line up character for character.
        const std::wstring upper = UpperAscii(text);
        const std::size_t at = upper.find(upperPlaceholder, from);
        if (at == std::wstring::npos)
            return text;
        text.replace(at, placeholder.size(), value);
        // The search resumes after the inserted value, so a value that itself contains the
        // placeholder is not replaced again.
        from = at + value.size();
    }
}

std::wstring AverageText(float average) {
    wchar_t plain[32] = {};
    // The number is first printed with a dot, e.g. 3.1f as "3.10". GetNumberFormatW then rewrites
    // it with the user's separators, such as "3,10". If that fails, the dotted text is returned.
    std::swprintf(plain, 32, L"%.2f", static_cast<double>(average));
    wchar_t local[64] = {};
    NUMBERFMTW format{};
    wchar_t decimal[8] = L".", thousand[8] = L",";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, 8);
    format.NumDigits = 2;
    format.Grouping = 3;
    format.lpDecimalSep = decimal;
    format.lpThousandSep = thousand;
    if (GetNumberFormatW(LOCALE_USER_DEFAULT, 0, plain, &format, local, 64) > 0)
        return local;
    return plain;
}

// The program was started to write its design texts (-SAVE): nothing is downloaded then.
bool IsSaveCommandLine() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    // Only the first argument after the program name is checked, in ASCII uppercase, so "-save"
    // also counts.
    const bool save = arguments && count > 1 && UpperAscii(arguments[1]) == L"-SAVE";
    // CommandLineToArgvW returns one block that must be freed with LocalFree.
    if (arguments)
        LocalFree(arguments);
    return save;
}

RatingRequestHeader MakeRatingRequestHeader(HKEY machineIdRoot,
                                            const std::wstring& cryptographyKey,
                                            const std::wstring& preloadingKey,
                                            HKEY productRoot,
                                            const std::wstring& productKey) {
    RatingRequestHeader header;
    header.uniqueId = RatingMachineId(machineIdRoot, cryptographyKey, preloadingKey);
    header.version = kProductVersion;
    header.language = LowerAscii(GetLanguageLocaleCode());
    // Language and country codes are joined and lowered, e.g. "de" and "DE" give "de-de".
    header.sysLanguage = Trim(LowerAscii(GetUserLanguageCode() + L"-" + GetUserCountryCode()));
    header.partnerId = RegReadInteger(productRoot, productKey, L"PartnerID");
    header.os = OsVersionText();
    return header;
}

void RatingStars::Load() {
    // Indices 0, 1 and 2 must stay empty, half and full, because DrawRatingStars picks the
    // pictures in that order.
    picture[0] = LoadPictureOrBlank(gProgramFolder + L"\\skins\\star_empty.png");
    picture[1] = LoadPictureOrBlank(gProgramFolder + L"\\skins\\star_half.png");
    picture[2] = LoadPictureOrBlank(gProgramFolder + L"\\skins\\star_full.png");
}

void DrawRatingStars(Canvas& canvas,
                     const RatingStars& stars,
                     int x,
                     int top,
                     int height,
                     int right,
                     float average,
                     std::int32_t count) {
    const double value = average;
    for (int k = 1; k <= 5; ++k) {
        // For an average of 3.6, stars 1 to 3 are full, star 4 is half (3.6 >= 3.5) and star 5 is
        // empty.
        const Bitmap32& star = stars.picture[value >= k ? 2 : (value >= k - 0.5 ? 1 : 0)];
        // A picture of zero width is skipped, which leaves its 16-pixel slot blank. Stars are
        // centred vertically in `height`.
        if (star.Width() > 0)
            canvas.Draw(x + (k - 1) * 16, top + (height - 16) / 2, star);
    }
    const std::wstring text =
        AverageText(average) + L" (" + std::to_wstring(count) + L" " + MESSAGE_SM_TREE_VOTES + L")";
    // Five 16-pixel stars take 80 pixels, so the text starts at x + 84. Its width is clamped to 0
    // when `right` lies left of that point.
    canvas.DrawText({x + 84, top, std::max(0, right - x - 84), height}, text,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

RatingsClient MakeRatingsClient(HKEY productRoot,
                                const std::wstring& productKey,
                                const std::wstring& serverBase,
                                const std::wstring& dataFolder) {
    HttpSettings http = ReadProxySettings(productRoot, productKey + L"\\Options");
    // An empty serverBase keeps the server from the stored settings.
    if (!serverBase.empty())
        http.serverBase = serverBase;
    return RatingsClient(std::move(http), dataFolder, productRoot, productKey);
}

RatingFileDownload DownloadWithAbortButton(RatingsClient& ratings,
                                           RatingKind kind,
                                           Button& abort,
                                           bool& aborted) {
    // Pending messages run before and after showing the button, so it is painted before the
    // blocking download begins.
    ProcessPendingMessages();
    abort.SetVisible(true);
    abort.SetEnabled(true);
    // Reset so that a click during an earlier download does not end this one.
    aborted = false;
    ProcessPendingMessages();
    OperationHooks hooks;
    // Runs after each step. Pumping messages lets the button's click handler set `aborted`, and
    // returning false ends the download.
    hooks.continueAfterStep = [&aborted] {
        ProcessPendingMessages();
        return !aborted;
    };
    RatingFileDownload result = ratings.DownloadRatingFile(kind, hooks);
    abort.SetVisible(false);
    return result;
}

void TellDownloadProblem(const ModulePage& page,
                         const RatingFileDownload& result,
                         const wchar_t* fileName,
                         bool hideErrors) {
    if (result.download.ok) {
        // A failed rename is reported even when download errors are hidden.
        if (result.renameFailed)
            page.ShowError(L"Error renaming/changing " + std::wstring(fileName) + L"!");
    } else if (!hideErrors) {
        page.ShowError(MESSAGE_ERROR_DOWNLOAD + L"\r\nFile: " + result.newFile + L"\r\nCode: " +
                       std::to_wstring(result.download.code) + L"\r\nReason: " + result.download.reason);
    }
}

void SendRatingAndTell(const ModulePage& page,
                       RatingsClient& ratings,
                       RatingKind kind,
                       const std::wstring& text) {
    OperationHooks hooks;
    // Keeps the window responsive while sending. This hook never stops the request.
    hooks.continueAfterStep = [] {
        ProcessPendingMessages();
        return true;
    };
    const RatingRequestResult result = ratings.SendRating(kind, text, hooks);
    if (result.busy)
        return;
    // A failed transport is reported with its code and reason. Only a completed request reaches
    // the server's answer.
    if (!result.download.ok) {
        page.ShowError(MESSAGE_RATINGDIALOG_ERROR + L"\r\nCode: " + std::to_wstring(result.download.code) +
                       L"\r\nReason: " + result.download.reason);
        return;
    }
    switch (result.answer) {
        case RatingAnswer::Accepted:
            page.ShowInfo(MESSAGEHTML_RATINGDIALOG_ERROR200);
            break;
        case RatingAnswer::AlreadyRated:
            page.ShowWarning(MESSAGEHTML_RATINGDIALOG_ERROR300);
            break;
        case RatingAnswer::ServerError:
            page.ShowError(MESSAGEHTML_RATINGDIALOG_ERROR500);
            break;
        // A reply with no recognised code shows nothing.
        case RatingAnswer::None:
            break;
    }
}
