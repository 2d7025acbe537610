// customization/icon_saver.h — the desktop icon saver's engine: the caption and position of every icon
// of Explorer's desktop list view, read and moved from this process through memory allocated in
// Explorer's process; save points as UTF-16 INI files (older ANSI files still read); a restore that
// matches icons by caption, moves what it can, never moves an icon off every screen and reports the
// rest; the listing of the save points; and the desktop clone with the Themes service restart for
// desktops that refuse the first attempt.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tree_list/tree_model.h"

struct TDesktopIconInfo {
    std::wstring Caption;
    POINT Position{0, 0};
};

struct TTreeData_IS {
    std::wstring Name;
    std::wstring FileName;
    std::int32_t Count = -1;
    double Date = 0;  // OLE automation date, 0 when missing
};

// The desktop's list view: Progman (with the given title, or any), its SHELLDLL_DefView, its
// SysListView32. Null when there is none.
[[nodiscard]] HWND GetDesktopListView(const std::wstring* progmanTitle = nullptr);

enum class DesktopAccess {
    Ok,
    NoListView,  // no desktop list view found
    Refused,     // Explorer's process could not be opened or its memory not used
    Garbage,     // the list view answered nonsense (no caption readable, an absurd count)
};

// One cross-process session with a list view of another process (also of this one).
class RemoteListView {
public:
    explicit RemoteListView(HWND listView);
    ~RemoteListView();
    RemoteListView(const RemoteListView&) = delete;
    RemoteListView& operator=(const RemoteListView&) = delete;

    [[nodiscard]] DesktopAccess Status() const { return status_; }
    [[nodiscard]] int Count() const;
    // The caption of item `index`; false when the list view did not answer.
    bool Caption(int index, std::wstring& caption);
    bool Position(int index, POINT& position);
    bool Move(int index, POINT position);
    // Whether an item position lies on a screen (list-view coordinates turned into screen ones).
    [[nodiscard]] bool OnScreen(POINT position) const;

private:
    HWND listView_;
    HANDLE process_ = nullptr;
    void* remote_ = nullptr;
    std::vector<std::uint8_t> local_;
    bool layout64_ = false;
    DesktopAccess status_ = DesktopAccess::Refused;
};

// Every icon of the list view (one entry per item; an item whose caption could not be read keeps an
// empty caption and (0, 0)). `status` tells why nothing came back.
std::vector<TDesktopIconInfo> ReadDesktopIcons(HWND listView, DesktopAccess& status);

// What a restore did.
struct RestoreReport {
    int moved = 0;
    std::vector<std::wstring> notOnDesktop;  // saved captions no icon has now
    std::vector<std::wstring> ambiguous;     // captions that several icons share now: not moved
    std::vector<std::wstring> offScreen;     // saved positions off every screen: not moved
    std::vector<std::wstring> failed;        // the list view refused the move
    std::vector<std::wstring> incomplete;    // saved without both coordinates (a truncated file)
    DesktopAccess access = DesktopAccess::Ok;
    [[nodiscard]] bool Complete() const {
        return access == DesktopAccess::Ok && moved > 0 && notOnDesktop.empty() && ambiguous.empty() &&
               offScreen.empty() && failed.empty() && incomplete.empty();
    }
};
// Moves the list view's icons to the saved positions of their captions (exact, case-sensitive).
RestoreReport WriteDesktopIcons(HWND listView, const std::vector<TDesktopIconInfo>& icons);

// --- save-point files
struct SavePoint {
    std::wstring Name;
    std::int32_t Count = -1;
    double Date = 0;
    std::vector<TDesktopIconInfo> Icons;   // sections with both coordinates, in file order
    std::vector<std::wstring> Incomplete;  // sections without a readable x and y
};
// Reads a save point (UTF-16 with byte-order mark, UTF-8 with one, else the ANSI code page); false
// when the file cannot be read.
bool ReadSavePointFile(const std::wstring& file, SavePoint& point);
// The text of a save point (one section per caption, the later icon's position standing).
[[nodiscard]] std::wstring SavePointText(const std::vector<TDesktopIconInfo>& icons,
                                         const std::wstring& name,
                                         double date);
// Whether a typed name can name a save-point file.
[[nodiscard]] bool IsValidSavePointName(const std::wstring& name);

class TIconSaver {
public:
    using Model = TreeModel<TTreeData_IS>;
    using Node = Model::Node;

    explicit TIconSaver(Model& tree);
    ~TIconSaver();
    TIconSaver(const TIconSaver&) = delete;
    TIconSaver& operator=(const TIconSaver&) = delete;

    // Tests and the gallery point the engine at a stand-in desktop by its Progman title.
    std::wstring DesktopTitle;
    [[nodiscard]] HWND DesktopListView() const;

    void Read_Tree_FromDir(const std::wstring& directory);
    // Reads the desktop and writes a new save point; the file's path, or empty (nothing written) when
    // no icon was read. `status` tells why.
    std::wstring CreateNewSavePoint(const std::wstring& directory,
                                    const std::wstring& name,
                                    DesktopAccess& status);
    // A report with access NoListView and nothing moved for a file that cannot be read.
    RestoreReport RestoreSavePoint(const std::wstring& file);

    // The full-screen still picture of the desktop (Vista and later, while Themes runs); false when
    // none is shown.
    bool Create_and_Show_DesktopClone();
    void Repaint_DesktopClone();
    void Free_DesktopClone();
    void Stop_ThemesService();
    void Start_ThemesService();

    void DefaultEvent_HeaderClick(int column);
    void SortTree();
    int SortColumn = 2;
    SortDirection SortOrder = SortDirection::Descending;

private:
    Model& tree_;
    HWND clone_ = nullptr;
    HBITMAP cloneBitmap_ = nullptr;
};

[[nodiscard]] int CompareSavePoints(const TTreeData_IS& a, const TTreeData_IS& b, int column);
