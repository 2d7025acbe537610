// The restore points page on System Restore in memory: the list newest first, a new point with its
// description, deletion with partial failure, the roll-back, and a system without System Restore.
#include "performance/restore_points_page.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "performance/ratings_page.h"
#include "performance/restore_points_fake.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Builds a page on a FakeRestorePoints with the frequency setting pointed at a scratch registry
// key, so checkpoint creation never touches the machine's System Restore settings.
struct RpScene {
    ScratchKey scratch;
    FakeShellServices shell;
    // Taken from the unique_ptr before the page owns it, so tests can change the fake afterwards;
    // valid while page lives.
    FakeRestorePoints* fake = nullptr;
    std::unique_ptr<TForm_RestorePoints> page;

    // Points 1 to n get creation dates one day apart and point 2 is invalid. AutoStart is off and
    // the first refresh is called directly, so the list is filled when Open returns.
    TForm_RestorePoints& Open(int points) {
        InitEnvironmentGlobals();
        auto access = std::make_unique<FakeRestorePoints>();
        fake = access.get();
        for (int i = 1; i <= points; ++i) {
            TRestorePoint point;
            point.SequenceNumber = i;
            point.Description = L"Point " + std::to_wstring(i);
            point.dtCreationTime = 45000.5 + i;
            point.Valid = i != 2;  // a cancelled operation is not listed
            fake->points.push_back(point);
        }
        page = std::make_unique<TForm_RestorePoints>(&shell, std::move(access));
        page->AutoStart = false;
        page->FrequencySetting.root = scratch.Root();
        page->FrequencySetting.key = scratch.Sub(L"SystemRestore");
        page->FrequencySetting.applies = true;
        page->DoCreate();
        page->FinishCreation();
        page->AdvToolBarButton_RefreshClick();
        return *page;
    }
    // Sequence numbers in the order ForEach visits the rows, which the checks below expect to
    // match the sort.
    std::vector<std::int32_t> Listed() const {
        std::vector<std::int32_t> out;
        page->Rows.ForEach([&](RestorePointTree::Node& node) { out.push_back(node.Data.SequenceNumber); });
        return out;
    }
    void SelectNumbers(std::initializer_list<std::int32_t> numbers) const {
        page->Rows.ClearSelection();
        page->Rows.ForEach([&](RestorePointTree::Node& node) {
            for (std::int32_t n : numbers)
                if (node.Data.SequenceNumber == n)
                    page->Rows.SetSelected(&node, true);
        });
        // Called directly so the button states follow the new selection.
        page->VirtualDrawTree_RPChange();
    }
};

}  // namespace

TEST_CASE("restore points page: newest first, a new point with its description, the frequency kept") {
    RpScene s;
    TForm_RestorePoints& page = s.Open(4);
    // Four points with point 2 invalid, newest first, leave 4, 3 and 1.
    CHECK(s.Listed() == std::vector<std::int32_t>{4, 3, 1});
    CHECK(page.Label_Status_Total.Caption() == L"3");
    CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_RESTOREPOINTS_INFOBAR_START);

    // A cancelled dialog must not create a point.
    page.AskDescription = [] { return std::optional<std::wstring>(); };
    page.AdvGlowButton_NewClick();
    CHECK(s.fake->points.size() == 4);
    // 1440 minutes must read 0 inside the fake's creation and be back afterwards.
    RegWriteInteger(s.scratch.Root(), page.FrequencySetting.key, L"SystemRestorePointCreationFrequency",
                    1440);
    std::int32_t during = -1;
    s.fake->onCreate = [&] {
        during = RegReadInteger(s.scratch.Root(), page.FrequencySetting.key,
                                L"SystemRestorePointCreationFrequency");
    };
    page.AskDescription = [] { return std::optional<std::wstring>(L"Before the driver update"); };
    page.AdvGlowButton_NewClick();
    CHECK(during == 0);
    CHECK(RegReadInteger(s.scratch.Root(), page.FrequencySetting.key,
                         L"SystemRestorePointCreationFrequency") == 1440);
    // The fake numbers the new point 5, and the descending sort puts it first.
    CHECK(s.Listed() == std::vector<std::int32_t>{5, 4, 3, 1});
    CHECK(RestorePointTree::Data(*page.Rows.GetFirst()).Description == L"Before the driver update");

    // With a non-zero status no point is added and the error starts with the new-point message.
    s.fake->createStatus = 1;
    page.AdvGlowButton_NewClick();
    REQUIRE(s.shell.errors.size() == 1);
    CHECK(s.shell.errors[0].find(MESSAGEHTML_RESTOREPOINTS_NEW_ERROR) == 0);
}

TEST_CASE(
    "restore points page: two selected rows can be deleted but not restored; counts of a partial deletion") {
    RpScene s;
    TForm_RestorePoints& page = s.Open(4);
    s.SelectNumbers({3, 4});
    CHECK(page.AdvGlowButton_Delete.Enabled());
    CHECK_FALSE(page.AdvGlowButton_Restore.Enabled());
    // Answering No leaves all four points.
    s.shell.answer = IDNO;
    page.AdvGlowButton_DeleteClick();
    CHECK(s.fake->points.size() == 4);

    // Point 3 vanishes behind the page's back: one removed, one not, the list left as it was.
    s.shell.answer = IDYES;
    std::erase_if(s.fake->points, [](const TRestorePoint& p) { return p.SequenceNumber == 3; });
    page.AdvGlowButton_DeleteClick();
    REQUIRE(s.shell.errors.size() == 1);
    CHECK(s.shell.errors[0] ==
          ReplaceAllNoCase(ReplaceAllNoCase(MESSAGEHTML_RESTOREPOINTS_DELETE_DONE_ERROR, L"%1", L"1"), L"%2",
                           L"1"));
    // A partial failure skips the refresh, so 4 and 3 are still listed although the fake holds
    // neither.
    CHECK(s.Listed() == std::vector<std::int32_t>{4, 3, 1});

    // A single selected row enables Restore; success records the sequence in the fake and shows
    // the done message.
    s.SelectNumbers({1});
    CHECK(page.AdvGlowButton_Restore.Enabled());
    page.AdvGlowButton_RestoreClick();
    CHECK(s.fake->restoredSequence == 1);
    CHECK(s.shell.infos.back() == MESSAGEHTML_RESTOREPOINTS_RESTORE_DONE_OK);
}

TEST_CASE("restore points page: without System Restore the page says so and Refresh stays usable") {
    RpScene s;
    InitEnvironmentGlobals();
    auto access = std::make_unique<FakeRestorePoints>();
    access->unavailable = L"System Restore is not available on this system.";
    // Built without the fixture's Open so the fake can be unavailable from the first read; the
    // frequency setting is never used here.
    TForm_RestorePoints page(&s.shell, std::move(access));
    page.AutoStart = false;
    page.DoCreate();
    page.FinishCreation();
    page.AdvToolBarButton_RefreshClick();
    CHECK(page.Rows.Empty());
    CHECK(page.AdvToolBarButton_Refresh.Enabled());
    // New stays off after a failed read, and the fake's text follows the general error in the
    // status.
    CHECK_FALSE(page.AdvGlowButton_New.Enabled());
    CHECK(page.HTMLabel_Status.HTMLText().find(L"not available") != std::wstring::npos);
}
