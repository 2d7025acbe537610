// interface_kit/skinned_dialog.h — the setting-up every skinned dialog shares.
#pragma once

class Form;
class Image;

// Parents every control of `dialog` that has no container yet to the dialog itself (radio groups
// need their parent before the window exists). With a `background`, it covers the dialog's
// `width` x `height`, shows the skin's main background (when the skin has one) and lies behind
// every other control.
void PlaceOnDialog(Form& dialog, Image* background, int width, int height);
