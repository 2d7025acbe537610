// customization/tweak_row_controls.cpp — the controls of the tweaking page's rows: made from each
// table item's view and look, shown from the row engine after a read, and collected into it before
// Apply; the desktop's objects named and drawn by the shell.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "core/number_text.h"
#include "core/strings.h"
#include "core/trim.h"
#include "customization/tweak_page.h"
#include "interface_kit/messages.h"
#include "platform/graphics/icon_bitmap.h"

namespace {

// The shell's name and small icon of `parsingName`; an icon from `fallbackIcon` ("file,index", with
// environment variables) when the shell has none. The name is empty when the shell has none.
struct ShellObjectLook {
    // Empty when parsing or SHGetFileInfoW failed; BuildItem then keeps the item's own caption.
    std::wstring name;  // empty: the shell has none
    // Zero width when neither the shell nor the fallback gave an icon.
    Bitmap32 icon;
};

// Parses the name into an item ID list and asks the shell for its display name and small icon. The
// fallback is expanded and loaded only when that gives no icon.
ShellObjectLook ShellObjectFromShell(const std::wstring& parsingName, const std::wstring& fallbackIcon) {
    ShellObjectLook look;
    PIDLIST_ABSOLUTE pidl = nullptr;
    if (SUCCEEDED(SHParseDisplayName(parsingName.c_str(), nullptr, &pidl, 0, nullptr)) && pidl) {
        SHFILEINFOW info{};
        // With SHGFI_PIDL, the first argument is the ID list rather than a path.
        if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &info, sizeof info,
                           SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_ICON | SHGFI_SMALLICON)) {
            look.name = info.szDisplayName;
            if (info.hIcon) {
                look.icon = BitmapFromIcon(info.hIcon, 16);
                // The icon returned by SHGetFileInfoW belongs to the caller, so it is destroyed
                // once it has been copied into a 16-pixel bitmap.
                DestroyIcon(info.hIcon);
            }
        }
        CoTaskMemFree(pidl);
    }
    // The fallback is also used when the shell gave a name but no icon; in that case the name is
    // kept.
    if (look.icon.Width() == 0 && !fallbackIcon.empty()) {
        wchar_t expanded[2048] = {};
        // If expansion fails, the look stays as the shell gave it.
        if (!ExpandEnvironmentStringsW(fallbackIcon.c_str(), expanded, 2048))
            return look;
        std::wstring file = Trim(std::wstring(expanded));
        int index = 0;
        // Splits at the last comma, so commas earlier in a path stay in the file name. Example:
        // "C:\x.dll, -7" gives file "C:\x.dll" and index -7. A non-numeric index reads as 0, and
        // with no comma the whole text is the file with index 0.
        if (const size_t comma = file.rfind(L','); comma != std::wstring::npos) {
            index = static_cast<int>(ParseInt64(Trim(file.substr(comma + 1))).value_or(0));
            file = Trim(file.substr(0, comma));
        }
        HICON small = nullptr;
        // Asks for a single small icon; ExtractIconExW treats a negative index as a resource
        // identifier.
        if (ExtractIconExW(file.c_str(), index, nullptr, &small, 1) > 0 && small) {
            look.icon = BitmapFromIcon(small, 16);
            DestroyIcon(small);
        }
    }
    return look;
}

}  // namespace

