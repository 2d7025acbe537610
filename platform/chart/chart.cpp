/*
 * Implements a chart control that draws sections as a pie, legend or 3-D bars into a 32-bit bitmap
 * through GDI+. Setters record changes through Changed, which marks the drawing dirty and
 * invalidates unless an update bracket is open. PaintWindow re-renders into the cached bitmap only
 * outside updates and when dirty or resized. Render fills the background and lets a short-lived
 * Painter draw straight into the bitmap's pixels. SectionAt and MouseMove repeat the pie's layout
 * and arc computation so hit-testing matches what was drawn.
 */
#include "platform/chart/chart.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/forms/canvas.h"
#include "platform/graphics/alpha_draw.h"
#include "platform/graphics/font_faces.h"
#include "platform/graphics/gdiplus_include.h"
#include "platform/graphics/gdiplus_session.h"

namespace {

// COLORREF carries no alpha, so colours from options are made fully opaque.
Argb ToArgb(COLORREF c) {
    return MakeArgb(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

Gdiplus::Color GdipColor(Argb c) {
    return Gdiplus::Color(AlphaOf(c), RedOf(c), GreenOf(c), BlueOf(c));
}

// Each channel is scaled and clamped, so brightening by 1.15 turns 240 into 255 rather than
// wrapping; alpha is kept.
Argb Shade(Argb c, double factor) {
    auto scale = [factor](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v * factor), 0L, 255L));
    };
    return MakeArgb(AlphaOf(c), scale(RedOf(c)), scale(GreenOf(c)), scale(BlueOf(c)));
}

// Adds the arc in pieces of at most 90 degrees: Wine's GDI+ overflows its stack on some longer arcs.
void AddArcPieces(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& box, double start, double sweep) {
    // A 360-degree sweep becomes four 90-degree pieces and -180 becomes two of -90; a zero sweep
    // still adds one piece.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90)));
    double step = sweep / pieces;
    for (int i = 0; i < pieces; ++i)
        path.AddArc(box, static_cast<Gdiplus::REAL>(start + step * i), static_cast<Gdiplus::REAL>(step));
}

// The slice of one section as a closed path: a pie wedge, or a ring segment with half the radius cut out.
void AddSlice(Gdiplus::GraphicsPath& path, const PieFrame& f, double dy, const SectionArc& arc, bool ring) {
    Gdiplus::RectF outer(static_cast<Gdiplus::REAL>(f.X), static_cast<Gdiplus::REAL>(f.Y + dy),
                         static_cast<Gdiplus::REAL>(f.Width), static_cast<Gdiplus::REAL>(f.Height));
    AddArcPieces(path, outer, arc.Start, arc.Sweep);
    if (ring) {
        Gdiplus::RectF inner(outer.X + outer.Width / 4, outer.Y + outer.Height / 4, outer.Width / 2,
                             outer.Height / 2);
        // The inner arc runs backwards from the slice's end to its start, so the outline goes out
        // along the rim and back along the hole, enclosing a band.
        AddArcPieces(path, inner, arc.Start + arc.Sweep, -arc.Sweep);
    } else if (arc.Sweep < 360) {
        // A zero-length line at the centre puts the centre into the figure, so closing it yields a
        // wedge; a full circle skips it.
        path.AddLine(outer.X + outer.Width / 2, outer.Y + outer.Height / 2, outer.X + outer.Width / 2,
                     outer.Y + outer.Height / 2);
    }
    path.CloseFigure();
}

