/*
 * Builds and runs a system information page. Build lays out a toolbar, a column of five navigation
 * buttons, a tab set and a page control whose sheets are created from the SiSheets() specs, and it
 * registers every named control in controls_ and every list model in models_. The first show arms
 * a timer that starts a reading. AdvToolBarButton_RefreshClick runs two reader threads, merges
 * their SiReading results and passes them to ApplyReading, which pushes texts, rows, chart values,
 * visibility and check states into controls by name. The combo boxes and the disk tree later
 * rebuild their detail texts from the stored last_ reading. CreateReport reads texts and rows back
 * out by name, steps through every drive and writes report.html into ReportFolder.
 */
#include "analysis/system_information_page.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "analysis/si_layout.h"
#include "analysis/si_report.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/application.h"
#include "shell/shell_services.h"

namespace {

// Layout sizes shared by Build and BuildSheet. A sheet's usable height is 491 - 70 - 26 = 395 and
// its width is 826 - 181 = 645.
constexpr int kToolBarHeight = 70;
constexpr int kNaviWidth = 181;
constexpr int kTabHeight = 26;
constexpr int kRowHeight = 20;
constexpr int kDescWidth = 170;

// Only the first match is replaced, and a missing match leaves the text unchanged. For example, "a
// %1 %1" with "%1" replaced by "x" gives "a x %1". The text is taken by value, so the caller's
// string is not changed.
std::wstring ReplaceFirst(std::wstring text, std::wstring_view what, const std::wstring& with) {
    if (std::size_t at = text.find(what); at != std::wstring::npos)
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

struct TForm_SI::Sheet {
    explicit Sheet(TForm_SI* page, const SiSheet& spec)
        : tab(page, spec.name),
          picture(page, std::wstring(L"Image_") + (spec.name + 9)),
          header(page, spec.header) {}
    TabSheet tab;
    Image picture;
    HtmlLabel header;
    // Stripe cell index that ApplyStripeIcons uses for both the 16-pixel tab image and the
    // 48-pixel sheet picture.
    int pictureCell = 0;
};

TForm_SI::TForm_SI(ShellServices* shell) : ModulePage(shell, L"Form_SI") {
    ReportFolder = gUserTempFolder;
    Build();
    // Selecting the first navigation button on create fills the tab set with category 0's sheets
    // before anything is shown.
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        DorranMouseImage3State1Click(DorranMouseImage3State1);
    };
}

TForm_SI::~TForm_SI() {
    // Stops the timer so a pending tick cannot call the refresh handler, which captures this page,
    // while the page is being torn down.
    VeskThreadTimer1.Enabled = false;
}

void TForm_SI::Build() {
    SetClientSize(826, 491);
    PageHelpKeyword = L"SI";
    ControlBar = &AdvPanel_ControlBar;

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    // The array order gives each button its index in PngImageList_32 (0 to 3), and this must match
    // the order of the four cells that ApplyStripeIcons adds. Only buttons with a built-in caption
    // get Tag 1, the mark used for translated captions. Mainmenu and Options receive their
    // captions from messages in OnCreate.
    const std::pair<GlowButton*, const wchar_t*> buttons[] = {{&AdvGlowButton_Mainmenu, L""},
                                                              {&AdvGlowButton_Options, L""},
                                                              {&AdvToolBarButton_Refresh, L"Aktualisieren"},
                                                              {&AdvToolBarButton_Report, L"Bericht"}};
    int image = 0;
    for (const auto& [button, caption] : buttons) {
        button->SetParent(&AdvPanel_ControlBar);
        button->Layout = GlowLayout::ImageTop;
        button->Images = &PngImageList_32;
        button->ImageIndex = image++;
        if (*caption) {
            button->Tag = 1;
            button->SetCaption(caption);
        }
    }
    AdvToolBarButton_Refresh.SetBounds(4, 4, 100, kToolBarHeight - 8);
    AdvToolBarButton_Report.SetBounds(108, 4, 100, kToolBarHeight - 8);
    AdvGlowButton_Options.SetVisible(false);
    // Both right-hand buttons are placed from the 826-wide client edge (826 - 248 = 578 and 826 -
    // 124 = 702). Options is placed even though it starts hidden.
    AdvGlowButton_Options.SetBounds(826 - 248, 4, 120, kToolBarHeight - 8);
    AdvGlowButton_Options.SetAnchors({false, true, true, false});
    AdvGlowButton_Mainmenu.SetBounds(826 - 124, 4, 120, kToolBarHeight - 8);
    AdvGlowButton_Mainmenu.SetAnchors({false, true, true, false});
    // Shell() can be null, and then these clicks do nothing.
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvToolBarButton_Report.OnClick = [this](Control&) { AdvToolBarButton_ReportClick(); };

    Panel_Navi.SetAlign(Align::Left);
    Panel_Navi.SetWidth(kNaviWidth);
    Image_Navi_Back.SetParent(&Panel_Navi);
    Image_Navi_Back.SetAlign(Align::Client);
    int top = 8;
    // The five buttons are stacked 40 pixels apart starting at 8, so they cover 8 to 208. That is
    // the minimum background height ApplyStripeIcons accepts. Capturing the button by reference
    // works because NaviButton returns member objects.
    for (int i = 0; i < 5; ++i) {
        TDorranMouseImage3State& button = NaviButton(i);
        button.SetParent(&Panel_Navi);
        button.SetBounds(0, top, kNaviWidth, 40);
        button.SetCursor(IDC_HAND);
        button.OnClick = [this, &button](Control&) { DorranMouseImage3State1Click(button); };
        top += 40;
    }

    Panel_Right.SetAlign(Align::Client);
    AdvOfficeTabSet1.SetParent(&Panel_Right);
    AdvOfficeTabSet1.SetAlign(Align::Top);
    AdvOfficeTabSet1.SetHeight(kTabHeight);
    AdvOfficeTabSet1.Images = &PngImageList_16;
    AdvOfficeTabSet1.OnChange = [this](OfficeTabSet&) { AdvOfficeTabSet1Change(); };
    PageControl1.SetParent(&Panel_Right);
    PageControl1.SetAlign(Align::Client);
    // Sheets are added in SiSheets() order, so that order fixes each sheet's page index. The tab
    // ImageIndex values and the category tab lists refer to these indexes.
    for (const SiSheet& spec : SiSheets())
        BuildSheet(spec);

    Panel_Wait.SetParent(this);
    Panel_Wait.SetColor(RGB(255, 255, 255));
    Panel_Wait.Border = true;
    // The wait panel covers the right-hand area from x 181 and is centred vertically: (491 - 110)
    // / 2 = 190.
    Panel_Wait.SetBounds(kNaviWidth, (491 - 110) / 2, 826 - kNaviWidth, 110);
    Panel_Wait.SetVisible(false);
    HTMLabel_PleaseWait.SetParent(&Panel_Wait);
    HTMLabel_PleaseWait.Tag = 1;
    HTMLabel_PleaseWait.SetBounds(24, 12, 560, 36);
    HTMLabel_PleaseWait.SetHTMLText(
        L"<b>Bitte warten...</b><br>Die Informationen über diesen Computer werden gelesen.");
    Label_Progress.SetParent(&Panel_Wait);
    Label_Progress.SetBounds(24, 52, 560, 16);
    ProgressBar_Wait.SetParent(&Panel_Wait);
    ProgressBar_Wait.SetBounds(24, 74, 560, 18);
    // The bar counts finished reading steps, so a full bar means kSiSteps steps are done.
    ProgressBar_Wait.Max = kSiSteps;

    VeskThreadTimer1.Interval = 150;
    VeskThreadTimer1.OnTimer = [this](TVeskThreadTimer&) {
        // Disabling the timer before refreshing makes each enabling fire exactly once.
        VeskThreadTimer1.Enabled = false;
        AdvToolBarButton_RefreshClick();
    };
    // Any earlier OnShow handler is kept and called first. shownOnce_ limits the automatic reading
    // to the first show; later shows do nothing extra.
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        if (!shownOnce_) {
            shownOnce_ = true;
            VeskThreadTimer1.Enabled = true;
        }
    };
}

