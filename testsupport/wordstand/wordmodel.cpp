// The stand-in's document model: what each Word command the add-ins rely on does to it.
#include <algorithm>

#include "testsupport/wordstand/wordcall.h"

namespace wordstand {

namespace {

// Word's find over the text from `from`: '<' (a word start), '>' (a word end), "[...]" (one of
// the characters), '*' (any run) with wildcards; else the plain text, whole words when asked.
struct Pattern {
    // One item is one step of MatchAt, told apart by its first character. A set keeps its
    // characters from index 1 on and drops the closing bracket.
    std::vector<std::u16string> items; // "<", ">", "*", "[..." or one character
};

Pattern Compile(const std::u16string& text, bool wildcards) {
    Pattern p;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (wildcards && (c == u'<' || c == u'>' || c == u'*')) {
            p.items.push_back(std::u16string(1, c));
        } else if (wildcards && c == u'[') {
            const size_t close = text.find(u']', i);
            // A set without its closing bracket runs to the end of the pattern. "[ab]c" compiles
            // to the items "[ab" and "c".
            const size_t end = close == std::u16string::npos ? text.size() : close;
            p.items.push_back(u"[" + text.substr(i + 1, end - i - 1));
            // Leaves i on the closing bracket, and the loop's own step then passes it.
            i = end;
        } else {
            p.items.push_back(std::u16string(1, c));
        }
    }
    return p;
}

// Case folding of the find without 207: ASCII and Cyrillic letters.
char16_t Fold(char16_t c) {
    // Both alphabets lie 0x20 below their small letters. The block from 0x0400 lies 0x50 below, so
    // U+0401 becomes U+0451.
    if ((c >= u'A' && c <= u'Z') || (c >= 0x0410 && c <= 0x042F))
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);
    return c;
}

// Matches the items from `item` on at `pos`, each item calling on for the rest, so a failure
// further on returns to the last '*' to try a longer run. `end` is written only when every item
// has matched. Only the text is folded here: with `fold` set, the caller must have folded the
// pattern already.
bool MatchAt(const std::u16string& text, size_t pos, const Pattern& p, size_t item, size_t* end,
             bool fold) {
    auto at = [&](size_t i) { return fold ? Fold(text[i]) : text[i]; };
    if (item == p.items.size()) {
        *end = pos;
        return true;
    }
    const std::u16string& it = p.items[item];
    if (it == u"<") {
        // The two word edges take no character: they test the neighbours of pos and go on from the
        // same place. The ends of the text count as edges.
        const bool start =
            pos < text.size() && IsWordChar(text[pos]) && (pos == 0 || !IsWordChar(text[pos - 1]));
        return start && MatchAt(text, pos, p, item + 1, end, fold);
    }
    if (it == u">") {
        const bool stop =
            pos > 0 && IsWordChar(text[pos - 1]) && (pos == text.size() || !IsWordChar(text[pos]));
        return stop && MatchAt(text, pos, p, item + 1, end, fold);
    }
    if (it == u"*") {
        // Tries the shortest run first, so "a*b" in "axbxb" ends after the first b. The limit
        // includes the text's end, which lets a closing '*' match an empty run; paragraph marks do
        // not stop it.
        for (size_t q = pos; q <= text.size(); ++q)
            if (MatchAt(text, q, p, item + 1, end, fold)) return true;
        return false;
    }
    // Stands after the edges and '*', which may still match at the end of the text; the items
    // below need a character.
    if (pos >= text.size()) return false;
    if (it[0] == u'[' && it.size() >= 1) {
        // The search starts at 1 to skip the '[' that only marks the item as a set.
        if (it.find(at(pos), 1) == std::u16string::npos) return false;
        return MatchAt(text, pos + 1, p, item + 1, end, fold);
    }
    return at(pos) == it[0] && MatchAt(text, pos + 1, p, item + 1, end, fold);
}

bool IsRussian(const std::u16string& language) {
    // The Russian spelling is compared exactly, as SameNoCase folds ASCII letters only.
    return language == u"Русский" || SameNoCase(language, u"Russian");
}

