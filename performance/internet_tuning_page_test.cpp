// The internet tuning page on a scratch key standing in for the TCP/IP parameters (with adapters of
// the test), driven through its handlers; every change is undone through the backups page's restore.
#include "performance/internet_tuning_page.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "performance/mtu_probe_fake.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

// Interface subkey names for four adapters: kLan and kWlan get connection names, kUnnamed gets no
// connection key at all and kBlankName gets a name of spaces only, so the page has to leave out
// the last two.
constexpr wchar_t kLan[] = L"{1A2B3C4D-0000-4000-8000-00000000000A}";
constexpr wchar_t kWlan[] = L"{1A2B3C4D-0000-4000-8000-00000000000B}";
constexpr wchar_t kUnnamed[] = L"{1A2B3C4D-0000-4000-8000-00000000000C}";
constexpr wchar_t kBlankName[] = L"{1A2B3C4D-0000-4000-8000-00000000000D}";

// Fixture that owns a scratch registry key, a temp folder and fake shell services; setup points
// every key the page touches at the scratch key, so each test case builds its own fixture and
// cases stay apart.
struct ItPage {
    ScratchKey scratch;
    TempFolder temp;
    FakeShellServices shell;
    InternetTuningSetup setup;
    std::unique_ptr<TForm_IT> page;
    std::wstring machine;

    // The tcp and interfaces keys are created up front so the page finds them even when no adapter
    // is added; probePauseMs of 0 lets MTU probes run without a wait between echoes.
    ItPage() {
        InitEnvironmentGlobals();
        machine = scratch.Sub(L"Machine");
        setup.keys = InternetTuningKeys::Under(scratch.Root(), machine);
        setup.optionsRoot = scratch.Root();
        setup.optionsKey = scratch.Sub(L"Product\\Options");
        setup.backupFolder = temp.File(L"Backups");
        setup.probePauseMs = 0;
        RegCreateKey(Root(), setup.keys.tcpKey);
        RegCreateKey(Root(), setup.keys.interfacesKey);
    }
    HKEY Root() const { return scratch.Root(); }
    std::wstring Interface(const std::wstring& name) const { return setup.keys.interfacesKey + L"\\" + name; }
    // The interface key is always created; the connection name goes under
    // networkKey\<name>\Connection only when a pointer is given, so null models an adapter the
    // page cannot name.
    void AddAdapter(const std::wstring& name, const std::wstring* connection) {
        RegCreateKey(Root(), Interface(name));
        if (connection)
            RegWriteString(Root(), setup.keys.networkKey + L"\\" + name + L"\\Connection", L"Name",
                           *connection);
    }
    // Two named adapters (one with its own values), one without a connection key, one with a blank name;
    // machine-wide values partly of the wrong type.
    void AddMachine() {
        // The spaces around the WLAN name check trimming to "Drahtlos WLAN"; the blank name trims
        // to nothing and is dropped like a missing one.
        const std::wstring lan = L"LAN-Verbindung", wlan = L"  Drahtlos WLAN  ", blank = L"   ";
        AddAdapter(kLan, &lan);
        AddAdapter(kUnnamed, nullptr);
        AddAdapter(kWlan, &wlan);
        AddAdapter(kBlankName, &blank);
        // LAN holds MTU 1400 and acknowledgement frequency 1 as integers, while WLAN holds only a
        // frequency stored as text, so both value types are read per adapter.
        RegWriteInteger(Root(), Interface(kLan), L"MTU", 1400);
        RegWriteInteger(Root(), Interface(kLan), L"TcpAckFrequency", 1);
        RegWriteString(Root(), Interface(kWlan), L"TcpAckFrequency", L"2");
        RegWriteInteger(Root(), setup.keys.msmqKey, L"TCPNoDelay", 1);
        // TcpWindowSize 65535 reads as the fixed-window choice, DefaultTTL 128 as the fixed-TTL
        // choice, and NonBestEffortLimit 0 as the limit switched off, with the spin edit then
        // showing 20.
        RegWriteInteger(Root(), setup.keys.tcpKey, L"TcpWindowSize", 65535);
        RegWriteInteger(Root(), setup.keys.tcpKey, L"GlobalMaxTcpWindowSize", 65535);
        RegWriteInteger(Root(), setup.keys.tcpKey, L"DefaultTTL", 128);
        RegWriteString(Root(), setup.keys.tcpKey, L"EnablePMTUDiscovery", L"1");
        RegWriteInteger(Root(), setup.keys.tcpKey, L"SackOpts", 1);
        RegWriteInteger(Root(), setup.keys.tcpKey, L"Tcp1323Opts", 3);
        RegWriteInteger(Root(), setup.keys.pschedKey, L"NonBestEffortLimit", 0);
    }
    // Each call builds a fresh page and destroys the previous one, so a test can reopen the page
    // to see what it reloads from the options key.
    TForm_IT& Open() {
        page = MakePage<TForm_IT>(&shell, setup);
        return *page;
    }
    // The harness on the machine's keys, the page writing into the harness's backup file.
    RestoreRun RoundTrip(const std::function<bool()>& change) {
        // The harness snapshots the machine key, runs the change, restores from the file the page
        // wrote and compares again; the change's bool result is passed through to the harness.
        return RunRestoreRoundTrip(Root(), machine, temp.File(L"Harness"), L"IT",
                                   [&](const std::wstring& regFile) {
                                       // regFile is captured by value because MakeBackupFile keeps
                                       // the lambda after this call returns.
                                       page->MakeBackupFile = [regFile] { return regFile; };
                                       return change();
                                   });
    }
    // Reads an integer from the machine-wide TCP key; HasTcp tells a deleted value from one set to
    // zero.
    std::int32_t Tcp(const wchar_t* name) const { return RegReadInteger(Root(), setup.keys.tcpKey, name); }
    bool HasTcp(const wchar_t* name) const { return RegValueExists(Root(), setup.keys.tcpKey, name); }
};

}  // namespace

