/*
 * Exercises the drive cleaner's pure rules with table-driven doctest cases: wildcard and mask-list
 * matching, the built-in groups of the whole-drive scan, category masks and their pre-upper-case
 * filter, refusal of over-broad user masks, extensions and folders of a path, exceptions, path
 * macros and profile names. Most cases are arrays of input and expected result walked in a loop.
 * CAPTURE records the inputs so a failing row can be identified. The tests pass texts already
 * upper-cased wherever the rules expect that, and one loop checks that the cheap prefilter never
 * rejects a name that the full category match accepts.
 */
#include "maintenance/drive_cleaner_rules.h"

#include <doctest/doctest.h>

// A star may take nothing, so ".TMP" matches "*.TMP". In "A.TMP.TMP" the star must end up taking
// "A.TMP", so a later mask part can still match. The long "*A*A*A*A*C" row fails on its final "C"
// and checks that many stars do not make the cost explode.
TEST_CASE("wildcard matching") {
    struct Case {
        std::wstring_view name, mask;
        bool match;
    };
    const Case cases[] = {
        {L"A.TMP", L"*.TMP", true},
        {L".TMP", L"*.TMP", true},  // a star takes nothing
        {L"A.TMPL", L"*.TMP", false},
        {L"A.TMP.TMP", L"*.TMP", true},  // backtracking to the last star
        {L"A.BA~", L"*.??~", true},
        {L"A.BAK~", L"*.??~", false},
        {L"A.~X", L"*.~*", true},
        {L"A~.TXT", L"*~.*", true},
        {L"ANYTHING", L"*", true},
        {L"", L"*", true},
        {L"", L"?", false},
        {L"AB", L"?", false},
        {L"A", L"?", true},
        {L"X.$$$", L"*.$$$", true},
        {L"FILE0001.CHK", L"FILE*.CHK", true},
        {L"FILE.CHKX", L"FILE*.CHK", false},
        {L"AAAAAAAAAAAAAAAAAAAAAAAAB", L"*A*A*A*A*C", false},  // no blow-up on many stars
        {L"A.B", L"**", true},
        {L"A.B", L"*.*", true},
        {L"NOPOINT", L"*.*", false},  // as a wildcard; category masks treat *.* as "every file"
        {L"A.B", L"?*.*", true},
        {L".B", L"?*.*", false},
        {L"a.tmp", L"*.TMP", false},  // callers upper-case
    };
    // Each wide character is narrowed to a char for doctest's output, which reads correctly only
    // for the ASCII texts used here.
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name.begin(), c.name.end()));
        CAPTURE(std::string(c.mask.begin(), c.mask.end()));
        CHECK(MatchesWildcard(c.name, c.mask) == c.match);
    }
}

TEST_CASE("mask lists: wildcards on the name, plain masks as exact names or paths") {
    // The order of the masks matters: "FILE1.TMP" is taken by index 0 ("*.TMP") before "FILE?.TMP"
    // is tried. "C:\X\A.DAT" does not start with a star, so it can only equal the whole path.
    const std::vector<std::wstring> masks = {L"*.TMP", L"FILE?.TMP", L"C:\\X\\A.DAT", L"THUMBS.DB"};
    struct Case {
        std::wstring_view name, path;
        int index;
    };
    const Case cases[] = {
        {L"A.TMP", L"C:\\A.TMP", 0},
        {L"FILE1.TMP", L"C:\\FILE1.TMP", 0},  // the wildcard comes first
        {L"FILE?.TMP", L"C:\\FILE?.TMP", 0},
        {L"A.DAT", L"C:\\X\\A.DAT", 2},
        {L"A.DAT", L"C:\\Y\\A.DAT", -1},
        {L"THUMBS.DB", L"D:\\P\\THUMBS.DB", 3},
        {L"THUMBS.DB2", L"D:\\P\\THUMBS.DB2", -1},
    };
    for (const Case& c : cases)
        CHECK(MatchMaskList(c.name, c.path, masks) == c.index);

    // A mask that does not begin with "*" is compared as literal text, so "?" here is not a
    // wildcard and "FILE1.TMP" is not matched.
    const std::vector<std::wstring> userMasks = {L"FILE?.TMP"};
    CHECK(MatchMaskList(L"FILE1.TMP", L"C:\\FILE1.TMP", userMasks) == -1);  // not a wildcard
    // The empty first mask stops the search, so the "*.TMP" after it is never reached.
    CHECK(MatchMaskList(L"A.TMP", L"C:\\A.TMP", {L"", L"*.TMP"}) == -1);    // an empty mask ends the list
    CHECK(MatchMaskList(L"A.TMP", L"C:\\A.TMP", {}) == -1);
}

