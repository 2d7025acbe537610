/*
 * Reads and sets the Start value of one service's registry key. The At forms take the root and the
 * services path, so they work on any key; the plain forms pass HKEY_LOCAL_MACHINE and
 * kServicesKey. Every service form checks the name with IsKeyName first. RegWriteCheckState stores
 * a checkbox state as 1 or 0 only when the control is enabled.
 */
#include "core/service_start.h"

#include "core/registry.h"

namespace {
// A name without a backslash names one direct subkey; an empty name would point at the services
// key itself.
bool IsKeyName(const std::wstring& service) {
    return !service.empty() && service.find(L'\\') == std::wstring::npos;
}
}  // namespace

bool ServiceKeyExistsAt(HKEY root, const std::wstring& servicesKey, const std::wstring& service) {
    return IsKeyName(service) && RegKeyExists(root, servicesKey + L"\\" + service);
}

DWORD GetServiceStartTypeAt(HKEY root, const std::wstring& servicesKey, const std::wstring& service) {
    if (!IsKeyName(service))
        return 0;
    // A missing key or value reads as 0, the same result as a rejected name.
    return static_cast<DWORD>(RegReadInteger(root, servicesKey + L"\\" + service, L"Start"));
}

bool SetServiceStartTypeAt(HKEY root,
                           const std::wstring& servicesKey,
                           const std::wstring& service,
                           DWORD startType) {
    if (startType < kServiceStartAutomatic || startType > kServiceStartDisabled)
        return false;
    // RegWriteInteger creates missing keys, so without this check an unknown service name would
    // gain a new key.
    if (!ServiceKeyExistsAt(root, servicesKey, service))
        return false;
    // One RegSetValueEx replaces type and data together; deleting first could leave the service
    // without a start type when the write then failed.
    return RegWriteInteger(root, servicesKey + L"\\" + service, L"Start",
                           static_cast<std::int32_t>(startType));
}

bool ServiceKeyExists(const std::wstring& service) {
    return ServiceKeyExistsAt(HKEY_LOCAL_MACHINE, kServicesKey, service);
}

DWORD GetServiceStartType(const std::wstring& service) {
    return GetServiceStartTypeAt(HKEY_LOCAL_MACHINE, kServicesKey, service);
}

bool SetServiceStartType(const std::wstring& service, DWORD startType) {
    return SetServiceStartTypeAt(HKEY_LOCAL_MACHINE, kServicesKey, service, startType);
}

bool RegWriteCheckState(bool enabled,
                        bool checked,
                        HKEY root,
                        const std::wstring& key,
                        const std::wstring& name) {
    // A disabled control writes nothing and reports false.
    if (!enabled)
        return false;
    return RegWriteInteger(root, key, name, checked ? 1 : 0);
}
