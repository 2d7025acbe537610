// shell/planned_task_dialogs.h — the planned-tasks dialog (TForm_CX6_Tasks: the program's own tasks
// of the Task Scheduler, with new, edit and delete) and the task editor (TForm_CX6_EditTask: name,
// one-click optimization or defragmentation of a drive, once, daily, weekly or monthly). Both work
// on a TaskScheduler (core/task_scheduler.h): 2.0 from Windows 8 on, else 1.0; tests give a fake.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/task_scheduler.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_controls.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/tree_list/tree_list_view.h"
#include "platform/tree_list/tree_model.h"
#include "shell/planned_task_dialogs_open.h"
#include "shell/planned_task_dialogs_rules.h"

// Shows a plain system message box with the product title (MessageBoxEx flags); the button pressed.
using TaskMessageBox = std::function<int(const std::wstring& text, UINT flags)>;

class TForm_CX6_EditTask : public Form {
public:
    TForm_CX6_EditTask();
    ~TForm_CX6_EditTask() override;
    std::wstring_view Kind() const override { return L"TForm_CX6_EditTask"; }

    bool OK = false;
    TaskMessageBox MessageBox_;  // set by the tasks dialog; empty: MessageBoxEx

    void Button_OkClick();
    void TntRadioButton_OnceClick();

    // The chosen action and interval as the scheduler stores them; the date of everything but a
    // one-time trigger is `today`.
    [[nodiscard]] bool Defragment() const;
    [[nodiscard]] wchar_t DriveLetter() const;  // upper case; 0 when no drive is listed
    [[nodiscard]] TaskTrigger Trigger(const SYSTEMTIME& today) const;
    // Fills the editor from a listed task (a trigger the editor does not know leaves the interval).
    void LoadTask(const std::wstring& displayName, const TaskAction& action, const TaskTrigger& trigger);
    // The one-time trigger's date and time.
    void SetOnce(const SYSTEMTIME& when);
    // The drives offered for defragmentation (fixed and RAM drives), replacing the list.
    void SetDrives(const std::wstring& letters);

    Label Label_Name{this, L"Label_Name"};
    Edit Edit_Name{this, L"Edit_Name"};
    GroupBox TntGroupBox_Typ{this, L"TntGroupBox_Typ"};
    RadioButton TntRadioButton_Typ_OCO{this, L"TntRadioButton_Typ_OCO"};
    RadioButton TntRadioButton_Typ_DEFRAG{this, L"TntRadioButton_Typ_DEFRAG"};
    ComboBox DriveComboBoxEx_DEFRAG{this, L"DriveComboBoxEx_DEFRAG"};
    Label Label_Intervall{this, L"Label_Intervall"};
    RadioButton TntRadioButton_Once{this, L"TntRadioButton_Once"};
    RadioButton TntRadioButton_Daily{this, L"TntRadioButton_Daily"};
    RadioButton TntRadioButton_Weekly{this, L"TntRadioButton_Weekly"};
    RadioButton TntRadioButton_Monthly{this, L"TntRadioButton_Monthly"};
    GroupBox TntGroupBox_Once{this, L"TntGroupBox_Once"};
    MonthCalendar TntMonthCalendar_Once{this, L"TntMonthCalendar_Once"};
    Label Label_Once_Time{this, L"Label_Once_Time"};
    TimePicker TntDateTimePicker_Once{this, L"TntDateTimePicker_Once"};
    GroupBox TntGroupBox_Daily{this, L"TntGroupBox_Daily"};
    Label Label_Daily_Time{this, L"Label_Daily_Time"};
    TimePicker TntDateTimePicker_Daily{this, L"TntDateTimePicker_Daily"};
    GroupBox TntGroupBox_Weekly{this, L"TntGroupBox_Weekly"};
    CheckBox TntCheckBox_Weekly_1{this, L"TntCheckBox_Weekly_1"},
        TntCheckBox_Weekly_2{this, L"TntCheckBox_Weekly_2"},
        TntCheckBox_Weekly_3{this, L"TntCheckBox_Weekly_3"},
        TntCheckBox_Weekly_4{this, L"TntCheckBox_Weekly_4"},
        TntCheckBox_Weekly_5{this, L"TntCheckBox_Weekly_5"},
        TntCheckBox_Weekly_6{this, L"TntCheckBox_Weekly_6"},
        TntCheckBox_Weekly_7{this, L"TntCheckBox_Weekly_7"};
    Label Label_Weekly_Time{this, L"Label_Weekly_Time"};
    TimePicker TntDateTimePicker_Weekly{this, L"TntDateTimePicker_Weekly"};
    GroupBox TntGroupBox_Monthly{this, L"TntGroupBox_Monthly"};
    Label Label_Monthly_Day{this, L"Label_Monthly_Day"};
    SpinEdit AdvSpinEdit_Monthly{this, L"AdvSpinEdit_Monthly"};
    Label Label_Monthly_Time{this, L"Label_Monthly_Time"};
    TimePicker TntDateTimePicker_Monthly{this, L"TntDateTimePicker_Monthly"};
    Button Button_Ok{this, L"Button_Ok"};
    Button Button_Abort{this, L"Button_Abort"};

private:
    [[nodiscard]] std::array<CheckBox*, 7> WeekBoxes();
    [[nodiscard]] std::array<const CheckBox*, 7> WeekBoxes() const;
    int Tell(const std::wstring& text, UINT flags);
};

