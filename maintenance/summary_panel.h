// maintenance/summary_panel.h — the cleaner pages' summary view: on the page's scroll box a header,
// one line per group of findings (icon, HTML text, a count link and an arrow that open the group as
// its navigation button does), the large delete button, and while the page works a status line with
// an animated progress icon. The page decides what the lines say; this builds and lays out the
// controls. The animation runs on its own thread and touches the image only through calls handed to
// the GUI thread; it is stopped and joined when the panel goes.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/placeholder.h"  // FillPlaceholder, which the summaries' texts use
#include "core/win_handles.h"
#include "platform/graphics/image_list.h"

class Control;
class HtmlLabel;
class Image;
class ScrollBox;
class TDorranMouseImage3State;
class WinControl;

// The animation: every 150 ms one frame further (0 .. 11, then 0 again) while the image is shown.
class TProgressThread {
public:
    TProgressThread() = default;
    ~TProgressThread();  // Terminate()
    TProgressThread(const TProgressThread&) = delete;
    TProgressThread& operator=(const TProgressThread&) = delete;

    Image* ImageProgressAnim = nullptr;                 // not owned
    ImageList* ImageList32_CircularProgress = nullptr;  // not owned

    void Start();
    // Tells the thread to end and waits for it while serving calls handed to the GUI thread; no tick
    // runs afterwards. Safe to call twice.
    void Terminate();
    // One animation step (on the GUI thread); the frame number lives in the image's HelpContext.
    void Tick();
    [[nodiscard]] bool Running() const { return static_cast<bool>(thread_); }

private:
    static DWORD WINAPI ThreadProc(void* self);
    std::shared_ptr<const int> alive_;  // the ticks' target: dropped before the thread is joined
    UniqueHandle stopEvent_;
    UniqueHandle thread_;
};

class TCleanerZusammenfassung {
public:
    // The page's navigation bar (its TVeskUnicodeSTButton children are the links' targets), the
    // summary scroll box, the large delete button and the 32 x 32 progress image on it.
    TCleanerZusammenfassung(WinControl& naviLeiste,
                            ScrollBox& thePanel,
                            TDorranMouseImage3State& deleteButton,
                            Image& imageProgressAnim);
    ~TCleanerZusammenfassung();
    TCleanerZusammenfassung(const TCleanerZusammenfassung&) = delete;
    TCleanerZusammenfassung& operator=(const TCleanerZusammenfassung&) = delete;

    std::wstring str_Objects;
    std::wstring str_DeleteButtonCaption;
    std::wstring str_NothingFound;
    std::wstring str_Status_Searching;
    std::wstring str_Status_Deleting;
    int SCROLLBAR_WIDTH = 0;
    int Zusammenfassung_AddCount = 0;

    // Starts the animation at frame 5.
    void Init();
    // Scrolls to the top and frees every control the panel made (the delete button and the progress
    // image stay).
    void Update_Begin();
    void Update_PaintSearch_or_Delete(int y, bool isDeleting);
    void Update_PaintNothingFound(int y);
    void Update_PaintDeleteButton(int y);
    // One group line at `y`: stripe icon, HTML text ("%col%" becomes black), the count with
    // str_Objects, and the links to the navigation button named `target`.
    void AddTo_Zusammenfassung(int y,
                               int imageIndex,
                               const std::wstring& text,
                               int count,
                               const std::wstring& target);
    // A header label of the page (left 4, given top, width W - S - 173).
    HtmlLabel& AddHeader(int top, int height, int fontHeight, const std::wstring& html);
    // Opens the group named by the sender's help keyword through its navigation button.
    void ClickEvent_Zusammenfassung_Details(Control& sender);
    // Sets the scroll range for content down to `bottom`; true when the scroll bar just appeared and
    // the page must lay the summary out once more (right-aligned controls move by SCROLLBAR_WIDTH).
    [[nodiscard]] bool FinishLayout(int bottom);

    // What the panel made (lines, labels), for tests and the page.
    const std::vector<std::unique_ptr<Control>>& Made() const { return made_; }
    TProgressThread& Animation() { return thread_; }
    int Width() const;

private:
    template <class T>
    T& Make(const std::wstring& name);

    WinControl& NaviLeiste;
    ScrollBox& ThePanel;
    TDorranMouseImage3State& DeleteButton;
    Image& ImageProgressAnim;
    ImageList ImageList32{32, 32};
    ImageList ImageList32_CircularProgress{32, 32};
    TProgressThread thread_;
    std::vector<std::unique_ptr<Control>> made_;
    std::vector<std::unique_ptr<Control>> retired_;  // of the rebuild before
    int madeCount_ = 0;                              // names made unique per run
};
