/*
 * Keeps two lists of exception texts, files and folders, each free of duplicates ignoring case.
 * The lists are loaded from and saved to list files, and exchanged with the options dialog as one
 * list sorted by text. Matching reads only the upper-cased copies, so Rebuild_UpperCased_Ausnahmen
 * must run after the lists change before IsFolderAllowed or IsFileExceptedUpper reflect them.
 */
#include "maintenance/drive_cleaner_exceptions.h"

#include <algorithm>

#include "core/trim.h"
#include "maintenance/drive_cleaner_rules.h"
#include "maintenance/drive_cleaner_text.h"

bool DriveCleanerExceptions::Add_To_Ausnahmen(const std::wstring& text, std::vector<std::wstring>& list) {
    // The trimmed form decides emptiness and duplicates, but the text is stored as given.
    const std::wstring trimmed = Trim(text);
    if (trimmed.empty() || IndexOfIgnoreCase(trimmed, list) >= 0)
        return false;
    list.push_back(text);
    return true;
}

int DriveCleanerExceptions::IndexOfIgnoreCase(std::wstring_view text, const std::vector<std::wstring>& list) {
    const std::wstring upper = UpperCased(text);
    for (size_t i = 0; i < list.size(); ++i) {
        // Comparing lengths first avoids upper-casing entries that cannot match.
        if (list[i].size() == text.size() && UpperCased(list[i]) == upper)
            return static_cast<int>(i);
    }
    return -1;
}

void DriveCleanerExceptions::Load_AusnahmeListen_FromFiles(const std::wstring& filesList,
                                                           const std::wstring& foldersList) {
    std::vector<std::wstring> lines;
    Ausnahmen_Files.clear();
    ReadListFile(filesList, lines);
    for (const std::wstring& line : lines)
        Add_To_Ausnahmen(line, Ausnahmen_Files);
    Ausnahmen_Ordner.clear();
    ReadListFile(foldersList, lines);
    for (const std::wstring& line : lines)
        Add_To_Ausnahmen(line, Ausnahmen_Ordner);
}

bool DriveCleanerExceptions::Save_AusnahmeListen_ToFiles(const std::wstring& filesList,
                                                         const std::wstring& foldersList) const {
    const bool files = WriteListFile(filesList, Ausnahmen_Files);
    const bool folders = WriteListFile(foldersList, Ausnahmen_Ordner);
    // Both files are written even when the first write fails, because both calls run before the
    // results are combined.
    return files && folders;
}

std::vector<ExceptionItem> DriveCleanerExceptions::Items() const {
    std::vector<ExceptionItem> items;
    for (const std::wstring& file : Ausnahmen_Files)
        items.push_back({file, true});
    for (const std::wstring& folder : Ausnahmen_Ordner)
        items.push_back({folder, false});
    // stable_sort keeps files ahead of folders with the same text, and keeps each list's own order
    // among equal texts. The ordering compares raw wide characters, so it is case-sensitive.
    std::stable_sort(items.begin(), items.end(),
                     [](const ExceptionItem& a, const ExceptionItem& b) { return a.text < b.text; });
    return items;
}

void DriveCleanerExceptions::SetItems(const std::vector<ExceptionItem>& items) {
    Ausnahmen_Files.clear();
    Ausnahmen_Ordner.clear();
    // Duplicates within one list are dropped, but the same text can stay both as a file and as a
    // folder exception.
    for (const ExceptionItem& item : items)
        Add_To_Ausnahmen(item.text, item.isFile ? Ausnahmen_Files : Ausnahmen_Ordner);
}

void DriveCleanerExceptions::Rebuild_UpperCased_Ausnahmen() {
    UpperCased_Ausnahmen_Files.clear();
    for (const std::wstring& file : Ausnahmen_Files)
        UpperCased_Ausnahmen_Files.push_back(UpperCased(file));
    UpperCased_Ausnahmen_Ordner.clear();
    for (const std::wstring& folder : Ausnahmen_Ordner)
        UpperCased_Ausnahmen_Ordner.push_back(UpperCased(folder));
}

bool DriveCleanerExceptions::IsFolderAllowed(std::wstring_view path) const {
    // The path is upper-cased on every call. Callers that already hold an upper-cased path use
    // IsFolderAllowedUpper.
    return IsFolderAllowedUpper(UpperCased(path));
}

bool DriveCleanerExceptions::IsFolderAllowedUpper(std::wstring_view upperPath) const {
    return ::IsFolderAllowedUpper(upperPath, UpperCased_Ausnahmen_Ordner);
}

bool DriveCleanerExceptions::IsFileExceptedUpper(std::wstring_view upperName,
                                                 std::wstring_view upperPath) const {
    return ::IsFileExceptedUpper(upperName, upperPath, UpperCased_Ausnahmen_Files);
}
