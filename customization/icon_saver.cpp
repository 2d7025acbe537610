// customization/icon_saver.cpp — the desktop list view across processes, save points and the clone.
#include "customization/icon_saver.h"

#include <commctrl.h>
#include <versionhelpers.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "core/debug_log.h"
#include "core/file_bytes.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/local_time.h"
#include "core/planned_task.h"
#include "core/strings.h"
#include "core/trim.h"

namespace {

// One shared block serves both requests: the LVITEMW goes at its start and the caption text at
// byte 4096, and 2048 wide characters take exactly the 4096 bytes from there to the end.
constexpr std::size_t kBufferSize = 8192;
constexpr std::size_t kTextOffset = 4096;
constexpr int kTextChars = 2048;
// More items than any desktop holds: a list view that claims them answers nonsense.
constexpr int kMostItems = 200000;
const std::wstring kInfoSection = L"IconSaver_DisplayInfo";

// Looks IsWow64Process up at run time, once per process; the answer is false when kernel32 lacks
// the function or the call fails.
bool IsWow64ProcessSafe(HANDLE process) {
    using Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    static const Fn isWow64 = [] {
        HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        return kernel
                   ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")))
                   : nullptr;
    }();
    BOOL result = FALSE;
    return isWow64 && isWow64(process, &result) && result;
}

// A desktop with an HTML_Internet Explorer child inside its SHELLDLL_DefView holds its icon list
// deeper down, and GetDesktopListView then searches the view's children.
bool IsActiveDesktop(HWND progman) {
    HWND view = FindWindowExW(progman, nullptr, L"SHELLDLL_DefView", nullptr);
    return view && FindWindowExW(view, nullptr, L"HTML_Internet Explorer", nullptr);
}

// Filled by FindDefView during EnumChildWindows.
struct ChildSearch {
    HWND last = nullptr;
};

// Records every visited window and stops the enumeration at the first SHELLDLL_DefView, so `last`
// is that window or, when none matches, the last window visited.
BOOL CALLBACK FindDefView(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<ChildSearch*>(data);
    search->last = window;
    wchar_t name[256] = {};
    GetClassNameW(window, name, 255);
    return std::wcscmp(name, L"SHELLDLL_DefView") == 0 ? FALSE : TRUE;
}

// Copies the raw bytes of `value` into the buffer at `offset`; callers keep offset plus sizeof(T)
// inside the buffer.
template <class T>
void Put(std::vector<std::uint8_t>& buffer, std::size_t offset, T value) {
    std::memcpy(buffer.data() + offset, &value, sizeof(value));
}

// One line of a save point without its line end.
std::vector<std::wstring> Lines(const std::wstring& text) {
    // Accepts CR, LF or CRLF as a line end. A final line end adds no empty line, but blank lines
    // inside stay: "a\r\nb\n" gives {"a", "b"}, while "\r\r" gives two empty lines.
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n')
            ++start;
    }
    return lines;
}

// The trimmed text must be consumed to its end in base 10: "-5" parses, but "12x" and "" fail.
bool ParseInteger(const std::wstring& text, long& value) {
    const std::wstring trimmed = Trim(text);
    if (trimmed.empty())
        return false;
    wchar_t* end = nullptr;
    value = std::wcstol(trimmed.c_str(), &end, 10);
    return end && *end == 0;
}

// With an FF FE mark the rest is taken as UTF-16 little-endian code units and an odd last byte is
// dropped, so 7 bytes give 2 characters. An EF BB BF mark selects UTF-8 and is skipped. Without a
// mark the ANSI code page applies.
std::wstring DecodeText(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::wstring text((bytes.size() - 2) / 2, L'\0');
        if (!text.empty())
            std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
        return text;
    }
    UINT codePage = CP_ACP;
    std::size_t skip = 0;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        codePage = CP_UTF8;
        skip = 3;
    }
    const int size = static_cast<int>(bytes.size() - skip);
    if (size <= 0)
        return {};
    // The first call only measures; the second fills a string of exactly that length.
    const int length = MultiByteToWideChar(codePage, 0, bytes.data() + skip, size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(std::max(0, length)), L'\0');
    if (length > 0)
        MultiByteToWideChar(codePage, 0, bytes.data() + skip, size, text.data(), length);
    return text;
}