// Brings both ends into 0 to Length and puts them in order: 7 and 2 in a text of 5 give 2 to 5.
Range Clamp(const Document& doc, int32_t a, int32_t b) {
    a = std::clamp(a, 0, doc.Length());
    b = std::clamp(b, 0, doc.Length());
    if (a > b) std::swap(a, b);
    return {a, b};
}

// Replaces a range of the text, keeping the final paragraph mark and the per-character marks in
// step; bookmarks after the range move with the text.
void ReplaceRange(Document& doc, Range range, const std::u16string& with) {
    // The range comes by value because callers pass doc.selection itself, which the end of this
    // function overwrites.
    range = Clamp(doc, range.start, range.end);
    // A range that reaches the end gives back the final mark: in "ab\r" the range 0 to 3 replaces
    // 0 to 2 only.
    if (range.end == doc.Length() && range.end > range.start) --range.end;
    const int32_t removed = range.end - range.start;
    doc.text.replace(range.start, removed, with);
    // The mark arrays are indexed by text position without a check elsewhere, so each must stay
    // exactly as long as the text. Inserted characters start unmarked.
    auto fix = [&](auto& marks, auto fill) {
        marks.erase(marks.begin() + range.start, marks.begin() + range.end);
        marks.insert(marks.begin() + range.start, with.size(), fill);
    };
    fix(doc.highlight, int16_t{0});
    fix(doc.colour, int16_t{0});
    fix(doc.hidden, false);
    fix(doc.object, false);
    // Replacing 3 to 5 with four characters gives a shift of 2: a bookmark at 7 to 9 moves to 9 to
    // 11, and one at 3 to 5 keeps its start and ends at 7. The two ends are tested separately for
    // that reason.
    const int32_t shift = static_cast<int32_t>(with.size()) - removed;
    for (auto& [name, mark] : doc.bookmarks) {
        if (mark.start >= range.end) mark.start += shift;
        if (mark.end >= range.end) mark.end += shift;
    }
    // A map's keys cannot be changed in place, so the style starts are collected anew under their
    // shifted positions.
    std::map<int32_t, std::u16string> styles;
    for (auto& [start, style] : doc.styles)
        styles[start >= range.end ? start + shift : start] = style;
    doc.styles = styles;
    const int32_t caret = range.start + static_cast<int32_t>(with.size());
    // Leaves a caret behind the new text; a command that wants the text selected must set the
    // selection afterwards, as 117 does.
    doc.selection = {caret, caret};
}

std::optional<Range> Resolve(const Document& doc, const std::u16string& name) {
    const Range sel = doc.selection;
    // The place before the final paragraph mark, which is where the document's end lies for a
    // caret. "\Doc" alone takes the mark in.
    const int32_t last = doc.Length() - 1;
    if (SameNoCase(name, u"\\Doc")) return Range{0, doc.Length()};
    if (SameNoCase(name, u"\\Sel")) return sel;
    if (SameNoCase(name, u"\\Para"))
        return Range{doc.ParagraphStart(sel.start), doc.NextParagraphStart(sel.start)};
    if (SameNoCase(name, u"\\StartOfSel")) return Range{sel.start, sel.start};
    if (SameNoCase(name, u"\\EndOfSel")) return Range{sel.end, sel.end};
    if (SameNoCase(name, u"\\StartOfDoc")) return Range{0, 0};
    if (SameNoCase(name, u"\\EndOfDoc")) return Range{last, last};
    // Built-in names have been tried by now, so a bookmark of the same name cannot hide them. The
    // walk over all entries is needed because the map's own lookup would heed case.
    for (const auto& [key, range] : doc.bookmarks)
        if (SameNoCase(key, name)) return range;
    return std::nullopt;
}

// The pointer leads into the vector and holds only until toolbars are added or removed.
const Toolbar* FindToolbar(const std::vector<Toolbar>& toolbars, const std::u16string& name) {
    for (const Toolbar& toolbar : toolbars)
        if (SameNoCase(toolbar.name, name)) return &toolbar;
    return nullptr;
}

