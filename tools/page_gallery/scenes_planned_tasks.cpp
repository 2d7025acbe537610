// Gallery scenes of the planned-task dialogs: the list with the program's tasks of every kind and
// interval (a scheduler in memory, so the run times show; Wine's 1.0 scheduler reports none), and
// the editor with a weekly defragmentation.
#include <windows.h>

#include <oleauto.h>

#include "core/environment.h"
#include "core/fake_task_scheduler.h"
#include "shell/planned_task_dialogs.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// Fills only the calendar fields; seconds and milliseconds stay zero from the zero-initialised
// struct. The OLE automation DATE comes back as the double that nextRun and lastRun take.
double Date(int year, int month, int day, int hour, int minute) {
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    DATE date = 0;
    SystemTimeToVariantTime(&time, &date);
    return date;
}

// Each task's entry runs the running executable from gProgramFolder. Only the trigger kind varies:
// the other trigger fields are identical for every task made here. A task with no run time gets 0
// for next or last.
TaskDetails Task(const std::wstring& name,
                 const std::wstring& arguments,
                 TriggerKind kind,
                 double next,
                 double last) {
    TaskDetails task;
    const std::wstring exe = GetRunningExecutablePath();
    task.entry = {L"\\", name, true, exe, gProgramFolder};
    task.arguments = arguments;
    task.trigger = {kind, 2016, 3, 4, 16, 0, 0x20, 1u << 14};
    task.nextRun = next;
    task.lastRun = last;
    return task;
}

// Lists one task of each trigger kind. The scheduler is moved into the dialog, so the dialog holds
// it for as long as it shows the list.
std::unique_ptr<Form> MakeTasksDialog(ShellServices*) {
    auto scheduler = std::make_unique<FakeTaskScheduler>();
    scheduler->tasks = {
        Task(L"Rur-Erovo Dodeririv ED12", L"-OCO", TriggerKind::Weekly, Date(2016, 3, 11, 16, 0),
             Date(2016, 3, 4, 16, 0)),
        Task(L"Morgens aufräumen", L"-OCO", TriggerKind::Daily, Date(2016, 3, 8, 8, 30),
             Date(2016, 3, 7, 8, 30)),
        Task(L"Defrag C", L"-CONTEXTDEFRAG C", TriggerKind::MonthlyByDate, Date(2016, 3, 15, 20, 0), 0),
        Task(L"Defrag D vor dem Urlaub", L"-CONTEXTDEFRAG D", TriggerKind::Once, 0, 0),
    };
    // A foreign task: not listed.
    scheduler->tasks.push_back(Task(L"Backup", L"", TriggerKind::Daily, 0, 0));
    // Only the command is changed after construction, so this entry differs from the program's
    // tasks in nothing but what it runs.
    scheduler->tasks.back().entry.command = L"C:\\Tools\\backup.exe";
    return CreateForm<TForm_CX6_Tasks>(std::move(scheduler), 2);
}

// LoadTask comes after SetDrives, so the task's drive D is among the drives C, D and E the editor
// has been given.
std::unique_ptr<Form> MakeEditor(ShellServices*) {
    auto editor = CreateForm<TForm_CX6_EditTask>();
    editor->SetDrives(L"CDE");
    editor->LoadTask(L"Defrag D wöchentlich", TaskAction{2, L'D'},
                     TaskTrigger{TriggerKind::Weekly, 2016, 3, 4, 20, 15, 0x02 | 0x20, 0});
    return editor;
}

}  // namespace

GALLERY_SCENE(
    L"TForm_CX6_Tasks",
    [](Form& form, ShellServices&, const std::wstring&) {
        // The static_cast relies on MakeTasksDialog being this scene's factory, which always
        // creates a TForm_CX6_Tasks.
        auto& dialog = static_cast<TForm_CX6_Tasks&>(form);
        // Selects the first row whose action kind is 2. The GetFirstSelected check keeps later
        // matching rows from being selected too.
        dialog.Rows.ForEachNode([&](TreeNodeBase& node) {
            if (static_cast<TreeNode<TTaskListRow>&>(node).Data.action.kind == 2 &&
                !dialog.Rows.GetFirstSelected())
                dialog.Rows.SetSelected(&node, true);
        });
        // Calls the change handler directly, so the dialog updates for the selection made above
        // just as it would after a click.
        dialog.VirtualDrawTree_TasksChange();
    },
    MakeTasksDialog);

GALLERY_SCENE(
    L"TForm_CX6_EditTask",
    [](Form&, ShellServices&, const std::wstring&) {},
    MakeEditor);
