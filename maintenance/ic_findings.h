// maintenance/ic_findings.h — what the internet cleaner finds: the browsers, the kinds of trace,
// one record per finding, and the list the engine fills for the page to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tree_list/tree_model.h"

enum TBrowserType : std::uint8_t {
    bt_ie = 0,  // Internet Explorer and the Windows history
    bt_opera = 1,
    bt_FireFox = 2,
    bt_Chrome = 3,
    bt_Safari = 4,
    bt_Any = 5,  // all browsers in counts; no finding carries it
};

// Kinds of finding (`Typ`).
inline constexpr std::int32_t kIcCache = 1;
inline constexpr std::int32_t kIcCookies = 2;
inline constexpr std::int32_t kIcHistory = 3;
inline constexpr std::int32_t kIcOther = 4;
inline constexpr std::int32_t kIcWindowsHistory = 5;

struct TTreeData_IC {
    TBrowserType BrowserTyp = bt_ie;
    std::int32_t Typ = 0;
    std::int64_t Size = 0;  // bytes; a file that vanished counts 0, never -1
    bool Deleted = false;
    std::int32_t ImageIndex = -1;
    std::wstring Display;
    std::wstring Details;
    std::wstring FullPath;  // not empty: a file finding
    std::wstring URL;       // URL-cache entries
    // Database findings: the database file, one text shared by all rows of a database; null otherwise.
    std::shared_ptr<const std::wstring> DBFile;
    std::int64_t DBKey = 0;  // database findings: the row's id (rowid)
};

// The findings' compares read only the two findings: long lists sort gathered.
template <>
struct TreeSortsRecordsApart<TTreeData_IC> : std::true_type {};

// The page's list: one top-level node with a check box per finding.
using IcFindings = TreeModel<TTreeData_IC>;
using IcNode = IcFindings::Node;

// Why a browser, or one of its databases, was left alone; the page tells the user.
struct IcBrowserIssue {
    enum Kind : std::uint8_t {
        kRunning,        // the browser runs and holds its files open
        kDatabaseError,  // a database could not be read or changed; it was left as it was
    };
    TBrowserType browser = bt_ie;
    Kind kind = kRunning;
    std::wstring file;
    std::wstring message;
};
