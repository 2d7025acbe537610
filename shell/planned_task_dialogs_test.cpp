// Tests of the planned-task dialogs: driven through their own operations (new, edit, delete) against
// the fake scheduler (the 2.0 side, which Wine cannot list) and against real Task Scheduler 1.0 tasks.
#include "shell/planned_task_dialogs.h"

#include <algorithm>

#include <doctest/doctest.h>

#include "core/com_ptr.h"
#include "core/environment.h"
#include "core/fake_task_scheduler.h"
#include "core/planned_task.h"
#include "interface_kit/messages.h"
#include "tests/support/fixtures.h"

namespace {

// The program's own executable; whether a task runs it is what separates the program's tasks from
// foreign ones in these tests.
const std::wstring kExe = L"C:\\Program Files\\Corvexa\\CX2016.exe";

// Every fixture task shares one start, and whatever its kind carries Friday (0x20) as its day of
// week and days 5 and 20 (bits 4 and 19) as its month days, so the editor can show any kind from
// it.
TaskDetails Task(std::wstring folder,
                 std::wstring name,
                 std::wstring command,
                 std::wstring arguments,
                 TriggerKind kind) {
    TaskDetails task;
    task.entry = {std::move(folder), std::move(name), true, std::move(command),
                  L"C:\\Program Files\\Corvexa"};
    task.arguments = std::move(arguments);
    task.trigger.kind = kind;
    task.trigger.year = 2016;
    task.trigger.month = 3;
    task.trigger.day = 4;
    task.trigger.hour = 16;
    task.trigger.daysOfWeek = 0x20;
    task.trigger.daysOfMonth = (1u << 4) | (1u << 19);
    return task;
}

// What the dialogs said, and the answers to their questions.
struct Boxes {
    // Each message text shown, in order, so tests can check both how many boxes appeared and
    // which.
    std::vector<std::wstring> texts;
    // The answer every box returns; the delete subcase sets it to IDNO and then back to IDYES.
    int answer = IDYES;
    // The callback captures this object, so the Boxes must outlive the dialog or editor that holds
    // the hook.
    TaskMessageBox Hook() {
        return [this](const std::wstring& text, UINT) {
            texts.push_back(text);
            return answer;
        };
    }
};

// Pointers to each row's data in the order the tree walks them; the tests call this again after
// each change rather than reuse old pointers.
std::vector<const TTaskListRow*> RowsOf(TForm_CX6_Tasks& dialog) {
    std::vector<const TTaskListRow*> rows;
    dialog.Rows.ForEachNode(
        [&](TreeNodeBase& node) { rows.push_back(&static_cast<TreeNode<TTaskListRow>&>(node).Data); });
    return rows;
}

void Select(TForm_CX6_Tasks& dialog, const std::wstring& taskName) {
    // Clears first so that only rows with this exact task name end up selected; in the fake
    // fixture only one "Defrag" is the program's, so one row is picked.
    dialog.Rows.ClearSelection();
    dialog.Rows.ForEachNode([&](TreeNodeBase& node) {
        if (static_cast<TreeNode<TTaskListRow>&>(node).Data.taskName == taskName)
            dialog.Rows.SetSelected(&node, true);
    });
    // The change handler is called directly after selecting, and the Edit button check in the
    // first test depends on it.
    dialog.VirtualDrawTree_TasksChange();
}

// The raw pointer lets a test set the fake's tasks and errors after the dialog has taken
// ownership; it stays usable only while the dialog lives.
std::unique_ptr<TForm_CX6_Tasks> FakeDialog(FakeTaskScheduler*& fake, Boxes& boxes) {
    auto scheduler = std::make_unique<FakeTaskScheduler>();
    fake = scheduler.get();
    // Six tasks: three run kExe (one quoted and in "\Corvexa", one with a trigger kind the rows do
    // not know) and three run other programs, one of which shares the name "Defrag".
    fake->tasks = {
        Task(L"\\", L"Weekly OCO", kExe, L"-OCO", TriggerKind::Weekly),
        Task(L"\\Corvexa", L"Defrag", L"\"" + kExe + L"\"", L"-CONTEXTDEFRAG d", TriggerKind::MonthlyByDate),
        Task(L"\\", L"Defrag", L"C:\\Other\\backup.exe", L"", TriggerKind::Daily),  // foreign, same name
        Task(L"\\", L"Backup.job", L"C:\\Other\\backup.exe", L"-x", TriggerKind::Daily),
        Task(L"\\", L"Our folder", L"C:\\Other\\tool.exe", L"-OCO",
             TriggerKind::Once),                                     // foreign in our folder
        Task(L"\\", L"Strange", kExe, L"-OCO", TriggerKind::Other),  // a trigger we do not know
    };
    // The second argument is 2 here and 1 with the real 1.0 scheduler below.
    auto dialog = std::make_unique<TForm_CX6_Tasks>(std::move(scheduler), 2, kExe);
    // The hook is set before DoCreate, so any box raised while the list is first filled reaches
    // it.
    dialog->MessageBox_ = boxes.Hook();
    dialog->DoCreate();
    return dialog;
}

}  // namespace

