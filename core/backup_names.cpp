#include "core/backup_names.h"

#include "core/strings.h"

std::wstring BackupFileNameAt(std::wstring_view folder, std::wstring_view module, const BackupTime& time) {
    std::wstring name(folder);
    name += L"\\";
    name += module;
    name += L"_" + IntToZeroPadded(time.year, 4);
    for (int part : {time.month, time.day, time.hour, time.minute, time.second})
        name += L"_" + IntToZeroPadded(part, 2);
    name += L"_" + IntToZeroPadded(time.milliseconds, 3) + L".reg";
    return name;
}

std::wstring BackupSiblingName(std::wstring_view regFile, std::wstring_view extension) {
    std::wstring name(regFile);
    for (size_t i = 0; i + 4 <= name.size(); ++i) {
        const std::wstring_view part = std::wstring_view(name).substr(i, 4);
        if (part[0] == L'.' && (part[1] | 0x20) == L'r' && (part[2] | 0x20) == L'e' &&
            (part[3] | 0x20) == L'g') {
            name.replace(i, 4, L"." + std::wstring(extension));
            break;
        }
    }
    return name;
}

bool IsValidSavedFileKey(std::wstring_view key) {
    if (key.empty() || key.find_first_of(L".\\/:=[]\r\n") != std::wstring_view::npos)
        return false;
    std::wstring upper(key);
    for (wchar_t& c : upper)
        c = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    return upper != L"FILECOUNT";
}

std::wstring BackupUserNameFrom(std::wstring_view userName) {
    if (userName.size() <= 2)
        return L"Default";
    const wchar_t first = userName[0];
    const bool letter = (first >= L'A' && first <= L'Z') || (first >= L'a' && first <= L'z');
    return letter ? std::wstring(userName) : L"Default";
}
