// core/service_start.h — a service's start type as its registry key holds it (HKLM
// SYSTEM\CurrentControlSet\Services\<name>, DWORD "Start"): read and changed in the registry, not
// through the service control manager, so a change takes effect at the next start of Windows.
// Also the check-box state writer the options pages share.
#pragma once

#include <windows.h>

#include <string>

inline constexpr wchar_t kServicesKey[] = L"SYSTEM\\CurrentControlSet\\Services";
inline constexpr DWORD kServiceStartAutomatic = 2;
inline constexpr DWORD kServiceStartManual = 3;
inline constexpr DWORD kServiceStartDisabled = 4;

bool ServiceKeyExists(const std::wstring& service);
// The "Start" value; 0 when the key or the value is missing.
DWORD GetServiceStartType(const std::wstring& service);
// Writes 2, 3 or 4 when the service's key exists; other types and missing keys change nothing.
// True when written.
bool SetServiceStartType(const std::wstring& service, DWORD startType);

// The same below any services key (tests use a scratch key). A service name must be one key name:
// empty names and names with "\" are refused, so the services key itself is never touched.
bool ServiceKeyExistsAt(HKEY root, const std::wstring& servicesKey, const std::wstring& service);
DWORD GetServiceStartTypeAt(HKEY root, const std::wstring& servicesKey, const std::wstring& service);
bool SetServiceStartTypeAt(HKEY root,
                           const std::wstring& servicesKey,
                           const std::wstring& service,
                           DWORD startType);

// Stores a check box's state as DWORD 1 (checked) or 0, only while the box is enabled; a disabled
// box writes nothing. True when written.
bool RegWriteCheckState(bool enabled,
                        bool checked,
                        HKEY root,
                        const std::wstring& key,
                        const std::wstring& name);

// For the control kit's check boxes (public fields Enabled and Checked).
template <class CheckBox>
bool RegWriteCheckBoxState(const CheckBox& box,
                           HKEY root,
                           const std::wstring& key,
                           const std::wstring& name) {
    return RegWriteCheckState(static_cast<bool>(box.Enabled), static_cast<bool>(box.Checked), root, key,
                              name);
}
