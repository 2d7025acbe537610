/*
 * Wraps GetPrivateProfileStringW and WritePrivateProfileStringW in routines that check the file
 * first and turn every failure, and through Guarded every exception, into a plain result. Reads go
 * through ReadProfile, which grows its buffer until the answer fits; key and section lists come
 * back NUL-separated, and SplitNulList cuts them apart. Writes go through WriteProfile, which
 * clears blocking attributes around the write, and are then confirmed by reading the value back.
 * IniReadSectionLines skips the profile functions and decodes the file's bytes itself so that it
 * can return raw lines.
 */
#include "core/ini_file.h"

#include <oleauto.h>

#include "core/color_text.h"
#include "core/files.h"
#include "core/guarded.h"
#include "core/number_text.h"
#include "core/strings_win.h"
#include "core/text_file.h"
#include "core/win_handles.h"

namespace {
// GetPrivateProfileString into a buffer that grows until the answer fits. With a null key (or
// section) the answer is a NUL-separated list; `list` keeps those NULs.
std::wstring ReadProfile(const wchar_t* section, const wchar_t* key, const std::wstring& file, bool list) {
    // Starts at 1024 characters and grows fourfold; once the buffer reaches 1 << 24 characters it
    // stops growing, and the answer comes back as far as it fits.
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        DWORD got = GetPrivateProfileStringW(section, key, L"", buffer.data(), size, file.c_str());
        // The profile function reports a truncated answer by returning the buffer size minus 1, or
        // minus 2 for a NUL-separated list; any smaller count means the whole answer fit. With
        // 1024 characters, a list answer of 1022 makes the buffer grow to 4096.
        const DWORD full = list ? size - 2 : size - 1;  // the system's "truncated" answers
        if (got < full || buffer.size() >= (1u << 24))
            return std::wstring(buffer.data(), got);
        buffer.resize(buffer.size() * 4);
    }
}

std::vector<std::wstring> SplitNulList(const std::wstring& list) {
    std::vector<std::wstring> items;
    size_t start = 0;
    // Empty items between consecutive NULs are skipped, and a missing final NUL still ends the
    // last item: L"a\0\0b" gives {a, b}.
    while (start < list.size()) {
        size_t end = list.find(L'\0', start);
        if (end == std::wstring::npos)
            end = list.size();
        if (end > start)
            items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::vector<std::wstring> SectionKeys(const std::wstring& file, const std::wstring& section) {
    // A null key makes the profile function list the section's key names.
    return SplitNulList(ReadProfile(section.c_str(), nullptr, file, true));
}

// Writes with the file's attributes cleared, restoring them afterwards on every path.
bool WriteProfile(const std::wstring& file,
                  const std::wstring& section,
                  const std::wstring& key,
                  const std::wstring& text) {
    // A missing path or a folder fails before anything is written, so no writer can create a new
    // file.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const DWORD blocking = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // cleared is true only when a blocking bit was set and removing it succeeded, so the restore
    // below runs only then and puts back the original attributes exactly. When clearing fails, the
    // write is still tried.
    const bool cleared = (attributes & blocking) && SetFileAttributesW(file.c_str(), attributes & ~blocking);
    const bool written = WritePrivateProfileStringW(section.c_str(), key.c_str(), text.c_str(), file.c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());  // flush the system's cache
    if (cleared)
        SetFileAttributesW(file.c_str(), attributes);
    return written;
}

std::optional<std::uint32_t> ReadColorValue(const std::wstring& file,
                                            const std::wstring& section,
                                            const std::wstring& key,
                                            bool keepAlpha) {
    if (!FileExists(file))
        return std::nullopt;
    std::wstring text = ReadProfile(section.c_str(), key.c_str(), file, false);
    if (text.empty())
        return std::nullopt;
    return ParseColorText(text, keepAlpha);
}
}  // namespace

std::wstring IniReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
    return Guarded(std::wstring(), [&] {
        if (!FileExists(file))
            return std::wstring();
        return ReadProfile(section.c_str(), key.c_str(), file, false);
    });
}

std::int32_t IniReadInteger(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
    // A failed read gives an empty text, which ParseInt32 rejects, so a missing key and a
    // non-number both become -1.
    return Guarded(-1, [&] { return ParseInt32(IniReadString(file, section, key)).value_or(-1); });
}

bool IniIntegerEquals(const std::wstring& file,
                      const std::wstring& section,
                      const std::wstring& key,
                      std::int32_t value) {
    return Guarded(false, [&] {
        if (!FileExists(file))
            return false;
        // Unlike IniReadInteger, a missing or unparsable value counts as 0 here, so asking for 0
        // on a missing key is true.
        return ParseInt32(IniReadString(file, section, key)).value_or(0) == value;
    });
}

bool IniWriteString(const std::wstring& file,
                    const std::wstring& section,
                    const std::wstring& key,
                    const std::wstring& text) {
    return Guarded(false, [&] {
        // The result of WriteProfile alone is not enough; the value must also read back as the
        // identical text.
        return WriteProfile(file, section, key, text) && IniReadString(file, section, key) == text;
    });
}

