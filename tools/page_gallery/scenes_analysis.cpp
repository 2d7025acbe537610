// tools/page_gallery/scenes_analysis.cpp — the drive health page on recorded drives: a healthy disk
// with two volumes, a failing hot disk and a drive that answers nothing; the healthy one is shown.
#include <windows.h>

#include <cstdlib>

#include "analysis/smart_page.h"
#include "analysis/smart_page_recorded.h"
#include "platform/forms/application.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(
    L"TForm_SMART",
    [](Form& form, ShellServices&, const std::wstring&) {
        auto& page = static_cast<TForm_SMART&>(form);
        page.AdvToolBarButton_RefreshDrivesClick();
        page.SelectDrive(0);
        App().ProcessMessages();
    },
    [](ShellServices* shell) -> std::unique_ptr<Form> {
        SmartPageSource source = RecordedSmartSource();
        source.startReading = false;
        source.openReport = [](const std::wstring&) {};
        return MakePage<TForm_SMART>(shell, std::move(source));
    });
