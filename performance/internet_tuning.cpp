// performance/internet_tuning.cpp — reading and writing the TCP/IP parameters through the journal.
#include "performance/internet_tuning.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/backup_journal.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/trim.h"
#include "interface_kit/messages.h"

namespace {

// The value names written per interface (MTU, TcpAckFrequency) and, once for the machine, under
// the MSMQ key (TCPNoDelay).
constexpr wchar_t kMtu[] = L"MTU";
constexpr wchar_t kAckFrequency[] = L"TcpAckFrequency";
constexpr wchar_t kNoDelay[] = L"TCPNoDelay";

// Records the value, then writes `value` or (without one) deletes it. False when the record or the
// change failed; a value that could not be recorded is not touched.
bool RecordAndSet(const std::wstring& regFile,
                  HKEY root,
                  const std::wstring& key,
                  const std::wstring& name,
                  std::optional<std::int32_t> value) {
    // Only a write can create keys; deleting a value from a missing key needs no key backup.
    if (value && !RegKeyExists(root, key)) {
        // Writing creates the key (and missing parents): the backup removes the topmost one it creates.
        std::wstring created = key;
        // Climbs while the parent is missing, so `created` ends at the topmost missing key: for
        // A\B\C with only A present, A\B is backed up.
        for (std::wstring parent = ExtractParentPath(created); !parent.empty() && !RegKeyExists(root, parent);
             parent = ExtractParentPath(created))
            created = parent;
        if (!BackupRegistryKey(root, created, regFile))
            return false;
    }
    // The value is recorded even when it is absent, so a restore can remove a value this call
    // creates.
    if (!BackupRegistryValue(root, key, name, regFile))
        return false;
    if (value)
        return RegWriteInteger(root, key, name, *value);
    // A value that is already missing counts as deleted.
    if (!RegValueExists(root, key, name))
        return true;
    return RegDeleteValue(root, key, name);
}

// Never empty: off yields 0, which is written rather than deleted, and on yields `value` (3 for
// Tcp1323Opts).
std::optional<std::int32_t> Flag(bool on, std::int32_t value = 1) {
    return on ? value : 0;
}

}  // namespace

InternetTuningKeys InternetTuningKeys::Under(HKEY scratchRoot, const std::wstring& base) {
    InternetTuningKeys keys;
    keys.root = scratchRoot;
    // Prefixes each of the five machine paths with base and a backslash: base "Test" turns the
    // MSMQ path into "Test\SOFTWARE\Microsoft\MSMQ\Parameters".
    for (std::wstring* key :
         {&keys.tcpKey, &keys.interfacesKey, &keys.networkKey, &keys.msmqKey, &keys.pschedKey})
        *key = base + L"\\" + *key;
    return keys;
}

std::vector<TcpIpAdapter> ReadTcpIpAdapters(const InternetTuningKeys& keys) {
    std::vector<std::wstring> interfaces;
    RegEnumSubKeys(keys.root, keys.interfacesKey, interfaces);
    std::vector<TcpIpAdapter> adapters;
    for (const std::wstring& name : interfaces) {
        // The connection name lives under the network key's subkey of the same interface name.
        // Interfaces without that key, or with a blank name, are left out.
        const std::wstring connection = keys.networkKey + L"\\" + name + L"\\Connection";
        if (!RegKeyExists(keys.root, connection))
            continue;
        std::wstring shown = Trim(RegReadString(keys.root, connection, L"Name"));
        if (!shown.empty())
            adapters.push_back({name, std::move(shown)});
    }
    return adapters;
}

int PreselectedAdapterEntry(const std::vector<TcpIpAdapter>& adapters) {
    int wlan = -1, lan = -1;
    // Later matches overwrite earlier ones, so the last match wins, and a WLAN match beats any
    // LAN- match. Entry 0 of the list stands for all adapters, hence the + 1: {"LAN-1", "WLAN"}
    // gives 2.
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        const std::wstring upper = UpperCase(adapters[i].connectionName);
        if (upper.find(L"WLAN") != std::wstring::npos)
            wlan = static_cast<int>(i);
        if (upper.find(L"LAN-") != std::wstring::npos)
            lan = static_cast<int>(i);
    }
    if (wlan >= 0)
        return wlan + 1;
    return lan >= 0 ? lan + 1 : 0;
}

AdapterSettings ReadAdapterSettings(const InternetTuningKeys& keys, const std::wstring& interfaceName) {
    AdapterSettings settings;
    if (interfaceName.empty())
        return settings;
    const std::wstring key = keys.interfacesKey + L"\\" + interfaceName;
    // A positive MTU counts as fixed and is clamped into the spin edit's range; 0 or a missing
    // value leaves Windows deciding.
    if (const std::int32_t mtu = RegReadInteger(keys.root, key, kMtu); mtu > 0) {
        settings.fixedMtu = true;
        settings.mtu = std::clamp(mtu, kMtuMin, kMtuMax);
    }
    if (RegValueExists(keys.root, key, kAckFrequency)) {
        const std::int32_t frequency = RegReadInteger(keys.root, key, kAckFrequency);
        // Mirrors WriteAdapterSettings, which writes 1 for Off and 2 for On; 0 or a negative value
        // keeps the Windows default.
        if (frequency == 1)
            settings.nagle = NagleMode::Off;
        else if (frequency >= 2)
            settings.nagle = NagleMode::On;
    }
    return settings;
}

