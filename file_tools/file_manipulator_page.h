// file_tools/file_manipulator_page.h — TForm_FM, the file manipulator's page: four pages chosen by
// the picture buttons on the left (split, join, encrypt, decrypt) and a working page with the
// progress while Start runs the chosen one. Every run leaves its originals untouched; a failed or
// stopped run leaves nothing half-written (the engines see to that), and replacing a file asks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_tools/file_crypt.h"
#include "file_tools/file_split.h"
#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/page_control.h"
#include "platform/rich_controls/panels.h"
#include "platform/rich_controls/progress_bars.h"
#include "shell/module_page.h"

class TForm_FM : public ModulePage {
public:
    // `core` replaces the real drive and recycle-bin routines in tests.
    explicit TForm_FM(ShellServices* shell);
    TForm_FM(ShellServices* shell, CoreFileRoutines core);
    ~TForm_FM() override;

    // Page indexes of PageControl1.
    enum : int {
        kPageSplit = 0,
        kPageJoin = 1,
        kPageWorking = 2,
        kPageCrypt = 3,
        kPageDecrypt = 4
    };

    // --- handlers
    void DorranMouseImage3State1Click(TDorranMouseImage3State& sender);
    void AdvGlowButton_StartClick();
    void AdvGlowButton_AbortClick();
    void AdvFileNameEdit_JoinChange();
    void VeskThreadTimer_ContextCheckTimer();
    void DO_SPLIT();
    void DO_JOIN();
    void DO_CRYPT();
    void DO_DECRYPT();

    // The piece size of the chosen button (bytes).
    [[nodiscard]] std::int64_t PieceSize() const;
    // The page of the disabled selector (the selected one), -1 during a run.
    [[nodiscard]] int SelectedPage() const;