// The conditions of a 112 or 117.
WordStand::FindSpec SpecOf(const Call& c) {
    WordStand::FindSpec query;
    // A condition whose field is absent reads as 0 and so is off.
    query.text = c.FS(404);
    query.wildcards = c.F(755) != 0;
    query.wholeWords = c.F(206) != 0;
    query.matchCase = c.F(207) != 0;
    query.up = c.F(217) != 0;
    query.format = c.F(203) != 0;
    query.wrap = c.F(381) != 0;
    return query;
}

// The first match from the selection's end (or, upwards, before its start); with wrap, then from
// the other end of the document.
std::optional<Range> FindNext(const Document& doc, const WordStand::FindSpec& query,
                              const std::u16string& style) {
    // With no text but a style, the paragraph itself is sought: the result runs from a style's
    // start to the next paragraph, mark included.
    if (query.text.empty() && query.format && !style.empty()) {
        for (auto& [start, name] : doc.styles) {
            const bool after = query.up ? start < doc.selection.start : start >= doc.selection.end;
            if (after && SameNoCase(name, style))
                return Range{start, doc.NextParagraphStart(start)};
        }
        return std::nullopt;
    }
    if (query.text.empty()) return std::nullopt;
    const std::u16string& text = doc.text;
    std::u16string what = query.text;
    // The pattern is folded once here and the text character by character in MatchAt; both hang on
    // the same matchCase and must change together.
    if (!query.matchCase) std::transform(what.begin(), what.end(), what.begin(), Fold);
    const Pattern pattern = Compile(what, query.wildcards);
    auto matchAt = [&](size_t pos) -> std::optional<Range> {
        size_t end = 0;
        // An empty match counts as none. Otherwise a lone '*' or '<' would be found without
        // selecting anything, and repeating the find would stay in place.
        if (!MatchAt(text, pos, pattern, 0, &end, !query.matchCase) || end == pos)
            return std::nullopt;
        // Both neighbours must be outside a word: "cat" is refused in "cats" because of the s.
        if (query.wholeWords && ((pos > 0 && IsWordChar(text[pos - 1])) ||
                                 (end < text.size() && IsWordChar(text[end]))))
            return std::nullopt;
        if (query.format && !style.empty()) {
            // Styles are keyed by paragraph start, so the match's position is first taken back to
            // its paragraph. A paragraph without an entry fails the condition.
            auto it = doc.styles.find(doc.ParagraphStart(static_cast<int32_t>(pos)));
            if (it == doc.styles.end() || !SameNoCase(it->second, style)) return std::nullopt;
        }
        return Range{static_cast<int32_t>(pos), static_cast<int32_t>(end)};
    };
    const int32_t length = doc.Length();
    if (query.up) {
        // Only the start of a match has to lie before the selection; its end may reach into it.
        for (int32_t pos = doc.selection.start - 1; pos >= 0; --pos)
            if (auto found = matchAt(pos)) return found;
        if (query.wrap)
            for (int32_t pos = length - 1; pos >= doc.selection.start; --pos)
                if (auto found = matchAt(pos)) return found;
    } else {
        // Starting at the selection's end is what lets a repeated find move on from the match it
        // has just selected.
        for (int32_t pos = doc.selection.end; pos < length; ++pos)
            if (auto found = matchAt(pos)) return found;
        if (query.wrap)
            for (int32_t pos = 0; pos < doc.selection.end && pos < length; ++pos)
                if (auto found = matchAt(pos)) return found;
    }
    return std::nullopt;
}

// A word of the moves and of extend mode: letters, digits, '-' and apostrophes.
// Word's optional hyphen (31) stands inside the word it breaks.
bool IsWordUnitChar(char16_t c) {
    return IsWordChar(c) || c == u'-' || c == u'\'' || c == 0x2019 || c == 0x1F;
}
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == 0x00A0;
}
bool EndsSentence(char16_t c) {
    return c == u'.' || c == u'!' || c == u'?';
}

