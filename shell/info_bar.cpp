// shell/info_bar.cpp — the list pages' information bar: its picture and status text.
#include "shell/info_bar.h"

#include "interface_kit/stripe_skinner.h"
#include "platform/forms/button.h"
#include "platform/forms/label.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"

namespace {

// Side in pixels of the bar's square picture, and also the cell size asked of the stripe, so the
// cell is fetched at the size it is shown.
constexpr int kPictureSize = 48;
// The stripe cell that ShowFirstPicture puts up as the waiting picture.
constexpr int kWaitingCell = 10;
// Height of the band at the bar's top that the status text keeps clear; the text's height loses
// this band and 4 more pixels of bottom margin.
constexpr int kFoldBand = 14;

}  // namespace

void StatusWithPicture::Place(SmoothPanel& bar, int height, int pictureTop, int barWidth) const {
    bar.SetAlign(Align::Bottom);
    bar.SetHeight(height);
    picture_.SetParent(&bar);
    picture_.SetBounds(10, pictureTop, kPictureSize, kPictureSize);
    // With height 86 and the default barWidth 800, the text spans x 68 to 600 and y 14 to 82, that
    // is 532 by 68 pixels.
    status_.SetParent(&bar);
    // Below the band the main window's fold mark takes at the bar's top.
    status_.SetBounds(68, kFoldBand, barWidth - 68 - 200, height - kFoldBand - 4);
    // Held to all four edges, so the text stretches as the bar grows.
    status_.SetAnchors({true, true, true, true});
}

void StatusWithPicture::ShowPicture(int cell) const {
    if (cell >= 0 && gStripeSkinner)
        picture_.SetPicture(gStripeSkinner->GetOnePngImage(kPictureSize, cell, false, 1.0f));
}

void StatusWithPicture::Show(int cell, const std::wstring& html, bool centred) const {
    ShowPicture(cell);
    status_.VAlignCenter = centred;
    status_.SetHTMLText(html);
}

void StatusWithPicture::ShowFirstPicture(const TStripeSkinner& stripe) const {
    // A picture of width zero counts as none yet, so this call does not replace a picture that
    // Show has already set.
    if (picture_.Picture().Width() == 0)
        picture_.SetPicture(stripe.GetOnePngImage(kPictureSize, kWaitingCell, false, 1.0f));
}

void PlaceAbortButton(WinControl& infoBar, int barWidth, Button& button) {
    button.SetParent(&infoBar);
    // With barWidth 800 the button spans x 500 to 596 and y 30 to 56; held at the top and right,
    // it keeps its distance from the right edge as the bar widens.
    button.SetBounds(barWidth - 300, 30, 96, 26);
    button.SetAnchors({false, true, true, false});
    button.SetVisible(false);
}

void ShowStripeCells(const TStripeSkinner& stripe,
                     int size,
                     std::initializer_list<std::pair<Image*, int>> cells) {
    // One bitmap is reused for every cell, and SetPicture runs only when CopyToPicture succeeded,
    // so a failed copy leaves that image as it was.
    Bitmap32 picture;
    for (const auto& [image, cell] : cells)
        if (stripe.CopyToPicture(size, picture, cell, false, 1.0f))
            image->SetPicture(picture);
}