TEST_CASE("the page reads the adapters and the values as they are") {
    ItPage s;
    s.AddMachine();
    TForm_IT& page = s.Open();
    // A newly opened page starts in the automatic view.
    CHECK(page.AutomaticView());
    // Adapters without a name are not offered; names are trimmed; the WLAN adapter is preselected.
    CHECK(page.TCP_IP_INTERFACES == std::vector<std::wstring>{kLan, kWlan});
    CHECK(page.TCP_IP_ADAPTERNAMES == std::vector<std::wstring>{L"LAN-Verbindung", L"Drahtlos WLAN"});
    // Item 0 is the all-adapters entry, so in both adapter combo boxes index 1 is the LAN adapter
    // and index 2 the WLAN adapter.
    REQUIRE(page.ComboBox_Adapter.Count() == 3);
    CHECK(page.ComboBox_Adapter.Item(0) == MESSAGE_IT_ALL_ADAPTERS);
    CHECK(page.ComboBox_Adapter.ItemIndex() == 2);
    CHECK(page.ComboBox_Auto_Adapter.ItemIndex() == 2);
    CHECK(page.ComboBox_Auto_ConnectionType.Count() == 13);
    CHECK(page.ComboBox_Auto_ConnectionType.ItemIndex() == 12);
    // The WLAN adapter: no MTU, a text "2" as acknowledgement frequency.
    CHECK(page.RadioButton_MTU1.Checked());
    // With no MTU value, the spin edit shows 1500 under the first choice.
    CHECK(page.SpinEdit_MTU.Value() == 1500);
    // Frequency 2 selects Nagle3; the LAN adapter's frequency 1 selects Nagle2 below.
    CHECK(page.RadioButton_Nagle3.Checked());
    // SetItemIndex does not fire the change handler, so the handler is called by hand to reload
    // the per-adapter controls.
    page.ComboBox_Adapter.SetItemIndex(1);
    page.ComboBox_AdapterChange();
    CHECK(page.RadioButton_MTU2.Checked());
    CHECK(page.SpinEdit_MTU.Value() == 1400);
    CHECK(page.RadioButton_Nagle2.Checked());
    // Machine-wide, a text "1" counts as 1.
    CHECK(page.RadioButton_RWIN3.Checked());
    CHECK(page.SpinEdit_RWIN.Value() == 65535);
    CHECK(page.RadioButton_TTL2.Checked());
    CHECK(page.SpinEdit_TTL.Value() == 128);
    CHECK(page.CheckBox_PMTUDiscovery.Checked());
    // No EnablePMTUBHDetect value was written, so black-hole detection reads as off.
    CHECK_FALSE(page.CheckBox_PMTU_BlackHole.Checked());
    CHECK(page.CheckBox_SackOpts.Checked());
    CHECK(page.CheckBox_Tcp1323Opts.Checked());
    CHECK_FALSE(page.CheckBox_Network_NonBestEffortLimit.Checked());
    CHECK(page.AdvSpinEdit_Network_NonBestEffortLimit.Value() == 20);

    // Clicking the three-state image with State2 as sender switches to the manual view, where only
    // the manual apply button is enabled.
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State2);
    CHECK_FALSE(page.AutomaticView());
    CHECK(page.AdvGlowButton_Apply_Manuell.Enabled());
    CHECK_FALSE(page.AdvGlowButton_StartAuto.Enabled());
    // The tab set drives the page control: tab 1 shows page 1.
    page.AdvOfficeTabSet_Manuell_CX8.SetActiveTabIndex(1);
    CHECK(page.PageControl_Manuell.ActivePageIndex() == 1);
}