class Painter {
public:
    // The GDI+ bitmap wraps the target's own memory from Row(0) with a stride of Width*4, so
    // drawing lands directly in the Bitmap32. Rows must be contiguous, and the target must outlive
    // the Painter.
    Painter(Bitmap32& target, const ChartOptions& options, const std::vector<ChartSection>& sections)
        : bitmap_(target.Width(),
                  target.Height(),
                  target.Width() * 4,
                  PixelFormat32bppARGB,
                  reinterpret_cast<BYTE*>(target.Row(0))),
          g_(&bitmap_),
          options_(options),
          sections_(sections),
          width_(target.Width()),
          height_(target.Height()) {
        g_.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g_.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        // If the resolved face cannot be loaded, the generic sans-serif family is used instead;
        // the font is at least one pixel high.
        family_ = std::make_unique<Gdiplus::FontFamily>(ResolveFontFace(options.FontFace).c_str());
        const Gdiplus::FontFamily* use = family_.get();
        if (use->GetLastStatus() != Gdiplus::Ok)
            use = Gdiplus::FontFamily::GenericSansSerif();
        font_ = std::make_unique<Gdiplus::Font>(use, std::max(1.0f, options.FontPixels),
                                                Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    }

    void Draw() {
        switch (options_.Kind) {
            case ChartKind::Pie:
                Pie();
                break;
            case ChartKind::Legend:
                Legend();
                break;
            case ChartKind::Bars:
                Bars();
                break;
        }
        // The frame is drawn last with anti-aliasing off, so it stays a crisp one-pixel border
        // inside the bitmap at width-1 and height-1.
        if (options_.Frame != kColorDefault) {
            Gdiplus::Pen pen(GdipColor(ToArgb(options_.Frame)));
            g_.SetSmoothingMode(Gdiplus::SmoothingModeNone);
            g_.DrawRectangle(&pen, 0, 0, width_ - 1, height_ - 1);
        }
    }

private:
    // Each label is a single vertically centred line clipped with an ellipsis to the box; empty
    // text draws nothing.
    void Text(const std::wstring& text, Gdiplus::RectF box, Gdiplus::StringAlignment align) {
        if (text.empty())
            return;
        Gdiplus::StringFormat format;
        format.SetAlignment(align);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
        format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        Gdiplus::SolidBrush brush(GdipColor(ToArgb(options_.TextColor)));
        g_.DrawString(text.c_str(), static_cast<INT>(text.size()), font_.get(), box, &format, &brush);
    }

    void Pie() {
        bool half = options_.HalfCircle;
        // For a full pie, arcs start at -90, the top, and sweep 360 clockwise in screen
        // coordinates. For a half circle they start at 180, the left, and sweep 180 over the top
        // to the right.
        auto arcs = ComputeSectionArcs(sections_, half ? 180 : -90, half ? 180 : 360);
        if (!arcs)
            return;
        PieFrame frame = LayoutPie(width_, height_, options_.ThreeD, half);
        // A refused set of values or a frame under two pixels draws no pie at all.
        if (frame.Width < 2 || frame.Height < 2)
            return;
        // The side: the slices stacked from the bottom up in a darker shade, the face on top.
        for (int d = static_cast<int>(std::lround(frame.Depth)); d >= 1; --d)
            for (std::size_t i = 0; i < arcs->size(); ++i)
                Slice(frame, d, (*arcs)[i], Shade(sections_[i].Fill, 0.7), Shade(sections_[i].Fill, 0.7));
        for (std::size_t i = 0; i < arcs->size(); ++i)
            Slice(frame, 0, (*arcs)[i], sections_[i].Fill, sections_[i].Line);
        if (options_.LabelFormat.empty())
            return;
        float lineHeight = font_->GetHeight(&g_);
        for (std::size_t i = 0; i < arcs->size(); ++i) {
            const SectionArc& arc = (*arcs)[i];
            if (arc.Sweep < 10)
                continue;  // no room for a label
            // Labels sit at 0.75 of the radius on a ring, midway between the hole at 0.5 and the
            // rim, and at 0.6 on a full pie.
            ChartPoint at = PointOnPie(frame, arc.Start + arc.Sweep / 2, options_.Ring ? 0.75 : 0.6);
            std::wstring text =
                FormatSectionLabel(options_.LabelFormat, sections_[i], arc.Percent, options_.DecimalPoint);
            auto boxWidth = static_cast<Gdiplus::REAL>(frame.Width);
            Text(text,
                 Gdiplus::RectF(static_cast<Gdiplus::REAL>(at.X) - boxWidth / 2,
                                static_cast<Gdiplus::REAL>(at.Y) - lineHeight / 2, boxWidth, lineHeight),
                 Gdiplus::StringAlignmentCenter);
        }
    }

    void Slice(const PieFrame& frame, double dy, const SectionArc& arc, Argb fill, Argb line) {
        // Zero-value sections get no path, so they leave no outline on the pie.
        if (arc.Sweep <= 0)
            return;
        Gdiplus::GraphicsPath path;
        AddSlice(path, frame, dy, arc, options_.Ring);
        Gdiplus::SolidBrush brush(GdipColor(fill));
        g_.FillPath(&brush, &path);
        Gdiplus::Pen pen(GdipColor(line));
        g_.DrawPath(&pen, &path);
    }

    void Legend() {
        auto arcs = ComputeSectionArcs(sections_, 0, 360);
        if (!arcs)
            return;
        float line = std::max(12.0f, font_->GetHeight(&g_) + 4);
        float y = 4;
        // Lines stop once they start below the bottom edge, so long lists are cut rather than
        // squeezed.
        for (std::size_t i = 0; i < sections_.size() && y < static_cast<float>(height_); ++i, y += line) {
            float box = std::min(10.0f, line - 2);
            Gdiplus::SolidBrush brush(GdipColor(sections_[i].Fill));
            Gdiplus::Pen pen(GdipColor(sections_[i].Line));
            Gdiplus::RectF square(6, y + (line - box) / 2, box, box);
            g_.FillRectangle(&brush, square);
            g_.DrawRectangle(&pen, square);
            std::wstring text = FormatSectionLabel(options_.LegendFormat, sections_[i], (*arcs)[i].Percent,
                                                   options_.DecimalPoint);
            Text(text,
                 Gdiplus::RectF(10 + box, y, std::max(0.0f, static_cast<float>(width_) - 14 - box), line),
                 Gdiplus::StringAlignmentNear);
        }
    }

    void Bars() {
        if (sections_.empty() || !CheckSections(sections_))
            return;
        double largest = 0;
        for (const ChartSection& s : sections_)
            largest = std::max(largest, s.Value);
        const double margin = 6;
        // For a 176-pixel width and two sections, the slot is (176-12)/2 = 82. The depth is
        // clamp(24.6, 1, 12) = 12, and the bar is 82-12-2 = 68 wide.
        double slot = (width_ - 2 * margin) / static_cast<double>(sections_.size());
        double depth = std::clamp(slot * 0.3, 1.0, 12.0);
        double barWidth = std::max(1.0, slot - depth - 2);
        double floor = height_ - margin;
        // The 3-D cap rises depth pixels above the bar, so the room for height leaves space for
        // it. On 102 pixels that gives 96-6-12 = 78, and the tallest cap reaches the top margin.
        double room = std::max(0.0, floor - margin - depth);
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            // If every value is 0, all bars are flat instead of dividing by zero.
            double h = largest > 0 ? sections_[i].Value / largest * room : 0;
            auto x = static_cast<Gdiplus::REAL>(margin + slot * static_cast<double>(i));
            auto top = static_cast<Gdiplus::REAL>(floor - h);
            auto w = static_cast<Gdiplus::REAL>(barWidth), d = static_cast<Gdiplus::REAL>(depth);
            Argb fill = sections_[i].Fill;
            // The right side is a parallelogram from the bar's top-right corner, shifted up and
            // right by the depth and running down to the floor.
            Gdiplus::PointF side[] = {{x + w, top},
                                      {x + w + d, top - d},
                                      {x + w + d, top - d + static_cast<Gdiplus::REAL>(h)},
                                      {x + w, static_cast<Gdiplus::REAL>(floor)}};
            Gdiplus::PointF cap[] = {{x, top}, {x + d, top - d}, {x + w + d, top - d}, {x + w, top}};
            Gdiplus::SolidBrush sideBrush(GdipColor(Shade(fill, 0.65)));
            Gdiplus::SolidBrush capBrush(GdipColor(Shade(fill, 1.15)));
            Gdiplus::SolidBrush frontBrush(GdipColor(fill));
            Gdiplus::Pen pen(GdipColor(sections_[i].Line));
            // Side and cap are filled before the front, so the front rectangle and its outline
            // cover the shared edges.
            g_.FillPolygon(&sideBrush, side, 4);
            g_.FillPolygon(&capBrush, cap, 4);
            g_.FillRectangle(&frontBrush, x, top, w, static_cast<Gdiplus::REAL>(h));
            g_.DrawRectangle(&pen, x, top, w, static_cast<Gdiplus::REAL>(h));
        }
    }