// Only the three tasks running kExe, quoted or not and in any folder, become rows; all six names,
// foreign ones included, go into FTaskNames for the taken-name test.
TEST_CASE("the list holds only the program's tasks; every name blocks a new task") {
    Boxes boxes;
    FakeTaskScheduler* fake = nullptr;
    auto dialog = FakeDialog(fake, boxes);
    const auto rows = RowsOf(*dialog);
    REQUIRE(rows.size() == 3);
    CHECK(rows[0]->taskName == L"Weekly OCO");
    CHECK(rows[0]->interval == kIntervalWeekly);
    CHECK(rows[1]->folder == L"\\Corvexa");
    CHECK(rows[1]->action.kind == 2);
    CHECK(rows[1]->action.driveLetter == L'D');
    CHECK(rows[1]->interval == kIntervalMonthly);
    // "Strange" has TriggerKind::Other, so its row's interval is kIntervalNone.
    CHECK(rows[2]->interval == kIntervalNone);
    CHECK(dialog->FTaskNames.size() == 6);
    // Nothing is selected yet, so Edit stays disabled until Select picks a row.
    CHECK_FALSE(dialog->TntButton_Edit.Enabled());
    Select(*dialog, L"Defrag");
    CHECK(dialog->TntButton_Edit.Enabled());
    CHECK(boxes.texts.empty());
}

