// maintenance/rc_exceptions.cpp — exception rows, their matching and their file.
#include "maintenance/rc_exceptions.h"

#include <windows.h>

#include <cwctype>
#include <optional>
#include <string>

#include "core/file_bytes.h"
#include "core/registry.h"
#include "core/strings_win.h"
#include "core/text_file.h"
#include "maintenance/rc_rules.h"

// A finding becomes a Key exception only when it deletes the key and not a value; any other
// finding becomes a Value exception. The root handle is stored as its name.
RcException ExceptionForFinding(const TTreeData_RegCleaner& finding) {
    RcException entry;
    entry.kind = finding.DeleteKey && !finding.DeleteValue ? RcExceptionKind::Key : RcExceptionKind::Value;
    entry.root = RegRootKeyName(finding.Delete_Root);
    entry.key = finding.Delete_Key;
    entry.value = finding.Delete_Value;
    return entry;
}

// Linear scan of the list. The kind must equal the asked one, so None rows never match; root, key
// and value are compared with RcEqualNoCase. An empty list gives false.
bool MatchesRCException(bool isKey,
                        const std::wstring& rootName,
                        const std::wstring& keyPath,
                        const RcExceptionList& list,
                        const std::wstring& valueName) {
    const RcExceptionKind kind = isKey ? RcExceptionKind::Key : RcExceptionKind::Value;
    for (const RcException& entry : list) {
        if (entry.kind == kind && RcEqualNoCase(entry.root, rootName) && RcEqualNoCase(entry.key, keyPath) &&
            RcEqualNoCase(entry.value, valueName))
            return true;
    }
    return false;
}

// 0 gives Value, 1 gives Key, and any other number gives None. Rows are appended as given, so
// duplicates are kept.
void AddRCExceptionRow(int kind,
                       const std::wstring& rootName,
                       const std::wstring& keyPath,
                       RcExceptionList& list,
                       const std::wstring& valueName) {
    RcException entry;
    entry.kind = kind == 0   ? RcExceptionKind::Value
                 : kind == 1 ? RcExceptionKind::Key
                             : RcExceptionKind::None;
    entry.root = rootName;
    entry.key = keyPath;
    entry.value = valueName;
    list.push_back(std::move(entry));
}

namespace {

// A decimal number as the kind line holds it; 0 when the line is not one.
int KindFromLine(const std::wstring& line) {
    // More than nine characters are refused, so the digits cannot overflow an int (at most
    // 999999999). A lone sign, empty text and any non-digit give 0, which means Value.
    if (line.empty() || line.size() > 9)
        return 0;
    size_t at = 0;
    // A leading "+" is skipped just like "-"; only a "-" makes the number negative when it is
    // returned.
    const bool negative = line[0] == L'-' || line[0] == L'+';
    if (negative)
        at = 1;
    if (at == line.size())
        return 0;
    int number = 0;
    for (; at < line.size(); ++at) {
        if (line[at] < L'0' || line[at] > L'9')
            return 0;
        number = number * 10 + (line[at] - L'0');
    }
    return line[0] == L'-' ? -number : number;
}

}  // namespace

RcExceptionList ParseRCExceptionLines(const std::vector<std::wstring>& lines) {
    RcExceptionList list;
    // Takes groups of four lines; a trailing group of fewer than four is dropped, so seven lines
    // give one record.
    for (size_t at = 0; at + 4 <= lines.size(); at += 4)
        AddRCExceptionRow(KindFromLine(lines[at]), lines[at + 1], lines[at + 2], list, lines[at + 3]);
    return list;
}

std::wstring FormatRCExceptions(const RcExceptionList& list) {
    std::wstring text;
    for (const RcException& entry : list) {
        // Anything but Key, None included, is written as "0" and so reads back as Value.
        text += entry.kind == RcExceptionKind::Key ? L"1\r\n" : L"0\r\n";
        text += entry.root + L"\r\n" + entry.key + L"\r\n" + entry.value + L"\r\n";
    }
    return text;
}

void Load_RC_Exceptions(const std::wstring& file, RcExceptionList& list) {
    // Cleared first, so a missing or unreadable file leaves the list empty.
    list.clear();
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        return;
    std::optional<std::wstring> text = DecodeMarkedText(*bytes);
    // Bytes that don't decode as marked text are read in the ANSI code page.
    if (!text)
        text = AnsiToWide(std::string_view(reinterpret_cast<const char*>((*bytes).data()), (*bytes).size()));
    list = ParseRCExceptionLines(SplitLines(*text));
}

namespace {
// The text in the ANSI code page when every character has its exact form there; else nullopt.
std::optional<std::string> AnsiExactly(const std::wstring& text) {
    // Empty text returns at once, since WideCharToMultiByte reports 0 for it, which would read as
    // failure.
    if (text.empty())
        return std::string();
    BOOL usedDefault = FALSE;
    // WC_NO_BEST_FIT_CHARS makes a character without an exact form set usedDefault instead of
    // becoming a look-alike.
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(),
                        length, nullptr, &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return out;
}
}  // namespace

bool Save_RC_Exceptions(const std::wstring& file, const RcExceptionList& list) {
    if (list.empty()) {
        // Success means the file is gone afterwards, which also holds when it never existed.
        DeleteFileW(file.c_str());
        return GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES;
    }
    // As the drive cleaner's lists: ANSI while it holds every character (older versions read it),
    // else UTF-8 with its byte-order mark, so that no key name comes back as "?".
    const std::wstring text = FormatRCExceptions(list);
    std::optional<std::string> bytes = AnsiExactly(text);
    if (!bytes)
        bytes = "\xEF\xBB\xBF" + WideToUtf8(text);
    return ReplaceFileBytes(file,
                            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}