    Gdiplus::Bitmap bitmap_;
    // The Graphics draws into the wrapping bitmap, so it is declared after it and destroyed before
    // it.
    Gdiplus::Graphics g_;
    const ChartOptions& options_;
    const std::vector<ChartSection>& sections_;
    int width_;
    int height_;
    std::unique_ptr<Gdiplus::FontFamily> family_;
    std::unique_ptr<Gdiplus::Font> font_;
};

}  // namespace

Chart::Chart(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(176, 102);
}

void Chart::BeginUpdate() {
    ++updating_;
}

void Chart::EndUpdate() {
    // An unmatched EndUpdate is ignored, so the counter never goes negative.
    if (updating_ == 0)
        return;
    if (--updating_ == 0 && dirty_)
        Invalidate();
}

void Chart::SetOptions(const ChartOptions& options) {
    // Setting equal options leaves the chart clean and causes no repaint.
    if (options == options_)
        return;
    options_ = options;
    Changed();
}

void Chart::Clear() {
    sections_.clear();
    Changed();
}

bool Chart::AddSection(ChartSection section) {
    if (!CheckSections({&section, 1}))
        return false;
    sections_.push_back(std::move(section));
    Changed();
    return true;
}

bool Chart::SetSections(std::vector<ChartSection> sections) {
    if (!CheckSections(sections))
        return false;
    sections_ = std::move(sections);
    Changed();
    return true;
}

