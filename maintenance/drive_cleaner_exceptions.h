// maintenance/drive_cleaner_exceptions.h — the drive cleaner's two exception lists: files (a bare
// name such as THUMBS.DB, or a full path) and folders (any text occurring in a folder's path), their
// files data\DC-Files2.txt and data\DC-Folders2.txt, and the tests the search and deletion make.
// Matching ignores case through the upper-cased copies, which Rebuild_UpperCased_Ausnahmen renews.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One entry as the options dialog's list shows it.
struct ExceptionItem {
    std::wstring text;
    bool isFile = false;  // false: a folder exception
};

class DriveCleanerExceptions {
public:
    std::vector<std::wstring> Ausnahmen_Files;
    std::vector<std::wstring> Ausnahmen_Ordner;
    std::vector<std::wstring> UpperCased_Ausnahmen_Files;
    std::vector<std::wstring> UpperCased_Ausnahmen_Ordner;

    // Adds `text` as given; false when its trimmed form is empty or already in the list (ignoring case).
    static bool Add_To_Ausnahmen(const std::wstring& text, std::vector<std::wstring>& list);
    // Index of the first entry equal to `text` ignoring case; -1 when none.
    static int IndexOfIgnoreCase(std::wstring_view text, const std::vector<std::wstring>& list);

    // Empties both lists and fills them from the files, line by line through Add_To_Ausnahmen; a
    // missing file leaves its list empty.
    void Load_AusnahmeListen_FromFiles(const std::wstring& filesList, const std::wstring& foldersList);
    // Writes both lists, one entry per line (see WriteListFile); true when both were written.
    bool Save_AusnahmeListen_ToFiles(const std::wstring& filesList, const std::wstring& foldersList) const;

    // What the options dialog's list view shows (files and folders, sorted by text), and how it hands
    // its items back (both lists emptied and refilled through Add_To_Ausnahmen).
    std::vector<ExceptionItem> Items() const;
    void SetItems(const std::vector<ExceptionItem>& items);

    void Rebuild_UpperCased_Ausnahmen();
    // False when some folder exception occurs inside the path (ignoring case).
    bool IsFolderAllowed(std::wstring_view path) const;
    bool IsFolderAllowedUpper(std::wstring_view upperPath) const;
    bool IsFileExceptedUpper(std::wstring_view upperName, std::wstring_view upperPath) const;
};
