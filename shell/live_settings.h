// shell/live_settings.h — the program's current settings as the modules read them. The options dialog
// holds them in its controls (one control per setting, named after its registry value); a module asks
// by that control name and gives the built-in default of the control, which answers while no dialog
// exists or the control is unknown.
#pragma once

#include <string>
#include <string_view>

class LiveSettings {
public:
    virtual ~LiveSettings() = default;
    // A check box or one option button of a group.
    [[nodiscard]] virtual bool Checked(std::wstring_view controlName, bool builtIn) const = 0;
    // Whether the control can be used (some options are greyed out on some systems).
    [[nodiscard]] virtual bool Enabled(std::wstring_view controlName) const = 0;
    // A spin edit.
    [[nodiscard]] virtual int SpinValue(std::wstring_view controlName, int builtIn) const = 0;
    // An edit's text.
    [[nodiscard]] virtual std::wstring EditText(std::wstring_view controlName,
                                                std::wstring_view builtIn) const = 0;
    // Sets a check box (the pages uncheck the browser warning boxes when asked not to warn again); the
    // dialog writes it back with the others.
    virtual void SetChecked(std::wstring_view controlName, bool checked) = 0;
};

// The built-in defaults only: what the modules see without an options dialog (tests, the export).
class BuiltInSettings final : public LiveSettings {
public:
    bool Checked(std::wstring_view, bool builtIn) const override { return builtIn; }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    void SetChecked(std::wstring_view, bool) override {}
};
