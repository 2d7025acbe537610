// shell/info_bar.h — the information bar of the list pages: at its left a 48-pixel picture from the
// skin's stripe, beside it the status text up to the counters' room at its right.
//
//     StatusWithPicture status_{Image_InfoBar, HTMLabel_Status};
//     status_.Place(AdvSmoothPanel_InfoBar, 86, 10);  // in the constructor
//     status_.Show(10, MESSAGEHTML_X_PLEASEWAIT, false);
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

class Button;
class HtmlLabel;
class Image;
class SmoothPanel;
class TStripeSkinner;
class WinControl;

class StatusWithPicture {
public:
    StatusWithPicture(Image& picture, HtmlLabel& status) : picture_(picture), status_(status) {}

    // Docks `bar` at the page's bottom, `height` high, with the picture at (10, pictureTop) and the status
    // text from 68 pixels to 200 pixels before the right edge of the `barWidth`-wide bar, 4 pixels from
    // its top and bottom, growing with the bar.
    void Place(SmoothPanel& bar, int height, int pictureTop, int barWidth = 800) const;
    // The stripe's 48-pixel cell `cell` as the picture; while no skin is loaded the picture stays.
    void ShowPicture(int cell) const;
    // The status `html`, centred in the text's height or from its top, and the picture of `cell` (a
    // negative cell keeps the picture).
    void Show(int cell, const std::wstring& html, bool centred) const;
    // For a page's ApplyStripeIcons: the waiting picture (cell 10) while the bar shows none yet.
    void ShowFirstPicture(const TStripeSkinner& stripe) const;

private:
    Image& picture_;
    HtmlLabel& status_;
};

// The button that stops a download, left of the counters of a `barWidth`-wide information bar and held
// at its right edge; hidden until a download shows it.
void PlaceAbortButton(WinControl& infoBar, int barWidth, Button& button);

// Gives each image its stripe cell, `size` pixels square; an image whose cell the stripe lacks keeps its
// picture.
void ShowStripeCells(const TStripeSkinner& stripe,
                     int size,
                     std::initializer_list<std::pair<Image*, int>> cells);
