// interface_kit/skinned_dialog.cpp — the setting-up every skinned dialog shares.
#include "interface_kit/skinned_dialog.h"

#include <vector>

#include "interface_kit/skin.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

void PlaceOnDialog(Form& dialog, Image* background, int width, int height) {
    // The loop walks a copy of the component list taken before any control is reparented.
    for (Component* component : std::vector<Component*>(dialog.Components()))
        if (auto* control = dynamic_cast<Control*>(component); control && !control->Parent())
            control->SetParent(&dialog);
    if (!background)
        return;
    background->SetBounds(0, 0, width, height);
    // Without bgmain.bmp, the image keeps its own picture but still gets its bounds and is moved
    // to the back.
    if (gSkin.HasPicture(L"bgmain.bmp"))
        background->SetPicture(gSkin.Picture(L"bgmain.bmp"));
    background->SendToBack();
}