void TForm_SI::BuildSheet(const SiSheet& spec) {
    auto sheet = std::make_unique<Sheet>(this, spec);
    TabSheet& tab = sheet->tab;
    tab.Tag = 1;
    tab.SetCaption(spec.caption);
    tab.SetColor(RGB(255, 255, 255));
    PageControl1.AddPage(tab);
    controls_[spec.name] = &tab;
    sheet->pictureCell = spec.picture;
    sheet->picture.SetParent(&tab);
    sheet->picture.SetBounds(8, 6, 48, 48);
    sheet->header.SetParent(&tab);
    sheet->header.Tag = 1;
    sheet->header.SetBounds(64, 8, 560, 46);
    sheet->header.SetHTMLText(spec.description);
    controls_[spec.header] = &sheet->header;

    const int width = 826 - kNaviWidth;
    const int height = 491 - kToolBarHeight - kTabHeight;
    // treeFirst means the sheet starts with a tree and has more items after it. The tree then
    // takes a fixed 296-wide column on the left, and the other items start at x 320 with a
    // narrower 125 description column.
    bool hasChart = false,
         treeFirst = !spec.items.empty() && spec.items[0].kind == SiItemKind::Tree && spec.items.size() > 1;
    int lists = 0;
    for (const SiItem& item : spec.items) {
        hasChart |= item.kind == SiItemKind::Chart;
        lists += item.kind == SiItemKind::List || item.kind == SiItemKind::Tree ? 1 : 0;
    }
    int x0 = treeFirst ? 320 : 12;
    const int descWidth = treeFirst ? 125 : kDescWidth;
    // For example, a plain sheet gives 645 - 12 - 170 - 16 = 447, or 237 when the sheet has a
    // chart that needs 210 pixels. A treeFirst sheet without a chart gives 645 - 320 - 125 - 16 =
    // 184.
    int valueWidth = width - x0 - descWidth - 16 - (hasChart ? 210 : 0);
    // y is the next free row. groupTop remembers where the latest group heading sits, so a chart
    // can be placed beside that group.
    int y = 62, groupTop = y;
    std::vector<Control*>* group = nullptr;
    // Registers the control under name, so a later control with the same name replaces it in
    // controls_. The control joins the current group, if any. owned_ keeps ownership for the
    // page's lifetime.
    auto add = [&](std::unique_ptr<Control> control, const wchar_t* name) -> Control* {
        Control* raw = control.get();
        raw->SetParent(&tab);
        controls_[name] = raw;
        if (group)
            group->push_back(raw);
        owned_.push_back(std::move(control));
        return raw;
    };
    for (const SiItem& item : spec.items) {
        switch (item.kind) {
            case SiItemKind::Field: {
                auto desc = std::make_unique<Label>(this, item.name);
                desc->Tag = 1;
                desc->SetCaption(item.caption);
                desc->AutoSize = false;
                desc->SetBounds(x0, y, descWidth, kRowHeight - 4);
                add(std::move(desc), item.name);
                auto value = std::make_unique<Label>(this, item.value);
                value->AutoSize = false;
                value->SetBounds(x0 + descWidth + 4, y, valueWidth, kRowHeight - 4);
                add(std::move(value), item.value);
                y += kRowHeight;
                break;
            }
            case SiItemKind::Group: {
                // Every control added after this point, including the heading itself, belongs to
                // this group until the next Group item. ApplyTexts shows or hides the whole group
                // through one Shown entry.
                group = &groups_[item.name];
                auto heading = std::make_unique<Label>(this, item.name);
                heading->Tag = 1;
                heading->SetCaption(item.caption);
                Font bold = heading->GetFont();
                bold.bold = true;
                heading->SetFont(bold);
                y += 4;
                heading->SetBounds(x0, y, 300, kRowHeight - 4);
                groupTop = y;
                add(std::move(heading), item.name);
                y += kRowHeight;
                break;
            }
            case SiItemKind::List:
            case SiItemKind::Tree: {
                auto view = std::make_unique<TreeListView>(this, item.name);
                view->Tag = 1;  // the column captions are translated
                auto model = std::make_unique<RowModel>();
                view->SetModel(model.get());
                view->ShowRoot = item.kind == SiItemKind::Tree;
                int columns = static_cast<int>(item.columns.size());
                // std::max guards against a list with no columns. For example, four columns on a
                // plain sheet get (645 - 28) / 4 = 154 pixels each.
                int columnWidth = (treeFirst ? 296 : width - 28) / std::max(columns, 1);
                for (const wchar_t* caption : item.columns)
                    view->AddColumn(caption, columnWidth);
                // Cells come from the row stored in the node. A column past the row's cell count
                // shows as empty.
                view->OnGetText = [](TreeNodeBase& node, int column) {
                    const SiRow& row = static_cast<RowModel::Node&>(node).Data;
                    return column >= 0 && column < static_cast<int>(row.Cells.size())
                               ? row.Cells[static_cast<std::size_t>(column)]
                               : std::wstring();
                };
                // A leading tree fills the left column without advancing y. When a sheet has
                // several lists, each list gets a fixed 110-pixel slot. A single list stretches to
                // the sheet bottom, and y then jumps to the end.
                if (treeFirst && item.kind == SiItemKind::Tree) {
                    view->SetBounds(12, 62, 296, height - 62 - 10);
                    view->SetAnchors({true, true, false, true});
                } else if (lists > 1) {
                    view->SetBounds(x0, y, width - x0 - 14, 110);
                    view->SetAnchors({true, true, true, false});
                    y += 116;
                } else {
                    view->SetBounds(x0, y, width - x0 - 14, height - y - 10);
                    view->SetAnchors({true, true, true, true});
                    y = height;
                }
                models_[item.name] = std::move(model);
                add(std::move(view), item.name);
                break;
            }
            case SiItemKind::Chart: {
                auto chart = std::make_unique<Chart>(this, item.name);
                // The chart is right-aligned at the top of the current group and does not advance
                // y, so later fields run beside it within the reduced valueWidth.
                chart->SetBounds(width - item.width - 16, groupTop, item.width, item.height);
                add(std::move(chart), item.name);
                break;
            }
            case SiItemKind::Combo: {
                auto box = std::make_unique<ComboBox>(this, item.name);
                box->SetBounds(x0 + kDescWidth + 4, y, 260, 22);
                auto* raw = static_cast<ComboBox*>(add(std::move(box), item.name));
                // Handlers are chosen by control name. Any combo other than the drive and user
                // boxes gets the printer handler.
                if (std::wstring_view(item.name) == L"DriveComboBoxEx1")
                    raw->OnChange = [this](ComboBox&) { DriveComboBoxEx1Change(); };
                else if (std::wstring_view(item.name) == L"ComboBox_User")
                    raw->OnChange = [this](ComboBox&) { ComboBox_UserChange(); };
                else
                    raw->OnChange = [this](ComboBox&) { ComboBox_PrinterChange(); };
                y += 30;
                break;
            }
            case SiItemKind::Check: {
                auto check = std::make_unique<CheckBox>(this, item.name);
                check->Tag = 1;
                check->SetCaption(item.caption);
                // Check boxes are disabled because they only display facts set through ApplyTexts.
                check->SetEnabled(false);
                check->SetBounds(x0, y, 400, kRowHeight);
                add(std::move(check), item.name);
                y += kRowHeight + 2;
                break;
            }
            case SiItemKind::Html: {
                auto html = std::make_unique<HtmlLabel>(this, item.name);
                html->Tag = 1;
                html->SetHTMLText(item.caption);
                // The HTML label is drawn 8 pixels below y and does not advance y.
                html->SetBounds(x0, y + 8, 360, kRowHeight);
                add(std::move(html), item.name);
                break;
            }
            case SiItemKind::Button: {
                auto button = std::make_unique<Button>(this, item.name);
                button->Tag = 1;
                button->SetCaption(item.caption);
                button->SetBounds(x0 + 380, y + 4, 110, 24);
                // Only Button_CPU_Details opens the CPU dialog; any other button opens the display
                // dialog.
                bool cpu = std::wstring_view(item.name) == L"Button_CPU_Details";
                button->OnClick = [this, cpu](Control&) { ShowDetails(cpu); };
                add(std::move(button), item.name);
                y += 34;
                break;
            }
        }
    }
    // Find searches controls from every sheet, so the index check attaches the selection handler
    // only once, while sheet 5 is being built.
    if (auto* tree = dynamic_cast<TreeListView*>(Find(L"VirtualDrawTree_IDE")); tree && spec.index == 5)
        tree->OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_IDEChange(); };
    sheets_.push_back(std::move(sheet));
}

