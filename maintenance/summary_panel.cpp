// maintenance/summary_panel.cpp — the cleaner pages' summary view and its animation thread.
#include "maintenance/summary_panel.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/strings.h"
#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/vesk_unicode_st_button.h"
#include "platform/forms/application.h"
#include "platform/forms/label.h"
#include "platform/forms/scroll_box.h"
#include "platform/graphics/image_decode.h"
#include "platform/rich_controls/html_label.h"

namespace {

// Tick wraps after frame 11 back to 0, and the constructor loads files _0 to _11 in that order, so
// a frame index is also the file number.
constexpr int kFrames = 12;
// The pause is a wait on the stop event, not a sleep, so Terminate wakes the thread at once
// instead of waiting out the 150 ms.
constexpr DWORD kFrameMs = 150;
// The height of one group line, which is also the height of the grey shade behind odd lines.
constexpr int kLineHeight = 40;

}  // namespace

// --- animation thread

TProgressThread::~TProgressThread() {
    // Terminate returns at once when no thread runs, so destroying an object that was never
    // started, or already terminated, does nothing more.
    Terminate();
}

void TProgressThread::Start() {
    // A second Start while the thread runs creates no second thread.
    if (thread_)
        return;
    // Each start gets a fresh token, because Terminate reset the previous one.
    alive_ = std::make_shared<const int>(0);
    // A manual-reset event that starts unsignalled: once set it stays set, so every later wait in
    // ThreadProc sees it.
    stopEvent_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Without an event no thread is made. thread_ stays empty, Running() is false and Terminate
    // does nothing.
    if (!stopEvent_)
        return;
    // `this` is handed to the thread, so the object must outlive it; the destructor ensures this
    // by joining through Terminate.
    thread_.Reset(CreateThread(nullptr, 0, &TProgressThread::ThreadProc, this, 0, nullptr));
    if (!thread_)
        DebugLog(L"summary panel: the animation thread could not start");
}

void TProgressThread::Terminate() {
    if (!thread_)
        return;
    // A tick handed to the GUI thread is dropped, so the thread ends without the GUI thread running
    // anything else meanwhile (the page may be half-destroyed).
    alive_.reset();
    App().DropOrphanedCalls();
    SetEvent(stopEvent_.Get());
    // The wait has no timeout. ThreadProc looks at the event before each tick and during each
    // pause, so it ends within one pause.
    WaitForSingleObject(thread_.Get(), INFINITE);
    // An empty thread_ makes a second Terminate return at its first check, and Running() false.
    thread_.Reset();
    stopEvent_.Reset();
}

DWORD WINAPI TProgressThread::ThreadProc(void* self) {
    auto* thread = static_cast<TProgressThread*>(self);
    try {
        // The target is read once: Terminate drops its own reference before it waits for us.
        std::weak_ptr<const void> target = thread->alive_;
        const HANDLE stop = thread->stopEvent_.Get();
        // The zero-timeout poll checks for stop before each tick is handed over.
        while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
            // Tick runs on the GUI thread. When Synchronize returns false the loop ends, as it
            // does on stop.
            if (!App().Synchronize(target, [thread] { thread->Tick(); }))
                break;
            // Any result other than a timeout ends the loop, whether the event was signalled or
            // the wait failed.
            if (WaitForSingleObject(stop, kFrameMs) != WAIT_TIMEOUT)
                break;
        }
    } catch (...) {
        DebugLog(L"summary panel: exception in the animation thread");
    }
    return 0;
}

void TProgressThread::Tick() {
    // Does nothing before Init has set both pointers, and the frame does not advance while the
    // image is hidden.
    if (!ImageProgressAnim || !ImageList32_CircularProgress || !ImageProgressAnim->Visible())
        return;
    int frame = ImageProgressAnim->HelpContext;
    // Examples: frame 5 becomes 6, frame 11 becomes 0, and any value at or above 11 also becomes
    // 0.
    frame = frame >= kFrames - 1 ? 0 : frame + 1;
    ImageProgressAnim->HelpContext = frame;
    ImageProgressAnim->SetPicture(ImageList32_CircularProgress->Image(frame));
}

