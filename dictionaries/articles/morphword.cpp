/*
 * Turns one token of the article notation into a word object and moves that word to and from
 * dictionary records. Parse creates a fresh analyser and feeds it the text byte by byte; each
 * state handler stores the byte, picks the next state or raises, and GetResult then copies the
 * collected text, numbers and labels into the word. Parse clears the variant and joined flags, so
 * a caller sets them after it and before ResolveContext, which depends on them. The comparison
 * methods give collections their sort order and their test for duplicates.
 */
#include "dictionaries/articles/morphword.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dictionaries/articles/headwordrecord.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"

namespace articles {

// The cast matters because plain char may be signed, and 0xB0 would then never match. NUL counts
// as a separator, so the states that skip separators also accept the end of the text.
bool IsSeparator(char c) {
    switch (static_cast<unsigned char>(c)) {
    case '"':
    case ' ':
    case ';':
    case '!':
    case '?':
    case ':':
    case '*':
    case '(':
    case ')':
    case '\\':
    case ',':
    case '.':
    case 0xB0:
    case 0:
        return true;
    default:
        return false;
    }
}
bool IsMarkup(char c) {
    return c == '$' || c == '&' || c == '+' || c == '|';
}
bool IsJoiner(char c) {
    return c == '\'' || c == '-';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Defined by exclusion, so "/" and the ellipsis byte pass as letters too. Callers that treat those
// two specially must test for them first.
bool IsLetter(char c) {
    return !IsSeparator(c) && !IsMarkup(c) && !IsDigit(c);
}
bool IsPunctuation(char c) {
    return IsSeparator(c) || c == kEllipsisByte;
}

} // namespace articles

using namespace articles;

namespace {

// Shared by every size limit of the analyser: word text, digit run, number value and label buffer.
constexpr char kTokenTooLong[] = "Token too long";
constexpr char kTooManyMorphDigits[] = "Too many morph digits";

// Code page 1251 bytes that Parse uses to fold the letter yo into ye.
constexpr unsigned char kSmallYo = 0xB8, kSmallYe = 0xE5, kCapitalYo = 0xA8, kCapitalYe = 0xC5;

} // namespace

// ---- CWordCharAnalyser ----

CWordCharAnalyser::CWordCharAnalyser() {
    for (int32_t& number : classes_)
        number = -1;
}

bool CWordCharAnalyser::Feed(char c) {
    // Dropped before any state sees it, because IsLetter would accept it as word text. It does not
    // end a run either: digits on both sides of it join into one number.
    if (c == kEllipsisByte) return state_ == Finished;
    switch (state_) {
    case Entered:
        OnEntered(c);
        break;
    case WordStarted:
        OnWordStarted(c);
        break;
    case WordFinished:
        OnWordFinished(c);
        break;
    case MorphStarted:
        OnMorphStarted(c);
        break;
    case MorphRetrive:
        OnMorphRetrive(c);
        break;
    case MorphRetrived:
        OnMorphRetrived(c);
        break;
    case ContextExpecting:
        OnContextExpecting(c);
        break;
    case ContextRetrive:
        OnContextRetrive(c);
        break;
    case CapitalisationExpecting:
        OnCapitalisationExpecting(c);
        break;
    case CapitalisationRetrived:
        OnCapitalisationRetrived(c);
        break;
    case LabelsRetrive:
        OnLabelChar(c);
        break;
    default:
        // synonymer's variant ignores a character after the end of the token.
        if (!kArticlesSynonymer) ARTICLE_ERROR_IF(true, "Oh! Undefined state!!!");
        break;
    }
    return state_ == Finished;
}

// Skips leading separators, so they count towards the length Parse consumes but never reach the
// text. An opening "$" or "&" is kept as the first character of the text and is not read as the
// start of a number.
void CWordCharAnalyser::OnEntered(char c) {
    if (IsSeparator(c)) return;
    if (c == '$' || c == '&') {
        marked_ = true;
        AppendText(c);
        state_ = WordStarted;
        return;
    }
    ARTICLE_ERROR_IF(c == '+' || c == '|', "OnEntered - incorrect character");
    AppendText(c);
    state_ = WordStarted;
}

void CWordCharAnalyser::OnWordStarted(char c) {
    // Must come before the letter test, since IsLetter accepts "/" and would swallow the mark into
    // the word.
    if (c == kVariantMark) {
        state_ = Finished;
    } else if (IsLetter(c) || IsDigit(c)) {
        AppendText(c);
    } else if (c == ' ') {
        // A blank only suspends the token, because a "+" may still follow it. At the end of the
        // text the NUL matches no branch and the state stays WordStarted, so Feed never reports
        // completion there.
        state_ = WordFinished;
    } else if (c == '$') {
        state_ = MorphStarted;
    } else if (c == '&') {
        state_ = ContextExpecting;
    } else if (c == '+') {
        state_ = CapitalisationExpecting;
    } else if (c == '|') {
        state_ = LabelsRetrive;
    }
    // Any other separator inside a word is dropped from its text («т.е.» reads «те»).
}

void CWordCharAnalyser::OnWordFinished(char c) {
    if (c == '+') {
        state_ = CapitalisationExpecting;
        return;
    }
    // An "&" after a blank begins the next token: a lone "&" between words stands for itself,
    // which the line parser drops («чёрный & белый»).
    ARTICLE_ERROR_IF(c == '$' || c == '|', "OnWordFinished - unexpected character");
    // The finishing character is not stored. Parse takes its index as the consumed length, so the
    // next token can start with it.
    state_ = Finished; // the character belongs to what follows
}

void CWordCharAnalyser::OnMorphStarted(char c) {
    ARTICLE_ERROR_IF(!IsDigit(c), "OnMorphStarted - unexpected character");
    StartNumber(c);
    state_ = MorphRetrive;
}

void CWordCharAnalyser::OnMorphRetrive(char c) {
    if (IsDigit(c)) {
        AppendDigit(c);
        return;
    }
    // The next state is settled before the number is stored, so an unexpected character raises
    // first. For "$12 7&3" the blank stores 12, the "&" stores 7, and 3 becomes the form.
    State next = Finished;
    if (c == ' ')
        next = MorphRetrived;
    else if (c == '&')
        next = ContextExpecting;
    else if (c == '|')
        next = LabelsRetrive;
    else if (c == 0 || IsJoiner(c) || c == kVariantMark)
        next = Finished;
    else
        ARTICLE_ERROR_IF(true, "OnMorphRetrive - unexpected character");
    AppendClassNumber();
    state_ = next;
}

void CWordCharAnalyser::OnMorphRetrived(char c) {
    if (IsSeparator(c)) return;
    if (IsDigit(c)) {
        // Class numbers come before the form, so once a form is known a digit belongs to the next
        // token: in "$12&3 5" the 5 is left over.
        if (form_ != kNoForm) {
            state_ = Finished;
        } else {
            StartNumber(c);
            state_ = MorphRetrive;
        }
    } else if (c == '+') {
        state_ = CapitalisationExpecting;
    } else if (c == '|') {
        state_ = LabelsRetrive;
    } else {
        state_ = Finished; // a letter, "$" or "&" begins the next token
    }
}

void CWordCharAnalyser::OnContextExpecting(char c) {
    ARTICLE_ERROR_IF(!IsDigit(c), "OnContextExpecting - unexpected character");
    StartNumber(c);
    state_ = ContextRetrive;
}

void CWordCharAnalyser::OnContextRetrive(char c) {
    if (IsDigit(c)) {
        AppendDigit(c);
        return;
    }
    const int32_t number = TakeNumber();
    if (number >= 0) form_ = number;
    if (c == '+')
        state_ = CapitalisationExpecting;
    else if (c == '|')
        state_ = LabelsRetrive;
    else if (IsSeparator(c))
        state_ = MorphRetrived;
    else if (IsJoiner(c) || c == kVariantMark)
        state_ = Finished;
    else
        ARTICLE_ERROR_IF(true, "Context form error");
}

void CWordCharAnalyser::OnCapitalisationExpecting(char c) {
    ARTICLE_ERROR_IF(!IsDigit(c), "OnCapitalisationExpecting - non digit");
    capitalisation_ = c - '0';
    // Exactly one digit is read. "+3" raises here, and the second digit of "+12" raises in the
    // following state.
    ARTICLE_ERROR_IF(capitalisation_ > 2, "Wrong capitalisation value");
    state_ = CapitalisationRetrived;
}

void CWordCharAnalyser::OnCapitalisationRetrived(char c) {
    if (c == '|')
        state_ = LabelsRetrive;
    else if (IsSeparator(c))
        state_ = MorphRetrived;
    else if (c == kVariantMark)
        state_ = Finished;
    else
        ARTICLE_ERROR_IF(true, "OnCapitalisationRetrived - error");
}

void CWordCharAnalyser::OnLabelChar(char c) {
    // Entering the label state already means one label, even if the text ends at once: "a|" yields
    // a single empty label. Each further "|" writes a terminator and opens another, so "a|P5|x" is
    // held as "P5", NUL, "x" with a count of 2.
    if (labelCount_ < 1) labelCount_ = 1;
    if (c == 0 || c == '*') {
        state_ = Finished;
    } else if (c == '|') {
        StoreLabelByte(0);
        ++labelCount_;
    } else {
        StoreLabelByte(c);
    }
}

void CWordCharAnalyser::AppendText(char c) {
    // The buffer has one byte more than the limit and starts zeroed, so the text is terminated at
    // every moment.
    ARTICLE_ERROR_IF(textLength_ >= kTokenTextMax, kTokenTooLong);
    text_[textLength_++] = c;
}

void CWordCharAnalyser::StartNumber(char c) {
    digitCount_ = 0;
    AppendDigit(c);
}

void CWordCharAnalyser::AppendDigit(char c) {
    // Counts digits, not value, so leading zeros use up the room too.
    ARTICLE_ERROR_IF(digitCount_ >= kDigitMax, kTokenTooLong);
    digits_[digitCount_++] = c;
    digits_[digitCount_] = 0;
}

int32_t CWordCharAnalyser::TakeNumber() {
    if (digitCount_ == 0) return -1;
    int64_t value = 0;
    // The check runs after each digit, so the 64-bit value cannot overflow even with 31 digits.
    // "2147483647" passes and "2147483648" raises.
    for (int32_t i = 0; i < digitCount_; ++i) {
        value = value * 10 + (digits_[i] - '0');
        ARTICLE_ERROR_IF(value > INT32_MAX, kTokenTooLong);
    }
    digitCount_ = 0;
    digits_[0] = 0;
    return static_cast<int32_t>(value);
}

void CWordCharAnalyser::AppendClassNumber() {
    const int32_t number = TakeNumber();
    if (number < 0) return;
    ARTICLE_ERROR_IF(classCount_ >= kAnalyserClassMax, kTooManyMorphDigits);
    classes_[classCount_++] = number;
}

void CWordCharAnalyser::StoreLabelByte(char c) {
    // The last byte of the buffer stays the terminator of the last label.
    ARTICLE_ERROR_IF(labelsUsed_ >= kLabelBufferMax, kTokenTooLong);
    labels_[labelsUsed_++] = c;
}

char** CWordCharAnalyser::GetResult(CMorphWord* word) const {
    // The analyser can collect 64 numbers but a word holds fewer. Checking before the first copy
    // leaves the word untouched when there are too many.
    ARTICLE_ERROR_IF(classCount_ > kWordClassMax, kTooManyMorphDigits);
    word->SetText(text_, textLength_);
    word->SetClasses(classes_, classCount_);
    word->form_ = form_;
    word->capitalisation_ = capitalisation_;
    if (labelCount_ == 0) return nullptr;
    char** labels = ARTICLE_NEW_ARRAY(char*, labelCount_);
    // Labels lie back to back, each ended by NUL, so the next one starts at length + 1. The zeroed
    // tail of the buffer ends the last.
    const char* label = labels_;
    try {
        for (int32_t i = 0; i < labelCount_; ++i) {
            const int32_t length = static_cast<int32_t>(std::strlen(label));
            labels[i] = CopyArticleText(label, length);
            label += length + 1;
        }
    } catch (...) {
        for (int32_t i = 0; i < labelCount_; ++i)
            delete[] labels[i];
        delete[] labels;
        throw;
    }
    return labels;
}

// ---- CMorphWord ----

CMorphWord::CMorphWord(int32_t start, const char* text, int32_t lineType, uint16_t language,
                       const int32_t* classes, int32_t count, int32_t form, int32_t capitalisation)
    : form_(form), capitalisation_(capitalisation), language_(language), lineType_(lineType),
      start_(start) {
    // A null text or class list leaves the zeroed members as they are. Either call may raise,
    // which is harmless here because the word owns no heap memory yet.
    if (text) SetText(text, static_cast<int32_t>(std::strlen(text)));
    if (classes) SetClasses(classes, count);
}

CMorphWord::~CMorphWord() {
    ClearLabels();
    delete analyser_;
}

void CMorphWord::SetText(const char* text, int32_t length) {
    ARTICLE_ERROR_IF(length > kTokenTextMax, kTokenTooLong);
    std::memcpy(text_, text, static_cast<size_t>(length));
    text_[length] = 0;
}

// Numbers beyond the new count stay in the array, so readers must go by classCount_.
void CMorphWord::SetClasses(const int32_t* classes, int32_t count) {
    ARTICLE_ERROR_IF(count > kWordClassMax, kTooManyMorphDigits);
    if (count < 0) count = 0;
    if (count > 0) std::memcpy(classes_, classes, sizeof(int32_t) * static_cast<size_t>(count));
    classCount_ = count;
}

int32_t CMorphWord::GetTextLength() const {
    return static_cast<int32_t>(std::strlen(text_));
}

// Resets pointer and count as well, so a repeated call, or the destructor after it, finds nothing
// to free.
void CMorphWord::ClearLabels() {
    for (int32_t i = 0; i < labelCount_; ++i)
        delete[] labels_[i];
    delete[] labels_;
    labels_ = nullptr;
    labelCount_ = 0;
}

CMorphWord* CMorphWord::FromArticleRecord(const _VELT_Article& record, CVELT_IChar* chars,
                                          int32_t lineType) {
    // The record's word may fill its field without a terminator, so the copy has one extra byte to
    // hold it.
    char internal[sizeof record.word + 1];
    std::memcpy(internal, record.word, sizeof record.word);
    internal[sizeof record.word] = 0;
    char text[sizeof record.word + 1] = {};
    if (chars)
        chars->FromInternalText(internal, text, sizeof text);
    else
        std::memcpy(text, internal, sizeof text);
    int32_t classes[VELT_ARTICLE_MAX_CLASSES];
    int32_t count = record.classCount;
    if (count < 0) count = 0;
    if (count > VELT_ARTICLE_MAX_CLASSES) count = VELT_ARTICLE_MAX_CLASSES;
    for (int32_t i = 0; i < count; ++i)
        classes[i] = record.classes[i];
    // Built empty and filled inside the try block, so a word whose text or numbers are refused is
    // deleted before the exception goes on.
    CMorphWord* word = ARTICLE_NEW(CMorphWord, 0, nullptr, lineType, uint16_t{0}, nullptr, 0, 0, 0);
    try {
        word->SetText(text, static_cast<int32_t>(std::strlen(text)));
        word->SetClasses(classes, count);
    } catch (...) {
        delete word;
        throw;
    }
    word->recordIndex_ = static_cast<uint32_t>(record.addInfoIndex);
    return word;
}

int32_t CMorphWord::Parse(const char* text, int32_t length) {
    end_ = 0;
    consumed_ = 0;
    variant_ = joined_ = marked_ = false;
    // Allocated before the old analyser is deleted, so a failed allocation leaves analyser_ valid
    // for the destructor.
    CWordCharAnalyser* analyser = ARTICLE_NEW(CWordCharAnalyser);
    delete analyser_;
    analyser_ = analyser;

    // Stays at the full length when the analyser never reports completion, as for a plain word
    // that runs to the end of the text.
    int32_t consumed = length;
    for (int32_t i = 0; i <= length; ++i) {
        // The position `length` is the end of the text, whatever byte stands there.
        if (analyser_->Feed(i < length ? text[i] : '\0')) {
            consumed = i;
            break;
        }
    }
    // The old labels are released only once the new array exists, so a raise in GetResult keeps
    // them.
    char** labels = analyser_->GetResult(this);
    ClearLabels();
    labels_ = labels;
    labelCount_ = labels ? analyser_->GetLabelCount() : 0;

    // Only the word text is folded; labels keep their letters. Words set through the constructor
    // or read from a record do not pass through this step.
    for (char* p = text_; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == kSmallYo) *p = static_cast<char>(kSmallYe);
        if (c == kCapitalYo) *p = static_cast<char>(kCapitalYe);
    }
    for (int32_t i = 0; i < labelCount_; ++i)
        CheckLabel(labels_[i]);
    marked_ = analyser_->IsMarked();
    // Hands trailing punctuation back to the caller: "abc, " is read to 5 and cut to 3. Text made
    // only of punctuation gives 0 and an empty word, so a calling loop cannot rely on this length
    // to advance. With labels nothing is cut, since a closing ")" may belong to the label.
    if (labelCount_ == 0) {
        while (consumed > 0 && IsPunctuation(text[consumed - 1]))
            --consumed;
    }
    consumed_ = consumed;
    return consumed;
}