// `ok` is true only when the whole file was read. An empty file counts as read and yields no
// bytes, and a file of 64 MiB (67108864 bytes) or more is refused. The share flags let a file that
// another handle is writing still be read.
std::string ReadWholeFile(const std::wstring& file, bool& ok) {
    ok = false;
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    LARGE_INTEGER size{};
    std::string bytes;
    if (GetFileSizeEx(handle, &size) && size.QuadPart < (64ll << 20)) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() ||
             (ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
              got == bytes.size());
    }
    CloseHandle(handle);
    return bytes;
}

bool WriteWholeFile(const std::wstring& file, const std::wstring& text) {
    // Written beside the file first, so a failure never leaves a partial save point to be listed.
    const std::wstring temporary = file + L".part";
    HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // Writes the FF FE mark and the raw UTF-16 code units, which is the form DecodeText checks
    // first.
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    DWORD written = 0;
    const bool ok = WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(handle);
    // MOVEFILE_REPLACE_EXISTING lets a save over an existing file take the new text in one rename.
    if (!ok || !MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

// Paints the bitmap kept in GWLP_USERDATA at the window's origin. Until that bitmap is set, only
// the black class brush shows.
LRESULT CALLBACK CloneProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        auto bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (bitmap) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, bitmap);
            BITMAP info{};
            GetObjectW(bitmap, sizeof(info), &info);
            BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_SETCURSOR) {
        // Returning TRUE keeps DefWindowProc from resetting the cursor, so the wait cursor stays
        // over the whole clone.
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
    }
    return DefWindowProcW(window, message, wp, lp);
}

// Drains this thread's queue without blocking, so the clone keeps painting during the Sleep loops
// of the Themes restart.
void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Callers compare the result with SERVICE_RUNNING and SERVICE_STOPPED.
DWORD ThemesState() {
    return GetServiceState(L"", L"Themes");
}

}  // namespace

// A null title matches any Progman window.
HWND GetDesktopListView(const std::wstring* progmanTitle) {
    HWND progman = FindWindowW(L"Progman", progmanTitle ? progmanTitle->c_str() : nullptr);
    if (!progman)
        return nullptr;
    HWND view = FindWindowExW(progman, nullptr, L"SHELLDLL_DefView", nullptr);
    if (!view)
        return nullptr;
    if (IsActiveDesktop(progman)) {
        ChildSearch search;
        // On an active desktop the list view sits under the SHELLDLL_DefView that FindDefView
        // finds among the view's children.
        EnumChildWindows(view, &FindDefView, reinterpret_cast<LPARAM>(&search));
        if (search.last)
            view = search.last;
    }
    return FindWindowExW(view, nullptr, L"SysListView32", nullptr);
}

// --- the cross-process session

RemoteListView::RemoteListView(HWND listView) : listView_(listView), local_(kBufferSize) {
    // An invalid handle reports NoListView. A failure to open the process or to allocate its
    // memory leaves the default status, Refused.
    if (!listView_ || !IsWindow(listView_)) {
        status_ = DesktopAccess::NoListView;
        return;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(listView_, &processId);
    process_ =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                    FALSE, processId);
    if (!process_)
        return;
    // The list view writes its answers into this block, because a pointer into this process means
    // nothing in Explorer's address space.
    remote_ = VirtualAllocEx(process_, nullptr, kBufferSize, MEM_COMMIT, PAGE_READWRITE);
    if (!remote_)
        return;
    // The item layout of the list view's process: 64-bit Windows runs a 64-bit Explorer unless it
    // runs under WOW64.
    const bool windows64 = sizeof(void*) == 8 || IsWow64ProcessSafe(GetCurrentProcess());
    // For example, a 32-bit build under WOW64 next to a 64-bit Explorer gives windows64 true and
    // layout64_ true.
    layout64_ = windows64 && !IsWow64ProcessSafe(process_);
    status_ = DesktopAccess::Ok;
}

// `remote_` is only set once `process_` is open, so releasing the memory first always has a
// process handle.
RemoteListView::~RemoteListView() {
    if (remote_)
        VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_)
        CloseHandle(process_);
}

