/*
 * Maps a requested face name to a face that is installed. GDI enumerates the installed families
 * once per process into a case-insensitive set. Each answer is then stored in a map guarded by a
 * mutex. An installed name maps to itself. A known name that is missing gets the first installed
 * candidate from a fixed table. Any other name comes back unchanged.
 */
#include "platform/graphics/font_faces.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <set>

namespace {

// Orders names with lstrcmpiW, so sets and maps using it treat "tahoma" and "Tahoma" as the same
// key.
struct LessNoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return ::lstrcmpiW(a.c_str(), b.c_str()) < 0;
    }
};

// Called by EnumFontFamiliesExW once per face it reports, with the set passed through the LPARAM.
// A family can be reported more than once; the set keeps one copy. Returning 1 lets enumeration
// continue.
int CALLBACK AddFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM p) {
    try {
        reinterpret_cast<std::set<std::wstring, LessNoCase>*>(p)->insert(lf->lfFaceName);
        return 1;
    } catch (...) {  // out of memory: stop enumerating, never unwind into GDI
        return 0;
    }
}

const std::set<std::wstring, LessNoCase>& InstalledFaces() {
    // A function-local static built once. Faces installed later in the run are never seen.
    static const std::set<std::wstring, LessNoCase> faces = [] {
        std::set<std::wstring, LessNoCase> found;
        HDC dc = ::GetDC(nullptr);
        LOGFONTW all = {};
        // DEFAULT_CHARSET with an empty face name asks for every family in every character set.
        all.lfCharSet = DEFAULT_CHARSET;
        ::EnumFontFamiliesExW(dc, &all, AddFace, reinterpret_cast<LPARAM>(&found), 0);
        ::ReleaseDC(nullptr, dc);
        return found;
    }();
    return faces;
}

}  // namespace

std::wstring ResolveFontFace(std::wstring_view face) {
    std::wstring name(face);
    // The lock is also held across the first call's font enumeration, so concurrent first callers
    // wait rather than enumerating twice.
    static std::mutex mutex;
    static std::map<std::wstring, std::wstring, LessNoCase> resolved;
    std::lock_guard lock(mutex);
    if (auto it = resolved.find(name); it != resolved.end())
        return it->second;
    const auto& installed = InstalledFaces();
    std::wstring result = name;
    if (!installed.contains(name)) {
        struct StandIn {
            const wchar_t* face;
            const wchar_t* candidates[3];
        };
        static const StandIn kStandIns[] = {
            {L"Tahoma", {L"Liberation Sans", L"DejaVu Sans", nullptr}},
            {L"Arial", {L"Liberation Sans", L"DejaVu Sans", nullptr}},
            {L"MS Sans Serif", {L"Liberation Sans", L"DejaVu Sans", nullptr}},
            {L"Microsoft Sans Serif", {L"Liberation Sans", L"DejaVu Sans", nullptr}},
            {L"Segoe UI", {L"Liberation Sans", L"DejaVu Sans", nullptr}},
            {L"Verdana", {L"DejaVu Sans", L"Liberation Sans", nullptr}},
            {L"Times New Roman", {L"Liberation Serif", L"DejaVu Serif", nullptr}},
            {L"Courier New", {L"Liberation Mono", L"DejaVu Sans Mono", nullptr}},
        };
        for (const StandIn& s : kStandIns) {
            // Rows match case-insensitively, and the first matching row decides; the outer break
            // stops the search whether or not a candidate was found.
            if (::lstrcmpiW(s.face, name.c_str()) != 0)
                continue;
            for (const wchar_t* c : s.candidates)
                if (c && installed.contains(c)) {
                    result = c;
                    break;
                }
            break;
        }
    }
    // Unchanged names are stored too, so a missing face costs one table search, not one per call.
    resolved.emplace(name, result);
    return result;
}
