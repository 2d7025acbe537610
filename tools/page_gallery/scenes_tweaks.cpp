// tools/page_gallery/scenes_tweaks.cpp — the tweaking page's scene: the machine's settings read, the
// System category shown (check boxes, a choice and the registered owner from the registry).
#include "customization/tweak_page.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(L"TForm_TW", [](Form& form, ShellServices&, const std::wstring&) {
    auto* page = dynamic_cast<TForm_TW*>(&form);
    if (!page)
        return;
    page->VeskThreadTimer_Starter.Enabled = false;
    page->AdvToolBarButton_RefreshClick();
    page->DorranMouseImage3State1Click(*page->NaviButtons[3]);
});