// Copies the next word's form as it stands, even kNoForm. In a chain of variants the later words
// must therefore be resolved first for the last form to reach the first word.
void CMorphWord::ResolveContext(const CMorphWord* next) {
    if (classCount_ == 0 || form_ != kNoForm) return;
    ARTICLE_ERROR_IF(!next, text_);
    ARTICLE_ERROR_IF(!joined_ && !variant_, text_);
    form_ = next->form_;
}

// Labels are copied one by one because each word frees its own. The analyser is not shared for the
// same reason, and the line index, joined and marked flags start at their defaults.
CMorphWord* CMorphWord::Clone() const {
    CMorphWord* copy = ARTICLE_NEW(CMorphWord, start_, text_, lineType_, language_, classes_,
                                   classCount_, form_, capitalisation_);
    try {
        copy->AddLabels(labels_, labelCount_);
    } catch (...) {
        delete copy;
        throw;
    }
    copy->recordIndex_ = recordIndex_;
    copy->end_ = end_;
    copy->consumed_ = consumed_;
    copy->variant_ = variant_;
    return copy;
}

void CMorphWord::AddLabels(char* const* labels, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        AddLabel(labels[i], 0);
}

// The label is checked before it joins the list, so a refused one leaves the word unchanged.
// Growing moves the existing label pointers into a larger array, and nothing can raise after the
// old array is deleted, so the handler never frees a stored label.
void CMorphWord::AddLabel(const char* text, int32_t length) {
    if (length <= 0) length = static_cast<int32_t>(std::strlen(text));
    char* copy = CopyArticleText(text, length);
    try {
        CheckLabel(copy);
        char** grown = ARTICLE_NEW_ARRAY(char*, labelCount_ + 1);
        for (int32_t i = 0; i < labelCount_; ++i)
            grown[i] = labels_[i];
        grown[labelCount_] = copy;
        delete[] labels_;
        labels_ = grown;
        ++labelCount_;
    } catch (...) {
        delete[] copy;
        throw;
    }
}

