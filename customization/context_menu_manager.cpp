// customization/context_menu_manager.cpp — reading, filtering, sorting and switching context-menu
// handlers.
#include "customization/context_menu_manager.h"

#include <algorithm>

#include "core/backup_journal.h"
#include "core/command_line_path.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/system_text.h"
#include "core/trim.h"
#include "interface_kit/messages.h"

namespace {

const std::wstring kHandlers = L"\\shellex\\ContextMenuHandlers";
// kRecycleBin's handler key lies below CLSID, one level deeper than the class keys Read walks, so
// Read adds it by this name.
const std::wstring kRecycleBin = L"{645FF040-5081-101B-9F08-00AA002F954E}";

bool Contains(const std::wstring& text, std::wstring_view part) {
    return text.find(part) != std::wstring::npos;
}

// A leading '?' marks a switched-off registration: "?{A}" gives "{A}" with marked set; any other
// text comes back unchanged with marked cleared.
std::wstring WithoutMark(const std::wstring& text, bool& marked) {
    marked = !text.empty() && text[0] == L'?';
    return marked ? text.substr(1) : text;
}

}  // namespace

// Only wow64 is taken from the process, from gIsWow64 as it stands at the call; the other places
// keep their member defaults.
ContextMenuPlaces DefaultContextMenuPlaces() {
    ContextMenuPlaces places;
    places.wow64 = gIsWow64;
    return places;
}

// The checks run on the upper-cased path, so case does not matter, and a later match replaces an
// earlier one. Without a match the first path component is used: "Directory\Background\..." gives
// "Directory". "CLSID" has no backslash, so it is kept whole and then shown as "ShellFolder".
std::wstring HandlerTypeText(const std::wstring& keyParent) {
    const std::wstring upper = UpperAscii(keyParent);
    std::wstring type;
    if (Contains(upper, L"*\\SHELLEX\\CONTEXTMENUHANDLERS"))
        type = MESSAGE_CM_HEADER0_CX7;
    if (Contains(upper, L"ALLFILESYSTEMOBJECTS\\SHELLEX\\CONTEXTMENUHANDLERS"))
        type = MESSAGE_CM_HEADER1_CX7;
    if (Contains(upper, L"{645FF040-5081-101B-9F08-00AA002F954E}\\SHELLEX\\CONTEXTMENUHANDLERS"))
        type = MESSAGE_CM_HEADER4_CX7;
    if (type.empty())
        type = keyParent.substr(0, keyParent.find(L'\\'));
    return type == L"CLSID" ? L"ShellFolder" : type;
}

