/*
 * Reads one notation line into its type, numbers, raw texts and words, then renders the words as
 * display text or headword records. The constructor does all the reading: it copies the line,
 * strips comments, scans for the start of the content, which settles the line type on the way,
 * reads the words and finally resolves each against its right neighbour. The scan position, line
 * type and line length are shared state that the word reader takes its bounds and language from,
 * so they must be set before it runs. A generator is needed only for output, not for parsing.
 */
#include "dictionaries/articles/lineparser.h"

#include <cstring>

#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/morphword.h"

using namespace articles;

namespace {

// Copies text[0, length) into a room of max + 1 bytes; false when it does not fit.
bool CopyInto(char* out, int32_t max, const char* text, size_t length) {
    if (length > static_cast<size_t>(max)) return false;
    std::memcpy(out, text, length);
    out[length] = 0;
    return true;
}

// Each of the three marker bytes becomes one dot, so an ellipsis is shown at its original length.
char DisplayedPunctuation(char c) {
    return c == kEllipsisByte ? '.' : c;
}
// Blanks are left out because BuildText puts its own single blank after each word.
bool IsShownPunctuation(char c) {
    return IsPunctuation(c) && c != ' ' && c != '*' && c != 0;
}

} // namespace

CArticleLineParser::CArticleLineParser(const char* text, uint16_t language1, uint16_t language2)
    : language1_(language1), language2_(language2) {
    const size_t length = text ? std::strlen(text) : 0;
    // A line longer than its room is refused: a cut line loses words without a sign.
    if (!CopyInto(line_, kLineTextMax, text ? text : "", length)) {
        // The text is known to be longer than 8191 bytes here, so 63 can be read. The message
        // comes from the text itself because line_ is still empty.
        char head[64] = {};
        std::memcpy(head, text, sizeof head - 1);
        ARTICLE_ERROR_IF(true, head);
    }
    lineLength_ = static_cast<int32_t>(length);
    try {
        StripComments();
        FindContentStart();
    } catch (...) {
        // No destructor runs for a constructor that raises.
        DeleteWords();
        throw;
    }
}

// No line text is stored, so a display text built from such a parser has words but no punctuation.
// A null array forces the count to 0.
CArticleLineParser::CArticleLineParser(int32_t lineType, int32_t articleNumber, int32_t wordCount,
                                       CMorphWord** words)
    : articleNumber_(articleNumber), lineType_(lineType), words_(words),
      wordCount_(words ? wordCount : 0) {}

CArticleLineParser::~CArticleLineParser() {
    DeleteWords();
}

// Leaves an empty but valid state, so a second call does nothing.
void CArticleLineParser::DeleteWords() {
    for (int32_t i = 0; i < wordCount_; ++i)
        delete words_[i];
    delete[] words_;
    words_ = nullptr;
    wordCount_ = 0;
}

// Callers rely on this not returning: the code after a failed check assumes the check held. The
// message is the line as it stands, possibly already without its comments.
void CArticleLineParser::Fail() const {
    ARTICLE_ERROR_IF(true, line_);
}

void CArticleLineParser::StripComments() {
    for (;;) {
        char* open = std::strstr(line_, "/*");
        if (!open) break;
        char* close = std::strstr(line_, "*/");
        if (!close || close < open) Fail();
        char* rest = close + 2;
        // The two ranges overlap, hence memmove; the extra byte carries the terminator along.
        std::memmove(open, rest, std::strlen(rest) + 1);
    }
    // The replacement has the same length, so no position shifts. Of four dots in a row the first
    // three are marked and the fourth stays a full stop.
    for (char* dots = std::strstr(line_, "..."); dots; dots = std::strstr(dots + 3, "...")) {
        dots[0] = dots[1] = dots[2] = kEllipsisByte;
    }
    lineLength_ = static_cast<int32_t>(std::strlen(line_));
}

void CArticleLineParser::FindContentStart() {
    lineType_ = kLineNone;
    groupNumber_ = -1;
    position_ = -1;
    // IsContentStart keeps state between calls, so it must see every index in rising order and not
    // be called again after it answers true.
    for (int32_t i = 0; i < lineLength_; ++i) {
        if (IsContentStart(i)) {
            position_ = i;
            break;
        }
    }
    // A line with a header but nothing behind it, such as "R 1", raises here.
    if (position_ < 0) Fail();
    ParseContent();
    ResolveContexts();
}

