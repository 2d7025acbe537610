// customization/tweak_system_calls.cpp — the tweaking page's settings made through the system rather
// than the registry: mouse, keyboard and window settings (SystemParametersInfo), hibernation
// (powercfg) and the desktop's shutdown script.
#include <windows.h>

#include "core/backup_journal.h"
#include "core/hibernation.h"
#include "core/registry.h"
#include "customization/firefox_prefs.h"
#include "customization/tweak_page.h"
#include "interface_kit/messages.h"
#include "platform/forms/common_dialogs.h"

namespace {

// The kind decides both the controls and how the value travels. Flag and Animation use a check
// box. Number uses a spin edit with a label. Wheel uses three radio buttons and a spin edit.
enum class SpiKind {
    Flag,
    Number,
    Wheel,
    Animation
};

// Each row describes one system parameter: the get and set actions, the spin range, the standard
// value used for defaults, and the registry value recorded before the parameter changes.
struct SpiSetting {
    const wchar_t* id;
    int sheet;
    const wchar_t* caption;
    SpiKind kind;
    UINT get, set;
    bool valueInUiParam;  // the setter takes the value as uiParam (else as pvParam)
    int min, max, standard;
    const wchar_t* key;  // the registry value that holds it, recorded before a change
    const wchar_t* name;
};

// The order of this table is also the index into spiControls_ and spiRead_.
const SpiSetting kSpiSettings[] = {
    {L"AdvSpinEdit_WheelScrollLines", 34, L"Bildlauf um jeweils Zeilen:", SpiKind::Wheel,
     SPI_GETWHEELSCROLLLINES, SPI_SETWHEELSCROLLLINES, true, 1, 9999, 3, L"Control Panel\\Desktop",
     L"WheelScrollLines"},
    {L"CheckBox_ActiveWindowTracking", 33, L"Fensterverfolgung aktivieren", SpiKind::Flag,
     SPI_GETACTIVEWINDOWTRACKING, SPI_SETACTIVEWINDOWTRACKING, false, 0, 1, 0, L"Control Panel\\Desktop",
     L"UserPreferencesMask"},
    {L"CheckBox_ActiveWindowTracking_BringToFront", 33, L"Berührte Fenster in den Vordergrund holen",
     SpiKind::Flag, SPI_GETACTIVEWNDTRKZORDER, SPI_SETACTIVEWNDTRKZORDER, false, 0, 1, 0,
     L"Control Panel\\Desktop", L"UserPreferencesMask"},
    {L"AdvSpinEdit_ActiveWndTrkTimeout", 33, L"Millisekunden müssen zur Aktivierung verstreichen",
     SpiKind::Number, SPI_GETACTIVEWNDTRKTIMEOUT, SPI_SETACTIVEWNDTRKTIMEOUT, false, 0, 9999, 0,
     L"Control Panel\\Desktop", L"ActiveWndTrkTimeout"},
    {L"AdvSpinEdit_CaretWidth", 35, L"Bildpunkte Breite für den Eingabecursor festlegen", SpiKind::Number,
     SPI_GETCARETWIDTH, SPI_SETCARETWIDTH, false, 1, 10, 1, L"Control Panel\\Desktop", L"CaretWidth"},
    {L"CheckBox_DragFullWindows", 19,
     L"Fensterinhalt während Verschieben && Größe ändern anzeigen (sonst nur Fensterrahmen)", SpiKind::Flag,
     SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, true, 0, 1, 1, L"Control Panel\\Desktop",
     L"DragFullWindows"},
    {L"CheckBox_MinAnimate", 19,
     L"Desktop-Animation aktivieren (minimieren von Fenstern in die Taskleiste animieren)",
     SpiKind::Animation, SPI_GETANIMATION, SPI_SETANIMATION, false, 0, 1, 1,
     L"Control Panel\\Desktop\\WindowMetrics", L"MinAnimate"},
};

// This is the default SystemParameters hook. BuildSystemParameters installs it only when no other
// hook is set.
bool SystemSpi(UINT action, UINT uiParam, void* pvParam, UINT flags) {
    return SystemParametersInfoW(action, uiParam, pvParam, flags) != FALSE;
}

}  // namespace

