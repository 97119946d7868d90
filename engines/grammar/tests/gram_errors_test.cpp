// Error variants, rule information and rule ignoring over scripted describers: a grammar
// dictionary with chosen rule messages, a scripted check whose phase 2 hands out the hits, and
// the sentence's words laid out by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_errors.h"
#include "engines/grammar/gram_explain.h"
#include "testsupport/gram_fixture.h"
#include "testsupport/gramscript.h"

namespace velt::gram {
namespace {

// One variant as the scripted describer gives it.
struct Variant {
    uint16_t kind = 2;
    uint16_t messageNumber = 1;
    std::string text;
    std::vector<std::string> args;
    std::vector<GramEditSpec> edits;
    std::vector<std::string> editTexts; // "" leaves the edit without a text
    bool more = false;
    int32_t code = 0;
};

std::vector<Variant>& Variants() {
    static std::vector<Variant> variants;
    return variants;
}
int& DescribeCalls() {
    static int calls = 0;
    return calls;
}

int32_t ScriptedDescriber(CVELT_Grammar*, uint8_t* more, uint8_t variant, const GramHit*, uint16_t,
                          GramErrorDescription* d) {
    ++DescribeCalls();
    if (variant >= Variants().size()) return 33;
    const Variant& v = Variants()[variant];
    d->kind = v.kind;
    d->messageNumber = v.messageNumber;
    std::strncpy(d->text, v.text.c_str(), kGramDescriptionText - 1);
    d->argCount = static_cast<uint16_t>(v.args.size());
    char* at = d->args;
    for (const std::string& arg : v.args) {
        std::memcpy(at, arg.c_str(), arg.size() + 1);
        at += arg.size() + 1;
    }
    char* first = d->edits[0].text;
    d->editCount = static_cast<uint16_t>(v.edits.size());
    for (size_t j = 0; j < v.edits.size(); ++j) {
        d->edits[j] = v.edits[j];
        static const std::string kNone;
        const std::string& t = j < v.editTexts.size() ? v.editTexts[j] : kNone;
        if (t.empty()) {
            d->edits[j].text = nullptr;
        } else if (j == 0) {
            std::memcpy(first, t.c_str(), t.size() + 1);
            d->edits[j].text = first;
        } else {
            d->edits[j].text = const_cast<char*>(t.c_str());
        }
    }
    *more = v.more ? 1 : 0;
    return v.code;
}

GramHit Hit(uint16_t cls, uint16_t rule = 0, uint16_t subKind = 0) {
    GramHit hit = {};
    hit.hitClass = cls;
    hit.rule = rule;
    hit.subKind = subKind;
    return hit;
}

GramEditSpec Edit(uint8_t mode, uint16_t first, uint16_t count, int16_t start = 0,
                  int16_t end = 0) {
    return GramEditSpec{mode, first, count, start, end, nullptr};
}

uint16_t Count(const uint8_t* info) {
    uint16_t n = 0;
    std::memcpy(&n, info, 2);
    return n;
}
GramErrorVariant VariantAt(const uint8_t* info, int v) {
    GramErrorVariant out;
    std::memcpy(&out, info + kGramErrorVariantsAt + 32 * v, sizeof out);
    return out;
}

// Rule 2 (phase 2, rule 0) gets chosen texts; the others keep the placeholders.
struct RuleTexts {
    std::string head = test::GramRuleHead(2, 0, "\x8F\xE0\xA0\xA2\xA8\xAB\xAE \"\xA0\xA1\"");
    std::string explanation = "first\\2second";
    std::vector<std::string> messages = {"one %s", "two %s and %s", "x"};
    // Rule 0's; empty: the placeholder.
    std::vector<std::string> sentenceMessages;
};

class GramErrors : public GramDictionaryTest {
protected:
    void SetUp() override {
        GramDictionaryTest::SetUp();
        Variants().clear();
        DescribeCalls() = 0;
    }
    void OpenWith(const RuleTexts& texts = RuleTexts()) {
        std::vector<test::GramMessageEntry> messages = test::PlaceholderMessages();
        messages[2] = {texts.head, texts.explanation, texts.messages};
        if (!texts.sentenceMessages.empty()) messages[0].messages = texts.sentenceMessages;
        test::GramDictWriter writer = GrammarDictionary();
        writer.Set("MESS_R", test::EncodeMessageSection(messages));
        handle_ = Init();
        ASSERT_EQ(Open(handle_, Save("errors.lex", writer.Build())), 0);
        object_ = LookUpHandle(handle_);
    }
    // A scripted check of "aa bbb cc." (mode 1 unless told) whose phase 2 stores the hits, then
    // the words laid out as the analysis leaves them: working text = source text from the
    // chunk start 0, the sentence ending after its stop (working 10).
    uint16_t CheckWith(test::GramScript& script, const std::vector<GramHit>& hits,
                       uint16_t mode = 1) {
        script.phases[2].hits = hits;
        script.phases[2].calls = 0;
        block_ = {10, 0, 1, "aa bbb cc."};
        const GramCheckOptions options = {{0, 0, 0, 1}};
        const uint16_t answer = GramCheck(handle_, mode, &options, &block_, &result_);
        LayOutWords();
        return answer;
    }
    void LayOutWords() {
        GramWorkspace& w = object_->Workspace();
        const struct {
            int16_t at;
            uint8_t length;
        } words[] = {{0, 2}, {3, 3}, {7, 2}};
        w.wordCount = 3;
        for (int i = 0; i < 3; ++i) {
            w.words[i] = SentenceWord{};
            w.words[i].sourcePosition = words[i].at;
            w.words[i].sourceLength = words[i].length;
            w.words[i].workingPosition = static_cast<uint16_t>(words[i].at);
            w.words[i].workingLength = words[i].length;
        }
        for (uint16_t i = 0; i <= 10; ++i)
            w.positionMap[i] = i;
        GramSentenceContext& c = object_->Sentence();
        c.chunkStart = 0;
        c.textLength = 10;
        c.sentenceEnd = 10;
    }
    uint16_t GetError(uint8_t* info, uint16_t index = 0) {
        return GramGetError(handle_, &block_, &result_, index, info);
    }

    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
    GramTextBlock block_ = {};
    GramCheckResult result_ = {};
};

class ScriptedDescribers {
public:
    explicit ScriptedDescribers(test::GramScript& script) : slots_(script) {
        GramSlots().describers[2] = ScriptedDescriber;
        GramSlots().describers[0] = DescribeSentenceScanError;
    }

private:
    test::ScopedGramScript slots_;
};

TEST_F(GramErrors, TheDescriberIsAskedWhileItWantsMoreAndAtMostFourTimes) {
    OpenWith();
    test::GramScript script;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {Hit(2)}), 1);
    struct Case {
        std::vector<bool> more; // per variant the describer offers
        int calls;
        uint16_t count;
        uint16_t answer;
    };
    const Case cases[] = {
        {{true, true, false}, 3, 3, 0},      // three variants, no fourth call
        {{true, true, true, true}, 4, 4, 0}, // keeps asking: stops at four
        {{false, true}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Variants().assign(c.more.size(), Variant{});
        for (size_t i = 0; i < c.more.size(); ++i) {
            Variants()[i].more = c.more[i];
            Variants()[i].messageNumber = 3;
        }
        DescribeCalls() = 0;
        uint8_t info[kGramErrorInfoSize] = {};
        EXPECT_EQ(GetError(info), c.answer);
        EXPECT_EQ(DescribeCalls(), c.calls);
        EXPECT_EQ(Count(info), c.count);
        EXPECT_EQ(info[kGramErrorAnsweredAt], 1);
        EXPECT_STREQ(VariantAt(info, 0).message, "x");
    }
    // A describer that fails gives no variant and 13; so does an index past the errors.
    Variants() = {Variant{}};
    Variants()[0].code = 6;
    uint8_t info[kGramErrorInfoSize] = {};
    EXPECT_EQ(GetError(info), 13);
    EXPECT_EQ(Count(info), 0);
    EXPECT_EQ(GetError(info, 1), 13);
}

TEST_F(GramErrors, EditsReachTheHostsPositionsAndTheirTexts) {
    OpenWith();
    test::GramScript script;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {Hit(2)}), 1);
    // "\4" is the engine's dash (the host's is 0x97), "\x84\xA0" is "Да" in code page 866.
    Variant v;
    v.kind = 2;
    v.messageNumber = 0;
    v.text = "a\4b";
    v.edits = {Edit(0, 1, 1),           // bbb
               Edit(0, 2, 2),           // the last word and the stop up to the sentence end
               Edit(1, 1, 1, -1, 3),    // the last letter of bbb
               Edit(1, 0, 1, 200, 300), // offsets past the sentence: clamped to its end
               Edit(0, 9, 1)};          // a first word past the words counts from word 0
    v.editTexts = {"\x84\xA0\4", "", "x", "", "y"};
    Variants() = {v};
    uint8_t info[kGramErrorInfoSize] = {};
    ASSERT_EQ(GetError(info), 0);
    const GramErrorVariant got = VariantAt(info, 0);
    EXPECT_EQ(got.kind, 2);
    EXPECT_STREQ(got.message, "a\4b"); // a message keeps the engine's codes
    ASSERT_EQ(got.editCount, 5);
    const struct {
        uint16_t position, length;
        const char* text;
    } want[] = {
        {3, 3, "\xC4\xE0\x97"}, {7, 3, nullptr}, {5, 1, "x"}, {10, 0, nullptr}, {0, 2, "y"}};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(got.edits[j].position, want[j].position) << j;
        EXPECT_EQ(got.edits[j].length, want[j].length) << j;
        if (want[j].text)
            EXPECT_STREQ(got.edits[j].text, want[j].text) << j;
        else
            EXPECT_EQ(got.edits[j].text, nullptr) << j;
    }
    // Kinds 0, 1, 4 and 5 carry no replacement.
    for (uint16_t kind : {0, 1, 4, 5}) {
        Variants()[0].kind = kind;
        ASSERT_EQ(GetError(info), 0);
        EXPECT_EQ(VariantAt(info, 0).edits[0].text, nullptr) << kind;
    }
}