// The 64-bit value is checked after every digit, so it cannot overflow. The digit limit also stops
// long runs of leading zeros, which the value check would let through.
int32_t CArticleLineParser::ReadNumber(int32_t i) const {
    int64_t value = 0;
    int32_t digits = 0;
    for (; i < lineLength_ && IsDigit(line_[i]); ++i) {
        if (++digits > kDigitMax) Fail();
        value = value * 10 + (line_[i] - '0');
        if (value > INT32_MAX) Fail();
    }
    return static_cast<int32_t>(value);
}

// One step of the header scan: true means that the content begins at i. In " R 1 word" the "R"
// sets the type, the "1" sets the group number, and the "w" answers true.
bool CArticleLineParser::IsContentStart(int32_t i) {
    const char c = line_[i];
    if (c == '#' && lineType_ == kLineNone) {
        lineType_ = kLineArticleNumber;
        return false;
    }
    if (IsDigit(c) && lineType_ == kLineArticleNumber) {
        articleNumber_ = ReadNumber(i);
        if (articleNumber_ == 0) Fail();
        return true;
    }
    // Accepted once, and only ahead of the type letter.
    if (c == '@') {
        if (lineType_ != kLineNone || atSign_) Fail();
        atSign_ = true;
        return false;
    }
    if (lineType_ == kLineNone && c != ' ') {
        switch (c) {
        case '$':
            lineType_ = kLinePair;
            break;
        case 'E':
            lineType_ = kLineLanguage1;
            break;
        case 'R':
            lineType_ = kLineLanguage2;
            break;
        case 'T':
            lineType_ = kLineText;
            break;
        case '^':
            lineType_ = kLineWordText;
            break;
        default:
            break;
        }
        // A type letter must be followed by a blank, so "E1 word" raises. Only "$" may have its
        // side letter directly behind it, as in "$E".
        const bool blankAfter = i + 1 < lineLength_ && line_[i + 1] == ' ';
        if (!((lineType_ != kLineNone && blankAfter) || lineType_ == kLinePair)) Fail();
        return false;
    }
    if (lineType_ == kLinePair) {
        if (c == 'E') pairSide_ = 1;
        if (c == 'R') pairSide_ = 2;
        if (pairSide_ != 0) return true;
    }
    // Free text may start with anything but a blank, digits included, so this comes before the
    // digit rules below.
    if ((lineType_ == kLineText || lineType_ == kLineWordText) && c != ' ') return true;
    if (IsSeparator(c)) return false;
    // The whole number is read at its first digit. In "R 12 word" the "2" finds the group number
    // set and is passed over by the last return, as are further digits before the first word.
    if (IsDigit(c) && groupNumber_ == -1 &&
        (lineType_ == kLineLanguage1 || lineType_ == kLineLanguage2)) {
        groupNumber_ = ReadNumber(i);
        if (groupNumber_ == 0) Fail();
    }
    // A word ahead of the group number is an error.
    if ((lineType_ == kLineLanguage1 || lineType_ == kLineLanguage2) && groupNumber_ == -1 &&
        !IsDigit(c))
        Fail();
    return !IsDigit(c);
}

void CArticleLineParser::ParseContent() {
    const char* rest = line_ + position_;
    const size_t restLength = static_cast<size_t>(lineLength_ - position_);
    switch (lineType_) {
    case kLineText:
        if (!CopyInto(freeText_, kLineTextMax, rest, restLength)) Fail();
        break;
    case kLineWordText:
        // The raw text is kept beside the words: it is shown when no words result, and it takes
        // part in comparison. It has the smaller side room, not that of a "T" line.
        if (!CopyInto(wordText_, kSideTextMax, rest, restLength)) Fail();
        // The whole line is passed, not the rest, so word positions are offsets into line_, as
        // AppendPunctuation needs.
        ParseWords(line_);
        break;
    case kLineLanguage1:
    case kLineLanguage2:
        ParseWords(line_);
        break;
    case kLinePair:
        ParsePairLine();
        break;
    default:
        break;
    }
}

// Takes ownership of the word at once and deletes it if the array cannot grow. The old array is
// untouched until the new one is complete, so a failure leaves the parser consistent.
void CArticleLineParser::AppendWord(CMorphWord* word) {
    CMorphWord** grown = nullptr;
    try {
        grown = ARTICLE_NEW_ARRAY(CMorphWord*, static_cast<int64_t>(wordCount_) + 1);
    } catch (...) {
        delete word;
        throw;
    }
    for (int32_t i = 0; i < wordCount_; ++i)
        grown[i] = words_[i];
    grown[wordCount_] = word;
    delete[] words_;
    words_ = grown;
    ++wordCount_;
}

