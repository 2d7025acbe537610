// file_tools/recording_wipe_io.cpp — the recording WipeIo of the wiper's tests.
#include "file_tools/recording_wipe_io.h"

#include "file_tools/wipe_methods.h"

namespace {
// Wraps a real WipeFile and records every write before passing it on. position_ follows the offset
// itself, from SeekTo and from the bytes actually written, so each record carries the offset at
// which its write began.
class RecordingFile : public WipeFile {
public:
    RecordingFile(std::unique_ptr<WipeFile> real,
                  std::wstring path,
                  WipeOpen mode,
                  std::shared_ptr<WipeRecord> record)
        : real_(std::move(real)), path_(std::move(path)), mode_(mode), record_(std::move(record)) {}

    bool Write(const void* data, DWORD size, DWORD& written) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The pattern is the first byte (0–255) when all bytes are equal, and kRandomPass as soon
        // as one byte differs. For example, 4096 bytes of 0xFF give 255, and an empty write
        // records 0.
        int pattern = size ? bytes[0] : 0;
        for (DWORD i = 1; i < size && pattern != kRandomPass; ++i) {
            if (bytes[i] != bytes[0])
                pattern = kRandomPass;
        }
        // failWrite is compared with the index this write is about to take in `writes`. The
        // failing write is still recorded, but the real file is not touched and position_ stays
        // where it was.
        bool fail = static_cast<int>(record_->writes.size()) == record_->failWrite;
        record_->writes.push_back({path_, mode_, position_, size, pattern});
        if (fail) {
            written = 0;
            return false;
        }
        bool ok = real_->Write(data, size, written);
        // The offset advances only by what was written, so after a short write the next record
        // shows the true offset.
        position_ += written;
        return ok;
    }
    bool SeekTo(std::int64_t offset) override {
        position_ = offset;
        return real_->SeekTo(offset);
    }
    bool Flush() override { return real_->Flush(); }

private:
    std::unique_ptr<WipeFile> real_;
    std::wstring path_;
    WipeOpen mode_;
    std::shared_ptr<WipeRecord> record_;
    std::int64_t position_ = 0;
};

class RecordingWipeIo : public WipeIo {
public:
    explicit RecordingWipeIo(std::shared_ptr<WipeRecord> record) : record_(std::move(record)) {}
    std::unique_ptr<WipeFile> Open(const std::wstring& path, WipeOpen mode) override {
        // When the real open fails, nullptr is returned and nothing is wrapped, so that file's
        // writes are never recorded.
        auto real = real_.Open(path, mode);
        if (!real)
            return nullptr;
        return std::make_unique<RecordingFile>(std::move(real), path, mode, record_);
    }
    bool ClearAttributes(const std::wstring& path) override { return real_.ClearAttributes(path); }
    bool Exists(const std::wstring& path) override { return real_.Exists(path); }
    bool Rename(const std::wstring& from, const std::wstring& to) override {
        // The rename is recorded as "from|to", even when the real rename then fails.
        record_->renames.push_back(from + L"|" + to);
        return real_.Rename(from, to);
    }
    bool Delete(const std::wstring& path) override {
        record_->deletes.push_back(path);
        return real_.Delete(path);
    }

private:
    WinWipeIo real_;
    std::shared_ptr<WipeRecord> record_;
};
}  // namespace

// Each write at offset 0 counts as the start of one pass, in write order. A file wiped with 0x00,
// then 0xFF, then random data gives {0, 255, kRandomPass}.
std::vector<int> WipeRecord::PassPatterns(const std::wstring& path) const {
    std::vector<int> patterns;
    for (const auto& w : writes) {
        if (w.path == path && w.offset == 0)
            patterns.push_back(w.pattern);
    }
    return patterns;
}

std::unique_ptr<WipeIo> MakeRecordingWipeIo(std::shared_ptr<WipeRecord> record) {
    return std::make_unique<RecordingWipeIo>(std::move(record));
}