TEST_CASE("new tasks: cleaned names, taken names refused, the interval written as chosen") {
    Boxes boxes;
    FakeTaskScheduler* fake = nullptr;
    auto dialog = FakeDialog(fake, boxes);
    SUBCASE("weekly on Monday and Sunday") {
        dialog->RunEditor = [](TForm_CX6_EditTask& editor) {
            // Cleaning drops the period and the question mark, giving "Clean up weekly" as checked
            // below.
            editor.Edit_Name.SetText(L"Clean up. weekly?");
            editor.TntRadioButton_Weekly.SetChecked(true);
            // Box 5, Friday, starts checked, as the no-weekday subcase also shows; unchecking it
            // and checking boxes 1 and 7 leaves Monday and Sunday, 0x03.
            editor.TntCheckBox_Weekly_5.SetChecked(false);
            editor.TntCheckBox_Weekly_1.SetChecked(true);
            editor.TntCheckBox_Weekly_7.SetChecked(true);
            editor.Button_OkClick();
            return editor.OK;
        };
        dialog->TntButton_NewClick();
        REQUIRE(fake->saved.size() == 1);
        CHECK(fake->saved[0].name == L"Clean up weekly");
        // A new task goes to the root folder with the executable unquoted, although one existing
        // task holds it in quotes.
        CHECK(fake->saved[0].folder == L"\\");
        CHECK(fake->saved[0].arguments == L"-OCO");
        CHECK(fake->saved[0].command == kExe);
        CHECK(fake->saved[0].trigger.kind == TriggerKind::Weekly);
        CHECK(fake->saved[0].trigger.daysOfWeek == 0x03);
        CHECK(RowsOf(*dialog).size() == 4);
    }
    SUBCASE("a defragmentation on day 20 of each month") {
        dialog->RunEditor = [](TForm_CX6_EditTask& editor) {
            // The drives are C and D, so index 1 is D, which must appear upper case in the
            // arguments.
            editor.SetDrives(L"CD");
            editor.Edit_Name.SetText(L"Defrag D monthly");
            editor.TntRadioButton_Typ_DEFRAG.SetChecked(true);
            editor.DriveComboBoxEx_DEFRAG.SetItemIndex(1);
            editor.TntRadioButton_Monthly.SetChecked(true);
            // Day 20 becomes bit 19 of the month mask.
            editor.AdvSpinEdit_Monthly.SetValue(20);
            editor.Button_OkClick();
            return editor.OK;
        };
        dialog->TntButton_NewClick();
        REQUIRE(fake->saved.size() == 1);
        CHECK(fake->saved[0].arguments == L"-CONTEXTDEFRAG D");
        CHECK(fake->saved[0].trigger.daysOfMonth == (1u << 19));
    }
    SUBCASE("a taken name (a .job file, another folder, any case) reopens the editor; cancel ends it") {
        int shown = 0;
        // The first run gives "backup", taken by the foreign "Backup.job"; the second gives
        // "DEFRAG", taken in two folders. Each is refused with one box and a fresh editor, and the
        // third run cancels, which ends the loop with nothing saved.
        dialog->RunEditor = [&](TForm_CX6_EditTask& editor) {
            ++shown;
            if (shown == 1)
                editor.Edit_Name.SetText(L"backup");
            else if (shown == 2)
                editor.Edit_Name.SetText(L"DEFRAG");
            else
                return false;  // Abbrechen
            editor.Button_OkClick();
            return editor.OK;
        };
        dialog->TntButton_NewClick();
        CHECK(shown == 3);
        CHECK(boxes.texts == std::vector<std::wstring>{MESSAGE_TASKS_NAMEEXISTS, MESSAGE_TASKS_NAMEEXISTS});
        CHECK(fake->saved.empty());
    }
    SUBCASE("a name of only periods and spaces is no name: the editor stays open") {
        auto editor = CreateForm<TForm_CX6_EditTask>();
        editor->MessageBox_ = boxes.Hook();
        // Periods are removed but spaces are kept, so the field is left holding two spaces, a
        // blank name refused with MESSAGE_TASKS_NONAME.
        editor->Edit_Name.SetText(L". . .");
        editor->Button_OkClick();
        CHECK_FALSE(editor->OK);
        CHECK(editor->Edit_Name.Text() == L"  ");
        CHECK(boxes.texts == std::vector<std::wstring>{MESSAGE_TASKS_NONAME});
    }
    SUBCASE("weekly on no day of the week: the editor stays open") {
        auto editor = CreateForm<TForm_CX6_EditTask>();
        editor->MessageBox_ = boxes.Hook();
        editor->Edit_Name.SetText(L"Never");
        editor->TntRadioButton_Weekly.SetChecked(true);
        // With Friday unchecked no day remains, so OK is refused with its own message.
        editor->TntCheckBox_Weekly_5.SetChecked(false);
        editor->Button_OkClick();
        CHECK_FALSE(editor->OK);
        CHECK(boxes.texts == std::vector<std::wstring>{MESSAGE_TASKS_NOWEEKDAY_CX16});
    }
}