// Needs at least one word. The array keeps its size; the next append replaces it.
void CArticleLineParser::RemoveLastWord() {
    delete words_[--wordCount_];
    words_[wordCount_] = nullptr;
}

void CArticleLineParser::ParseWords(const char* text) {
    static const int32_t kAsWrittenClasses[] = {154, 0, 0, 0};
    while (position_ < lineLength_) {
        // "^" lines are read in language 2 as well, since only the "E" type selects language 1.
        const uint16_t language = lineType_ == kLineLanguage1 ? language1_ : language2_;
        AppendWord(ARTICLE_NEW(CMorphWord, position_, nullptr, lineType_, language, nullptr, 0,
                               kNoForm, 0));
        // The word is already in the array when it is parsed, so if parsing raises, the
        // constructor's cleanup deletes it.
        CMorphWord* word = words_[wordCount_ - 1];
        const int32_t consumed = word->Parse(text + position_, lineLength_ - position_);
        if (word->GetForm() == kFormAsWritten) word->SetClasses(kAsWrittenClasses, 4);
        bool kept = true;
        if (word->IsMarked()) {
            const char* token = word->GetText();
            if (token[0] == '&') {
                // Only a lone "&" between blanks, which stands for itself and is dropped.
                const bool blankBefore = position_ == 0 || text[position_ - 1] == ' ';
                // At the end of the line the terminator follows instead of a blank, so a final "&"
                // raises.
                const bool blankAfter = text[position_ + 1] == ' ';
                if (token[1] != 0 || !blankBefore || !blankAfter) Fail();
                RemoveLastWord();
                // The word is deleted now and the pointer is dead; each later use of it is guarded
                // by this flag.
                kept = false;
            } else if (!IsDigit(token[1])) {
                Fail();
            }
        }
        // Without progress the outer loop would never end.
        if (consumed == 0) Fail();
        if (kept) word->SetEnd(position_ + consumed);
        position_ += consumed;
        // Marks and punctuation behind a word belong to that word, and the next word starts at the
        // first other character. One word can be both a variant and joined. After a dropped "&"
        // the marks are passed over without effect.
        for (; position_ < lineLength_; ++position_) {
            const char c = text[position_];
            if (c == kVariantMark && kept)
                word->SetVariant(true);
            else if (IsJoiner(c) && kept)
                word->SetJoined(true);
            else if (!IsPunctuation(c) && c != kVariantMark && !IsJoiner(c))
                break;
        }
    }
}

void CArticleLineParser::ParsePairLine() {
    side1_[0] = side2_[0] = 0;
    const char* separator = std::strstr(line_, "==");
    if (separator) {
        if (!CopyInto(side1_, kSideTextMax, line_, static_cast<size_t>(separator - line_)) ||
            !CopyInto(side2_, kSideTextMax, separator + 2, std::strlen(separator + 2)))
            Fail();
    } else {
        // Without "==" the whole line is one side, the second for "R" and the first otherwise; the
        // other side stays empty.
        char* side = pairSide_ == 2 ? side2_ : side1_;
        if (!CopyInto(side, kSideTextMax, line_, static_cast<size_t>(lineLength_))) Fail();
    }
    for (char* side : {side1_, side2_}) {
        // Removes the side's own header: "$E cat" becomes "cat".
        size_t skip = 0;
        for (;;) {
            if (side[skip] == ' ' || side[skip] == '@') {
                ++skip;
            } else if (side[skip] == '$') {
                // The letter after "$" goes with it, but a "$" at the very end skips one byte
                // only, so the terminator is not jumped over.
                skip += side[skip + 1] ? 2 : 1;
            } else {
                break;
            }
        }
        std::memmove(side, side + skip, std::strlen(side + skip) + 1);
    }
    // With equal languages the sides are kept as texts only and the line has no words.
    if (language1_ != language2_) {
        const struct {
            char* text;
            int32_t type;
            int32_t side;
        } sides[] = {{side1_, kLineLanguage1, 1}, {side2_, kLineLanguage2, 2}};
        for (const auto& side : sides) {
            if (!side.text[0]) continue;
            const int32_t first = wordCount_;
            // ParseWords takes its language and bounds from these members, so they are set anew
            // for each side. Word positions in a pair line are therefore offsets into the side
            // text.
            lineType_ = side.type;
            position_ = 0;
            lineLength_ = static_cast<int32_t>(std::strlen(side.text));
            ParseWords(side.text);
            // The words were read as "E" or "R" words to get the right language; they carry the
            // pair type only from here on.
            for (int32_t i = first; i < wordCount_; ++i)
                words_[i]->SetLineType(kLinePair);
            // The last side that is not empty wins, so a full pair ends with 2, and GetLanguage
            // answers accordingly.
            pairSide_ = side.side;
        }
    }
    lineType_ = kLinePair;
}