bool IniWriteInteger(const std::wstring& file,
                     const std::wstring& section,
                     const std::wstring& key,
                     std::int32_t value) {
    return Guarded(false, [&] {
        // Writes the decimal text (-42 as "-42") and verifies by parsing the value read back
        // instead of comparing texts.
        return WriteProfile(file, section, key, std::to_wstring(value)) &&
               IniIntegerEquals(file, section, key, value);
    });
}

std::wstring DateTimeToText(double value) {
    return Guarded(std::wstring(), [&] {
        SYSTEMTIME time = {};
        if (!VariantTimeToSystemTime(value, &time))
            return std::wstring();
        wchar_t date[128] = {}, clock[128] = {};
        if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 128))
            return std::wstring();
        std::wstring text = date;
        // At exactly midnight all three fields are 0 and only the date is written; for 45000.5 the
        // hour is 12, so the time follows after a blank.
        if (time.wHour || time.wMinute || time.wSecond) {
            if (!GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, 128))
                return std::wstring();
            text += L" ";
            text += clock;
        }
        return text;
    });
}

bool TextToDateTime(const std::wstring& text, double& value) {
    if (text.empty())
        return false;
    DATE parsed = 0;
    std::wstring copy = text;  // the API takes a mutable text
    if (FAILED(VarDateFromStr(copy.data(), LOCALE_USER_DEFAULT, 0, &parsed)))
        return false;
    value = parsed;
    return true;
}

double IniReadDateTime(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
    return Guarded(0.0, [&] {
        double value = 0;
        // A missing key reads as an empty text, which TextToDateTime rejects at once.
        return TextToDateTime(IniReadString(file, section, key), value) ? value : 0.0;
    });
}

bool IniWriteDateTime(const std::wstring& file,
                      const std::wstring& section,
                      const std::wstring& key,
                      double value) {
    return Guarded(false, [&] {
        if (!FileExists(file))
            return false;
        const std::wstring text = DateTimeToText(value);
        // This writer calls WritePrivateProfileStringW directly, so the file's attributes are not
        // cleared and the value is not read back.
        return !text.empty() &&
               WritePrivateProfileStringW(section.c_str(), key.c_str(), text.c_str(), file.c_str()) != FALSE;
    });
}

bool IniSectionExists(const std::wstring& file, const std::wstring& section) {
    // A section header without keys lists no names and so counts as absent.
    return Guarded(false, [&] { return FileExists(file) && !SectionKeys(file, section).empty(); });
}

bool IniValueExists(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
    return Guarded(false, [&] {
        if (!FileExists(file))
            return false;
        for (const std::wstring& name : SectionKeys(file, section)) {
            // Key names are compared in the invariant locale with case ignored.
            if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), -1, key.c_str(), -1) ==
                CSTR_EQUAL)
                return true;
        }
        return false;
    });
}

std::vector<std::wstring> IniReadSectionValues(const std::wstring& file, const std::wstring& section) {
    return Guarded(std::vector<std::wstring>(), [&] {
        std::vector<std::wstring> lines;
        if (!FileExists(file))
            return lines;
        for (const std::wstring& name : SectionKeys(file, section))
            lines.push_back(name + L"=" + ReadProfile(section.c_str(), name.c_str(), file, false));
        return lines;
    });
}

std::vector<std::wstring> IniReadSections(const std::wstring& file) {
    return Guarded(std::vector<std::wstring>(), [&] {
        if (!FileExists(file))
            return std::vector<std::wstring>();
        // A null section and key make the profile function list the section names.
        return SplitNulList(ReadProfile(nullptr, nullptr, file, true));
    });
}

int IniReadSectionLines(std::vector<std::wstring>& list,
                        const std::wstring& file,
                        const std::wstring& section) {
    return Guarded(0, [&] {
        // The share modes let another process keep the file open for writing while it is read
        // here.
        UniqueFileHandle handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle)
            return 0;
        LARGE_INTEGER size = {};
        if (!GetFileSizeEx(handle.Get(), &size) || size.QuadPart > (64LL << 20))
            return 0;  // no INI file of ours is that large
        std::vector<std::uint8_t> bytes(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file skips ReadFile, as there is nothing to read.
        if (!bytes.empty() &&
            (!ReadFile(handle.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
             got != bytes.size()))
            return 0;
        std::optional<std::wstring> text = DecodeMarkedText(bytes);
        if (!text)
            text = AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // Returns the count AppendSectionLines reports; any exception on the way becomes 0 through
        // Guarded.
        return AppendSectionLines(SplitLines(*text), section, list);
    });
}

std::uint32_t IniReadColor(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
    // With keepAlpha the top byte is kept: $80FF8000 reads as 0x800080FF.
    return Guarded(std::uint32_t{0}, [&] { return ReadColorValue(file, section, key, true).value_or(0); });
}

std::uint32_t IniReadColorNoAlpha(const std::wstring& file,
                                  const std::wstring& section,
                                  const std::wstring& key) {
    // Without keepAlpha the top byte is dropped: $80FF8000 reads as 0x000080FF.
    return Guarded(std::uint32_t{0}, [&] { return ReadColorValue(file, section, key, false).value_or(0); });
}