SystemSettings ReadSystemSettings(const InternetTuningKeys& keys) {
    SystemSettings settings;
    const HKEY root = keys.root;
    const std::wstring& tcp = keys.tcpKey;
    if (RegValueExists(root, tcp, L"TcpWindowSize")) {
        // A window of 0 reads as the Windows mode. FromMtu is never read back, since only a number
        // is stored.
        if (const std::int32_t window = RegReadInteger(root, tcp, L"TcpWindowSize"); window != 0) {
            settings.windowMode = WindowMode::Fixed;
            settings.receiveWindow = std::clamp(window, kReceiveWindowMin, kReceiveWindowMax);
        }
    }
    if (RegValueExists(root, tcp, L"DefaultTTL")) {
        settings.fixedTtl = true;
        settings.ttl = std::clamp(RegReadInteger(root, tcp, L"DefaultTTL"), kTtlMin, kTtlMax);
    }
    settings.pmtuDiscovery = RegIntegerEquals(root, tcp, L"EnablePMTUDiscovery", 1);
    settings.blackHoleDetect = RegIntegerEquals(root, tcp, L"EnablePMTUBHDetect", 1);
    settings.sackOpts = RegIntegerEquals(root, tcp, L"SackOpts", 1);
    // Any nonzero value counts, although the writer stores 3.
    settings.largeWindows = RegReadInteger(root, tcp, L"Tcp1323Opts") != 0;
    // If the value is absent, QoS stays on with the default limit; 0 turns QoS off, and anything
    // else becomes the clamped limit.
    if (RegValueExists(root, keys.pschedKey, L"NonBestEffortLimit")) {
        const std::int32_t limit = RegReadInteger(root, keys.pschedKey, L"NonBestEffortLimit");
        if (limit == 0)
            settings.qos = false;
        else
            settings.qosLimit = std::clamp(limit, kQosLimitMin, kQosLimitMax);
    }
    return settings;
}

int ReceiveWindowFromMtu(int mtu) {
    // Computed in 64 bits so that MTUs up to kMtuMax cannot overflow. 1500 gives 1460 * 4 = 5840,
    // while 44 gives 16 and is raised to 44.
    const std::int64_t window = (static_cast<std::int64_t>(mtu) - 40) * 4;
    return static_cast<int>(std::clamp<std::int64_t>(window, kReceiveWindowMin, kReceiveWindowMax));
}

int WriteAdapterSettings(const std::wstring& regFile,
                         const InternetTuningKeys& keys,
                         const std::vector<std::wstring>& interfaces,
                         const AdapterSettings& settings) {
    // With no journal file nothing is touched and every value counts as failed: two per interface
    // plus the MSMQ value, so three interfaces give 7.
    if (regFile.empty())
        return static_cast<int>(interfaces.size()) * 2 + (interfaces.empty() ? 0 : 1);
    int failed = 0;
    std::optional<std::int32_t> mtu;
    // An empty optional deletes the value, so an MTU Windows decides, or one equal to 1500, is
    // removed rather than written.
    if (settings.fixedMtu && settings.mtu != kDefaultMtu)
        mtu = settings.mtu;
    std::optional<std::int32_t> frequency, noDelay;
    // WindowsDefault leaves both optionals empty, so both values are deleted.
    if (settings.nagle == NagleMode::Off) {
        frequency = 1;
        noDelay = 1;
    } else if (settings.nagle == NagleMode::On) {
        frequency = 2;
        noDelay = 0;
    }
    for (const std::wstring& name : interfaces) {
        if (name.empty())
            continue;
        const std::wstring key = keys.interfacesKey + L"\\" + name;
        // Each failed record or change adds one, and the loop goes on with the remaining values
        // and interfaces.
        failed += !RecordAndSet(regFile, keys.root, key, kMtu, mtu);
        failed += !RecordAndSet(regFile, keys.root, key, kAckFrequency, frequency);
    }
    // TCPNoDelay is machine-wide and written once, when at least one interface was given.
    if (!interfaces.empty())
        failed += !RecordAndSet(regFile, keys.root, keys.msmqKey, kNoDelay, noDelay);
    return failed;
}

