// customization/tweak_shell_keys.cpp — the tweaking page's settings that are keys of the shell written
// by hand: the folders' "command prompt here" verb, the "pin to Start" verb for every file type, the
// video preview handler and the bitmap icons.
#include <windows.h>

#include "core/backup_journal.h"
#include "core/registry.h"
#include "customization/setting_rows_win.h"
#include "customization/tweak_page.h"

namespace {

const wchar_t kPromptCaption[] = L"Commandprompt from here";
// "/d" also changes the drive when the folder is on another one.
const wchar_t kPromptCommand[] = L"cmd.exe /k cd /d \"%1\"";

}  // namespace

// The folders' command prompt verb (sheet 23).
void TForm_TW::BuildCommandPrompt() {
    // The location is kept in a member so that read and apply, which run later, both work on the
    // same verb key under the classes root.
    CommandPromptKey = {RowRoot::ClassesRoot, L"Directory\\shell\\CommandPrompt", L""};
    CheckBox& prompt = Make<CheckBox>(L"CheckBox_CommandPrompt", sheetParts_[23].box);
    prompt.Tag = 1;
    prompt.SetCaption(
        L"Kontextmenü von Ordnern soll zusätzlich die Option \"Eingabeaufforderung von hier\" enthalten");
    prompt.SetBounds(16, sheetParts_[23].nextTop, kSheetInnerWidth, 20);
    sheetParts_[23].nextTop += 24;
    Extra command;
    // The verb counts as present only when its "\Command" subkey has a non-empty default value. An
    // empty or missing command reads as unchecked. promptRead_ keeps this state so that changed
    // and apply can compare the box against it.
    command.read = [this, &prompt](bool defaults) {
        if (defaults)
            return;  // Windows has no such verb of its own to go back to: the box stays as read
        const HKEY root = RowRootKey(CommandPromptKey.root);
        promptRead_ = !RegReadString(root, CommandPromptKey.key + L"\\Command", L"").empty();
        prompt.SetChecked(promptRead_);
    };
    // This reports a change only while the box differs from the state last read or applied.
    command.changed = [this, &prompt] { return prompt.Checked() != promptRead_; };
    // Apply does nothing and succeeds when the box matches promptRead_. Otherwise it records the
    // key and its parents first, and a failed backup returns false before anything is written.
    command.apply = [this, &prompt](const std::wstring& regFile) {
        if (prompt.Checked() == promptRead_)
            return true;
        const HKEY root = RowRootKey(CommandPromptKey.root);
        const std::wstring& key = CommandPromptKey.key;
        if (!BackupKeyWithParents(CommandPromptKey.root, key, regFile))
            return false;
        // The key is removed whatever the box says. When the box is checked, the caption and the
        // command are then written again under it.
        RegDeleteKey(root, key);
        bool ok = true;
        if (prompt.Checked())
            ok = RegWriteString(root, key, L"", kPromptCaption) &&
                 RegWriteString(root, key + L"\\Command", L"", kPromptCommand);
        // The read state follows the box even when a write failed. The failure shows only in the
        // returned ok.
        promptRead_ = prompt.Checked();
        return ok;
    };
    extras_.push_back(std::move(command));
}

