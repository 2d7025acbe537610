// shell/planned_task_dialogs_open.h — how the page table makes the planned-task dialogs (the dialogs'
// own header pulls in the scheduler's types, which the page table does not need).
#pragma once

#include <memory>

class Form;

// The tasks dialog as the main window opens it: the Task Scheduler service is started when it does
// not run (four tries); when it still does not run the error box is shown and there is no dialog.
// Null also when no scheduler can be connected (after its error box).
[[nodiscard]] std::unique_ptr<Form> MakePlannedTasksDialog();
// A task editor on its own (the translation export and the gallery).
[[nodiscard]] std::unique_ptr<Form> MakeTaskEditorDialog();
