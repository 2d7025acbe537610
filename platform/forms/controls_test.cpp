/*
 * Exercises the form controls end to end on a real, shown form. Each case builds controls, sets
 * their kept properties, then drives the native windows with the messages that user input or the
 * system would produce. It then checks that the wrapper's getters and the native window agree.
 * Host gives every case a fresh visible form, so a control gets its window as soon as it is
 * parented. The popup menu and open dialog cases feed keystrokes or a cancel through the thread's
 * message queue, because those calls run their own loops and return only when the loop ends.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>

#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/common_dialogs.h"
#include "platform/forms/date_controls.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"
#include "platform/forms/list_view.h"
#include "platform/forms/panel.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/test_pump.h"
#include "platform/graphics/image_list.h"

namespace {

// The form is shown before any control is parented, which is what lets each control make its
// window inside SetParent; the destructor destroys the form when the case ends.
struct Host {
    Form form{nullptr, L"Form_Controls"};
    Host() {
        form.SetClientSize(500, 400);
        form.Show();
    }
    ~Host() { form.Destroy(); }
};

// BM_CLICK makes the button act as if clicked, so OnClick and the check state must come through
// the native notification path rather than a direct call.
void ClickNative(WinControl& c) {
    ::SendMessageW(c.Handle(), BM_CLICK, 0, 0);
}

}  // namespace

TEST_CASE("check boxes and explicitly grouped radio buttons") {
    Host host;
    CheckBox check(&host.form, L"CheckBox_A");
    check.SetParent(&host.form);
    int clicks = 0;
    check.OnClick = [&](Control&) { ++clicks; };
    ClickNative(check);
    CHECK(check.Checked());
    CHECK(clicks == 1);
    // Reading BM_GETCHECK checks that SetChecked reached the window, not just the kept state.
    check.SetChecked(false);
    CHECK(::SendMessageW(check.Handle(), BM_GETCHECK, 0, 0) == BST_UNCHECKED);

    // Two groups under one parent: checking in one group leaves the other alone.
    RadioButton a1(&host.form, L"Radio_A1"), a2(&host.form, L"Radio_A2"), b1(&host.form, L"Radio_B1");
    for (RadioButton* r : {&a1, &a2, &b1})
        r->SetParent(&host.form);
    // b1 is put in its own group before it is checked, so the clicks below on a1 and a2 only
    // affect each other; a1 and a2 stay in the default group.
    b1.Group = 1;
    b1.SetChecked(true);
    ClickNative(a1);
    CHECK(a1.Checked());
    // Clicking a2 clears a1 within their group, while b1 in group 1 keeps its check.
    ClickNative(a2);
    CHECK(a2.Checked());
    CHECK_FALSE(a1.Checked());
    CHECK(b1.Checked());
}

TEST_CASE("edits: password character, change event, spin edit clamps") {
    Host host;
    Edit password(&host.form, L"Edit_Password");
    // PasswordChar is set before SetParent so that CreateSpec adds ES_PASSWORD and HandleCreated
    // sends the character when the window is made.
    password.PasswordChar = L'*';
    password.SetParent(&host.form);
    CHECK(::SendMessageW(password.Handle(), EM_GETPASSWORDCHAR, 0, 0) == L'*');
    int changes = 0;
    password.OnChange = [&](Edit&) { ++changes; };
    password.SetText(L"secret");
    CHECK(password.Text() == L"secret");
    // One SetText yields exactly one EN_CHANGE, routed back through Edit::Command to OnChange.
    CHECK(changes == 1);
    ::SetWindowTextW(password.Handle(), L"typed");  // as the user types
    // The kept caption is still "secret" here, so SetText has to compare against the window's own
    // text to notice the change and rewrite it.
    password.SetText(L"secret");
    CHECK(password.Text() == L"secret");

    SpinEdit spin(&host.form, L"SpinEdit_Count");
    spin.MinValue = 1;
    spin.MaxValue = 10;
    spin.SetParent(&host.form);
    // SetValue clamps before writing the text: 50 against 1..10 becomes 10.
    spin.SetValue(50);
    CHECK(spin.Value() == 10);
    // "abc" starts with no digits, so wcstol consumes nothing and Value falls back to MinValue, 1.
    spin.SetText(L"abc");
    CHECK(spin.Value() == 1);
    spin.SetText(L"7");
    CHECK(spin.Value() == 7);
}

TEST_CASE("list box: sorted, multi-select; check-list box toggles by space") {
    Host host;
    ListBox list(&host.form, L"ListBox_Sorted");
    list.Sorted = true;
    list.MultiSelect = true;
    list.SetParent(&host.form);
    for (const wchar_t* s : {L"pear", L"Apple", L"banana"})
        list.AddItem(s);
    // REQUIRE ends the case here if items were lost, because the indexed checks below would
    // otherwise read past the end.
    REQUIRE(list.Count() == 3);
    // With Sorted, the order comes from sorting, not insertion: "Apple" is first and "pear" last
    // although "pear" was added first.
    CHECK(list.Item(0) == L"Apple");
    CHECK(list.Item(2) == L"pear");
    wchar_t text[32] = {};
    ::SendMessageW(list.Handle(), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    CHECK(std::wstring(text) == L"banana");
    // MultiSelect lets indices 0 and 2 both stay selected while 1 stays clear.
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    CHECK(list.Selected(0));
    CHECK_FALSE(list.Selected(1));
    CHECK(list.Selected(2));

    CheckListBox checks(&host.form, L"CheckListBox_Types");
    checks.SetParent(&host.form);
    checks.SetBounds(200, 0, 150, 100);
    checks.AddItem(L"one", true);
    checks.AddItem(L"two");
    int toggled = -1;
    checks.OnClickCheck = [&](CheckListBox&, int i) { toggled = i; };
    // Item 1 is the current item, so the space character toggles only its check; item 0 keeps the
    // check it was added with.
    checks.SetItemIndex(1);
    ::SendMessageW(checks.Handle(), WM_CHAR, L' ', 0);
    CHECK(checks.Checked(0));
    CHECK(checks.Checked(1));
    CHECK(toggled == 1);
}

TEST_CASE("list view rows keep sub-items, images and check states") {
    Host host;
    ImageList images(16, 16);
    images.Add(Bitmap32(16, 16));
    ListView view(&host.form, L"ListView_Rows");
    view.CheckBoxes = true;
    // The image list and columns are given before the window exists, so window creation has to
    // apply them.
    view.SetSmallImages(&images);
    view.AddColumn(L"Name", 120);
    view.AddColumn(L"Size", 60);
    view.SetParent(&host.form);
    view.AddRow({L"file.txt", {L"12 KB"}, 0, true});
    view.AddRow({L"other.txt", {L"3 KB"}, -1, false});
    CHECK(view.Count() == 2);
    CHECK(view.Checked(0));
    CHECK_FALSE(view.Checked(1));
    int checkedEvents = 0;
    view.OnItemChecked = [&](ListView&, int) { ++checkedEvents; };
    // Changing the check state on the window itself, as a click does, must update both Checked and
    // the kept row and raise OnItemChecked exactly once.
    ListView_SetCheckState(view.Handle(), 1, TRUE);  // as the user's click does
    CHECK(view.Checked(1));
    CHECK(view.Row(1).checked);
    CHECK(checkedEvents == 1);
    wchar_t text[32] = {};
    // Column 1 holds the first sub-item, so the kept "12 KB" must have reached the native row.
    ListView_GetItemText(view.Handle(), 0, 1, text, 32);
    CHECK(std::wstring(text) == L"12 KB");
}

TEST_CASE("combo box with icons, calendar, time picker and progress bar keep their values") {
    Host host;
    ImageList images(16, 16);
    images.Add(Bitmap32(16, 16));
    ComboBox combo(&host.form, L"ComboBox_Lang");
    // Images, items and the selection are all given before SetParent; the count read from the
    // window shows they were applied when it was created.
    combo.SetImages(&images);
    combo.AddItem(L"Deutsch", 0);
    combo.AddItem(L"English", 0);
    combo.SetItemIndex(1);
    combo.SetParent(&host.form);
    CHECK(combo.ItemIndex() == 1);
    CHECK(::SendMessageW(combo.Handle(), CB_GETCOUNT, 0, 0) == 2);

    MonthCalendar calendar(&host.form, L"MonthCalendar_Date");
    calendar.SetParent(&host.form);
    SYSTEMTIME day = {};
    day.wYear = 2016;
    day.wMonth = 2;
    day.wDay = 29;
    // The calendar already has a window, so this date goes through MCM_SETCURSEL and comes back
    // through MCM_GETCURSEL.
    calendar.SetDate(day);
    SYSTEMTIME back = calendar.Date();
    CHECK(back.wYear == 2016);
    CHECK(back.wMonth == 2);
    CHECK(back.wDay == 29);

    TimePicker time(&host.form, L"DateTimePicker_Time");
    time.SetParent(&host.form);
    SYSTEMTIME t = {};
    ::GetLocalTime(&t);
    t.wHour = 13;
    t.wMinute = 45;
    time.SetTime(t);
    CHECK(time.Time().wHour == 13);
    CHECK(time.Time().wMinute == 45);

    ProgressBar progress(&host.form, L"ProgressBar_Scan");
    progress.SetParent(&host.form);
    progress.SetRange(0, 200);
    // 250 lies outside 0..200 and is clamped to 200, both in the kept position and in the native
    // bar.
    progress.SetPosition(250);
    CHECK(progress.Position() == 200);
    CHECK(::SendMessageW(progress.Handle(), PBM_GETPOS, 0, 0) == 200);
}

TEST_CASE("a control created after the form was shown gets its window at once") {
    Host host;
    GroupBox group(&host.form, L"GroupBox_Options");
    group.SetParent(&host.form);
    Button inside(&host.form, L"Button_Inside");
    // The form is already shown and the group box already has its window, so parenting to the
    // group box creates the button's window at once as its child.
    inside.SetParent(&group);
    REQUIRE(inside.Handle());
    CHECK(::GetParent(inside.Handle()) == group.Handle());
    int clicks = 0;
    inside.OnClick = [&](Control&) { ++clicks; };
    ClickNative(inside);  // the notification reaches the group box, which hands it back
    CHECK(clicks == 1);
}

namespace {

// Keys posted to the thread's queue reach the menu or dialog loop that runs next.
void PostKeys(HWND target, std::initializer_list<UINT> keys) {
    // Each key is posted as a down and up pair; posting leaves them queued until the modal loop
    // that starts next reads them.
    for (UINT vk : keys) {
        ::PostMessageW(target, WM_KEYDOWN, vk, 0);
        ::PostMessageW(target, WM_KEYUP, vk, 0xC0000000);
    }
}

// Timer procedure that keeps firing until a top-level window of that class exists, then posts
// IDCANCEL to it and stops its own timer.
void CALLBACK CancelDialog(HWND, UINT, UINT_PTR id, DWORD) {
    if (HWND box = ::FindWindowW(L"#32770", nullptr)) {
        ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        ::KillTimer(nullptr, id);
    }
}

}  // namespace

TEST_CASE("popup menu: the chosen radio item takes the group's check, its handler runs") {
    Host host;
    PopupMenu menu(&host.form, L"PopupMenu_View");
    ImageList images(16, 16);
    images.Add(Bitmap32(16, 16));
    menu.Images = &images;
    std::wstring clicked;
    auto handler = [&](MenuItem& item) { clicked = item.caption; };
    menu.Items = {{L"List", true, true, 0, 0, handler, {}, {}, 0},
                  {L"Details", true, false, 0, -1, handler, {}, {}, 0},
                  {L"-", true, false, -1, -1, nullptr, {}, {}, 0},
                  {L"Show hidden", true, false, -1, -1, handler, {}, {}, 0}};
    // The keys are queued before Popup because Popup runs the menu loop and returns only after the
    // menu closes; two downs and Return pick "Details".
    PostKeys(host.form.Handle(), {VK_DOWN, VK_DOWN, VK_RETURN});
    MenuItem* chosen = menu.Popup(host.form.Handle(), 100, 100);
    REQUIRE(chosen != nullptr);
    CHECK(clicked == L"Details");
    // Choosing "Details" moves the check away from "List", and "Show hidden" stays unchecked.
    CHECK(menu.Items[1].checked);
    CHECK_FALSE(menu.Items[0].checked);
    CHECK_FALSE(menu.Items[3].checked);

    // Escape closes the menu without a choice, so Popup returns null.
    PostKeys(host.form.Handle(), {VK_ESCAPE});
    CHECK(menu.Popup(host.form.Handle(), 100, 100) == nullptr);
}

TEST_CASE("common dialogs give nothing when cancelled") {
    Host host;
    // A thread timer with no window fires from inside the dialog's own message loop and cancels
    // the dialog once it appears, so ShowOpenDialog can return; the timer is killed afterwards in
    // case it never found one.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 100, CancelDialog);
    CHECK_FALSE(
        ShowOpenDialog(host.form.Handle(), {L"Open", L"Text files|*.txt|All files|*.*", L"txt", L"", L""}));
    ::KillTimer(nullptr, timer);
}

TEST_CASE("combo box reports a selection made in its list") {
    Host host;
    ComboBox combo(&host.form, L"ComboBox_Filter");
    combo.AddItem(L"All");
    combo.AddItem(L"Running");
    combo.SetParent(&host.form);
    int changes = 0;
    combo.OnChange = [&](ComboBox&) { ++changes; };
    // As the list does when the user picks an entry: select, then tell the parent.
    HWND inner = reinterpret_cast<HWND>(::SendMessageW(combo.Handle(), CBEM_GETCOMBOCONTROL, 0, 0));
    // The extended combo box keeps its list in an inner combo control; the notification carries
    // the inner control's ID and handle, and the outer control must turn it into one OnChange and
    // report index 1.
    REQUIRE(inner);
    ::SendMessageW(inner, CB_SETCURSEL, 1, 0);
    ::SendMessageW(combo.Handle(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(inner), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(inner));
    CHECK(changes == 1);
    CHECK(combo.ItemIndex() == 1);
}
