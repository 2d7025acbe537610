// performance/rate_online_dialog.h — TForm_RateOnline, the star dialog of the community ratings: five
// stars to click (1 useless .. 5 very useful), Ok enabled once one was clicked. Made for one rating
// and freed right after it closes; Rating stays 99 unless the dialog was closed with Ok.
#pragma once

#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/rich_controls/html_label.h"

inline constexpr int kNoRating = 99;

class TForm_RateOnline : public Form {
public:
    TForm_RateOnline();
    ~TForm_RateOnline() override;
    std::wstring_view Kind() const override { return L"TForm_RateOnline"; }

    void ImageClick(int star);  // Image1Click .. Image5Click
    void Button_OkClick();
    void Button_CancelClick();

    bool OK = false;
    int Rating = kNoRating;

    Image Image_background{this, L"Image_background"};
    Image Image_Symbol{this, L"Image_Symbol"};
    HtmlLabel HTMLabel_Rate_Header_CX9{this, L"HTMLabel_Rate_Header_CX9"};
    Label Label_ObjectNameDESC{this, L"Label_ObjectNameDESC"};
    Label Label_ObjectName{this, L"Label_ObjectName"};
    Image Image1{this, L"Image1"};
    Image Image2{this, L"Image2"};
    Image Image3{this, L"Image3"};
    Image Image4{this, L"Image4"};
    Image Image5{this, L"Image5"};
    Label Label_RatingDESC_CX9{this, L"Label_RatingDESC_CX9"};
    Button Button_Ok{this, L"Button_Ok"};
    Button Button_Cancel{this, L"Button_Cancel"};

private:
    void DrawStars();
    Image* StarImage(int star);
};

// Shows the dialog for `objectName` modally: the chosen rating 1..5, or kNoRating when it was
// cancelled or closed without Ok.
[[nodiscard]] int AskOnlineRating(const std::wstring& objectName);