TEST_CASE("editing rewrites the task where it lies; deleting removes only it") {
    Boxes boxes;
    FakeTaskScheduler* fake = nullptr;
    auto dialog = FakeDialog(fake, boxes);
    // A copy of the entry at index 2, for the checks at the end that run after whichever subcase
    // ran.
    const auto foreignBefore = fake->tasks[2];
    SUBCASE("edit: the editor shows the task, the new interval replaces it in its folder") {
        Select(*dialog, L"Defrag");
        dialog->RunEditor = [](TForm_CX6_EditTask& editor) {
            // The name cannot change while editing: the field is disabled and shows the task name
            // without its folder.
            CHECK_FALSE(editor.Edit_Name.Enabled());
            CHECK(editor.Edit_Name.Text() == L"Defrag");
            CHECK(editor.TntRadioButton_Monthly.Checked());
            // The fixture's mask holds days 5 and 20, and the editor shows the higher one.
            CHECK(editor.AdvSpinEdit_Monthly.Value() == 20);  // days 5 and 20: the highest
            CHECK(editor.Defragment());
            editor.TntRadioButton_Daily.SetChecked(true);
            editor.Button_OkClick();
            return editor.OK;
        };
        dialog->TntButton_EditClick();
        REQUIRE(fake->saved.size() == 1);
        CHECK(fake->saved[0].folder == L"\\Corvexa");
        CHECK(fake->saved[0].trigger.kind == TriggerKind::Daily);
        // The fake's entry at index 1 is the one replaced, so the task is rewritten in "\Corvexa"
        // rather than added to the root.
        CHECK(fake->tasks[1].trigger.kind == TriggerKind::Daily);
    }
    SUBCASE("edit a task whose trigger we do not know: the editor's defaults, then a trigger we know") {
        Select(*dialog, L"Strange");
        dialog->RunEditor = [](TForm_CX6_EditTask& editor) {
            // An unknown trigger loads as the editor's default, Once, which is then what gets
            // saved.
            CHECK(editor.TntRadioButton_Once.Checked());
            editor.Button_OkClick();
            return editor.OK;
        };
        dialog->TntButton_EditClick();
        REQUIRE(fake->saved.size() == 1);
        CHECK(fake->saved[0].trigger.kind == TriggerKind::Once);
    }
    SUBCASE("delete, after the question; No deletes nothing") {
        Select(*dialog, L"Defrag");
        // With IDNO all six tasks remain; with IDYES only the program's "Defrag" goes, leaving two
        // rows.
        boxes.answer = IDNO;
        dialog->TntButton_DeleteClick();
        CHECK(fake->tasks.size() == 6);
        boxes.answer = IDYES;
        dialog->TntButton_DeleteClick();
        CHECK(fake->tasks.size() == 5);
        CHECK(RowsOf(*dialog).size() == 2);
    }
    // The foreign tasks survive whatever was done.
    CHECK(std::count_if(fake->tasks.begin(), fake->tasks.end(), [](const TaskDetails& t) {
              // Counts the three fixture tasks whose command lies under C:\Other, the foreign
              // ones.
              return t.entry.command.find(L"Other") != std::wstring::npos;
          }) == 3);
    // Index 2 is compared by folder and trigger kind only.
    CHECK(fake->tasks[2].entry.folder == foreignBefore.entry.folder);
    CHECK(fake->tasks[2].trigger.kind == foreignBefore.trigger.kind);
}