// Lays out one table item's controls on its sheet's box and appends a Binding that ShowRows and
// CollectRows later walk. Items are expected in table order, because shared and joined controls
// refer to rows built earlier.
void TForm_TW::BuildItem(size_t family, size_t row, const TweakItem& item) {
    SheetParts& parts = sheetParts_.at(static_cast<size_t>(item.sheet));
    WinControl* box = parts.box;
    const int width = kSheetWidth - 40;
    // A reference, so each row placed on the sheet pushes the next one down.
    int& top = parts.nextTop;
    Binding binding;
    binding.family = family;
    binding.row = row;
    binding.item = &item;
    const std::wstring& id = item.row.id;
    // Each helper makes a control, places it and adds it to binding.all, so that ShowRows enables
    // and hints all of a row's controls together.
    auto label = [&](const std::wstring& name, const std::wstring& caption, int x, int y, int w) {
        Label& text = Make<Label>(name, box);
        text.Tag = 1;
        text.AutoSize = false;
        text.SetCaption(caption);
        text.SetBounds(x, y + 3, w, 17);
        binding.all.push_back(&text);
        return &text;
    };
    auto spin = [&](int x, int y) {
        SpinEdit& edit = Make<SpinEdit>(id, box);
        edit.MinValue = static_cast<int>(item.row.minNumber);
        // SpinEdit holds an int, so a 64-bit maximum is clipped to 0x7FFFFFFF.
        edit.MaxValue = static_cast<int>(std::min<std::int64_t>(item.row.maxNumber, 0x7FFFFFFF));
        edit.SetBounds(x, y, 90, 22);
        binding.spin = &edit;
        binding.all.push_back(&edit);
        if (!item.unit.empty()) {
            Label& unit = Make<Label>(id + L"_Unit", box);
            unit.Tag = 1;
            unit.AutoSize = false;
            unit.SetCaption(item.unit);
            // The unit text starts 96 pixels right of the spin and ends 20 pixels inside
            // kSheetWidth.
            unit.SetBounds(x + 96, y + 3, kSheetWidth - x - 116, 17);
            binding.all.push_back(&unit);
        }
    };
    auto radio = [&](const std::wstring& name, const std::wstring& caption, int y, int w) {
        RadioButton& button = Make<RadioButton>(name, box);
        button.Tag = 1;
        // All buttons of one row share radioGroup_. The counter advances after each Choice or
        // ChoiceNumber row, which keeps the rows' groups apart.
        button.Group = radioGroup_;
        button.SetCaption(caption);
        button.SetBounds(16, y, w, 20);
        binding.radios.push_back(&button);
        binding.all.push_back(&button);
    };

    // A row that shares another row's box gets no controls and no space. It takes the box of the
    // first earlier binding with that id and stores that binding's index as primary. Only earlier
    // bindings are searched, so the other row must come first in the table; if none matches, the
    // binding has no box.
    if (!item.sameControlAs.empty()) {
        for (size_t other = 0; other < bindings_.size(); ++other) {
            if (bindings_[other].item->row.id == item.sameControlAs) {
                binding.check = bindings_[other].check;  // one box for both rows; enabled by the first
                binding.primary = static_cast<int>(other);
                break;
            }
        }
        bindings_.push_back(std::move(binding));
        return;
    }
    switch (item.row.view) {
        case RowView::Check: {
            if (item.look == ItemLook::JoinedRadio) {
                // Joins the group of the row built just before and sits 4 pixels closer to it. The
                // counter is restored afterwards, so later rows keep their own groups.
                --radioGroup_;  // the group of the row before
                top -= 4;
                radio(id, item.caption, top, width);
                ++radioGroup_;
                top += 26;
                break;
            }
            CheckBox& check = Make<CheckBox>(id, box);
            check.Tag = 1;
            check.SetCaption(item.caption);
            check.SetBounds(16, top, width, 20);
            binding.check = &check;
            binding.all.push_back(&check);
            if (!item.shellObject.empty()) {
                // The shell's own name (translated by Windows) and small icon of the object.
                ShellObjectLook look = ShellObjectFromShell(item.shellObject, item.fallbackIcon);
                if (!look.name.empty()) {
                    // The shell's name replaces the caption and Tag becomes 0; without a name, the
                    // item's caption and Tag 1 stay.
                    check.Tag = 0;
                    check.SetCaption(look.name);
                }
                Image& icon = Make<Image>(id + L"_Icon", box);
                icon.SetBounds(16, top + 2, 16, 16);
                icon.SetPicture(std::move(look.icon));
                binding.icon = &icon;
                // The box moves 22 pixels right to make room for the 16-pixel icon and narrows by
                // the same amount.
                check.SetBounds(38, top, width - 22, 20);
            }
            top += 24;
            break;
        }
        case RowView::Choice:
            for (size_t s = 0; s < item.stateCaptions.size(); ++s) {
                // Buttons named id1, id2 and so on, one per state caption, 22 pixels apart; state
                // s is button s+1.
                radio(id + std::to_wstring(s + 1), item.stateCaptions[s], top, width);
                top += 22;
            }
            ++radioGroup_;
            top += 4;
            break;
        case RowView::Number:
            if (item.look == ItemLook::DriveMask) {
                label(id + L"_Label", item.caption, 16, top, width);
                top += 24;
                for (int letter = 0; letter < 26; ++letter) {
                    CheckBox& drive = Make<CheckBox>(id + L"_" + wchar_t(L'A' + letter), box);
                    drive.SetCaption(std::wstring(1, wchar_t(L'A' + letter)) + L":\\");
                    drive.SetBounds(16 + (letter % 9) * 66, top + (letter / 9) * 22, 62, 20);
                    binding.drives.push_back(&drive);
                    binding.all.push_back(&drive);
                }
                top += 3 * 22 + 8;
            } else if (item.look == ItemLook::CheckNumber) {
                CheckBox& check = Make<CheckBox>(id + L"_Check", box);
                check.Tag = 1;
                check.SetCaption(item.caption);
                check.SetBounds(16, top, width, 20);
                binding.check = &check;
                binding.all.push_back(&check);
                spin(36, top + 24);  // below its box, with room for the unit's text
                top += 54;
            } else if (item.look == ItemLook::ChoiceNumber) {
                for (size_t s = 0; s < item.stateCaptions.size(); ++s) {
                    radio(id + L"_State" + std::to_wstring(s + 1), item.stateCaptions[s], top, width);
                    top += 22;
                }
                // Captions over 60 characters take the full width and put the spin on the next
                // line, 54 pixels in all. Shorter captions share a line with the spin at x 330 and
                // take 30 pixels.
                if (item.caption.size() > 60) {
                    // A long caption: the number below its button.
                    radio(id + L"_Custom", item.caption, top, width);
                    spin(36, top + 24);
                    top += 24;
                } else {
                    radio(id + L"_Custom", item.caption, top, 300);
                    spin(330, top);
                }
                ++radioGroup_;
                top += 30;
            } else {
                label(id + L"_Label", item.caption, 16, top, 300);
                spin(330, top);
                top += 28;
            }
            break;
        case RowView::Text:
            if (item.look == ItemLook::Presets) {
                label(id + L"_PresetLabel", item.presetLabel, 16, top, 120);
                // The list is named after the part of the id past its first underscore. With no
                // underscore, find gives npos, and npos + 1 wraps to 0, so the whole id is used.
                ComboBox& list = Make<ComboBox>(L"ComboBox_" + id.substr(id.find(L'_') + 1), box);
                list.SetBounds(140, top, 260, 200);
                // The first and last entries show fixed messages and the ones between show their
                // state captions. With four captions the list is MESSAGE_TW_IESEARCHBAR1, caption
                // 2, caption 3, MESSAGE_TW_IESEARCHBAR2.
                for (size_t p = 0; p < item.stateCaptions.size(); ++p)
                    list.AddItem(p == 0                               ? MESSAGE_TW_IESEARCHBAR1
                                 : p + 1 == item.stateCaptions.size() ? MESSAGE_TW_IESEARCHBAR2
                                                                      : item.stateCaptions[p]);
                binding.presets = &list;
                binding.all.push_back(&list);
                top += 28;
            } else if (item.look == ItemLook::CheckText) {
                CheckBox& check = Make<CheckBox>(id + L"_Check", box);
                check.Tag = 1;
                check.SetCaption(item.checkCaption);
                check.SetBounds(16, top, width, 20);
                binding.check = &check;
                binding.all.push_back(&check);
                top += 26;
            }
            // Every Text row gets its caption label, placed below the CheckText box when there is
            // one.
            label(id + L"_Label", item.caption, 16, top, width);
            top += 20;
            if (item.look == ItemLook::TypeList) {
                // Type boxes are kept in binding.drives, eight to a line, and a ticked box means
                // blocked in ShowRows and CollectRows. Ten types take 2 × 20 + 8 = 48 pixels. A
                // TypeList row gets no edit.
                const std::vector<std::wstring>& types = OutlookAttachmentTypes();
                for (size_t t = 0; t < types.size(); ++t) {
                    CheckBox& type = Make<CheckBox>(id + L"_" + types[t], box);
                    type.SetCaption(types[t]);
                    type.SetBounds(16 + static_cast<int>(t % 8) * 66, top + static_cast<int>(t / 8) * 20, 62,
                                   19);
                    binding.drives.push_back(&type);
                    binding.all.push_back(&type);
                }
                top += static_cast<int>((types.size() + 7) / 8) * 20 + 8;
                break;
            }
            {
                Edit& edit = Make<Edit>(id, box);
                edit.SetBounds(16, top, width - 40, 22);
                binding.edit = &edit;
                binding.all.push_back(&edit);
            }
            top += 30;
            break;
    }
    bindings_.push_back(std::move(binding));
    // The handlers capture the index rather than the Binding, because later push_backs can move
    // bindings_'s elements and leave a reference dangling.
    const size_t index = bindings_.size() - 1;
    if (bindings_[index].presets)
        bindings_[index].presets->OnChange = [this, index](ComboBox&) { PresetChosen(bindings_[index]); };
    if (item.look == ItemLook::CheckText)
        bindings_[index].check->OnClick = [this, index](Control&) { FollowTextBox(bindings_[index]); };
}