void TForm_TW::BuildSystemParameters() {
    if (!SystemParameters)
        SystemParameters = SystemSpi;
    // With an empty key the table's keys are used as they stand under the current user. A key set
    // beforehand is kept and prefixed to them.
    if (SystemParametersRoot.key.empty())
        SystemParametersRoot = {RowRoot::CurrentUser, L"", L""};
    for (const SpiSetting& setting : kSpiSettings) {
        SheetParts& sheet = sheetParts_[static_cast<size_t>(setting.sheet)];
        SpiControls controls;
        if (setting.kind == SpiKind::Flag || setting.kind == SpiKind::Animation) {
            controls.check = &Make<CheckBox>(setting.id, sheet.box);
            controls.check->Tag = 1;
            controls.check->SetCaption(setting.caption);
            controls.check->SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
            sheet.nextTop += 24;
        } else {
            // The two radios share a group with the lines radio. radioGroup_ advances only after
            // the third, so the next set of radios gets a new group.
            if (setting.kind == SpiKind::Wheel) {
                const wchar_t* captions[] = {L"Bildlauf deaktivieren",
                                             L"Bildlauf um jeweils einen kompletten Bildschirm"};
                for (int i = 0; i < 2; ++i) {
                    RadioButton& radio =
                        Make<RadioButton>(L"RadioButton_WheelScrollLines" + std::to_wstring(i), sheet.box);
                    radio.Tag = 1;
                    radio.Group = radioGroup_;
                    radio.SetCaption(captions[i]);
                    radio.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
                    controls.radios.push_back(&radio);
                    sheet.nextTop += 22;
                }
                RadioButton& lines = Make<RadioButton>(L"RadioButton_WheelScrollLines2", sheet.box);
                lines.Tag = 1;
                lines.Group = radioGroup_++;
                lines.SetCaption(setting.caption);
                lines.SetBounds(16, sheet.nextTop, 300, 20);
                controls.radios.push_back(&lines);
            } else {
                Label& label = Make<Label>(std::wstring(setting.id) + L"_Label", sheet.box);
                label.Tag = 1;
                label.AutoSize = false;
                label.SetCaption(setting.caption);
                label.SetBounds(130, sheet.nextTop + 3, 440, 17);
            }
            controls.spin = &Make<SpinEdit>(setting.id, sheet.box);
            controls.spin->MinValue = setting.min;
            controls.spin->MaxValue = setting.max;
            // The wheel's spin edit sits to the right of its lines radio, and the other spin edits
            // sit at the left with their label beside them.
            controls.spin->SetBounds(setting.kind == SpiKind::Wheel ? 330 : 16, sheet.nextTop, 100, 22);
            sheet.nextTop += 30;
        }
        spiControls_.push_back(controls);
    }
    // spiRead_ has one slot per table row and holds zero until the first read.
    spiRead_.assign(std::size(kSpiSettings), 0);

    // What the controls show, as one number per setting (the wheel: 0 off, -1 page, else lines).
    auto shown = [this](size_t i) -> int {
        const SpiControls& c = spiControls_[i];
        if (c.check)
            return c.check->Checked() ? 1 : 0;
        if (!c.radios.empty())
            return c.radios[0]->Checked() ? 0 : (c.radios[1]->Checked() ? -1 : c.spin->Value());
        return c.spin->Value();
    };
    // show is the inverse of shown. For the wheel, 0 checks the off radio and -1 the page radio,
    // and the spin edit then shows the standard value 3. A value of 7 checks the lines radio and
    // shows 7.
    auto show = [this](size_t i, int value) {
        const SpiControls& c = spiControls_[i];
        if (c.check) {
            c.check->SetChecked(value != 0);
        } else if (!c.radios.empty()) {
            c.radios[0]->SetChecked(value == 0);
            c.radios[1]->SetChecked(value < 0);
            c.radios[2]->SetChecked(value > 0);
            c.spin->SetValue(value > 0 ? value : kSpiSettings[i].standard);
        } else {
            c.spin->SetValue(value);
        }
    };
    Extra spi;
    spi.read = [this, show](bool defaults) {
        for (size_t i = 0; i < std::size(kSpiSettings); ++i) {
            const SpiSetting& setting = kSpiSettings[i];
            // Defaults only change what is shown and leave spiRead_ alone, so changed then
            // compares the standard values against the last read.
            if (defaults) {
                show(i, setting.standard);
                continue;
            }
            // If the get call fails, the standard value counts as read.
            int value = setting.standard;
            if (setting.kind == SpiKind::Animation) {
                // ANIMATIONINFO needs its size in cbSize, and the same size is passed as uiParam.
                ANIMATIONINFO info{sizeof(ANIMATIONINFO), 0};
                if (SystemParameters(setting.get, sizeof info, &info, 0))
                    value = info.iMinAnimate ? 1 : 0;
            } else {
                UINT number = 0;
                // Only for the wheel does WHEEL_PAGESCROLL turn into -1. Every other number is
                // taken as it stands.
                if (SystemParameters(setting.get, 0, &number, 0))
                    value = setting.kind == SpiKind::Wheel && number == WHEEL_PAGESCROLL
                                ? -1
                                : static_cast<int>(number);
            }
            spiRead_[i] = value;
            show(i, value);
        }
    };
    spi.changed = [this, shown] {
        for (size_t i = 0; i < std::size(kSpiSettings); ++i)
            if (shown(i) != spiRead_[i])
                return true;
        return false;
    };
    spi.apply = [this, shown](const std::wstring& regFile) {
        bool ok = true;
        for (size_t i = 0; i < std::size(kSpiSettings); ++i) {
            const SpiSetting& setting = kSpiSettings[i];
            const int value = shown(i);
            // Unchanged settings are skipped, and nothing is recorded for them.
            if (value == spiRead_[i])
                continue;
            // The system keeps the setting in the user's profile: that value is recorded first.
            HKEY root = HKEY_CURRENT_USER;
            std::wstring key = SystemParametersRoot.key.empty()
                                   ? std::wstring(setting.key)
                                   : SystemParametersRoot.key + L"\\" + setting.key;
            // The root and key are adjusted in place before the backup, and the same root and key
            // are then recorded.
            RedirectCurrentUserKey(root, key);
            // A failed backup skips only this setting. The loop goes on with the rest, and the
            // result stays false.
            if (!BackupRegistryValue(root, key, setting.name, regFile)) {
                ok = false;
                continue;
            }
            bool set = false;
            if (setting.kind == SpiKind::Animation) {
                ANIMATIONINFO info{sizeof(ANIMATIONINFO), value};
                set = SystemParameters(setting.set, sizeof info, &info, SPIF_UPDATEINIFILE);
            } else {
                // A value of -1 goes back to WHEEL_PAGESCROLL, so the page radio sets paging.
                const UINT number = value < 0 ? WHEEL_PAGESCROLL : static_cast<UINT>(value);
                // The wheel and DragFullWindows pass the value as uiParam. The others pass the
                // number itself cast into pvParam. SPIF_UPDATEINIFILE keeps the change in the
                // user's profile.
                set = setting.valueInUiParam
                          ? SystemParameters(setting.set, number, nullptr, SPIF_UPDATEINIFILE)
                          : SystemParameters(setting.set, 0,
                                             reinterpret_cast<void*>(static_cast<UINT_PTR>(number)),
                                             SPIF_UPDATEINIFILE);
            }
            if (set)
                spiRead_[i] = value;
            // Once a setting fails, ok stays false, but the settings after it are still set.
            ok = ok && set;
        }
        return ok;
    };
    extras_.push_back(std::move(spi));
}

