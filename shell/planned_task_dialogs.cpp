// shell/planned_task_dialogs.cpp — the planned-tasks dialog and the task editor.
#include "shell/planned_task_dialogs.h"

#include <oleauto.h>

#include <cwchar>

#include "core/com_ptr.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/planned_task.h"
#include "core/planned_task_rules.h"
#include "core/service_start.h"
#include "core/strings.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/help_links.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_dialog.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/image_decode.h"
#include "shell/navi_common.h"
#include "shell/start_page_rules.h"

using navi::StripeIcon;
using navi::TranslationExportRun;

namespace {

// Every interval group box sits at this one place; TntRadioButton_OnceClick puts these same bounds
// back on the box it shows.
constexpr int kIntervalBoxLeft = 8;
constexpr int kIntervalBoxTop = 190;
// Each list row holds two text lines: DrawRow puts the name at top + 2 and the interval text at
// top + 18, each 16 pixels high.
constexpr int kRowHeight = 38;

// Used whenever no MessageBox_ hook is set. MB_SETFOREGROUND is added to every call, and the
// product title is always the caption. Returns the button id from MessageBoxExW.
int PlainMessageBox(HWND owner, const std::wstring& text, UINT flags) {
    return MessageBoxExW(owner, text.c_str(), gProductTitle.c_str(), flags | MB_SETFOREGROUND, 0);
}

// Local time, optionally moved on by plusSeconds. Zero returns GetLocalTime as it is. Otherwise
// the time goes through FILETIME, whose unit is 100 ns, so one second is 10,000,000 ticks: Now(5)
// adds 50,000,000 ticks, and FileTimeToSystemTime carries any overflow into the minute, hour, day
// or month.
SYSTEMTIME Now(int plusSeconds = 0) {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    if (plusSeconds == 0)
        return now;
    FILETIME file = {};
    SystemTimeToFileTime(&now, &file);
    // The union joins the two 32-bit halves so that the addition carries from the low part into
    // the high part.
    ULARGE_INTEGER ticks{{file.dwLowDateTime, file.dwHighDateTime}};
    // Only non-negative offsets are meant here; the calls in this file pass nothing or 5.
    ticks.QuadPart += static_cast<ULONGLONG>(plusSeconds) * 10000000ull;
    file = {ticks.LowPart, ticks.HighPart};
    FileTimeToSystemTime(&file, &now);
    return now;
}

// Puts a trigger's date and clock fields into a SYSTEMTIME for the calendar and time pickers.
// Seconds, milliseconds and weekday stay zero.
SYSTEMTIME TimeOf(const TaskTrigger& trigger) {
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(trigger.year);
    time.wMonth = static_cast<WORD>(trigger.month);
    time.wDay = static_cast<WORD>(trigger.day);
    time.wHour = static_cast<WORD>(trigger.hour);
    time.wMinute = static_cast<WORD>(trigger.minute);
    return time;
}

// An OLE date in the short date and long time of the user's locale (Delphi's "c" format).
std::wstring DateTimeText(double date) {
    // VariantTimeToSystemTime fails for OLE dates it cannot convert; the caller then gets an empty
    // string.
    SYSTEMTIME time = {};
    if (!VariantTimeToSystemTime(date, &time))
        return {};
    wchar_t day[64] = {}, clock[64] = {};
    // Both parts follow the user's locale and are joined by one space: the short date first, then
    // the long time.
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, day, 64);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, 64);
    return std::wstring(day) + L" " + clock;
}

}  // namespace

