// shell/advisor_dialogs.h — the two dialogs of the maintenance advisor on the start page: the system
// profile (TForm_CX_Profil) and the pager through the problems of one category (TForm_Probleme).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_label_gdip.h"
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/rich_controls/html_label.h"
#include "shell/advisor.h"

class TForm_CX_Profil : public Form {
public:
    explicit TForm_CX_Profil(MaintenanceAdvisor* advisor);
    ~TForm_CX_Profil() override;
    std::wstring_view Kind() const override { return L"TForm_CX_Profil"; }

    bool OK = false;
    // Shows `info` texts (the main window's info box); logged without one.
    std::function<void(const std::wstring&)> ShowInfo;

    void AdvOfficeRadioButton_SSD1Click();
    void Button_OkClick();
    void Button_DeleteHiddenVorschlagKeyClick();

    Image Image_Background{this, L"Image_Background"};
    Image Image_Advisor1{this, L"Image_Advisor1"};
    HtmlLabel HTMLabel_Header1{this, L"HTMLabel_Header1"};
    Image Image_Punkt4{this, L"Image_Punkt4"}, Image_Punkt3{this, L"Image_Punkt3"},
        Image_Punkt2{this, L"Image_Punkt2"}, Image_Punkt5{this, L"Image_Punkt5"};
    Label Label_SSD{this, L"Label_SSD"}, Label_Ruhezustand{this, L"Label_Ruhezustand"},
        Label_Index{this, L"Label_Index"}, Label_OldBackups{this, L"Label_OldBackups"};
    RadioButton AdvOfficeRadioButton_SSD1{this, L"AdvOfficeRadioButton_SSD1"};
    RadioButton AdvOfficeRadioButton_SSD2{this, L"AdvOfficeRadioButton_SSD2"};
    RadioButton AdvOfficeRadioButton_SSD3{this, L"AdvOfficeRadioButton_SSD3"};
    RadioButton AdvOfficeRadioButton_Ruhezustand1{this, L"AdvOfficeRadioButton_Ruhezustand1"};
    RadioButton AdvOfficeRadioButton_Ruhezustand2{this, L"AdvOfficeRadioButton_Ruhezustand2"};
    RadioButton AdvOfficeRadioButton_Ruhezustand3{this, L"AdvOfficeRadioButton_Ruhezustand3"};
    RadioButton AdvOfficeRadioButton_Index1{this, L"AdvOfficeRadioButton_Index1"};
    RadioButton AdvOfficeRadioButton_Index2{this, L"AdvOfficeRadioButton_Index2"};
    RadioButton AdvOfficeRadioButton_Index3{this, L"AdvOfficeRadioButton_Index3"};
    RadioButton AdvOfficeRadioButton_OldBackups1{this, L"AdvOfficeRadioButton_OldBackups1"};
    RadioButton AdvOfficeRadioButton_OldBackups2{this, L"AdvOfficeRadioButton_OldBackups2"};
    CheckBox CheckBox_HideProblemDialogIfCleanerOnly{this, L"CheckBox_HideProblemDialogIfCleanerOnly"};
    CheckBox CheckBox_StartWartungsScan_Automatic{this, L"CheckBox_StartWartungsScan_Automatic"};
    Button Button_DeleteHiddenVorschlagKey{this, L"Button_DeleteHiddenVorschlagKey"};
    Button Button_Ok{this, L"Button_Ok"};
    Button Button_Cancel{this, L"Button_Cancel"};

private:
    MaintenanceAdvisor* advisor_;
};

class TForm_Probleme : public Form {
public:
    explicit TForm_Probleme(MaintenanceAdvisor* advisor);
    ~TForm_Probleme() override;
    std::wstring_view Kind() const override { return L"TForm_Probleme"; }

    // A link of a problem's text (the anchor as written) and a hidden problem (its selections in the
    // cleaner pages are to be cleared); set by the start page.
    std::function<void(const std::wstring& anchor)> OpenAnchor;
    std::function<void(const TVorschlag& hidden)> ProblemHidden;

    VorschlagList* Current_Liste = nullptr;
    int Current_ProblemNr = -1;

    void CreateVorschlaege(VorschlagList* list);
    void Show_Problem(int problemNr);
    void DorranMouseImage3State_BackClick();
    void DorranMouseImage3State_VorClick();
    void DorranMouseImage3State_HideClick();

    Image Image_Background{this, L"Image_Background"};
    Image Image_Advisor1{this, L"Image_Advisor1"};
    HtmlLabel HTMLabel_Header1{this, L"HTMLabel_Header1"};
    Image Image_CurrentProblem{this, L"Image_CurrentProblem"};
    TVeskLabelGDIP VeskLabelGDIP_CurrentProblem_Header{this, L"VeskLabelGDIP_CurrentProblem_Header"};
    TVeskLabelGDIP VeskLabelGDIP_CurrentProblem_Header2{this, L"VeskLabelGDIP_CurrentProblem_Header2"};
    HtmlLabel HTMLabel_CurrentProblem{this, L"HTMLabel_CurrentProblem"};
    TDorranMouseImage3State DorranMouseImage3State_Back{this, L"DorranMouseImage3State_Back"};
    TDorranMouseImage3State DorranMouseImage3State_Vor{this, L"DorranMouseImage3State_Vor"};
    TDorranMouseImage3State DorranMouseImage3State_Hide{this, L"DorranMouseImage3State_Hide"};
    Button Button_Ok{this, L"Button_Ok"};

private:
    void PaintArrow(TDorranMouseImage3State& button, int icon, bool enabled);
    MaintenanceAdvisor* advisor_;
};

// The cleaner page's view button of a problem anchor ("DC_14" → 13, "IC_SAFARI" → 5); -1 for none.
// `page` is 1 drive cleaner, 2 registry optimizer, 3 internet cleaner.
[[nodiscard]] int AnchorViewButton(const std::wstring& anchor, int page);
