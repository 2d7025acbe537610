/*
 * Resizes the nearest sibling that shares the splitter's alignment while the user drags. MouseDown
 * picks that neighbour, records the mouse position and the neighbour's size, and works out the
 * largest size that still leaves MinSize pixels beyond. MouseMove turns the mouse travel into a
 * clamped width or height. MouseUp ends the drag and raises OnMoved. dragged_ is non-null only
 * between a left press that found a neighbour and the release.
 */
#include "platform/forms/splitter.h"

#include <algorithm>

#include "platform/forms/win_control.h"

Splitter::Splitter(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(3, 100);
    SetAlign(Align::Left);
    SetCursor(IDC_SIZEWE);
}

bool Splitter::Horizontal() const {
    return GetAlign() == Align::Left || GetAlign() == Align::Right;
}

void Splitter::BoundsChanged(const Rect& old) {
    // The cursor follows the alignment: left and right splitters show the east-west arrow, top and
    // bottom ones the north-south arrow.
    SetCursor(Horizontal() ? IDC_SIZEWE : IDC_SIZENS);
    GraphicControl::BoundsChanged(old);
}

Control* Splitter::Neighbour() const {
    if (!Parent())
        return nullptr;
    Control* best = nullptr;
    for (Control* c : Parent()->Controls()) {
        // Only visible siblings sharing the splitter's alignment qualify. Among them, the one
        // whose edge lies closest before the splitter wins: for a left splitter at x 103, panels
        // ending at 50 and 100 give the one ending at 100.
        if (c == this || !c->Visible() || c->GetAlign() != GetAlign())
            continue;
        switch (GetAlign()) {
            case Align::Left:
                if (c->Bounds().Right() <= Left() && (!best || c->Bounds().Right() > best->Bounds().Right()))
                    best = c;
                break;
            case Align::Right:
                if (c->Left() >= Bounds().Right() && (!best || c->Left() < best->Left()))
                    best = c;
                break;
            case Align::Top:
                if (c->Bounds().Bottom() <= Top() &&
                    (!best || c->Bounds().Bottom() > best->Bounds().Bottom()))
                    best = c;
                break;
            case Align::Bottom:
                if (c->Top() >= Bounds().Bottom() && (!best || c->Top() < best->Top()))
                    best = c;
                break;
            default:
                // A splitter with any other alignment has no neighbour.
                return nullptr;
        }
    }
    return best;
}

int Splitter::Along(const MouseEvent& e) const {
    // Parent coordinates are used because the splitter moves as its neighbour resizes, and a
    // position taken relative to the splitter would drift during the drag.
    return Horizontal() ? Left() + e.x : Top() + e.y;
}

void Splitter::MouseDown(const MouseEvent& e) {
    GraphicControl::MouseDown(e);
    // dragged_ is assigned as it is tested. A press with no neighbour leaves it null, so the later
    // moves and the release do nothing.
    if (e.button != MouseButton::Left || !(dragged_ = Neighbour()))
        return;
    start_ = Along(e);
    startSize_ = Horizontal() ? dragged_->Width() : dragged_->Height();
    // The room beyond the splitter: up to the nearest control aligned to the opposite edge (or the
    // parent's edge); a client-aligned control there gives way.
    const Size client = Parent()->ClientSize();
    const Align opposite = GetAlign() == Align::Left    ? Align::Right
                           : GetAlign() == Align::Right ? Align::Left
                           : GetAlign() == Align::Top   ? Align::Bottom
                                                        : Align::Top;
    int room = 0;
    switch (GetAlign()) {
        case Align::Left:
        case Align::Top: {
            int limit = GetAlign() == Align::Left ? client.width : client.height;
            for (Control* c : Parent()->Controls())
                if (c->Visible() && c->GetAlign() == opposite)
                    limit = std::min(limit, GetAlign() == Align::Left ? c->Left() : c->Top());
            // Room is the gap from the splitter's far edge to that limit. A left splitter ending
            // at 103 in a 500-wide parent, with a right-aligned panel at 400, has 297 pixels.
            room = limit - (GetAlign() == Align::Left ? Bounds().Right() : Bounds().Bottom());
            break;
        }
        default: {
            int limit = 0;
            for (Control* c : Parent()->Controls())
                if (c->Visible() && c->GetAlign() == opposite)
                    limit = std::max(limit,
                                     GetAlign() == Align::Right ? c->Bounds().Right() : c->Bounds().Bottom());
            // This is the mirror case for right and bottom: the limit is the farthest edge of the
            // opposite-aligned controls (0 if there are none), and room runs from it to the
            // splitter's near edge.
            room = (GetAlign() == Align::Right ? Left() : Top()) - limit;
            break;
        }
    }
    // Continuing the example, a 100-wide neighbour may grow to 100 + 297 - 30 = 367, leaving 30
    // pixels beyond. The result is never below MinSize, which keeps the clamp in MouseMove well
    // formed.
    maxSize_ = std::max(MinSize, startSize_ + room - MinSize);
}

void Splitter::MouseMove(const MouseEvent& e) {
    GraphicControl::MouseMove(e);
    if (!dragged_)
        return;
    int delta = Along(e) - start_;
    // For right and bottom splitters the neighbour lies after the mouse, so moving toward it
    // (negative travel) grows it.
    if (GetAlign() == Align::Right || GetAlign() == Align::Bottom)
        delta = -delta;
    // The floor is MinSize, or the starting size if that was already smaller, so a press alone
    // never makes a small neighbour jump up to MinSize.
    int size = std::clamp(startSize_ + delta, std::min(MinSize, startSize_), maxSize_);
    // Only an actual change is applied, which spares a relayout on every move.
    if (Horizontal() && size != dragged_->Width())
        dragged_->SetWidth(size);
    else if (!Horizontal() && size != dragged_->Height())
        dragged_->SetHeight(size);
}

void Splitter::MouseUp(const MouseEvent& e) {
    GraphicControl::MouseUp(e);
    if (!dragged_)
        return;
    dragged_ = nullptr;
    // Raised after every drag that started, even if the size did not change.
    if (OnMoved)
        OnMoved(*this);
}