TEST_CASE("the built-in groups of the whole-drive scan") {
    // The path is built as "C:\" plus the name, so a plain mask in a group could also match by its
    // full path. Any index of zero or more counts as a hit.
    auto group = [](std::wstring_view name, const std::vector<std::wstring>& masks) {
        return MatchMaskList(name, std::wstring(L"C:\\") + std::wstring(name), masks) >= 0;
    };
    CHECK(group(L"X.TMP", ManualScanMaskTables::Tmp()));
    CHECK(group(L"X._MP", ManualScanMaskTables::Tmp()));
    CHECK(group(L"X.WBK", ManualScanMaskTables::Backup()));
    CHECK(group(L"A.BA~", ManualScanMaskTables::Backup2()));
    // A name with three characters between the point and the tilde must stay out of this group.
    CHECK_FALSE(group(L"A.BAK~", ManualScanMaskTables::Backup2()));
    CHECK(group(L"THUMBS.DB", ManualScanMaskTables::ThumbsDb()));
    CHECK(group(L"MSCREATE.DIR", ManualScanMaskTables::Useless()));
    CHECK(group(L"SETUP.$$$", ManualScanMaskTables::Useless()));
    CHECK_FALSE(group(L"REPORT.DOC", ManualScanMaskTables::Tmp()));
}

TEST_CASE("category masks take every file for * and *.*, else the long name's wildcard") {
    // As a plain wildcard, "*.*" rejects "NOPOINT", but as a category mask it takes every file.
    CHECK(MatchesCategoryMask(L"NOPOINT", L"*.*"));
    CHECK(MatchesCategoryMask(L"NOPOINT", L"*"));
    CHECK(MatchesCategoryMask(L"A.LOG", L"*.LOG"));
    CHECK_FALSE(MatchesCategoryMask(L"REPORT.TMPL", L"*.TMP"));
    CHECK(MatchesCategoryMask(L"THUMBCACHE_32.DB", L"THUMBCACHE_*.DB"));
}

// The prefilter looks only at what follows the mask's last star. So "x.chk" passes for
// "FILE*.CHK", and the wildcard later rejects its start.
TEST_CASE("names are turned away before upper-casing only when the mask could never take them") {
    struct Case {
        std::wstring_view name, mask;
        bool mayMatch;
    };
    const Case cases[] = {
        {L"a.tmp", L"*.TMP", true},
        {L"A.Tmp", L"*.TMP", true},
        {L"a.tmpl", L"*.TMP", false},
        {L"a.txt", L"*.TMP", false},
        {L"tmp", L"*.TMP", false},  // shorter than the ending
        {L"anything", L"*.*", true},
        {L"nopoint", L"*", true},
        {L"file0001.chk", L"FILE*.CHK", true},
        {L"x.chk", L"FILE*.CHK", true},  // the beginning is left to the wildcard
        {L"a.ba~", L"*.??~", true},
        {L"a.bak", L"*.??~", false},
        {L"a.log\u0131", L"*.LOGI", true},  // a letter beyond ASCII: the system's folding decides
        {L"\u00e4.tmp", L"*.TMP", true},
        {L"a.t\u00e4", L"*.T\u00c4", true},
        {L"a.ta", L"*.T\u00c4", false},       // an ASCII letter never folds beyond ASCII
        {L"a.x\u00e4", L"*.T\u00c4", false},  // an ASCII letter there differs, whatever the rest
        {L"thumbs.db", L"THUMBS.DB", true},   // no star: always the full match
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name.begin(), c.name.end()));
        CAPTURE(std::string(c.mask.begin(), c.mask.end()));
        CHECK(MayMatchCategoryMask(c.name, c.mask) == c.mayMatch);
        // Only ASCII letters are upper-cased here. Whenever the full match on that text succeeds,
        // the prefilter must have said yes too, so the prefilter never drops a real match.
        std::wstring upper(c.name);
        for (wchar_t& ch : upper)
            ch = ch >= L'a' && ch <= L'z' ? static_cast<wchar_t>(ch - L'a' + L'A') : ch;
        if (MatchesCategoryMask(upper, c.mask))
            CHECK(MayMatchCategoryMask(c.name, c.mask));
    }
}

// Blank and all-wildcard masks are refused. Any literal character, even "~" or "$", makes a mask
// acceptable.
TEST_CASE("user masks that name nothing of their own are refused") {
    struct Case {
        std::wstring_view mask;
        bool tooBroad;
    };
    const Case cases[] = {
        {L"*", true},     {L"*.*", true},    {L"**", true},         {L"?*.*", true}, {L"*.?", true},
        {L"", true},      {L"  ", true},     {L"*.TMP", false},     {L"A*", false},  {L"FILE?.TMP", false},
        {L"*.~*", false}, {L"*.$$$", false}, {L"THUMBS.DB", false},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.mask.begin(), c.mask.end()));
        CHECK(IsTooBroadUserMask(c.mask) == c.tooBroad);
    }
}

// The extension starts after the last point, unless the first point is the name's first character.
// For "arch.tar." the final point does not count, so the text after the earlier point is kept:
// "tar.". For ".hidden" the leading point gives an empty extension.
TEST_CASE("finding fields from a path") {
    struct Case {
        std::wstring_view name, extension;
    };
    const Case cases[] = {
        {L"a.tmp", L"tmp"},
        {L"a.b.c", L"c"},
        {L".hidden", L""},
        {L"noext", L""},
        {L"a.", L""},
        {L"arch.tar.", L"tar."},
        {L"x.verylongext", L"verylongext"},
    };
    for (const Case& c : cases)
        CHECK(ExtensionOfName(c.name) == c.extension);
    // The folder is the text before the last backslash, without that backslash. A bare name gives
    // an empty folder.
    CHECK(FolderOfPath(L"C:\\T\\a.tmp") == L"C:\\T");
    CHECK(FolderOfPath(L"a.tmp").empty());
}

