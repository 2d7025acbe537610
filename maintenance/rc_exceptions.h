// maintenance/rc_exceptions.h — the registry optimizer's exceptions: deletion targets the user
// never wants reported, kept in the options dialog's list and in data\rc_exceptions.txt (four
// lines per exception: "1" key / "0" value, root name, key path, value name; ANSI, CR LF).
#pragma once

#include <string>
#include <vector>

#include "maintenance/rc_finding.h"

enum class RcExceptionKind {
    Value = 0,
    Key = 1,
    None = -1,  // a row read with another kind number: shown without caption, matches nothing
};

struct RcException {
    RcExceptionKind kind = RcExceptionKind::Value;
    std::wstring root;  // "HKEY_LOCAL_MACHINE" ...; current-user entries as HKEY_USERS\<SID>
    std::wstring key;
    std::wstring value;  // empty for keys and for a key's default value
};

using RcExceptionList = std::vector<RcException>;

// The exception a finding would be: key when it deletes a key and not a value.
[[nodiscard]] RcException ExceptionForFinding(const TTreeData_RegCleaner& finding);

// Root names, key paths and value names compare without case, as the registry does.
[[nodiscard]] bool MatchesRCException(bool isKey,
                                      const std::wstring& rootName,
                                      const std::wstring& keyPath,
                                      const RcExceptionList& list,
                                      const std::wstring& valueName);

// kind 0 value, 1 key, anything else a row without kind.
void AddRCExceptionRow(int kind,
                       const std::wstring& rootName,
                       const std::wstring& keyPath,
                       RcExceptionList& list,
                       const std::wstring& valueName);

// Parses the file's lines: four per record, a shorter tail ignored, a kind that is not a number
// read as 0 (value).
[[nodiscard]] RcExceptionList ParseRCExceptionLines(const std::vector<std::wstring>& lines);
// The file's text: four CR LF-ended lines per row; a row without kind is written as a value ("0").
[[nodiscard]] std::wstring FormatRCExceptions(const RcExceptionList& list);

// Clears the list and fills it from the file (UTF-8/UTF-16 with byte-order mark, else ANSI); a
// missing or unreadable file leaves it empty.
void Load_RC_Exceptions(const std::wstring& file, RcExceptionList& list);
// Replaces the file by the list (ANSI when that keeps every character, else UTF-8 with byte-order
// mark); an empty list leaves no file. True
// when the file holds the list afterwards. The old file stays when the new one cannot be written.
bool Save_RC_Exceptions(const std::wstring& file, const RcExceptionList& list);
