// performance/internet_tuning.h — the TCP/IP parameters the internet tuning page reads and changes:
// per adapter the MTU and the acknowledgement (Nagle) setting, machine-wide the receive window, the
// default TTL, path-MTU discovery, black-hole detection, selective acknowledgements, large windows
// and the bandwidth QoS may reserve; and the profiles of the automatic view. Every change is recorded
// in the backup journal first; a value at its Windows default is deleted rather than written.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

// Where the values live. The defaults are the machine's keys; tests put all of them under a scratch key.
struct InternetTuningKeys {
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring tcpKey = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
    std::wstring interfacesKey = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces";
    std::wstring networkKey =
        L"SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
    std::wstring msmqKey = L"SOFTWARE\\Microsoft\\MSMQ\\Parameters";
    std::wstring pschedKey = L"SOFTWARE\\Policies\\Microsoft\\Windows\\Psched";

    // The same keys below `base` of `scratchRoot` (the machine's paths appended).
    [[nodiscard]] static InternetTuningKeys Under(HKEY scratchRoot, const std::wstring& base);
};

inline constexpr int kDefaultMtu = 1500;
inline constexpr int kDefaultReceiveWindow = 8760;
inline constexpr int kDefaultTtl = 32;
inline constexpr int kDefaultQosLimit = 20;
// Ranges of the page's spin edits.
inline constexpr int kMtuMin = 44, kMtuMax = 2000000000;
inline constexpr int kReceiveWindowMin = 44, kReceiveWindowMax = 999999999;
inline constexpr int kTtlMin = 1, kTtlMax = 9999;
inline constexpr int kQosLimitMin = 1, kQosLimitMax = 80;

struct TcpIpAdapter {
    std::wstring interfaceName;   // subkey of Interfaces (a GUID)
    std::wstring connectionName;  // the connection's name, trimmed
};

// The interfaces that have a connection name, in the order of the Interfaces key.
[[nodiscard]] std::vector<TcpIpAdapter> ReadTcpIpAdapters(const InternetTuningKeys& keys);
// The entry of the adapter list to preselect (0 = all adapters, i + 1 = adapter i): the last name
// containing "WLAN", else the last containing "LAN-" (upper-cased), else 0.
[[nodiscard]] int PreselectedAdapterEntry(const std::vector<TcpIpAdapter>& adapters);

enum class NagleMode {
    WindowsDefault,
    Off,
    On
};
enum class WindowMode {
    Windows,
    FromMtu,
    Fixed
};

struct AdapterSettings {
    bool fixedMtu = false;  // false: Windows decides
    int mtu = kDefaultMtu;
    NagleMode nagle = NagleMode::WindowsDefault;
    bool operator==(const AdapterSettings&) const = default;
};

struct SystemSettings {
    WindowMode windowMode = WindowMode::Windows;
    int receiveWindow = kDefaultReceiveWindow;
    bool fixedTtl = false;
    int ttl = kDefaultTtl;
    bool pmtuDiscovery = false;
    bool blackHoleDetect = false;
    bool sackOpts = false;
    bool largeWindows = false;
    bool qos = true;
    int qosLimit = kDefaultQosLimit;
    bool operator==(const SystemSettings&) const = default;
};

// An empty interface name reads nothing: the Windows defaults.
[[nodiscard]] AdapterSettings ReadAdapterSettings(const InternetTuningKeys& keys,
                                                  const std::wstring& interfaceName);
[[nodiscard]] SystemSettings ReadSystemSettings(const InternetTuningKeys& keys);

// (MTU - 40) * 4, kept within the receive window's range.
[[nodiscard]] int ReceiveWindowFromMtu(int mtu);

// Each value is recorded in `regFile` right before it is changed or deleted (also when it is missing,
// so a restore removes what was created); a value whose record fails is left alone. The result is
// the number of values that could not be recorded or changed (0: all done). No interfaces: nothing
// is written per adapter. The acknowledgement value of MSMQ is machine-wide and written once.
int WriteAdapterSettings(const std::wstring& regFile,
                         const InternetTuningKeys& keys,
                         const std::vector<std::wstring>& interfaces,
                         const AdapterSettings& settings);
// `mtu` is the MTU the window is derived from with WindowMode::FromMtu.
int WriteSystemSettings(const std::wstring& regFile,
                        const InternetTuningKeys& keys,
                        const SystemSettings& settings,
                        int mtu);

// One row of the automatic view's table. Fields marked "keep" leave what was read.
struct ConnectionProfile {
    const std::wstring* name;  // the message-table text the connection type list shows
    enum class Mtu {
        Windows,
        Fixed
    } mtuMode;
    int mtu;  // 0: keep the value
    enum class Ttl {
        Windows,
        Fixed
    } ttlMode;
    int ttl;  // 0: keep the value
    int receiveWindow;
    bool largeWindows;
};
// The 13 connection types in list order (the last, the local network, is preselected).
[[nodiscard]] const std::array<ConnectionProfile, 13>& ConnectionProfiles();

// Applies a row to the settings; the result is the number of settings it changed. Path-MTU discovery
// is switched on, the receive window fixed; Nagle, black-hole and SACK stay as they are.
int ApplyConnectionProfile(const ConnectionProfile& profile,
                           AdapterSettings& adapter,
                           SystemSettings& system);
