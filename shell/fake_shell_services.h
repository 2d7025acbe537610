// shell/fake_shell_services.h — a ShellServices for tests of pages: records what a page asked for and
// answers questions with a set answer. No windows of its own.
#pragma once

#include <string>
#include <vector>

#include "shell/live_settings.h"
#include "shell/shell_services.h"

// Each request is appended as text to `requests` in call order, so a test can compare the whole
// sequence.
class FakeShellServices : public ShellServices {
public:
    void ShowMainmenu() override { requests.push_back(L"mainmenu"); }
    void ChangeModule(std::wstring_view className, bool) override { requests.emplace_back(className); }
    void ShowExistingPage(Form&, bool) override { requests.push_back(L"existing"); }
    // `locked` mirrors the latest call, and `lockChanges` keeps every enable value passed, in
    // order.
    void EnableDisable_Modulwechsel(bool enable) override {
        locked = !enable;
        lockChanges.push_back(enable);
    }
    // Every question is recorded and answered with `answer`, which is 6 unless a test sets it.
    int AskYesOrNo(const std::wstring& text, int) override {
        questions.push_back(text);
        return answer;
    }
    int AskYesOrNo_Custom(const std::wstring& text, const std::wstring&, int, int, bool, bool&) override {
        questions.push_back(text);
        return answer;
    }
    void Show_Info(const std::wstring& text) override { infos.push_back(text); }
    void Show_Warning(const std::wstring& text) override { warnings.push_back(text); }
    void Show_Error(const std::wstring& text) override { errors.push_back(text); }
    // Custom messages are recorded in `infos`, together with plain information texts.
    void Show_CustomMessage(const std::wstring& text, int) override { infos.push_back(text); }
    void Show_Reboot_Hinweis() override { infos.push_back(L"reboot"); }
    // Gives "Module <key>", so a test can predict the name a page shows.
    std::wstring GetModuleName(std::wstring_view key) override { return L"Module " + std::wstring(key); }
    void OpenModule(std::wstring_view key) override { requests.push_back(L"open " + std::wstring(key)); }
    LiveSettings& Settings() override { return settings; }
    void OpenOptions() override { requests.push_back(L"options"); }
    // Only stored; a test calls `optionsChanged` itself to act as the options changing.
    void SetCurrentModuleForm_OnOptionsChanged(std::function<void()> handler) override {
        optionsChanged = std::move(handler);
    }
    void SetLastHelpKeyword(std::wstring_view keyword) override { helpKeyword = keyword; }
    // No page is ever kept and there is no main window, so pages see null for both.
    Form* KeptPage(std::wstring_view, bool) override { return nullptr; }
    HWND MainWindowHandle() override { return nullptr; }

    int answer = 6;
    bool locked = false;
    std::vector<bool> lockChanges;
    std::vector<std::wstring> requests, questions, infos, warnings, errors;
    std::wstring helpKeyword;
    std::function<void()> optionsChanged;
    // The settings object that Settings() hands to pages, held by the fake itself.
    BuiltInSettings settings;
};