TEST_CASE("every change of the page is undone by restoring its backup") {
    // One scenario of the round trip; name is captured so that a failing check reports its case.
    struct Case {
        const char* name;
        std::function<void(TForm_IT&)> prepare;  // sets the controls (the user's part)
        std::function<void(TForm_IT&)> act;      // the page's command
        std::function<void(ItPage&)> check;      // the registry after the change
    };
    const auto manual = [](TForm_IT& page) { page.AdvGlowButton_Apply_ManuellClick(); };
    const Case cases[] = {
        {"manual, all adapters: fixed MTU, Nagle on, window from the MTU, fixed TTL",
         [](TForm_IT& page) {
             // Index 0 applies MTU and acknowledgements to every named adapter.
             page.ComboBox_Adapter.SetItemIndex(0);
             page.RadioButton_MTU2.SetChecked(true);
             page.SpinEdit_MTU.SetValue(1492);
             page.RadioButton_Nagle3.SetChecked(true);
             // RWIN2 derives the window from the MTU instead of taking the spin edit's value.
             page.RadioButton_RWIN2.SetChecked(true);
             page.RadioButton_TTL2.SetChecked(true);
             page.SpinEdit_TTL.SetValue(64);
             page.CheckBox_PMTU_BlackHole.SetChecked(true);
             page.CheckBox_Tcp1323Opts.SetChecked(false);
             page.CheckBox_Network_NonBestEffortLimit.SetChecked(true);
             page.AdvSpinEdit_Network_NonBestEffortLimit.SetValue(10);
         },
         manual,
         [](ItPage& s) {
             // Nagle3 writes frequency 2 on each named adapter and TCPNoDelay 0 under msmq; the
             // adapter without a name gets nothing.
             for (const wchar_t* adapter : {kLan, kWlan}) {
                 CHECK(RegReadInteger(s.Root(), s.Interface(adapter), L"MTU") == 1492);
                 CHECK(RegReadInteger(s.Root(), s.Interface(adapter), L"TcpAckFrequency") == 2);
             }
             CHECK_FALSE(RegValueExists(s.Root(), s.Interface(kUnnamed), L"MTU"));
             CHECK(RegIntegerEquals(s.Root(), s.setup.keys.msmqKey, L"TCPNoDelay", 0));
             // Worked: (1492 - 40) * 4 = 1452 * 4 = 5808, written to both window values.
             CHECK(s.Tcp(L"TcpWindowSize") == (1492 - 40) * 4);
             CHECK(s.Tcp(L"GlobalMaxTcpWindowSize") == (1492 - 40) * 4);
             CHECK(s.Tcp(L"DefaultTTL") == 64);
             CHECK(s.Tcp(L"EnablePMTUBHDetect") == 1);
             CHECK(s.Tcp(L"Tcp1323Opts") == 0);
             CHECK(RegReadInteger(s.Root(), s.setup.keys.pschedKey, L"NonBestEffortLimit") == 10);
             // The manual apply ends with an info box whose text is "reboot".
             CHECK(s.shell.infos.back() == L"reboot");
         }},
        {"manual, one adapter: values at the Windows default are deleted, not written",
         [](TForm_IT& page) {
             // Index 1 is the LAN adapter, the one with values of its own that can be deleted.
             page.ComboBox_Adapter.SetItemIndex(1);
             page.ComboBox_AdapterChange();
             page.RadioButton_MTU2.SetChecked(true);
             // MTU 1500, Nagle1, window 8760 and TTL 32 count as defaults: each value is removed
             // instead of being written with that number.
             page.SpinEdit_MTU.SetValue(1500);
             page.RadioButton_Nagle1.SetChecked(true);
             page.RadioButton_RWIN3.SetChecked(true);
             page.SpinEdit_RWIN.SetValue(8760);
             page.RadioButton_TTL2.SetChecked(true);
             page.SpinEdit_TTL.SetValue(32);
         },
         manual,
         [](ItPage& s) {
             CHECK_FALSE(RegValueExists(s.Root(), s.Interface(kLan), L"MTU"));
             CHECK_FALSE(RegValueExists(s.Root(), s.Interface(kLan), L"TcpAckFrequency"));
             CHECK_FALSE(RegValueExists(s.Root(), s.setup.keys.msmqKey, L"TCPNoDelay"));
             // WLAN was not selected, so its text frequency stays.
             CHECK(RegValueExists(s.Root(), s.Interface(kWlan), L"TcpAckFrequency"));  // not selected
             CHECK_FALSE(s.HasTcp(L"TcpWindowSize"));
             CHECK_FALSE(s.HasTcp(L"GlobalMaxTcpWindowSize"));
             CHECK_FALSE(s.HasTcp(L"DefaultTTL"));
             // The controls still show the chosen Nagle1 after the apply.
             CHECK(s.page->RadioButton_Nagle1.Checked());
         }},
        {"automatic, DSL 16000 on the LAN adapter",
         [](TForm_IT& page) {
             // Connection type 9 and auto adapter index 1, which is the LAN adapter.
             page.ComboBox_Auto_ConnectionType.SetItemIndex(9);
             page.ComboBox_Auto_Adapter.SetItemIndex(1);
         },
         [](TForm_IT& page) { page.AdvGlowButton_StartAutoClick(); },
         [](ItPage& s) {
             // MTU 1492 goes only to LAN; its frequency 1 is left as it was, and WLAN gets no MTU.
             CHECK(RegReadInteger(s.Root(), s.Interface(kLan), L"MTU") == 1492);
             CHECK(RegReadInteger(s.Root(), s.Interface(kLan), L"TcpAckFrequency") == 1);  // kept
             CHECK_FALSE(RegValueExists(s.Root(), s.Interface(kWlan), L"MTU"));
             CHECK(s.Tcp(L"TcpWindowSize") == 371712);
             CHECK(s.Tcp(L"DefaultTTL") == 64);
             CHECK(s.Tcp(L"EnablePMTUDiscovery") == 1);
             CHECK(RegReadInteger(s.Root(), s.setup.keys.pschedKey, L"NonBestEffortLimit") == 0);
             // The info box counts three optimised settings, and the choice is stored in the
             // options key both by index and by adapter name.
             CHECK(s.shell.infos.back() == L"3 Einstellungen wurden optimiert.");  // MTU, TTL, window
             CHECK(RegReadInteger(s.Root(), s.setup.optionsKey, L"IT_LastAuto_OptionUsed") == 9);
             CHECK(RegReadString(s.Root(), s.setup.optionsKey, L"IT_LastAuto_AdapterUsed") ==
                   L"LAN-Verbindung");
         }},
        {"reset to the Windows defaults", [](TForm_IT& page) { page.ComboBox_Auto_Adapter.SetItemIndex(0); },
         [](TForm_IT& page) { page.AdvToolBarButton_SetToWindowsDefaultsClick(); },
         [](ItPage& s) {
             // The reset removes the MTU on both adapters and the window and TTL values, leaves
             // frequency, PMTU discovery and Tcp1323Opts as they were read, and raises
             // NonBestEffortLimit from 0 to 20.
             for (const wchar_t* adapter : {kLan, kWlan})
                 CHECK_FALSE(RegValueExists(s.Root(), s.Interface(adapter), L"MTU"));
             CHECK(RegReadInteger(s.Root(), s.Interface(kLan), L"TcpAckFrequency") == 1);  // as read
             CHECK_FALSE(s.HasTcp(L"TcpWindowSize"));
             CHECK_FALSE(s.HasTcp(L"DefaultTTL"));
             CHECK(s.Tcp(L"EnablePMTUDiscovery") == 1);
             CHECK(s.Tcp(L"Tcp1323Opts") == 3);
             CHECK(RegReadInteger(s.Root(), s.setup.keys.pschedKey, L"NonBestEffortLimit") == 20);
         }},
    };
    // Every case gets a fresh fixture; prepare only moves controls, so the harness's first
    // snapshot still matches the machine as it was added.
    for (const Case& c : cases) {
        CAPTURE(c.name);
        ItPage s;
        s.AddMachine();
        TForm_IT& page = s.Open();
        c.prepare(page);
        // act and check run inside the round trip so the checks see the changed registry before
        // the restore; the change counts as done only when no error box was shown.
        const RestoreRun run = s.RoundTrip([&] {
            c.act(page);
            c.check(s);
            return s.shell.errors.empty();
        });
        // The change has to differ from the snapshot, and the restore has to bring the key back
        // exactly.
        CHECK(run.changed);
        CHECK(run.differenceAfterChange != L"");
        CHECK(run.restored);
        CHECK(run.differenceAfterRestore == L"");
    }
}

