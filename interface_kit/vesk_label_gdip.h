// interface_kit/vesk_label_gdip.h — the windowless label of the skinned pages: the caption drawn through
// GDI+ anti-aliasing or ClearType over whatever lies behind it, with an opacity, an optional 1-pixel
// shadow or emboss, end ellipsis, automatic width and "<BR>" line breaks (any letter case).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/label.h"
#include "platform/graphics/gdiplus_text.h"

enum class TAntiAliasingType {
    at_antialiasing,
    at_cleartype,
};

// The caption's lines: split at every "<BR>" in any letter case, the markers dropped.
[[nodiscard]] std::vector<std::wstring> SplitLabelLines(std::wstring_view caption);
// The caption shortened with "..." until `measure` says it fits `width` (or only "..." is left).
[[nodiscard]] std::wstring EllipsizeCaption(std::wstring_view caption,
                                            int width,
                                            const std::function<int(std::wstring_view)>& measure);

class TVeskLabelGDIP : public GraphicControl {
public:
    TVeskLabelGDIP(Component* owner, std::wstring_view name);
    ~TVeskLabelGDIP() override;

    void SetAlphaChannel(int alpha);
    int AlphaChannel() const { return alphaChannel_; }
    void SetAlignment(TextAlignment alignment);
    void SetAutoWidth(bool on);
    bool AutoWidth() const { return autoWidth_; }
    void SetEndEllipsis(bool on);
    void SetShadow(bool on);
    bool Shadow() const { return shadow_; }
    void SetShadowEmboss(bool on);
    void SetShadowAlpha(int alpha);
    void SetShadowColor(COLORREF color);
    void SetAntiAliasingType(TAntiAliasingType type);
    // The label's own Enabled gates only mouse enter, leave and move; clicks and OnMouseDown still come.
    void SetEnabled(bool enabled) override;
    bool MouseIsInside() const { return mouseInside_; }

    // The caption's measured size ((0, 0) while the parent has no window), +1 each way with Shadow.
    [[nodiscard]] Size MeasureCaption() const;

    void Paint(Canvas& canvas) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(const MouseEvent& e) override;
    void MouseDown(const MouseEvent& e) override;
    bool ReceivesMouse() const override { return true; }
    std::wstring_view Kind() const override { return L"TVeskLabelGDIP"; }

protected:
    void CaptionChanged() override;
    void FontChanged() override;
    // Auto width measures with the parent's window: a label set up before that existed is measured now.
    void ParentHandleCreated() override { AdjustWidth(); }

private:
    void RebuildFont();
    void AdjustWidth();
    Argb ColorWithAlpha(COLORREF color, int alpha) const;

    int alphaChannel_ = 255;
    TextAlignment alignment_ = TextAlignment::Left;
    bool autoWidth_ = true;
    bool endEllipsis_ = false;
    bool shadow_ = false;
    bool shadowEmboss_ = false;
    int shadowAlpha_ = 255;
    COLORREF shadowColor_ = RGB(0, 0, 0);
    bool labelEnabled_ = true;
    TAntiAliasingType antiAliasing_ = TAntiAliasingType::at_cleartype;
    bool mouseInside_ = false;
    std::unique_ptr<GdipFont> font_;
};
