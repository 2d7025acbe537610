// platform/system_objects/wmi_table.cpp — WMI text tables and recorded sources.
#include "platform/system_objects/wmi_table.h"

#include <algorithm>
#include <cwctype>

namespace {

// Compares character by character after towupper, and only when the lengths match.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

}  // namespace

WmiTable::WmiTable(std::vector<std::wstring> propertyNames) : names_(std::move(propertyNames)) {}

WmiTable WmiTable::FromRows(std::vector<std::wstring> propertyNames,
                            std::vector<std::vector<std::wstring>> instances) {
    WmiTable table(std::move(propertyNames));
    for (auto& row : instances)
        table.AddInstance(std::move(row));
    return table;
}

// Shorter rows are padded with empty texts and empty byte lists, and longer ones are cut, so every
// row has exactly PropertyCount cells.
void WmiTable::AddInstance(std::vector<std::wstring> texts, std::vector<std::vector<std::uint8_t>> raw) {
    texts.resize(names_.size());
    raw.resize(names_.size());
    rows_.push_back(std::move(texts));
    raw_.push_back(std::move(raw));
}

// Row 0 is the header row and column 0 the index column, both counted from 1. Cell(0,0) is
// "Instance", Cell(0,c) is the c-th name, and Cell(r,0) is r, so with three instances Cell(2,0) is
// "2". Out-of-range cells give the empty text.
std::wstring WmiTable::Cell(int row, int column) const {
    if (row < 0 || column < 0)
        return {};
    if (row == 0) {
        if (column == 0)
            return L"Instance";
        return column <= PropertyCount() ? names_[static_cast<std::size_t>(column - 1)] : std::wstring();
    }
    if (row > InstanceCount() || column > PropertyCount())
        return {};
    if (column == 0)
        return std::to_wstring(row);
    return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

// Only data cells carry bytes, so header row, index column and out-of-range cells give an empty
// span. The span points into the table and is valid while the table is unchanged.
std::span<const std::uint8_t> WmiTable::Raw(int row, int column) const noexcept {
    if (row < 1 || row > InstanceCount() || column < 1 || column > PropertyCount())
        return {};
    return raw_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

// Case-sensitive match that returns a 1-based column, or 0 when the name is missing.
int WmiTable::FindColumn(std::wstring_view name) const noexcept {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// Case-insensitive match that returns -1 when the name is missing, unlike FindColumn, which
// returns 0.
int WmiTable::FindColumnNoCase(std::wstring_view name) const noexcept {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (EqualsNoCase(names_[i], name))
            return static_cast<int>(i) + 1;
    }
    return -1;
}

// The key is uppercased so lookups ignore case, for example root\cimv2 and Win32_BIOS give
// ROOT\CIMV2|WIN32_BIOS. Class names and query texts share one map.
std::wstring RecordedWmiSource::Key(std::wstring_view nameSpace, std::wstring_view name) {
    std::wstring key(nameSpace);
    key += L'|';
    key += name;
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(std::towupper(c));
    return key;
}

void RecordedWmiSource::RecordClass(std::wstring_view nameSpace,
                                    std::wstring_view className,
                                    WmiTable table) {
    tables_[Key(nameSpace, className)] = std::move(table);
}

void RecordedWmiSource::RecordQuery(std::wstring_view nameSpace, std::wstring_view wql, WmiTable table) {
    tables_[Key(nameSpace, wql)] = std::move(table);
}

// Records nullopt so later reads report failure without asking the fallback.
void RecordedWmiSource::RecordFailure(std::wstring_view nameSpace, std::wstring_view classOrQuery) {
    tables_[Key(nameSpace, classOrQuery)] = std::nullopt;
}

std::optional<WmiTable> RecordedWmiSource::ReadClass(std::wstring_view nameSpace,
                                                     std::wstring_view className) {
    // A recorded entry, including a recorded failure, wins over the fallback.
    if (auto it = tables_.find(Key(nameSpace, className)); it != tables_.end())
        return it->second;
    return fallback_ ? fallback_->ReadClass(nameSpace, className) : std::nullopt;
}

std::optional<WmiTable> RecordedWmiSource::Query(std::wstring_view nameSpace, std::wstring_view wql) {
    if (auto it = tables_.find(Key(nameSpace, wql)); it != tables_.end())
        return it->second;
    return fallback_ ? fallback_->Query(nameSpace, wql) : std::nullopt;
}

// Returns the property count, or -1 with table and instances left unchanged when the read fails.
int WmiReadClass(WmiSource& source, std::wstring_view className, int& instances, WmiTable& table) {
    std::optional<WmiTable> read = source.ReadClass(kWmiCimv2, className);
    if (!read)
        return -1;
    table = std::move(*read);
    instances = table.InstanceCount();
    return table.PropertyCount();
}

int WmiFindColumn(const WmiTable& table, std::wstring_view name) {
    return table.FindColumn(name);
}

// value is filled only when exactly one instance exists and the property is found. The return is
// the instance count, so two instances return 2 and leave value empty, and a failed query returns
// -1.
int WmiReadValue(WmiSource& source, std::wstring_view wql, std::wstring_view property, std::wstring& value) {
    value.clear();
    std::optional<WmiTable> read = source.Query(kWmiCimv2, wql);
    if (!read)
        return -1;
    const int column = read->FindColumn(property);
    if (read->InstanceCount() == 1 && column > 0)
        value = read->Cell(1, column);
    return read->InstanceCount();
}