// Moves the shell-object rows (bindings with both an icon and a box) into alphabetical order
// within the slots their boxes held on the first call. Rows this Windows version lacks are hidden,
// so the rest close up from the top.
void TForm_TW::SortShellObjects() {
    std::vector<Binding*> objects;
    // The first call records every shell object's top in table order, unlisted ones included.
    // Later calls reuse those slots, because by then the boxes have been moved.
    const bool placesKnown = !shellObjectPlaces_.empty();
    for (Binding& b : bindings_) {
        if (b.icon && b.check) {
            // An object this Windows does not have is not listed; the others close up.
            const bool listed = RowAvailable(b.item->row, WindowsVersion);
            b.check->SetVisible(listed);
            b.icon->SetVisible(listed);
            if (listed)
                objects.push_back(&b);
            if (!placesKnown)
                shellObjectPlaces_.push_back(b.check->Top());
        }
    }
    // The sort compares captions without case in the user's locale, and it is stable, so equal
    // names keep table order.
    std::vector<int> tops = shellObjectPlaces_;
    // The objects by name, in the first of the places they took in the table's order (all on one
    // sheet).
    std::stable_sort(objects.begin(), objects.end(), [](const Binding* a, const Binding* b) {
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a->check->Caption().c_str(), -1,
                              b->check->Caption().c_str(), -1) == CSTR_LESS_THAN;
    });
    // The i-th name takes the i-th smallest top. With slots 100, 124 and 148 and the middle object
    // unlisted, the other two take 100 and 124.
    std::sort(tops.begin(), tops.end());
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->check->SetTop(tops[i]);
        objects[i]->icon->SetTop(tops[i] + 2);
    }
}