// code is the status as eight hex digits, e.g. "0x80070005" for E_ACCESSDENIED. When
// FormatMessageW knows the status, the result is the system text with " (0x80070005)" after it.
// Otherwise it is "Task Scheduler error 0x80070005".
std::wstring SchedulerErrorText(TaskStatus status) {
    wchar_t code[16];
    std::swprintf(code, 16, L"0x%08X", static_cast<unsigned>(status));
    wchar_t* text = nullptr;
    std::wstring message;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text itself, so the pointer's
    // address is passed, cast to LPWSTR, and LocalFree releases the text below.
    if (FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr) &&
        text) {
        message = text;
        LocalFree(text);
        // System messages end in a line break. Cutting trailing CR, LF and spaces keeps the code
        // in parentheses on the same line.
        while (!message.empty() &&
               (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
            message.pop_back();
    }
    return message.empty() ? std::wstring(L"Task Scheduler error ") + code : message + L" (" + code + L")";
}

// --- task editor

TForm_CX6_EditTask::TForm_CX6_EditTask() : Form(nullptr, L"Form_CX6_EditTask") {
    // The whole layout is built in code: one group for the action and four interval options over
    // four overlaid group boxes. TntRadioButton_OnceClick shows only the box of the checked
    // option.
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    SetCaption(L"Aufgabe bearbeiten");
    SetClientSize(452, 444);

    Label_Name.SetBounds(8, 10, 436, 16);
    Label_Name.SetCaption(L"Name der Aufgabe:");
    Edit_Name.SetBounds(8, 28, 436, 22);

    TntGroupBox_Typ.SetBounds(8, 60, 436, 76);
    TntGroupBox_Typ.SetCaption(L"Aktion");
    TntGroupBox_Typ.SetParent(this);
    // The two action options and the drive list become children of the action group, so the bounds
    // below are relative to that box.
    for (Control* c : std::initializer_list<Control*>{&TntRadioButton_Typ_OCO, &TntRadioButton_Typ_DEFRAG,
                                                      &DriveComboBoxEx_DEFRAG})
        c->SetParent(&TntGroupBox_Typ);
    TntRadioButton_Typ_OCO.SetBounds(10, 20, 300, 20);
    TntRadioButton_Typ_OCO.SetCaption(L"One-Click-Optimierung durchführen");
    TntRadioButton_Typ_DEFRAG.SetBounds(10, 46, 220, 20);
    TntRadioButton_Typ_DEFRAG.SetCaption(L"Festplatte defragmentieren");
    DriveComboBoxEx_DEFRAG.SetBounds(236, 44, 120, 22);
    // The action choice (group 1) and the interval choice (group 2) are kept apart, so checking an
    // interval does not clear the action.
    for (RadioButton* b : {&TntRadioButton_Typ_OCO, &TntRadioButton_Typ_DEFRAG})
        b->Group = 1;

    Label_Intervall.SetBounds(8, 146, 436, 16);
    Label_Intervall.SetCaption(L"Ausführen:");
    struct Interval {
        RadioButton* option;
        const wchar_t* text;
    };
    const Interval intervals[] = {{&TntRadioButton_Once, L"Einmalig"},
                                  {&TntRadioButton_Daily, L"Täglich"},
                                  {&TntRadioButton_Weekly, L"Wöchentlich"},
                                  {&TntRadioButton_Monthly, L"Monatlich"}};
    // The four interval options run left to right, 110 pixels apart: at 8, 118, 228 and 338.
    int left = 8;
    for (const Interval& interval : intervals) {
        interval.option->SetBounds(left, 164, 104, 20);
        interval.option->SetCaption(interval.text);
        interval.option->Group = 2;
        // All four options call the same handler. It reads whichever option is checked, so the
        // click order does not matter.
        interval.option->OnClick = [this](Control&) { TntRadioButton_OnceClick(); };
        left += 110;
    }

    // The four interval groups share one place; each holds its own controls.
    for (GroupBox* box : {&TntGroupBox_Once, &TntGroupBox_Daily, &TntGroupBox_Weekly, &TntGroupBox_Monthly}) {
        box->SetBounds(kIntervalBoxLeft, kIntervalBoxTop, 436, 200);
        box->SetParent(this);
    }
    TntGroupBox_Once.SetCaption(L"Einmalig");
    TntGroupBox_Daily.SetCaption(L"Täglich");
    TntGroupBox_Weekly.SetCaption(L"Wöchentlich");
    TntGroupBox_Monthly.SetCaption(L"Monatlich");
    struct Placed {
        Control* control;
        GroupBox* box;
        int left, top, width, height;
    };
    // Each control with its parent group box and its bounds inside that box.
    const Placed placed[] = {
        {&TntMonthCalendar_Once, &TntGroupBox_Once, 10, 20, 230, 170},
        {&Label_Once_Time, &TntGroupBox_Once, 254, 24, 170, 16},
        {&TntDateTimePicker_Once, &TntGroupBox_Once, 254, 42, 110, 22},
        {&Label_Daily_Time, &TntGroupBox_Daily, 10, 24, 170, 16},
        {&TntDateTimePicker_Daily, &TntGroupBox_Daily, 10, 42, 110, 22},
        {&Label_Weekly_Time, &TntGroupBox_Weekly, 272, 24, 140, 16},
        {&TntDateTimePicker_Weekly, &TntGroupBox_Weekly, 272, 42, 110, 22},
        {&Label_Monthly_Day, &TntGroupBox_Monthly, 10, 24, 170, 16},
        {&AdvSpinEdit_Monthly, &TntGroupBox_Monthly, 10, 42, 70, 22},
        {&Label_Monthly_Time, &TntGroupBox_Monthly, 192, 24, 170, 16},
        {&TntDateTimePicker_Monthly, &TntGroupBox_Monthly, 192, 42, 110, 22},
    };
    for (const Placed& p : placed) {
        p.control->SetParent(p.box);
        p.control->SetBounds(p.left, p.top, p.width, p.height);
    }
    const wchar_t* days[] = {L"Montag",  L"Dienstag", L"Mittwoch", L"Donnerstag",
                             L"Freitag", L"Samstag",  L"Sonntag"};
    // Boxes follow the WeekBoxes order, Montag first and Sonntag last, matching the day captions.
    std::array<CheckBox*, 7> boxes = WeekBoxes();
    for (int d = 0; d < 7; ++d) {
        CheckBox* box = boxes[static_cast<std::size_t>(d)];
        box->SetParent(&TntGroupBox_Weekly);
        // Two columns of four. Index d goes to column d / 4 and row d % 4, so Montag to Donnerstag
        // (0–3) sit at x 10 with y 22, 46, 70 and 94, and Freitag to Sonntag (4–6) sit at x 140.
        box->SetBounds(10 + (d / 4) * 130, 22 + (d % 4) * 24, 124, 20);
        box->SetCaption(days[d]);
    }
    // The day of the month is limited to 1–31.
    AdvSpinEdit_Monthly.MinValue = 1;
    AdvSpinEdit_Monthly.MaxValue = 31;
    Label_Monthly_Day.SetCaption(L"Tag im Monat");
    for (Label* l : {&Label_Once_Time, &Label_Daily_Time, &Label_Weekly_Time, &Label_Monthly_Time})
        l->SetCaption(L"Uhrzeit:");

    // Button_Ok gets no ModalResult. The editor closes with Ok only when Button_OkClick sets
    // result 1 after its checks.
    Button_Ok.SetBounds(262, 406, 86, 28);
    Button_Ok.SetCaption(L"Ok");
    Button_Ok.Default = true;
    Button_Ok.OnClick = [this](Control&) { Button_OkClick(); };
    Button_Abort.SetBounds(358, 406, 86, 28);
    Button_Abort.SetCaption(L"Abbrechen");
    Button_Abort.Cancel = true;
    // Abbrechen closes with result 2 without running Button_OkClick, so OK stays false.
    Button_Abort.ModalResult = 2;

    // The loop runs over a copy of the component list. Only controls whose caption is non-empty at
    // this point are tagged, so Edit_Name, the pickers, the spin edit and the drive list are not.
    for (Component* c : std::vector<Component*>(Components()))
        if (auto* control = dynamic_cast<Control*>(c); control && !control->Caption().empty())
            control->Tag = 1;  // translated
    // No background image here; 452 × 444 matches SetClientSize.
    PlaceOnDialog(*this, nullptr, 452, 444);

    // The defaults are one-click optimization, Friday for weekly, day 1 for monthly, the current
    // time in every picker, today in the calendar and the once interval shown. They overwrite the
    // controls, so LoadTask and SetOnce must run after this handler. In a translation-export run
    // the form stays untranslated and unfilled.
    OnCreate = [this](Form&) {
        OK = false;
        if (TranslationExportRun())
            return;
        TranslateComponent(*this);
        TntRadioButton_Typ_OCO.SetChecked(true);
        TntCheckBox_Weekly_5.SetChecked(true);  // Friday
        AdvSpinEdit_Monthly.SetValue(1);
        const SYSTEMTIME now = Now();
        for (TimePicker* p : {&TntDateTimePicker_Once, &TntDateTimePicker_Daily, &TntDateTimePicker_Weekly,
                              &TntDateTimePicker_Monthly})
            p->SetTime(now);
        TntMonthCalendar_Once.SetDate(now);
        // The drive list is refilled from GetLocalDriveLetters each time an editor is created.
        SetDrives(GetLocalDriveLetters());
        TntRadioButton_Once.SetChecked(true);
        // Called directly so the shown group box matches the option just checked.
        TntRadioButton_OnceClick();
    };
}

TForm_CX6_EditTask::~TForm_CX6_EditTask() {
    Destroy();
}

// Pointers to the seven weekday boxes, Monday first. Trigger passes their states to WeekdayBits in
// this order, and LoadTask fills them from WeekdayBoxes in the same order.
std::array<CheckBox*, 7> TForm_CX6_EditTask::WeekBoxes() {
    return {&TntCheckBox_Weekly_1, &TntCheckBox_Weekly_2, &TntCheckBox_Weekly_3, &TntCheckBox_Weekly_4,
            &TntCheckBox_Weekly_5, &TntCheckBox_Weekly_6, &TntCheckBox_Weekly_7};
}

std::array<const CheckBox*, 7> TForm_CX6_EditTask::WeekBoxes() const {
    return {&TntCheckBox_Weekly_1, &TntCheckBox_Weekly_2, &TntCheckBox_Weekly_3, &TntCheckBox_Weekly_4,
            &TntCheckBox_Weekly_5, &TntCheckBox_Weekly_6, &TntCheckBox_Weekly_7};
}

// Messages go through the MessageBox_ hook when it is set, otherwise through a system box owned by
// this form. Returns the button pressed.
int TForm_CX6_EditTask::Tell(const std::wstring& text, UINT flags) {
    return MessageBox_ ? MessageBox_(text, flags) : PlainMessageBox(Handle(), text, flags);
}

// Each letter is upper-cased, and only B to Z are kept, each as "X:". For example, L"acd" gives
// "C:" and "D:". The first item is selected when there is any. An empty list leaves no selection,
// and DriveLetter then returns 0.
void TForm_CX6_EditTask::SetDrives(const std::wstring& letters) {
    DriveComboBoxEx_DEFRAG.Clear();
    for (wchar_t letter : letters) {
        const wchar_t upper = static_cast<wchar_t>(towupper(letter));
        if (upper >= L'B' && upper <= L'Z')
            DriveComboBoxEx_DEFRAG.AddItem(std::wstring(1, upper) + L":");
    }
    if (DriveComboBoxEx_DEFRAG.Count() > 0)
        DriveComboBoxEx_DEFRAG.SetItemIndex(0);
}

// Shows the group box of the checked interval and hides the other three; with none checked, all
// four are hidden.
void TForm_CX6_EditTask::TntRadioButton_OnceClick() {
    const std::pair<RadioButton*, GroupBox*> pairs[] = {{&TntRadioButton_Once, &TntGroupBox_Once},
                                                        {&TntRadioButton_Daily, &TntGroupBox_Daily},
                                                        {&TntRadioButton_Weekly, &TntGroupBox_Weekly},
                                                        {&TntRadioButton_Monthly, &TntGroupBox_Monthly}};
    for (const auto& [option, box] : pairs) {
        const bool shown = option->Checked();
        box->SetVisible(shown);
        if (shown)
            box->SetBounds(kIntervalBoxLeft, kIntervalBoxTop, 436, 200);
    }
}

// The cleaned name is written back into the field, so a retry shows what would be saved. A blank
// name, or a weekly task with no day, keeps the editor open with a warning. Only a pass through
// every check sets OK and result 1.
void TForm_CX6_EditTask::Button_OkClick() {
    const std::wstring cleaned = CleanTaskName(Edit_Name.Text());
    Edit_Name.SetText(cleaned);
    if (IsBlankTaskName(cleaned)) {
        Tell(MESSAGE_TASKS_NONAME, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A weekly task on no day of the week would never run.
    if (TntRadioButton_Weekly.Checked() && Trigger(Now()).daysOfWeek == 0) {
        Tell(MESSAGE_TASKS_NOWEEKDAY_CX16, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OK = true;
    SetModalResult(1);
}

bool TForm_CX6_EditTask::Defragment() const {
    return TntRadioButton_Typ_DEFRAG.Checked();
}

// Returns the selected item's first character, upper-cased, so "D:" gives L'D'. No selection or an
// empty item gives 0, which Save refuses for a defragmentation task.
wchar_t TForm_CX6_EditTask::DriveLetter() const {
    const int index = DriveComboBoxEx_DEFRAG.ItemIndex();
    if (index < 0 || DriveComboBoxEx_DEFRAG.Item(index).empty())
        return 0;
    return static_cast<wchar_t>(towupper(DriveComboBoxEx_DEFRAG.Item(index)[0]));
}

// The date starts as today, and only the once interval replaces it with the calendar date. Exactly
// one branch runs; when none of the first three options is checked, the trigger is monthly by
// date. Only the hour and minute come from the picker, so seconds are dropped.
TaskTrigger TForm_CX6_EditTask::Trigger(const SYSTEMTIME& today) const {
    TaskTrigger trigger;
    trigger.year = today.wYear;
    trigger.month = today.wMonth;
    trigger.day = today.wDay;
    SYSTEMTIME clock = {};
    if (TntRadioButton_Once.Checked()) {
        trigger.kind = TriggerKind::Once;
        const SYSTEMTIME date = TntMonthCalendar_Once.Date();
        trigger.year = date.wYear;
        trigger.month = date.wMonth;
        trigger.day = date.wDay;
        clock = TntDateTimePicker_Once.Time();
    } else if (TntRadioButton_Daily.Checked()) {
        trigger.kind = TriggerKind::Daily;
        clock = TntDateTimePicker_Daily.Time();
    } else if (TntRadioButton_Weekly.Checked()) {
        trigger.kind = TriggerKind::Weekly;
        std::array<bool, 7> ticked{};
        const auto boxes = WeekBoxes();
        for (std::size_t d = 0; d < 7; ++d)
            ticked[d] = boxes[d]->Checked();
        // Monday to Sunday, in the order of the weekday boxes, go to WeekdayBits as seven flags.
        trigger.daysOfWeek = WeekdayBits(ticked);
        clock = TntDateTimePicker_Weekly.Time();
    } else {
        trigger.kind = TriggerKind::MonthlyByDate;
        // The spin edit's single day becomes the day mask the scheduler stores.
        trigger.daysOfMonth = MonthDayMask(AdvSpinEdit_Monthly.Value());
        clock = TntDateTimePicker_Monthly.Time();
    }
    trigger.hour = clock.wHour;
    trigger.minute = clock.wMinute;
    return trigger;
}

// The calendar and the time picker of the once interval get the same value; the checked interval
// is not changed.
void TForm_CX6_EditTask::SetOnce(const SYSTEMTIME& when) {
    TntMonthCalendar_Once.SetDate(when);
    TntDateTimePicker_Once.SetTime(when);
}

void TForm_CX6_EditTask::LoadTask(const std::wstring& displayName,
                                  const TaskAction& action,
                                  const TaskTrigger& trigger) {
    Edit_Name.SetText(displayName);
    // Action kind 2 counts as defragmentation, as in DrawRow; any other kind selects one-click
    // optimization.
    if (action.kind == 2) {
        TntRadioButton_Typ_DEFRAG.SetChecked(true);
        // A drive is selected only when an item starts with action.driveLetter. The items are
        // upper case, so only an upper-case letter can match. Without a match, the selection from
        // SetDrives stays.
        for (int i = 0; i < DriveComboBoxEx_DEFRAG.Count(); ++i)
            if (!DriveComboBoxEx_DEFRAG.Item(i).empty() &&
                DriveComboBoxEx_DEFRAG.Item(i)[0] == action.driveLetter)
                DriveComboBoxEx_DEFRAG.SetItemIndex(i);
    } else {
        TntRadioButton_Typ_OCO.SetChecked(true);
    }
    // The date part matters only for the once interval; the other pickers take just the time.
    const SYSTEMTIME when = TimeOf(trigger);
    switch (trigger.kind) {
        case TriggerKind::Once:
            TntRadioButton_Once.SetChecked(true);
            SetOnce(when);
            break;
        case TriggerKind::Daily:
            TntRadioButton_Daily.SetChecked(true);
            TntDateTimePicker_Daily.SetTime(when);
            break;
        case TriggerKind::Weekly: {
            TntRadioButton_Weekly.SetChecked(true);
            TntDateTimePicker_Weekly.SetTime(when);
            const std::array<bool, 7> ticked = WeekdayBoxes(trigger.daysOfWeek);
            const auto boxes = WeekBoxes();
            for (std::size_t d = 0; d < 7; ++d)
                boxes[d]->SetChecked(ticked[d]);
            break;
        }
        case TriggerKind::MonthlyByDate:
            TntRadioButton_Monthly.SetChecked(true);
            TntDateTimePicker_Monthly.SetTime(when);
            // MonthDayOfMask turns the stored day mask back into the single day the spin edit
            // shows.
            AdvSpinEdit_Monthly.SetValue(MonthDayOfMask(trigger.daysOfMonth));
            break;
        default:
            break;  // a trigger the editor cannot show: the editor's own defaults stay
    }
    // Shows the group box of the interval just checked.
    TntRadioButton_OnceClick();
}

// --- tasks dialog

TForm_CX6_Tasks::TForm_CX6_Tasks(std::unique_ptr<TaskScheduler> scheduler,
                                 int version,
                                 std::wstring executable)
    : Form(nullptr, L"Form_CX6_Tasks"),
      scheduler_(std::move(scheduler)),
      version_(version),
      executable_(executable.empty() ? GetRunningExecutablePath() : std::move(executable)) {
    // An empty executable means the running program's path. executable_ decides which tasks are
    // listed and is the command of every task saved.
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    SetCaption(L"Geplante Aufgaben");
    SetClientSize(600, 420);
    KeyPreview = true;  // F1 anywhere on the dialog: its own help topic
    // F1 is marked handled, so it goes no further than this dialog's help topic.
    OnKeyDown = [this](Control&, WORD key, UINT, bool& handled) {
        if (key == VK_F1) {
            Button_HelpClick();
            handled = true;
        }
    };

    Image_TaskplanerBIG.SetBounds(16, 12, 48, 48);
    Label_Header.SetBounds(76, 12, 508, 20);
    Label_Header.SetCaption(L"Geplante Aufgaben");
    Font bold = Label_Header.GetFont();
    bold.bold = true;
    bold.height = -13;
    Label_Header.SetFont(bold);
    Label_Info.SetBounds(76, 34, 508, 44);
    Label_Info.WordWrap = true;
    Label_Info.SetCaption(
        L"Hier planen Sie die One-Click-Optimierung und die Defragmentierung Ihrer Festplatten. Eine "
        L"geplante "
        L"Aufgabe wird nicht ausgeführt, solange das Programm bereits geöffnet ist.");
    VirtualDrawTree_Tasks.SetBounds(16, 84, 568, 280);
    VirtualDrawTree_Tasks.AddColumn(L"Aufgabe", 288);
    VirtualDrawTree_Tasks.AddColumn(L"Nächste Ausführung", 138);
    VirtualDrawTree_Tasks.AddColumn(L"Letzte Ausführung", 138);
    Rows.DefaultNodeHeight = kRowHeight;
    VirtualDrawTree_Tasks.SetModel(&Rows);
    VirtualDrawTree_Tasks.OnDrawCell = [this](TreeCellPaint& paint) { DrawRow(paint); };
    // Only column 0 yields text, the display name; DrawRow paints all three columns itself.
    VirtualDrawTree_Tasks.OnGetText = [](TreeNodeBase& node, int column) {
        return column == 0 ? static_cast<TreeNode<TTaskListRow>&>(node).Data.displayName : std::wstring();
    };
    VirtualDrawTree_Tasks.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_TasksChange(); };
    // A double click on the list does the same as Bearbeiten.
    VirtualDrawTree_Tasks.OnDblClick = [this](Control&) { TntButton_EditClick(); };

    TntButton_New.SetBounds(16, 378, 100, 28);
    TntButton_New.SetCaption(L"Neu...");
    TntButton_New.OnClick = [this](Control&) { TntButton_NewClick(); };
    TntButton_Edit.SetBounds(122, 378, 100, 28);
    TntButton_Edit.SetCaption(L"Bearbeiten...");
    TntButton_Edit.OnClick = [this](Control&) { TntButton_EditClick(); };
    TntButton_Delete.SetBounds(228, 378, 100, 28);
    TntButton_Delete.SetCaption(L"Löschen");
    TntButton_Delete.OnClick = [this](Control&) { TntButton_DeleteClick(); };
    Button_Help.SetBounds(404, 378, 86, 28);
    Button_Help.SetCaption(L"Hilfe");
    Button_Help.OnClick = [this](Control&) { Button_HelpClick(); };
    Button_Ok.SetBounds(498, 378, 86, 28);
    Button_Ok.SetCaption(L"OK");
    Button_Ok.Default = true;
    // Ok is both Default and Cancel, so Enter and Escape both close with result 1. New, edit and
    // delete are written to the scheduler at once, so there is nothing to cancel.
    Button_Ok.Cancel = true;
    Button_Ok.ModalResult = 1;
    // These are the components tagged as translated. Button_Help takes its caption from
    // MESSAGE_HELP on create instead.
    for (Component* c : std::initializer_list<Component*>{&Label_Header, &Label_Info, &VirtualDrawTree_Tasks,
                                                          &TntButton_New, &TntButton_Edit, &TntButton_Delete})
        c->Tag = 1;
    PlaceOnDialog(*this, &Image_Background, 600, 420);

    // In a translation-export run, the handler returns before any icon is made or the scheduler is
    // read; MakePlannedTasksDialog passes no scheduler in that case.
    OnCreate = [this](Form&) {
        if (TranslationExportRun())
            return;
        TranslateComponent(*this);
        Button_Help.SetCaption(MESSAGE_HELP);
        iconOco_ = StripeIcon(84, 24);
        iconDefrag_ = StripeIcon(88, 24);
        Bitmap32 big;
        // The current skin's folder is tried first, then the program's skins folder. The first
        // file that exists and loads is used; if neither does, a drawn stripe icon is used.
        for (const std::wstring& file :
             {gSkin.Folder() + L"\\taskplaner.png", gProgramFolder + L"\\skins\\taskplaner.png"})
            if (big.Empty() && GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
                if (auto loaded = LoadImageFile(file))
                    big = std::move(*loaded);
        Image_TaskplanerBIG.SetPicture(big.Empty() ? StripeIcon(55, 48) : std::move(big));
        Refresh_Tasks();
    };
}

TForm_CX6_Tasks::~TForm_CX6_Tasks() {
    // The view lets go of Rows before the form's controls are destroyed.
    VirtualDrawTree_Tasks.SetModel(nullptr);
    Destroy();
}

int TForm_CX6_Tasks::Tell(const std::wstring& text, UINT flags) {
    return MessageBox_ ? MessageBox_(text, flags) : PlainMessageBox(Handle(), text, flags);
}

void TForm_CX6_Tasks::Refresh_Tasks() {
    // The log line names the scheduler interface version.
    DebugLog(version_ == 2 ? L"Refresh_Tasks_v2" : L"Refresh_Tasks_v1");
    // The bracket spans the whole rebuild and ends when the function returns.
    TreeUpdateBracket bracket(Rows);
    Rows.Clear();
    FTaskNames.clear();
    // Without a scheduler, the list result is E_POINTER, so the user sees that error text and an
    // empty list.
    auto tasks =
        scheduler_ ? scheduler_->ListTaskDetails() : std::unexpected(static_cast<TaskStatus>(E_POINTER));
    if (!tasks) {
        Tell(SchedulerErrorText(tasks.error()), MB_OK | MB_ICONERROR);
    } else {
        for (TaskDetails& task : *tasks) {
            // Nameless entries are skipped entirely. Every other name goes into FTaskNames before
            // the ownership check, so New refuses any name already used by any task.
            if (task.entry.name.empty())
                continue;
            FTaskNames.push_back(task.entry.name);
            // Only tasks that run this program: others, even in our folder, are never shown or touched.
            if (!IsOwnPlannedTask(task.entry, executable_))
                continue;
            TTaskListRow row;
            row.displayName = TaskDisplayName(task.entry.name);
            row.taskName = task.entry.name;
            row.folder = task.entry.folder;
            row.action = TaskActionOf(task.arguments);
            // Trigger kinds the editor cannot show are stored as kIntervalNone; every other kind
            // keeps its TriggerKind value for IntervalText.
            row.interval = task.trigger.kind == TriggerKind::Other
                               ? kIntervalNone
                               : static_cast<std::uint8_t>(task.trigger.kind);
            row.nextRun = task.nextRun;
            row.lastRun = task.lastRun;
            row.trigger = task.trigger;
            Rows.AddChild(nullptr, std::move(row));
        }
    }
    // Clear removed the selected rows too, so Edit and Delete are disabled after each rebuild
    // until a row is selected again.
    VirtualDrawTree_TasksChange();
}

// Returns the first selected node's data, or null. The pointer stays valid only until the next
// Refresh_Tasks clears Rows, which is why the click handlers copy or use it before refreshing.
TTaskListRow* TForm_CX6_Tasks::FirstSelected() {
    TreeNodeBase* node = Rows.GetFirstSelected();
    return node ? &static_cast<TreeNode<TTaskListRow>*>(node)->Data : nullptr;
}

void TForm_CX6_Tasks::VirtualDrawTree_TasksChange() {
    const bool any = FirstSelected() != nullptr;
    TntButton_Edit.SetEnabled(any);
    TntButton_Delete.SetEnabled(any);
}

void TForm_CX6_Tasks::Button_HelpClick() {
    ShowHelpTopic(L"tasks");
}

// Column 0 shows the icon, then the name on the first line and the interval text in light grey on
// the second, both 38 pixels in. Columns 1 and 2 show the next and last run, or the "never" texts
// when the date is 0 or below.
void TForm_CX6_Tasks::DrawRow(TreeCellPaint& paint) {
    const TTaskListRow& row = static_cast<TreeNode<TTaskListRow>&>(paint.node).Data;
    const Rect& r = paint.cellRect;
    if (paint.selected)
        paint.canvas.FillRect(r, VirtualDrawTree_Tasks.SelectionColor);
    HDC dc = paint.canvas.Dc();
    SetBkMode(dc, TRANSPARENT);
    // Text is white only on a selected row while the tree has focus; an unfocused selection keeps
    // black text.
    SetTextColor(dc, paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // Each text stays on one line, is cut with an ellipsis, and shows "&" literally.
    constexpr UINT kLine = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
    if (paint.column == 0) {
        // An icon that did not load is skipped; the texts are still drawn.
        const Bitmap32& icon = row.action.kind == 2 ? iconDefrag_ : iconOco_;
        if (!icon.Empty())
            paint.canvas.Draw(r.left + 2, r.top + 2, icon);
        paint.canvas.DrawText(Rect{r.left + 38, r.top + 2, r.width - 38, 16}, row.displayName, kLine);
        IntervalTexts texts;
        texts.once = MESSAGE_TASKS_INTERVALL_ONCE;
        texts.daily = MESSAGE_TASKS_INTERVALL_DAILY;
        texts.weekly = MESSAGE_TASKS_INTERVALL_WEEKLY;
        texts.monthly = MESSAGE_TASKS_INTERVALL_MONTHLY;
        texts.defrag = MESSAGE_TASKS_DESC_DEFRAG;
        SetTextColor(dc, RGB(192, 192, 192));
        paint.canvas.DrawText(Rect{r.left + 38, r.top + 18, r.width - 38, 16},
                              IntervalText(row.interval, row.action, texts), kLine);
        return;
    }
    // For example, nextRun 0 in column 1 gives MESSAGE_TASKS_NEXTEXECUTENEVER, and lastRun 0 in
    // column 2 gives MESSAGE_TASKS_NEVEREXECUTED.
    const double when = paint.column == 1 ? row.nextRun : row.lastRun;
    const std::wstring text = when > 0            ? DateTimeText(when)
                              : paint.column == 1 ? std::wstring(MESSAGE_TASKS_NEXTEXECUTENEVER)
                                                  : std::wstring(MESSAGE_TASKS_NEVEREXECUTED);
    paint.canvas.DrawText(Rect{r.left, r.top + 2, r.width, 16}, text, kLine);
}

// The task always runs executable_ in the program folder, with arguments built from the action and
// drive and a trigger dated today. The checks before contacting the scheduler and the error texts
// are chosen in the steps below.
bool TForm_CX6_Tasks::Save(TForm_CX6_EditTask& editor,
                           const std::wstring& folder,
                           const std::wstring& name,
                           bool replace) {
    const std::wstring user = TaskGetUserName();
    const std::wstring domain = TaskGetLogonDomain();
    TaskDefinition definition;
    definition.folder = folder;
    definition.name = name;
    definition.command = executable_;
    definition.workingFolder = gProgramFolder;
    definition.arguments = TaskArguments(editor.Defragment(), editor.DriveLetter());
    definition.userName = user;
    // The account is "D\U" for user U in domain D only when both are known; otherwise it is left
    // empty.
    definition.account = user.empty() || domain.empty() ? std::wstring() : domain + L"\\" + user;
    definition.trigger = editor.Trigger(Now());
    // With no scheduler, or a defragmentation with no drive, nothing is sent; the user sees the
    // E_INVALIDARG text.
    if (!scheduler_ || (editor.Defragment() && editor.DriveLetter() == 0)) {
        Tell(SchedulerErrorText(static_cast<TaskStatus>(E_INVALIDARG)), MB_OK | MB_ICONERROR);
        return false;
    }
    // replace is false for a new task and true when an existing one is rewritten.
    const TaskStatus status = scheduler_->SaveTask(definition, replace);
    if (status == 0)
        return true;
    // Access denied gets its own text. Any other failure names the interface version, then the
    // system text with its code.
    if (status == kTaskAccessDenied)
        Tell(
            L"Error creating new scheduled task! Access denied - you must be logged on with "
            L"Administrator-Tights...",
            MB_OK | MB_ICONERROR);
    else
        Tell(std::wstring(L"Error creating new scheduled task! (Interface v") +
                 (version_ == 2 ? L"2" : L"1") + L")\r\n" + SchedulerErrorText(status),
             MB_OK | MB_ICONERROR);
    return false;
}

void TForm_CX6_Tasks::TntButton_NewClick() {
    // The tasks dialog is hidden while the editor is open. It comes back only if it was shown
    // before.
    const bool wasShown = Visible();
    Hide();
    auto editor = CreateForm<TForm_CX6_EditTask>();
    editor->MessageBox_ = MessageBox_;
    // A new task starts as once, five seconds from now.
    editor->SetOnce(Now(5));
    for (;;) {
        // The RunEditor hook replaces ShowModal. Without the hook, ShowModal's result is ignored
        // and editor->OK alone decides. With the hook, both must be true.
        const bool ok = RunEditor ? RunEditor(*editor) : (editor->ShowModal(), editor->OK);
        if (!ok || !editor->OK)
            break;
        const std::wstring name = editor->Edit_Name.Text();
        // A name already used by any task reopens the editor with the user's input kept, until the
        // name is free or the editor is cancelled.
        if (TaskNameTaken(FTaskNames, name)) {
            Tell(MESSAGE_TASKS_NAMEEXISTS, MB_OK | MB_ICONEXCLAMATION);
            editor->OK = false;
            // Clears the result left by the Ok click before the editor is shown again.
            editor->SetModalResult(kModalNone);
            continue;
        }
        // "\" is the root folder. The list is reloaded after the save attempt, whatever its
        // outcome.
        Save(*editor, L"\\", name, false);
        Refresh_Tasks();
        break;
    }
    editor.reset();
    if (wasShown) {
        Show();
        BringToFront();
    }
}

void TForm_CX6_Tasks::TntButton_EditClick() {
    const TTaskListRow* row = FirstSelected();
    if (!row)
        return;
    // The row is copied because Refresh_Tasks clears Rows, and with it the node the pointer refers
    // to.
    const TTaskListRow chosen = *row;
    const bool wasShown = Visible();
    Hide();
    auto editor = CreateForm<TForm_CX6_EditTask>();
    editor->MessageBox_ = MessageBox_;
    // Save writes under chosen.taskName, not the text of the field, so the name could not be
    // changed here anyway.
    editor->Edit_Name.SetEnabled(false);  // an existing task keeps its name
    editor->LoadTask(chosen.displayName, chosen.action, chosen.trigger);
    const bool ok = RunEditor ? RunEditor(*editor) : (editor->ShowModal(), editor->OK);
    if (ok && editor->OK) {
        // Written where the task lies, under its own name: a task of that name elsewhere stays.
        Save(*editor, chosen.folder, chosen.taskName, true);
        Refresh_Tasks();
    }
    editor.reset();
    if (wasShown) {
        Show();
        BringToFront();
    }
}

void TForm_CX6_Tasks::TntButton_DeleteClick() {
    const TTaskListRow* row = FirstSelected();
    if (!row || !scheduler_)
        return;
    // Nothing is deleted unless the user answers Yes.
    if (Tell(MESSAGE_TASKS_SURETODELETE, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ScheduledTaskEntry entry;
    entry.folder = row->folder;
    entry.name = row->taskName;
    // Only a negative status counts as failure; zero and positive statuses pass silently. The list
    // is reloaded in every case.
    if (const TaskStatus status = scheduler_->DeleteTask(entry); status < 0)
        Tell(SchedulerErrorText(status), MB_OK | MB_ICONERROR);
    Refresh_Tasks();
}

std::unique_ptr<Form> MakePlannedTasksDialog() {
    if (TranslationExportRun())  // the texts only: no scheduler
        return CreateForm<TForm_CX6_Tasks>(nullptr, 1);
    // The service steps run only when the Schedule service key exists; otherwise the connection is
    // tried at once.
    if (ServiceKeyExists(L"Schedule")) {
        bool running = false;
        // At most four checks. Each failed check is followed by a start and a 500 ms pause, so the
        // wait adds up to about two seconds plus the start calls.
        for (int attempt = 0; attempt < 4 && !running; ++attempt) {
            running = IsServiceRunning(L"", L"Schedule");
            if (!running) {
                StartServiceAndWait(L"", L"Schedule");
                Sleep(500);
            }
        }
        if (!running) {
            PlainMessageBox(nullptr, MESSAGE_TASKS_SERVICENOTRUNNING, MB_OK | MB_ICONERROR);
            return nullptr;
        }
        // Once the service runs, it is set to start automatically if it is not set so already.
        if (GetServiceStartType(L"Schedule") != SERVICE_AUTO_START)
            SetServiceStartType(L"Schedule", SERVICE_AUTO_START);
    }
    OleInitialize(nullptr);  // the main window's OLE; the scheduler objects live in it
    // version starts at 1 and is passed to ConnectDialogTaskScheduler, then on to the dialog for
    // its error texts.
    int version = 1;
    auto scheduler = ConnectDialogTaskScheduler(gIsWin8OrLater, version);
    // A failed connection shows the system error text, and no dialog is made.
    if (!scheduler) {
        PlainMessageBox(nullptr, SchedulerErrorText(scheduler.error()), MB_OK | MB_ICONERROR);
        return nullptr;
    }
    return CreateForm<TForm_CX6_Tasks>(std::move(*scheduler), version);
}

std::unique_ptr<Form> MakeTaskEditorDialog() {
    // The editor alone, filled with the defaults from its OnCreate.
    return CreateForm<TForm_CX6_EditTask>();
}
