// customization/file_associator_page.h — TForm_FA, the file associator's page: every registered file
// type with its description and command, filtered by groups of extensions, a search text or broken
// types only; the selected type explained; a type's command line and icon edited in TForm_FA_Edit,
// types marked for removal or taken back, and all changes applied after their keys were backed up.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "customization/file_associator.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/info_bar.h"
#include "shell/module_page.h"

struct FileAssociatorPageSetup {
    ClassesPlace place;
    std::wstring backupFolder;  // empty: <program folder>\Backups
};

// Where the icon picker opens for the dialog's texts: the file named by the icon text (a "file,index"
// location is split, variables expanded) when it exists, else the command's program, else
// "shell32.dll"; with the index to show first.
struct IconPickerStart {
    std::wstring file;
    int index = 0;
};
[[nodiscard]] IconPickerStart IconPickerStartFor(const std::wstring& iconText, const std::wstring& command);

class TForm_FA_Edit : public Form {
public:
    TForm_FA_Edit();
    ~TForm_FA_Edit() override;
    std::wstring_view Kind() const override { return L"TForm_FA_Edit"; }

    void Button_CommandClick();
    void Button_IconClick();

    bool OK = false;
    // The shell's icon picker: file and index in, true when the user confirmed (tests replace it).
    std::function<bool(std::wstring& file, int& index)> PickIcon;

    Image Image_Icon{this, L"Image_Icon"};
    Label Label_Endung{this, L"Label_Endung"};
    Label Label_Format{this, L"Label_Format"};
    Label Label_CommandDESC{this, L"Label_CommandDESC"};
    Edit Edit_Command{this, L"Edit_Command"};
    Button Button_Command{this, L"Button_Command"};
    HtmlLabel HTMLabel_Icon{this, L"HTMLabel_Icon"};
    Edit Edit_IconFile{this, L"Edit_IconFile"};
    Button Button_Icon{this, L"Button_Icon"};
    Button Button_Ok{this, L"Button_Ok"};
    Button Button_Cancel{this, L"Button_Cancel"};
};

class TForm_FA : public ModulePage {
public:
    explicit TForm_FA(ShellServices* shell, FileAssociatorPageSetup setup = {});
    ~TForm_FA() override;

    void VeskThreadTimer_StarterTimer();
    void AdvToolBarButton_RefreshClick();
    void Refresh_Displays();
    void ComboBox_FilterChange();
    void Apply_Filter();
    void VirtualDrawTree_FAChange();
    void AdvGlowButton_EditClick();
    void AdvGlowButton_DeleteClick();
    void AdvGlowButton_ReverseClick();
    void AdvGlowButton_ApplyClick();
    void AdvGlowButton_MainmenuClick();
    void AdvGlowButton_OptionsClick();
    // Points the page at another classes place (the gallery's scene); the next refresh reads it.
    void UseSetup(FileAssociatorPageSetup setup);

    // The edit dialog for a row: the new command and icon text, or nothing when cancelled. Tests
    // replace it; the default shows TForm_FA_Edit.
    struct EditResult {
        std::wstring command;
        std::wstring iconFile;
    };
    std::function<std::optional<EditResult>(const TTreeData_FA& row)> AskEdit;
    bool AutoStart = true;

    TFileAssociator::Model Rows;
    std::optional<TFileAssociator> FA;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvGlowButton_Apply{this, L"AdvGlowButton_Apply"};
    GlowButton AdvGlowButton_Reverse{this, L"AdvGlowButton_Reverse"};
    GlowButton AdvGlowButton_Edit{this, L"AdvGlowButton_Edit"};
    GlowButton AdvGlowButton_Delete{this, L"AdvGlowButton_Delete"};
    GlowButton AdvGlowButton_Repair{this, L"AdvGlowButton_Repair"};
    ComboBox ComboBoxEx_Filter{this, L"ComboBoxEx_Filter"};
    Edit CurvyEdit_Filter{this, L"CurvyEdit_Filter"};
    Image Image_Search{this, L"Image_Search"};
    TreeListView VirtualDrawTree_FA{this, L"VirtualDrawTree_FA"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Image Image_Status_Total{this, L"Image_Status_Total"};
    Label Label_DESC1{this, L"Label_DESC1"};
    Label Label_FA_Total{this, L"Label_FA_Total"};
    Image Image_Status_Defekt{this, L"Image_Status_Defekt"};
    Label Label_DESC2{this, L"Label_DESC2"};
    Label Label_FA_Defekt{this, L"Label_FA_Defekt"};
    Image Image_Status_Changes{this, L"Image_Status_Changes"};
    Label Label_DESC3{this, L"Label_DESC3"};
    Label Label_FA_Changes{this, L"Label_FA_Changes"};
    TVeskThreadTimer VeskThreadTimer_Starter{this, L"VeskThreadTimer_Starter"};
    ImageList PngImageList_32{32, 32};
    ImageList ImageList_Icons{16, 16};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void OptionsChanged() override;

private:
    void Build();
    void DrawCell(TreeCellPaint& paint);
    int IconOf(const std::wstring& file, int index, const std::wstring& extension);
    TFileAssociator::Node* Selected() const;
    void SetReading(bool reading);

    FileAssociatorPageSetup setup_;
    std::map<std::pair<std::wstring, int>, int> icons_;  // each icon extracted once, not at every paint
    StatusWithPicture status_{Image_InfoBar, HTMLabel_Status};
};