void TForm_TW::PresetChosen(Binding& b) {
    if (!b.presets || !b.edit)
        return;
    const int chosen = b.presets->ItemIndex();
    const bool own = chosen <= 0 || static_cast<size_t>(chosen) >= b.item->presets.size();
    // The edit is enabled only while it shows the user's own text, so that text is saved just
    // before a preset overwrites it.
    if (b.edit->Enabled())
        b.typedText = b.edit->Text();  // the user's own text comes back with the first entry
    b.edit->SetText(own ? b.typedText : b.item->presets[static_cast<size_t>(chosen)]);
    b.edit->SetEnabled(own && b.presets->Enabled());
}

// The text can be typed only while its box is both enabled and ticked.
void TForm_TW::FollowTextBox(Binding& b) {
    if (b.check && b.edit)
        b.edit->SetEnabled(b.check->Enabled() && b.check->Checked());
}

// Expects b.primary to be a valid index into bindings_. Asks the first row's family whether that
// row exists on this Windows version.
bool TForm_TW::PrimaryAvailable(const Binding& b) const {
    const Binding& first = bindings_[static_cast<size_t>(b.primary)];
    return families_[first.family].rows->Available(first.row);
}

// Returns the control through which ChangeControls reaches a row. That is the box for Check rows,
// shared boxes included; otherwise the spin, the edit, the first button, or the first drive or
// type box, in that order. Bindings with none of these are passed over.
WinControl* TForm_TW::ControlOf(const std::wstring& rowId) const {
    for (const Binding& b : bindings_) {
        if (b.item->row.id != rowId)
            continue;
        if (b.check && b.item->row.view == RowView::Check)
            return b.check;
        if (b.spin)
            return b.spin;
        if (b.edit)
            return b.edit;
        if (!b.radios.empty())
            return b.radios.front();
        if (!b.drives.empty())
            return b.drives.front();
    }
    return nullptr;
}