int RemoteListView::Count() const {
    if (status_ != DesktopAccess::Ok)
        return 0;
    DWORD_PTR result = 0;
    // A hung list view or the 5-second timeout reads as zero items, the same as an empty desktop.
    if (!SendMessageTimeoutW(listView_, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &result))
        return 0;
    return static_cast<int>(result);
}

bool RemoteListView::Caption(int index, std::wstring& caption) {
    caption.clear();
    if (status_ != DesktopAccess::Ok)
        return false;
    // Zeroing clears iSubItem and any text left over from the previous item.
    std::fill(local_.begin(), local_.end(), 0);
    const auto text = reinterpret_cast<std::uintptr_t>(remote_) + kTextOffset;
    Put<std::uint32_t>(local_, 0, LVIF_TEXT);
    Put<std::int32_t>(local_, 4, index);
    // The offsets are those of pszText and cchTextMax in LVITEMW for the list view's bitness: the
    // 64-bit layout has 8-byte pointers aligned at 24, and the 32-bit one puts the pointer at 20.
    if (layout64_) {
        Put<std::uint64_t>(local_, 24, static_cast<std::uint64_t>(text));
        Put<std::int32_t>(local_, 32, kTextChars);
    } else {
        Put<std::uint32_t>(local_, 20, static_cast<std::uint32_t>(text));
        Put<std::int32_t>(local_, 24, kTextChars);
    }
    SIZE_T done = 0;
    if (!WriteProcessMemory(process_, remote_, local_.data(), kBufferSize, &done) || done != kBufferSize)
        return false;
    DWORD_PTR result = 0;
    // LVM_GETITEMW answers with a BOOL, and only its low byte is tested.
    if (!SendMessageTimeoutW(listView_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote_), SMTO_ABORTIFHUNG,
                             5000, &result) ||
        (result & 0xFF) == 0)
        return false;
    if (!ReadProcessMemory(process_, remote_, local_.data(), kBufferSize, &done) || done != kBufferSize)
        return false;
    const auto* chars = reinterpret_cast<const wchar_t*>(local_.data() + kTextOffset);
    // Stops at the first terminator, or after 2047 characters when the list view wrote none.
    caption.assign(chars, std::find(chars, chars + kTextChars - 1, L'\0'));
    return true;
}

// On any failure the position stays (-1, -1).
bool RemoteListView::Position(int index, POINT& position) {
    position = {-1, -1};
    if (status_ != DesktopAccess::Ok)
        return false;
    DWORD_PTR result = 0;
    SIZE_T done = 0;
    // LVM_GETITEMPOSITION writes a POINT at the start of the remote block, with x in the first 4
    // bytes and y in the next 4.
    if (!SendMessageTimeoutW(listView_, LVM_GETITEMPOSITION, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(remote_), SMTO_ABORTIFHUNG, 5000, &result) ||
        !result || !ReadProcessMemory(process_, remote_, local_.data(), kBufferSize, &done) ||
        done != kBufferSize)
        return false;
    std::memcpy(&position.x, local_.data(), 4);
    std::memcpy(&position.y, local_.data() + 4, 4);
    return true;
}

bool RemoteListView::Move(int index, POINT position) {
    DWORD_PTR result = 0;
    // LVM_SETITEMPOSITION takes x and y as 16-bit words, so (100, 200) packs to 0x00C80064.
    // OnScreen keeps restored positions within that range.
    const LPARAM where = MAKELPARAM(static_cast<WORD>(position.x), static_cast<WORD>(position.y));
    return status_ == DesktopAccess::Ok &&
           SendMessageTimeoutW(listView_, LVM_SETITEMPOSITION, static_cast<WPARAM>(index), where,
                               SMTO_ABORTIFHUNG, 5000, &result) &&
           result != 0;
}

// The range check matches the 16-bit packing Move uses. MONITOR_DEFAULTTONULL yields null when no
// monitor contains the point.
bool RemoteListView::OnScreen(POINT position) const {
    if (position.x < -32768 || position.x > 32767 || position.y < -32768 || position.y > 32767)
        return false;
    POINT screen = position;
    if (!ClientToScreen(listView_, &screen))
        return false;
    return MonitorFromPoint(screen, MONITOR_DEFAULTTONULL) != nullptr;
}