// --- the panel

TCleanerZusammenfassung::TCleanerZusammenfassung(WinControl& naviLeiste,
                                                 ScrollBox& thePanel,
                                                 TDorranMouseImage3State& deleteButton,
                                                 Image& imageProgressAnim)
    : NaviLeiste(naviLeiste),
      ThePanel(thePanel),
      DeleteButton(deleteButton),
      ImageProgressAnim(imageProgressAnim) {
    // Index 0 of ImageList32 is the icon that the nothing-found text refers to as "idx:0". Without
    // a skinner the list stays empty.
    if (gStripeSkinner)
        gStripeSkinner->AddOneToImageList(ImageList32, 0, false, 1.0f);
    for (int frame = 0; frame < kFrames; ++frame) {
        ImageList32_CircularProgress.Add(LoadPictureOrBlank(gProgramFolder + L"\\skins\\darkloading_32_" +
                                                            std::to_wstring(frame) + L".png"));
    }
}

TCleanerZusammenfassung::~TCleanerZusammenfassung() {
    thread_.Terminate();  // before the frames and the image go
    made_.clear();
    retired_.clear();
}

void TCleanerZusammenfassung::Init() {
    // The pointers must be set before Start so the first tick finds them. Init therefore has to
    // run once, after construction.
    thread_.ImageProgressAnim = &ImageProgressAnim;
    thread_.ImageList32_CircularProgress = &ImageList32_CircularProgress;
    // Frame 5 matches HelpContext, so the first visible tick shows frame 6.
    ImageProgressAnim.SetPicture(ImageList32_CircularProgress.Image(5));
    ImageProgressAnim.HelpContext = 5;
    thread_.Start();
}

int TCleanerZusammenfassung::Width() const {
    return ThePanel.Width();
}

template <class T>
T& TCleanerZusammenfassung::Make(const std::wstring& name) {
    // madeCount_ only grows, so names stay unique across rebuilds, for example HTMLabel_Status_1
    // and then HTMLabel_Line_2. They therefore do not clash with retired controls that still
    // exist.
    auto control = std::make_unique<T>(&ThePanel, name + L"_" + std::to_wstring(++madeCount_));
    T& ref = *control;
    ref.SetParent(&ThePanel);
    // The panel owns the control. The returned reference stays valid until the Update_Begin after
    // the next one frees the retired controls.
    made_.push_back(std::move(control));
    return ref;
}

void TCleanerZusammenfassung::Update_Begin() {
    ThePanel.ScrollTo(0, 0);
    // The controls go one rebuild later: a rebuild may run inside the click of one of them.
    for (const auto& control : made_)
        control->SetVisible(false);
    retired_ = std::move(made_);
    made_.clear();
    // The counter restarts so the first line of each build has no shade.
    Zusammenfassung_AddCount = 0;
}

void TCleanerZusammenfassung::Update_PaintSearch_or_Delete(int y, bool isDeleting) {
    HtmlLabel& label = Make<HtmlLabel>(L"HTMLabel_Status");
    // Example: panel width 600 and scroll bar 20 give 600 - 20 - 213 = 367. std::max keeps a
    // narrow panel from producing a negative width.
    label.SetBounds(44, y, std::max(0, Width() - SCROLLBAR_WIDTH - 213), 44);
    Font font = label.GetFont();
    font.height = -16;
    font.color = RGB(0, 0, 0);
    label.SetFont(font);
    label.VAlignCenter = true;
    label.SetHTMLText(isDeleting ? str_Status_Deleting : str_Status_Searching);
    // Top y + 6 centres the 32-pixel icon in the 44-pixel status row (6 + 32 + 6).
    ImageProgressAnim.SetBounds(4, y + 6, 32, 32);
    ImageProgressAnim.SetVisible(true);
    ImageProgressAnim.BringToFront();
}