void Chart::Changed() {
    dirty_ = true;
    // Inside an update bracket, only the dirty flag is set; the closing EndUpdate invalidates
    // once.
    if (updating_ == 0)
        Invalidate();
}

Argb Chart::BackgroundArgb() const {
    return ToArgb(options_.Background != kColorDefault ? options_.Background : EffectiveColor());
}

int Chart::SectionAt(int x, int y) const {
    if (options_.Kind != ChartKind::Pie)
        return -1;
    Size client = ClientSize();
    bool half = options_.HalfCircle;
    PieFrame frame = LayoutPie(client.width, client.height, options_.ThreeD, half);
    if (frame.Width <= 0 || frame.Height <= 0)
        return -1;
    // The point is taken at the pixel centre and scaled so that the ellipse's rim has radius 1;
    // outside it, or inside a ring's hole below 0.5, nothing is hit.
    double dx = (x + 0.5 - frame.CenterX()) / (frame.Width / 2);
    double dy = (y + 0.5 - frame.CenterY()) / (frame.Height / 2);
    double r = std::hypot(dx, dy);
    if (r > 1 || (options_.Ring && r < 0.5))
        return -1;
    auto arcs = ComputeSectionArcs(sections_, half ? 180 : -90, half ? 180 : 360);
    if (!arcs)
        return -1;
    // The geometric angle of the point, counted like the arcs.
    double angle = std::atan2(y + 0.5 - frame.CenterY(), x + 0.5 - frame.CenterX()) * 180 / std::numbers::pi;
    for (std::size_t i = 0; i < arcs->size(); ++i) {
        const SectionArc& arc = (*arcs)[i];
        if (arc.Sweep <= 0)
            continue;
        // Adding 720 keeps the difference positive before fmod. With start -90 and a point to the
        // right at angle 0, that gives 810 mod 360 = 90, inside a 180-degree sweep.
        double from = std::fmod(angle - arc.Start + 720, 360);
        if (from < arc.Sweep)
            return static_cast<int>(i);
    }
    return -1;
}

Bitmap32 Chart::Render(int width, int height) const {
    // Negative sizes become an empty bitmap, which is returned as is.
    Bitmap32 out(std::max(0, width), std::max(0, height));
    if (out.Empty())
        return out;
    out.Fill(BackgroundArgb());
    // Without GDI+ the result is just the background.
    if (!EnsureGdiplus())
        return out;
    {
        // The scope ends the Painter, and with it the GDI+ objects over the pixels, before the
        // pixels are touched again below.
        Painter painter(out, options_, sections_);
        painter.Draw();
    }
    // Anti-aliased edges over an opaque background stay opaque; make sure of it for the screen copy.
    for (int y = 0; y < out.Height(); ++y) {
        Argb* row = out.Row(y);
        for (int x = 0; x < out.Width(); ++x)
            row[x] |= 0xFF000000;
    }
    return out;
}

void Chart::PaintWindow(Canvas& canvas) {
    Size client = ClientSize();
    // During an update, or when nothing changed and the size is the same, the cached bitmap is
    // shown as it is.
    if (!Updating() && (dirty_ || shown_.Width() != client.width || shown_.Height() != client.height)) {
        shown_ = Render(client.width, client.height);
        dirty_ = false;
    }
    if (!shown_.Empty())
        DrawAlphaBitmap(canvas.Dc(), 0, 0, shown_.Width(), shown_.Height(), shown_);
}

void Chart::MouseMove(const MouseEvent& e) {
    if (!options_.HintFormat.empty()) {
        int i = SectionAt(e.x, e.y);
        if (i < 0) {
            Hint.clear();
        } else {
            // The percentage does not depend on the start angle or the half-circle setting, so
            // plain 0 to 360 arcs give the same share the pie shows.
            auto arcs = ComputeSectionArcs(sections_, 0, 360);
            double percent = arcs ? (*arcs)[static_cast<std::size_t>(i)].Percent : 0;
            Hint = FormatSectionLabel(options_.HintFormat, sections_[static_cast<std::size_t>(i)], percent,
                                      options_.DecimalPoint);
        }
    }
    // The base handler runs after the hint text is set.
    WinControl::MouseMove(e);
}

void UPDATE_CHART(Chart& chart, std::int64_t used, std::int64_t free) {
    // The bracket makes the option change and the new sections paint only once.
    chart.BeginUpdate();
    ChartOptions options = chart.Options();
    options.Kind = ChartKind::Pie;
    options.LabelFormat = L"%P(0)%%";
    chart.SetOptions(options);
    // UsageSections clamps both amounts to 0 or more, so SetSections never refuses them.
    chart.SetSections(UsageSections(used, free));
    chart.EndUpdate();
}