    // The start switch and its file (from the command line; tests set them).
    std::vector<std::wstring> StartArguments;
    // The stub of self-decrypting programs (EXEDecrypt.exe in the program folder).
    std::wstring StubPath;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    GlowButton AdvGlowButton_Start{this, L"AdvGlowButton_Start"};
    GlowButton AdvGlowButton_Abort{this, L"AdvGlowButton_Abort"};
    Panel Panel_Navi{this, L"Panel_Navi"};
    Image Image_Navi_Back{this, L"Image_Navi_Back"};
    TDorranMouseImage3State DorranMouseImage3State1{this, L"DorranMouseImage3State1"};
    TDorranMouseImage3State DorranMouseImage3State2{this, L"DorranMouseImage3State2"};
    TDorranMouseImage3State DorranMouseImage3State3{this, L"DorranMouseImage3State3"};
    TDorranMouseImage3State DorranMouseImage3State4{this, L"DorranMouseImage3State4"};
    PageControl PageControl1{this, L"PageControl1"};
    TabSheet TabSheet1{this, L"TabSheet1"};
    TabSheet TabSheet2{this, L"TabSheet2"};
    TabSheet TabSheet3{this, L"TabSheet3"};
    TabSheet TabSheet4{this, L"TabSheet4"};
    TabSheet TabSheet5{this, L"TabSheet5"};
    // Split
    Image Image_Split{this, L"Image_Split"};
    HtmlLabel HTMLabel_Split{this, L"HTMLabel_Split"};
    Label Label_Split_File{this, L"Label_Split_File"};
    Edit AdvFileNameEdit_Split{this, L"AdvFileNameEdit_Split"};
    Button Button_Split_File{this, L"Button_Split_File"};
    Label Label_Split_Folder{this, L"Label_Split_Folder"};
    Edit AdvDirectoryEdit_Split{this, L"AdvDirectoryEdit_Split"};
    Button Button_Split_Folder{this, L"Button_Split_Folder"};
    RadioButton RadioButton_SplitDISK{this, L"RadioButton_SplitDISK"};
    RadioButton RadioButton_Split100{this, L"RadioButton_Split100"};
    RadioButton RadioButton_Split650{this, L"RadioButton_Split650"};
    RadioButton RadioButton_Split700{this, L"RadioButton_Split700"};
    RadioButton RadioButton_SplitUSER{this, L"RadioButton_SplitUSER"};
    SpinEdit SpinEdit_KB{this, L"SpinEdit_KB"};
    Label Label_KB{this, L"Label_KB"};
    // Join
    Image Image_Join{this, L"Image_Join"};
    HtmlLabel HTMLabel_Join{this, L"HTMLabel_Join"};
    Label Label_Join_File{this, L"Label_Join_File"};
    Edit AdvFileNameEdit_Join{this, L"AdvFileNameEdit_Join"};
    Button Button_Join_File{this, L"Button_Join_File"};
    Label Label_Join_Folder{this, L"Label_Join_Folder"};
    Edit AdvDirectoryEdit_Join{this, L"AdvDirectoryEdit_Join"};
    Button Button_Join_Folder{this, L"Button_Join_Folder"};
    HtmlLabel HTMLabel_Join_Info{this, L"HTMLabel_Join_Info"};
    // Working
    Image Image_Working{this, L"Image_Working"};
    HtmlLabel HTMLabel_Working{this, L"HTMLabel_Working"};
    AdvProgressBar ProgressBar1{this, L"ProgressBar1"};
    // Encrypt
    Image Image_Crypt{this, L"Image_Crypt"};
    HtmlLabel HTMLabel_Crypt{this, L"HTMLabel_Crypt"};
    Label Label_Crypt_File{this, L"Label_Crypt_File"};
    Edit AdvFileNameEdit_Crypt{this, L"AdvFileNameEdit_Crypt"};
    Button Button_Crypt_File{this, L"Button_Crypt_File"};
    Label Label_Crypt_Passwort{this, L"Label_Crypt_Passwort"};
    Edit Edit_Crypt_Passwort{this, L"Edit_Crypt_Passwort"};
    Label Label_Crypt_Passwort2{this, L"Label_Crypt_Passwort2"};
    Edit Edit_Crypt_Passwort2{this, L"Edit_Crypt_Passwort2"};
    CheckBox CheckBox_CreateEXE{this, L"CheckBox_CreateEXE"};
    CheckBox CheckBox_DeleteOrginal{this, L"CheckBox_DeleteOrginal"};
    // Decrypt
    Image Image_Decrypt{this, L"Image_Decrypt"};
    HtmlLabel HTMLabel_Decrypt{this, L"HTMLabel_Decrypt"};
    Label Label_Decrypt_File{this, L"Label_Decrypt_File"};
    Edit AdvFileNameEdit_Decrypt{this, L"AdvFileNameEdit_Decrypt"};
    Button Button_Decrypt_File{this, L"Button_Decrypt_File"};
    Label Label_Decrypt_Passwort{this, L"Label_Decrypt_Passwort"};
    Edit Edit_Decrypt{this, L"Edit_Decrypt"};
    TVeskThreadTimer VeskThreadTimer_ContextCheck{this, L"VeskThreadTimer_ContextCheck"};
    ImageList PngImageList_32{32, 32};

    // The join state of the chosen piece.
    std::wstring JOIN_ORGFILE;
    std::int64_t JOIN_FILECOUNT = -1;
    std::int64_t JOIN_ORGSIZE = -1;

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void SetActionsEnabled(bool enabled) override;
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override;

private:
    void Build();
    void BuildSplitPage();
    void BuildJoinPage();
    void BuildWorkingPage();
    void BuildCryptPages();
    TDorranMouseImage3State& SelectorOf(int page);
    // Runs one operation with the working page shown; the question before replacing a file asks
    // `replaceQuestion`.
    void RunOnWorkingPage(int page,
                          const std::wstring& replaceQuestion,
                          const std::function<void(const FileToolHooks& hooks)>& operation);
    void BrowseFile(Edit& edit);
    void BrowseFolder(Edit& edit);
    // A path edit at `top` with its caption over it and its "..." button, which chooses into the edit.
    void PlacePathChooser(Label& label,
                          const wchar_t* caption,
                          Edit& edit,
                          Button& browse,
                          WinControl* parent,
                          int top,
                          void (TForm_FM::*choose)(Edit&));

    CoreFileRoutines core_;
    JoinInfo join_;
    bool shownOnce_ = false;
    int runningPage_ = -1;
    std::vector<Bitmap32> selectorNormal_, selectorPressed_;
};