TDorranMouseImage3State& TForm_SI::NaviButton(int category) {
    TDorranMouseImage3State* buttons[] = {&DorranMouseImage3State1, &DorranMouseImage3State2,
                                          &DorranMouseImage3State3, &DorranMouseImage3State4,
                                          &DorranMouseImage3State5};
    // Out-of-range categories are clamped to the first or last button.
    return *buttons[std::clamp(category, 0, 4)];
}

void TForm_SI::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    // These four cells become image indexes 0 to 3, in the order Mainmenu, Options, Refresh,
    // Report.
    for (int cell : {75, 23, 10, 12})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    PngImageList_16.Clear();
    // The tab set shows each sheet's picture by its page index.
    for (const auto& sheet : sheets_)
        stripe.AddOneToImageList(PngImageList_16, sheet->pictureCell, false, 1.0f);
    Bitmap32 picture;
    for (const auto& sheet : sheets_) {
        // A sheet whose cell cannot be copied keeps its previous picture.
        if (!stripe.CopyToPicture(48, picture, sheet->pictureCell, false, 1.0f))
            continue;
        if (sheet->tab.Name() == L"TabSheet_Connectors_CX9") {
            Bitmap32 small;
            // The connectors sheet has a 24-pixel picture from cell 17 blended over its 48-pixel
            // picture.
            if (stripe.CopyToPicture(24, small, 17, false, 1.0f))
                BlendOver(picture, small, 24, 24);
        }
        sheet->picture.SetPicture(picture);
    }
    Bitmap32 background;
    if (gSkin.HasPicture(L"navi.bmp"))
        background = gSkin.Picture(L"navi.bmp");
    // A missing or too-small skin picture (narrower than 181 or shorter than the 208 pixels the
    // buttons cover) is replaced by a solid 181 x 480 fill.
    if (background.Width() < kNaviWidth || background.Height() < 208) {
        background = Bitmap32(kNaviWidth, 480);
        background.Fill(0xFF2A3542);
    }
    Image_Navi_Back.SetPicture(background);
    const std::wstring* captions[] = {&MESSAGE_SI_NAVI1, &MESSAGE_SI_NAVI2, &MESSAGE_SI_NAVI3,
                                      &MESSAGE_SI_NAVI4, &MESSAGE_SI_NAVI5};
    for (int i = 0; i < 5; ++i)
        SkinNaviButton(background, NaviButton(i), *captions[i],
                       SiCategories()[static_cast<std::size_t>(i)].icon, stripe);
    // The disabled button is the selected category (see the click handler), so after reskinning it
    // must show its pressed picture again.
    for (int i = 0; i < 5; ++i)
        if (!NaviButton(i).Enabled())
            NaviButton(i).SetPicture(NaviButton(i).Picture_Pressed());
}