// The word around a position, with its trailing blanks.
Range WordAround(const Document& doc, int32_t position) {
    const std::u16string& t = doc.text;
    // The final paragraph mark's index. No loop here passes it, so a word never takes the mark in.
    const int32_t last = doc.Length() - 1;
    int32_t start = std::clamp(position, 0, last);
    while (start > 0 && IsWordUnitChar(t[start - 1]))
        --start;
    int32_t end = std::clamp(position, 0, last);
    // A mark such as a comma is a unit of one character; the next loop would stop on it at once.
    // In "one two\r" position 1 gives 0 to 4, blank included, and position 5 gives 4 to 7.
    if (end < last && !IsWordUnitChar(t[end]) && !IsBlank(t[end])) ++end;
    while (end < last && IsWordUnitChar(t[end]))
        ++end;
    while (end < last && IsBlank(t[end]))
        ++end;
    return {start, end};
}

// The sentence around a range, with its trailing blanks, within its paragraph.
Range SentenceAround(const Document& doc, Range range) {
    const std::u16string& t = doc.text;
    const int32_t paragraph = doc.ParagraphStart(range.start);
    const int32_t next = doc.NextParagraphStart(range.start);
    const int32_t paragraphEnd = next > paragraph && t[next - 1] == u'\r' ? next - 1 : next;
    int32_t start = range.start;
    // Back to just behind the previous sentence's closing mark, or to the paragraph's start.
    while (start > paragraph && !EndsSentence(t[start - 1]))
        --start;
    // The blanks just crossed belong to the sentence before. The bound keeps the start from
    // passing the range it must contain.
    while (start < range.start && IsBlank(t[start]))
        ++start;
    int32_t end = std::max(range.end, range.start);
    while (end < paragraphEnd && !EndsSentence(t[end]))
        ++end;
    // A run such as "?!" closes one sentence, not two. In "Hi. Go now! Ok\r" the caret 5 gives 4
    // to 12: "Go now!" and the blank after it.
    while (end < paragraphEnd && EndsSentence(t[end]))
        ++end;
    while (end < paragraphEnd && IsBlank(t[end]))
        ++end;
    return {start, end};
}

// 49154: to the start of the current or previous word.
int32_t WordLeftOf(const Document& doc, int32_t p) {
    const std::u16string& t = doc.text;
    // Blanks are crossed first, then either a whole word or one other character. In "one, two\r"
    // position 5 goes to 3, before the comma, and the next move to 0.
    while (p > 0 && IsBlank(t[p - 1]))
        --p;
    if (p > 0 && IsWordUnitChar(t[p - 1])) {
        while (p > 0 && IsWordUnitChar(t[p - 1]))
            --p;
    } else if (p > 0) {
        --p;
    }
    return p;
}

// 49155: to the start of the next word.
int32_t WordRightOf(const Document& doc, int32_t p) {
    const std::u16string& t = doc.text;
    const int32_t last = doc.Length() - 1;
    // The mirror of the left move, with the blanks crossed last: in "one, two\r" position 0 goes
    // to 3, and from there to 5.
    if (p < last && IsWordUnitChar(t[p])) {
        while (p < last && IsWordUnitChar(t[p]))
            ++p;
    } else if (p < last && !IsBlank(t[p])) {
        ++p;
    }
    while (p < last && IsBlank(t[p]))
        ++p;
    // A selection of the whole document ends behind the final mark; this brings such a position
    // back before it.
    return std::min(p, last);
}

} // namespace

