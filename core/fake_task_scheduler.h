// core/fake_task_scheduler.h — a Task Scheduler in memory for tests: tasks in folders as the 2.0
// scheduler holds them, creation and replacement by folder and name, and switches that make the
// listing, saving or deleting fail.
#pragma once

#include <algorithm>
#include <cwchar>
#include <vector>

#include "core/task_scheduler.h"

// Holds the tasks in a plain vector that tests fill and inspect directly; each error field
// overrides the matching operation's normal behaviour.
class FakeTaskScheduler final : public TaskScheduler {
public:
    std::vector<TaskDetails> tasks;
    TaskStatus listError = 0;    // non-zero: every listing fails with it
    TaskStatus saveError = 0;    // non-zero: every save fails with it
    TaskStatus deleteError = 0;  // non-zero: every deletion fails with it
    // Every definition that was saved successfully, in order, including replacements.
    std::vector<TaskDefinition> saved;

    std::expected<std::vector<ScheduledTaskEntry>, TaskStatus> ListTasks() override {
        // The error is checked before anything is listed, so a failing listing returns no entries
        // at all.
        if (listError)
            return std::unexpected(listError);
        std::vector<ScheduledTaskEntry> list;
        for (const TaskDetails& task : tasks)
            list.push_back(task.entry);
        return list;
    }
    std::expected<std::vector<TaskDetails>, TaskStatus> ListTaskDetails() override {
        if (listError)
            return std::unexpected(listError);
        return tasks;
    }
    TaskStatus DeleteTask(const ScheduledTaskEntry& task) override {
        // A set deleteError wins even when the task does not exist.
        if (deleteError)
            return deleteError;
        auto found = Find(task.folder, task.name);
        if (found == tasks.end())
            return kTaskNotFound;
        tasks.erase(found);
        return 0;
    }
    bool CreateWeeklyTask(const WeeklyTaskSpec& spec) override {
        // Weekly tasks always go into the root folder.
        TaskDefinition definition{
            L"\\",        spec.name, spec.command, spec.arguments, spec.workingFolder, spec.userName,
            spec.account, {}};
        definition.trigger.kind = TriggerKind::Weekly;
        definition.trigger.daysOfWeek = 0x20;
        definition.trigger.hour = 16;
        // Replacing is tried first. When no such task exists, it is created, so the call creates
        // or replaces. With saveError set, both attempts fail and the result is false.
        return SaveTask(definition, true) == 0 || SaveTask(definition, false) == 0;
    }
    TaskStatus SaveTask(const TaskDefinition& definition, bool replace) override {
        if (saveError)
            return saveError;
        // An empty folder is treated as the root, so the same task is found either way.
        const std::wstring folder = definition.folder.empty() ? L"\\" : definition.folder;
        auto found = Find(folder, definition.name);
        // Replacing needs an existing task, and creating needs an absent one. Both checks run
        // before the trigger is checked.
        if (replace && found == tasks.end())
            return kTaskNotFound;
        if (!replace && found != tasks.end())
            return kTaskExists;
        if (definition.trigger.kind == TriggerKind::Other ||
            definition.trigger.kind == TriggerKind::MonthlyByWeekday)
            return static_cast<TaskStatus>(0x80070057);  // E_INVALIDARG
        TaskDetails task;
        task.entry = {folder, definition.name, true, definition.command, definition.workingFolder};
        task.arguments = definition.arguments;
        task.trigger = definition.trigger;
        // A replacement overwrites the task in place, keeping its position in the list.
        if (found != tasks.end())
            *found = task;
        else
            tasks.push_back(task);
        saved.push_back(definition);
        return 0;
    }

private:
    std::vector<TaskDetails>::iterator Find(const std::wstring& folder, const std::wstring& name) {
        return std::find_if(tasks.begin(), tasks.end(), [&](const TaskDetails& t) {
            // Folders must match exactly; names match regardless of case.
            return t.entry.folder == folder && _wcsicmp(t.entry.name.c_str(), name.c_str()) == 0;
        });
    }
};
