// shell/options_dialog.cpp — TForm_Options: making, showing, the restart notice and the live settings
// over its controls (the pages' layout: options_layout.cpp).
#include "shell/options_dialog.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/translation.h"
#include "shell/module_page.h"
#include "shell/options_pages.h"
#include "shell/shell_services.h"
#include "shell/start_password.h"

TForm_Options* Form_Options = nullptr;

OptionsPlaces DefaultOptionsPlaces() {
    OptionsPlaces places;
    places.optionsKey = std::wstring(kProductKey) + L"\\Options";
    places.contextKey = std::wstring(kProductKey) + L"\\contextmenus";
    places.defragKey = L"SYSTEM\\CurrentControlSet\\Services\\DfSdkS";
    places.passwordKey = kStartPasswordKey;
    places.dataFolder = gProgramFolder + L"\\data";
    places.translationFolder = gProgramFolder + L"\\Translation";
    return places;
}

TForm_Options::TForm_Options(ShellServices* shell, OptionsPlaces places)
    : Form(nullptr, L"Form_Options"), shell_(shell), places_(std::move(places)) {
    SetCaption(L"Einstellungen");
    Border = BorderStyle::Dialog;
    MinimizeBox = false;
    MaximizeBox = false;
    Position = FormPosition::OwnerCenter;
    ShowBox = [this](const std::wstring& text, UINT icon) { Box(text, icon); };
    BuildPages();
    BuildNavigation();
    WireEvents();
    CaptureDesignedState();

    OnCreate = [this](Form&) {
        TranslateComponent(*this);
        if (!MESSAGE_SETTINGS.empty())
            SetCaption(MESSAGE_SETTINGS);
        const std::wstring warning = MessageOr(L"MESSAGE_OPTIONS_DEFRAGWARNING", L"");
        if (!warning.empty()) {
            HTMLabel_DEFRAG1_Warning.SetHTMLText(warning);
            HTMLabel_DEFRAG3_Warning.SetHTMLText(warning);
        }
        Label_DF_Dateiformate_DESC2.SetCaption(Label_DF_Dateiformate_DESC.Caption());
        // The drive list (a shell call per drive) waits for the first showing: the dialog is made at
        // every start for its settings, and a list without rows leaves the stored drives as they are.
        FillLanguageList();
        ShowCategory(0);
        SetDefragEnabled(false);  // until a showing over the defragmentation page
        LOAD_OPTIONS(false);
    };
}

TForm_Options::~TForm_Options() {
    if (Form_Options == this)
        Form_Options = nullptr;
    Destroy();
}

void TForm_Options::Box(const std::wstring& text, UINT icon) {
    MessageBoxExW(Handle(), text.c_str(), gProductTitle.c_str(), MB_OK | icon | MB_SETFOREGROUND | MB_TOPMOST,
                  0);
}

// The pictures (navigation bar, page and tab icons) are made when the window is first made: the
// dialog is created at every start for its settings, most runs never show it.
void TForm_Options::CreatingHandle() {
    Form::CreatingHandle();
    if (skinned_)
        return;
    skinned_ = true;
    ApplyStripe();
    ShowCategory(category_ < 0 ? 0 : category_);
    if (!drivesListed_) {  // shown without Execute, which lists them itself
        FillDriveList();
        LoadDriveChecks();
    }
}

void TForm_Options::ShowCategory(int index) {
    if (index < 0 || index >= static_cast<int>(kOptionsCategories.size()))
        return;
    category_ = index;
    for (size_t i = 0; i < naviButtons_.size(); ++i) {
        TDorranMouseImage3State& button = *naviButtons_[i];
        const bool chosen = static_cast<int>(i) == index;
        button.SetEnabled(!chosen);
        button.SetPicture(chosen ? button.Picture_Pressed() : button.Picture_Normal());
    }
    // Tab captions and images follow the pages; the image index is the page index.
    FillTabSetFromPages(AdvOfficeTabSet1, PageControl1,
                        kOptionsCategories[static_cast<size_t>(index)].Pages());
    AdvOfficeTabSet1.SetActiveTabIndex(0);  // the tab of the page shown, not the last category's
    PageControl1.SetActivePageIndex(kOptionsCategories[static_cast<size_t>(index)].pages[0]);
}

void TForm_Options::SetDefragEnabled(bool enabled) {
    CheckBox_BoottimeDefrag.SetEnabled(enabled);
    AdvSpinEdit_DEFRAG_IOGuardPercent.SetEnabled(enabled);
    for (Control* warning :
         std::initializer_list<Control*>{&Image_DEFRAG1_Warning, &Image_DEFRAG3_Warning,
                                         &HTMLabel_DEFRAG1_Warning, &HTMLabel_DEFRAG3_Warning})
        warning->SetVisible(!enabled);
}