int16_t WordStand::Run(const Call& c) {
    // doc and sel refer into the active document. A command that adds, removes or switches
    // documents must not use them afterwards, and `last` holds the length from before the command.
    Document& doc = Doc();
    Range& sel = doc.selection;
    const int32_t last = doc.Length() - 1;
    switch (c.command) {
    case 32949: // AppInfo
        c.String(c.P(0) == 2 ? versionText : c.P(0) == 16 ? languageName : u"");
        return 0;
    case 32805: // PathInfo
        c.String(c.P(0) == 0 ? doc.path : u"");
        return 0;
    case 33135:
        c.Long(sel.start);
        return 0;
    case 33136:
        c.Long(sel.end);
        return 0;
    case 33137: // Word refuses a position beyond the document's end
        if (c.P(0) > doc.Length() || c.P(1) > doc.Length()) return kBeyondEnd;
        // Only the upper bound is refused: a negative position becomes 0, and reversed ends are
        // put in order.
        sel = Clamp(doc, c.P(0), c.P(1));
        return 0;
    case 33244:
        // Word's truth values are -1 and 0, here and in the other yes-or-no answers.
        c.Short(sel.end >= last ? -1 : 0);
        return 0;
    case 33245:
        c.Short(sel.start == 0 ? -1 : 0);
        return 0;
    case 32920: // extend mode on, then the word, then the sentence
        if (!extendMode) {
            extendMode = true;
            extendUnit = 0;
        } else if (extendUnit == 0) {
            extendUnit = 1;
            const Range word = WordAround(doc, sel.start);
            // The larger end is kept, so a selection that already reaches beyond the word does not
            // shrink there.
            sel = {word.start, std::max(word.end, sel.end)};
        } else {
            // Every further call comes here and grows the selection from where it stands, until 72
            // resets the mode.
            extendUnit = 2;
            sel = SentenceAround(doc, sel);
        }
        return 0;
    case 72:
        extendMode = false;
        extendUnit = 0;
        return 0;
    case 49154:
    case 49155: {
        const bool right = c.command == 49155;
        int32_t p = right ? sel.end : sel.start;
        // A count of 0, or none given, still moves once.
        for (int32_t i = 0; i < std::max(1, c.P(0)); ++i)
            p = right ? WordRightOf(doc, p) : WordLeftOf(doc, p);
        // A nonzero second argument extends: only the end on the side of travel moves, the other
        // stays as anchor.
        if (c.P(1) != 0)
            (right ? sel.end : sel.start) = p;
        else
            sel = {p, p};
        return 0;
    }
    case 33138: { // the text of a range; an embedded object reads as nothing
        const Range range = Clamp(doc, c.P(0), c.P(1));
        std::u16string text;
        for (int32_t i = range.start; i < range.end; ++i)
            if (!doc.object[i]) text.push_back(doc.text[i]);
        c.String(text);
        return 0;
    }
    case 49168:
        // With -1 the selection extends and its other end stays; any other value leaves a caret.
        if (c.P(0) == -1)
            sel.start = 0;
        else
            sel = {0, 0};
        return 0;
    case 49169:
        if (c.P(0) == -1)
            sel.end = last;
        else
            sel = {last, last};
        return 0;
    case 49152: // collapse to the start or the end; a collapsed selection stays
        sel = {sel.start, sel.start};
        return 0;
    case 49153:
        sel = {sel.end, sel.end};
        return 0;
    case 49159: { // to the start of the next paragraph; in the last one, to its end
        int32_t p = sel.end;
        for (int32_t i = 0; i < std::max(1, c.P(0)); ++i)
            p = doc.NextParagraphStart(p);
        if (p >= doc.Length()) p = last;
        sel = {p, p};
        return 0;
    }
    case 49158: { // to the start of the paragraph, or of the one before when there already
        int32_t p = doc.ParagraphStart(sel.start);
        // Only a caret already at the start goes on to the paragraph before. A selection beginning
        // there is first collapsed, and p > 0 stops at the first paragraph.
        if (p == sel.start && sel.start == sel.end && p > 0) p = doc.ParagraphStart(p - 1);
        sel = {p, p};
        return 0;
    }
    case 122: { // GoTo: a bookmark, or a destination
        // The field wins over the position when a call carries both.
        const std::u16string name = c.Has(134) ? c.FS(134) : c.PS(0);
        const auto range = Resolve(doc, name);
        if (!range) return kNoBookmark;
        sel = *range;
        return 0;
    }
    case 32793: {
        const auto range = Resolve(doc, c.PS(0));
        if (!range) return kNoBookmark;
        // Stores the range as it stands now: a bookmark made from "\Sel" does not follow the
        // selection later.
        doc.bookmarks[c.PS(1)] = *range;
        return 0;
    }
    case 168:
        // Field 11 deletes and field 152 adds; deletion wins when both are set, and with neither
        // nothing changes.
        if (c.F(11) != 0)
            doc.bookmarks.erase(c.FS(1));
        else if (c.F(152) != 0)
            doc.bookmarks[c.FS(1)] = sel;
        return 0;
    case 32795: {
        bool exists = false;
        for (const auto& [key, range] : doc.bookmarks)
            exists = exists || SameNoCase(key, c.PS(0));
        c.Short(exists ? -1 : 0);
        return 0;
    }
    case 109: // the document's last paragraph mark stays behind
        clipboard = doc.text.substr(sel.start, std::min(sel.end, last) - sel.start);
        return 0;
    case 110:
        ReplaceRange(doc, sel, clipboard);
        return 0;
    case 32897:
        if (sel.start != sel.end) ReplaceRange(doc, sel, u"");
        return 0;
    case 32786:
        ReplaceRange(doc, sel, c.PS(0));
        return 0;
    case 237:
        sel = {0, doc.Length()};
        return 0;
    case 79: {
        Document fresh;
        // The count is taken before the new document joins: with one open, '1' + 1 names it
        // "Document2". The remainder keeps the number to one digit, so with nine open the name is
        // "Document1" again.
        fresh.windowName = u"Document" + std::u16string(1, char16_t(u'1' + documents.size() % 9));
        fresh.Normalise();
        documents.push_back(fresh);
        active = documents.size() - 1;
        return 0;
    }
    case 32928:
        documents.erase(documents.begin() + static_cast<std::ptrdiff_t>(active));
        // There is always an active document for the next command to work on, so closing the last
        // one opens an empty one.
        if (documents.empty()) documents.emplace_back().Normalise();
        active = documents.size() - 1;
        return 0;
    case 86:
        // Has tells a field set to an empty text, which clears the title, from a field left out,
        // which keeps it.
        if (c.Has(98)) doc.summaryTitle = c.FS(98);
        if (c.Has(101)) doc.summarySubject = c.FS(101);
        return 0;
    case 116:
        findStyle.clear();
        return 0;
    case 115:
        // Stays in force over later finds until 116 clears it, but counts only in a find that sets
        // field 203.
        findStyle = c.FS(167);
        return 0;
    case 112:
    case 24: { // 24 repeats the last find from the selection
        // Only 112 stores its conditions. A 24 before any 112 finds nothing, and a failed find
        // leaves the selection where it was; 32983 reports the outcome.
        if (c.command == 112) lastFind = SpecOf(c);
        const auto found = lastFind ? FindNext(doc, *lastFind, findStyle) : std::nullopt;
        findFound = found.has_value();
        if (found) sel = *found;
        return 0;
    }
    case 117: { // the first occurrence from the selection, replaced and selected
        const std::u16string with = c.FS(205);
        // The conditions are used once and not kept, so a later 24 still repeats the last 112.
        const auto found = FindNext(doc, SpecOf(c), findStyle);
        findFound = found.has_value();
        if (found) {
            ReplaceRange(doc, *found, with);
            sel = {found->start, found->start + static_cast<int32_t>(with.size())};
        }
        return 0;
    }
    case 32983:
        c.Short(findFound ? -1 : 0);
        return 0;
    case 33041:
        // The presence of a result record makes this a question; without one the same command sets
        // the value. The two view commands below work alike.
        if (c.result)
            c.Short(screenUpdating ? -1 : 0);
        else
            screenUpdating = c.P(0) != 0;
        return 0;
    case 33194:
        statusText = c.PS(0);
        return 0;
    case 32827:
        c.String(doc.windowName);
        return 0;
    case 32866:
        for (size_t i = 0; i < documents.size(); ++i)
            if (SameNoCase(documents[i].windowName, c.PS(0))) {
                active = i;
                return 0;
            }
        return kNoWindow;
    case 33106:
        c.Short(macroWindow ? -1 : 0);
        return 0;
    case 503:
        if (doc.protectedDoc) return kProtected;
        doc.markers.push_back(c.FS(714));
        return 0;
    case 521:
        doc.markers.erase(std::remove(doc.markers.begin(), doc.markers.end(), c.FS(714)),
                          doc.markers.end());
        return 0;
    case 33007:
        longWork = static_cast<int16_t>(c.P(0));
        return 0;
    case 33046: // the stand's meaning: the selection's end back over the blanks before it
        while (sel.end > 0 && IsBlank(doc.text[sel.end - 1]))
            --sel.end;
        // The end may have gone back past the start, as when only blanks were selected; the start
        // then follows to leave a caret.
        sel.start = std::min(sel.start, sel.end);
        return 0;
    case 32804:
        return 0;
    case 49193:
    case 32839:
    case 32845:
        // A caret covers no character and so changes nothing.
        for (int32_t i = sel.start; i < sel.end && i < doc.Length(); ++i) {
            if (c.command == 49193) doc.highlight[i] = static_cast<int16_t>(c.P(0));
            if (c.command == 32839) doc.colour[i] = static_cast<int16_t>(c.P(0));
            if (c.command == 32845) doc.hidden[i] = c.P(0) != 0;
        }
        return 0;
    case 32885:
    case 32883: {
        const int16_t which = c.command == 32885 ? 0 : 1;
        if (c.result)
            c.Short(view == which ? -1 : 0);
        else
            view = which;
        return 0;
    }
    case 139:
        for (const Range& table : doc.tables)
            if (sel.start >= table.start && sel.start < table.end) {
                sel = table;
                return 0;
            }
        return kNotInTable;
    case 33047:
        // Searching from the selection's end makes a repeated call go on to the next object.
        for (int32_t i = sel.end; i < doc.Length(); ++i)
            if (doc.object[i]) {
                sel = {i, i + 1};
                return 0;
            }
        return kNotInTable;
    case 33142:
        macros.emplace_back(static_cast<int16_t>(c.P(0)), c.PS(1));
        // One entry for every macro, empty when none is given, so that both lists share their
        // indexes.
        macroDescriptions.push_back(c.Positional(2) ? c.PS(2) : u"");
        return 0;
    case 33088: {
        const auto key = std::make_pair(static_cast<int16_t>(c.P(0)), static_cast<int16_t>(c.P(1)));
        auto it = menuNames.find(key);
        std::u16string name = it == menuNames.end() ? u"" : it->second;
        if (name == u"Tools" && IsRussian(languageName)) name = u"Сервис";
        c.String(name);
        return 0;
    }
    case 33089:
        // Asking for an unknown menu creates it empty, and the answer is 0.
        c.Short(static_cast<int32_t>(menus[c.PS(0)].size()));
        return 0;
    case 33085:
    case 33086: {
        const auto& items = menus[c.PS(0)];
        const int32_t i = c.P(2);
        std::u16string text;
        // Items are counted from 1; a position outside the menu reads as an empty text, not as an
        // error.
        if (i >= 1 && i <= static_cast<int32_t>(items.size()))
            text = c.command == 33085 ? items[i - 1].text : items[i - 1].macro;
        c.String(text);
        return 0;
    }
    case 433: {
        auto& items = menus[c.FS(7)];
        // Deletion goes by the macro's name, whatever the item's text, and removes every item that
        // carries it.
        if (c.F(441) != 0) {
            items.erase(
                std::remove_if(items.begin(), items.end(),
                               [&](const MenuItem& m) { return SameNoCase(m.macro, c.FS(1)); }),
                items.end());
            return 0;
        }
        items.push_back({c.FS(8), c.FS(1)});
        return 0;
    }
    case 33173:
        c.Short(static_cast<int32_t>(toolbars.size()));
        return 0;
    case 33174: {
        const int32_t i = c.P(0);
        c.String(i >= 1 && i <= static_cast<int32_t>(toolbars.size()) ? toolbars[i - 1].name : u"");
        return 0;
    }
    case 33140: { // removes button (position 1) of toolbar (position 0)
        // The cast only undoes the const of the lookup; the toolbars belong to this object and may
        // be changed here.
        Toolbar* toolbar = const_cast<Toolbar*>(FindToolbar(toolbars, c.PS(0)));
        const int32_t i = c.P(1);
        if (!toolbar || i < 1 || i > static_cast<int32_t>(toolbar->buttons.size()))
            return kNoButton;
        toolbar->buttons.erase(toolbar->buttons.begin() + (i - 1));
        return 0;
    }
    case 586: // a new toolbar named by field 1
        if (!FindToolbar(toolbars, c.FS(1))) toolbars.push_back({c.FS(1), {}});
        return 0;
    case 323: // deletes the toolbar named by field 479
        toolbars.erase(
            std::remove_if(toolbars.begin(), toolbars.end(),
                           [&](const Toolbar& t) { return SameNoCase(t.name, c.FS(479)); }),
            toolbars.end());
        return 0;
    case 432: // a key assignment: logged only
        return 0;
    case 33141: {
        Toolbar* toolbar = const_cast<Toolbar*>(FindToolbar(toolbars, c.PS(0)));
        // An unknown toolbar is created on the way.
        if (!toolbar) toolbar = &toolbars.emplace_back(Toolbar{c.PS(0), {}});
        // Counts from 1 and is brought into range: among three buttons, position 2 inserts at
        // index 1, 0 or none puts the button first, and 9 appends it.
        const size_t at =
            std::clamp<int32_t>(c.P(1) - 1, 0, static_cast<int32_t>(toolbar->buttons.size()));
        toolbar->buttons.insert(toolbar->buttons.begin() + at, c.PS(3));
        return 0;
    }
    case 33241: {
        const Toolbar* toolbar = FindToolbar(toolbars, c.PS(0));
        c.Short(toolbar ? static_cast<int32_t>(toolbar->buttons.size()) : 0);
        return 0;
    }
    case 33242: {
        const Toolbar* toolbar = FindToolbar(toolbars, c.PS(0));
        const int32_t i = c.P(1);
        c.String(toolbar && i >= 1 && i <= static_cast<int32_t>(toolbar->buttons.size())
                     ? toolbar->buttons[i - 1]
                     : u"");
        return 0;
    }
    case 33169:
        pastedImages.push_back(static_cast<uint16_t>(c.P(1)));
        return 0;
    case 33249:
        c.Long(wordWindow);
        return 0;
    case 32894: {
        // Each entry holds from its position to the next one. With entries at 0 and 10, a
        // selection at 4 uses the first and one at 10 the second; before any entry the stand's
        // general language answers.
        auto range = doc.languages.upper_bound(sel.start);
        c.String(range == doc.languages.begin() ? selectionLanguage : std::prev(range)->second);
        return 0;
    }
    case 224: // a dialog whose fields the stand keeps: set ones stored, read ones answered
        for (int i = 0; i < c.count; ++i)
            if (c.args[i].field != 0 && wordarg::DirectionOf(c.args[i]) == wordarg::In)
                dialogFields[{224, c.args[i].field}] = static_cast<int16_t>(c.IntOf(&c.args[i]));
        return 0;
    case 32789:
        c.String(doc.text.substr(sel.start, sel.end - sel.start));
        return 0;
    default:
        return kUnknownCommand;
    }
}