// The clicked button is disabled so it cannot be clicked again, and every other button is enabled
// with its normal picture. This is how the selected category is remembered.
void TForm_SI::DorranMouseImage3State1Click(TDorranMouseImage3State& sender) {
    int category = 0;
    for (int i = 0; i < 5; ++i) {
        TDorranMouseImage3State& button = NaviButton(i);
        button.SetEnabled(&button != &sender);
        if (&button == &sender)
            category = i;
        button.SetPicture(&button == &sender ? button.Picture_Pressed() : button.Picture_Normal());
    }
    // The category's tab list must not be empty, because tabs.front() becomes the active page.
    const std::vector<int>& tabs = SiCategories()[static_cast<std::size_t>(category)].tabs;
    FillTabSetFromPages(AdvOfficeTabSet1, PageControl1, tabs);
    PageControl1.SetActivePageIndex(tabs.front());
    // Tabs store their page index in ImageIndex, so the active tab is found by matching it to the
    // first page.
    for (std::size_t i = 0; i < AdvOfficeTabSet1.AdvOfficeTabs.size(); ++i)
        if (AdvOfficeTabSet1.AdvOfficeTabs[i].ImageIndex == tabs.front())
            AdvOfficeTabSet1.SetActiveTabIndex(static_cast<int>(i));
    // Page 4 shows drive details, which are read on demand rather than by the main reading.
    if (tabs.front() == 4)
        DriveComboBoxEx1Change();
}

void TForm_SI::AdvOfficeTabSet1Change() {
    int tab = AdvOfficeTabSet1.ActiveTabIndex();
    // An out-of-range active index, such as -1 when no tab is active, is ignored.
    if (tab < 0 || tab >= static_cast<int>(AdvOfficeTabSet1.AdvOfficeTabs.size()))
        return;
    // ImageIndex holds the page index, not the tab position.
    int page = AdvOfficeTabSet1.AdvOfficeTabs[static_cast<std::size_t>(tab)].ImageIndex;
    PageControl1.SetActivePageIndex(page);
    if (page == 4)
        DriveComboBoxEx1Change();
}

