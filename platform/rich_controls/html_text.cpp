// platform/rich_controls/html_text.cpp — parsing the labels' HTML into styled words, and wrapping them
// into lines.
#include "platform/rich_controls/html_text.h"

#include <algorithm>
#include <cwctype>

#include "core/color_text.h"
#include "core/number_text.h"
#include "core/strings.h"

namespace {

// The value of attribute `name` in a tag's inside ("FONT color="#FF0000" size=10").
std::optional<std::wstring> Attribute(std::wstring_view tag, std::wstring_view name) {
    // The name is searched in an upper-case copy, so case is ignored. The value is cut from the
    // original tag and keeps its case.
    const std::wstring upper = UpperCase(tag);
    const std::wstring key = UpperCase(name);
    std::size_t at = 0;
    while ((at = upper.find(key, at)) != std::wstring::npos) {
        // The name must follow whitespace, so the tag name itself and names ending in it, such as
        // SIZE inside FONTSIZE, are passed over. Only spaces are skipped around the equals sign.
        const bool starts = at > 0 && std::iswspace(static_cast<std::wint_t>(upper[at - 1]));
        std::size_t p = at + key.size();
        while (p < upper.size() && upper[p] == L' ')
            ++p;
        if (!starts || p >= upper.size() || upper[p] != L'=') {
            at += key.size();
            continue;
        }
        ++p;
        while (p < tag.size() && tag[p] == L' ')
            ++p;
        // A quoted value runs to the matching quote, or to the end of the tag when unclosed. An
        // unquoted one runs to the next whitespace, so size=10 gives 10.
        if (p < tag.size() && (tag[p] == L'"' || tag[p] == L'\'')) {
            const wchar_t quote = tag[p];
            const std::size_t end = tag.find(quote, p + 1);
            return std::wstring(
                tag.substr(p + 1, end == std::wstring_view::npos ? std::wstring_view::npos : end - p - 1));
        }
        std::size_t end = p;
        while (end < tag.size() && !std::iswspace(static_cast<std::wint_t>(tag[end])))
            ++end;
        return std::wstring(tag.substr(p, end - p));
    }
    return std::nullopt;
}

// "#RRGGBB" as in HTML, or a colour text of the skins ("clRed", "$BBGGRR").
std::optional<std::uint32_t> ParseHtmlColor(const std::wstring& text) {
    // Only a seven-character #RRGGBB is read as HTML. Red and blue are swapped, so #FF0000 becomes
    // 0x0000FF.
    if (text.size() == 7 && text[0] == L'#') {
        if (auto rgb = ParseInt32(L"$" + text.substr(1)))
            return ((*rgb & 0xFF) << 16) | (*rgb & 0xFF00) | ((*rgb >> 16) & 0xFF);
        return std::nullopt;
    }
    return ParseColorText(text, false);
}

void Decode(std::wstring_view raw, std::wstring& out) {
    struct Entity {
        const wchar_t* name;
        wchar_t c;
    };
    static constexpr Entity kEntities[] = {{L"&amp;", L'&'},  {L"&lt;", L'<'},   {L"&gt;", L'>'},
                                           {L"&quot;", L'"'}, {L"&nbsp;", 0xA0}, {L"&euro;", 0x20AC}};
    // Only the six listed entities are replaced; any other ampersand is copied, so &&amp;& becomes
    // &&&.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == L'&') {
            bool matched = false;
            for (const Entity& e : kEntities) {
                const std::wstring_view name(e.name);
                if (raw.substr(i, name.size()) == name) {
                    out += e.c;
                    // Skips the rest of the entity; the loop's increment passes its last
                    // character.
                    i += name.size() - 1;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        out += raw[i];
    }
}

}  // namespace

HtmlDocument ParseHtml(std::wstring_view html) {
    HtmlDocument doc;
    std::vector<HtmlStyle> fonts;  // FONT nesting, to restore on </FONT>
    HtmlStyle style;
    int listLevel = 0;
    // Each blank run, of any length or kind of whitespace, becomes a single space item, so a, two
    // spaces, b gives a, space, b.
    auto addText = [&](std::wstring_view raw) {
        std::wstring text;
        Decode(raw, text);
        // Words and blank runs become separate items, so that lines break between words.
        std::size_t start = 0;
        while (start < text.size()) {
            const bool blank =
                text[start] == L' ' || text[start] == L'\t' || text[start] == L'\r' || text[start] == L'\n';
            std::size_t end = start;
            while (end < text.size() && (text[end] == L' ' || text[end] == L'\t' || text[end] == L'\r' ||
                                         text[end] == L'\n') == blank)
                ++end;
            HtmlItem item;
            item.style = style;
            item.listLevel = listLevel;
            item.text = blank ? std::wstring(L" ") : text.substr(start, end - start);
            doc.items.push_back(std::move(item));
            start = end;
        }
    };
    auto addItem = [&](HtmlItem::Kind kind, int value = 0) {
        HtmlItem item;
        item.kind = kind;
        item.style = style;
        item.value = value;
        item.listLevel = listLevel;
        doc.items.push_back(std::move(item));
    };

    std::size_t i = 0;
    while (i < html.size()) {
        const std::size_t open = html.find(L'<', i);
        // When no tag follows, the rest of the input is text and parsing ends.
        if (open != i) {
            addText(html.substr(i, open == std::wstring_view::npos ? std::wstring_view::npos : open - i));
            if (open == std::wstring_view::npos)
                break;
        }
        const std::size_t close = html.find(L'>', open);
        if (close == std::wstring_view::npos) {  // a lone "<": plain text
            addText(html.substr(open));
            break;
        }
        const std::wstring_view inside = html.substr(open + 1, close - open - 1);
        i = close + 1;
        const bool ending = !inside.empty() && inside.front() == L'/';
        std::wstring_view nameView = inside.substr(ending ? 1 : 0);
        // The name ends at whitespace or a slash, so br/ is read as BR. An empty name, as in <>,
        // matches nothing and is dropped.
        const std::size_t nameEnd = nameView.find_first_of(L" \t\r\n/");
        const std::wstring name = UpperCase(nameView.substr(0, nameEnd));
        // B, U and SHAD are switches, not counted: any closing tag ends the style, however many
        // opening tags came before.
        if (name == L"B") {
            style.bold = !ending;
        } else if (name == L"U") {
            style.underline = !ending;
        } else if (name == L"SHAD") {
            style.shadow = !ending;
        } else if (name == L"BR") {
            addItem(HtmlItem::Kind::Break, 1);
        } else if (name == L"P") {
            addItem(HtmlItem::Kind::Break);
        } else if (name == L"UL") {
            // Clamped, so a stray closing UL never goes negative. The break comes after the
            // change, so the next lines get the new indent.
            listLevel = std::max(0, listLevel + (ending ? -1 : 1));
            addItem(HtmlItem::Kind::Break);
        } else if (name == L"LI" && !ending) {
            addItem(HtmlItem::Kind::Break);
            addItem(HtmlItem::Kind::Bullet);
        } else if (name == L"FONT") {
            // Keeps the current anchor, so a FONT closed inside a link leaves the link open. An
            // unmatched closing FONT is ignored.
            if (ending) {
                if (!fonts.empty()) {
                    const int anchor = style.anchor;
                    style = fonts.back();
                    style.anchor = anchor;
                    fonts.pop_back();
                }
            } else {
                // A colour, size or face that is missing or does not parse keeps the outer value.
                fonts.push_back(style);
                if (auto color = Attribute(inside, L"color")) {
                    if (auto parsed = ParseHtmlColor(*color))
                        style.color = *parsed;
                }
                if (auto size = Attribute(inside, L"size")) {
                    if (auto parsed = ParseInt32(*size); parsed && *parsed > 0 && *parsed < 200)
                        style.size = *parsed;
                }
                if (auto face = Attribute(inside, L"face"))
                    style.face = *face;
            }
        } else if (name == L"A") {
            // Links do not nest: any closing A ends the link. Each opening A adds an anchor, empty
            // without href, indexed by its position.
            if (ending) {
                style.anchor = -1;
            } else {
                doc.anchors.push_back(Attribute(inside, L"href").value_or(L""));
                style.anchor = static_cast<int>(doc.anchors.size()) - 1;
            }
        } else if (name == L"IND" && !ending) {
            if (auto x = Attribute(inside, L"x"); x && ParseInt32(*x))
                addItem(HtmlItem::Kind::Indent, std::max(0, *ParseInt32(*x)));
        } else if (name == L"IMG" && !ending) {
            const std::wstring src = Attribute(inside, L"src").value_or(L"");
            // Only idx:n sources, in any case and with n not negative, become images; any other
            // source adds nothing.
            if (UpperCase(src).starts_with(L"IDX:")) {
                if (auto index = ParseInt32(std::wstring_view(src).substr(4)); index && *index >= 0)
                    addItem(HtmlItem::Kind::Image, *index);
            }
        }
    }
    return doc;
}

HtmlLayout LayoutHtml(const HtmlDocument& document,
                      int width,
                      bool wordWrap,
                      const std::function<HtmlExtent(std::wstring_view, const HtmlStyle&)>& measure,
                      HtmlExtent imageSize) {
    HtmlLayout layout;
    const bool wrap = wordWrap && width > 0;
    const int bulletIndent = 14;
    std::size_t lineStart = 0;  // first fragment of the current line
    int x = 0, y = 0;
    int lineLeft = 0;
    // Measured once in the plain style, it gives a forced empty line its height.
    const HtmlExtent plain = measure(L"Ag", HtmlStyle{});

    // The line is as tall as its largest ascent plus its largest descent. Each fragment gets y =
    // top + line ascent - own baseline, so the baselines meet: ascent 10 on a line of ascent 20
    // lands 10 lower. An empty line is closed only when forced.
    auto finishLine = [&](bool force) {
        if (lineStart == layout.fragments.size() && !force)
            return;
        int ascent = 0, descent = 0;
        for (std::size_t f = lineStart; f < layout.fragments.size(); ++f) {
            ascent = std::max(ascent, layout.fragments[f].baseline);
            descent = std::max(descent, layout.fragments[f].height - layout.fragments[f].baseline);
        }
        if (lineStart == layout.fragments.size()) {  // an empty line keeps the plain height
            ascent = plain.ascent;
            descent = plain.height - plain.ascent;
        }
        for (std::size_t f = lineStart; f < layout.fragments.size(); ++f) {
            HtmlFragment& fragment = layout.fragments[f];
            fragment.y = y + ascent - fragment.baseline;
            layout.width = std::max(layout.width, fragment.x + fragment.width);
        }
        y += ascent + descent;
        lineStart = layout.fragments.size();
    };

    bool atLineStart = true;
    for (const HtmlItem& item : document.items) {
        switch (item.kind) {
            case HtmlItem::Kind::Break:
                finishLine(item.value == 1);
                // Lines start at 14 pixels per list level, so level 2 starts at 28.
                x = lineLeft = item.listLevel > 0 ? item.listLevel * bulletIndent : 0;
                atLineStart = true;
                continue;
            case HtmlItem::Kind::Indent:
                // An indent never moves x to the left.
                x = std::max(x, item.value);
                continue;
            case HtmlItem::Kind::Bullet: {
                const HtmlExtent e = measure(L"\x2022", item.style);
                layout.fragments.push_back({&item, L"\x2022", x, 0, e.width, e.height, e.ascent});
                // Text starts one indent after the bullet, and wrapped lines of the item return
                // there.
                x += bulletIndent;
                lineLeft = x;
                atLineStart = false;
                continue;
            }
            case HtmlItem::Kind::Image:
            case HtmlItem::Kind::Text:
                break;
        }
        const bool blank = item.kind == HtmlItem::Kind::Text && item.text == L" ";
        if (blank && atLineStart)
            continue;  // lines start with their first word
        const HtmlExtent e = item.kind == HtmlItem::Kind::Image ? imageSize : measure(item.text, item.style);
        // Only a word that is not first on its line breaks the line, so a word wider than the line
        // stays whole. Blanks never break and may run past the width.
        if (wrap && !blank && !atLineStart && x + e.width > width) {
            // Drop a trailing blank, then continue on a new line.
            if (lineStart < layout.fragments.size() && layout.fragments.back().text == L" ")
                layout.fragments.pop_back();
            finishLine(false);
            x = lineLeft;
        }
        layout.fragments.push_back({&item, item.kind == HtmlItem::Kind::Image ? std::wstring() : item.text, x,
                                    0, e.width, e.height,
                                    item.kind == HtmlItem::Kind::Image ? e.height : e.ascent});
        x += e.width;
        atLineStart = false;
    }
    finishLine(false);
    layout.height = y;
    return layout;
}