TEST_F(GramErrors, MessagesAreFormattedAndAFailedFormatStillFillsTheVariant) {
    OpenWith();
    test::GramScript script;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {Hit(2)}), 1);
    Variant one;
    one.messageNumber = 1;
    one.args = {"\xA0"}; // "а" in 866 arrives as 0xE0 in 1251
    Variant two = one;
    two.messageNumber = 2; // two places, one argument
    Variant plain;
    plain.messageNumber = 3;
    one.more = true;
    two.more = true;
    Variants() = {one, two, plain};
    uint8_t info[kGramErrorInfoSize] = {};
    EXPECT_EQ(GetError(info), 2);
    ASSERT_EQ(Count(info), 3);
    EXPECT_STREQ(VariantAt(info, 0).message, "one \xE0");
    EXPECT_STREQ(VariantAt(info, 1).message, "two \xE0 and ");
    EXPECT_STREQ(VariantAt(info, 2).message, "x"); // no formatting: the failure stays
}

TEST_F(GramErrors, FormatRuleMessageCodes) {
    const std::string longArg(201, 'x');
    struct Case {
        const char* format;
        std::vector<std::string> args;
        size_t budget;
        int32_t code;
        const char* out;
    };
    const Case cases[] = {
        {"a %s b %s", {"1", "2"}, 50, 0, "a 1 b 2"},
        {"a %s", {"1", "2"}, 50, 1, "a 1"}, // fewer places than arguments
        {"a %s %s", {"1"}, 50, 1, "a 1 "},  // more places
        {"%s", {longArg}, 500, 3, ""},      // an argument over 200 bytes
        {"abcdef %s", {"1"}, 6, 2, ""},     // the piece before the place does not fit
        {"ab %s", {"12345"}, 6, 2, "ab "},  // the argument does not fit
        {"ab", {"1234567"}, 4, 2, ""},      // budget below the first argument + count
        {"plain", {}, 50, 0, "plain"},
    };
    for (const Case& c : cases) {
        char args[kGramArgumentBytes + 8] = {};
        size_t at = 0;
        for (const std::string& a : c.args) {
            std::memcpy(args + at, a.c_str(), std::min(a.size() + 1, sizeof args - at));
            at += a.size() + 1;
        }
        char out[600];
        std::memset(out, '#', sizeof out);
        out[0] = '\0';
        EXPECT_EQ(FormatRuleMessage(out, c.budget, c.format, args, sizeof args,
                                    static_cast<uint16_t>(c.args.size())),
                  c.code)
            << c.format;
        EXPECT_STREQ(out, c.out) << c.format;
        EXPECT_EQ(out[c.budget], '#') << c.format; // never past the budget
    }
    char out[8];
    EXPECT_EQ(FormatRuleMessage(out, sizeof out, nullptr, "", 1, 0), 2);
}