std::vector<TDesktopIconInfo> ReadDesktopIcons(HWND listView, DesktopAccess& status) {
    std::vector<TDesktopIconInfo> icons;
    RemoteListView view(listView);
    status = view.Status();
    if (status != DesktopAccess::Ok)
        return icons;
    const int count = view.Count();
    // A negative count, or one above kMostItems, makes the whole read Garbage with no icons.
    if (count < 0 || count > kMostItems) {
        status = DesktopAccess::Garbage;
        return icons;
    }
    // Entries start with an empty caption and (0, 0). An unreadable item keeps them, and
    // SavePointText later writes it as a "[]" section that ReadSavePointFile skips.
    icons.resize(static_cast<std::size_t>(count));
    int read = 0;
    // An exception keeps the entries filled so far, and the read-count check below still applies
    // to them.
    try {
        for (int i = 0; i < count; ++i) {
            TDesktopIconInfo& icon = icons[static_cast<std::size_t>(i)];
            if (!view.Caption(i, icon.Caption) || icon.Caption.empty())
                continue;
            ++read;
            if (!view.Position(i, icon.Position))
                icon.Position = {-1, -1};
        }
    } catch (...) {
        DebugLog(L"icon saver: reading the desktop icons failed");
    }
    // Items whose captions nobody can read are no save point: the list view refuses or answers nonsense.
    if (count > 0 && read == 0) {
        status = DesktopAccess::Garbage;
        icons.clear();
    }
    return icons;
}

// Nothing is moved when the count is absurd or no caption can be read; both cases set Garbage.
RestoreReport WriteDesktopIcons(HWND listView, const std::vector<TDesktopIconInfo>& icons) {
    RestoreReport report;
    RemoteListView view(listView);
    report.access = view.Status();
    if (report.access != DesktopAccess::Ok)
        return report;
    const int count = view.Count();
    if (count < 0 || count > kMostItems) {
        report.access = DesktopAccess::Garbage;
        return report;
    }
    // Read every caption first: nothing is moved unless the list view answered sensibly.
    std::multimap<std::wstring, int> items;
    for (int i = 0; i < count; ++i) {
        std::wstring caption;
        if (view.Caption(i, caption) && !caption.empty())
            items.emplace(caption, i);
    }
    if (count > 0 && items.empty()) {
        report.access = DesktopAccess::Garbage;
        return report;
    }
    // Each saved icon is handled separately, and the checks run in a fixed order: missing, shared,
    // off every screen, then the move. So two desktop icons both named "New Folder" are reported
    // ambiguous before their position is even looked at.
    for (const TDesktopIconInfo& icon : icons) {
        const auto range = items.equal_range(icon.Caption);
        const auto matches = std::distance(range.first, range.second);
        if (matches == 0) {
            report.notOnDesktop.push_back(icon.Caption);
        } else if (matches > 1) {
            report.ambiguous.push_back(icon.Caption);
        } else if (!view.OnScreen(icon.Position)) {
            report.offScreen.push_back(icon.Caption);
        } else if (view.Move(range.first->second, icon.Position)) {
            ++report.moved;
        } else {
            report.failed.push_back(icon.Caption);
        }
    }
    return report;
}

// --- save-point files