void TCleanerZusammenfassung::Update_PaintNothingFound(int y) {
    ImageProgressAnim.SetVisible(false);
    HtmlLabel& label = Make<HtmlLabel>(L"HTMLabel_NothingFound");
    Font font = label.GetFont();
    font.height = -16;
    font.color = RGB(0, 0, 0);
    label.SetFont(font);
    label.VAlignCenter = true;
    label.WordWrap = false;
    label.Images = &ImageList32;
    // "idx:0" is ImageList32's first image, which the label's Images points to, and IND indents
    // the text 12 pixels after it.
    label.SetHTMLText(L"<IMG src=\"idx:0\" align=\"middle\"><IND x=\"12\">" + str_NothingFound);
    // The label is first placed at full width with word wrap off, so TextExtent measures the text
    // on one line.
    label.SetBounds(0, y, std::max(0, Width() - 8), 44);
    const Size extent = label.TextExtent();
    const int width = std::min(extent.width + 4, std::max(0, Width() - 8));
    // Example: width 600, scroll bar 0, text 300 gives width 304 and left (600 - 304 + 28) / 2 -
    // 14 = 148. With a panel height of 400 and y 10, top is max(10, 178) = 178: the label is
    // centred vertically but never above y.
    label.SetBounds((Width() - width + 28 + SCROLLBAR_WIDTH) / 2 - 14,
                    std::max(y, (ThePanel.Height() - 44) / 2), width, 44);
}

void TCleanerZusammenfassung::Update_PaintDeleteButton(int y) {
    ImageProgressAnim.SetVisible(false);
    // Example: width 600 and scroll bar 20 give left 600 - 161 - 20 - 4 = 415, so the button ends
    // 4 pixels before the scroll bar.
    DeleteButton.SetBounds(Width() - 161 - SCROLLBAR_WIDTH - 4, y + 4, 161, 44);
    DeleteButton.SetCursor(IDC_HAND);
    DeleteButton.SetAnchors({false, true, true, false});
    TButtonDescription3 description;
    description.Text = str_DeleteButtonCaption;
    description.TextOffsetX = 40;
    description.TextOffsetY = 11;
    description.TextAlign = TextAlignment::Left;
    description.DrawIcon = false;
    description.FontName = L"Arial";
    description.FontSize = 16;
    description.FontAlpha = 255;
    description.ShadowAlpha = 64;
    description.FontShadowLinksOben = false;
    description.PngFile_Normal = gSkinFolder + L"\\button_deleteoco_normal.png";
    description.PngFile_Hover = gSkinFolder + L"\\button_deleteoco_hover.png";
    // The pressed state reuses the hover picture.
    description.PngFile_Down = description.PngFile_Hover;
    // All three states get white text with a black shadow.
    for (TFontDescription* state :
         {&description.Font_Normal, &description.Font_Hover, &description.Font_Down}) {
        state->Color = RGB(255, 255, 255);
        state->ShadowColor = RGB(0, 0, 0);
        state->UseShadow = true;
    }
    PaintButtonDescription3(DeleteButton, Bitmap32(), description);
    DeleteButton.SetVisible(true);
    DeleteButton.BringToFront();
}

HtmlLabel& TCleanerZusammenfassung::AddHeader(int top, int height, int fontHeight, const std::wstring& html) {
    HtmlLabel& label = Make<HtmlLabel>(L"HTMLabel_Header");
    // Example: width 600 and scroll bar 20 give 600 - 20 - 173 = 407.
    label.SetBounds(4, top, std::max(0, Width() - SCROLLBAR_WIDTH - 173), height);
    Font font = label.GetFont();
    font.height = fontHeight;
    font.color = RGB(0, 0, 0);
    label.SetFont(font);
    label.VAlignCenter = true;
    label.SetHTMLText(html);
    return label;
}