// Copies each row's read state from its family's SettingRows into the controls.
void TForm_TW::ShowRows() {
    SortShellObjects();  // the Windows version is known by now
    for (Binding& b : bindings_) {
        // A row that shares a box is shown only when the first row does not exist here; otherwise
        // the box already shows the first row.
        if (b.primary >= 0 && PrimaryAvailable(b))
            continue;  // its box shows the first row
        const SettingRows& rows = *families_[b.family].rows;
        const bool enabled = rows.Enabled(b.row);
        const RowShown& shown = rows.Shown(b.row);
        const TweakItem& item = *b.item;
        // A sharing row's b.all is empty, so its box is enabled here directly.
        if (b.primary >= 0)
            b.check->SetEnabled(enabled);  // the box of a row this Windows does not have
        for (Control* control : b.all)
            control->SetEnabled(enabled);
        // A stored value no control can show: the disabled control says so in its hint.
        const bool unknown = rows.Available(b.row) && !rows.Known(b.row);
        // Reset on every show, so a hint left from an earlier read does not stay.
        for (Control* control : b.all)
            control->Hint = unknown ? Label_TW_UnknownValue.Caption() : std::wstring();
        switch (item.row.view) {
            case RowView::Check:
                if (item.look == ItemLook::JoinedRadio) {
                    if (shown.state == 1)
                        b.radios.front()->SetChecked(true);  // the other buttons of its group go out
                } else {
                    // Only state 1 ticks the box.
                    b.check->SetChecked(shown.state == 1);
                }
                break;
            case RowView::Choice:
                // A state outside the buttons' range checks none of them.
                for (size_t s = 0; s < b.radios.size(); ++s)
                    b.radios[s]->SetChecked(static_cast<int>(s) == shown.state);
                break;
            case RowView::Number:
                // A named state (0 or more) shows the row's default number, while a free number
                // (state below 0) shows itself: state -1 with number 250 shows 250.
                if (b.spin)
                    b.spin->SetValue(
                        static_cast<int>(shown.state >= 0 ? item.row.defaultNumber : shown.number));
                if (item.look == ItemLook::DriveMask) {
                    // A box is ticked when its bit differs from inverted. Mask 5 ticks A: and C:
                    // normally, and every box except those two when inverted.
                    const std::int64_t mask = shown.state >= 0 ? 0 : shown.number;
                    for (size_t d = 0; d < b.drives.size(); ++d)
                        b.drives[d]->SetChecked(((mask >> d) & 1) != (item.inverted ? 1 : 0));
                } else if (item.look == ItemLook::CheckNumber) {
                    b.check->SetChecked(shown.state != 0);  // state 0 is "off"
                } else if (item.look == ItemLook::ChoiceNumber) {
                    // A state without a button of its own is the number it reads as.
                    const bool named =
                        shown.state >= 0 && static_cast<size_t>(shown.state) < item.stateCaptions.size();
                    // Example with two state captions: state 1 checks the second button, while
                    // state -1 or 2 checks the last, custom, button.
                    for (size_t s = 0; s < b.radios.size(); ++s) {
                        const bool custom = s + 1 == b.radios.size();
                        b.radios[s]->SetChecked(custom ? !named : static_cast<int>(s) == shown.state);
                    }
                }
                break;
            case RowView::Text:
                if (item.look == ItemLook::TypeList) {
                    const std::vector<std::wstring> released =
                        SplitReleasedTypes(shown.state >= 0 ? L"" : shown.text);
                    // A type is ticked, meaning blocked, unless its upper-cased name is among the
                    // released types that were read.
                    for (size_t t = 0; t < b.drives.size(); ++t)
                        b.drives[t]->SetChecked(std::find(released.begin(), released.end(),
                                                          UpperCase(OutlookAttachmentTypes()[t])) ==
                                                released.end());
                } else {
                    b.edit->SetText(shown.text);
                    b.typedText = shown.text;
                    if (b.presets) {
                        // Index 0 is the user's own entry, so PresetChosen puts typedText back
                        // into the edit and enables it as far as the list allows.
                        b.presets->SetItemIndex(0);
                        PresetChosen(b);
                    }
                    if (item.look == ItemLook::CheckText) {
                        b.check->SetChecked(!shown.text.empty());
                        FollowTextBox(b);
                    }
                }
                break;
        }
    }
}

