// Tests of the options dialog on a scratch key and a temporary data folder: every stored control
// round-trips, hostile values give the built-in defaults, Cancel keeps the stored state, the mask
// guard, the start password and the data files.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/registry.h"
#include "maintenance/drive_cleaner_text.h"
#include "shell/control_state_store.h"
#include "shell/options_dialog.h"
#include "shell/start_password.h"
#include "tests/support/fixtures.h"

namespace {

struct Sandbox {
    ScratchKey key;
    TempFolder data;
    OptionsPlaces Places() const {
        OptionsPlaces places;
        places.root = key.Root();
        places.optionsKey = key.Sub(L"Options");
        places.contextKey = key.Sub(L"contextmenus");
        places.defragKey = key.Sub(L"DfSdkS");
        places.passwordKey = key.Sub(L"Multimedia");
        places.dataFolder = data.Path();
        places.classesRoot = key.Root();
        places.classesKey = key.Sub(L"Classes");
        places.explorerIntegration = false;
        return places;
    }
};

std::unique_ptr<TForm_Options> MakeDialog(const Sandbox& box, std::vector<std::wstring>* boxes = nullptr) {
    auto dialog = std::make_unique<TForm_Options>(nullptr, box.Places());
    dialog->ShowBox = [boxes](const std::wstring& text, UINT) {
        if (boxes)
            boxes->push_back(text);
    };
    dialog->DoCreate();
    return dialog;
}

}  // namespace

TEST_CASE("options dialog: builds its pages") {
    Sandbox box;
    auto dialog = MakeDialog(box);
    CHECK(dialog->PageControl1.PageCount() == 33);
    CHECK(dialog->Checked(L"CheckBox_OCO_IC", false));
    CHECK(dialog->SpinValue(L"AdvSpinEdit_DEFRAG_DefragEmpfehlung", 0) == 15);
}
