// tools/page_gallery/scenes_system_information.cpp — the system information page after a whole reading
// of this machine, with recorded tables for the WMI classes Wine lacks (slots, on-board devices,
// connectors, memory modules, routes) and a printer, shares and codecs where the machine has none.
// CX_SI_SHEET=<page index> shows that sheet (tools/page-gallery is run once per sheet to look at all).
#include <cstdlib>
#include <string>

#include "analysis/system_information_page.h"
#include "analysis/usb_devices.h"
#include "platform/forms/application.h"
#include "platform/system_objects/wmi.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// Recorded tables first, then Wine's own WMI (connected on first use, after the reader started COM).
class GallerySource final : public WmiSource {
public:
    // Records every table under kWmiCimv2. Each row lists its values in the same order as the
    // column names given with it.
    GallerySource() {
        auto rec = [&](std::wstring_view cls, std::vector<std::wstring> names,
                       std::vector<std::vector<std::wstring>> rows) {
            recorded_.RecordClass(kWmiCimv2, cls, WmiTable::FromRows(std::move(names), std::move(rows)));
        };
        // Three slot rows, each with the same MaxDataWidth value.
        rec(L"Win32_SystemSlot", {L"SlotDesignation", L"MaxDataWidth", L"CurrentUsage"},
            {{L"PCIEX16_1", L"2", L"4"}, {L"PCIEX1_1", L"2", L"3"}, {L"PCI1", L"2", L"3"}});
        rec(L"Win32_OnBoardDevice", {L"Description", L"Enabled", L"DeviceType"},
            {{L"Onboard LAN", L"True", L"5"},
             {L"Onboard Audio", L"True", L"7"},
             {L"Onboard SATA", L"True", L"10"}});
        rec(L"Win32_PortConnector", {L"InternalReferenceDesignator", L"PortType"},
            {{L"USB3_12", L"16"},
             {L"USB56", L"16"},
             {L"AUDIO", L"29"},
             {L"SATA6G_1", L"32"},
             {L"PS/2 KB/MS", L"14"}});
        // Two identical memory module rows.
        rec(L"Win32_PhysicalMemory", {L"Speed", L"MemoryType"}, {{L"1600", L"24"}, {L"1600", L"24"}});
        // Every route row uses InterfaceIndex 11 or 1, and 11 is the index of the single adapter
        // configuration row below.
        rec(L"Win32_IP4RouteTable", {L"Destination", L"Mask", L"InterfaceIndex", L"NextHop", L"Metric1"},
            {{L"0.0.0.0", L"0.0.0.0", L"11", L"192.168.178.1", L"25"},
             {L"127.0.0.0", L"255.0.0.0", L"1", L"0.0.0.0", L"306"},
             {L"192.168.178.0", L"255.255.255.0", L"11", L"0.0.0.0", L"281"},
             {L"224.0.0.0", L"240.0.0.0", L"11", L"0.0.0.0", L"281"}});
        // IPAddress holds two addresses in one string, separated by '|'.
        rec(L"Win32_NetworkAdapterConfiguration", {L"InterfaceIndex", L"Description", L"IPAddress"},
            {{L"11", L"Realtek PCIe GBE Family Controller", L"192.168.178.20|fe80::1"}});
    }
    // A recorded table takes priority. Only classes with no recording reach the real source.
    std::optional<WmiTable> ReadClass(std::wstring_view ns, std::wstring_view cls) override {
        if (auto t = recorded_.ReadClass(ns, cls))
            return t;
        return Real().ReadClass(ns, cls);
    }
    // WQL queries always go to the real source and never see the recorded tables.
    std::optional<WmiTable> Query(std::wstring_view ns, std::wstring_view wql) override {
        return Real().Query(ns, wql);
    }

private:
    // Builds the COM source on its first call rather than in the constructor. Classes that are all
    // recorded never create it.
    ComWmiSource& Real() {
        if (!real_)
            real_ = std::make_unique<ComWmiSource>();
        return *real_;
    }
    RecordedWmiSource recorded_;
    std::unique_ptr<ComWmiSource> real_;
};

// The page calls this to make its reader, and the reader takes ownership of the GallerySource.
std::unique_ptr<SiReader> MakeGalleryReader() {
    return std::make_unique<SiReader>(std::make_unique<GallerySource>());
}

