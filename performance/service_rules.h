// performance/service_rules.h — the service manager's rules that need no system: the row verdict
// "not needed", the program file behind an image path, the fixed list of services that are never
// changed or rated, and the order in which a service's dependencies start and its dependents stop.
// Pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// TTreeData_Dienst::Autostart.
inline constexpr std::int32_t kStartAutomatic = 2;
inline constexpr std::int32_t kStartManual = 3;
inline constexpr std::int32_t kStartDisabled = 4;
inline constexpr std::int32_t kStartDelayed = 99;
// TTreeData_Dienst::Status.
inline constexpr std::int32_t kServiceStopped = 1;
inline constexpr std::int32_t kServiceRunning = 4;
// The average an untouchable row shows.
inline constexpr float kUntouchableAverage = 99.0f;

// Automatic (or delayed automatic) and rated useless: an average of at most 1.5 by 3 or more voters.
[[nodiscard]] bool IsUnneededService(std::int32_t autostart, float average, std::int32_t count);

// True when a stopped service's image path names an .EXE that `exists` does not find. Paths of
// svchost and dllhost count as present; a leading quote is dropped and the text cut at the next.
template <class Exists>
[[nodiscard]] bool IsImagePathMissing(std::wstring_view imagePath, bool running, Exists&& exists);
[[nodiscard]] std::wstring ImagePathProgram(std::wstring_view imagePath);  // upper case, "" for hosts

// data\Services-fixed.ini: one section per Windows version ([All], [XP], [Vista], [7], [8], [10]),
// each line "ServiceName=why it is never changed". The names for `version` are those of [All] and
// of the version's own section.
struct FixedService {
    std::wstring name;
    std::wstring reason;
};
[[nodiscard]] std::vector<FixedService> ParseFixedServices(std::wstring_view text, std::wstring_view version);
// The section name of a Windows version: "XP" (5.x), "Vista" (6.0), "7" (6.1), "8" (6.2, 6.3), "10".
[[nodiscard]] std::wstring FixedServicesSection(unsigned major, unsigned minor);

// A service and the names it depends on (groups, "+name", left out).
struct ServiceLink {
    std::wstring name;
    std::vector<std::wstring> dependsOn;
};
// Every service `service` needs (CollectDependentServices), or every service that needs it
// (CollectDependentByServices), directly or not, each once, itself excluded, in the order in which
// they can be started (or stopped): a service after all the services it needs, or after all the
// services that need it. Links are followed in list order; names compare without case (a-z);
// cycles end where they meet a name already seen.
[[nodiscard]] std::vector<std::wstring> CollectDependentServices(const std::vector<ServiceLink>& services,
                                                                 std::wstring_view service);
[[nodiscard]] std::vector<std::wstring> CollectDependentByServices(const std::vector<ServiceLink>& services,
                                                                   std::wstring_view service);

template <class Exists>
bool IsImagePathMissing(std::wstring_view imagePath, bool running, Exists&& exists) {
    if (running)
        return false;
    const std::wstring program = ImagePathProgram(imagePath);
    return program.size() >= 4 && program.compare(program.size() - 4, 4, L".EXE") == 0 && !exists(program);
}
