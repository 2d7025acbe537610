// customization/tweak_firefox.cpp — the tweaking page's Firefox settings: the preference rows read from
// and written into the profile's prefs.js and user.js, and the page's own rules of its style sheets.
#include <windows.h>

#include <span>
#include <tuple>

#include "core/backup_journal.h"
#include "core/file_bytes.h"
#include "core/strings_win.h"
#include "customization/firefox_prefs.h"
#include "customization/tweak_page.h"
#include "platform/forms/common_dialogs.h"

// Firefox's preferences: rows read from the profile's files and written into them.
void TForm_TW::BuildFirefoxPrefs() {
    Extra firefox;
    // read is empty: the rows' values come from ReadFirefox instead.
    firefox.read = [](bool) {};
    // FirefoxRows is checked for null first, so a missing FIREFOX family counts as unchanged.
    firefox.changed = [this] { return FirefoxRows() && FirefoxRows()->AnyChanged(); };
    // regFile is the backup that BackupAddFile later adds the profile's files to.
    firefox.apply = [this](const std::wstring& regFile) { return WriteFirefox(regFile); };
    extras_.push_back(std::move(firefox));
}

namespace {

// exists is false when ReadFileBytes yields nothing, and the result is then empty, the same as an
// empty file's. The bytes are kept as they are, with no decoding.
std::string ReadWholeFile(const std::wstring& path, bool& exists) {
    const auto bytes = ReadFileBytes(path);
    exists = bytes.has_value();
    return exists ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The string's bytes are viewed as uint8_t through a span rather than copied into a new buffer.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    return ReplaceFileBytes(path,
                            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Shapes a preference's UTF-8 text like a registry REG_SZ: UTF-16 little-endian with a terminating
// null, so registry-style rows can load it. For example, "80" becomes 38 00 30 00 00 00. A missing
// preference returns a default-constructed RawValue whose exists is never set.
RawValue PrefRaw(const std::optional<std::string>& value) {
    RawValue raw;
    if (!value)
        return raw;
    raw.exists = true;
    raw.type = REG_SZ;
    for (wchar_t ch : Utf8ToWide(*value) + L'\0') {
        raw.bytes.push_back(static_cast<std::uint8_t>(ch));
        raw.bytes.push_back(static_cast<std::uint8_t>(ch >> 8));
    }
    return raw;
}

}  // namespace

// Searches the families linearly for the table named FIREFOX. Each caller in this file handles the
// null it returns when there is none.
SettingRows* TForm_TW::FirefoxRows() {
    for (FamilyRows& family : families_)
        if (family.table.name == L"FIREFOX")
            return family.rows.get();
    return nullptr;
}

void TForm_TW::ReadFirefox() {
    SettingRows* rows = FirefoxRows();
    if (!rows)
        return;
    // There is one RawValue per row, in row order, as Load expects.
    std::vector<RawValue> raws(rows->Count());
    if (FirefoxFolder.empty()) {
        rows->DisableAll();  // no profile

        return;
    }
    bool prefsExists = false, userExists = false;
    const std::string prefs = ReadWholeFile(FirefoxFolder + L"\\prefs.js", prefsExists);
    const std::string user = ReadWholeFile(FirefoxFolder + L"\\user.js", userExists);
    // An unusable prefs.js or user.js fails every row, not only the rows keyed to that file. A
    // missing file reads as empty text and is tested as such.
    const bool usable = PrefsFileUsable(prefs) && PrefsFileUsable(user);
    for (size_t i = 0; i < rows->Count(); ++i) {
        const SettingRow& row = rows->Row(i);
        if (!usable) {
            raws[i].failed = true;  // a file we do not take on: its rows stay as they are
            continue;
        }
        const std::string name = WideToUtf8(row.at.name);
        // Every row looks in prefs.js. Only rows keyed user.js also look in user.js.
        std::optional<std::string> value = FindPrefValue(prefs, name);
        if (row.at.key == L"user.js")
            if (std::optional<std::string> own = FindPrefValue(user, name))
                value = own;  // user.js wins
        raws[i] = PrefRaw(value);
    }
    rows->Load(WindowsVersion, raws);
}

bool TForm_TW::WriteFirefox(const std::wstring& regFile) {
    SettingRows* rows = FirefoxRows();
    // No rows, no profile or nothing changed all count as success.
    if (!rows || FirefoxFolder.empty() || !rows->AnyChanged())
        return true;
    const std::wstring prefsPath = FirefoxFolder + L"\\prefs.js";
    const std::wstring userPath = FirefoxFolder + L"\\user.js";
    bool prefsExists = false, userExists = false;
    std::string prefs = ReadWholeFile(prefsPath, prefsExists);
    std::string user = ReadWholeFile(userPath, userExists);
    // Both files are tested again at write time, because they are reread here. An unusable one
    // stops the whole write before anything is touched.
    if (!PrefsFileUsable(prefs) || !PrefsFileUsable(user))
        return false;
    // These copies show afterwards whether a file's text changed at all, so an untouched file is
    // neither backed up nor rewritten.
    const std::string prefsBefore = prefs, userBefore = user;
    for (size_t i = 0; i < rows->Count(); ++i) {
        if (!rows->Changed(i))
            continue;
        const SettingRow& row = rows->Row(i);
        const std::string name = WideToUtf8(row.at.name);
        // ValueFor turns the shown state and the raw value into the text written into the file.
        const std::string value = WideToUtf8(ValueFor(row, rows->Shown(i), rows->Raw(i)).text);
        const bool inPrefs = FindPrefValue(prefs, name).has_value();
        const bool inUser = row.at.key == L"user.js" && FindPrefValue(user, name).has_value();
        // A line already in prefs.js is edited there, and a prefs.js row without a line gets one
        // there. A user.js row is written to user.js when that file holds its line, or when the
        // file exists and prefs.js lacks the line. With no user.js at all, the row goes to
        // prefs.js instead. A name found in both files is edited in both.
        if (inPrefs || row.at.key == L"prefs.js" || (!inUser && !userExists))
            prefs = SetPrefValue(prefs, name, value);  // a new line goes where the backup can take it back
        if (inUser || (!inPrefs && row.at.key == L"user.js" && userExists))
            user = SetPrefValue(user, name, value);
    }
    bool ok = true;
    // Each file is copied into the backup before it is changed; one that cannot be is not changed.
    if (prefs != prefsBefore) {
        // A prefs.js that did not exist has nothing to back up. An existing one is written only
        // after BackupAddFile succeeds.
        ok = (!prefsExists || BackupAddFile(regFile, prefsPath, L"firefoxprefs")) &&
             WriteWholeFile(prefsPath, prefs);
    }
    if (user != userBefore) {
        // ok stands last, so user.js is still written after a prefs.js failure.
        ok = BackupAddFile(regFile, userPath, L"firefoxuser") && WriteWholeFile(userPath, user) && ok;
    }
    // Both files are read back, so the rows now compare against what is on disk.
    ReadFirefox();
    return ok;
}

namespace {

// These are search keys for FindCssRule: the text before a rule's brace and a property inside it,
// written upper-case and without spaces. The rules the page writes are lower-case.
const char kTabA[] = "TAB[SELECTED=\"TRUE\"]{";
const char kTabB[] = "BACKGROUND-COLOR";
const char kMarqueeA[] = "MARQUEE{";
const char kMarqueeB[] = "-BINDING:NONE";
const char kSideLeftA[] = "HBOX#BROWSER>VBOX{";
const char kSideLeftB[] = "DIRECTION:LTR";
const char kSideRightA[] = "HBOX#BROWSER{";
const char kSideRightB[] = "DIRECTION:RTL";

// For example, RGB(255,0,0) gives a rule with background-color: rgb(255,0,0) !important and black
// text.
std::string TabRule(COLORREF color) {
    return "tab[selected=\"true\"] { background-color: rgb(" + std::to_string(GetRValue(color)) + "," +
           std::to_string(GetGValue(color)) + "," + std::to_string(GetBValue(color)) +
           ") !important; color: black !important; }";
}

}  // namespace

void TForm_TW::BuildFirefoxStyles() {
    SheetParts& sheet = sheetParts_[30];
    CheckBox& tab = Make<CheckBox>(L"CheckBox_FireFox_ColorActiveTab", sheet.box);
    tab.Tag = 1;
    tab.SetCaption(L"Farbe des jeweils aktiven Tabs ändern auf:");
    tab.SetBounds(16, sheet.nextTop, 330, 20);
    Panel& swatch = Make<Panel>(L"Shape_FireFox_ActiveTabColor", sheet.box);
    swatch.SetBounds(352, sheet.nextTop, 40, 20);
    swatch.SetColor(RGB(255, 200, 120));
    Button& change = Make<Button>(L"Button_FireFox_ChangeActiveTabColor", sheet.box);
    change.Tag = 1;
    change.SetCaption(L"ändern");
    change.SetBounds(400, sheet.nextTop - 2, 90, 24);
    // The swatch holds the picked colour until Apply. A cancelled dialog leaves it unchanged.
    change.OnClick = [this, &swatch](Control&) {
        if (const std::optional<COLORREF> color = ShowColorDialog(Handle(), swatch.Color()))
            swatch.SetColor(*color);
    };
    sheet.nextTop += 28;
    CheckBox& marquee = Make<CheckBox>(L"CheckBox_FireFox_Marquee", sheet.box);
    marquee.Tag = 1;
    marquee.SetCaption(L"Scrollen von Texten zulassen");
    marquee.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 26;
    RadioButton& left = Make<RadioButton>(L"RadioButton_FireFox_SideBarPosition1", sheet.box);
    RadioButton& right = Make<RadioButton>(L"RadioButton_FireFox_SideBarPosition2", sheet.box);
    left.Tag = right.Tag = 1;
    // Both radio buttons share one freshly taken group number.
    left.Group = right.Group = radioGroup_++;
    left.SetCaption(L"Seitenleiste links im Browserfenster einblenden");
    right.SetCaption(L"Seitenleiste rechts im Browserfenster einblenden");
    left.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    right.SetBounds(16, sheet.nextTop + 22, kSheetInnerWidth, 20);
    sheet.nextTop += 50;

    Extra styles;
    styles.read = [this, &tab, &swatch, &change, &marquee, &left, &right](bool defaults) {
        const std::vector<Control*> controls{&tab, &swatch, &change, &marquee, &left, &right};
        // With defaults, only enabled controls are reset: tab off, marquee on, sidebar left.
        // stylesRead_ keeps what the files hold, so changed compares the defaults against them.
        if (defaults) {
            if (tab.Enabled()) {
                tab.SetChecked(false);
                marquee.SetChecked(true);
                left.SetChecked(true);
            }
            return;
        }
        bool chromeExists = false, contentExists = false;
        const std::string chrome = ReadWholeFile(FirefoxFolder + L"\\chrome\\userChrome.css", chromeExists);
        const std::string content =
            ReadWholeFile(FirefoxFolder + L"\\chrome\\userContent.css", contentExists);
        // Using the sheets needs a profile and both CSS files passing PrefsFileUsable. A missing
        // file reads as empty text.
        const bool usable = !FirefoxFolder.empty() && PrefsFileUsable(chrome) && PrefsFileUsable(content);
        for (Control* control : controls)
            control->SetEnabled(usable);
        // stylesRead_ is value-initialised first, so an unusable profile leaves every flag false.
        stylesRead_ = {};
        if (usable) {
            if (const std::optional<CssRule> rule = FindCssRule(chrome, kTabA, kTabB)) {
                stylesRead_.tab = true;
                // The colour is taken only when CssRuleColor parses the rule's text slice from
                // begin to end. Otherwise the value-initialised colour stays.
                if (const std::optional<unsigned long> color =
                        CssRuleColor(std::string_view(chrome).substr(rule->begin, rule->end - rule->begin)))
                    stylesRead_.color = *color;
            }
            // Scrolling counts as allowed unless userContent.css holds the marquee rule.
            stylesRead_.marquee = !FindCssRule(content, kMarqueeA, kMarqueeB);
            // The sidebar counts as right when the vbox direction:ltr rule is present. apply
            // writes that rule and the hbox direction:rtl rule together.
            stylesRead_.right = FindCssRule(chrome, kSideLeftA, kSideLeftB).has_value();
        }
        tab.SetChecked(stylesRead_.tab);
        swatch.SetColor(stylesRead_.color);
        marquee.SetChecked(stylesRead_.marquee);
        right.SetChecked(stylesRead_.right);
        left.SetChecked(!stylesRead_.right);
    };
    styles.changed = [this, &tab, &swatch, &marquee, &right] {
        // A disabled tab box means the sheets were not read, so nothing counts as changed. A
        // colour difference counts only while the box is checked.
        return tab.Enabled() &&
               (tab.Checked() != stylesRead_.tab || (tab.Checked() && swatch.Color() != stylesRead_.color) ||
                marquee.Checked() != stylesRead_.marquee || right.Checked() != stylesRead_.right);
    };
    styles.apply = [this, &tab, &swatch, &marquee, &right](const std::wstring& regFile) {
        const std::wstring folder = FirefoxFolder + L"\\chrome";
        const std::wstring chromePath = folder + L"\\userChrome.css";
        const std::wstring contentPath = folder + L"\\userContent.css";
        bool chromeExists = false, contentExists = false;
        std::string chrome = ReadWholeFile(chromePath, chromeExists);
        std::string content = ReadWholeFile(contentPath, contentExists);
        const std::string chromeBefore = chrome, contentBefore = content;
        // The tab rule is removed when the box is unchecked, replaced when found, and appended
        // when missing.
        if (tab.Checked() != stylesRead_.tab || (tab.Checked() && swatch.Color() != stylesRead_.color)) {
            const std::optional<CssRule> rule = FindCssRule(chrome, kTabA, kTabB);
            if (!tab.Checked())
                chrome = rule ? RemoveCssRule(chrome, *rule) : chrome;
            else
                chrome = rule ? ReplaceCssRule(chrome, *rule, TabRule(swatch.Color()))
                              : AppendCssRule(chrome, TabRule(swatch.Color()));
        }
        if (marquee.Checked() != stylesRead_.marquee) {
            const std::optional<CssRule> rule = FindCssRule(content, kMarqueeA, kMarqueeB);
            // A rule is added or removed only where the file disagrees with the box, so a matching
            // rule already in the file stays as it is.
            if (marquee.Checked() && rule)
                content = RemoveCssRule(content, *rule);
            else if (!marquee.Checked() && !rule)
                content = AppendCssRule(
                    content,
                    "marquee { -moz-binding : none !important; display : block; height : auto !important; }");
        }
        if (right.Checked() != stylesRead_.right) {
            // Each rule of the pair is looked up on its own, so for right a half-present pair is
            // completed, and for left whatever remains is removed.
            for (const auto& [a, b, text] :
                 {std::tuple{kSideLeftA, kSideLeftB, "hbox#browser>vbox{direction:ltr;}"},
                  std::tuple{kSideRightA, kSideRightB, "hbox#browser{direction:rtl;}"}}) {
                const std::optional<CssRule> rule = FindCssRule(chrome, a, b);
                if (!right.Checked() && rule)
                    chrome = RemoveCssRule(chrome, *rule);
                else if (right.Checked() && !rule)
                    chrome = AppendCssRule(chrome, text);
            }
        }
        bool ok = true;
        // The chrome folder may not exist yet. The result is ignored, and a failed write still
        // shows in ok.
        CreateDirectoryW(folder.c_str(), nullptr);
        // Only an existing file is backed up, and nothing is written unless that backup succeeds.
        if (chrome != chromeBefore)
            ok = (!chromeExists || BackupAddFile(regFile, chromePath, L"firefoxuserChrome")) &&
                 WriteWholeFile(chromePath, chrome);
        if (content != contentBefore)
            ok = (!contentExists || BackupAddFile(regFile, contentPath, L"firefoxuserContent")) &&
                 WriteWholeFile(contentPath, content) && ok;
        // stylesRead_ takes the controls' values, so changed turns false after Apply.
        stylesRead_ = {tab.Checked(), swatch.Color(), marquee.Checked(), right.Checked()};
        return ok;
    };
    extras_.push_back(std::move(styles));
}