void CArticleLineParser::ResolveContexts() {
    // Runs from right to left so that each word sees a neighbour that has already been resolved;
    // the last word has none.
    for (int32_t i = wordCount_ - 1; i >= 0; --i)
        words_[i]->ResolveContext(i + 1 < wordCount_ ? words_[i + 1] : nullptr);
}

int32_t CArticleLineParser::CloneWords(CMorphWord*** out) const {
    *out = nullptr;
    if (wordCount_ == 0) return 0;
    CMorphWord** copies = ARTICLE_NEW_ARRAY(CMorphWord*, wordCount_);
    // Counts finished copies, so that a failing Clone frees exactly those.
    int32_t made = 0;
    try {
        for (; made < wordCount_; ++made)
            copies[made] = words_[made]->Clone();
    } catch (...) {
        for (int32_t i = 0; i < made; ++i)
            delete copies[i];
        delete[] copies;
        throw;
    }
    *out = copies;
    return wordCount_;
}

int32_t CArticleLineParser::CountMainWords() const {
    int32_t count = 0;
    for (int32_t i = 0; i < wordCount_; ++i)
        if (!words_[i]->IsVariant()) ++count;
    return count;
}

// Line types without a single language answer 0. This includes "^", although its words were read
// in language 2.
uint16_t CArticleLineParser::GetLanguage() const {
    switch (lineType_) {
    case kLineLanguage1:
        return language1_;
    case kLineLanguage2:
        return language2_;
    case kLinePair:
        return pairSide_ == 1 ? language1_ : language2_;
    default:
        return 0;
    }
}

// Article number lines compare by number alone. For the others the words come first and the raw
// text last; the group number plays no part.
bool CArticleLineParser::IsEqual(const CArticleLineParser& other) const {
    if (lineType_ != other.lineType_) return false;
    if (lineType_ == kLineArticleNumber) return articleNumber_ == other.articleNumber_;
    if (wordCount_ != other.wordCount_) return false;
    for (int32_t i = 0; i < wordCount_; ++i)
        if (!words_[i]->IsEqual(*other.words_[i])) return false;
    if (lineType_ == kLineWordText) return std::strcmp(wordText_, other.wordText_) == 0;
    if (lineType_ == kLineText) return std::strcmp(freeText_, other.freeText_) == 0;
    return true;
}

// Appends the shown punctuation of line_ from `from` up to but not including `to`, and returns the
// new length. The buffer needs kDisplayTextMax + 1 bytes; what passes the limit is dropped and the
// text stays terminated.
int32_t CArticleLineParser::AppendPunctuation(char* out, int32_t length, int32_t from,
                                              int32_t to) const {
    for (int32_t i = from; i < to && i < lineLength_ && line_[i]; ++i)
        if (IsShownPunctuation(line_[i]) && length < kDisplayTextMax)
            out[length++] = DisplayedPunctuation(line_[i]);
    out[length] = 0;
    return length;
}

