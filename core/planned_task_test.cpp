/*
 * Tests the task routines twice over. Against FakeScheduler, an in-memory list, they check which
 * tasks are found and deleted. Against the system's real 1.0 and 2.0 schedulers, they create,
 * list, count, rewrite and delete tasks with unique names. The real-scheduler cases first start
 * the "Schedule" service, and they remove every task they create.
 */
#include "core/planned_task.h"

#include <algorithm>
#include <optional>

#include <doctest/doctest.h>

#include "core/com_ptr.h"
#include "core/environment.h"
#include "tests/support/fixtures.h"

namespace {
// A scheduler in memory: tasks in folders, deletions by folder and name.
class FakeScheduler final : public TaskScheduler {
public:
    // The stored tasks; DeleteTask removes from here, so later listings show the deletion.
    std::vector<ScheduledTaskEntry> tasks;
    std::vector<WeeklyTaskSpec> created;
    bool failListing = false;

    std::expected<std::vector<ScheduledTaskEntry>, TaskStatus> ListTasks() override {
        if (failListing)
            return std::unexpected(static_cast<TaskStatus>(0x80070005));
        return tasks;
    }
    TaskStatus DeleteTask(const ScheduledTaskEntry& task) override {
        // A task is identified by its folder and name together, so the same name in another folder
        // is a different task.
        auto found = std::find_if(tasks.begin(), tasks.end(), [&](const ScheduledTaskEntry& t) {
            return t.folder == task.folder && t.name == task.name;
        });
        if (found == tasks.end())
            return static_cast<TaskStatus>(0x80070002);
        tasks.erase(found);
        return 0;
    }
    bool CreateWeeklyTask(const WeeklyTaskSpec& spec) override {
        created.push_back(spec);
        return true;
    }
    // The detail listing and saving always answer with an error; only the real 1.0 scheduler below
    // is used for them.
    std::expected<std::vector<TaskDetails>, TaskStatus> ListTaskDetails() override {
        return std::unexpected(static_cast<TaskStatus>(0x80004001));
    }
    TaskStatus SaveTask(const TaskDefinition&, bool) override { return static_cast<TaskStatus>(0x80004001); }
};

const std::wstring kExe = L"C:\\P\\CX2016.exe";
}  // namespace

TEST_CASE("only the program's own tasks are removed, in whatever folder they lie") {
    FakeScheduler scheduler;
    // Two tasks are ours: the root one, and a nested one with a quoted lower-case path. The rest
    // are foreign: a foreign program in our folder, a task whose first action is not an exec, and
    // another program in a subfolder.
    scheduler.tasks = {
        {L"\\", L"Rur-Erovo Dodeririv ED12", true, kExe, L"C:\\P"},
        {L"\\Sub\\Deeper", L"Nested", true, L"\"C:\\P\\cx2016.exe\"", L""},
        {L"\\", L"Foreign in our folder", true, L"C:\\Other\\x.exe", L"C:\\P"},
        {L"\\", L"Mail first", false, kExe, L"C:\\P"},
        {L"\\Sub", L"Same name elsewhere", true, L"C:\\Other\\y.exe", L""},
    };
    auto own = FindOwnTasks(scheduler, kExe);
    REQUIRE(own);
    CHECK(own->size() == 2);
    auto removed = RemoveOwnTasks(scheduler, kExe);
    REQUIRE(removed);
    CHECK(*removed == 2);
    // The three foreign tasks remain untouched.
    CHECK(scheduler.tasks.size() == 3);
    CHECK(FindOwnTasks(scheduler, kExe)->empty());

    // Listing fails, so removal reports the error instead of a count.
    scheduler.failListing = true;
    CHECK_FALSE(RemoveOwnTasks(scheduler, kExe).has_value());
}

TEST_CASE("the weekly task runs this program with -OCO in the program folder") {
    InitEnvironmentGlobals();
    const WeeklyTaskSpec spec = PlannedOCOTaskSpec(L"Rur-Erovo Dodeririv ED12");
    CHECK(spec.command == GetRunningExecutablePath());
    CHECK(spec.arguments == L"-OCO");
    CHECK(spec.workingFolder == gProgramFolder);
    CHECK(spec.userName == TaskGetUserName());
    // This holds only where both the domain and the user name can be read, since otherwise the
    // account is empty.
    CHECK(spec.account == TaskGetLogonDomain() + L"\\" + TaskGetUserName());
    // "yyyy-mm-ddT16:00:00" is 19 characters, with the time starting at index 10.
    CHECK(spec.startBoundary.size() == 19);
    CHECK(spec.startBoundary.substr(10) == L"T16:00:00");
}

