// performance/startup_tuner_dialogs.h — the startup tuner's two small dialogs: a new command line for
// an entry (TForm_KTRV_ST_CommandLine) and a new Run entry (TForm_KTRV_ST_NewEntry, which stays open
// until both the name and the command are given).
#pragma once

#include <functional>

#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/rich_controls/html_label.h"

class TForm_KTRV_ST_CommandLine : public Form {
public:
    TForm_KTRV_ST_CommandLine();
    ~TForm_KTRV_ST_CommandLine() override;
    std::wstring_view Kind() const override { return L"TForm_KTRV_ST_CommandLine"; }

    bool OK = false;
    Image Image1{this, L"Image1"};
    HtmlLabel HTMLabel_ST_ChangeCommandline{this, L"HTMLabel_ST_ChangeCommandline"};
    Label Label1{this, L"Label1"};
    Edit Edit1{this, L"Edit1"};
    Button Button_Ok{this, L"Button_Ok"};
    Button Button_Cancel{this, L"Button_Cancel"};
};

class TForm_KTRV_ST_NewEntry : public Form {
public:
    TForm_KTRV_ST_NewEntry();
    ~TForm_KTRV_ST_NewEntry() override;
    std::wstring_view Kind() const override { return L"TForm_KTRV_ST_NewEntry"; }

    void Button_OkClick();
    void Button1Click();

    bool OK = false;
    // The warning when a field is empty (the page's box; a plain box without one).
    std::function<void(const std::wstring& text)> ShowWarning;

    Image Image1{this, L"Image1"};
    HtmlLabel HTMLabel_Options_Tab5{this, L"HTMLabel_Options_Tab5"};
    Label Label2{this, L"Label2"};
    Edit Edit_Name{this, L"Edit_Name"};
    Label Label1{this, L"Label1"};
    Edit Edit_CommandLine{this, L"Edit_CommandLine"};
    Button Button1{this, L"Button1"};
    CheckBox CheckBox_AllUsers{this, L"CheckBox_AllUsers"};
    Button Button_Ok{this, L"Button_Ok"};
    Button Button_Cancel{this, L"Button_Cancel"};
};
