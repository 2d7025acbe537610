// Tests of the WMI layer against Wine's WMI: classes it has, one it lacks, a query, and recorded
// tables standing in for the classes it lacks.
#include "platform/system_objects/wmi.h"

#include <doctest/doctest.h>

#include "core/com_ptr.h"

// Runs against the live WMI through ComWmiSource inside a COM apartment; each REQUIRE ends the
// case when a class cannot be read, so the checks after it only ever see a filled table.
TEST_CASE("real classes read as text tables") {
    ComApartment com;
    ComWmiSource wmi;
    int instances = 0;
    WmiTable table;
    REQUIRE(WmiReadClass(wmi, L"Win32_OperatingSystem", instances, table) > 0);
    CHECK(instances == 1);
    CHECK(table.Cell(0, 0) == L"Instance");
    const int caption = WmiFindColumn(table, L"Caption");
    REQUIRE(caption > 0);
    CHECK(table.Cell(1, caption).find(L"Windows") != std::wstring::npos);
    // A lowercased name gives 0, the same number as column 0 ("Instance"), which is why callers
    // treat only a result above 0 as found.
    CHECK(WmiFindColumn(table, L"caption") == 0);  // exact comparison
    CHECK(table.FindColumnNoCase(L"caption") == caption);

    // A Boolean and an integer property keep their text forms.
    REQUIRE(WmiReadClass(wmi, L"Win32_Processor", instances, table) > 0);
    REQUIRE(instances >= 1);
    // The column may be absent from this class, so the count is only parsed when FindColumn found
    // it.
    const int cores = WmiFindColumn(table, L"NumberOfCores");
    if (cores > 0)
        CHECK(std::stoi(table.Cell(1, cores)) >= 1);

    std::wstring value;
    CHECK(WmiReadValue(wmi, L"SELECT Name FROM Win32_ComputerSystem", L"Name", value) == 1);
    CHECK_FALSE(value.empty());
    // The query still returns one object, so the count is 1, but the property is absent and
    // `value` comes back emptied.
    CHECK(WmiReadValue(wmi, L"SELECT Name FROM Win32_ComputerSystem", L"NoSuchProperty", value) == 1);
    CHECK(value.empty());
}

TEST_CASE("a missing class or namespace fails cleanly") {
    ComApartment com;
    ComWmiSource wmi;
    // Starting at -5 lets the next check show that a failed read leaves `instances` untouched.
    int instances = -5;
    WmiTable table;
    CHECK(WmiReadClass(wmi, L"Win32_NoSuchClassAtAll", instances, table) == -1);
    CHECK(instances == -5);
    CHECK_FALSE(wmi.ReadClass(L"root\\nosuchnamespace", L"Win32_Processor").has_value());
    std::wstring value = L"old";
    CHECK(WmiReadValue(wmi, L"SELECT garbage FROM", L"x", value) == -1);
    CHECK(value.empty());
}

TEST_CASE("recorded tables stand in for what the real WMI lacks") {
    ComApartment com;
    ComWmiSource real;
    RecordedWmiSource wmi(&real);
    wmi.RecordClass(kWmiCimv2, L"Win32_SystemSlot",
                    WmiTable::FromRows({L"SlotDesignation", L"MaxDataWidth", L"CurrentUsage"},
                                       {{L"PCI1_x", L"2", L"4"}}));
    int instances = 0;
    WmiTable table;
    // The class is asked for in lower case and still finds the table recorded as Win32_SystemSlot;
    // 3 is the number of recorded property names.
    CHECK(WmiReadClass(wmi, L"win32_systemslot", instances, table) == 3);
    CHECK(instances == 1);
    CHECK(table.Cell(1, 1) == L"PCI1_x");
    // Column 0 of an instance row holds its instance number as text, "1" for the first recorded
    // row.
    CHECK(table.Cell(1, 0) == L"1");
    CHECK(table.Cell(2, 1).empty());  // outside the table
    CHECK(table.Cell(-1, 9).empty());
    // Nothing was recorded for this class, so the read passes through to the fallback real source.
    CHECK(WmiReadClass(wmi, L"Win32_OperatingSystem", instances, table) > 0);  // from the real WMI
}