TEST_CASE("services: states, a missing service, the scheduler") {
    // A service that cannot be opened gives 0 and false from every routine.
    CHECK(GetServiceState(L"", L"CxNoSuchService") == 0);
    CHECK_FALSE(IsServiceRunning(L"", L"CxNoSuchService"));
    CHECK_FALSE(StartServiceAndWait(L"", L"CxNoSuchService"));
    CHECK_FALSE(TaskGetUserName().empty());
    CHECK_FALSE(TaskGetLogonDomain().empty());
}

// What the system's schedulers really do: create our task, find it, remove it. Wine (8.0) runs
// the 1.0 interfaces fully; its 2.0 service connects but answers E_NOTIMPL for counting a
// folder's tasks and for the principal, so there the 2.0 paths are covered by the fake above.
TEST_CASE("the real schedulers: create, count and remove the program's task") {
    InitEnvironmentGlobals();
    ComApartment com;
    CHECK(StartServiceAndWait(L"", L"Schedule"));
    CHECK(IsTaskSchedulerAvailable());
    const std::wstring exe = GetRunningExecutablePath();
    for (int version : {2, 1}) {
        CAPTURE(version);
        auto scheduler = version == 2 ? ConnectTaskScheduler2() : ConnectTaskScheduler1();
        REQUIRE(scheduler);
        auto listed = (*scheduler)->ListTasks();
        // A scheduler that cannot list tasks is skipped, not failed.
        if (!listed && listed.error() == static_cast<TaskStatus>(E_NOTIMPL)) {
            MESSAGE("Task Scheduler ", version, ".0 cannot list tasks here (E_NOTIMPL)");
            continue;
        }
        REQUIRE(listed);
        const std::wstring name = L"CX test " + UniqueTestName();
        const WeeklyTaskSpec spec = PlannedOCOTaskSpec(name);
        REQUIRE((*scheduler)->CreateWeeklyTask(spec));
        auto own = FindOwnTasks(**scheduler, exe);
        REQUIRE(own);
        CHECK(std::any_of(own->begin(), own->end(),
                          [&](const ScheduledTaskEntry& t) { return t.name == name; }));
        // On 1.0 a second creation under an existing name still returns true.
        if (version == 1)
            CHECK((*scheduler)->CreateWeeklyTask(spec));  // an existing name is kept, not an error
        auto removed = RemoveOwnTasks(**scheduler, exe);
        REQUIRE(removed);
        // Every own task is removed, including any left from earlier runs, so the count equals all
        // own tasks found.
        CHECK(*removed == static_cast<int>(own->size()));
        CHECK(FindOwnTasks(**scheduler, exe)->empty());
    }
}

TEST_CASE("a 1.0 task without an account is removed again") {
    ComApartment com;
    auto scheduler = ConnectTaskScheduler1();
    REQUIRE(scheduler);
    WeeklyTaskSpec spec = PlannedOCOTaskSpec(L"CX test " + UniqueTestName());
    spec.account.clear();  // the user name could not be read
    // Without an account, creation fails and leaves no task behind.
    CHECK_FALSE((*scheduler)->CreateWeeklyTask(spec));
    auto all = (*scheduler)->ListTasks();
    REQUIRE(all);
    CHECK(std::none_of(all->begin(), all->end(),
                       [&](const ScheduledTaskEntry& t) { return t.name == spec.name; }));
}

TEST_CASE("the program's routines create, count and remove its task") {
    InitEnvironmentGlobals();
    REQUIRE(StartServiceAndWait(L"", L"Schedule"));
    const int before = Count_Planned_Tasks_For_This_Application();
    REQUIRE(before >= 0);
    // Wine's 2.0 service cannot create it (see above): the 1.0 way, which counting and removing
    // fall back to.
    REQUIRE(CreatePlannedOCOTaskV1(L"CX test " + UniqueTestName()));
    CHECK(Count_Planned_Tasks_For_This_Application() == before + 1);
    CHECK(RemovePlannedTasks() == before + 1);
    // After removal nothing of the program's remains, including tasks that existed before the
    // test.
    CHECK(Count_Planned_Tasks_For_This_Application() == 0);
}

