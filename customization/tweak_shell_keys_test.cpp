// The tweaking page's shell keys written by hand: the folders' command prompt verb, the pin-to-Start
// verb, the video preview handler and the bitmap icons, each undone by its backup.
#include "customization/tweak_page_test_scene.h"

// The scratch registry has no verb, so the box starts unchecked. Applying must write both values,
// and restoring the last backup must give back exactly the snapshot taken before the change.
TEST_CASE("tweaking page: the folders' command prompt verb changes drive too, and its backup removes it") {
    TwScene s;
    TForm_TW& page = s.Open(601);
    auto* prompt = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_CommandPrompt"));
    REQUIRE(prompt);
    CHECK_FALSE(prompt->Checked());
    const RegistrySnapshot before = s.Snapshot();
    prompt->SetChecked(true);
    s.shell.answer = IDYES;
    // Apply runs with the scene's answer set to IDYES.
    page.AdvGlowButton_ApplyClick();
    const std::wstring key = s.Key(RowRoot::ClassesRoot, L"Directory\\shell\\CommandPrompt");
    CHECK(RegReadString(s.scratch.Root(), key + L"\\Command", L"") == L"cmd.exe /k cd /d \"%1\"");
    CHECK(RegReadString(s.scratch.Root(), key, L"") == L"Commandprompt from here");
    std::wstring why;
    CHECK(s.RestoreLast(why));
    // An empty difference list means that the restore removed the verb key and its Command subkey,
    // which were created by the apply.
    CHECK(DescribeDifferences(before, s.Snapshot()).empty());
}

TEST_CASE(
    "tweaking page: the pin-to-Start verb for every file type, copied from the programs' verb and undone") {
    TwScene s;
    const std::wstring model = s.Key(RowRoot::ClassesRoot, L"exefile\\shell\\pintostartscreen");
    // The model gets MUIVerb and DelegateExecute but no Description. The Description checked below
    // must therefore come from the built-in fallback.
    RegWriteString(s.scratch.Root(), model, L"MUIVerb", L"@shell32.dll,-51201");
    RegWriteString(s.scratch.Root(), model + L"\\command", L"DelegateExecute",
                   L"{470C0EBD-5D73-4d58-9CED-E91E22E23282}");
    TForm_TW& page = s.Open(602);
    auto* box = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_Win8_PintoStartScreen"));
    REQUIRE(box);
    // The box can be enabled only when the page's WindowsVersion is at least kWin8, so this scene
    // must report such a version.
    CHECK(box->Enabled());
    CHECK_FALSE(box->Checked());
    const RegistrySnapshot before = s.Snapshot();
    box->SetChecked(true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    const std::wstring key = s.Key(RowRoot::ClassesRoot, L"*\\shell\\pintostartscreen");
    CHECK(RegReadString(s.scratch.Root(), key + L"\\command", L"DelegateExecute") ==
          L"{470C0EBD-5D73-4d58-9CED-E91E22E23282}");
    CHECK(RegReadString(s.scratch.Root(), key, L"Description") == L"@shell32.dll,-51202");
    std::wstring why;
    CHECK(s.RestoreLast(why));
    CHECK(DescribeDifferences(before, s.Snapshot()).empty());
}

TEST_CASE(
    "tweaking page: the video preview handler moved aside and back, bitmap icons with the old icon kept") {
    TwScene s;
    const HKEY root = s.scratch.Root();
    const std::wstring classes = s.Key(RowRoot::ClassesRoot, L"");
    // The handler exists under its active name, and ".bmp" names a class with an ordinary icon.
    // Both boxes therefore start enabled, with video checked and picture unchecked because the
    // icon is not "%1".
    RegWriteString(root, classes + L"CLSID\\{87D62D94-71B3-4b9a-9489-5FE6850DC73E}", L"", L"Video preview");
    RegWriteString(root, classes + L".bmp", L"", L"Paint.Picture");
    RegWriteString(root, classes + L"Paint.Picture\\DefaultIcon", L"", L"imageres.dll,-70");
    TForm_TW& page = s.Open(601);
    auto* video = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_AVI_CX8"));
    auto* picture = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_PaintPicture"));
    REQUIRE(video);
    REQUIRE(picture);
    CHECK(video->Checked());
    CHECK_FALSE(picture->Checked());
    const RegistrySnapshot before = s.Snapshot();
    video->SetChecked(false);
    picture->SetChecked(true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    // Unchecking moves the handler to its "-" name, and its default value moves with it.
    CHECK_FALSE(RegKeyExists(root, classes + L"CLSID\\{87D62D94-71B3-4b9a-9489-5FE6850DC73E}"));
    CHECK(RegReadString(root, classes + L"CLSID\\-{87D62D94-71B3-4b9a-9489-5FE6850DC73E}", L"") ==
          L"Video preview");
    CHECK(RegReadString(root, classes + L"Paint.Picture\\DefaultIcon", L"") == L"%1");
    // The replaced icon is kept in Old so that unchecking can put it back.
    CHECK(RegReadString(root, classes + L"Paint.Picture\\DefaultIcon", L"Old") == L"imageres.dll,-70");
    std::wstring why;
    CHECK(s.RestoreLast(why));
    // The restore has to bring back the handler's key under its old name and return the icon,
    // which includes removing the Old value that the apply added.
    CHECK(DescribeDifferences(before, s.Snapshot()).empty());
}