TEST_F(GramErrors, TheBufferIsNeverWrittenPastItsSizeAndEditArraysAreAligned) {
    OpenWith();
    test::GramScript script;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {Hit(2)}), 1);
    // Variant 0: an odd-length message and no edits; then three of 20 edits with long texts.
    Variant odd;
    odd.messageNumber = 0;
    odd.text = "abc";
    odd.more = true;
    Variant big;
    big.messageNumber = 0;
    big.text = std::string(259, 'm');
    big.more = true;
    for (int j = 0; j < kGramMaxEdits; ++j) {
        big.edits.push_back(Edit(0, 0, 1));
        big.editTexts.push_back(std::string(100, 'r'));
    }
    Variants() = {odd, big, big, big};
    std::vector<uint8_t> buffer(kGramErrorInfoSize + 64, 0xEE);
    uint8_t* info = buffer.data();
    std::memset(info, 0, kGramErrorInfoSize);
    ASSERT_EQ(GetError(info), 0);
    // Each big variant needs 320 + 260 + 20 * 101 bytes: only one fits after variant 0.
    EXPECT_EQ(Count(info), 2);
    for (size_t i = kGramErrorInfoSize; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xEE) << i;
    const GramErrorVariant second = VariantAt(info, 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second.edits) % 8, 0u);
    EXPECT_EQ(second.editCount, 20);
    EXPECT_EQ(std::string(second.edits[19].text), std::string(100, 'r'));
    EXPECT_EQ(std::strlen(second.message), 259u);
}