// The dialogs' side of the real 1.0 scheduler: every interval written and read back, the refusals.
TEST_CASE("real 1.0 tasks: the four intervals written and read back; taken, missing, no account") {
    InitEnvironmentGlobals();
    ComApartment com;
    REQUIRE(StartServiceAndWait(L"", L"Schedule"));
    auto scheduler = ConnectTaskScheduler1();
    REQUIRE(scheduler);
    TaskDefinition definition;
    definition.name = L"CX test " + UniqueTestName();
    definition.command = GetRunningExecutablePath();
    definition.workingFolder = gProgramFolder;
    definition.arguments = L"-CONTEXTDEFRAG D";
    definition.account = TaskGetLogonDomain() + L"\\" + TaskGetUserName();
    // One trigger of each supported kind. daysOfWeek and daysOfMonth are bit masks that must read
    // back unchanged.
    const TaskTrigger triggers[] = {
        {TriggerKind::Once, 2030, 5, 17, 9, 45, 0, 0},
        {TriggerKind::Daily, 2030, 5, 18, 6, 0, 0, 0},
        {TriggerKind::Weekly, 2030, 5, 19, 23, 59, 0x03, 0},
        {TriggerKind::MonthlyByDate, 2030, 5, 20, 12, 30, 0, (1u << 4) | (1u << 19)},
    };
    const auto find = [&]() -> std::optional<TaskDetails> {
        auto all = (*scheduler)->ListTaskDetails();
        REQUIRE(all);
        for (TaskDetails& task : *all)
            if (task.entry.name == definition.name)
                return task;
        return std::nullopt;
    };
    // The first save creates the task; each later save replaces the one just written.
    bool created = false;
    for (const TaskTrigger& trigger : triggers) {
        CAPTURE(static_cast<int>(trigger.kind));
        definition.trigger = trigger;
        REQUIRE((*scheduler)->SaveTask(definition, created) == 0);
        created = true;
        auto task = find();
        REQUIRE(task);
        CHECK(task->arguments == L"-CONTEXTDEFRAG D");
        CHECK(task->trigger.kind == trigger.kind);
        CHECK(task->trigger.year == trigger.year);
        CHECK(task->trigger.month == trigger.month);
        CHECK(task->trigger.day == trigger.day);
        CHECK(task->trigger.hour == trigger.hour);
        CHECK(task->trigger.minute == trigger.minute);
        CHECK(task->trigger.daysOfWeek == trigger.daysOfWeek);
        CHECK(task->trigger.daysOfMonth == trigger.daysOfMonth);
    }
    // Saving as new under a name that already exists is refused.
    CHECK((*scheduler)->SaveTask(definition, false) == kTaskExists);
    // Refused changes leave the stored task as it was.
    TaskDefinition noAccount = definition;
    noAccount.account.clear();
    noAccount.trigger = triggers[1];
    // The account is checked before the stored task is touched: the stored trigger stays
    // MonthlyByDate.
    CHECK((*scheduler)->SaveTask(noAccount, true) == kTaskAccessDenied);
    CHECK(find()->trigger.kind == TriggerKind::MonthlyByDate);
    TaskDefinition unknown = definition;
    unknown.trigger.kind = TriggerKind::Other;
    CHECK((*scheduler)->SaveTask(unknown, true) < 0);
    CHECK(find()->trigger.kind == TriggerKind::MonthlyByDate);

    REQUIRE((*scheduler)->DeleteTask(find()->entry) == 0);
    CHECK_FALSE(find());
    // Replacing a task that no longer exists is refused rather than creating it.
    CHECK((*scheduler)->SaveTask(definition, true) == kTaskNotFound);
    noAccount.name = L"CX test " + UniqueTestName();
    // A new task without an account is refused and is not left in the scheduler.
    CHECK((*scheduler)->SaveTask(noAccount, false) == kTaskAccessDenied);
    auto all = (*scheduler)->ListTaskDetails();
    REQUIRE(all);
    CHECK(std::none_of(all->begin(), all->end(),
                       [&](const TaskDetails& t) { return t.entry.name == noAccount.name; }));
}