void TForm_TW::BuildPinToStart() {
    // The target verb sits under "*", so it applies to every file type. The model is the programs'
    // own verb, and its texts and DelegateExecute are copied from there.
    PinToStartKey = {RowRoot::ClassesRoot, L"*\\shell\\pintostartscreen", L""};
    PinToStartModel = {RowRoot::ClassesRoot, L"exefile\\shell\\pintostartscreen", L""};
    SheetParts& sheet = sheetParts_[47];
    CheckBox& box = Make<CheckBox>(L"CheckBox_Win8_PintoStartScreen", sheet.box);
    box.Tag = 1;
    box.SetCaption(L"An \"Start\" anheften für alle Dateitypen anbieten");
    box.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 24;
    Extra pin;
    pin.read = [this, &box](bool defaults) {
        // The box is enabled only from kWin8 on. With defaults, an enabled box is unchecked, while
        // a disabled one keeps whatever it showed.
        box.SetEnabled(WindowsVersion >= kWin8);
        if (defaults) {
            if (box.Enabled())
                box.SetChecked(false);
            return;
        }
        HKEY root = nullptr;
        std::wstring key;
        ResolveRowLocation(PinToStartKey, root, key);
        // The verb counts as installed when its "\command" subkey has a DelegateExecute value.
        // Below kWin8, pinRead_ is false whatever the registry holds.
        pinRead_ = box.Enabled() && RegValueExists(root, key + L"\\command", L"DelegateExecute");
        box.SetChecked(pinRead_);
    };
    // A disabled box never reports a change.
    pin.changed = [this, &box] { return box.Enabled() && box.Checked() != pinRead_; };
    pin.apply = [this, &box](const std::wstring& regFile) {
        HKEY root = nullptr, modelRoot = nullptr;
        std::wstring key, model;
        ResolveRowLocation(PinToStartKey, root, key);
        ResolveRowLocation(PinToStartModel, modelRoot, model);
        // The backup takes the row as declared, while the writes below use the location resolved
        // from it. Both branches come after the backup, so unpinning is recorded too.
        if (!BackupKeyWithParents(PinToStartKey.root, PinToStartKey.key, regFile))
            return false;
        // pinRead_ follows the box before any write, so a write that fails later still leaves the
        // box counted as applied.
        pinRead_ = box.Checked();
        if (!box.Checked())
            return RegDeleteKey(root, key);
        // The verb as Windows has it for programs, with its own texts where they are missing.
        auto modelText = [&](const std::wstring& subKey, const wchar_t* name, const wchar_t* fallback) {
            const std::wstring text = RegReadString(modelRoot, model + subKey, name);
            return text.empty() ? std::wstring(fallback) : text;
        };
        // The && chain stops at the first failed write, so the values after it are not written and
        // false is returned.
        return RegWriteString(root, key, L"Description",
                              modelText(L"", L"Description", L"@shell32.dll,-51202")) &&
               RegWriteString(root, key, L"MUIVerb", modelText(L"", L"MUIVerb", L"@shell32.dll,-51201")) &&
               RegWriteString(root, key, L"MultiSelectModel", L"Single") &&
               RegWriteString(root, key, L"NeverDefault", L"") &&
               RegWriteString(
                   root, key + L"\\command", L"DelegateExecute",
                   modelText(L"\\command", L"DelegateExecute", L"{470C0EBD-5D73-4d58-9CED-E91E22E23282}"));
    };
    extras_.push_back(std::move(pin));
}

namespace {

const wchar_t kVideoPreview[] = L"{87D62D94-71B3-4b9a-9489-5FE6850DC73E}";

// Below appends relative under base and adds a backslash only when base does not already end in
// one. For example, "Classes" or "Classes\" with ".bmp" both give "Classes\.bmp", and an empty
// base gives ".bmp" alone.
std::wstring Below(const std::wstring& base, const std::wstring& relative) {
    if (base.empty())
        return relative;
    return base.back() == L'\\' ? base + relative : base + L"\\" + relative;
}

}  // namespace

