// platform/forms/track_bar.h — the native track bar (slider): range, position, tick frequency, and
// OnChange whenever the position changes (by the user or by SetPosition).
#pragma once

#include "platform/forms/win_control.h"

class TrackBar : public WinControl {
public:
    TrackBar(Component* owner, std::wstring_view name);
    bool Vertical = false;
    int Frequency = 1;  // a tick every so many positions
    int Min() const { return min_; }
    int Max() const { return max_; }
    // Max below Min is taken as Min; the position is kept inside.
    void SetRange(int min, int max);
    int Position() const;
    void SetPosition(int position);
    std::function<void(TrackBar&)> OnChange;
    std::wstring_view Kind() const override { return L"TTrackBar"; }

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    bool Scrolled(WORD code) override;

private:
    void Changed(int position);
    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
};