void TForm_SI::SetActionsEnabled(bool enabled) {
    ModulePage::SetActionsEnabled(enabled);
    // Navigation is locked together with the page actions while an operation runs.
    Panel_Navi.SetEnabled(enabled);
}

void TForm_SI::AdvToolBarButton_RefreshClick() {
    // Guards against re-entry from the timer, the button or another long operation.
    if (reading_ || OperationRunning())
        return;
    reading_ = true;
    ProgressBar_Wait.SetPosition(0);
    Label_Progress.SetCaption(L"Init WMI");
    Panel_Wait.SetVisible(true);
    Panel_Wait.BringToFront();
    Panel_Right.SetVisible(false);

    // Two reading threads: the collector's steps with the routes (1 to 7 and 12) and the page's other
    // own steps share nothing but the stop flag, so they run side by side; the GUI thread follows their
    // progress and takes both results when both are done.
    struct Shared {
        // step is the step currently running, stepsDone counts finished steps from both threads,
        // and threadsDone reaches 2 only when both threads have ended.
        std::atomic<int> step{0};
        std::atomic<int> stepsDone{0};
        std::atomic<int> threadsDone{0};
        std::atomic<bool> cancel{false};
        SiReading collector, own;
    };
    // The threads hold copies of this shared pointer, so the state outlives whichever side
    // finishes last.
    auto shared = std::make_shared<Shared>();
    HtmlLabel* modes = dynamic_cast<HtmlLabel*>(Find(L"Label_GFX_Modes"));
    HtmlLabel* features = dynamic_cast<HtmlLabel*>(Find(L"HTMLabel_CPUFeatures"));
    // The templates with "%1" as the translation gave them (a reading replaces it on screen).
    if (modesTemplate_.empty())
        modesTemplate_ = modes && modes->HTMLText().find(L"%1") != std::wstring::npos
                             ? modes->HTMLText()
                             : SiDefaultCaption(L"Label_GFX_Modes");
    if (featuresTemplate_.empty())
        featuresTemplate_ = features && features->HTMLText().find(L"%1") != std::wstring::npos
                                ? features->HTMLText()
                                : SiDefaultCaption(L"HTMLabel_CPUFeatures");
    shared->collector.modesTemplate = modesTemplate_;
    shared->collector.featuresTemplate = featuresTemplate_;

    RunLongOperation([&](const OperationHooks& hooks) {
        // MakeReader, when set, supplies the reader. Otherwise a default SiReader is built.
        auto read = [shared, make = MakeReader](std::vector<int> steps, SiReading* out) {
            try {
                std::unique_ptr<SiReader> reader = make ? make() : std::make_unique<SiReader>();
                for (int step : steps) {
                    // Cancellation is checked between steps, so a step that has started runs to
                    // its end.
                    if (shared->cancel.load())
                        break;
                    shared->step = step;
                    // The installed programs of step 1 (the registry) are read by the other thread.
                    if (step == 8)
                        reader->RunInstalledPrograms(*out);
                    reader->RunStep(step, *out, false);
                    ++shared->stepsDone;
                }
            } catch (...) {
                DebugLog(L"System information: a reading thread failed");
            }
            ++shared->threadsDone;
        };
        // Every WMI query stays on one thread (the routes too): Wine's WMI does not take two at once.
        std::thread collectorThread(read, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 12}, &shared->collector);
        std::thread ownThread(read, std::vector<int>{8, 9, 10, 11, 13, 14}, &shared->own);
        int shown = -1;
        // The GUI thread polls about every 10 ms. MsgWaitForMultipleObjects with no handles
        // returns early when input arrives, and the labels change only when stepsDone moves.
        while (shared->threadsDone.load() < 2) {
            int done = shared->stepsDone.load();
            if (done != shown) {
                shown = done;
                // step starts at 0 before either thread sets it, so the clamp shows step 1's text.
                int step = std::clamp(shared->step.load(), 1, kSiSteps);
                Label_Progress.SetCaption(SiStepText(step));
                ProgressBar_Wait.SetPosition(done);
                hooks.Progress(done, kSiSteps);
                // OnStep receives the 1-based number of the step in progress. After the reading is
                // applied it receives kSiSteps + 1.
                if (OnStep)
                    OnStep(done + 1);
            }
            // A refused Continue only sets the flag. The loop keeps waiting until both threads
            // have stopped.
            if (!hooks.Continue())
                shared->cancel = true;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        collectorThread.join();
        ownThread.join();
        ProgressBar_Wait.SetPosition(kSiSteps);
        // The collector's reading is the base. Texts from the other thread are merged in, and
        // users and printers are taken whole from it because only its steps read them. A cancelled
        // reading is still applied with whatever was read.
        SiReading& reading = shared->collector;
        reading.texts.Merge(std::move(shared->own.texts));
        reading.users = std::move(shared->own.users);
        reading.printers = std::move(shared->own.printers);
        reading.defaultPrinter = std::move(shared->own.defaultPrinter);
        if (OnReadingDone)
            OnReadingDone(reading);
        ApplyReading(std::move(reading));
        if (OnStep)
            OnStep(kSiSteps + 1);
    });
    Panel_Wait.SetVisible(false);
    Panel_Right.SetVisible(true);
    reading_ = false;
    // readings_ counts refreshes that ran, including cancelled ones.
    ++readings_;
}

