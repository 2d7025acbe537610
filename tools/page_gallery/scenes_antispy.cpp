// tools/page_gallery/scenes_antispy.cpp — the anti-spy page on a machine in miniature below a gallery
// key: remote access partly open, the time service manual, the Media Player's telemetry on; the
// "Netzwerk" category shown.
#include <windows.h>

#include <string>

#include "core/registry.h"
#include "customization/antispy_page.h"
#include "platform/forms/application.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(
    L"TForm_AS",
    [](Form& form, ShellServices&, const std::wstring&) {
        // A form of another class makes the scene do nothing.
        auto* page = dynamic_cast<TForm_AS*>(&form);
        if (!page)
            return;
        // Runs the category image's click handler with State2 as sender, as a click on that image
        // would. Pumping lets the page repaint the chosen category.
        page->DorranMouseImage3State1Click(page->DorranMouseImage3State2);
        App().ProcessMessages();
    },
    [](ShellServices* shell) -> std::unique_ptr<Form> {
        const std::wstring base = L"Software\\CX2016 Gallery\\AS";
        // The gallery key is deleted first, so every run starts from the same values below it.
        RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
        const std::wstring machine = base + L"\\HKLM", user = base + L"\\HKCU";
        const std::wstring terminal = machine + L"\\SYSTEM\\CurrentControlSet\\Control\\Terminal Server";
        RegWriteInteger(HKEY_CURRENT_USER, terminal, L"fDenyTSConnections", 0);
        RegWriteInteger(HKEY_CURRENT_USER, terminal, L"fAllowToGetHelp", 1);
        RegWriteInteger(HKEY_CURRENT_USER, terminal, L"fAllowFullControl", 1);
        RegWriteInteger(HKEY_CURRENT_USER, machine + L"\\SYSTEM\\CurrentControlSet\\Services\\W32Time",
                        L"Start", 3);
        RegWriteInteger(HKEY_CURRENT_USER, machine + L"\\SYSTEM\\CurrentControlSet\\Control\\LSA",
                        L"RestrictAnonymous", 0);
        RegWriteInteger(HKEY_CURRENT_USER, user + L"\\Software\\Microsoft\\MediaPlayer\\Preferences",
                        L"UsageTracking", 1);
        AntiSpySetup setup;
        // Both the machine root and the user root of the page point at subkeys of
        // HKEY_CURRENT_USER under the gallery key. The page therefore reads the values written
        // above and not the real settings.
        setup.places = {RowRoot::CurrentUser, machine, RowRoot::CurrentUser, user};
        return MakePage<TForm_AS>(shell, std::move(setup));
    });
