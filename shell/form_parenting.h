// shell/form_parenting.h — the designer's default: a form's own controls sit on the form unless placed
// elsewhere. Called at the end of a form's constructor, after the controls placed on panels got theirs.
#pragma once

#include "platform/forms/win_control.h"

inline void ParentOwnedControls(WinControl& form) {
    for (Component* component : form.Components()) {
        auto* control = dynamic_cast<Control*>(component);
        if (control && !control->Parent())
            control->SetParent(&form);
    }
}