// One row of the list: a task of this program.
struct TTaskListRow {
    std::wstring displayName;
    std::wstring taskName;
    std::wstring folder;  // 2.0: the folder it lies in
    std::uint8_t interval = kIntervalNone;
    TaskAction action;
    double nextRun = 0;  // OLE date, 0 = none
    double lastRun = 0;  // 0 = never
    TaskTrigger trigger;
};

class TForm_CX6_Tasks : public Form {
public:
    // `version` 1 or 2 names the scheduler in error texts. `executable` is the program whose tasks
    // are listed and written (empty: the running one).
    TForm_CX6_Tasks(std::unique_ptr<TaskScheduler> scheduler, int version, std::wstring executable = {});
    ~TForm_CX6_Tasks() override;
    std::wstring_view Kind() const override { return L"TForm_CX6_Tasks"; }

    // Shows the editor modally; whether it was closed with Ok. Tests fill the editor instead.
    std::function<bool(TForm_CX6_EditTask& editor)> RunEditor;
    TaskMessageBox MessageBox_;

    void Refresh_Tasks();
    void TntButton_NewClick();
    void TntButton_EditClick();
    void TntButton_DeleteClick();
    void VirtualDrawTree_TasksChange();
    void Button_HelpClick();

    TreeModel<TTaskListRow> Rows;
    std::vector<std::wstring> FTaskNames;  // every task's name, the program's and all others

    Image Image_Background{this, L"Image_Background"};
    Image Image_TaskplanerBIG{this, L"Image_TaskplanerBIG"};
    Label Label_Header{this, L"Label_Header"};
    Label Label_Info{this, L"Label_Info"};
    TreeListView VirtualDrawTree_Tasks{this, L"VirtualDrawTree_Tasks"};
    Button TntButton_New{this, L"TntButton_New"};
    Button TntButton_Edit{this, L"TntButton_Edit"};
    Button TntButton_Delete{this, L"TntButton_Delete"};
    Button Button_Help{this, L"Button_Help"};
    Button Button_Ok{this, L"Button_Ok"};

private:
    void DrawRow(TreeCellPaint& paint);
    TTaskListRow* FirstSelected();
    // Writes the editor's task; shows the error when the scheduler refuses. True when written.
    bool Save(TForm_CX6_EditTask& editor, const std::wstring& folder, const std::wstring& name, bool replace);
    int Tell(const std::wstring& text, UINT flags);

    std::unique_ptr<TaskScheduler> scheduler_;
    int version_;
    std::wstring executable_;
    Bitmap32 iconOco_, iconDefrag_;
};

// The text of a scheduler's failure ("... (0x80070005)").
[[nodiscard]] std::wstring SchedulerErrorText(TaskStatus status);
