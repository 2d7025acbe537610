// customization/file_associator.cpp — reading, judging, filtering, sorting and writing file types.
#include "customization/file_associator.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/backup_journal.h"
#include "core/command_line_path.h"
#include "core/debug_log.h"
#include "core/files.h"
#include "core/reg_key.h"
#include "core/registry.h"
#include "core/strings.h"
#include "customization/classes_place.h"
#include "customization/fa_key_search.h"

namespace {

// Upper-case entries matched against the upper-cased extension with its dot. Any extension listed
// here gets no row: Read skips it, and ReadFileType returns null for it.
constexpr std::array<std::wstring_view, 19> kProtected = {
    L".EXE", L".COM",   L".CPL",      L".CUR", L".386", L".DRV", L".SYS", L".VXD", L".ICO", L".LNK",
    L".PIF", L".LOCAL", L".MANIFEST", L".CAT", L".CER", L".CMD", L".SCR", L".DLL", L".BAT"};

bool Contains(const std::wstring& text, std::wstring_view part) {
    // Case-sensitive substring test, so callers upper-case the text first when case must not
    // matter.
    return text.find(part) != std::wstring::npos;
}

bool EndsWith(const std::wstring& text, std::wstring_view end) {
    // Suffix test. The size check comes first, so the compare offset cannot underflow when the
    // text is shorter than the suffix.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::wstring CommandProgram(const std::wstring& command) {
    // A command that is only the file placeholder, quoted or bare, names no program and yields an
    // empty result.
    if (command.empty() || command == L"%1" || command == L"\"%1\"")
        return {};
    std::wstring program = ExtractExeFromCommandLine(command);
    // ".exe" is appended when ".EXE" appears nowhere in the upper-cased name. For example
    // "notepad" becomes "notepad.exe", while "C:\Tools\app.EXE" stays as it is.
    if (!program.empty() && !Contains(UpperAscii(program), L".EXE"))
        program += L".exe";
    return program;
}

}  // namespace

bool IsProtectedExtension(std::wstring_view extension) {
    // The dot takes part in the match, so ".exe" and ".Exe" are protected but a bare "EXE" is not.
    const std::wstring upper = UpperAscii(extension);
    return std::find(kProtected.begin(), kProtected.end(), upper) != kProtected.end();
}

// A row with no command, no description and no icon file counts as broken without any file check.
bool IsBrokenRegistration(const TTreeData_FA& row) {
    if (row.Command.empty() && row.Display_Format.empty() && row.IconFile_File.empty())
        return true;
    const std::wstring program = UpperAscii(row.Command_ForIcon);
    // Only a program given as a drive path is judged further: longer than 7 characters, ":\" at
    // positions 1–2, ending in ".EXE". "C:\A\B.EXE" passes this test; "app.exe" or a UNC path
    // returns false, so such a row is not broken.
    if (program.size() <= 7 || program.compare(1, 2, L":\\") != 0 || !EndsWith(program, L".EXE"))
        return false;
    // The command as it runs: a program named through a variable is judged like one named in full.
    std::wstring command = row.Command;
    ExpandEnvironmentInPlace(command);
    // Broken only if the expanded command holds a drive path, does not run from a SYSTEM32 folder,
    // and the program named in Command_ForIcon (as stored, unexpanded) is missing on disk.
    return Contains(command, L":\\") && !Contains(UpperAscii(command), L"\\SYSTEM32\\") &&
           !FileExists(row.Command_ForIcon);
}

