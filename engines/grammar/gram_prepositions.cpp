/*
 * Finds prepositions whose short or long form does not suit the word after them and proposes the
 * form that does. The check walks the sentence pair by pair, asks GetWordFormInfo whether the
 * first word is a preposition and whether the second may follow one, and runs ordered tests that
 * leave a due state. The first mismatch goes into the GramHit, which is also the cursor: the next
 * call goes on after its lastWord. The describer turns the hit's subKind and value1 back into an
 * index of the form table, so the order of the forms is shared by both. The table is built once,
 * in code page 866, because words are compared byte by byte.
 */
#include "engines/grammar/gram_prepositions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/cyrillic.h"
#include "engines/grammar/gram_context.h"
#include "engines/grammar/gram_phasekit.h"
#include "engines/grammar/api/gram_records.h"
#include "engines/grammar/gram_wordtests.h"

namespace velt::gram {
namespace {

// The table as the rules name it: the forms, then the lists, each a text of words separated by
// ", " (repetitions and the form "мнениия" kept as stored).
const char* const kFormsText =
    "в, во, над, надо, перед, передо, под, подо, из-под, из-подо, из, изо, без, безо, к, ко, "
    "с, со, от, ото, о, об, обо";
// The position of a text here is its PrepositionList value, so a list added or moved needs the
// same change in that enum and in kPrepositionLists.
const char* const kListTexts[kPrepositionLists] = {
    // L23
    "благо, благе, блага, благах, благовремении, весь, дворянство, "
    "дворянстве, дворянства, дворянствах, двор, дворе, дворы, дворах, "
    "дворец, дворце, дворцы, дворцах, дворик, дворике, дворики, "
    "двориках, здравие, здравии, избежание, избежании, зло, зле, "
    "злах, львов, львове, мглу, мгле, мглы, мглах, мнение, мнении, "
    "мнениия, мнениях, мрак, мраке, мраки, мраках, сне, сны, снах, "
    "славу, славе, тьму, тьме, тьмы, тьмах, чрево, чрева, чревах, "
    "мне, множество, множестве, множества, множествах, христа, "
    "христе, христы, христов, христах, много, многое, многих, многом, "
    "многие, множественный, множественного, множественном, "
    "множественной, множественную, множественные, множественных, хмелю",
    // L101
    "сколько, сколькие, скольких, скольким, сколькими, столько, "
    "столькие, стольких, стольким, столькими, цвете, главу, главе, "
    "главы, главах, поле, сто, спасение, изменение, исполнение, имя, "
    "веки",
    // L123
    "мной, мною",
    // L125
    "всем, всей, всеми",
    // L128
    "мной, мною",
    // L130
    "мной, мною",
    // L132
    "все, всем, всю, всей, всем, всеми, всех",
    // L139
    "всего, всей, всех",
    // L142
    "всего, всей, всех, дня",
    // L146
    "всего, всей, всех, всякого, всякой, всяких",
    // L152
    "мне, всему, всем, всей, всякому, всякой, всяким, всяческому, "
    "всяческой, всяческим, вторнику, вторникам, второму, второй, "
    "вторым, двору, дворам, дню, многому, многой, многим",
    // L173
    "вчерашнему, вчерашним, шву, швам, времени, дну, сну, снам",
    // L181
    "двора, дня, дна, мной, мною, вши, вшей, вшами, всего, всем, "
    "всей, всех, всеми, всякого, всяким, всяких, всяким, всякой, "
    "всяческого, всяческим, всяческой, всяческих, всяческими, "
    "вторника, вторником, вторников, вторниками, второго, вторыми, "
    "второй, вторых, вторым, времени, временем, времен, временами, "
    "многого, многим, многими, многой, вздохом, вниманием, всячинкой, "
    "вкусом, вкусами, всею",
    // L227
    "вчерашнего, вчерашним, вчерашних, вчерашними, вчерашней, "
    "всевозможного, всевозможным, всевозможной, всевозможных, "
    "всевозможными, всевозможною, впалыми, впалой",
    // L240
    "всего, всей, всех, дня, сна",
    // L245
    "что, мне, все, всем, всю, всей, всех",
    // L252
    "него, нее, меня",
    // L255
    "лба, лбу, лбом, лбе, лбов, лбы, лбам, лбами, лбах, льда, льду, "
    "льдом, льде, льдов, льды, льдам, льдами, льдах, льна, льну, "
    "льном, льне, льнов, льнам, льнами, льнах, льны, льву, льва, "
    "льве, львом, львов, львам, львах, львами, лжи, ржи, мха, мху, "
    "мхом, мхе, мхи, мхов, мхам, мхами, мхах, рва, рву, рвом, рве, "
    "рвы, рвов, рвами, рвах, рвам, рта, рту, ртом, рте, рты, рвов, "
    "ртами, ртах, ртам",
};

// The Cyrillic letters of UTF-8 text in code page 866; other bytes as they are.
std::string ToCp866(const char* utf8) {
    // Two UTF-8 bytes give an 11-bit code point: «в» is D0 B2, so 0x10 << 6 | 0x32 = 0x432, two
    // past «а», and becomes 0xA2, the value of kVe.
    std::string out;
    for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p) {
        // A lead byte at the very end of the text is followed by the terminating NUL, which fails
        // the continuation test, so the byte is copied as it is.
        if ((p[0] == 0xD0 || p[0] == 0xD1) && (p[1] & 0xC0) == 0x80) {
            const unsigned code = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            // Code page 866 splits the small letters: а to п stand at 0xA0 and р to я at 0xE0,
            // with ё and Ё apart from both. Hence five cases instead of one offset.
            if (code >= velt::cyr::utf16::kCapitalA && code <= velt::cyr::utf16::kCapitalYa)
                out += static_cast<char>(0x80 + code - velt::cyr::utf16::kCapitalA);
            else if (code >= velt::cyr::utf16::kSmallA && code <= velt::cyr::utf16::kSmallPe)
                out += static_cast<char>(0xA0 + code - velt::cyr::utf16::kSmallA);
            else if (code >= velt::cyr::utf16::kSmallEr && code <= velt::cyr::utf16::kSmallYa)
                out += static_cast<char>(0xE0 + code - velt::cyr::utf16::kSmallEr);
            else if (code == velt::cyr::utf16::kSmallYo)
                out += static_cast<char>(0xF1);
            else if (code == velt::cyr::utf16::kCapitalYo)
                out += static_cast<char>(0xF0);
            // Steps over the continuation byte; the loop's own increment passes the lead byte.
            ++p;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out;
}

// One flat vector: the 23 forms at 0 to 22, then the lists one after another, each found by its
// first index and count. After construction nothing changes it, so c_str() pointers handed out
// stay valid.
struct PrepositionTable {
    std::vector<std::string> entries;
    PrepositionListRange lists[kPrepositionLists] = {};

    PrepositionTable() {
        // Appends the words of one text. The text is converted first, so offsets count letters: in
        // "к, ко" the separator is found at 1, the entry is [0, 1), the next search starts at 3
        // and finds none, and [3, 5) is the last entry.
        const auto add = [this](const char* text) {
            const std::string all = ToCp866(text);
            size_t at = 0;
            while (at <= all.size()) {
                const size_t comma = all.find(", ", at);
                const size_t end = comma == std::string::npos ? all.size() : comma;
                entries.push_back(all.substr(at, end - at));
                if (comma == std::string::npos) break;
                at = comma + 2;
            }
        };
        // The forms must go in first: the check and the describer use 0 to 22 directly as form
        // numbers. The first list therefore starts at entry 23.
        add(kFormsText);
        for (int k = 0; k < kPrepositionLists; ++k) {
            lists[k].first = static_cast<int>(entries.size());
            add(kListTexts[k]);
            // The count comes from the growth of the vector, so a text can gain or lose words
            // without a number to update here.
            lists[k].count = static_cast<int>(entries.size()) - lists[k].first;
        }
    }
};

const PrepositionTable& Table() {
    // A function-local static is built on first use and initialised once even when several threads
    // arrive together, so no other static object has to exist before it.
    static const PrepositionTable table;
    return table;
}

// Code page 866 letters the tests name.
constexpr uint8_t kVe = 0xA2, kEf = 0xE4, kEl = 0xAB, kSoft = 0xEC, kI = 0xA8, kEm = 0xAC,
                  kEn = 0xAD, kEr = 0xE0, kShcha = 0xE9, kEs = 0xE1, kZe = 0xA7, kZhe = 0xA6,
                  kSha = 0xE8;
constexpr char kWhat[] = "\xE7\xE2\xAE";                   // что
constexpr char kField[] = "\xAF\xAE\xAB\xA5";              // поле
// The escape for the fourth letter ends at '$' because that is no hexadecimal digit; a digit or a
// letter a to f placed there would be read as part of the escape.
constexpr char kCleanSpec[] = "\xE7\xA8\xE1\xE2$301 12 0"; // чист: forms of чистый
// Indexes into kFormsText; they must move with it. Below 20 the forms stand in pairs, short at the
// even index and long at the odd one, while these three form one group.
constexpr int kFormO = 20, kFormOb = 21, kFormObo = 22;
constexpr uint16_t kPunctuationAfter = kRunNotSingleBlank;

// The class 34-entry index of a letter: а..я 0..31, Ё 32, ё 33; upper case as lower; -1 none.
int LetterIndex(uint8_t c) {
    if (c >= 0x80 && c <= 0x9F) return c - 0x80;
    if (c >= 0xA0 && c <= 0xAF) return c - 0xA0;
    // The second run of small letters continues at 16: «т» is 0xE2 and gives 18.
    if (c >= 0xE0 && c <= 0xEF) return c - 0xE0 + 16;
    if (c == 0xF0) return 32;
    if (c == 0xF1) return 33;
    return -1;
}

// The letter й does not count as a consonant here, and the 0 that NextWord::at returns past the
// end of a word gives class 0, so a missing letter is neither consonant nor sign.
bool IsConsonant(uint8_t c) {
    return ClassifyLetter(c, 1) == 4;
}
// True for й as well as for ъ and ь, since mode 1 puts the three in one class.
bool IsSign(uint8_t c) {
    return ClassifyLetter(c, 1) == 1;
}
// True for a letter other than е, ё, и, ю, я and ь. It is false for the 0 past the end of a word,
// so softL with this test needs a fourth letter.
bool IsNotSoftening(uint8_t c) {
    return ClassifyLetter(c, 2) == 1;
}

// The form class of a reading's first form that maps to 0, 1 or 3, 2 when none does.
int16_t FormClassOf(const WordReading& r) {
    // The order of the forms matters, because the first one with a class other than 2 ends the
    // search. For category 0 with forms 0, 3, 5, form 0 is passed over, form 3 returns 0 and form
    // 5 is not reached.
    for (int f = 0; f < r.formCount; ++f) {
        const int n = r.forms[f];
        int cls = 2;
        // Form numbers have a meaning only within their category: 5 gives class 1 in category 0,
        // nothing in category 13 and class 3 in category 14.
        switch (r.category) {
        case 0:
            if (n == 3 || n == 9)
                cls = 0;
            else if (n == 5 || n == 11)
                cls = 1;
            break;
        case 1:
        case 11:
            if (n == 0 || n == 1 || n == 2 || n == 8 || n == 9)
                cls = 0;
            else if (n == 5 || n == 7)
                cls = 1;
            else if (n == 10)
                cls = 3;
            break;
        case 12:
            if (n == 3)
                cls = 0;
            else if (n == 5)
                cls = 1;
            break;
        case 13:
            if (n == 0 || n == 1 || n == 7 || n == 8 || n == 9 || n == 13)
                cls = 0;
            else if (n == 4 || n == 6 || n == 12)
                cls = 1;
            else if (n == 14)
                cls = 3;
            break;
        case 14:
        case 15:
            if (n == 0)
                cls = 0;
            else if (n == 1 || n == 3 || n == 5)
                cls = 3;
            break;
        default:
            break;
        }
        if (cls != 2) return static_cast<int16_t>(cls);
    }
    return 2;
}

bool MayFollowPreposition(int16_t category) {
    // One reading of these categories is enough for mode 3, whatever the other readings are.
    // Category 2 is absent, so a word with preposition readings alone does not count as a
    // follower.
    switch (category) {
    case 0:
    case 1:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 19:
    case 21:
    case 22:
        return true;
    default:
        return false;
    }
}

// The state the tests of a pair leave (1 the long form due, 0 the short, 2 either, 3 обо).
struct NextWord {
    // Borrowed from the lower-case buffer of the check's current loop pass; it must not outlive
    // that pass.
    const uint8_t* t;
    size_t length;
    // Reading past the end gives 0, which lets the tests look at the second, third or fourth
    // letter of a short word without checking its length.
    uint8_t at(size_t k) const { return k < length ? t[k] : 0; }
    bool in(int list) const {
        return InPrepositionList(list, reinterpret_cast<const char*>(t), length);
    }
    bool begins(const char* prefix) const {
        const size_t n = std::strlen(prefix);
        return length >= n && std::memcmp(t, prefix, n) == 0;
    }
    // л, ь, a consonant and then the fourth letter's test.
    bool softL(bool (*fourth)(uint8_t)) const {
        // With IsNotSoftening, «льда» passes because а follows the consonant, while «льняной»
        // fails on its я. With IsLetterI it is the other way round for the fourth letter: «льдина»
        // passes and «льда» does not.
        return at(0) == kEl && at(1) == kSoft && IsConsonant(at(2)) && fourth(at(3));
    }
};

// The words before which the standard language takes either form of the preposition: the list
// names the bookish long one («во мнении», «во славе», «со временем» the set phrase, «ото лба»),
// but the short one written there is correct («в мнении», «купаясь в славе», «с временем»,
// «от лба»), so it is never called wrong.
bool EitherFormIsStandard(int pair, const NextWord& next) {
    static const char* const kIn[] = {"мнение", "мнении", "мнениях", "славе"};
    static const char* const kWith[] = {"времени",   "временем", "времен", "временами",
                                        "вниманием", "вкусом",   "вкусами"};
    // The words are kept in UTF-8 and converted for each comparison; the match is of the whole
    // word, so an inflected form must be listed to count.
    const auto oneOf = [&](const auto& words) {
        for (const char* w : words) {
            const std::string t = ToCp866(w);
            if (t.size() == next.length && std::memcmp(t.data(), next.t, t.size()) == 0)
                return true;
        }
        return false;
    };
    // Asked when the short form is written and the long one is due; true drops the hit.
    switch (pair) {
    case 1:
        return oneOf(kIn);
    case 9:
        return oneOf(kWith);
    // For «от» the due long form comes from this same list alone, so a written «от» is not
    // reported and pair 10 yields hits for «ото» only.
    case 10:
        return next.in(kL255);
    default:
        return false;
    }
}

bool IsLetterI(uint8_t c) {
    return c == kI;
}

// Whether the two words joined by a hyphen are a known word (lower case, code page 866).
bool IsHyphenedWord(CVELT_Grammar* grammar, const char* first, const char* second) {
    // Holds 59 letters, the hyphen, 59 letters and the NUL; the zero fill supplies the terminator.
    char joined[2 * 60 + 2] = {};
    const size_t a = strnlen(first, 59), b = strnlen(second, 59);
    std::memcpy(joined, first, a);
    joined[a] = '-';
    std::memcpy(joined + a + 1, second, b);
    int16_t unitClass = 0;
    // A nonzero code from the analysis counts as "not a known word" and is not passed on, unlike
    // the other lookups of this check.
    return AnalyseTextAsUnit(static_cast<CVELT_GrammarDic*>(grammar), joined, &unitClass) == 0 &&
           unitClass == 1;
}

} // namespace

const char* PrepositionTableEntry(int i) {
    const PrepositionTable& table = Table();
    return i >= 0 && i < static_cast<int>(table.entries.size()) ? table.entries[i].c_str()
                                                                : nullptr;
}

PrepositionListRange PrepositionListOf(int list) {
    // A number outside the lists gives an empty range, so InPrepositionList then answers false
    // without a check of its own.
    return list >= 0 && list < kPrepositionLists ? Table().lists[list] : PrepositionListRange{};
}

bool InPrepositionList(int list, const char* text, size_t length) {
    const PrepositionListRange range = PrepositionListOf(list);
    const PrepositionTable& table = Table();
    for (int i = range.first; i < range.first + range.count; ++i) {
        const std::string& entry = table.entries[i];
        // Lengths are compared first, so a listed «всем» does not match «всеми»; the text needs no
        // terminating NUL.
        if (entry.size() == length && std::memcmp(entry.data(), text, length) == 0) return true;
    }
    return false;
}

int ClassifyLetter(uint8_t c, int mode) {
    // а б в г д е ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я Ё ё
    static const uint8_t kModes[3][34] = {
        {2, 4, 4, 4, 4, 2, 4, 4, 2, 1, 4, 4, 4, 4, 2, 4, 4,
         4, 4, 2, 4, 4, 4, 4, 4, 4, 1, 2, 1, 2, 2, 2, 2, 2},
        {1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1,
         1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 2, 2},
        {2, 4, 4, 4, 4, 4, 4, 4, 2, 4, 4, 4, 4, 4, 2, 4, 4,
         4, 4, 2, 4, 4, 4, 4, 4, 4, 1, 2, 1, 2, 4, 4, 4, 4},
    };
    // Upper and lower case share an index, so a caller need not fold case. Mode 3 parts from mode
    // 1 at е, ё, ю, я and й: they join the consonants, since Russian says «о ёлке» but «об игре».
    const int index = LetterIndex(c);
    if (index < 0 || mode < 1 || mode > 3) return 0;
    return kModes[mode - 1][index];
}

int32_t GetWordFormInfo(const GramWorkspace* workspace, uint16_t index, char* written,
                        char* lowered, int16_t* modeVerdict, int16_t* categoryVerdict,
                        int16_t* formClass) {
    constexpr size_t kBuffer = 60;
    FetchedWord w;
    // The code of a failed fetch is returned before any output is written, so the caller's buffers
    // and verdicts keep what they held.
    const int32_t code = w.Fetch(workspace, index);
    if (code != 0) return code;
    const size_t n = std::min<size_t>(w.d.length, kBuffer - 1);
    if (written) {
        std::memcpy(written, w.d.source, n);
        written[n] = '\0';
    }
    if (lowered) {
        for (size_t k = 0; k < n; ++k)
            lowered[k] = static_cast<char>(w.Lower(static_cast<int>(k)));
        lowered[n] = '\0';
    }
    // Without a verdict pointer the call ends here with just the texts; the describer uses it so
    // to get the written word.
    if (!modeVerdict) return 0;
    // The mode is read before the verdict overwrites it, so a caller must set the variable anew
    // for every call.
    const int mode = *modeVerdict;
    const int count = w.ReadingCount();
    if (mode == 2) {
        // The verdict starts at 1 and stays 1 for a word with no preposition reading at all, where
        // the category stays 100. A caller has to test both values.
        int16_t verdict = 1;
        int16_t category = 100;
        for (int r = 0; r < count; ++r) {
            // The guard makes the result independent of the order of readings: once a category 23
            // reading before punctuation has set the verdict to 0, a later category 2 reading
            // cannot take the word back, and an earlier one is overwritten.
            if (w.readings[r].category == 2 && verdict == 1) category = 2;
            if (w.readings[r].category == 23 && (w.d.runFlags & kPunctuationAfter)) {
                category = 23;
                verdict = 0;
            }
        }
        *modeVerdict = verdict;
        if (categoryVerdict) *categoryVerdict = category;
    } else if (mode == 3) {
        int16_t verdict = 0;
        int16_t q = 2;
        // A word of another unit class or without readings keeps verdict 0 and form class 2.
        if (w.d.unitClass == 1 && count > 0) {
            for (int r = 0; r < count; ++r) {
                const int16_t category = w.readings[r].category;
                if (MayFollowPreposition(category)) verdict = 1;
                // Each reading of these categories overwrites q, so the last of them decides the
                // form class, even with 2.
                if (category <= 1 || (category >= 11 && category <= 15))
                    q = FormClassOf(w.readings[r]);
            }
            // A word written in capitals is not examined.
            if (w.d.length > 1 && w.Source(1) != w.Lower(1)) verdict = 0;
        }
        *modeVerdict = verdict;
        if (formClass) *formClass = q;
    }
    return 0;
}

int32_t CheckPrepositionFormRules(void* subject, GramHit* hit, uint16_t wordCount,
                                  uint16_t ruleCount, const uint8_t* ruleFlags) {
    auto* grammar = static_cast<CVELT_Grammar*>(subject);
    const GramWorkspace* workspace = PhaseWorkspace(grammar);
    if (!workspace || !hit) return kGramInvalid;
    // The phase has one rule. When it is off the hit is cleared, so a caller that loops while
    // hitClass is set stops.
    if (ruleCount < 1 || !ruleFlags || ruleFlags[0] != 1) {
        hit->hitClass = 0;
        return 0;
    }
    // Must be read before hitClass is cleared below. After a hit at word 4 the scan goes on at
    // word 5; with hitClass 0 it starts at the first word.
    const uint16_t start = hit->hitClass != 0 ? static_cast<uint16_t>(hit->lastWord + 1) : 0;
    hit->hitClass = 0;
    const PrepositionTable& table = Table();
    // The last word has no follower and is not examined as a preposition.
    for (uint16_t p = start; p + 1 < wordCount; ++p) {
        char written[60], lowered[60], nextWritten[60], t[60];
        // 2 and, further down, 3 are the modes asked for; they are set inside the loop because
        // GetWordFormInfo replaces them with its verdicts.
        int16_t verdict = 2, category = 0, q = 2;
        int32_t code = GetWordFormInfo(workspace, p, written, lowered, &verdict, &category, &q);
        if (code != 0) return code;
        if (verdict != 1 || category != 2) continue;
        int16_t follows = 3;
        code = GetWordFormInfo(workspace, static_cast<uint16_t>(p + 1), nextWritten, t, &follows,
                               nullptr, &q);
        if (code != 0) return code;
        int form = -1;
        // Only the form part of the table is searched; a preposition without a second form, such
        // as «на», is left at -1 and passed over.
        for (int i = 0; i < kPrepositionForms && form < 0; ++i)
            if (table.entries[i] == lowered) form = i;
        if (form < 0) continue;
        // This extra condition on the gap applies to «о» alone.
        if (form == kFormO && (workspace->words[p].runFlags & kPunctuationAfter)) continue;
        if (follows != 1) continue;
        const NextWord next{reinterpret_cast<const uint8_t*>(t), std::strlen(t)};
        // 0 is the default: with no test holding, the short form is due.
        int state = 0;
        // A test that holds overwrites the state and one that fails leaves it, so the order of the
        // tests is part of the rule. For «с» before «льда» L255 gives 1 and softL then makes it 2;
        // for «из» the two stand in the opposite order and 1 remains.
        const auto test = [&state](bool holds, int value) {
            if (holds) state = value;
        };
        // Forms 16 and 17, «с» and «со», both give 16 / 2 + 1 = 9; forms 20 to 22 share 11.
        const int pair = form < kFormO ? form / 2 + 1 : 11;
        switch (pair) {
        case 1: { // в, во
            // A word in в or ф with a consonant next, as in «во власти», asks for the long form.
            test((next.at(0) == kVe || next.at(0) == kEf) &&
                     (IsConsonant(next.at(1)) || IsSign(next.at(1))),
                 1);
            test(next.in(kL255), 1);
            test(next.begins(kWhat), 1);
            // For «в чистом поле» the third word must exist and be exactly the four letters of
            // «поле»; then either form is accepted.
            if (p + 2 < wordCount) {
                uint8_t clean = 0;
                code =
                    MatchWordArticle(grammar, kCleanSpec, static_cast<uint16_t>(p + 1), 0, &clean);
                if (code != 0) return code;
                if (clean) {
                    const SentenceWord& after = workspace->words[p + 2];
                    test(after.workingLength == 4 && std::memcmp(after.text, kField, 4) == 0, 2);
                }
            }
            test(next.in(kL23), 1);
            test(next.in(kL101), 2);
            break;
        }
        case 2: // над, надо
            test(next.in(kL255), 1);
            test(next.softL(IsLetterI), 2);
            test(next.in(kL123), 1);
            test(next.in(kL125), 2);
            break;
        // Here the sound tests and L255 just allow both forms; the long one is due before «мной»
        // and «мною» alone.
        case 3: // перед, передо
            test((next.at(0) == kEl || next.at(0) == kEm || next.at(0) == kEr) &&
                     IsConsonant(next.at(1)),
                 2);
            test(next.in(kL255), 2);
            test(next.in(kL128), 1);
            break;
        case 4: // под, подо
            test(next.in(kL255), 1);
            test(next.begins(kWhat), 1);
            test(next.softL(IsLetterI), 2);
            test(next.in(kL130), 1);
            test(next.in(kL132), 2);
            break;
        case 5: // из-под, из-подо
            test(next.in(kL255), 1);
            test(next.softL(IsLetterI), 2);
            test(next.in(kL139), 2);
            break;
        case 6: // из, изо
            test(next.softL(IsNotSoftening), 2);
            test(next.in(kL255), 1);
            test(next.in(kL142), 2);
            break;
        case 7: // без, безо
            test(next.in(kL255), 1);
            test(next.in(kL146), 2);
            break;
        case 8: // к, ко
            test(next.in(kL255), 1);
            test(next.in(kL152), 1);
            test(next.in(kL173), 2);
            break;
        case 9: // с, со
            test(next.at(0) == kShcha, 1);
            test((next.at(0) == kEs || next.at(0) == kZe || next.at(0) == kZhe ||
                  next.at(0) == kSha) &&
                     (IsConsonant(next.at(1)) || IsSign(next.at(1))),
                 1);
            test(next.in(kL255), 1);
            test(next.softL(IsNotSoftening), 2);
            test(next.at(0) == kVe && next.at(1) == kEs && IsConsonant(next.at(2)), 2);
            test(next.in(kL181), 1);
            test(next.in(kL227), 2);
            break;
        case 10: // от, ото
            test(next.in(kL255), 1);
            test(next.in(kL240), 2);
            break;
        default: { // о, об, обо
            // Without a deciding form the choice between «о» and «об» is left open and the pair is
            // passed over, the lists below included.
            if (q == 2) continue;
            // Before a consonant or й, е, ё, ю, я the prepositional class asks for «о», and the
            // other classes accept both, as in «о стену» and «об стену».
            if (ClassifyLetter(next.at(0), 3) == 4)
                state = q == 1 ? 0 : 2;
            else
                state = 1;
            test(next.in(kL245), 3);
            test(next.in(kL252), 1);
            test(next.begins("\xE7\xE2\xAE-"), 3); // что-
            break;
        }
        }
        // What is due, as the describer reads it: 0 the long form or «об», 1 the short form or
        // «о», 2 «обо», 3 either «о» or «об». -1 means the written form fits.
        int value1 = -1;
        if (pair <= 10) {
            const bool shortForm = form % 2 == 0;
            if (shortForm && state == 1)
                value1 = 0;
            else if (!shortForm && state == 0)
                value1 = 1;
        } else if ((form == kFormO || form == kFormOb) && state == 3) {
            value1 = 2;
        } else if (form == kFormObo && state != 3) {
            // A written «обо» that is not due: state 0 proposes «о», state 1 «об», and state 2
            // leaves both open as 3. For a written «о» or «об», state 2 gives no hit.
            value1 = state == 0 ? 1 : state == 1 ? 0 : 3;
        } else if (form == kFormO && state == 1) {
            value1 = 0;
        } else if (form == kFormOb && state == 0) {
            value1 = 1;
        }
        if (value1 < 0) continue;
        if (pair <= 10 && value1 == 0 && EitherFormIsStandard(pair, next)) continue;
        // The long form proposed short only when it is the preposition: «надо» the
        // predicative is another word, and «во» before «первых» is half of «во-первых».
        if (pair <= 10 && value1 == 1 &&
            (HasOtherThanPrepositionReading(workspace, p) || IsHyphenedWord(grammar, lowered, t)))
            continue;
        // No list asks for the short form here: it is only the default. Before a consonant and
        // a sonorant (во дни, во прах, ко злу, во многой), со before вс (со всадником) and во
        // before щ (во щах) the long form is the language's own bookish choice, so calling it
        // wrong would change a correct text.
        if (pair <= 10 && value1 == 1 && state == 0) {
            const uint8_t second = next.at(1);
            const bool sonorant = second == kEl || second == kEm || second == kEn || second == kEr;
            if ((IsConsonant(next.at(0)) && sonorant) ||
                (pair == 9 && next.at(0) == kVe && second == kEs) ||
                (pair == 1 && next.at(0) == kShcha))
                continue;
        }
        // For «с стола» form 16 gives pair 9, the с before a consonant sets state 1, and value1
        // becomes 0. Both word fields hold p, which makes the next call start at the follower.
        hit->hitClass = 3;
        hit->rule = 0;
        hit->subKind = static_cast<uint16_t>(pair);
        hit->value1 = static_cast<int16_t>(value1);
        hit->value2 = 0;
        hit->firstWord = hit->lastWord = p;
        return 0;
    }
    return 0;
}

int32_t DescribePrepositionFormError(CVELT_Grammar* grammar, uint8_t* more, uint8_t,
                                     const GramHit* hit, uint16_t wordCount,
                                     GramErrorDescription* d) {
    const GramWorkspace* workspace = PhaseWorkspace(grammar);
    if (!workspace) return kGramInvalid;
    // The text buffer of the first edit belongs to the caller and must be there; the proposed form
    // is written into it.
    if (!more || !hit || !d || !d->args || !d->edits[0].text) return kGramInvalid;
    *more = 0;
    d->kind = 2;
    d->messageNumber = 1;
    d->argCount = 1;
    d->editCount = 0;
    if (d->text) d->text[0] = '\0';
    // Stays empty when the hit's word lies outside the sentence; the forms are then cased after an
    // empty word.
    char written[60] = {};
    if (hit->firstWord < wordCount) {
        const int32_t code =
            GetWordFormInfo(workspace, hit->firstWord, written, nullptr, nullptr, nullptr, nullptr);
        if (code != 0) return code;
    }
    const int subKind = hit->subKind;
    // An unknown pair still succeeds, with an empty argument and no edit.
    if (subKind < 1 || subKind > 11) {
        d->args[0] = '\0';
        return 0;
    }
    // Mode 0 with one word and zero offsets replaces the whole preposition; the edit keeps the
    // pointer, not a copy of the text.
    const auto edit = [&](int j, const char* text) {
        GramEditSpec& e = d->edits[j];
        e.mode = 0;
        e.firstWord = hit->firstWord;
        e.wordCount = 1;
        e.startOffset = 0;
        e.endOffset = 0;
        e.text = const_cast<char*>(text);
    };
    // The forms are at most 7 letters: the cased copies fit the buffers.
    char* first = d->edits[0].text;
    if (subKind == 11 && hit->value1 == 3) {
        d->messageNumber = 2;
        d->argCount = 2;
        // Both proposals live in the first edit's buffer, 16 bytes each, so that buffer must hold
        // at least 32. The second edit's own text pointer is replaced by one into it.
        char* second = first + 16;
        (void)CopyWithCaseOfWord(written, PrepositionTableEntry(kFormO), first, 16);
        (void)CopyWithCaseOfWord(written, PrepositionTableEntry(kFormOb), second, 16);
        // The two arguments lie back to back, each with its NUL; the second begins right after the
        // first one's terminator.
        const size_t n = std::strlen(first);
        std::memcpy(d->args, first, n + 1);
        std::memcpy(d->args + n + 1, second, std::strlen(second) + 1);
        edit(0, first);
        edit(1, second);
        d->editCount = 2;
        return 0;
    }
    // Inverts the pair number: pair 9 with value1 0 gives 2 * 8 + 1 = 17, «со», and with value1 1
    // gives 16, «с».
    int due = 0;
    if (subKind <= 10)
        due = 2 * (subKind - 1) + (hit->value1 == 0 ? 1 : 0);
    else
        due = hit->value1 == 0 ? kFormOb : hit->value1 == 1 ? kFormO : kFormObo;
    (void)CopyWithCaseOfWord(written, PrepositionTableEntry(due), first, 16);
    std::memcpy(d->args, first, std::strlen(first) + 1);
    edit(0, first);
    d->editCount = 1;
    return 0;
}

} // namespace velt::gram
