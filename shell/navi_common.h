// shell/navi_common.h — what the navigation pages share: stripe icons as pictures, text drawn onto a
// picture, the skin's page colours and the placeholder filling of message texts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/placeholder.h"
#include "platform/graphics/bitmap32.h"

class Component;
class TVeskLabelGDIP;

namespace navi {

// The stripe cell `index` at `size` pixels (empty without a stripe or for index -1).
[[nodiscard]] Bitmap32 StripeIcon(int index, int size, float opacity = 1.0f);
// Runs GDI(+) drawing on `picture`; pixels the drawing changed become opaque.
void DrawOntoPicture(Bitmap32& picture, const std::function<void(HDC)>& draw);
// `source`'s rectangle (x, y, width, height) as a picture of its own (parts outside stay clear).
[[nodiscard]] Bitmap32 CutPicture(const Bitmap32& source, int x, int y, int width, int height);
// The message texts' placeholders, by the one rule of core/strings.h (every marker replaced).
using ::FillPlaceholder;

// The program runs the translation export (-SAVE): pages keep their design texts.
[[nodiscard]] bool TranslationExportRun();

// A colour of the skin as COLORREF (alpha dropped).
[[nodiscard]] COLORREF SkinColour(std::wstring_view section, std::wstring_view key);
// The label colours of [StartScreens] (FontColor_Normal, _Shadow, _UseShadow) for every label the
// owner holds.
void ApplyStartScreenLabelColours(Component& owner);
// The big header's colour and opacity from [StartScreens_BIGHeaderObenRechts] when the skin has one.
void ApplyBigHeaderColour(TVeskLabelGDIP& header);
// The group-header colours of [StartScreens] (FontColor_GroupHeader, _Shadow, _UseShadow).
void ApplyGroupHeaderColour(TVeskLabelGDIP& header);

}  // namespace navi