TEST_F(GramErrors, TheSentenceLocatorsFindingIsMessageOfItsSubKindWithoutEdits) {
    OpenWith();
    test::GramScript script;
    script.sentenceHit = Hit(2, 0, 1);
    script.bounds.wordCount = 60;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {}), 1);
    ASSERT_EQ(object_->Store().count, 1);
    uint8_t info[kGramErrorInfoSize] = {};
    ASSERT_EQ(GetError(info), 0);
    ASSERT_EQ(Count(info), 1);
    const GramErrorVariant v = VariantAt(info, 0);
    EXPECT_EQ(v.kind, 0);
    EXPECT_EQ(v.editCount, 0);
    EXPECT_STREQ(v.message, "message 0.0 %s");
}

TEST_F(GramErrors, ASentenceOverTheUsersLimitShowsTheLimit) {
    RuleTexts texts;
    texts.sentenceMessages = {"m1", "m2", "over {%s} words"};
    OpenWith(texts);
    test::GramScript script;
    script.sentenceHit = Hit(2, 0, 3);
    ScriptedDescribers slots(script);
    SharedRuleTable().rules[0].info.options[SharedRuleTable().currentSet][1] = 25;
    ASSERT_EQ(CheckWith(script, {}), 1);
    uint8_t info[kGramErrorInfoSize] = {};
    ASSERT_EQ(GetError(info), 0);
    EXPECT_STREQ(VariantAt(info, 0).message, "over {25} words");
}