// Runs after a reading. Each section is filled only when the reading left it empty, so nothing the
// machine reported is replaced.
void AddMissing(SiReading& r) {
    if (r.printers.empty()) {
        SiPrinterFacts laser;
        laser.name = L"Office Laser 2100";
        laser.port = L"USB001";
        laser.processor = L"winprint";
        laser.formName = L"A4";
        laser.hasDevMode = true;
        // Paper size in tenths of a millimetre, as in DEVMODE: 2970 × 2100 is 297 × 210 mm,
        // matching the A4 form name.
        laser.paperLength = 2970;
        laser.paperWidth = 2100;
        laser.orientation = 1;
        laser.quality = 600;
        laser.color = 1;
        laser.priority = 1;
        r.printers.push_back(laser);
        r.defaultPrinter = laser.name;
    }
    // operator[] creates a missing list, so the empty check covers both an absent list and an
    // empty one.
    std::vector<SiRow>& shares = r.texts.Lists[L"ListView_Shares"];
    if (shares.empty())
        shares = {{{L"ADMIN$", L"Ordner", L"C:\\Windows", L"Remoteverwaltung"}, {}},
                  {{L"C$", L"Ordner", L"C:\\", L"Standardfreigabe"}, {}},
                  {{L"IPC$", L"IPC", L"", L"Remote-IPC"}, {}},
                  {{L"Fotos", L"Ordner", L"D:\\Fotos", L"Urlaubsbilder"}, {}}};
    std::vector<SiRow>& video = r.texts.Lists[L"ListView_VideoCodecs"];
    if (video.empty())
        video = {{{L"msvidc32.dll", L"6.1.7601.17514", L"Microsoft Video 1"}, {}},
                 {{L"iyuv_32.dll", L"6.1.7601.17514", L"Intel Indeo(R) Video YUV Codec"}, {}},
                 {{L"msrle32.dll", L"6.1.7601.17514", L"Microsoft RLE Codec"}, {}}};
    // Each row keeps the same five-column order, with the second part of every row left empty.
    std::vector<SiRow>& programs = r.texts.Lists[L"VirtualDrawTree_UNINSTALL"];
    if (programs.empty())
        programs = {
            {{L"7-Zip 19.00 (x64)", L"Igor Pavlov", L"03.04.2019", L"5 MB", L"19.00"}, {}},
            {{L"LibreOffice 6.4.7.2", L"The Document Foundation", L"12.11.2020", L"612 MB", L"6.4.7.2"}, {}},
            {{L"Mozilla Firefox (x64 de)", L"Mozilla", L"28.11.2026", L"211 MB", L"83.0"}, {}},
            {{L"VLC media player", L"VideoLAN", L"17.08.2021", L"158 MB", L"3.0.16"}, {}}};
    // The version line joins kUsbVersionCaption with the version text, e.g. "2.0".
    if (r.facts.usb.empty())
        r.facts.usb = {{L"USB Optical Mouse",
                        {L"Manufacturer: Logitech", L"Class: Human Interface Device",
                         L"Power consumption: 100 mA", std::wstring(kUsbVersionCaption) + L"2.0"}},
                       {L"Mass Storage Device",
                        {L"Manufacturer: SanDisk", L"Class: Mass Storage", L"Power consumption: 200 mA",
                         std::wstring(kUsbVersionCaption) + L"3.0", L"Serialnumber: 4C530001230101"}}};
    // Size and CHS geometry are set separately; Size is not computed from the geometry.
    if (r.facts.disks.empty()) {
        IdeDisk disk;
        disk.disk.Text = L"Samsung SSD 860 EVO 500GB";
        disk.disk.IsDisk = 1;
        disk.disk.Manufacturer = L"Samsung";
        disk.disk.Model = L"Samsung SSD 860 EVO 500GB";
        disk.disk.Firmware = L"RVT04B6Q";
        disk.disk.SerialNumber = L"S3Z9NB0K123456A";
        disk.disk.Size = 500107862016;
        disk.disk.Cylinders = 60801;
        disk.disk.TracksPerCylinder = 255;
        disk.disk.SectorsPerTrack = 63;
        disk.disk.BytesPerSector = 512;
        TTreeData_IDE c;
        c.Text = L"C:";
        disk.drives = {c};
        r.facts.disks.push_back(disk);
    }
    // Runs after the USB and disk fallbacks are in place, so the texts it builds from r.facts can
    // include them.
    AddCollectorTexts(r.facts, r.modesTemplate, r.featuresTemplate, r.texts);
    // The user is added after AddCollectorTexts has run.
    if (r.users.empty())
        r.users.push_back(
            {L"anna", L"Anna Berg", L"", L"S-1-5-21-1004336348-1177238915-682003330-1001", 2, 0x10000, 312});
}

}  // namespace

GALLERY_SCENE(L"TForm_SI", [](Form& form, ShellServices&, const std::wstring&) {
    auto* page = dynamic_cast<TForm_SI*>(&form);
    if (!page)
        return;
    // With the timer off, only the refresh click below starts the reading.
    page->VeskThreadTimer1.Enabled = false;
    // Both hooks must be in place before the refresh click, since that click starts the reading.
    page->MakeReader = MakeGalleryReader;
    page->OnReadingDone = AddMissing;
    page->AdvToolBarButton_RefreshClick();
    // The default sheet is 6. atoi yields 0 for a non-numeric value, so CX_SI_SHEET=abc selects
    // sheet 0.
    int sheet = 6;
    if (const char* wanted = std::getenv("CX_SI_SHEET"))
        sheet = std::atoi(wanted);
    // The category that holds the sheet, then its tab.
    const std::vector<SiCategory>& categories = SiCategories();
    TDorranMouseImage3State* buttons[] = {&page->DorranMouseImage3State1, &page->DorranMouseImage3State2,
                                          &page->DorranMouseImage3State3, &page->DorranMouseImage3State4,
                                          &page->DorranMouseImage3State5};
    // Finds the category and tab position of the sheet. For example, if the second category's tabs
    // were {5, 6, 7}, sheet 6 would click the second button and activate tab 1.
    for (std::size_t c = 0; c < categories.size(); ++c)
        for (std::size_t t = 0; t < categories[c].tabs.size(); ++t)
            if (categories[c].tabs[t] == sheet) {
                page->DorranMouseImage3State1Click(*buttons[c]);
                page->AdvOfficeTabSet1.SetActiveTabIndex(static_cast<int>(t));
            }
    // Processes pending messages so the page draws the chosen category and tab before the capture.
    App().ProcessMessages();
});
