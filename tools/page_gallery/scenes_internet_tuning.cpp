// tools/page_gallery/scenes_internet_tuning.cpp — the internet tuning page on a scratch registry with
// three named adapters and tuned machine-wide values, in the manual view on the MTU measuring tab after
// a measurement through the fake echo path (a path with an MTU of 1492).
#include <string>

#include "core/registry.h"
#include "performance/internet_tuning_page.h"
#include "performance/mtu_probe_fake.h"
#include "platform/forms/application.h"
#include "tests/support/fixtures.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(
    L"TForm_IT",
    [](Form& form, ShellServices&, const std::wstring&) {
        auto& page = static_cast<TForm_IT&>(form);
        page.DorranMouseImage3State1Click(page.DorranMouseImage3State2);
        page.AdvOfficeTabSet_Manuell_CX8.SetActiveTabIndex(1);
        page.Button_AutoMTUClick();
        App().ProcessMessages();
    },
    [](ShellServices* shell) -> std::unique_ptr<Form> {
        static ScratchKey scratch;  // kept for the picture; removed when the gallery ends
        InternetTuningSetup setup;
        setup.keys = InternetTuningKeys::Under(scratch.Root(), scratch.Sub(L"Machine"));
        setup.optionsRoot = scratch.Root();
        setup.optionsKey = scratch.Sub(L"Options");
        setup.probePauseMs = 0;
        const HKEY root = scratch.Root();
        const wchar_t* adapters[][2] = {
            {L"{6F1C2A10-0000-4B7E-9D00-000000000001}", L"LAN-Verbindung"},
            {L"{6F1C2A10-0000-4B7E-9D00-000000000002}", L"Drahtlose Netzwerkverbindung"},
            {L"{6F1C2A10-0000-4B7E-9D00-000000000003}", L"VPN Office"}};
        for (const auto& [name, connection] : adapters) {
            RegCreateKey(root, setup.keys.interfacesKey + L"\\" + name);
            RegWriteString(root, setup.keys.networkKey + L"\\" + name + L"\\Connection", L"Name", connection);
        }
        RegWriteInteger(root, setup.keys.interfacesKey + L"\\" + adapters[0][0], L"MTU", 1492);
        RegWriteInteger(root, setup.keys.interfacesKey + L"\\" + adapters[0][0], L"TcpAckFrequency", 1);
        RegWriteInteger(root, setup.keys.tcpKey, L"TcpWindowSize", 371712);
        RegWriteInteger(root, setup.keys.tcpKey, L"DefaultTTL", 64);
        RegWriteInteger(root, setup.keys.tcpKey, L"EnablePMTUDiscovery", 1);
        RegWriteInteger(root, setup.keys.tcpKey, L"SackOpts", 1);
        RegWriteInteger(root, setup.keys.tcpKey, L"Tcp1323Opts", 3);
        setup.makeEchoPath = [] {
            auto path = std::make_unique<FakeEchoPath>();
            path->mtu = 1492;
            path->address = {198, 51, 100, 23};
            path->troubles[1125] = {kEchoTimedOut};
            return path;
        };
        return MakePage<TForm_IT>(shell, std::move(setup));
    });