TEST_F(GramErrors, ErrorInformationAnswersFourRequests) {
    OpenWith();
    test::GramScript script;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {Hit(2)}), 1);
    char16_t name[60];
    std::fill(std::begin(name), std::end(name), u'#');
    EXPECT_EQ(GramGetErrorInformation(handle_, &result_, 0, name, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(std::u16string(name), u"Правило \"аб\"");
    EXPECT_EQ(name[49], 0); // 100 bytes cleared
    char16_t fixed[70] = {};
    EXPECT_EQ(GramGetErrorInformation(handle_, &result_, 0, nullptr, fixed, nullptr, 0, nullptr),
              0);
    EXPECT_EQ(std::u16string(fixed), u"Беглая гласная");
    int length = 0;
    EXPECT_EQ(GramGetErrorInformation(handle_, &result_, 0, nullptr, nullptr, &length, 0, nullptr),
              0);
    EXPECT_EQ(length, 6); // "first" and its terminator: up to the paragraph mark
    char16_t text[10];
    std::fill(std::begin(text), std::end(text), u'#');
    length = 4;
    EXPECT_EQ(GramGetErrorInformation(handle_, &result_, 0, nullptr, nullptr, &length, 0, text), 0);
    EXPECT_EQ(std::u16string(text), u"fir");
    EXPECT_EQ(text[4], u'#');
    // Another combination, or a nonzero sixth argument, does nothing.
    length = 77;
    EXPECT_EQ(GramGetErrorInformation(handle_, &result_, 0, name, nullptr, &length, 0, nullptr), 0);
    EXPECT_EQ(GramGetErrorInformation(handle_, &result_, 0, nullptr, nullptr, &length, 1, nullptr),
              0);
    EXPECT_EQ(length, 77);
    EXPECT_EQ(GramGetErrorInformation(handle_, &result_, 1, name, nullptr, nullptr, 0, nullptr),
              13);
}

TEST_F(GramErrors, IgnoringSavingAndResettingRules) {
    OpenWith();
    test::GramScript script;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {Hit(2, 0, 0), Hit(2, 1, 3)}), 1);
    EXPECT_EQ(GramIsRuleIgnored(handle_, &result_, 0), 16);
    uint8_t rule = 0;
    EXPECT_EQ(GramIgnoreRule(handle_, &result_, 0, &rule), 0);
    EXPECT_EQ(rule, 2);
    EXPECT_EQ(GramIsRuleIgnored(handle_, &result_, 0), 0);
    EXPECT_EQ(GramResetRule(handle_, 2), 0);
    EXPECT_EQ(GramIsRuleIgnored(handle_, &result_, 0), 16);
    // A rule switched off in the current set is not reported.
    SharedRuleTable().rules[3].info.options[SharedRuleTable().currentSet][0] = 0;
    EXPECT_EQ(GramIsRuleIgnored(handle_, &result_, 1), 0);
    // Sub-kind 3 sets one bit; sub-kind 0 the whole rule, off for mode-2 checks.
    EXPECT_EQ(GramSaveRule(handle_, &result_, 1), 0);
    EXPECT_EQ(SharedRuleTable().rules[3].subKindMask, 1u << 3);
    EXPECT_EQ(GramSaveRule(handle_, &result_, 0), 0);
    EXPECT_EQ(SharedRuleTable().rules[2].subKindMask, 0xFFFFFFFFu);
    (void)CheckWith(script, {Hit(2)}, 2); // the scripted phase hits whatever the flags say
    EXPECT_EQ(script.phases[2].ruleFlags[0], 0);
    EXPECT_EQ(GramResetRule(handle_, 2), 0);
    ASSERT_EQ(CheckWith(script, {Hit(2)}, 2), 1);
    EXPECT_EQ(script.phases[2].ruleFlags[0], 1);
    // Out of range.
    EXPECT_EQ(GramResetRule(handle_, 200), 13);
    EXPECT_EQ(GramIsRuleIgnored(handle_, &result_, 5), 13);
    EXPECT_EQ(GramSaveRule(handle_, &result_, 5), 13);
    EXPECT_EQ(GramIgnoreRule(handle_, &result_, 5, &rule), 13);
}