int WriteSystemSettings(const std::wstring& regFile,
                        const InternetTuningKeys& keys,
                        const SystemSettings& settings,
                        int mtu) {
    const HKEY root = keys.root;
    const std::wstring& tcp = keys.tcpKey;
    // Without a journal file nothing is recorded or written, and the nonzero count reports the
    // failure.
    if (regFile.empty())
        return 9;
    int failed = 0;
    // Only FromMtu uses the `mtu` argument; an MTU of 1500 gives a window of 5840.
    const int window =
        settings.windowMode == WindowMode::FromMtu ? ReceiveWindowFromMtu(mtu) : settings.receiveWindow;
    std::optional<std::int32_t> windowValue;
    // The Windows mode, or a window equal to 8760, deletes both window values.
    if (settings.windowMode != WindowMode::Windows && window != kDefaultReceiveWindow)
        windowValue = window;
    failed += !RecordAndSet(regFile, root, tcp, L"TcpWindowSize", windowValue);
    // Both window values always receive the same setting.
    failed += !RecordAndSet(regFile, root, tcp, L"GlobalMaxTcpWindowSize", windowValue);
    std::optional<std::int32_t> ttl;
    if (settings.fixedTtl && settings.ttl != kDefaultTtl)
        ttl = settings.ttl;
    failed += !RecordAndSet(regFile, root, tcp, L"DefaultTTL", ttl);
    failed += !RecordAndSet(regFile, root, tcp, L"EnablePMTUDiscovery", Flag(settings.pmtuDiscovery));
    failed += !RecordAndSet(regFile, root, tcp, L"EnablePMTUBHDetect", Flag(settings.blackHoleDetect));
    failed += !RecordAndSet(regFile, root, tcp, L"SackOpts", Flag(settings.sackOpts));
    failed += !RecordAndSet(regFile, root, tcp, L"Tcp1323Opts", Flag(settings.largeWindows, 3));
    // When QoS is off, the ternary yields an optional holding 0, so 0 is written; when it is on,
    // the limit is written.
    failed += !RecordAndSet(regFile, root, keys.pschedKey, L"NonBestEffortLimit",
                            settings.qos ? std::optional<std::int32_t>(settings.qosLimit) : 0);
    return failed;
}

// A function-local static, built on the first call and shared by every caller; each row points at
// its message text. A row's mtu or ttl of 0, paired with the Windows mode, keeps the current
// number while clearing its fixed flag.
const std::array<ConnectionProfile, 13>& ConnectionProfiles() {
    using M = ConnectionProfile::Mtu;
    using T = ConnectionProfile::Ttl;
    static const std::array<ConnectionProfile, 13> profiles{{
        {&MESSAGE_IT_AUTO_TYP_ANALOG, M::Fixed, 576, T::Windows, 32, 4288, false},
        {&MESSAGE_IT_AUTO_TYP_ISDN, M::Fixed, 576, T::Windows, 32, 6432, false},
        {&MESSAGE_IT_AUTO_TYP_WLAN, M::Fixed, 1492, T::Windows, 0, 11616, true},
        {&MESSAGE_IT_AUTO_TYP_DSL768, M::Fixed, 1492, T::Fixed, 64, 34848, true},
        {&MESSAGE_IT_AUTO_TYP_DSL1000, M::Fixed, 1492, T::Fixed, 64, 46464, true},
        {&MESSAGE_IT_AUTO_TYP_DSL2000, M::Fixed, 1492, T::Fixed, 64, 58080, true},
        {&MESSAGE_IT_AUTO_TYP_DSL4000, M::Fixed, 1492, T::Fixed, 64, 69696, true},
        {&MESSAGE_IT_AUTO_TYP_DSL6000, M::Fixed, 1492, T::Fixed, 64, 92928, true},
        {&MESSAGE_IT_AUTO_TYP_DSL12000, M::Fixed, 1492, T::Fixed, 64, 185856, true},
        {&MESSAGE_IT_AUTO_TYP_DSL16000, M::Fixed, 1492, T::Fixed, 64, 371712, true},
        {&MESSAGE_IT_AUTO_TYP_VDSL, M::Fixed, 1492, T::Fixed, 64, 743424, true},
        {&MESSAGE_IT_AUTO_TYP_30K, M::Windows, 0, T::Fixed, 64, 186880, true},
        {&MESSAGE_IT_AUTO_TYP_LAN, M::Windows, 0, T::Fixed, 64, 186880, true},
    }};
    return profiles;
}

int ApplyConnectionProfile(const ConnectionProfile& profile,
                           AdapterSettings& adapter,
                           SystemSettings& system) {
    int changes = 0;
    // Generic over the field's type; it assigns and counts only when the value differs, so
    // applying the same row twice returns 0 the second time.
    const auto set = [&changes](auto& field, auto value) {
        if (field != value) {
            field = value;
            ++changes;
        }
    };
    set(adapter.fixedMtu, profile.mtuMode == ConnectionProfile::Mtu::Fixed);
    // A 0 in the row keeps the value that was read.
    if (profile.mtu > 0)
        set(adapter.mtu, profile.mtu);
    set(system.fixedTtl, profile.ttlMode == ConnectionProfile::Ttl::Fixed);
    if (profile.ttl > 0)
        set(system.ttl, profile.ttl);
    set(system.windowMode, WindowMode::Fixed);
    set(system.receiveWindow, profile.receiveWindow);
    set(system.pmtuDiscovery, true);
    set(system.largeWindows, profile.largeWindows);
    // From the default settings, the LAN row changes fixedTtl, ttl, windowMode, receiveWindow,
    // pmtuDiscovery and largeWindows, so the result is 6.
    return changes;
}