void TForm_TW::BuildClassSettings() {
    // The empty key names the classes root itself. Each read and apply resolves it and builds its
    // paths with Below.
    ClassesKey = {RowRoot::ClassesRoot, L"", L""};
    SheetParts& sheet = sheetParts_[19];
    CheckBox& video = Make<CheckBox>(L"CheckBox_AVI_CX8", sheet.box);
    video.Tag = 1;
    video.SetCaption(L"Bei Video-Dateien Preview-Informationen einblenden");
    video.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 24;
    CheckBox& picture = Make<CheckBox>(L"CheckBox_PaintPicture", sheet.box);
    picture.Tag = 1;
    picture.SetCaption(L"Inhalt von BMP-Bilddateien als Dateisymbol verwenden (kann Explorer verlangsamen)");
    picture.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 24;

    // The video preview handler: switched off by moving its class key aside under a "-" name.
    Extra preview;
    // With defaults the box is checked only if it is enabled, so a machine without the handler
    // keeps its box as it was.
    preview.read = [this, &video](bool defaults) {
        if (defaults) {
            if (video.Enabled())
                video.SetChecked(true);
            return;
        }
        HKEY root = nullptr;
        std::wstring classes;
        ResolveRowLocation(ClassesKey, root, classes);
        // Here parent ends in a backslash and the handler's name is appended directly. Apply
        // builds its parent without one, because RegRenameKey takes the parent and the two child
        // names separately.
        const std::wstring parent = Below(classes, L"CLSID\\");
        videoRead_ = RegKeyExists(root, parent + kVideoPreview);
        // Without the handler in either place there is nothing to switch.
        video.SetEnabled(videoRead_ || RegKeyExists(root, parent + L"-" + kVideoPreview));
        video.SetChecked(videoRead_);
    };
    preview.changed = [this, &video] { return video.Enabled() && video.Checked() != videoRead_; };
    preview.apply = [this, &video](const std::wstring& regFile) {
        HKEY root = nullptr;
        std::wstring classes;
        ResolveRowLocation(ClassesKey, root, classes);
        const std::wstring parent = Below(classes, L"CLSID");
        const std::wstring on = kVideoPreview, off = std::wstring(L"-") + kVideoPreview;
        // Both names are recorded before the rename, and either of them may be absent at this
        // point.
        if (!BackupRegistryKey(root, parent + L"\\" + on, regFile) ||
            !BackupRegistryKey(root, parent + L"\\" + off, regFile))
            return false;
        // Checking renames the "-" key back to the handler's name, and unchecking does the
        // reverse. videoRead_ changes only on success, so a failed rename still shows as a pending
        // change.
        const bool moved =
            video.Checked() ? RegRenameKey(root, parent, off, on) : RegRenameKey(root, parent, on, off);
        if (moved)
            videoRead_ = video.Checked();
        return moved;
    };
    extras_.push_back(std::move(preview));

    // Bitmaps drawn as their own icons: the class's icon becomes "%1", the old one kept in "Old".
    Extra icons;
    icons.read = [this, &picture](bool defaults) {
        if (defaults) {
            picture.SetChecked(false);
            return;
        }
        HKEY root = nullptr;
        std::wstring classes;
        ResolveRowLocation(ClassesKey, root, classes);
        // The default value of ".bmp" names the class whose DefaultIcon is read. In the test it is
        // "Paint.Picture".
        const std::wstring type = RegReadString(root, Below(classes, L".bmp"), L"");
        // Without a class for ".bmp" the box is disabled and reads unchecked.
        picture.SetEnabled(!type.empty());
        pictureRead_ =
            !type.empty() && RegReadString(root, Below(classes, type + L"\\DefaultIcon"), L"") == L"%1";
        picture.SetChecked(pictureRead_);
    };
    icons.changed = [this, &picture] { return picture.Enabled() && picture.Checked() != pictureRead_; };
    icons.apply = [this, &picture](const std::wstring& regFile) {
        HKEY root = nullptr;
        std::wstring classes;
        ResolveRowLocation(ClassesKey, root, classes);
        const std::wstring type = RegReadString(root, Below(classes, L".bmp"), L"");
        if (type.empty())
            return false;
        const std::wstring key = Below(classes, type + L"\\DefaultIcon");
        // Both values are recorded one by one, so the undo also removes an "Old" added here.
        if (!BackupRegistryValue(root, key, L"", regFile) || !BackupRegistryValue(root, key, L"Old", regFile))
            return false;
        // The current icon is read after both values have been recorded.
        const std::wstring current = RegReadString(root, key, L"");
        bool ok = true;
        // Old is written only when the icon is not already "%1", so applying twice never
        // overwrites Old with "%1". For example, "imageres.dll,-70" moves into Old and the default
        // becomes "%1".
        if (picture.Checked() && current != L"%1") {
            ok = RegWriteString(root, key, L"Old", current) && RegWriteString(root, key, L"", L"%1");
        } else if (!picture.Checked() && RegValueExists(root, key, L"Old")) {
            ok = RegWriteString(root, key, L"", RegReadString(root, key, L"Old")) &&
                 RegDeleteValue(root, key, L"Old");
        }
        // pictureRead_ follows the box even when a write failed. The failure is reported only by
        // ok.
        pictureRead_ = picture.Checked();
        return ok;
    };
    extras_.push_back(std::move(icons));
}
