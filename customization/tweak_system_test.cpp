// The tweaking page's settings made through the system: the boot options through bcdedit, the mouse,
// keyboard and window settings, hibernation and the desktop's shutdown script.
#include "customization/tweak_page_test_scene.h"

TEST_CASE("tweaking page: boot options through bcdedit, only the changed option's command, unknown answers") {
    // global is what the fake bcdedit answers to the /enum query of {globalsettings}; usable says
    // whether the two boot boxes must come up enabled.
    struct Case {
        const char* what;
        std::string global;
        bool usable;
    };
    // Only the English answer names custom:16000067 and is read; the German answer, with its own
    // headings and advancedoptions, must leave the boxes disabled, and the empty answer stands for
    // bcdedit not answering at all.
    const Case cases[] = {
        {"English answer", "identifier              {globalsettings}\r\ncustom:16000067         Yes\r\n",
         true},
        {"another language", "Bezeichner              {globalsettings}\r\nadvancedoptions         Ja\r\n",
         false},
        {"bcdedit missing", "", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TwScene s;
        std::vector<std::wstring> commands;
        TForm_TW& page = s.Open(602, L"", [&](TForm_TW& made) {
            // Every /enum call is answered from the case: the globalsettings query gets c.global,
            // any other query gets a {current} entry only when the case is usable; every other
            // call is recorded as a command and answers empty.
            made.RunBcdedit = [&](const std::wstring& arguments) -> std::string {
                if (arguments.starts_with(L"/enum"))
                    return arguments.find(L"globalsettings") != std::wstring::npos
                               ? c.global
                               : (c.usable ? "identifier              {current}\r\nbootmenupolicy          "
                                             "Standard\r\n"
                                           : "");
                commands.push_back(arguments);
                return {};
            };
        });
        auto* logo = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_Win8_bcdedit_bootlogo"));
        auto* legacy = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_Win8_bcdedit_legacybootmenu"));
        REQUIRE(logo);
        REQUIRE(legacy);
        CHECK(logo->Enabled() == c.usable);
        CHECK(legacy->Enabled() == c.usable);
        // IDYES answers the page's confirmation so that Apply goes on.
        s.shell.answer = IDYES;
        page.AdvGlowButton_ApplyClick();  // nothing changed: no command
        CHECK(commands.empty());
        // With the boxes disabled nothing can be changed, so the case ends here.
        if (!c.usable)
            continue;
        CHECK_FALSE(logo->Checked());  // "Yes" for custom:16000067 hides the logo
        // Checking the logo box changes only that option, so the only command expected is the
        // deletevalue of custom:16000067; the legacy boot-menu box is untouched and issues none.
        logo->SetChecked(true);
        page.AdvGlowButton_ApplyClick();
        CHECK(commands == std::vector<std::wstring>{L"/deletevalue {globalsettings} custom:16000067"});
    }
}

TEST_CASE(
    "tweaking page: mouse, keyboard and window settings set through the system, their profile values "
    "recorded first") {
    TwScene s;
    TForm_TW& page = s.Open(601);
    auto* caret = dynamic_cast<SpinEdit*>(page.FindComponent(L"AdvSpinEdit_CaretWidth"));
    auto* page_ = dynamic_cast<RadioButton*>(page.FindComponent(L"RadioButton_WheelScrollLines1"));
    auto* animate = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_MinAnimate"));
    REQUIRE(caret);
    REQUIRE(page_);
    REQUIRE(animate);
    // The values shown on opening come from the fake system's parameters: a caret width of 1 and
    // animation on.
    CHECK(caret->Value() == 1);
    CHECK(animate->Checked());
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();  // nothing changed: the system is not asked to set anything
    // parameterSets records every SPI set call in the order made, so an empty list means no call
    // at all.
    CHECK(s.parameterSets.empty());

    // The two profile values are written into the scratch registry so that the backup has them to
    // record before the system calls.
    const std::wstring desktop = s.data + L"\\HKCU\\Control Panel\\Desktop";
    RegWriteString(s.scratch.Root(), desktop, L"CaretWidth", L"1");
    RegWriteString(s.scratch.Root(), desktop + L"\\WindowMetrics", L"MinAnimate",
                   L"1");  // keys every profile has
    // The snapshot is taken before Apply so that restoring the backup can be compared with it
    // afterwards.
    const RegistrySnapshot before = s.Snapshot();
    caret->SetValue(4);
    page_->SetChecked(true);  // one screen at a time
    animate->SetChecked(false);
    page.AdvGlowButton_ApplyClick();
    // All three changes reach the system, in this order: wheel lines, caret width, animation.
    CHECK(s.parameterSets == std::vector<UINT>{SPI_SETWHEELSCROLLLINES, SPI_SETCARETWIDTH, SPI_SETANIMATION});
    CHECK(s.parameters[SPI_SETCARETWIDTH] == 4);
    // Scrolling one screen at a time is sent as WHEEL_PAGESCROLL rather than a line count.
    CHECK(s.parameters[SPI_SETWHEELSCROLLLINES] == WHEEL_PAGESCROLL);
    CHECK(s.parameters[SPI_SETANIMATION] == 0);
    // The fake system does not write the profile; the backup holds its values as they were.
    const std::string backup = ReadTestFile(page.LastBackupFile);
    const std::wstring name = L"CaretWidth";
    // The backup keeps value names as UTF-16LE, so the search looks for the name's raw wide bytes,
    // two per character.
    CHECK(backup.find(std::string(reinterpret_cast<const char*>(name.data()), name.size() * 2)) !=
          std::string::npos);
    std::wstring why;
    CHECK(s.RestoreLast(why));
    // Restoring must bring the registry back to the snapshot with no difference at all.
    CHECK(DescribeDifferences(before, s.Snapshot()).empty());
}

TEST_CASE("tweaking page: hibernation is switched only when its box changed") {
    TwScene s;
    TForm_TW& page = s.Open(601);
    auto* box = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_Ruhezustand"));
    REQUIRE(box);
    CHECK(box->Checked());
    s.shell.answer = IDYES;
    // Neither an unchanged Apply nor setting the defaults switches hibernation while the box keeps
    // its state.
    page.AdvGlowButton_ApplyClick();
    page.AdvToolBarButton_SetToDefaultsClick();
    CHECK(s.hibernationSwitches.empty());
    box->SetChecked(false);
    page.AdvGlowButton_ApplyClick();
    // Unchecking the box switches hibernation off once.
    CHECK(s.hibernationSwitches == std::vector<bool>{false});
    // A second Apply with no further change must not switch again, so the list still holds one
    // entry.
    page.AdvGlowButton_ApplyClick();
    CHECK(s.hibernationSwitches.size() == 1);
}

TEST_CASE("tweaking page: the shutdown script is written once and never over another file") {
    TwScene s;
    TForm_TW& page = s.Open(602);
    // The script goes to the scene's temporary folder instead of the real desktop.
    page.ShutdownScriptFolder = s.temp.Path();
    auto* create = dynamic_cast<Button*>(page.FindComponent(L"Button_Win8_ShutdownWindows"));
    REQUIRE(create);
    CHECK(create->Enabled());
    // The name is given without extension; the page writes it as Aus.vbs with the shutdown call in
    // it.
    CHECK(page.CreateShutdownScript(L"Aus"));
    CHECK(ReadTestFile(s.temp.File(L"Aus.vbs")).find("objshell.ShutdownWindows\r\n") != std::string::npos);
    // A successful write is reported through exactly one info message.
    CHECK(s.shell.infos.size() == 1);
    REQUIRE(WriteTestFile(s.temp.File(L"Mine.vbs"), "keep"));
    // An existing file of that name is left as it was and the call reports failure.
    CHECK_FALSE(page.CreateShutdownScript(L"Mine"));
    CHECK(ReadTestFile(s.temp.File(L"Mine.vbs")) == "keep");
    // A name that steps out of the folder is refused as well.
    CHECK_FALSE(page.CreateShutdownScript(L"..\\up"));
    // Each of the two refusals shows one warning.
    CHECK(s.shell.warnings.size() == 2);
}