bool ReadSavePointFile(const std::wstring& file, SavePoint& point) {
    // Only a failed read returns false. A file with no sections at all still yields an empty point
    // and true.
    point = {};
    bool ok = false;
    const std::wstring text = DecodeText(ReadWholeFile(file, ok));
    if (!ok)
        return false;
    struct Section {
        std::wstring name;
        long x = 0, y = 0;
        bool hasX = false, hasY = false;
    };
    std::vector<Section> sections;
    std::wstring countText, dateText;
    bool inInfo = false;
    for (const std::wstring& line : Lines(text)) {
        // The name runs to the last ']', so "[a]b]" names "a]b". Without any ']' it takes the rest
        // of the line.
        if (!line.empty() && line[0] == L'[') {
            const std::size_t close = line.rfind(L']');
            const std::wstring name =
                line.substr(1, close == std::wstring::npos || close == 0 ? std::wstring::npos : close - 1);
            // A section whose name equals kInfoSection, ignoring ASCII case, carries the point's
            // details and is never an icon.
            inInfo = UpperAscii(name) == UpperAscii(kInfoSection);
            if (!inInfo)
                sections.push_back({name});
            continue;
        }
        // Lines without '=' and key lines before the first section are ignored. Keys match in any
        // ASCII case, and a repeated key takes its later value.
        const std::size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        const std::wstring key = UpperAscii(Trim(line.substr(0, equals)));
        const std::wstring value = Trim(line.substr(equals + 1));
        if (inInfo) {
            if (key == L"COUNT")
                countText = value;
            else if (key == L"NAME")
                point.Name = value;
            else if (key == L"DATE")
                dateText = value;
        } else if (!sections.empty()) {
            Section& section = sections.back();
            if (key == L"X")
                section.hasX = ParseInteger(value, section.x);
            else if (key == L"Y")
                section.hasY = ParseInteger(value, section.y);
        }
    }
    long count = -1;
    // Count stays -1 when missing or unparseable, and Date stays 0 when TextToDateTime does not
    // accept the text.
    point.Count = ParseInteger(countText, count) ? static_cast<std::int32_t>(count) : -1;
    if (!TextToDateTime(dateText, point.Date))
        point.Date = 0;
    for (const Section& section : sections) {
        // Blank section names are dropped entirely and are listed neither as icons nor as
        // incomplete.
        if (Trim(section.name).empty())
            continue;
        if (section.hasX && section.hasY)
            point.Icons.push_back({section.name, {section.x, section.y}});
        else
            point.Incomplete.push_back(section.name);
    }
    return true;
}

std::wstring SavePointText(const std::vector<TDesktopIconInfo>& icons,
                           const std::wstring& name,
                           double date) {
    // One section per caption, at the place of its first icon, with the later icon's position.
    std::vector<const TDesktopIconInfo*> order;
    // `index` maps a caption to its slot in `order`. For A(1,1), B(2,2), A(3,3), the text lists A
    // at (3,3), then B at (2,2).
    std::map<std::wstring, std::size_t> index;
    for (const TDesktopIconInfo& icon : icons) {
        auto [at, added] = index.emplace(icon.Caption, order.size());
        if (added)
            order.push_back(&icon);
        else
            order[at->second] = &icon;
    }
    std::wstring text;
    for (const TDesktopIconInfo* icon : order) {
        std::wstring caption = icon->Caption;
        // Line breaks inside a caption become spaces, so the line-based reader sees the whole
        // header on one line.
        std::replace_if(
            caption.begin(), caption.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }, L' ');
        text += L"[" + caption + L"]\r\nx=" + std::to_wstring(icon->Position.x) + L"\r\ny=" +
                std::to_wstring(icon->Position.y) + L"\r\n";
    }
    // Count is the number of icons read, duplicates and empty captions included, so the example
    // above writes Count=3 over two sections.
    text += L"[" + kInfoSection + L"]\r\nCount=" + std::to_wstring(icons.size()) + L"\r\nName=" + name +
            L"\r\nDate=" + DateTimeToText(date) + L"\r\n";
    return text;
}

// The checks cover the trimmed name, which must not be empty, "." or "..", and the untrimmed one,
// which must hold no path, wildcard or line-break character, because the name becomes both a file
// name and a Name= line.
bool IsValidSavePointName(const std::wstring& name) {
    const std::wstring trimmed = Trim(name);
    return !trimmed.empty() && trimmed != L"." && trimmed != L".." &&
           name.find_first_of(L"\\/:*?\"<>|\r\n\t") == std::wstring::npos;
}

// --- the engine

TIconSaver::TIconSaver(Model& tree) : tree_(tree) {}

// Frees the clone window and bitmap if a caller left them up.
TIconSaver::~TIconSaver() {
    Free_DesktopClone();
}

// An empty DesktopTitle means any Progman window.
HWND TIconSaver::DesktopListView() const {
    return GetDesktopListView(DesktopTitle.empty() ? nullptr : &DesktopTitle);
}

