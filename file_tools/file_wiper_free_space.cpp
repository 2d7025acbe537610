// file_tools/file_wiper_free_space.cpp — wiping a drive's free space: zero-filled dummy files
// "crappydata_<n>.dat" fill it (the oldest is given its remaining passes and deleted whenever the
// drive is full), then each gets the method's remaining passes and all are deleted.
#include <windows.h>

#include <deque>

#include "core/debug_log.h"
#include "file_tools/file_wiper.h"

namespace {
// Unbuffered writes need whole sectors, so every dummy length is rounded down to this. Less free
// space than one sector counts as filled.
constexpr std::int64_t kSector = 512;

// Restores the error mode on every way out.
class QuietErrorMode {
public:
    // SetErrorMode returns the previous mode, kept in old_ for the destructor. Meanwhile the
    // system shows no critical-error or open-file boxes while the drive runs full.
    QuietErrorMode() : old_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~QuietErrorMode() { SetErrorMode(old_); }
    QuietErrorMode(const QuietErrorMode&) = delete;
    QuietErrorMode& operator=(const QuietErrorMode&) = delete;

private:
    UINT old_;
};
}  // namespace

bool TFileWiper::WipeFreeSpace(TTreeData_FW& item, int& errors) {
    std::int64_t freeBytes = -1, totalBytes = -1;
    if (stopped_ || !core_.GetDriveSpace(item.Drive, freeBytes, totalBytes) || freeBytes <= 0 ||
        totalBytes <= 0)
        return false;  // skipped; the item stays
    DebugLog(L"FreeSize total is " + std::to_wstring(freeBytes));
    // remaining counts down by the bytes actually written. The loop relies on it instead of asking
    // the drive again.
    std::int64_t remaining = freeBytes;
    std::deque<std::wstring> dummies;
    bool filled = false;  // the drive took all it could
    {
        QuietErrorMode quiet;
        // The flag stays set through every Wipe_File call on the dummies below and is cleared only
        // at the end.
        FSpecialMode_SkipFirstNullStep = true;
        std::int64_t chunk = static_cast<std::int64_t>(kWipeBlockSize);
        // n advances only when a dummy received data, so a name that took nothing is reused on the
        // next try.
        for (int n = 0; !stopped_;) {
            if (remaining < kSector) {
                filled = true;
                break;
            }
            if (!Hooks.Continue()) {
                stopped_ = true;
                break;
            }
            std::wstring name =
                std::wstring(1, item.Drive) + L":\\crappydata_" + std::to_wstring(n) + L".dat";
            // Unbuffered writes take whole sectors.
            std::int64_t want = std::min(chunk, remaining) / kSector * kSector;
            DWORD written = 0;
            bool complete = false;
            if (auto file = io_->Open(name, WipeOpen::CreateDummy)) {
                complete = file->Write(ZeroBlock(), static_cast<DWORD>(want), written);
                complete = file->Flush() && complete;
            }
            // A partly written dummy is kept, subtracted from remaining and listed for its passes.
            // A dummy that took nothing is deleted.
            if (written > 0) {
                DebugLog(L"File created and " + std::to_wstring(written) + L" Bytes \"nulled\" " + name);
                dummies.push_back(name);
                remaining -= written;
                position_++;
                Hooks.Progress(position_, maximum_);
                n++;
            } else {
                io_->Delete(name);
            }
            if (complete) {
                chunk = static_cast<std::int64_t>(kWipeBlockSize);
                continue;
            }
            // The drive is full: make room by finishing the oldest dummy, or ask for less.
            if (!dummies.empty()) {
                std::wstring oldest = dummies.front();
                if (!Wipe_File(oldest, errors))
                    break;
                if (!io_->Delete(oldest)) {
                    errors++;
                    break;
                }
                DebugLog(L"Wipe file " + oldest);
                dummies.pop_front();
                chunk = static_cast<std::int64_t>(kWipeBlockSize);
            } else {
                // With no dummy to free, each try asks one sector less: want 1024 becomes 512, and
                // 512 becomes 0, which ends the fill as full.
                chunk = want - kSector;
                DebugLog(L"***Reduce FreeSize to " + std::to_wstring(chunk));
                if (chunk < kSector) {
                    filled = true;
                    break;
                }
            }
        }
    }
    DebugLog(L"All dummy-files created and \"nulled\"");

    // Done needs both a fill that ended on a full drive, not a stop or failed delete, and at least
    // one dummy.
    bool done = filled && !dummies.empty();
    for (const auto& dummy : dummies) {
        if (stopped_ || !Wipe_File(dummy, errors))
            done = false;
    }
    if (!dummies.empty()) {
        // The bar counts the deletions from 1 to the number of dummies, then gets the saved
        // position and maximum back.
        std::int64_t savedPosition = position_, savedMaximum = maximum_;
        if (OnDeleteDummyCrappyFiles)
            OnDeleteDummyCrappyFiles(*this, static_cast<int>(dummies.size()));
        std::int64_t i = 0;
        for (const auto& dummy : dummies) {
            Hooks.Progress(++i, static_cast<std::int64_t>(dummies.size()));
            if (!io_->Delete(dummy)) {
                DebugLog(L"dummy file could not be deleted: " + dummy);
                errors++;
                done = false;
            }
        }
        Hooks.Progress(savedPosition, savedMaximum);
        if (OnDeleteDummyCrappyFilesDone)
            OnDeleteDummyCrappyFilesDone(*this, 0);
    }
    FSpecialMode_SkipFirstNullStep = false;
    return done && !stopped_;
}