TEST_CASE("the receive window derived from the MTU stays within its range") {
    // Worked: 1500 gives (1500 - 40) * 4 = 5840 and 576 gives 536 * 4 = 2144; 44 would give 16 but
    // yields 44, and 2000000000 is capped at 999999999.
    const std::pair<int, int> cases[] = {{1500, 5840}, {576, 2144}, {44, 44}, {2000000000, 999999999}};
    for (const auto& [mtu, window] : cases) {
        CAPTURE(mtu);
        CHECK(ReceiveWindowFromMtu(mtu) == window);
    }
}

TEST_CASE("without adapter interfaces nothing is written per adapter") {
    ItPage s;
    const std::wstring unnamed = L" ";
    // The only adapter has a name of one space, so it is skipped and the combo box holds just the
    // all-adapters entry.
    s.AddAdapter(kUnnamed, &unnamed);
    TForm_IT& page = s.Open();
    CHECK(page.TCP_IP_INTERFACES.empty());
    CHECK(page.ComboBox_Adapter.Count() == 1);
    page.RadioButton_MTU2.SetChecked(true);
    page.SpinEdit_MTU.SetValue(1400);
    page.RadioButton_Nagle2.SetChecked(true);
    // The interfaces key is snapshotted on its own to show that per-adapter writes are skipped
    // while machine-wide ones still happen.
    const RegistrySnapshot interfaces = SnapshotRegistry(s.Root(), s.setup.keys.interfacesKey);
    const RestoreRun run = s.RoundTrip([&] {
        page.AdvGlowButton_Apply_ManuellClick();
        return true;
    });
    CHECK(DescribeDifferences(interfaces, SnapshotRegistry(s.Root(), s.setup.keys.interfacesKey)) == L"");
    // With no adapter written to, TCPNoDelay under msmq is not written either.
    CHECK_FALSE(RegValueExists(s.Root(), s.setup.keys.msmqKey, L"TCPNoDelay"));
    CHECK(run.differenceAfterChange != L"");  // the machine-wide values were written
    CHECK(run.differenceAfterRestore == L"");
}

