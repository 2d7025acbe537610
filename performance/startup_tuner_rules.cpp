// performance/startup_tuner_rules.cpp — the startup tuner's window-free parts: file digests and the
// community ratings laid onto the rows.
// filter and counters, the verdict, the changes through the page's backup, the rating download and
// the online rating.
#include "performance/startup_tuner_page.h"

#include <windows.h>

#include <shellapi.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstdio>

#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/strings_win.h"
#include "core/trim.h"
#include "core/wow64.h"
#include "interface_kit/help_links.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "performance/rate_online_dialog.h"
#include "performance/ratings_page.h"
#include "performance/startup_tuner_dialogs.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/icon_bitmap.h"
#include "platform/graphics/image_decode.h"
#include "shell/live_settings.h"
#include "shell/page_layout.h"
#include "shell/shell_services.h"

namespace {

// Used to require a folder part before the file name is cut from a full path.
bool ContainsBackslash(const std::wstring& text) {
    return text.find(L'\\') != std::wstring::npos;
}

}  // namespace

// Returns the file's MD5 as 32 upper-case hex digits, or an empty string when the file cannot be
// opened, the provider or hash cannot be made, hashing fails or the digest is not 16 bytes. The
// file is read in 64 KB blocks until ReadFile returns no bytes; each digest byte becomes two
// digits, high nibble first, so 0x3F gives "3F".
std::string FileMd5Hex(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string result;
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
        std::vector<BYTE> buffer(1 << 16);
        DWORD read = 0;
        bool ok = true;
        while (ok && ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
               read > 0)
            ok = CryptHashData(hash, buffer.data(), read, 0) != FALSE;
        BYTE digest[16] = {};
        DWORD size = sizeof(digest);
        if (ok && CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0) && size == 16) {
            static const char kHex[] = "0123456789ABCDEF";
            for (BYTE b : digest) {
                result += kHex[b >> 4];
                result += kHex[b & 15];
            }
        }
    }
    // Only the handles actually obtained are released, in reverse order; the file is closed on
    // every path past a successful open.
    if (hash)
        CryptDestroyHash(hash);
    if (provider)
        CryptReleaseContext(provider, 0);
    CloseHandle(file);
    return result;
}

// Two passes: first each touchable row's rating fields are reset and its executable name, and its
// MD5 when no company is known, are filled in; then every rating is tested against every row. A
// match needs the same executable name (ASCII case ignored) plus the same MD5 when the row has
// one, otherwise the same non-empty company. The result counts rating-row matches, so a row
// matched by two ratings counts twice and keeps the later rating's values.
int ApplyStartupRatings(TAutoStartManager::Model& rows, const std::vector<StartupRating>& ratings) {
    rows.ForEach([](TAutoStartManager::Node& node) {
        TTreeData_Autostart& row = node.Data;
        if (row.Untouchable)
            return;
        row.MD5.clear();
        row.Community_count = 0;
        row.Community_average = 0.0f;
        row.RealFile_ExePart.clear();
        // The name is cut only from an existing file whose path has a folder: "C:\Apps\tool.exe"
        // gives "tool.exe".
        if (!row.RealFile_Full.empty() && row.RealFile_Exists && ContainsBackslash(row.RealFile_Full))
            row.RealFile_ExePart = ExtractAfterLastChar(row.RealFile_Full, L'\\');
        // Only rows without a company are hashed, since those are matched by digest; redirection
        // stays off for both the existence test and the read, so the path is looked up without
        // WOW64 file-system redirection.
        if (row.FileCompany.empty() && !row.RealFile_Full.empty()) {
            Wow64RedirectionOff redirection;
            if (FileExists(row.RealFile_Full))
                row.MD5 = FileMd5Hex(row.RealFile_Full);
        }
    });
    int matches = 0;
    for (const StartupRating& rating : ratings) {
        rows.ForEach([&](TAutoStartManager::Node& node) {
            TTreeData_Autostart& row = node.Data;
            if (row.Untouchable || !EqualsNoCaseAscii(rating.exe, row.RealFile_ExePart))
                return;
            bool match = false;
            // The digest is ASCII hex, so widening each char gives the wide string compared with
            // the rating's.
            if (!row.MD5.empty())
                match = EqualsNoCaseAscii(rating.md5, std::wstring(row.MD5.begin(), row.MD5.end()));
            else
                match = !row.FileCompany.empty() && !rating.company.empty() &&
                        EqualsNoCaseAscii(rating.company, row.FileCompany);
            if (!match)
                return;
            row.Community_count = rating.count;
            row.Community_average = rating.average;
            ++matches;
        });
    }
    return matches;
}
