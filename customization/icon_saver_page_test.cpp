// The icon saver page on a save-point folder of its own and a stand-in desktop, driven through its
// handlers with a fake shell.
#include "customization/icon_saver_page.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/files.h"
#include "interface_kit/messages.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

TEST_CASE("icon saver page: names, listing, selection and deleting") {
    InitEnvironmentGlobals();
    TempFolder temp;
    FakeShellServices shell;
    auto page = std::make_unique<TForm_IS>(&shell, temp.File(L"IconSaver"));
    page->AutoStart = false;
    page->RetryAttempts = 1;
    page->RetryPauseMs = 10;
    page->DoCreate();
    page->FinishCreation();
    page->AdvToolBarButton_RefreshClick();
    CHECK(page->Label_Total.Caption() == L"0");
    CHECK(FileExists(temp.File(L"IconSaver")) == false);  // a folder, not a file

    // A name of blanks only: the warning, nothing made.
    page->AdvEdit1.SetText(L"   ");
    page->AdvToolBarButton_NewClick();
    CHECK(shell.warnings == std::vector<std::wstring>{MESSAGE_IS_NONAME});

    // No desktop to read: the error, no save point.
    page->IconSaver->DesktopTitle = L"CX no desktop " + UniqueTestName();
    page->AdvEdit1.SetText(L"Work");
    page->AdvToolBarButton_NewClick();
    CHECK(shell.errors == std::vector<std::wstring>{MESSAGEHTML_IS_ERROR_CREATING});
    CHECK_FALSE(FileExists(temp.File(L"IconSaver\\Work.ini")));

    for (const wchar_t* name : {L"a.ini", L"b.ini"})
        REQUIRE(WriteTestFile(temp.File(std::wstring(L"IconSaver\\") + name),
                              "[Icon]\r\nx=1\r\ny=2\r\n[IconSaver_DisplayInfo]\r\nCount=1\r\nName=N\r\n"));
    page->AdvToolBarButton_RefreshClick();
    CHECK(page->Label_Total.Caption() == L"2");
    page->Rows.ForEach([&](TIconSaver::Node& node) { page->Rows.SetSelected(&node, true); });
    page->VirtualDrawTree_ISChange();
    CHECK(page->AdvToolBarButton_Delete.Enabled());
    CHECK_FALSE(page->AdvGlowButton_Restore.Enabled());
    page->AdvToolBarButton_DeleteClick();
    CHECK(page->Label_Total.Caption() == L"0");
    CHECK(page->Rows.TotalCount() == 0);
}

TEST_CASE("icon saver page: the report of a partial restore") {
    RestoreReport report;
    report.moved = 2;
    report.notOnDesktop = {L"Gone"};
    report.ambiguous = {L"Twin"};
    report.offScreen = {L"Far"};
    CHECK(DescribeRestore(report) == L"Gone, Twin, Far");
    CHECK(DescribeRestore(RestoreReport{}).empty());
}