TEST_CASE("exceptions: folder texts anywhere in the path, files by name or path") {
    // The folder exception carries its own backslashes, so "\CACHE\" matches inside "\A\CACHE\X\"
    // but not inside "\CACHES\".
    const std::vector<std::wstring> folders = {L"\\CACHE\\"};
    CHECK_FALSE(IsFolderAllowedUpper(L"C:\\USERS\\A\\CACHE\\X\\", folders));
    CHECK(IsFolderAllowedUpper(L"C:\\USERS\\A\\CACHES\\", folders));
    CHECK(IsFolderAllowedUpper(L"C:\\ANY\\", {}));
    // A file exception matches either by bare name (THUMBS.DB in any folder) or by exact full path
    // (A.TMP only under C:\X).
    const std::vector<std::wstring> files = {L"THUMBS.DB", L"C:\\X\\A.TMP"};
    CHECK(IsFileExceptedUpper(L"THUMBS.DB", L"D:\\Q\\THUMBS.DB", files));
    CHECK(IsFileExceptedUpper(L"A.TMP", L"C:\\X\\A.TMP", files));
    CHECK_FALSE(IsFileExceptedUpper(L"A.TMP", L"C:\\Y\\A.TMP", files));
}

TEST_CASE("path macros") {
    PathMacroValues v;
    v.localAppData = L"C:\\Users\\U1\\AppData\\Local";
    v.appData = L"C:\\Users\\U1\\AppData\\Roaming";
    v.windows = L"C:\\Windows";
    v.system = L"C:\\Windows\\system32";
    v.windowsTemp = L"C:\\Windows\\TEMP";
    v.userTemp = L"C:\\Users\\U1\\AppData\\Local\\Temp";
    struct Case {
        std::wstring_view in, out;
    };
    // Macro names are found without regard to case ("%localappdata%"), every occurrence is
    // replaced ("%WINDIR%" twice), and text with no macro comes back unchanged.
    const Case cases[] = {
        {L"%localappdata%\\X", L"C:\\Users\\U1\\AppData\\Local\\X"},
        {L"%APPDATA%\\Sun", L"C:\\Users\\U1\\AppData\\Roaming\\Sun"},
        {L"%SYSDIR%\\LogFiles", L"C:\\Windows\\system32\\LogFiles"},
        {L"%ROOTDRIVE%", L"C:"},
        {L"%ROOTDRIVE%\\FOUND.000", L"C:\\FOUND.000"},
        {L"%TEMPDIR_ALL%", L"C:\\Windows\\TEMP"},
        {L"%WINDIR%\\A;%WINDIR%\\B", L"C:\\Windows\\A;C:\\Windows\\B"},
        {L"D:\\Plain", L"D:\\Plain"},
    };
    for (const Case& c : cases)
        CHECK(ReplacePathMacros(c.in, v) == c.out);
    // A two-character value is at or below the three-character limit, so the whole result becomes
    // empty.
    v.userTemp = L"C:";  // too short: the entry is dropped, not widened to a drive
    CHECK(ReplacePathMacros(L"%TEMPDIR_USER%\\X", v).empty());
    // Every value is empty here, so a text that uses a macro yields an empty result.
    CHECK(ReplacePathMacros(L"%WINDIR%", PathMacroValues{}).empty());
}

TEST_CASE("profile parts and other profiles") {
    // The profiles folder is the part of the path above the user's folder, and the user is the
    // name under it. Both the newer and the older profile layouts are covered. "C:\Local" is too
    // short to hold either part.
    auto p = SplitLocalAppDataFolder(L"C:\\Users\\User1\\AppData\\Local\\");
    CHECK(p.profilesFolder == L"C:\\Users");
    CHECK(p.currentUser == L"User1");
    p = SplitLocalAppDataFolder(L"C:\\Documents and Settings\\Bob\\Local Settings\\Application Data");
    CHECK(p.profilesFolder == L"C:\\Documents and Settings");
    CHECK(p.currentUser == L"Bob");
    p = SplitLocalAppDataFolder(L"C:\\Local");
    CHECK(p.currentUser.empty());
    CHECK(p.profilesFolder.empty());
    // Only the first "\User1\" is replaced, and the comparison is exact, so "user1" in lower case
    // is left as it is.
    CHECK(ReplaceProfileName(L"C:\\Users\\User1\\AppData\\User1\\", L"User1", L"User2") ==
          L"C:\\Users\\User2\\AppData\\User1\\");
    CHECK(ReplaceProfileName(L"C:\\Users\\user1\\X\\", L"User1", L"User2") == L"C:\\Users\\user1\\X\\");
    CHECK(IsBracedFolderName(L"{1234-ABCD}"));
    CHECK_FALSE(IsBracedFolderName(L"{1234"));
    CHECK_FALSE(IsBracedFolderName(L"Package Cache"));
}
