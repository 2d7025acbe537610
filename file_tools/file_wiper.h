// file_tools/file_wiper.h — TFileWiper, the secure-delete engine of the file wiper page: a list of
// files, folders, the recycle bins and drives' free space, overwritten by the chosen method,
// renamed and deleted. It knows no windows: the page binds the list to its tree, passes the hooks
// (message pumping and Stop, progress) and the core routines.
//
// A file counts as wiped only when every pass was written and flushed and it was deleted; otherwise
// it is kept and counted as an error. Folders are walked without ever entering a reparse point.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "file_tools/file_tool_hooks.h"
#include "file_tools/wipe_io.h"
#include "file_tools/wipe_methods.h"

// One list item.
struct TTreeData_FW {
    std::int32_t Typ = 0;   // kWipeItemFile .. kWipeItemFreeSpace
    bool Done = false;      // destroyed completely in this run; removed at its end
    std::wstring FullPath;  // full path (files, folders); the display text (recycle bin, free space)
    wchar_t Drive = L'\0';  // drive letter of a free-space item
};

enum WipeItemType : std::int32_t {
    kWipeItemFile = 0,
    kWipeItemFolder = 1,
    kWipeItemRecycleBin = 2,
    kWipeItemFreeSpace = 3,
};

class TFileWiper {
public:
    using TFileWiperEvent = std::function<void(TFileWiper& sender, int count)>;

    TFileWiper(CoreFileRoutines core, std::unique_ptr<WipeIo> io = std::make_unique<WinWipeIo>());
    ~TFileWiper();
    TFileWiper(const TFileWiper&) = delete;
    TFileWiper& operator=(const TFileWiper&) = delete;

    // The list. Add_* return the new item, or null when refused (see each); a returned pointer is
    // valid until the list changes.
    TTreeData_FW* Add_File(const std::wstring& fullPath);  // null: empty, or listed as a file (a-z folded)
    TTreeData_FW* Add_Folder(const std::wstring& fullPath);
    TTreeData_FW* Add_RecycleBin(const std::wstring& displayText);  // null: a recycle-bin item exists
    TTreeData_FW* Add_FreeDiskSpace(wchar_t drive, const std::wstring& displayText);  // null: same text
    TTreeData_FW* Exists(const std::wstring& text, std::int32_t typ);
    void Count_Items(int& files, int& others) const;
    std::vector<TTreeData_FW>& Items() { return items_; }

    // The counting pass before a run; totalBlocks (the progress maximum) includes the method's factor.
    // It asks `hooks` after every file and folder entry (a folder of 100,000 files must not lock the
    // Stop button); false, and Stopped(), when they said stop.
    bool Prepare_CountFiles_and_TotalSize(std::int64_t& totalFiles,
                                          std::int64_t& totalSize,
                                          std::int64_t& totalBlocks,
                                          const OperationHooks& hooks);
    // Runs the whole list, then removes the items that were done.
    void Wipe(int& errors, int& filesWiped);
    // Destroys one file; false when it was not destroyed (in use, a failed pass, a stop).
    bool Wipe_File(const std::wstring& fullPath, int& errors);
    // Destroys every file below the folder and removes the emptied sub-folders; true only when
    // nothing is left below it and no stop came.
    bool Wipe_Folder(const std::wstring& folder, int& filesWiped, int& errors);

    void RecycleBin_GetFiles(std::vector<std::wstring>& files);
    // As above, asking `hooks` after every entry of the bins; false (and fewer files) once they said stop.
    bool RecycleBin_GetFiles(std::vector<std::wstring>& files, const OperationHooks& hooks);
    int RecycleBin_GetFileCount();

    bool Stopped() const { return stopped_; }

    int USE_WIPE_METHOD = kWipeStandard;
    FileToolHooks Hooks;                     // continueAfterStep, showProgress
    std::function<void()> EmptyRecycleBins;  // default: the shell empties all bins silently
    TFileWiperEvent OnDeleteDummyCrappyFiles;
    TFileWiperEvent OnDeleteDummyCrappyFilesDone;

private:
    bool Step();        // progress + 1, then the hooks; false once stopped
    bool ServeHooks();  // the hooks without progress (between files); false once stopped
    bool WipePass(const std::wstring& path, std::int64_t size, int pass);
    // Done only when the free space was filled and every dummy file wiped and removed; every
    // failure counts in `errors`.
    bool WipeFreeSpace(TTreeData_FW& item, int& errors);
    const std::uint8_t* ZeroBlock() const;
    bool DeleteUnderRandomName(const std::wstring& path);
    void CountFileForWipe(const std::wstring& path,
                          std::int64_t& files,
                          std::int64_t& blocks,
                          std::int64_t& size);
    void CountFolderForWipe(const std::wstring& folder,
                            std::int64_t& files,
                            std::int64_t& blocks,
                            std::int64_t& size,
                            const OperationHooks& hooks);

    CoreFileRoutines core_;
    std::unique_ptr<WipeIo> io_;
    std::vector<TTreeData_FW> items_;
    std::mt19937 random_;
    // Aligned (page-aligned allocations) for unbuffered writes.
    struct AlignedBuffer;
    std::unique_ptr<AlignedBuffer> buffers_;
    bool FSpecialMode_SkipFirstNullStep = false;
    bool stopped_ = false;
    std::int64_t position_ = 0, maximum_ = 0;
};