std::optional<std::pair<size_t, size_t>> FindInText(const std::u16string& text, size_t from,
                                                    const std::u16string& pattern, bool wildcards,
                                                    bool matchCase, bool up) {
    // The same matcher over a bare text, without selection, style or wrap. The result is a start
    // and an exclusive end, and an empty match counts as none.
    if (pattern.empty()) return std::nullopt;
    std::u16string what = pattern;
    if (!matchCase) std::transform(what.begin(), what.end(), what.begin(), Fold);
    const Pattern compiled = Compile(what, wildcards);
    const auto at = [&](size_t pos) -> std::optional<std::pair<size_t, size_t>> {
        size_t end = 0;
        if (!MatchAt(text, pos, compiled, 0, &end, !matchCase) || end == pos) return std::nullopt;
        return std::make_pair(pos, end);
    };
    if (from > text.size()) from = text.size();
    if (up) {
        // The test comes before the decrement, as an unsigned position cannot go below 0: from 3
        // the starts tried are 2, 1 and 0.
        for (size_t pos = from; pos-- > 0;)
            if (auto found = at(pos)) return found;
        return std::nullopt;
    }
    for (size_t pos = from; pos < text.size(); ++pos)
        if (auto found = at(pos)) return found;
    return std::nullopt;
}

} // namespace wordstand