TEST_CASE("automatic optimisation with nothing to change makes no backup; no backup file changes nothing") {
    ItPage s;
    s.AddMachine();
    TForm_IT& page = s.Open();
    // After one apply of type 12, applying it again finds nothing to change.
    page.ComboBox_Auto_ConnectionType.SetItemIndex(12);
    page.AdvGlowButton_StartAutoClick();
    REQUIRE(s.shell.errors.empty());
    const RegistrySnapshot after = SnapshotRegistry(s.Root(), s.machine);
    int files = 0;
    // Counts requests for a backup file and returns an empty name, which the page treats as a
    // failed backup.
    page.MakeBackupFile = [&] {
        ++files;
        return std::wstring();
    };
    page.AdvGlowButton_StartAutoClick();
    // With nothing to change no backup is asked for, yet the chosen type is still stored.
    CHECK(files == 0);
    CHECK(s.shell.infos.back() == MESSAGE_IT_AUTO_NOTHINGDONE);
    CHECK(RegReadInteger(s.Root(), s.setup.optionsKey, L"IT_LastAuto_OptionUsed") == 12);

    // A manual apply without a backup file: the error box, and the registry stays as it was.
    page.RadioButton_TTL2.SetChecked(true);
    // A manual change does ask for a backup; with an empty name it shows one error and writes
    // nothing.
    page.SpinEdit_TTL.SetValue(99);
    page.AdvGlowButton_Apply_ManuellClick();
    CHECK(files == 1);
    REQUIRE(s.shell.errors.size() == 1);
    CHECK(s.shell.errors[0].find(L"Error creating backup-file!") == 0);
    CHECK(DescribeDifferences(after, SnapshotRegistry(s.Root(), s.machine)) == L"");

    // The last choice comes back with the next page; an adapter that is gone selects none, and the
    // optimisation then writes only the machine-wide values.
    RegWriteInteger(s.Root(), s.setup.optionsKey, L"IT_LastAuto_OptionUsed", 9);
    // A stored adapter name that matches no adapter leaves the auto adapter combo box at -1.
    RegWriteString(s.Root(), s.setup.optionsKey, L"IT_LastAuto_AdapterUsed", L"Gone");
    // The new page reloads connection type 9 from the options key.
    TForm_IT& again = s.Open();
    CHECK(again.ComboBox_Auto_ConnectionType.ItemIndex() == 9);
    CHECK(again.ComboBox_Auto_Adapter.ItemIndex() == -1);
    const RegistrySnapshot interfaces = SnapshotRegistry(s.Root(), s.setup.keys.interfacesKey);
    again.AdvGlowButton_StartAutoClick();
    CHECK(DescribeDifferences(interfaces, SnapshotRegistry(s.Root(), s.setup.keys.interfacesKey)) == L"");
    // With no adapter selected the interfaces key stays as it was, while the window gets the same
    // 371712 as in the DSL case.
    CHECK(s.Tcp(L"TcpWindowSize") == 371712);
}