void TForm_Options::ReadDefragEngineSettings() {
    if (!ReadDefragSettings)
        return;
    bool bootTime = false;
    int idle = 0;
    bool read = false;
    try {
        read = ReadDefragSettings(bootTime, idle);
    } catch (...) {
        DebugLog(L"options: the defragmentation engine's settings could not be read: " +
                 DescribeException(std::current_exception()));
    }
    if (!read)
        return;
    Old_BootTimeDefrag = bootTime;
    Old_IOGuardIdlePercentage = static_cast<std::uint32_t>(std::max(idle, 0));
    CheckBox_BoottimeDefrag.SetChecked(bootTime);
    AdvSpinEdit_DEFRAG_IOGuardPercent.SetValue(idle);
}

namespace {
std::wstring StoredChoice(HKEY root, const std::wstring& key, const wchar_t* name) {
    DWORD size = 0, type = REG_NONE;
    if (!RegGetValueInfo(root, key, name, size, type) || type != REG_SZ || size > 4096)
        return {};
    return RegReadString(root, key, name);
}
std::wstring RunningSkinName() {
    const size_t slash = gSkinFolder.find_last_of(L'\\');
    return slash == std::wstring::npos ? gSkinFolder : gSkinFolder.substr(slash + 1);
}
}  // namespace

// A new language or skin applies at the next start: the user is told once, after the OK that chose it.
void TForm_Options::TellRestartNeeded(const std::wstring& languageBefore, const std::wstring& skinBefore) {
    const std::wstring language = StoredChoice(places_.root, places_.optionsKey, L"ForceLanguage_LCID");
    const std::wstring skin = StoredChoice(places_.root, places_.optionsKey, L"UseSkin");
    const bool newLanguage = !language.empty() && language != languageBefore && language != gLanguageName;
    const bool newSkin = !skin.empty() && skin != skinBefore && skin != RunningSkinName();
    if (!newLanguage && !newSkin)
        return;
    const std::wstring text = !MESSAGEHTML_OPTIONS_SKINORLANG_CHANGED.empty()
                                  ? MESSAGEHTML_OPTIONS_SKINORLANG_CHANGED
                                  : MESSAGE_NEEDAPPRESTART;
    if (shell_)
        shell_->Show_Info(text);
    else
        ShowBox(text, MB_ICONINFORMATION);
}

bool TForm_Options::Execute(std::wstring_view currentModuleClass) {
    FillDriveList();  // drives attached or removed since the last showing
    LOAD_OPTIONS(false);
    const std::wstring upper = UpperCase(currentModuleClass);
    const int category = CategoryForModuleClass(upper);
    if (category >= 0)
        ShowCategory(category);
    else if (category_ >= 9)  // the hidden categories open only over their module
        ShowCategory(0);
    SetDefragEnabled(upper == L"TFORM_DEFRAG");
    ReadDefragEngineSettings();
    const std::wstring languageBefore = StoredChoice(places_.root, places_.optionsKey, L"ForceLanguage_LCID");
    const std::wstring skinBefore = StoredChoice(places_.root, places_.optionsKey, L"UseSkin");
    SetModalResult(kModalNone);
    const bool ok = ShowModal() == kModalOk;
    if (!ok) {
        LOAD_OPTIONS(false);  // nothing unconfirmed stays in the live settings
        ReadDefragEngineSettings();
        return false;
    }
    TellRestartNeeded(languageBefore, skinBefore);
    return true;
}

// --- Live settings ---

namespace {
template <class T>
T* Find(const Component& owner, std::wstring_view name) {
    return dynamic_cast<T*>(owner.FindComponent(name));
}
}  // namespace

bool TForm_Options::Checked(std::wstring_view controlName, bool builtIn) const {
    const CheckBox* box = Find<CheckBox>(*this, controlName);
    return box ? box->Checked() : builtIn;
}

bool TForm_Options::Enabled(std::wstring_view controlName) const {
    const Control* control = Find<Control>(*this, controlName);
    return control ? control->Enabled() : true;
}

int TForm_Options::SpinValue(std::wstring_view controlName, int builtIn) const {
    const SpinEdit* spin = Find<SpinEdit>(*this, controlName);
    return spin ? spin->Value() : builtIn;
}

std::wstring TForm_Options::EditText(std::wstring_view controlName, std::wstring_view builtIn) const {
    const Edit* edit = Find<Edit>(*this, controlName);
    return edit ? edit->Text() : std::wstring(builtIn);
}

void TForm_Options::SetChecked(std::wstring_view controlName, bool checked) {
    if (auto* radio = Find<RadioButton>(*this, controlName))
        radio->SetChecked(checked);
    else if (auto* box = Find<CheckBox>(*this, controlName))
        box->SetChecked(checked);
}