void TCleanerZusammenfassung::AddTo_Zusammenfassung(int y,
                                                    int imageIndex,
                                                    const std::wstring& text,
                                                    int count,
                                                    const std::wstring& target) {
    const int w = Width();
    const int s = SCROLLBAR_WIDTH;
    const Anchors topLeftRight{true, true, true, false};
    const Anchors topRight{false, true, true, false};
    auto details = [this](Control& sender) { ClickEvent_Zusammenfassung_Details(sender); };
    // The counter rises only at the end of this method, so the first line (count 0) has no shade
    // and every second line gets one.
    if (Zusammenfassung_AddCount % 2 == 1) {
        Label& shade = Make<Label>(L"Shape_Line");
        shade.AutoSize = false;
        shade.Transparent = false;
        shade.SetColor(RGB(0xF0, 0xF0, 0xF0));
        shade.SetBounds(4, y, std::max(0, w - s - 8), kLineHeight);
        shade.SetAnchors(topLeftRight);
    }
    Image& icon = Make<Image>(L"Image_Line");
    icon.SetBounds(8, y + 4, 32, 32);
    if (gStripeSkinner) {
        Bitmap32 picture;
        // Without a skinner the icon has no picture; the same holds for the arrow.
        gStripeSkinner->CopyToPicture(32, picture, imageIndex, false, 1.0f);
        icon.SetPicture(std::move(picture));
    }
    HtmlLabel& label = Make<HtmlLabel>(L"HTMLabel_Line");
    label.SetBounds(48, y + 4, std::max(0, w - s - 64), 32);
    label.SetHTMLText(FillPlaceholder(text, L"%col%", L"#000000"));
    // The text label stores the target but gets no OnClick. Only the count and the arrow open the
    // group.
    label.HelpKeyword = target;

    Label& countLabel = Make<Label>(L"Label_Count");
    countLabel.AutoSize = false;
    countLabel.Alignment = TextAlignment::Right;
    // Example: w 600 and s 20 give left 460. The arrow starts at 460 + 88 + 8 = 556 and ends at
    // 572 = w - s - 8, matching the shade's right edge.
    countLabel.SetBounds(w - 88 - s - 32, y + 12, 88, 20);
    Font font = countLabel.GetFont();
    font.color = RGB(0, 0, 0x80);
    countLabel.SetFont(font);
    countLabel.SetCaption(std::to_wstring(count) + L" " + str_Objects);
    countLabel.SetCursor(IDC_HAND);
    countLabel.SetAnchors(topRight);
    countLabel.HelpKeyword = target;
    countLabel.OnClick = details;

    Image& arrow = Make<Image>(L"Image_Arrow");
    arrow.SetBounds(countLabel.Left() + countLabel.Width() + 8, y + 12, 16, 16);
    arrow.SetCursor(IDC_HAND);
    arrow.SetAnchors(topRight);
    arrow.HelpKeyword = target;
    arrow.OnClick = details;
    if (gStripeSkinner) {
        Bitmap32 picture;
        gStripeSkinner->CopyToPicture(16, picture, 15, false, 1.0f);
        arrow.SetPicture(std::move(picture));
    }
    // Counts the lines of this build, which is what alternates the shading.
    ++Zusammenfassung_AddCount;
}

void TCleanerZusammenfassung::ClickEvent_Zusammenfassung_Details(Control& sender) {
    const std::wstring target = sender.HelpKeyword;
    // A control without a target opens nothing.
    if (target.empty())
        return;
    // Takes the first TVeskUnicodeSTButton child whose Name equals the target and calls its
    // OnClick as a click would. A match without a handler still stops the search, and no match
    // does nothing.
    for (Control* child : NaviLeiste.Controls()) {
        auto* button = dynamic_cast<TVeskUnicodeSTButton*>(child);
        if (button && button->Name() == target) {
            if (button->OnClick)
                button->OnClick(*button);
            return;
        }
    }
}

bool TCleanerZusammenfassung::FinishLayout(int bottom) {
    // When the content fits, the scroll bar width is 0 and no second layout is asked for.
    if (bottom < ThePanel.Height()) {
        SCROLLBAR_WIDTH = 0;
        ThePanel.UpdateScrollRange();
        return false;
    }
    // Example: a first layout with width 0 and bottom 900 in a panel 400 high sets 20 and returns
    // true. The page's second layout then sees 20 and gets false, which ends the loop.
    const bool appeared = SCROLLBAR_WIDTH == 0;
    SCROLLBAR_WIDTH = 20;
    ThePanel.UpdateScrollRange();
    return appeared;
}
