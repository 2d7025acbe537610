// bench/sm_refresh_bench.cpp — the service manager's full reading (every service with its start
// type, image path, description, dependencies, delayed flag, the fixed list and the ratings) against a
// bare loop asking the service control manager the same: EnumServicesStatusEx, then per service
// QueryServiceConfig and its description. The machine's own services, as the page reads them.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "performance/service_manager.h"

namespace {

constexpr int kPasses = 20;  // one pass is a few milliseconds under Wine

// The bare reading: every Win32 service, its configuration and description.
bool BareRead(std::size_t& services) {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE);
    if (!manager)
        return false;
    std::vector<BYTE> buffer;
    DWORD needed = 0, count = 0, resume = 0;
    while (!EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_STATE_ALL,
                                  buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count, &resume,
                                  nullptr)) {
        if (GetLastError() != ERROR_MORE_DATA) {
            CloseServiceHandle(manager);
            return false;
        }
        buffer.resize(buffer.size() + needed);
        resume = 0;
    }
    const auto* list = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    std::vector<BYTE> config;
    std::size_t chars = 0;
    for (DWORD i = 0; i < count; ++i) {
        SC_HANDLE service = OpenServiceW(manager, list[i].lpServiceName, SERVICE_QUERY_CONFIG);
        if (!service)
            continue;
        DWORD size = 0;
        QueryServiceConfigW(service, nullptr, 0, &size);
        config.assign(size + sizeof(QUERY_SERVICE_CONFIGW), 0);
        auto* info = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config.data());
        if (QueryServiceConfigW(service, info, static_cast<DWORD>(config.size()), &size) &&
            info->lpBinaryPathName)
            chars += wcslen(info->lpBinaryPathName);
        size = 0;
        QueryServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, nullptr, 0, &size);
        config.assign(size + sizeof(SERVICE_DESCRIPTIONW), 0);
        auto* description = reinterpret_cast<SERVICE_DESCRIPTIONW*>(config.data());
        if (QueryServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, config.data(),
                                 static_cast<DWORD>(config.size()), &size) &&
            description->lpDescription)
            chars += wcslen(description->lpDescription);
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    services = count;
    return chars > 0;
}

}  // namespace

int main() {
    std::size_t rows = 0, services = 0;
    const PairedTimes times = InterleavedMedians(
        5,
        [&] {
            for (int pass = 0; pass < kPasses; ++pass) {
                ServiceManager::Model tree;
                ServiceManager engine(tree);
                engine.READ();
                rows = tree.TotalCount();
            }
            return rows > 0;
        },
        [&] {
            for (int pass = 0; pass < kPasses; ++pass)
                if (!BareRead(services))
                    return false;
            return true;
        });
    const double ours = times.ours, reference = times.reference;
    if (ours < 0 || reference < 0) {
        std::fprintf(stderr, "sm_refresh: reading the services failed\n");
        return 1;
    }
    char details[64];
    std::snprintf(details, sizeof details, "services=%zu rows=%zu passes=%d", services, rows, kPasses);
    PrintBench("sm_refresh", ours, reference, details);
    return 0;
}