// "P12.5" gives 12.5. A "P" label without a number after it gives 0, not the default.
double CMorphWord::GetPriority() const {
    for (int32_t i = 0; i < labelCount_; ++i)
        if (labels_[i][0] == 'P') return std::strtod(labels_[i] + 1, nullptr);
    return 255.0;
}

void CMorphWord::FillAdditionalInformation(CAdditionalInformation* record) const {
    record->form = form_;
    record->capitalisation = static_cast<uint8_t>(capitalisation_);
    record->language = language_;
    record->priority = static_cast<float>(GetPriority());
}

bool CMorphWord::ToArticleRecord(_VELT_Article* record, CVELT_IChar* chars) const {
    std::memset(record, 0, sizeof *record);
    const int32_t length = GetTextLength();
    // Room for the terminator is needed, so 63 characters is the longest text that fits the
    // 64-byte field.
    if (length >= static_cast<int32_t>(sizeof record->word)) return false;
    if (chars)
        chars->ToInternalText(text_, record->word);
    else
        std::memcpy(record->word, text_, static_cast<size_t>(length) + 1);
    record->word[sizeof record->word - 1] = 0;
    const int32_t count =
        classCount_ < VELT_ARTICLE_MAX_CLASSES ? classCount_ : VELT_ARTICLE_MAX_CLASSES;
    // Keeps the low 16 bits: 70000 is stored as 4464, and 40000 as -25536.
    for (int32_t i = 0; i < count; ++i)
        record->classes[i] = static_cast<int16_t>(classes_[i] & 0xFFFF);
    record->wordLength = static_cast<uint8_t>(length);
    // A word without class numbers is stored with a count of 4 over slots the memset left zero, so
    // it does not read back with a count of 0.
    record->classCount = static_cast<int16_t>(count > 0 ? count : 4);
    record->addInfoIndex = static_cast<int32_t>(recordIndex_);
    return true;
}