TEST_CASE("a scheduler that fails: the error is shown, nothing else changes") {
    Boxes boxes;
    FakeTaskScheduler* fake = nullptr;
    auto dialog = FakeDialog(fake, boxes);
    dialog->RunEditor = [](TForm_CX6_EditTask& editor) {
        editor.Edit_Name.SetText(L"Fresh");
        editor.Button_OkClick();
        return editor.OK;
    };
    SUBCASE("saving") {
        // A failing save status gives one box, starting with the 2.0 error text, and the list
        // keeps its three rows.
        fake->saveError = static_cast<TaskStatus>(0x80041318);
        dialog->TntButton_NewClick();
        REQUIRE(boxes.texts.size() == 1);
        CHECK(boxes.texts[0].starts_with(L"Error creating new scheduled task! (Interface v2)"));
        CHECK(RowsOf(*dialog).size() == 3);
    }
    SUBCASE("the account is refused") {
        // kTaskAccessDenied gets its own text, which is checked for "Access denied".
        fake->saveError = kTaskAccessDenied;
        dialog->TntButton_NewClick();
        REQUIRE(boxes.texts.size() == 1);
        CHECK(boxes.texts[0].find(L"Access denied") != std::wstring::npos);
    }
    SUBCASE("deleting") {
        fake->deleteError = static_cast<TaskStatus>(0x80070005);
        Select(*dialog, L"Weekly OCO");
        dialog->TntButton_DeleteClick();
        // Delete asks first, then reports the error, and the row stays.
        CHECK(boxes.texts.size() == 2);  // the question, the error
        CHECK(RowsOf(*dialog).size() == 3);
    }
    SUBCASE("listing") {
        fake->listError = static_cast<TaskStatus>(0x80070005);
        // A failed listing leaves both the rows and FTaskNames empty, with one box.
        dialog->Refresh_Tasks();
        CHECK(boxes.texts.size() == 1);
        CHECK(RowsOf(*dialog).empty());
        CHECK(dialog->FTaskNames.empty());
    }
}

