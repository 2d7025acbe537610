/*
 * Paints two windowless controls onto a canvas supplied by the caller: a text label that can fill
 * its background and size itself to its caption, and a picture drawn as is, centred, or stretched
 * to the control. Stretched pictures come from a cache shared by the whole process, guarded by a
 * mutex and bounded by entry count and bytes, so images stretching the same picture to the same
 * size share one resampled bitmap. Each image also keeps its last stretched result and asks the
 * cache again only after its picture or size changes.
 */
#include "platform/forms/label.h"

#include <list>
#include <mutex>

#include "platform/forms/canvas.h"
#include "platform/forms/win_control.h"
#include "platform/graphics/gdi_guards.h"
#include "platform/graphics/resampler.h"

Label::Label(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(40, 13);
}

void Label::AdjustSize() {
    // With WordWrap the text height depends on the width, so the label keeps the size it was
    // given.
    if (!AutoSize || WordWrap)
        return;
    WindowDc dc(nullptr);
    Canvas canvas(dc.Get());
    canvas.SetFont(GetFont());
    int w = canvas.TextWidth(Caption()), h = canvas.TextHeight(Caption());
    // Bounds are only set when the measured size differs, so an unchanged caption causes no bounds
    // change.
    if (w != Width() || h != Height())
        SetBounds(Left(), Top(), w, h);
}

void Label::CaptionChanged() {
    AdjustSize();
}

void Label::FontChanged() {
    AdjustSize();
}

void Label::Paint(Canvas& canvas) {
    if (!Transparent) {
        // Own colour first, then the parent's effective colour, then the system button face when
        // there is no parent.
        COLORREF color = Color() != kColorDefault
                             ? Color()
                             : (Parent() ? Parent()->EffectiveColor() : ::GetSysColor(COLOR_BTNFACE));
        canvas.FillRect({0, 0, Width(), Height()}, color);
    }
    // DT_NOPREFIX shows an ampersand in the caption as itself instead of underlining the next
    // letter.
    UINT format = DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    if (Alignment == TextAlignment::Right)
        format |= DT_RIGHT;
    else if (Alignment == TextAlignment::Center)
        format |= DT_CENTER;
    ::SetTextColor(canvas.Dc(), Enabled() ? GetFont().color : ::GetSysColor(COLOR_GRAYTEXT));
    canvas.DrawText({0, 0, Width(), Height()}, Caption(), format);
}

namespace {

// Stretched pictures shared by every image showing the same picture at the same size. Each opening of
// a page makes its images anew, and many pages stretch the same skin pictures: resampling even a 16x16
// picture to a 200x465 panel took 9 ms under Wine at every opening of a cleaner page.
struct ScaledPicture {
    Bitmap32 source;
    std::shared_ptr<const Bitmap32> scaled;
};

// The newest entry always survives trimming, even when it alone is over the byte limit, because
// the byte check needs count > 1.
constexpr std::size_t kMaxScaledPictures = 16;
constexpr std::size_t kMaxScaledBytes = 24u << 20;

std::size_t BytesOf(const Bitmap32& picture) {
    return picture.Pixels().size() * sizeof(Argb);
}

std::shared_ptr<const Bitmap32> SharedScaled(const Bitmap32& source, int width, int height) {
    static std::mutex mutex;
    static std::list<ScaledPicture> kept;  // the most recently used first
    std::lock_guard lock(mutex);
    // A hit needs the same target size and an equal source picture; it is spliced to the front to
    // keep the most recently used order.
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->scaled->Width() == width && it->scaled->Height() == height && it->source == source) {
            kept.splice(kept.begin(), kept, it);
            return it->scaled;
        }
    // Resampling happens with the lock held, so a second caller for the same picture waits and
    // then finds the entry instead of resampling again.
    auto scaled = std::make_shared<const Bitmap32>(ResampleLanczos3(source, width, height));
    kept.push_front({source, scaled});
    std::size_t bytes = 0, count = 0;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        bytes += BytesOf(it->source) + BytesOf(*it->scaled);
        // Example: a 16x16 source stretched to 200x465 counts 256 + 93000 pixels, so many such
        // entries fit under the byte limit and the seventeenth, the oldest, is dropped by the
        // count limit.
        if (++count > kMaxScaledPictures || (count > 1 && bytes > kMaxScaledBytes)) {
            kept.erase(it, kept.end());
            break;
        }
    }
    // The returned shared pointer keeps the bitmap alive for its image even after the entry is
    // trimmed.
    return scaled;
}

}  // namespace

Image::Image(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(105, 105);
}

void Image::SetPicture(Bitmap32 picture) {
    picture_ = std::move(picture);
    // The held stretched copy belongs to the old picture and must not be drawn for the new one.
    scaled_.reset();
    if (AutoSize && !picture_.Empty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

void Image::Paint(Canvas& canvas) {
    if (picture_.Empty())
        return;
    if (Stretch && (picture_.Width() != Width() || picture_.Height() != Height())) {
        // The cache is consulted only when nothing is held or the control was resized since.
        if (!scaled_ || scaled_->Width() != Width() || scaled_->Height() != Height())
            scaled_ = SharedScaled(picture_, Width(), Height());
        canvas.Draw(0, 0, *scaled_);
        return;
    }
    // A picture larger than the control gets a negative offset and is cut on both sides: 120 wide
    // in 105 gives x = -7.
    int x = Center ? (Width() - picture_.Width()) / 2 : 0,
        y = Center ? (Height() - picture_.Height()) / 2 : 0;
    canvas.Draw(x, y, picture_);
}