void TForm_SI::ApplyReading(SiReading reading) {
    // last_ is kept because the combo, tree, details and report code all read from it later.
    last_ = std::move(reading);
    ApplyTexts(last_.texts);
    // Users
    fillingBoxes_ = true;
    if (auto* users = dynamic_cast<ComboBox*>(Find(L"ComboBox_User"))) {
        users->Clear();
        for (const SiUserFacts& u : last_.users)
            users->AddItem(u.name);
        fillingBoxes_ = false;
        if (users->Count() > 0)
            users->SetItemIndex(0);
        ComboBox_UserChange();
    }
    fillingBoxes_ = true;
    if (auto* printers = dynamic_cast<ComboBox*>(Find(L"ComboBox_Printer"))) {
        printers->Clear();
        for (const SiPrinterFacts& p : last_.printers) {
            // The default printer is matched case-insensitively and gets a suffix. Handlers map
            // the selection to last_.printers by position, so the changed text does no harm.
            bool isDefault =
                !last_.defaultPrinter.empty() && lstrcmpiW(p.name.c_str(), last_.defaultPrinter.c_str()) == 0;
            printers->AddItem(isDefault ? p.name + L" " + MESSAGE_SI_PRINTERS_DEFAULT : p.name);
        }
        fillingBoxes_ = false;
        if (printers->Count() > 0)
            printers->SetItemIndex(0);
        ComboBox_PrinterChange();
    }
    fillingBoxes_ = false;
    FillDriveBox();
    if (auto* tree = dynamic_cast<TreeListView*>(Find(L"VirtualDrawTree_IDE"))) {
        // The tree and its model were registered under the same item name in BuildSheet, so at()
        // finds the model whenever the tree exists.
        RowModel& model = *models_.at(L"VirtualDrawTree_IDE");
        if (TreeNodeBase* first = model.GetFirst()) {
            // Selecting the first top-level node makes the following VirtualDrawTree_IDEChange
            // show disk 0.
            model.SetSelected(first, true);
            model.SetFocusedNode(first);
        }
        (void)tree;
    }
    VirtualDrawTree_IDEChange();
    // Drive details are read only when the drive sheet is active; otherwise they are read on the
    // next switch to it.
    if (ActiveSheet() == 4)
        DriveComboBoxEx1Change();
}

void TForm_SI::ApplyTexts(const SiTexts& texts) {
    // Unknown names are skipped. HTML labels take the text as HTML, and every other control takes
    // it as its caption.
    for (const auto& [name, text] : texts.Values) {
        Control* control = Find(name);
        if (auto* html = dynamic_cast<HtmlLabel*>(control))
            html->SetHTMLText(text);
        else if (control)
            control->SetCaption(text);
    }
    for (const auto& [name, rows] : texts.Lists)
        FillRows(name, rows);
    for (const auto& [name, usage] : texts.Charts)
        if (Chart* chart = ChartOf(name))
            UPDATE_CHART(*chart, usage.Used, usage.Free);
    // A Shown entry applies both to the control with that name and to every member of a group with
    // that name.
    for (const auto& [name, shown] : texts.Shown) {
        if (Control* control = Find(name))
            control->SetVisible(shown);
        if (auto it = groups_.find(name); it != groups_.end())
            for (Control* member : it->second)
                member->SetVisible(shown);
    }
    for (const auto& [name, checked] : texts.Checked)
        if (auto* box = dynamic_cast<CheckBox*>(Find(name)))
            box->SetChecked(checked);
}

void TForm_SI::FillRows(std::wstring_view name, const std::vector<SiRow>& rows) {
    auto it = models_.find(name);
    if (it == models_.end())
        return;
    RowModel& model = *it->second;
    // The update bracket is held for the whole refill.
    TreeUpdateBracket bracket(model);
    model.Clear();
    for (const SiRow& row : rows) {
        // Only two levels are kept: a row's children are added, but their own children are
        // dropped. Rows that have children are expanded.
        RowModel::Node* node = model.AddChild(nullptr, SiRow{row.Cells, {}});
        for (const SiRow& child : row.Children)
            model.AddChild(node, SiRow{child.Cells, {}});
        if (!row.Children.empty())
            model.SetExpanded(node, true);
    }
}