TEST_F(GramErrors, TheSentenceLimitIsAlwaysReported) {
    OpenWith();
    test::GramScript script;
    script.sentenceHit = Hit(2, 0, 1);
    script.bounds.wordCount = 60;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {}), 1);
    SharedRuleTable().rules[0].ignored = 1;
    EXPECT_EQ(GramIsRuleIgnored(handle_, &result_, 0), 16);
    SharedRuleTable().rules[0].ignored = 0;
}

// The explanation window as a script: what the engine asked of it.
struct WindowLog {
    int made = 0;
    int opens = 0;
    int closes = 0;
    int destroyed = 0;
    bool open = false;
    bool openFails = false;
    void* owner = nullptr;
    const void* rect = nullptr;
    void* font = nullptr;
    std::string name;
    std::string explanation;
    std::vector<uint16_t> shown;
};
WindowLog& Log() {
    static WindowLog log;
    return log;
}

class ScriptedWindow : public GramExplanationWindow {
public:
    ~ScriptedWindow() { ++Log().destroyed; }
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (id == kGramExplanationWindowId)
            return GiveSelf(static_cast<GramExplanationWindow*>(this), out);
        return CVELT_IUnknown::QueryInterface(id, out);
    }
    bool IsOpen() const override { return Log().open; }
    bool Open(void* owner, const void* rect, void* font, void*) override {
        ++Log().opens;
        Log().owner = owner;
        Log().rect = rect;
        Log().font = font;
        Log().open = !Log().openFails;
        return Log().open;
    }
    void SetTexts(const char* name, const char* explanation) override {
        Log().name = name;
        Log().explanation = explanation;
    }
    void ShowRule(uint16_t rule) override { Log().shown.push_back(rule); }
    void Close() override {
        ++Log().closes;
        Log().open = false;
    }
};

GramExplanationWindow* MakeScriptedWindow(CVELT_Grammar*) {
    ++Log().made;
    return new VeltObject<ScriptedWindow>();
}

class GramExplanation : public GramErrors {
protected:
    void SetUp() override {
        GramErrors::SetUp();
        Log() = WindowLog();
        SetGramExplanationFactory(MakeScriptedWindow);
    }
    void TearDown() override {
        SetGramExplanationFactory(nullptr);
        GramErrors::TearDown();
    }
    uint16_t Explain(const GramTextBlock* block, uint16_t index, int create) {
        return GramExplainDlg(handle_, block, &result_, index, owner_, &rect_, font_, nullptr,
                              create);
    }
    std::u16string ShownName() const {
        char16_t wide[60] = {};
        ToWideRuleName(Log().name.c_str(), wide, 49);
        return wide;
    }
    void* owner_ = reinterpret_cast<void*>(0x100);
    int rect_[4] = {1, 2, 3, 4};
    void* font_ = reinterpret_cast<void*>(0x200);
};

TEST_F(GramExplanation, TheWindowShowsTheRuleOfTheErrorOrTheNumberAskedFor) {
    OpenWith();
    test::GramScript script;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {Hit(2)}), 1);
    // Create flag 0 without a window yet goes on as flag 1.
    ASSERT_EQ(Explain(&block_, 0, 0), 0);
    EXPECT_EQ(Log().made, 1);
    EXPECT_EQ(Log().opens, 1);
    EXPECT_EQ(Log().owner, owner_);
    EXPECT_EQ(Log().rect, rect_);
    EXPECT_EQ(Log().font, font_);
    EXPECT_EQ(ShownName(), u"Правило \"аб\"");
    EXPECT_EQ(Log().explanation, "first\x02 second"); // as the message section holds it
    EXPECT_EQ(Log().shown, std::vector<uint16_t>({2}));
    // Create flag 0 with a window: nothing.
    EXPECT_EQ(Explain(&block_, 0, 0), 0);
    EXPECT_EQ(Log().shown.size(), 1u);
    // An open window with another rule shows that one, without opening again.
    ASSERT_EQ(Explain(nullptr, 3, 1), 0);
    EXPECT_EQ(Log().opens, 1);
    EXPECT_EQ(Log().shown, std::vector<uint16_t>({2, 3}));
    EXPECT_NE(ShownName(), u"Правило \"аб\"");
    // Closed by the user: the same object opens again.
    Log().open = false;
    ASSERT_EQ(Explain(&block_, 0, 1), 0);
    EXPECT_EQ(Log().made, 1);
    EXPECT_EQ(Log().opens, 2);
    EXPECT_EQ(Log().shown.back(), 2);
    // No rule: the window opens empty.
    Log().open = false;
    ASSERT_EQ(Explain(nullptr, 0xFFFF, 1), 0);
    EXPECT_EQ(Log().opens, 3);
    EXPECT_EQ(Log().shown.size(), 3u);
}