void TForm_TW::BuildHibernation() {
    // By default the state is read from the presence of the hibernation file, and it is switched
    // through SetHibernation. Hooks set beforehand are kept.
    if (!HibernationOn)
        HibernationOn = [] { return HiberfilExists(); };
    if (!SwitchHibernation)
        SwitchHibernation = [](bool enable) { return SetHibernation(enable); };
    SheetParts& sheet = sheetParts_[43];
    CheckBox& box = Make<CheckBox>(L"CheckBox_Ruhezustand", sheet.box);
    box.Tag = 1;
    box.SetCaption(L"Ruhezustand im Dialog zum Herunterfahren anbieten");
    box.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 24;
    Extra hibernation;
    hibernation.read = [this, &box](bool defaults) {
        if (defaults)
            return;  // the machine's choice has no Windows default
        hibernationRead_ = HibernationOn();
        box.SetChecked(hibernationRead_);
    };
    hibernation.changed = [this, &box] { return box.Checked() != hibernationRead_; };
    // hibernationRead_ changes only when the switch reports success, so a failed run still shows
    // as a change.
    hibernation.apply = [this, &box](const std::wstring&) {
        // powercfg runs only when the box changed; no registry value to record.
        const bool started = SwitchHibernation(box.Checked());
        if (started)
            hibernationRead_ = box.Checked();
        return started;
    };
    extras_.push_back(std::move(hibernation));
}