void TForm_SI::FillDriveBox() {
    auto* box = dynamic_cast<ComboBox*>(Find(L"DriveComboBoxEx1"));
    if (!box)
        return;
    std::vector<wchar_t> letters;
    // ListDrives, when set, replaces the system's drive list.
    if (ListDrives) {
        letters = ListDrives();
    } else {
        DWORD mask = GetLogicalDrives();
        // Bit i of the mask stands for drive 'A' + i. For example, mask 0x5 gives A and C.
        for (int i = 0; i < 26; ++i)
            if (mask & (1u << i))
                letters.push_back(static_cast<wchar_t>(L'A' + i));
    }
    int previous = box->ItemIndex();
    std::wstring previousText = previous >= 0 ? box->Item(previous) : std::wstring();
    fillingBoxes_ = true;
    box->Clear();
    int select = -1;
    for (wchar_t letter : letters) {
        std::wstring root = std::wstring(1, letter) + L":\\";
        wchar_t label[MAX_PATH + 1] = {};
        // Critical-error mode is set only around the volume query, so a drive without media fails
        // quietly instead of raising a system message. The previous mode is restored right after.
        UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
        BOOL named =
            GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
        SetErrorMode(old);
        std::wstring text = std::wstring(1, letter) + L":";
        if (named && label[0])
            text += std::wstring(L" [") + label + L"]";
        int index = box->AddItem(text);
        // The previously selected text wins wherever it appears, because C is taken only while
        // nothing is selected yet. With neither, the first drive is selected. A changed volume
        // label prevents the old selection from matching.
        if (text == previousText || (select < 0 && letter == L'C'))
            select = index;
    }
    fillingBoxes_ = false;
    if (box->Count() > 0)
        box->SetItemIndex(select >= 0 ? select : 0);
}

void TForm_SI::DriveComboBoxEx1Change() {
    // Ignores changes raised while a box is being refilled.
    if (fillingBoxes_)
        return;
    auto* box = dynamic_cast<ComboBox*>(Find(L"DriveComboBoxEx1"));
    if (box && box->Count() == 0)
        FillDriveBox();
    SiDriveFacts drive;
    // The first character of the item text is the drive letter. With no selection, default drive
    // facts are shown.
    if (box && box->ItemIndex() >= 0 && !box->Item(box->ItemIndex()).empty())
        drive = ReadDriveFacts(box->Item(box->ItemIndex())[0]);
    SiTexts texts;
    AddDriveTexts(drive, LocaleDecimalPoint(), LocaleThousandsSeparator(), texts);
    ApplyTexts(texts);
    if (auto* compressed = dynamic_cast<CheckBox*>(Find(L"CheckBox_DISK_Compressed")))
        compressed->SetChecked(false);
}

void TForm_SI::VirtualDrawTree_IDEChange() {
    const TTreeData_IDE* disk = nullptr;
    auto it = models_.find(L"VirtualDrawTree_IDE");
    if (it != models_.end()) {
        // The focused node is preferred; the first selected node is used when nothing has focus.
        TreeNodeBase* node = it->second->FocusedNode();
        if (!node)
            node = it->second->GetFirstSelected();
        // A drive node shows its disk: the disk is the top-level node above it.
        while (node && node->Parent())
            node = node->Parent();
        // The position of the top-level node among its siblings picks the disk from
        // last_.facts.disks. A null node or a position past the list leaves disk null.
        int index = 0;
        for (TreeNodeBase* n = it->second->GetFirst(); n && n != node; n = n->NextSibling())
            ++index;
        if (node && index < static_cast<int>(last_.facts.disks.size()))
            disk = &last_.facts.disks[static_cast<std::size_t>(index)].disk;
    }
    SiTexts texts;
    AddDiskDetailTexts(disk, texts);
    ApplyTexts(texts);
}

void TForm_SI::ComboBox_UserChange() {
    auto* box = dynamic_cast<ComboBox*>(Find(L"ComboBox_User"));
    // fillingBoxes_ stops the refill in ApplyReading from showing details for items that are still
    // half-built.
    if (fillingBoxes_ || !box || box->Count() == 0)
        return;
    int i = box->ItemIndex();
    // The combo index maps by position into last_.users, so the box order must match the order of
    // that list.
    if (i < 0 || i >= static_cast<int>(last_.users.size()))
        return;
    SiTexts texts;
    AddUserTexts(last_.users[static_cast<std::size_t>(i)], texts);
    ApplyTexts(texts);
}

void TForm_SI::ComboBox_PrinterChange() {
    auto* box = dynamic_cast<ComboBox*>(Find(L"ComboBox_Printer"));
    if (fillingBoxes_ || !box || box->Count() == 0)
        return;
    int i = box->ItemIndex();
    // The same positional mapping applies to last_.printers.
    if (i < 0 || i >= static_cast<int>(last_.printers.size()))
        return;
    SiTexts texts;
    AddPrinterTexts(last_.printers[static_cast<std::size_t>(i)], texts);
    ApplyTexts(texts);
}

void TForm_SI::ShowDetails(bool cpu) {
    std::vector<std::wstring> lines;
    // Uses the first cell of each row stored in last_ rather than the on-screen list, so the
    // dialog shows the last reading.
    for (const SiRow& row : last_.texts.List(cpu ? L"ListBox_CPU_Features" : L"ListBox_DisplayModes"))
        if (!row.Cells.empty())
            lines.push_back(row.Cells[0]);
    std::unique_ptr<SiDetailsDialog> dialog;
    if (cpu)
        dialog = CreateForm<TForm_CX4_SI_CPUDetails>(lines);
    else
        dialog = CreateForm<TForm_CX4_SI_Display>(lines);
    // The dialog runs modally and is destroyed as soon as it closes.
    dialog->ShowModal();
    dialog->Destroy();
}

void TForm_SI::Button_CPU_DetailsClick() {
    ShowDetails(true);
}

void TForm_SI::Button_DisplayDetailsClick() {
    ShowDetails(false);
}

