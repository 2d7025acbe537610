// platform/system_objects/wmi_table.h — the text table of a WMI class or query and the source
// interface that produces it. Pure: the COM layer (wmi.*) fills tables from IWbemServices, tests
// fill them from recorded rows.
//
// Row 0 holds "Instance" in column 0 and the property names in columns 1..n; row i (1..count)
// holds the instance number in column 0 and the values of instance i as texts: integers in
// decimal, Booleans "True"/"False", a null value "NULL", an embedded object "<CIM Object>", an
// array as its elements joined by "|". Array properties of integers also keep their raw bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class WmiTable {
public:
    WmiTable() = default;
    explicit WmiTable(std::vector<std::wstring> propertyNames);
    // A table from recorded rows: property names, then one row of texts per instance.
    static WmiTable FromRows(std::vector<std::wstring> propertyNames,
                             std::vector<std::vector<std::wstring>> instances);

    void AddInstance(std::vector<std::wstring> texts, std::vector<std::vector<std::uint8_t>> raw = {});

    int PropertyCount() const noexcept { return static_cast<int>(names_.size()); }
    int InstanceCount() const noexcept { return static_cast<int>(rows_.size()); }
    // Any cell; the empty text for a row or column outside the table.
    std::wstring Cell(int row, int column) const;
    // Raw bytes of an array cell; empty when there are none.
    std::span<const std::uint8_t> Raw(int row, int column) const noexcept;
    // Column of a property in row 0: exact comparison, 0 when absent.
    int FindColumn(std::wstring_view name) const noexcept;
    // The same without regard to case; -1 when absent.
    int FindColumnNoCase(std::wstring_view name) const noexcept;

private:
    std::vector<std::wstring> names_;
    std::vector<std::vector<std::wstring>> rows_;
    std::vector<std::vector<std::vector<std::uint8_t>>> raw_;
};

// Where WMI tables come from. Failures give nullopt and never throw.
class WmiSource {
public:
    virtual ~WmiSource() = default;
    // All instances of a class of a namespace ("root\\CIMV2", "root\\wmi") on the local machine.
    [[nodiscard]] virtual std::optional<WmiTable> ReadClass(std::wstring_view nameSpace,
                                                            std::wstring_view className) = 0;
    // The objects of a WQL query.
    [[nodiscard]] virtual std::optional<WmiTable> Query(std::wstring_view nameSpace,
                                                        std::wstring_view wql) = 0;
};

inline constexpr std::wstring_view kWmiCimv2 = L"root\\CIMV2";
inline constexpr std::wstring_view kWmiRootWmi = L"root\\wmi";

// Recorded tables for classes and queries, with an optional source behind for everything else
// (the real WMI under Wine lacks some classes; tests record those).
class RecordedWmiSource final : public WmiSource {
public:
    explicit RecordedWmiSource(WmiSource* fallback = nullptr) : fallback_(fallback) {}
    void RecordClass(std::wstring_view nameSpace, std::wstring_view className, WmiTable table);
    void RecordQuery(std::wstring_view nameSpace, std::wstring_view wql, WmiTable table);
    // A class or query that fails.
    void RecordFailure(std::wstring_view nameSpace, std::wstring_view classOrQuery);

    std::optional<WmiTable> ReadClass(std::wstring_view nameSpace, std::wstring_view className) override;
    std::optional<WmiTable> Query(std::wstring_view nameSpace, std::wstring_view wql) override;

private:
    static std::wstring Key(std::wstring_view nameSpace, std::wstring_view name);
    WmiSource* fallback_;
    std::map<std::wstring, std::optional<WmiTable>> tables_;
};

// The collector's three operations on root\CIMV2.
// Property count, or -1 on failure; `instances` and `table` filled on success.
int WmiReadClass(WmiSource& source, std::wstring_view className, int& instances, WmiTable& table);
int WmiFindColumn(const WmiTable& table, std::wstring_view name);
// Number of objects the query returned, or -1; `value` only when exactly one came back, else empty.
int WmiReadValue(WmiSource& source, std::wstring_view wql, std::wstring_view property, std::wstring& value);