TEST_CASE("values that cannot be recorded are left alone and reported") {
    ItPage s;
    s.AddMachine();
    TForm_IT& page = s.Open();
    // Manual view, all adapters, MTU 1300 and TTL 100, so values on both adapters and machine-wide
    // values are due to change.
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State2);
    page.ComboBox_Adapter.SetItemIndex(0);
    page.RadioButton_MTU2.SetChecked(true);
    page.SpinEdit_MTU.SetValue(1300);
    page.RadioButton_TTL2.SetChecked(true);
    page.SpinEdit_TTL.SetValue(100);
    const RegistrySnapshot before = SnapshotRegistry(s.Root(), s.machine);
    // A backup file that cannot be written: no value may change.
    page.MakeBackupFile = [&] { return s.temp.File(L"missing\\folder\\IT_2016_01_01.reg"); };
    // The folder of this file does not exist, so recording fails before any value is touched.
    page.AdvGlowButton_Apply_ManuellClick();
    CHECK(DescribeDifferences(before, SnapshotRegistry(s.Root(), s.machine)) == L"");
    REQUIRE(s.shell.errors.size() == 1);
    // Two adapters with MTU and acknowledgements, the MSMQ value and eight machine-wide values.
    CHECK(s.shell.errors[0].find(L"13 Einstellungen konnten nicht") == 0);
}

TEST_CASE("automatic optimisation describes its backup with the connection type") {
    ItPage s;
    s.AddMachine();
    TForm_IT& page = s.Open();
    // The description of type 3 is expected to be the DSL768 message.
    page.ComboBox_Auto_ConnectionType.SetItemIndex(3);
    page.AdvGlowButton_StartAutoClick();
    WIN32_FIND_DATAW found{};
    // The backup's description is an ini file named IT_* in the backup folder, whose Backup
    // section holds Action and Display.
    HANDLE search = FindFirstFileW((s.setup.backupFolder + L"\\IT_*.ini").c_str(), &found);
    REQUIRE(search != INVALID_HANDLE_VALUE);
    FindClose(search);
    const std::wstring ini = s.setup.backupFolder + L"\\" + found.cFileName;
    wchar_t text[256] = {};
    GetPrivateProfileStringW(L"Backup", L"Action", L"", text, 256, ini.c_str());
    CHECK(std::wstring(text) == L"IT_AUTO");
    GetPrivateProfileStringW(L"Backup", L"Display", L"", text, 256, ini.c_str());
    CHECK(std::wstring(text) == MESSAGE_IT_AUTO_TYP_DSL768);
}

