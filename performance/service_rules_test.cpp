#include "performance/service_rules.h"

#include <doctest/doctest.h>

#include <set>

TEST_CASE("a service the community finds unneeded") {
    const struct {
        std::int32_t autostart;
        float average;
        std::int32_t count;
        bool unneeded;
    } cases[] = {
        {kStartAutomatic, 1.5f, 3, true},
        {kStartDelayed, 1.5f, 3, true},
        {kStartDelayed, 1.51f, 3, false},
        {kStartDelayed, 1.5f, 2, false},
        {kStartManual, 1.0f, 9, false},
        {kStartDisabled, 1.0f, 9, false},
        {kStartAutomatic, kUntouchableAverage, 0, false},
        {0, 1.0f, 9, false},
    };
    for (const auto& c : cases)
        CHECK(IsUnneededService(c.autostart, c.average, c.count) == c.unneeded);
}

TEST_CASE("a stopped service whose program is missing") {
    const std::set<std::wstring> present = {L"C:\\APP\\SVC.EXE", L"C:\\MY APP\\SVC.EXE"};
    auto exists = [&](const std::wstring& path) { return present.count(path) > 0; };
    const struct {
        std::wstring_view path;
        bool running;
        bool missing;
    } cases[] = {
        {L"C:\\App\\svc.exe", false, false},
        {L"\"C:\\My App\\svc.exe\" -service", false, false},
        {L"\"C:\\Gone\\svc.exe\" -service", false, true},
        {L"C:\\Gone\\svc.exe", true, false},  // running: not examined
        {L"C:\\Windows\\system32\\svchost.exe -k netsvcs", false, false},
        {L"C:\\Gone\\svc.exe -k", false, false},  // does not end in .EXE: not examined
        {L"", false, false},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.path.begin(), c.path.end()));
        CHECK(IsImagePathMissing(c.path, c.running, exists) == c.missing);
    }
}

TEST_CASE("the fixed services of a Windows version") {
    const std::wstring_view text =
        L"; services never changed or rated\r\n"
        L"[All]\r\nRpcSs=everything needs it\r\n\r\n"
        L"[XP]\r\nWmi = old WMI\r\n"
        L"[10]\r\nBrokerInfrastructure=background tasks\r\nnoreason\r\n";
    const auto ten = ParseFixedServices(text, L"10");
    REQUIRE(ten.size() == 3);
    CHECK(ten[0].name == L"RpcSs");
    CHECK(ten[0].reason == L"everything needs it");
    CHECK(ten[1].name == L"BrokerInfrastructure");
    CHECK(ten[2].name == L"noreason");
    const auto xp = ParseFixedServices(text, L"xp");
    REQUIRE(xp.size() == 2);
    CHECK(xp[1].name == L"Wmi");
    CHECK(xp[1].reason == L"old WMI");
    CHECK(FixedServicesSection(5, 1) == L"XP");
    CHECK(FixedServicesSection(6, 0) == L"Vista");
    CHECK(FixedServicesSection(6, 1) == L"7");
    CHECK(FixedServicesSection(6, 3) == L"8");
    CHECK(FixedServicesSection(10, 0) == L"10");
}

TEST_CASE("the order in which needed services start and dependent services stop") {
    // A needs B and D; B needs C and D; C needs A (a cycle); E needs C.
    const std::vector<ServiceLink> links = {
        {L"A", {L"B", L"D"}}, {L"B", {L"c", L"D"}}, {L"C", {L"A"}}, {L"D", {}}, {L"E", {L"C"}},
    };
    // C before B (B needs it), D before B.
    CHECK(CollectDependentServices(links, L"A") == std::vector<std::wstring>{L"c", L"D", L"B"});
    CHECK(CollectDependentServices(links, L"D").empty());
    // A needs B, so A stops first; E needs only C.
    CHECK(CollectDependentByServices(links, L"C") == std::vector<std::wstring>{L"A", L"B", L"E"});
    // Without the cycle: D is needed by A and B, and B by A: A stops before B.
    const std::vector<ServiceLink> acyclic = {{L"A", {L"B", L"D"}}, {L"B", {L"D"}}, {L"D", {}}};
    CHECK(CollectDependentByServices(acyclic, L"D") == std::vector<std::wstring>{L"A", L"B"});
    CHECK(CollectDependentServices(acyclic, L"A") == std::vector<std::wstring>{L"D", L"B"});
    CHECK(CollectDependentByServices(links, L"missing").empty());
}
