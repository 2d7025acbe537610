// core/backup_names.h — names of a backup's files: `<module>_<timestamp>.reg`, the descriptor
// `<base>.ini` and saved file copies `<base>.<key>`, and the user name recorded with it. Pure.
#pragma once

#include <string>
#include <string_view>

struct BackupTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// folder + "\" + module + "_" + yyyy_mm_dd_hh_nn_ss_zzz + ".reg".
[[nodiscard]] std::wstring BackupFileNameAt(std::wstring_view folder,
                                            std::wstring_view module,
                                            const BackupTime& time);

// The .reg name with its own extension ".reg" (any case) replaced by "." + extension; a ".reg"
// elsewhere in the path (a folder "My.Registry" or "x.reg\") stays. A name without that extension
// gets "." + extension appended, so a sibling never overwrites the file it belongs to.
[[nodiscard]] std::wstring BackupSiblingName(std::wstring_view regFile, std::wstring_view extension);

// True when `key` can name a saved file: not empty, not "FileCount", and free of characters that
// would break the copy's name or the descriptor line (". \ / : = [ ]" and line breaks).
[[nodiscard]] bool IsValidSavedFileKey(std::wstring_view key);

// The user name recorded in a descriptor: "Default" for names of 2 characters or fewer and for
// names whose first character is not a letter A to Z (either case).
[[nodiscard]] std::wstring BackupUserNameFrom(std::wstring_view userName);