int32_t CArticleLineParser::BuildText(CVeltBasedFormGenerator* generator, char* output,
                                      int32_t size, char* letter) {
    // The output must be at least as large as the source line, even if the display text would be
    // shorter. This is tested before the generator is opened.
    if (size < lineLength_ || size <= 0) return kOutputTooSmall;
    if (!generator || !generator->Open()) return kGeneratorClosed;
    generator_ = generator;
    // The letter is set even when the text turns out too long. A text of exactly `size` bytes is
    // refused, as its terminator needs one more.
    const auto put = [&](const char* text, char type) {
        if (letter) *letter = type;
        if (std::strlen(text) >= static_cast<size_t>(size)) return kOutputTooSmall;
        std::memcpy(output, text, std::strlen(text) + 1);
        return kTextWritten;
    };
    switch (lineType_) {
    case kLineNone:
    case kLineArticleNumber:
        return kNoText;
    case kLineText:
        return put(freeText_, 'T');
    case kLineWordText:
        if (wordCount_ == 0) return put(wordText_, '^');
        if (letter) *letter = '^';
        break;
    case kLinePair:
        if (kArticlesSynonymer) {
            // synonymer shows an example up to its first "|".
            char text[kSideTextMax + 1];
            const char* bar = std::strchr(side1_, '|');
            const size_t length = bar ? static_cast<size_t>(bar - side1_) : std::strlen(side1_);
            std::memcpy(text, side1_, length);
            text[length] = 0;
            return put(text, 'E');
        }
        return kTextWritten;
    default:
        if (letter) *letter = lineType_ == kLineLanguage1 ? 'E' : 'R';
        break;
    }
    output[0] = 0;
    if (wordCount_ == 0) return kNoText;

    char text[kDisplayTextMax + 1];
    int32_t length = 0;
    // Punctuation before the first word, in its order.
    length = AppendPunctuation(text, length, 0, words_[0]->GetStart());

    for (int32_t i = 0; i < wordCount_; ++i) {
        const CMorphWord* word = words_[i];
        // Of alternatives only the last is shown: in "big/large house" the word before the slash
        // is skipped, along with the punctuation behind it.
        if (word->IsVariant()) continue;
        char form[kFormRoom];
        const int32_t formLength = generator->GetWordForm(*word, form);
        if (formLength + word->GetStart() >= size) return kOutputTooSmall;
        // The text ends after the last whole word that fits, with its punctuation.
        if (length + formLength > kDisplayTextMax) break;
        std::memcpy(text + length, form, static_cast<size_t>(formLength));
        length += formLength;
        // The gap runs from the end of this word's notation to the start of the next word, or to
        // the end of the line after the last one.
        const int32_t next = i + 1 < wordCount_ ? words_[i + 1]->GetStart() : lineLength_;
        length = AppendPunctuation(text, length, word->GetStart() + word->GetConsumed(), next);
        if (length < kDisplayTextMax) text[length++] = ' ';
        text[length] = 0;
    }
    // Every word added a blank behind itself, so the last one is taken off again.
    while (length > 0 && text[length - 1] == ' ')
        --length;
    text[length] = 0;
    if (length >= size) return kOutputTooSmall;
    std::memcpy(output, text, static_cast<size_t>(length) + 1);
    return kTextWritten;
}

int32_t CArticleLineParser::MakeAdditionalInformation(CVeltBasedFormGenerator* generator,
                                                      CAdditionalInformation*** out) const {
    *out = nullptr;
    const int32_t n = CountMainWords();
    if (n == 0) return 0;
    CAdditionalInformation** records = ARTICLE_NEW_ARRAY(CAdditionalInformation*, n);
    try {
        int32_t made = 0;
        for (int32_t i = 0; i < wordCount_; ++i) {
            const CMorphWord* word = words_[i];
            if (word->IsVariant()) continue;
            CAdditionalInformation* record = ARTICLE_NEW(CAdditionalInformation);
            // Stored before it is filled, so the handler can free it. That handler walks all n
            // slots, so the ones not reached yet must be null.
            records[made] = record;
            word->FillAdditionalInformation(record);
            // Taken from the first word of the line even if that word is a variant and gets no
            // record. The cast keeps letters above 127 positive.
            record->firstLetter = static_cast<uint8_t>(words_[0]->GetText()[0]);
            // Positions count main words only: in "a/b c" the word b gets 0 and c gets 1, both in
            // a phrase of 2.
            record->positionInPhrase = made;
            record->wordsInPhrase = n;
            if (generator) (void)generator->GetArticleInfo(*word, record->info); // zero if none
            ++made;
        }
    } catch (...) {
        for (int32_t i = 0; i < n; ++i)
            delete records[i];
        delete[] records;
        throw;
    }
    *out = records;
    return n;
}

bool CArticleLineParser::GetHeadWordInfo(CVeltBasedFormGenerator* generator, int32_t index,
                                         uint8_t* out) const {
    // Lines without a group number hold -1 there, so they always answer false. The index counts
    // every word, variants included.
    if (index >= groupNumber_ || index < 0 || index >= wordCount_ || !generator) return false;
    (void)generator->GetArticleInfo(*words_[index], out); // zero when the word has none
    return true;
}