// Returns null for any name no sheet registered.
Control* TForm_SI::Find(std::wstring_view name) const {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

Chart* TForm_SI::ChartOf(std::wstring_view name) const {
    return dynamic_cast<Chart*>(Find(name));
}

// HTML labels give their HTML source, other controls their caption, and unknown names an empty
// string.
std::wstring TForm_SI::TextOf(std::wstring_view name) const {
    Control* control = Find(name);
    if (auto* html = dynamic_cast<HtmlLabel*>(control))
        return html->HTMLText();
    return control ? control->Caption() : std::wstring();
}

// Rebuilds two levels of rows from the model, the reverse of FillRows, so the report sees what the
// lists show.
std::vector<SiRow> TForm_SI::RowsOf(std::wstring_view name) const {
    std::vector<SiRow> rows;
    auto it = models_.find(name);
    if (it == models_.end())
        return rows;
    for (TreeNodeBase* node = it->second->GetFirst(); node; node = node->NextSibling()) {
        SiRow row{static_cast<RowModel::Node*>(node)->Data.Cells, {}};
        for (TreeNodeBase* child = node->FirstChild(); child; child = child->NextSibling())
            row.Children.push_back({static_cast<RowModel::Node*>(child)->Data.Cells, {}});
        rows.push_back(std::move(row));
    }
    return rows;
}

std::wstring TForm_SI::CreateReport() {
    SiReportSource source;
    source.text = [this](std::wstring_view name) { return TextOf(name); };
    source.rows = [this](std::wstring_view name) {
        std::vector<SiRow> rows = RowsOf(name);
        // Uninstall rows are cut down to two cells, cell 0 and cell 4, and a missing cell becomes
        // empty.
        if (name == L"VirtualDrawTree_UNINSTALL")
            for (SiRow& row : rows)  // name and version for the report
                row.Cells = {row.Cells.empty() ? std::wstring() : row.Cells[0],
                             row.Cells.size() > 4 ? row.Cells[4] : std::wstring()};
        return rows;
    };
    // Every drive of the box in turn; drives without media (capacity and cluster count both read the
    // no-media text) are left out, and the box keeps the last drive.
    if (auto* box = dynamic_cast<ComboBox*>(Find(L"DriveComboBoxEx1"))) {
        for (int i = 0; i < box->Count(); ++i) {
            std::wstring text = box->Item(i);
            // Blank items are skipped. Each other item is selected so the change handler fills the
            // drive labels the report reads.
            if (text.find_first_not_of(L' ') == std::wstring::npos)
                continue;
            box->SetItemIndex(i);
            DriveComboBoxEx1Change();
            if (TextOf(L"Label_DriveCapacity1") != TextOf(L"Label_DriveTC1"))
                source.drives.push_back({text, TextOf(L"Label_DriveCapacity1"),
                                         TextOf(L"Label_DriveBytesUsed1"), TextOf(L"Label_DriveBytesFree1")});
        }
    }
    std::wstring path = ReportFolder + L"\\report.html";
    // Any old report is deleted before writing. A failed write shows the path and returns an empty
    // string, which tells callers that nothing was written.
    DeleteFileW(path.c_str());
    std::string bytes = ReportFileBytes(BuildSystemReport(source));
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        ShowError(ReplaceFirst(L"Der Bericht konnte nicht gespeichert werden: %1", L"%1", path));
        return {};
    }
    return path;
}

void TForm_SI::AdvToolBarButton_ReportClick() {
    std::wstring path = CreateReport();
    // The report opens only when OpenReport is set and a file was written; "open" hands it to the
    // handler registered for HTML files.
    if (!path.empty() && OpenReport)
        ShellExecuteW(Handle(), L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// A fixed 480 x 520 dialog, centred and kept on top, with a label, a list of the given lines and
// an OK button that sets modal result 1.
SiDetailsDialog::SiDetailsDialog(std::wstring_view name,
                                 std::wstring_view listName,
                                 const std::wstring& text,
                                 const std::vector<std::wstring>& lines)
    : Form(nullptr, name), List(this, listName) {
    SetCaption(App().Title());
    Border = BorderStyle::Dialog;
    StayOnTop = true;
    Position = FormPosition::ScreenCenter;
    SetClientSize(480, 520);
    HTMLabel1.SetParent(this);
    HTMLabel1.SetBounds(12, 12, 456, 40);
    HTMLabel1.SetHTMLText(text);
    List.SetParent(this);
    List.SetBounds(12, 60, 456, 410);
    for (const std::wstring& line : lines)
        List.AddItem(line);
    Button_Ok.SetParent(this);
    Button_Ok.SetCaption(MESSAGE_OK);
    Button_Ok.SetBounds(480 - 112, 482, 100, 26);
    Button_Ok.OnClick = [this](Control&) { SetModalResult(1); };
}

// Fixes the dialog name, the list name and the label text for the CPU feature list.
TForm_CX4_SI_CPUDetails::TForm_CX4_SI_CPUDetails(const std::vector<std::wstring>& lines)
    : SiDetailsDialog(L"Form_CX4_SI_CPUDetails", L"ListBox_CPU_Features", MESSAGE_SI_CPUDETAILSLABEL, lines) {
}

// Fixes the dialog name, the list name and the label text for the display mode list.
TForm_CX4_SI_Display::TForm_CX4_SI_Display(const std::vector<std::wstring>& lines)
    : SiDetailsDialog(L"Form_CX4_SI_Display",
                      L"ListBox_DisplayModes",
                      MESSAGE_SI_DISPLAYDETAILSLABEL,
                      lines) {}
