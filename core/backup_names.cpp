/*
 * Builds and checks the names belonging to a backup, using only string work: the timestamped .reg
 * name, sibling names that swap the .reg extension for another, keys allowed for saved files, and
 * the user name written to the descriptor.
 */
#include "core/backup_names.h"

#include "core/strings.h"

std::wstring BackupFileNameAt(std::wstring_view folder, std::wstring_view module, const BackupTime& time) {
    std::wstring name(folder);
    name += L"\\";
    name += module;
    // Every part is zero-padded, so names sort by time. For example, month 3 gives "_03" and 7
    // milliseconds gives "_007".
    name += L"_" + IntToZeroPadded(time.year, 4);
    for (int part : {time.month, time.day, time.hour, time.minute, time.second})
        name += L"_" + IntToZeroPadded(part, 2);
    name += L"_" + IntToZeroPadded(time.milliseconds, 3) + L".reg";
    return name;
}

std::wstring BackupSiblingName(std::wstring_view regFile, std::wstring_view extension) {
    constexpr std::wstring_view kReg = L".reg";
    // Only the file's own extension: a ".reg" inside a folder name ("My.Registry", "x.reg\")
    // belongs to the folder.
    const bool ownExtension = regFile.size() >= kReg.size() &&
                              EqualsNoCaseAscii(regFile.substr(regFile.size() - kReg.size()), kReg);
    // "x.REG" with "ini" gives "x.ini". "C:\x.reg\f" has no such ending, so it gives
    // "C:\x.reg\f.ini".
    std::wstring name(ownExtension ? regFile.substr(0, regFile.size() - kReg.size()) : regFile);
    name += L'.';
    name += extension;
    return name;
}

bool IsValidSavedFileKey(std::wstring_view key) {
    if (key.empty() || key.find_first_of(L".\\/:=[]\r\n") != std::wstring_view::npos)
        return false;
    // The check ignores case and applies only to ASCII letters, so "filecount" is also refused.
    return !EqualsNoCaseAscii(key, L"FILECOUNT");
}

std::wstring BackupUserNameFrom(std::wstring_view userName) {
    // "ab" gives "Default", and "7user" gives "Default" at the check below.
    if (userName.size() <= 2)
        return L"Default";
    const wchar_t first = userName[0];
    const bool letter = (first >= L'A' && first <= L'Z') || (first >= L'a' && first <= L'z');
    return letter ? std::wstring(userName) : L"Default";
}