void TForm_TW::BuildShutdownScript() {
    SheetParts& sheet = sheetParts_[49];
    Label& label = Make<Label>(L"Label_Win8_04_01", sheet.box);
    label.Tag = 1;
    label.AutoSize = false;
    label.SetCaption(L"Verknüpfung zum Herunterfahren von Windows auf dem Desktop anlegen:");
    label.SetBounds(16, sheet.nextTop + 3, kSheetInnerWidth, 17);
    sheet.nextTop += 24;
    Edit& name = Make<Edit>(L"Edit_Win8_ShutDownWindows", sheet.box);
    name.SetBounds(16, sheet.nextTop, 300, 22);
    Button& create = Make<Button>(L"Button_Win8_ShutdownWindows", sheet.box);
    create.Tag = 1;
    create.SetCaption(L"Anlegen");
    create.SetBounds(324, sheet.nextTop - 1, 100, 24);
    sheet.nextTop += 32;
    // The create button is enabled only from kWin8 on and only while a name is entered.
    auto update = [this, &name, &create] {
        create.SetEnabled(WindowsVersion >= kWin8 && !name.Text().empty());
    };
    name.OnChange = [update](Edit&) { update(); };
    // The result of the click is not used, because CreateShutdownScript shows its own messages.
    create.OnClick = [this, &name](Control&) { CreateShutdownScript(name.Text()); };
    Extra enable;  // no setting: only follows the Windows version at each read
    // The name gets the default text only while it is empty, so a typed name survives later reads.
    enable.read = [this, &name, update](bool defaults) {
        if (defaults)
            return;
        name.SetEnabled(WindowsVersion >= kWin8);
        if (name.Text().empty())
            name.SetText(MESSAGE_TW_WIN8_SHUTDOWNWINDOWS_FILENAME);
        update();
    };
    // This extra never reports a change, and its apply always succeeds.
    enable.changed = [] { return false; };
    enable.apply = [](const std::wstring&) { return true; };
    extras_.push_back(std::move(enable));
}

bool TForm_TW::CreateShutdownScript(const std::wstring& name) {
    if (name.empty())
        return false;
    // A non-empty ShutdownScriptFolder takes the place of the Desktop value that is otherwise read
    // from the user's Shell Folders key.
    std::wstring desktop = ShutdownScriptFolder;
    if (desktop.empty()) {
        HKEY root = HKEY_CURRENT_USER;
        std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
        RedirectCurrentUserKey(root, key);
        desktop = RegReadString(root, key, L"Desktop");
    }
    if (desktop.empty()) {
        ShowError(L"Error creating ShutdownWindows-Link:\r\nDesktop-Dir empty?");
        return false;
    }
    // A name is a file name here: no folder parts.
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) {
        ShowWarning(MESSAGE_TW_WIN8_SHUTDOWNWINDOWS_ALREADY_EXISTS);
        return false;
    }
    // For example, the name "Aus" gives "<desktop>\Aus.vbs".
    const std::wstring file = desktop + L"\\" + name + L".vbs";
    // If anything already exists under that path, only a warning is shown and nothing is written.
    // CREATE_NEW below fails as well if such a file appears in the meantime.
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ShowWarning(MESSAGE_TW_WIN8_SHUTDOWNWINDOWS_ALREADY_EXISTS);
        return false;
    }
    // The VBScript creates a Shell.Application object and calls ShutdownWindows. It is written as
    // narrow bytes with CRLF line ends.
    const std::string script =
        "dim objShell\r\nset objShell = CreateObject(\"shell.application\")\r\nobjshell.ShutdownWindows\r\n"
        "set objShell = nothing\r\n";
    HANDLE out =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // A short write counts as a failure, just like a failed open or write.
    const bool ok = out != INVALID_HANDLE_VALUE &&
                    WriteFile(out, script.data(), static_cast<DWORD>(script.size()), &written, nullptr) &&
                    written == script.size();
    // The error is taken before CloseHandle, so the code shown is the one from the failed call.
    const DWORD error = GetLastError();
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (!ok) {
        DeleteFileW(file.c_str());
        ShowError(L"Error creating ShutdownWindows-Link!\r\nError:\r\n" + std::to_wstring(error));
        return false;
    }
    // On success only the done message is shown, and the function returns true.
    ShowInfo(MESSAGE_TW_WIN8_SHUTDOWNWINDOWS_DONE);
    return true;
}