// Writes the controls back into the rows, skipping disabled rows, whose states stay as read. A
// second pass then empties texts whose partner text is empty.
void TForm_TW::CollectRows() {
    for (Binding& b : bindings_) {
        SettingRows& rows = *families_[b.family].rows;
        if (!rows.Enabled(b.row))
            continue;
        // The first row's binding comes earlier in bindings_, so it has already been collected and
        // Changed reflects whether the user changed the shared box.
        if (b.primary >= 0) {
            // A second row of one box follows the box only when the user changed the box (or alone
            // shows it where the first row does not exist).
            const Binding& first = bindings_[static_cast<size_t>(b.primary)];
            if (!PrimaryAvailable(b) || families_[first.family].rows->Changed(first.row))
                rows.SetState(b.row, b.check->Checked() ? 1 : 0);
            continue;
        }
        const TweakItem& item = *b.item;
        switch (item.row.view) {
            case RowView::Check:
                if (item.look == ItemLook::JoinedRadio)
                    rows.SetState(b.row, b.radios.front()->Checked() ? 1 : 0);
                else
                    rows.SetState(b.row, b.check->Checked() ? 1 : 0);
                break;
            case RowView::Choice:
                // With no button checked, the state is left as it was read.
                for (size_t s = 0; s < b.radios.size(); ++s)
                    if (b.radios[s]->Checked())
                        rows.SetState(b.row, static_cast<int>(s));
                break;
            case RowView::Number:
                if (item.look == ItemLook::DriveMask) {
                    // The inverse of ShowRows: without inverted, ticking A: and C: gives 5.
                    std::int64_t mask = 0;
                    for (size_t d = 0; d < b.drives.size(); ++d)
                        if (b.drives[d]->Checked() != item.inverted)
                            mask |= std::int64_t{1} << d;
                    rows.SetNumber(b.row, mask);
                } else if (item.look == ItemLook::CheckNumber) {
                    // A named "on" state (Windows' own delay) stays while the spin shows its number.
                    const bool namedOn =
                        rows.Shown(b.row).state > 0 && b.spin->Value() == item.row.defaultNumber;
                    // Example: a row read in state 2 whose spin still shows defaultNumber keeps
                    // state 2 while ticked. Moving the spin stores the number instead.
                    if (!b.check->Checked())
                        rows.SetState(b.row, 0);
                    else if (!namedOn)
                        rows.SetNumber(b.row, b.spin->Value());
                } else if (item.look == ItemLook::ChoiceNumber) {
                    for (size_t s = 0; s < b.radios.size(); ++s) {
                        if (!b.radios[s]->Checked())
                            continue;
                        if (s + 1 == b.radios.size())
                            rows.SetNumber(b.row, b.spin->Value());
                        else
                            rows.SetState(b.row, static_cast<int>(s));
                    }
                } else {
                    rows.SetNumber(b.row, b.spin->Value());
                }
                break;
            case RowView::Text:
                if (item.look == ItemLook::TypeList) {
                    std::vector<bool> blocked;
                    for (CheckBox* type : b.drives)
                        blocked.push_back(type->Checked());
                    const RowShown& read = rows.Shown(b.row);
                    // The text read earlier goes along with each type's ticked flag; it is empty
                    // when the row was read in a named state.
                    rows.SetText(b.row, JoinReleasedTypes(OutlookAttachmentTypes(), blocked,
                                                          read.state >= 0 ? std::wstring() : read.text));
                } else if (item.look == ItemLook::CheckText && !b.check->Checked()) {
                    rows.SetText(b.row, L"");
                } else {
                    rows.SetText(b.row, b.edit->Text());
                }
                break;
        }
    }
    // A text that exists only with another one (a logon message needs its caption).
    for (Binding& b : bindings_) {
        // Runs after every row has been collected. When the row named by emptyWith shows an empty
        // text, this row's text is emptied as well.
        if (b.item->emptyWith.empty())
            continue;
        for (const Binding& other : bindings_)
            if (other.item->row.id == b.item->emptyWith &&
                families_[other.family].rows->Shown(other.row).text.empty())
                families_[b.family].rows->SetText(b.row, L"");
    }
}