// Any column other than 1 or 2 compares extensions.
int CompareFileTypes(const TTreeData_FA& a, const TTreeData_FA& b, int column) {
    const std::wstring* left = &a.Display_Endung;
    const std::wstring* right = &b.Display_Endung;
    if (column == 1) {
        left = &a.Display_Format;
        right = &b.Display_Format;
    } else if (column == 2) {
        left = &a.Command;
        right = &b.Command;
    }
    // Both sides are ASCII upper-cased, so "jpg" and "JPG" compare equal (0) and the sort decides
    // their order.
    const int result = UpperAscii(*left).compare(UpperAscii(*right));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// The tree is held by reference, not owned, and must outlive the engine.
TFileAssociator::TFileAssociator(Model& tree, ClassesPlace place) : tree_(tree), place_(std::move(place)) {}

TFileAssociator::~TFileAssociator() {
    // The type-ahead thread's callback captures this object; ending it here keeps it from clearing
    // the search text of a destroyed engine.
    EndKeySearch();
}

void TFileAssociator::Read() {
    EndKeySearch();
    tree_.Clear();
    // The counters are reset before anything is opened, so a failed open still leaves an empty
    // tree with zero broken and changed rows.
    Defekt = 0;
    Changed = 0;
    // The bracket lives until return, early returns included, so the view sees the whole read as
    // one change.
    TreeUpdateBracket bracket(tree_);
    ClassesReader classes(place_);
    // When the classes root cannot be opened or listed, the tree stays empty and is not sorted.
    if (!classes)
        return;
    auto names = EnumSubKeyNames(classes.Root());
    if (!names)
        return;
    for (const std::wstring& name : *names) {
        // Only subkeys starting with "." are extensions; class keys in the same root are skipped.
        if (name.empty() || name[0] != L'.')
            continue;
        // A null result (a protected extension) is neither added nor counted.
        if (Node* node = ReadFileTypeWith(classes, name); node && node->Data.defekt)
            ++Defekt;
    }
    SortTree();
}

TFileAssociator::Node* TFileAssociator::ReadFileType(const std::wstring& extension) {
    // Opens a reader for this one call, whereas Read shares a single reader across all extensions.
    return ReadFileTypeWith(ClassesReader(place_), extension);
}

TFileAssociator::Node* TFileAssociator::ReadFileTypeWith(const ClassesReader& classes,
                                                         const std::wstring& extension) {
    // An empty name or a protected extension adds no row and gives null.
    if (extension.empty() || IsProtectedExtension(extension))
        return nullptr;
    TTreeData_FA row;
    // substr(1) drops the leading dot; callers pass names starting with "." (Read checks this).
    row.Display_Endung = extension.substr(1);
    row.Key_Endung = extension;

    // The class is looked up in order: the extension key's default value, then OpenWithProgIDs'
    // default value, then its first named value. For example, ".foo" with an empty default and
    // OpenWithProgIDs values "" and "Foo.Doc" gives "Foo.Doc".
    std::wstring progId = ClassesReader::Default(classes.Open(extension));
    if (progId.empty()) {
        if (RegKey openWith = classes.Open(extension + L"\\OpenWithProgIDs")) {
            progId = ClassesReader::Default(openWith);
            if (progId.empty()) {
                if (auto values = EnumValueNames(openWith)) {
                    // The first named value; the default value itself is listed without a name.
                    auto named = std::find_if(values->begin(), values->end(),
                                              [](const std::wstring& n) { return !n.empty(); });
                    if (named != values->end())
                        progId = *named;
                }
            }
        }
    }
    if (!progId.empty()) {
        // Key_Format is set only when the class key really opens. A progId naming a missing key
        // leaves the row classless, so a later Write creates a new class instead.
        if (RegKey type = classes.Open(progId)) {
            row.Key_Format = progId;
            row.Display_Format = ClassesReader::Default(type);
        }
    }
    if (!row.Key_Format.empty()) {
        const std::wstring shellPath = row.Key_Format + L"\\shell";
        if (RegKey shell = classes.Open(shellPath)) {
            // The verb is chosen in order: the shell key's default, or "open" if that is empty;
            // then "open" if the chosen verb has no command key; then the first listed verb. For
            // example, a default of "edit" without edit\command but with open\command ends at
            // "open".
            std::wstring verb = ClassesReader::Default(shell);
            if (verb.empty())
                verb = L"open";
            RegKey command = classes.Open(shellPath + L"\\" + verb + L"\\command");
            if (!command) {
                verb = L"open";
                command = classes.Open(shellPath + L"\\open\\command");
            }
            if (!command) {
                if (auto verbs = EnumSubKeyNames(shell); verbs && !verbs->empty()) {
                    verb = verbs->front();
                    command = classes.Open(shellPath + L"\\" + verb + L"\\command");
                }
            }
            if (command) {
                row.Command = ClassesReader::Default(command);
                // The path that actually opened is recorded, so Write updates that same key.
                row.Key_ToCommandLine = shellPath + L"\\" + verb + L"\\command";
            }
        }
        // The icon string is read only when a class exists; otherwise it stays empty.
        row.IconFile_FullString = ClassesReader::Default(classes.Open(row.Key_Format + L"\\DefaultIcon"));
    }
    // The derived fields are split before the originals are copied, so the original icon file and
    // index are the split values.
    Update_IconInfos(row);
    row.Orginal_Command = row.Command;
    row.Orginal_IconFile_File = row.IconFile_File;
    row.Orginal_IconFile_Index = row.IconFile_Index;
    row.Orginal_IconFile_FullString = row.IconFile_FullString;
    // Judged only after Update_IconInfos, because the broken rule reads Command_ForIcon.
    row.defekt = IsBrokenRegistration(row);
    // Rows are added at top level (null parent).
    return tree_.AddChild(nullptr, std::move(row));
}

bool TFileAssociator::is_Changed(const TTreeData_FA& data) {
    // Strings are compared ignoring ASCII case, so changing only the case of a command is no
    // change. The index is compared exactly, and a removal mark alone counts as a change.
    return data.RemoveThis ||
           UpperAscii(data.IconFile_FullString) != UpperAscii(data.Orginal_IconFile_FullString) ||
           UpperAscii(data.Command) != UpperAscii(data.Orginal_Command) ||
           UpperAscii(data.IconFile_File) != UpperAscii(data.Orginal_IconFile_File) ||
           data.IconFile_Index != data.Orginal_IconFile_Index;
}

void TFileAssociator::Update_IconInfos(TTreeData_FA& data) {
    std::wstring location = data.IconFile_FullString;
    // Only the copy is expanded: IconFile_FullString keeps its variables, while IconFile_File
    // receives the expanded path.
    ExpandEnvironmentInPlace(location);
    int index = 0;
    SplitIconLocation(location, data.IconFile_File, index);
    data.IconFile_Index = index;
    data.Command_ForIcon = CommandProgram(data.Command);
}

std::wstring TFileAssociator::NewClassName(const TTreeData_FA& data) const {
    // For example ".txt" gives "txtfile", or "txtfile_CX" when "txtfile" already exists. The "_CX"
    // name itself is not checked again.
    std::wstring name = (data.Key_Endung.empty() ? std::wstring() : data.Key_Endung.substr(1)) + L"file";
    if (RegKeyExists(place_.root, place_.Path(name)))
        name += L"_CX";
    return name;
}

bool TFileAssociator::Write(TTreeData_FA& data) {
    const HKEY root = place_.root;
    auto path = [&](const std::wstring& sub) { return place_.Path(sub); };
    // A removal deletes the whole extension key and returns at once, skipping the command and icon
    // steps; the class key is left in place.
    if (data.RemoveThis) {
        if (data.Key_Endung.empty())
            return false;
        return RegDeleteKey(root, path(data.Key_Endung));
    }
    if (data.Key_Endung.empty())
        return false;
    bool result = true;
    // There are three cases for a changed command. With a recorded command key, its default is
    // rewritten in its existing type (REG_SZ or REG_EXPAND_SZ); any other or unreadable type
    // leaves part false. With a class but no command key, shell\open\command is created and "open"
    // is made the default verb. Without a class, a new class is named, filled, and set as the
    // extension's default; && stops at the first failure.
    if (UpperAscii(data.Command) != UpperAscii(data.Orginal_Command)) {
        bool part = false;
        if (!data.Key_ToCommandLine.empty()) {
            DWORD size = 0;
            DWORD type = REG_NONE;
            if (RegGetValueInfo(root, path(data.Key_ToCommandLine), L"", size, type)) {
                if (type == REG_SZ)
                    part = RegWriteString(root, path(data.Key_ToCommandLine), L"", data.Command);
                else if (type == REG_EXPAND_SZ)
                    part = RegWriteExpandString(root, path(data.Key_ToCommandLine), L"", data.Command);
            }
        } else if (!data.Key_Format.empty()) {
            part = RegWriteString(root, path(data.Key_Format + L"\\shell\\open\\command"), L"", data.Command);
            if (part)
                part = RegWriteString(root, path(data.Key_Format + L"\\shell"), L"", L"open");
        } else {
            // The new class is stored on the row before writing, so the icon step below reuses it
            // instead of naming a second class.
            data.Key_Format = NewClassName(data);
            part =
                RegWriteString(root, path(data.Key_Format + L"\\shell\\open\\command"), L"", data.Command) &&
                RegWriteString(root, path(data.Key_Format + L"\\shell"), L"", L"open") &&
                RegWriteString(root, path(data.Key_Endung), L"", data.Key_Format);
        }
        // A failed command step makes the result false but does not stop the icon step.
        result = result && part;
    }
    const bool iconSame =
        UpperAscii(data.IconFile_FullString) == UpperAscii(data.Orginal_IconFile_FullString) &&
        UpperAscii(data.IconFile_File) == UpperAscii(data.Orginal_IconFile_File) &&
        data.IconFile_Index == data.Orginal_IconFile_Index;
    if (!iconSame) {
        bool part = false;
        if (!data.Key_Format.empty()) {
            part =
                RegWriteString(root, path(data.Key_Format + L"\\DefaultIcon"), L"", data.IconFile_FullString);
        } else {
            // A class is created here only when the command step made none, that is, when the
            // command was unchanged.
            data.Key_Format = NewClassName(data);
            part = RegWriteString(root, path(data.Key_Format + L"\\DefaultIcon"), L"",
                                  data.IconFile_FullString) &&
                   RegWriteString(root, path(data.Key_Endung), L"", data.Key_Format);
        }
        result = result && part;
    }
    return result;
}

TFileAssociator::ApplyResult TFileAssociator::ApplyChanges(const std::wstring& regFile) {
    ApplyResult result;
    // An empty journal name writes and records nothing and returns zero counts.
    if (regFile.empty())
        return result;
    const HKEY root = place_.root;
    tree_.ForEach([&](Node& node) {
        TTreeData_FA& row = node.Data;
        if (!is_Changed(row))
            return;
        // Each later backup call comes before "&& saved", so every backup still runs after an
        // earlier one fails.
        bool saved = BackupRegistryKey(root, place_.Path(row.Key_Endung), regFile);
        if (!row.Key_Format.empty()) {
            saved = BackupRegistryKey(root, place_.Path(row.Key_Format), regFile) && saved;
            saved = BackupRegistryKey(root, place_.Path(row.Key_Format + L"\\DefaultIcon"), regFile) && saved;
        } else if (!row.RemoveThis) {
            (void)BackupRegistryValue(root, place_.Path(row.Key_Endung), L"", regFile);
            // The class a write makes is recorded as missing, so that restoring removes it again.
            saved = BackupRegistryKey(root, place_.Path(NewClassName(row)), regFile) && saved;
        }
        bool written = false;
        if (saved) {
            // An exception from Write is logged and counted as a failure instead of ending the
            // walk over the rows.
            try {
                written = Write(row);
            } catch (...) {
                DebugLog(L"file associator: writing " + row.Key_Endung + L" failed");
            }
        }
        if (written)
            ++result.written;
        else
            ++result.failed;
    });
    return result;
}

void TFileAssociator::Filter(const std::wstring& extensionsToShow) {
    // The text is upper-cased, spaces are removed, and it is split at commas with empty pieces
    // dropped. For example " jpg, PNG,,gif" becomes {GIF, JPG, PNG}. The loop runs while start <=
    // size so the piece after the last comma is read.
    std::wstring text = UpperAscii(extensionsToShow);
    std::erase(text, L' ');
    std::vector<std::wstring> items;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos)
            comma = text.size();
        if (comma > start)
            items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    // Sorted so binary_search can be used per row.
    std::sort(items.begin(), items.end());
    TreeUpdateBracket bracket(tree_);
    tree_.ForEach([&](Node& node) {
        // Matched against Display_Endung, which has no dot, so a list entry written as ".jpg"
        // never matches.
        tree_.SetVisible(&node, items.empty() || std::binary_search(items.begin(), items.end(),
                                                                    UpperAscii(node.Data.Display_Endung)));
    });
}

