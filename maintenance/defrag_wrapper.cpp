// maintenance/defrag_wrapper.cpp — run-time binding of defragwrapper.dll and the partition table.
#include "maintenance/defrag_wrapper.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "core/environment.h"
#include "core/system_routines.h"

namespace {

// Binds one export by name. GetProcAddress's result goes through void* into the slot's function
// type, and a missing export leaves the slot null.
template <class Fn>
bool Bind(HMODULE module, const char* name, Fn& slot, std::wstring& missing) {
    slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    // Only the first missing name is kept, so the error text names that one.
    if (!slot && missing.empty())
        missing.assign(name, name + std::strlen(name));
    return slot != nullptr;
}

}  // namespace

std::expected<DefragLibrary, std::wstring> DefragLibrary::Load(const std::wstring& file) {
    DefragLibrary library;
    // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own folder the start of
    // the search for its dependencies.
    library.module_.Reset(LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!library.module_) {
        // The error code is read at once, before another call can replace it.
        const DWORD error = GetLastError();
        return std::unexpected(L"The defragmentation engine \"" + file + L"\" cannot be loaded: " +
                               GetErrorText(error));
    }
    HMODULE module = library.module_.Get();
    DefragExports& e = library.exports_;
    std::wstring missing;
    // Every export is bound even after one is missing; the result reports only the first missing
    // name.
    Bind(module, "defrag_init", e.defrag_init, missing);
    Bind(module, "defrag_uninit", e.defrag_uninit, missing);
    Bind(module, "defrag_getPartitionList", e.defrag_getPartitionList, missing);
    Bind(module, "defrag_UpdatePartitionList", e.defrag_UpdatePartitionList, missing);
    Bind(module, "defrag_Analyse", e.defrag_Analyse, missing);
    Bind(module, "defrag_defrag", e.defrag_defrag, missing);
    Bind(module, "defrag_monitor", e.defrag_monitor, missing);
    Bind(module, "defrag_pause", e.defrag_pause, missing);
    Bind(module, "defrag_continue", e.defrag_continue, missing);
    Bind(module, "defrag_stop", e.defrag_stop, missing);
    Bind(module, "defrag_getClusterMap", e.defrag_getClusterMap, missing);
    Bind(module, "defrag_getProActiveSettings", e.defrag_getProActiveSettings, missing);
    Bind(module, "defrag_setProActiveSettings", e.defrag_setProActiveSettings, missing);
    // A library lacking any export is refused as a whole, and its module is unloaded when library
    // is destroyed.
    if (!missing.empty())
        return std::unexpected(L"The defragmentation engine \"" + file + L"\" lacks the function " + missing +
                               L".");
    return library;
}

std::wstring DefragLibraryPath() {
    return gProgramFolder + L"\\" + kDefragLibraryFile;
}

// Each buffer is sized once here and never resized, so the pointers stored into list_ and request_
// stay valid for the table's life.
DefragPartitionTable::DefragPartitionTable()
    : list_(std::make_unique<TPartitionList>()),
      request_(std::make_unique<TClusterMapRequest>()),
      texts_(static_cast<std::size_t>(kMaxPartitions) * kPartitionTexts),
      map44_(kClusterMapMaxEntries * 44),
      map22_(kClusterMapMaxEntries * 22),
      map11_(kClusterMapMaxEntries * 11) {
    // The list and request are zeroed first and the buffer pointers stored afterwards, so every
    // slot starts with empty texts and the count is 0.
    std::memset(list_.get(), 0, sizeof(TPartitionList));
    std::memset(request_.get(), 0, sizeof(TClusterMapRequest));
    for (auto& text : texts_)
        text.fill(0);
    // Text t of slot s points at buffer s × kPartitionTexts + t. With 4 texts per slot, slot 2
    // text 1 uses buffer 9.
    for (int slot = 0; slot < kMaxPartitions; ++slot)
        for (int t = 0; t < kPartitionTexts; ++t)
            list_->Slots[slot].Text[t] = texts_[static_cast<std::size_t>(slot * kPartitionTexts + t)].data();
    // The three map buffers hold kClusterMapMaxEntries entries of 44, 22 and 11 bytes
    // respectively.
    request_->Entries44 = map44_.data();
    request_->Entries22 = map22_.data();
    request_->Entries11 = map11_.data();
}

void DefragPartitionTable::TakeCount() noexcept {
    // The engine's count is capped at kMaxPartitions slots, so a count beyond the cap gives the
    // last slot as max index.
    const std::uint32_t count = std::min<std::uint32_t>(list_->Count, kMaxPartitions);
    if (count > 0)
        maxIndex_ = static_cast<int>(count) - 1;
}

int DefragPartitionTable::FindPartitionSlot(std::int64_t id) const noexcept {
    // Ids are 32-bit unsigned in the list, so ids outside 0..0xFFFFFFFF are refused before the
    // cast could alias them.
    if (maxIndex_ < 0 || id < 0 || id > 0xFFFFFFFFLL)
        return -1;
    for (int i = 0; i <= maxIndex_; ++i)
        if (list_->Slots[i].Id == static_cast<std::uint32_t>(id))
            return i;
    return -1;
}

std::wstring DefragPartitionTable::SlotText(int slot, int index) const {
    if (slot < 0 || slot >= kMaxPartitions || index < 0 || index >= kPartitionTexts)
        return {};
    const DefragChar* text = list_->Slots[slot].Text[index];
    if (!text)
        return {};
    // The text is not assumed to end in a zero: reading also stops at the buffer length
    // kPartitionTextChars.
    std::size_t length = 0;
    while (length < kPartitionTextChars && text[length])
        ++length;
    return std::wstring(text, length);
}

int StopAllPartitions(const DefragExports& exports, const DefragPartitionTable& table) {
    // Without a bound stop export nothing is stopped and 0 is returned.
    if (!exports.defrag_stop)
        return 0;
    int accepted = 0;
    // Each slot from 0 to the max index gets one stop by its id; with max index -1 the loop does
    // nothing.
    for (int i = 0; i <= table.MaxIndex(); ++i)
        if (exports.defrag_stop(table.List().Slots[i].Id) == kDefragTrue)
            ++accepted;
    return accepted;
}