char* CMorphWord::DebugText() const {
    // Each class number needs at most 12 characters, a blank and "-2147483648". The other 64 bytes
    // cover the form, the reference and the terminator, so n stays inside the buffer.
    char text[kTokenTextMax + 1 + kWordClassMax * 12 + 64];
    int n = std::snprintf(text, sizeof text, "%s$", text_);
    for (int32_t i = 0; i < classCount_; ++i)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), i ? " %d" : "%d",
                           static_cast<int>(classes_[i]));
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "&%d ref:%x",
                  static_cast<int>(form_), static_cast<unsigned>(recordIndex_));
    return CopyArticleText(text, static_cast<int32_t>(std::strlen(text)));
}

// Orders by byte value, not by alphabet, and settles equal texts by record index. IsGreater
// mirrors it, and the two must change together to keep ascending and descending sorts consistent.
bool CMorphWord::IsLess(const CMorphWord& other) const {
    const int order = std::strcmp(text_, other.text_);
    return order < 0 || (order == 0 && recordIndex_ < other.recordIndex_);
}

bool CMorphWord::IsGreater(const CMorphWord& other) const {
    const int order = std::strcmp(text_, other.text_);
    return order > 0 || (order == 0 && recordIndex_ > other.recordIndex_);
}

// Looks at other fields than the ordering does: words with different record indexes can be equal
// here while one sorts before the other. Class numbers must match in order, and form,
// capitalisation and labels are ignored.
bool CMorphWord::IsEqual(const CMorphWord& other) const {
    if (lineType_ != other.lineType_ || language_ != other.language_ ||
        classCount_ != other.classCount_ || std::strcmp(text_, other.text_) != 0)
        return false;
    for (int32_t i = 0; i < classCount_; ++i)
        if (classes_[i] != other.classes_[i]) return false;
    return true;
}

// ---- CheckLabel ----

void CheckLabel(const char* label) {
    // The copy doubles as the error description, and a null label is treated as an empty one,
    // which passes.
    char copy[256];
    std::snprintf(copy, sizeof copy, "%s", label ? label : "");
    const size_t length = std::strlen(copy);
    if (copy[0] == 'P' || copy[0] == 'A') {
        ARTICLE_ERROR_IF(length < 2, copy);
        return;
    }
    if (copy[0] == '[') {
        // The length is at least 1 here because the first character is "[". A lone "[" is its own
        // last character and raises.
        ARTICLE_ERROR_IF(copy[length - 1] != ']', copy);
        return;
    }
    // Totals are compared: "a(b)" counts 1 and 1 and passes, "a(b" counts 1 and 0 and raises. A
    // "|" can only arrive through AddLabel, since the analyser splits labels at it.
    int32_t open = 0, close = 0;
    for (size_t i = 0; i < length; ++i) {
        if (copy[i] == '(') ++open;
        if (copy[i] == ')') ++close;
        ARTICLE_ERROR_IF(copy[i] == '|', copy);
    }
    ARTICLE_ERROR_IF(open != close, copy);
}