TEST_F(GramExplanation, Failures) {
    OpenWith();
    test::GramScript script;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {Hit(2)}), 1);
    EXPECT_EQ(Explain(&block_, 1, 1), 13);   // error index past the store
    EXPECT_EQ(Explain(nullptr, 200, 1), 13); // rule number past the table
    Log().openFails = true;
    EXPECT_EQ(Explain(&block_, 0, 1), 2); // the popup could not be made
    EXPECT_TRUE(Log().shown.empty());
    // Without a window maker (and no window yet) the object cannot be made.
    const uint16_t other = Init();
    ASSERT_EQ(Open(other, Save("errors2.lex", GrammarDictionary().Build())), 0);
    SetGramExplanationFactory(nullptr);
    EXPECT_EQ(GramExplainDlg(other, nullptr, &result_, 0, owner_, &rect_, font_, nullptr, 0), 6);
    EXPECT_EQ(GramTerminate(other, nullptr), 0);
}

TEST_F(GramExplanation, TerminatingClosesAnOpenPopupAndTheWindowGoesWithTheObject) {
    OpenWith();
    test::GramScript script;
    ScriptedDescribers slots(script);
    ASSERT_EQ(CheckWith(script, {Hit(2)}), 1);
    ASSERT_EQ(Explain(&block_, 0, 1), 0);
    ASSERT_TRUE(Log().open);
    EXPECT_EQ(GramTerminate(handle_, nullptr), 0);
    EXPECT_EQ(Log().closes, 1);
    EXPECT_FALSE(Log().open);
    EXPECT_EQ(Log().destroyed, 1);
}

TEST(GramExplanationText, TitleLine) {
    EXPECT_EQ(ExplanationTitleLine("Rule:", "Agreement:"), "Rule: Agreement");
    EXPECT_EQ(ExplanationTitleLine("Rule:", "Agreement"), "Rule: Agreement");
    EXPECT_EQ(ExplanationTitleLine("Rule:", ""), "Rule: ");
}

TEST(GramExplanationText, WrappingByMeasuredWidth) {
    const auto oneEach = [](const char*, size_t n) { return static_cast<int>(n); };
    const struct {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"aa bb cc", 5, {"aa bb", "cc"}},
        {"aa bb cc", 8, {"aa bb cc"}},
        {"   aa", 5, {"aa"}},                       // leading spaces skipped
        {"toolongword x", 4, {"toolongword", "x"}}, // a first word stays however wide
        {"aa\x02"
         "bb",
         10,
         {"aa", " ", "bb"}}, // a paragraph: a blank line between
        {"aa \x02\x02"
         "bb",
         10,
         {"aa", " ", " ", "bb"}},
        {"\x02"
         "aa",
         10,
         {" ", "aa"}},
        {"aa   ", 10, {"aa"}},         // trailing spaces give no line
        {"aa    bb", 8, {"aa    bb"}}, // inner spaces are kept
        {"aa    bb", 7, {"aa", "bb"}},
        {"", 10, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapExplanationText(c.text, c.width, oneEach), c.lines) << c.text;
}

} // namespace
} // namespace velt::gram