// Columns outside 1 to 4 sort by name. The comparison result is reduced to -1, 0 or 1.
int CompareHandlers(const TTreeData_CM& a, const TTreeData_CM& b, int column) {
    auto field = [column](const TTreeData_CM& row) -> const std::wstring& {
        switch (column) {
            case 1:
                return row.Company;
            case 2:
                return row.Key_Parent;
            case 3:
                return row.Description;
            case 4:
                return row.Server_File;
            default:
                return row.Display_Name;
        }
    };
    const int result = UpperAscii(field(a)).compare(UpperAscii(field(b)));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Example: a quoted "%ProgramFiles%\MYAPP~1\x.dll" loses its quotes and gets the variable
// expanded. Because it contains "~1", it then goes through GetLongPathNameW, and the expanded path
// is kept when that call fails. A lone quote character is left as it is, since both ends must be
// quotes.
std::wstring ServerFilePath(const std::wstring& serverFile) {
    std::wstring path = Trim(serverFile);
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
        path = path.substr(1, path.size() - 2);
    ExpandEnvironmentInPlace(path);
    if (Contains(path, L"~1")) {
        path = QuerySystemText([&](wchar_t* buffer, DWORD size) {
                   return GetLongPathNameW(path.c_str(), buffer, size);
               }).value_or(path);
    }
    return path;
}

// tree_ is only a reference, so the model must outlive the manager.
TContextMenuManager::TContextMenuManager(Model& tree, ContextMenuPlaces places)
    : tree_(tree), places_(std::move(places)) {}

// Clearing versions_ makes every reading fetch version facts anew, and without a classes place the
// tree stays empty. The order is: the Recycle Bin's handlers, then every top-level class key's
// handlers, then every CLSID with a ShellFolder subkey. The first two passes also run below
// WOW6432Node when wow64 is set.
void TContextMenuManager::Read() {
    tree_.Clear();
    versions_.clear();
    TreeUpdateBracket bracket(tree_);
    const ClassesReader classes(places_.classes);
    if (!classes)
        return;
    AddHandlersOfKey(classes, L"CLSID\\" + kRecycleBin + kHandlers);
    if (places_.wow64)
        AddHandlersOfKey(classes, L"WOW6432Node\\CLSID\\" + kRecycleBin + kHandlers);

    // ClassesReader::Open refuses an empty path, so the root is reached through Root(); parent
    // keeps the opened prefix key alive while from refers to it. Names starting with '.' are
    // passed over.
    auto classKeys = [&](const std::wstring& prefix) {
        RegKey parent = prefix.empty() ? RegKey() : classes.Open(prefix);
        const RegKey& from = prefix.empty() ? classes.Root() : parent;
        if (!from)
            return;
        auto names = EnumSubKeyNames(from);
        if (!names)
            return;
        for (const std::wstring& name : *names) {
            if (name.empty() || name[0] == L'.')
                continue;
            const std::wstring key = (prefix.empty() ? name : prefix + L"\\" + name) + kHandlers;
            if (classes.Open(key))
                AddHandlersOfKey(classes, key);
        }
    };
    classKeys({});
    if (places_.wow64)
        classKeys(L"WOW6432Node");

    // Added with the CLSID key as parent and the CLSID as name. The '{' in the name sends
    // AddHandler through its kind 1 branch before it turns the row into kind 3.
    if (RegKey clsid = classes.Open(L"CLSID")) {
        if (auto names = EnumSubKeyNames(clsid)) {
            for (const std::wstring& name : *names) {
                if (!name.empty() && name[0] == L'{' && classes.Open(L"CLSID\\" + name + L"\\ShellFolder"))
                    AddHandler(classes, L"CLSID\\" + name, name, true);
            }
        }
    }
    SortTree();
}

// Every subkey becomes a candidate; AddHandler drops the ones without a class id or a server file.
void TContextMenuManager::AddHandlersOfKey(const ClassesReader& classes, const std::wstring& key) {
    RegKey handlers = classes.Open(key);
    if (!handlers)
        return;
    auto names = EnumSubKeyNames(handlers);
    if (!names)
        return;
    for (const std::wstring& name : *names)
        AddHandler(classes, key, name, false);
}

// Opens the classes place afresh for this one row. versions_ is not cleared, so the facts cached
// by the last Read are reused.
TContextMenuManager::Node* TContextMenuManager::AddContextMenuHandler(const std::wstring& keyParent,
                                                                      const std::wstring& name,
                                                                      bool isShellFolder) {
    return AddHandler(ClassesReader(places_.classes), keyParent, name, isShellFolder);
}

TContextMenuManager::Node* TContextMenuManager::AddHandler(const ClassesReader& classes,
                                                           const std::wstring& keyParent,
                                                           const std::wstring& name,
                                                           bool isShellFolder) {
    TTreeData_CM row;
    bool off = false;
    // Any name containing '{' counts as named by a CLSID, "?{...}" included. The title comes from
    // the CLSID key's default value, then from the handler key's own default, then from the CLSID
    // itself.
    if (Contains(name, L"{")) {
        row.Kind = 1;
        row.CLSID = WithoutMark(name, off);
        row.Key_Name = row.CLSID;
        row.Display_Name = classes.Default(L"CLSID\\" + row.CLSID);
        if (row.Display_Name.empty())
            row.Display_Name = classes.Default(keyParent + L"\\" + name);
        if (row.Display_Name.empty())
            row.Display_Name = row.CLSID;
    } else {
        // The key name is the title, and the trimmed default value holds the CLSID, its '?' moved
        // into off. A binary default reads as empty text, so that key ends with no class id.
        row.Kind = 2;
        row.Key_Name = name;
        row.Display_Name = name;
        row.CLSID = WithoutMark(Trim(classes.Default(keyParent + L"\\" + name)), off);
        if (row.Display_Name.empty())
            row.Display_Name = classes.Default(L"CLSID\\" + row.CLSID);
        if (row.Display_Name.empty())
            row.Display_Name = row.CLSID;
    }
    // For a namespace extension the '?' mark is ignored: the row is off exactly when the Blocked
    // key has a value named by its CLSID.
    if (isShellFolder)
        off = RegValueExists(places_.blockedRoot, places_.blockedKey, row.CLSID);
    // A handler key without a class id names no server: nothing Explorer loads.
    if (row.CLSID.empty())
        return nullptr;
    // Kept as stored, quotes and variables included; ServerFilePath cleans it only for the version
    // lookup.
    row.Server_File = classes.Default(L"CLSID\\" + row.CLSID + L"\\InProcServer32");
    if (row.Server_File.empty())
        return nullptr;
    row.Key_Parent = keyParent;
    // The baseline that Count_Current_Changes and ApplyChanges compare the current check state
    // against.
    row.Read_CheckState = off ? CheckState::Unchecked : CheckState::Checked;
    // Because the text is upper-cased, any spelling of WOW6432Node marks the row. This runs before
    // a kind 3 row's parent is replaced.
    if (Contains(UpperAscii(row.Key_Parent), L"WOW6432NODE") ||
        Contains(UpperAscii(row.Key_Name), L"WOW6432NODE"))
        row.Display_Name += L" (32Bit)";
    ReadVersionFacts(row);
    // Kind 3 rows point at the CLSID itself, so ApplyRow touches only the Blocked list for them.
    if (isShellFolder) {
        row.Key_Parent = L"CLSID";
        row.Key_Name = row.CLSID;
        row.Kind = 3;
    }
    const CheckState state = row.Read_CheckState;
    Node* node = tree_.AddChild(nullptr, std::move(row));
    tree_.SetCheckType(node, CheckType::CheckBox);
    tree_.WriteCheckState(node, state);
    return node;
}

void TContextMenuManager::ReadVersionFacts(TTreeData_CM& row) {
    const std::wstring path = ServerFilePath(row.Server_File);
    auto found = versions_.find(UpperAscii(path));
    if (found == versions_.end()) {
        std::wstring company, description;
        // A directory or a missing file has no version resource: both stay empty.
        GetFileVersionText(path, L"CompanyName", company);
        GetFileVersionText(path, L"FileDescription", description);
        if (Contains(UpperAscii(company), L"TODO:"))
            company.clear();
        if (Contains(UpperAscii(description), L"TODO:"))
            description.clear();
        found = versions_.emplace(UpperAscii(path), std::make_pair(company, description)).first;
    }
    row.Company = found->second.first;
    row.Description = found->second.second;
}

// A row counts as Microsoft when "MICROSOFT" appears anywhere in its upper-cased company; an empty
// company counts as another manufacturer.
void TContextMenuManager::Filter(bool showSystem, bool showOther) {
    TreeUpdateBracket bracket(tree_);
    tree_.ForEach([&](Node& node) {
        const bool microsoft = Contains(UpperAscii(node.Data.Company), L"MICROSOFT");
        tree_.SetVisible(&node, microsoft ? showSystem : showOther);
    });
}

std::int32_t TContextMenuManager::Count_Current_Changes() const {
    std::int32_t count = 0;
    tree_.ForEach([&](const Node& node) {
        if (node.GetCheckState() != node.Data.Read_CheckState)
            ++count;
    });
    return count;
}

// Paths go through places_.classes.Path, because Key_Parent is relative to the classes place.
// Kinds 1 and 2 return false without touching the registry when it no longer matches the reading,
// and every kind does so when its backup fails.
bool TContextMenuManager::ApplyRow(const TTreeData_CM& row, bool switchOn, const std::wstring& regFile) {
    const HKEY root = places_.classes.root;
    auto path = [&](const std::wstring& sub) { return places_.classes.Path(sub); };
    const std::wstring& parent = row.Key_Parent;
    const std::wstring& id = row.CLSID;
    switch (row.Kind) {
        case 1: {
            if (id.empty() || parent.empty())
                return false;
            // Switching {A} off renames "{A}" to "?{A}"; switching it on renames "?{A}" back to
            // "{A}".
            const std::wstring from = switchOn ? L"?" + id : id;
            const std::wstring to = switchOn ? id : L"?" + id;
            // Moved or removed by another program since the reading: left alone.
            if (RegKeyExists(root, path(parent + L"\\" + to)) ||
                !RegKeyExists(root, path(parent + L"\\" + from)))
                return false;
            // Both names are recorded before the rename, and the rename runs only when both
            // records succeeded.
            const bool savedTarget = BackupRegistryKey(root, path(parent + L"\\" + to), regFile);
            const bool savedSource = BackupRegistryKey(root, path(parent + L"\\" + from), regFile);
            return savedTarget && savedSource && RegRenameKey(root, path(parent), from, to);
        }
        case 2: {
            if (parent.empty())
                return false;
            // The mark must still show the opposite of the wanted state. "?{C}" switched on
            // becomes "{C}", and "{C}" switched off becomes "?{C}"; a value already in the wanted
            // state fails.
            const std::wstring key = path(parent + L"\\" + row.Key_Name);
            const std::wstring value = RegReadString(root, key, L"");
            const bool marked = !value.empty() && value[0] == L'?';
            if (marked != switchOn)
                return false;
            if (!BackupRegistryValue(root, key, L"", regFile))
                return false;
            return RegWriteString(root, key, L"", switchOn ? value.substr(1) : L"?" + value);
        }
        case 3: {
            if (id.empty() || !BackupRegistryValue(places_.blockedRoot, places_.blockedKey, id, regFile))
                return false;
            // Switching on deletes the Blocked value; switching off writes an empty string value
            // named by the CLSID, which is all Read looks for.
            return switchOn ? RegDeleteValue(places_.blockedRoot, places_.blockedKey, id)
                            : RegWriteString(places_.blockedRoot, places_.blockedKey, id, L"");
        }
        default:
            return false;
    }
}

// Rows left at their read state, or set to a state other than checked or unchecked, are skipped.
// An exception from one row is logged, counted as a failure, and the loop goes on. Read_CheckState
// is not updated here, so a changed row still counts as changed until the next Read.
TContextMenuManager::ApplyResult TContextMenuManager::ApplyChanges(const std::wstring& regFile) {
    ApplyResult result;
    if (regFile.empty())
        return result;
    tree_.ForEach([&](Node& node) {
        const CheckState state = node.GetCheckState();
        if (state == node.Data.Read_CheckState ||
            (state != CheckState::Checked && state != CheckState::Unchecked))
            return;
        bool done = false;
        try {
            done = ApplyRow(node.Data, state == CheckState::Checked, regFile);
        } catch (...) {
            DebugLog(L"context-menu manager: switching " + node.Data.Display_Name + L" failed");
        }
        if (done)
            ++result.changed;
        else
            ++result.failed;
    });
    return result;
}

// A second click on the sorted column while ascending turns it descending; any other click sorts
// ascending. Only SortTree reorders the rows.
void TContextMenuManager::DefaultEvent_HeaderClick(int column) {
    if (column == SortColumn && SortOrder == SortDirection::Ascending)
        SortOrder = SortDirection::Descending;
    else
        SortOrder = SortDirection::Ascending;
    SortColumn = column;
}

// A negative SortColumn turns sorting off; otherwise rows are compared with CompareHandlers on the
// current column, in SortOrder.
void TContextMenuManager::SortTree() {
    if (SortColumn < 0)
        return;
    tree_.Sort(
        nullptr,
        [this](const TTreeData_CM& a, const TTreeData_CM& b) { return CompareHandlers(a, b, SortColumn); },
        SortOrder);
}
