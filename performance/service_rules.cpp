/*
 * Pure rules of the service manager that read no system state: the useless verdict, the program
 * behind an image path, the section and entries of the fixed-service list, and the ordering of
 * dependencies. The two collectors share one depth-first walk and differ only in the function that
 * lists a name's neighbours, so both build start or stop orders from the same ServiceLink list.
 */
#include "performance/service_rules.h"

#include <functional>

#include "core/strings.h"
#include "core/text_file.h"
#include "core/trim.h"

// Automatic or delayed start, an average of at most 1.5 and at least 3 votes: (automatic, 1.5, 3)
// is unneeded, while (automatic, 1.51, 3) and (manual, 1.0, 10) are not.
bool IsUnneededService(std::int32_t autostart, float average, std::int32_t count) {
    return (autostart == kStartAutomatic || autostart == kStartDelayed) && average <= 1.5f && count >= 3;
}

std::wstring ImagePathProgram(std::wstring_view imagePath) {
    // Trimmed and upper-cased first, so the host check and the later .EXE test ignore case; a path
    // naming SVCHOST or DLLHOST anywhere gives an empty result.
    std::wstring path = UpperAscii(Trim(imagePath));
    if (path.find(L"SVCHOST") != std::wstring::npos || path.find(L"DLLHOST") != std::wstring::npos)
        return {};
    // A quoted path loses its quotes and whatever follows the closing one, so a quoted
    // C:\App\a.exe followed by -x becomes C:\APP\A.EXE; an unquoted path keeps any arguments.
    if (!path.empty() && path.front() == L'"') {
        path.erase(0, 1);
        const size_t quote = path.find(L'"');
        if (quote != std::wstring::npos)
            path.resize(quote);
    }
    return path;
}

// Any major version above 6 maps to 10, and 6.x minors from 2 up map to 8.
std::wstring FixedServicesSection(unsigned major, unsigned minor) {
    if (major < 6)
        return L"XP";
    if (major == 6 && minor == 0)
        return L"Vista";
    if (major == 6 && minor == 1)
        return L"7";
    if (major == 6)
        return L"8";
    return L"10";
}

std::vector<FixedService> ParseFixedServices(std::wstring_view text, std::wstring_view version) {
    std::vector<FixedService> out;
    const std::wstring wanted = UpperAscii(version);
    bool inSection = false;
    for (const std::wstring& raw : SplitLines(text)) {
        const std::wstring line = Trim(raw);
        if (line.empty() || line.front() == L';')
            continue;
        // A header switches the section; its name ends at the closing bracket, or at the line's
        // end if there is none, and only [All] or the wanted version's section turns collecting
        // on.
        if (line.front() == L'[') {
            const size_t close = line.find(L']');
            const std::wstring section =
                UpperAscii(line.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
            inSection = section == L"ALL" || section == wanted;
            continue;
        }
        // Lines before any header are skipped.
        if (!inSection)
            continue;
        const size_t equals = line.find(L'=');
        // The name comes before the equals sign and the reason after it, both trimmed; a line
        // without one gets an empty reason, and an empty name drops the line.
        FixedService entry{Trim(line.substr(0, equals)),
                           equals == std::wstring::npos ? std::wstring() : Trim(line.substr(equals + 1))};
        if (!entry.name.empty())
            out.push_back(std::move(entry));
    }
    return out;
}

namespace {
// Compares without case over ASCII letters, since both sides go through UpperAscii.
bool Contains(const std::vector<std::wstring>& list, std::wstring_view name) {
    const std::wstring upper = UpperAscii(name);
    for (const std::wstring& entry : list) {
        if (UpperAscii(entry) == upper)
            return true;
    }
    return false;
}

// Depth first along `related`: each unseen name is marked, followed, and then appended (after every
// name reached through it).
void Collect(const std::function<std::vector<std::wstring>(std::wstring_view)>& related,
             std::wstring_view service,
             std::vector<std::wstring>& seen,
             std::vector<std::wstring>& order) {
    for (const std::wstring& next : related(service)) {
        if (Contains(seen, next))
            continue;
        // Each name is marked before the walk descends into it, so a cycle that leads back to it
        // stops there instead of recursing forever.
        seen.push_back(next);
        Collect(related, next, seen, order);
        // Each name is appended after its own walk: when A needs B and B needs C, the walk from A
        // yields C, then B.
        order.push_back(next);
    }
}
}  // namespace

std::vector<std::wstring> CollectDependentServices(const std::vector<ServiceLink>& services,
                                                   std::wstring_view service) {
    // The first link whose name matches supplies the dependencies; an unknown name has none.
    auto needs = [&](std::wstring_view name) {
        const std::wstring upper = UpperAscii(name);
        for (const ServiceLink& link : services) {
            if (UpperAscii(link.name) == upper)
                return link.dependsOn;
        }
        return std::vector<std::wstring>{};
    };
    // The starting service is marked as seen from the outset, so it never appears in the result,
    // even when a cycle returns to it.
    std::vector<std::wstring> seen{std::wstring(service)}, order;
    Collect(needs, service, seen, order);
    return order;
}

std::vector<std::wstring> CollectDependentByServices(const std::vector<ServiceLink>& services,
                                                     std::wstring_view service) {
    // Every link that lists the name among its dependencies.
    auto neededBy = [&](std::wstring_view name) {
        std::vector<std::wstring> users;
        for (const ServiceLink& link : services) {
            if (Contains(link.dependsOn, name))
                users.push_back(link.name);
        }
        return users;
    };
    std::vector<std::wstring> seen{std::wstring(service)}, order;
    Collect(neededBy, service, seen, order);
    return order;
}