void TIconSaver::Read_Tree_FromDir(const std::wstring& directory) {
    tree_.Clear();
    TreeUpdateBracket bracket(tree_);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((directory + L"\\*.ini").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // Every *.ini file is listed, even one that cannot be read; such a row keeps an empty
            // Name, Count -1 and Date 0.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            TTreeData_IS row;
            row.FileName = directory + L"\\" + data.cFileName;
            SavePoint point;
            if (ReadSavePointFile(row.FileName, point)) {
                row.Name = point.Name;
                row.Count = point.Count;
                row.Date = point.Date;
            }
            tree_.AddChild(nullptr, std::move(row));
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // SortTree applies the current column and direction to the fresh rows.
    SortTree();
}

std::wstring TIconSaver::CreateNewSavePoint(const std::wstring& directory,
                                            const std::wstring& name,
                                            DesktopAccess& status) {
    status = DesktopAccess::Ok;
    // An invalid name returns empty while the status stays Ok.
    if (!IsValidSavePointName(name))
        return {};
    std::wstring file = directory + L"\\" + name + L".ini";
    // Taken names are skipped in turn: "x.ini", then "x_0.ini", "x_1.ini" and so on.
    for (int n = 0; FileExists(file); ++n)
        file = directory + L"\\" + name + L"_" + std::to_wstring(n) + L".ini";
    const std::vector<TDesktopIconInfo> icons = ReadDesktopIcons(DesktopListView(), status);
    // An empty desktop with status Ok also writes no file.
    if (icons.empty())
        return {};
    if (!WriteWholeFile(file, SavePointText(icons, name, LocalNowAsDateTime())))
        return {};
    return file;
}

RestoreReport TIconSaver::RestoreSavePoint(const std::wstring& file) {
    RestoreReport report;
    SavePoint point;
    // An unreadable file is reported as NoListView with nothing moved.
    if (!ReadSavePointFile(file, point)) {
        report.access = DesktopAccess::NoListView;
        return report;
    }
    // A point without complete icons leaves the default report, whose zero moves make Complete()
    // false.
    if (!point.Icons.empty())
        report = WriteDesktopIcons(DesktopListView(), point.Icons);
    // Sections without both coordinates cannot be placed.
    report.incomplete = point.Incomplete;
    return report;
}

bool TIconSaver::Create_and_Show_DesktopClone() {
    // Only one clone exists at a time, and it is only made on Vista or later while the Themes
    // service runs.
    if (clone_ || !IsWindowsVistaOrGreater() || ThemesState() != SERVICE_RUNNING)
        return false;
    HWND desktop = GetDesktopWindow();
    RECT bounds{};
    GetWindowRect(desktop, &bounds);
    HDC source = GetWindowDC(desktop);
    if (!source)
        return false;
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // The bitmap holds the desktop window's whole area as captured at this moment.
    cloneBitmap_ = CreateCompatibleBitmap(source, width, height);
    if (cloneBitmap_) {
        HDC memory = CreateCompatibleDC(source);
        HGDIOBJ old = SelectObject(memory, cloneBitmap_);
        BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    ReleaseDC(desktop, source);
    // The class is registered once per process; a failed registration keeps kClass at zero for
    // every later call.
    static const ATOM kClass = [] {
        WNDCLASSW window{};
        window.lpfnWndProc = &CloneProc;
        window.hInstance = GetModuleHandleW(nullptr);
        window.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        window.lpszClassName = L"CX_DesktopClone";
        return RegisterClassW(&window);
    }();
    if (!kClass || !cloneBitmap_) {
        Free_DesktopClone();
        return false;
    }
    // A topmost, frameless tool window over the desktop's bounds covers the screen while Themes
    // restarts. Callers create it first, run Stop_ThemesService and Start_ThemesService, which
    // repaint it, and then free it.
    clone_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"CX_DesktopClone", L"", WS_POPUP, bounds.left,
                             bounds.top, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!clone_) {
        Free_DesktopClone();
        return false;
    }
    // The bitmap is attached before the first ShowWindow, so the first paint already draws it.
    SetWindowLongPtrW(clone_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cloneBitmap_));
    ShowWindow(clone_, SW_SHOW);
    SetForegroundWindow(clone_);
    Repaint_DesktopClone();
    return true;
}