void TFileAssociator::DefaultEvent_HeaderClick(int column) {
    // Clicking the same column while it is ascending flips it to descending; any other click sets
    // ascending. Nothing is sorted here.
    if (column == SortColumn && SortOrder == SortDirection::Ascending)
        SortOrder = SortDirection::Descending;
    else
        SortOrder = SortDirection::Ascending;
    SortColumn = column;
}

void TFileAssociator::SortTree() {
    // A negative column means the rows stay unsorted.
    if (SortColumn < 0)
        return;
    tree_.Sort(
        nullptr,
        [this](const TTreeData_FA& a, const TTreeData_FA& b) { return CompareFileTypes(a, b, SortColumn); },
        SortOrder);
}

TFileAssociator::Node* TFileAssociator::DefaultEvent_KeyPress(wchar_t ch) {
    Node* first = tree_.GetFirst();
    // The search starts at the first visible row; with none visible, no search is made.
    while (first && !first->IsVisible())
        first = tree_.GetNext(first);
    // These keys and all control characters return before the typed text or its timer is touched.
    if (!first || ch == 13 || ch == 38 || ch == 40 || ch < 32)
        return nullptr;
    // The old timer ends before the character is added, so the text is not cleared mid-typing. For
    // example "j" then "p" within KeySearchMs searches "JP".
    EndKeySearch();
    TREE_CURRENT_SEARCHSTRING.push_back(ch);
    const std::wstring search = UpperAscii(TREE_CURRENT_SEARCHSTRING);
    Node* found = nullptr;
    // Takes the first visible row in tree order whose extension starts with the typed text,
    // ignoring case.
    for (Node* node = first; node; node = tree_.GetNext(node)) {
        if (node->IsVisible() &&
            UpperAscii(node->Data.Display_Endung).compare(0, search.size(), search) == 0 &&
            node->Data.Display_Endung.size() >= search.size()) {
            found = node;
            break;
        }
    }
    if (found) {
        TreeUpdateBracket bracket(tree_);
        tree_.ClearSelection();
        tree_.SetSelected(found, true);
        tree_.SetFocusedNode(found);
    }
    // The timer is restarted even when nothing matched, so a failed search text also expires after
    // KeySearchMs.
    KeySearch_Thread = std::make_unique<FaKeySearchThread>([this] { TREE_CURRENT_SEARCHSTRING.clear(); });
    KeySearch_Thread->Start(KeySearchMs);
    return found;
}

void TFileAssociator::EndKeySearch() {
    if (KeySearch_Thread) {
        KeySearch_Thread->Terminate();
        KeySearch_Thread.reset();
    }
}

bool TFileAssociator::KeySearchPending() const {
    // Pending only while a thread exists and still runs.
    return KeySearch_Thread && KeySearch_Thread->Running();
}