// Keeps what the page asked of its path after the page dropped it.
struct RecordingEchoPath : FakeEchoPath {
    // These point at locals of the test, because the page owns the path object and destroys it.
    std::wstring* host = nullptr;
    int* ttl = nullptr;
    bool Resolve(const std::wstring& name, IPv4Address& out) override {
        *host = name;
        return FakeEchoPath::Resolve(name, out);
    }
    // Records the hop count the page asked for, low byte only.
    std::optional<EchoReply> Send(const IPv4Address& to,
                                  int size,
                                  int hops,
                                  const OperationHooks& hooks) override {
        *ttl = hops & 0xFF;
        return FakeEchoPath::Send(to, size, hops, hooks);
    }
};

TEST_CASE("the MTU probe tab measures through the page's echo path") {
    ItPage s;
    std::wstring host;
    int ttl = -1;
    // The factory runs when the page needs a path; the fake is set to an mtu of 1400.
    s.setup.makeEchoPath = [&] {
        auto made = std::make_unique<RecordingEchoPath>();
        made->mtu = 1400;
        made->host = &host;
        made->ttl = &ttl;
        return made;
    };
    TForm_IT& page = s.Open();
    CHECK(page.Memo_AutoMTU.Lines() == std::vector<std::wstring>{MESSAGE_IT_AUTOMTU_CLICKME});
    // Defaults before any probe: the click-me text, kMtuProbeDefaultHost and TTL 48.
    CHECK(page.Edit_AutoMTU_Server.Text() == kMtuProbeDefaultHost);
    CHECK(page.AdvSpinEdit_AutoMTU_TTL.Value() == 48);
    page.Edit_AutoMTU_Server.SetText(L"198.51.100.4");
    page.Button_AutoMTUClick();
    // The typed address reaches Resolve, and the TTL spin value reaches Send as the hop count.
    CHECK(host == L"198.51.100.4");
    CHECK(ttl == 48);
    CHECK(page.LastProbe().end == MtuProbeEnd::Done);
    // best is 1372 while the memo reports 1400, which is 28 more.
    CHECK(page.LastProbe().best == 1372);
    const std::vector<std::wstring> lines = page.Memo_AutoMTU.Lines();
    REQUIRE(lines.size() > 3);
    CHECK(lines.back() == L"Optimaler MTU-Wert: 1400");
    // After the probe, Start is enabled again and Stop is disabled.
    CHECK(page.Button_AutoMTU.Enabled());
    CHECK_FALSE(page.Button_AutoMTU_Stop.Enabled());
    // The result is only shown: the MTU field keeps what was read.
    CHECK(page.SpinEdit_MTU.Value() == 1500);
}

TEST_CASE("Stop on the probe tab ends the measurement while a probe is awaited") {
    ItPage s;
    // shown is set after Open; the hook reads it only during the click, and by then it points at
    // the page.
    TForm_IT* shown = nullptr;
    bool buttonsDuring = false;
    s.setup.makeEchoPath = [&] {
        auto made = std::make_unique<FakeEchoPath>();
        // Before answering the 750-byte probe, the hook records the button states mid-measurement
        // and presses Stop; returning true lets that answer go out.
        made->beforeAnswer = [&](int size) {
            if (size == 750) {
                buttonsDuring = shown->Button_AutoMTU_Stop.Enabled() && !shown->Button_AutoMTU.Enabled();
                shown->Button_AutoMTU_StopClick();
            }
            return true;
        };
        return made;
    };
    shown = &s.Open();
    shown->Button_AutoMTUClick();
    CHECK(buttonsDuring);
    // The probe ends as Stopped, 750 is the last size sent, and the memo reports the abort.
    CHECK(shown->LastProbe().end == MtuProbeEnd::Stopped);
    CHECK(shown->LastProbe().probed.back() == 750);
    CHECK(shown->Memo_AutoMTU.Lines().back() == MESSAGE_IT_MESSUNG_PINGABORTED);
    CHECK(shown->Button_AutoMTU.Enabled());
    CHECK_FALSE(shown->Button_AutoMTU_Stop.Enabled());
}