void TIconSaver::Repaint_DesktopClone() {
    if (!clone_)
        return;
    // Restores topmost order and paints at once, since other windows can come up during the theme
    // change.
    ShowWindow(clone_, SW_SHOW);
    SetWindowPos(clone_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(clone_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
}

// Safe to call repeatedly. The window goes before the bitmap because its paint handler draws that
// bitmap.
void TIconSaver::Free_DesktopClone() {
    if (clone_)
        DestroyWindow(clone_);
    clone_ = nullptr;
    if (cloneBitmap_)
        DeleteObject(cloneBitmap_);
    cloneBitmap_ = nullptr;
}

void TIconSaver::Stop_ThemesService() {
    bool requested = false;
    // Opening the service manager and the service with full access can fail; then `requested`
    // stays false and no waiting follows.
    if (SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {
        if (SC_HANDLE service = OpenServiceW(manager, L"Themes", SERVICE_ALL_ACCESS)) {
            SERVICE_STATUS status{};
            requested = ControlService(service, SERVICE_CONTROL_STOP, &status) != FALSE;
            CloseServiceHandle(service);
        }
        CloseServiceHandle(manager);
    }
    Repaint_DesktopClone();
    // Waits at most 50 polls of 100 ms, about 5 seconds, for the service to stop, repainting the
    // clone on each poll.
    for (int poll = 0; poll < 50; ++poll) {
        if (ThemesState() == SERVICE_STOPPED || !requested)
            break;
        Repaint_DesktopClone();
        Sleep(100);
    }
    Sleep(100);
}

void TIconSaver::Start_ThemesService() {
    if (SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {
        if (SC_HANDLE service = OpenServiceW(manager, L"Themes", SERVICE_ALL_ACCESS)) {
            StartServiceW(service, 0, nullptr);
            CloseServiceHandle(service);
        }
        CloseServiceHandle(manager);
    }
    Repaint_DesktopClone();
    Sleep(100);
    PumpMessages();
    // Waits at most about 5 seconds for the service to run, whether or not the start request
    // succeeded.
    for (int poll = 0; poll < 50 && ThemesState() != SERVICE_RUNNING; ++poll) {
        Repaint_DesktopClone();
        Sleep(100);
    }
    // A setting change broadcast makes the windows take up the theme again.
    UINT caret = 0;
    // Writing back the caret width just read leaves the setting unchanged; SPIF_SENDCHANGE does
    // the broadcast.
    if (SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caret, 0))
        SystemParametersInfoW(SPI_SETCARETWIDTH, 0, reinterpret_cast<void*>(static_cast<UINT_PTR>(caret)),
                              SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    Sleep(100);
    PumpMessages();
    // The final pauses, about 1.1 seconds with pumping, let windows redraw under the clone before
    // it is freed.
    Sleep(1000);
    PumpMessages();
}

// Column 1 compares counts and column 2 dates; any other column compares names ignoring ASCII
// case. The result is always -1, 0 or 1.
int CompareSavePoints(const TTreeData_IS& a, const TTreeData_IS& b, int column) {
    if (column == 1)
        return a.Count < b.Count ? -1 : (a.Count > b.Count ? 1 : 0);
    if (column == 2)
        return a.Date < b.Date ? -1 : (a.Date > b.Date ? 1 : 0);
    const int result = UpperAscii(a.Name).compare(UpperAscii(b.Name));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// A second click on the ascending column flips it to descending; any other click, or a new column,
// starts ascending. It does not sort; SortTree does.
void TIconSaver::DefaultEvent_HeaderClick(int column) {
    if (column == SortColumn && SortOrder == SortDirection::Ascending)
        SortOrder = SortDirection::Descending;
    else
        SortOrder = SortDirection::Ascending;
    SortColumn = column;
}

// A negative SortColumn leaves the rows in listing order. The defaults, column 2 descending, put
// the newest save point first.
void TIconSaver::SortTree() {
    if (SortColumn < 0)
        return;
    // The lambda reads SortColumn each time it compares, so it always uses the column set before
    // this call.
    tree_.Sort(
        nullptr,
        [this](const TTreeData_IS& a, const TTreeData_IS& b) { return CompareSavePoints(a, b, SortColumn); },
        SortOrder);
}