// The real Task Scheduler 1.0 (Wine runs it fully): a task made, changed and deleted through the
// dialog, and a foreign task in the program's own folder left alone throughout.
TEST_CASE("real 1.0 tasks: new, edit, delete through the dialog; a foreign task survives") {
    // The process globals, a COM apartment and a running Schedule service are needed before
    // connecting to 1.0.
    InitEnvironmentGlobals();
    ComApartment com;
    REQUIRE(StartServiceAndWait(L"", L"Schedule"));
    auto connected = ConnectTaskScheduler1();
    REQUIRE(connected);
    // UniqueTestName tells this run's tasks apart from whatever else the real scheduler holds.
    const std::wstring foreign = L"CX foreign " + UniqueTestName();
    TaskDefinition other;
    other.name = foreign;
    other.command = L"C:\\windows\\system32\\notepad.exe";
    // This task works in the program's folder but runs notepad: its name must appear in
    // FTaskNames, yet it must not be treated as the program's task.
    other.workingFolder = gProgramFolder;  // in our folder, but not our program
    other.arguments = L"-OCO";
    other.account = TaskGetLogonDomain() + L"\\" + TaskGetUserName();
    other.trigger = {TriggerKind::Daily, 2016, 3, 4, 7, 30, 0, 0};
    REQUIRE((*connected)->SaveTask(other, false) == 0);

    Boxes boxes;
    auto dialog = std::make_unique<TForm_CX6_Tasks>(std::move(*connected), 1);
    dialog->MessageBox_ = boxes.Hook();
    dialog->DoCreate();
    // The rows already in the real scheduler are counted rather than assumed, and later counts are
    // compared against this number.
    const std::size_t before = RowsOf(*dialog).size();
    CHECK(std::find(dialog->FTaskNames.begin(), dialog->FTaskNames.end(), foreign) !=
          dialog->FTaskNames.end());

    const std::wstring name = L"CX dialog " + UniqueTestName();
    dialog->RunEditor = [&](TForm_CX6_EditTask& editor) {
        editor.SetDrives(L"C");
        // The trailing period is cleaned away, so the row's display name equals name.
        editor.Edit_Name.SetText(name + L".");
        // No drive index is set; C, the only drive offered, is expected.
        editor.TntRadioButton_Typ_DEFRAG.SetChecked(true);
        editor.TntRadioButton_Monthly.SetChecked(true);
        editor.AdvSpinEdit_Monthly.SetValue(20);
        editor.Button_OkClick();
        return editor.OK;
    };
    dialog->TntButton_NewClick();
    REQUIRE(boxes.texts.empty());
    auto rows = RowsOf(*dialog);
    REQUIRE(rows.size() == before + 1);
    auto made =
        std::find_if(rows.begin(), rows.end(), [&](const TTaskListRow* r) { return r->displayName == name; });
    REQUIRE(made != rows.end());
    CHECK((*made)->interval == kIntervalMonthly);
    CHECK((*made)->action.kind == 2);
    CHECK((*made)->action.driveLetter == L'C');
    CHECK((*made)->trigger.daysOfMonth == (1u << 19));

    Select(*dialog, (*made)->taskName);
    dialog->RunEditor = [](TForm_CX6_EditTask& editor) {
        CHECK(editor.AdvSpinEdit_Monthly.Value() == 20);
        editor.TntRadioButton_Weekly.SetChecked(true);
        // The trigger switches to weekly and the task to one-click optimization; the saved trigger
        // takes the editor's default day, Friday, 0x20, and the row turns to kind 1.
        editor.TntRadioButton_Typ_OCO.SetChecked(true);
        editor.Button_OkClick();
        return editor.OK;
    };
    dialog->TntButton_EditClick();
    CHECK(boxes.texts.empty());
    rows = RowsOf(*dialog);
    made =
        std::find_if(rows.begin(), rows.end(), [&](const TTaskListRow* r) { return r->displayName == name; });
    REQUIRE(made != rows.end());
    CHECK((*made)->interval == kIntervalWeekly);
    CHECK((*made)->action.kind == 1);
    CHECK((*made)->trigger.daysOfWeek == 0x20);

    Select(*dialog, (*made)->taskName);
    dialog->TntButton_DeleteClick();
    // The only box is the delete question, answered with the default IDYES.
    CHECK(boxes.texts == std::vector<std::wstring>{MESSAGE_TASKS_SURETODELETE});
    CHECK(RowsOf(*dialog).size() == before);
    // The foreign task is still there, as it was.
    CHECK(std::find(dialog->FTaskNames.begin(), dialog->FTaskNames.end(), foreign) !=
          dialog->FTaskNames.end());
    // A fresh connection reads the foreign task directly from the scheduler to confirm its daily
    // trigger at 7:30 is unchanged, and then deletes it so the test leaves nothing behind.
    auto again = ConnectTaskScheduler1();
    REQUIRE(again);
    auto all = (*again)->ListTaskDetails();
    REQUIRE(all);
    auto kept =
        std::find_if(all->begin(), all->end(), [&](const TaskDetails& t) { return t.entry.name == foreign; });
    REQUIRE(kept != all->end());
    CHECK(kept->trigger.kind == TriggerKind::Daily);
    CHECK(kept->trigger.hour == 7);
    CHECK(kept->trigger.minute == 30);
    CHECK((*again)->DeleteTask(kept->entry) == 0);
}

// Where Wine's 2.0 service cannot list its tasks, the dialogs fall back to the 1.0 scheduler, which
// can: the dialog opens with a list either way.
TEST_CASE("the dialog as the main window opens it: the service runs, the scheduler lists") {
    InitEnvironmentGlobals();
    ComApartment com;
    // Both paths must give a scheduler that lists; without win8OrLater the version must be 1.
    for (bool win8OrLater : {true, false}) {
        CAPTURE(win8OrLater);
        int version = 0;
        auto scheduler = ConnectDialogTaskScheduler(win8OrLater, version);
        REQUIRE(scheduler);
        CHECK((*scheduler)->ListTaskDetails().has_value());
        CHECK((version == 1 || win8OrLater));
    }
    // Opening through MakePlannedTasksDialog must also leave the Schedule service running.
    std::unique_ptr<Form> dialog = MakePlannedTasksDialog();
    REQUIRE(dialog);
    CHECK(dialog->Kind() == L"TForm_CX6_Tasks");
    CHECK(IsServiceRunning(L"", L"Schedule"));
}
