// The synonyms converter over collections made by hand: the codes of relations and parts of
// speech, the meanings with their captions and special items, the lists of mode 1, the
// separators split into items and the capacity cut.
#include <gtest/gtest.h>

#include "engines/thesaurus/converter.h"
#include "testsupport/thesfixture.h"

namespace {

using namespace thesaurus_test;

struct Given {
    const char* word; // UTF-8
    int32_t group;
    const char* flags; // h head, a antonym, r related, f first form
    std::vector<std::string> labels = {};
    int32_t partOfSpeech = 0;
};

// The synonyms in the order given (already in the collection's sort order).
std::unique_ptr<CObjectCollection<CSynonym>> Make(const std::vector<Given>& given) {
    auto collection = std::make_unique<CObjectCollection<CSynonym>>();
    for (const Given& item : given) {
        auto* s = new CSynonym(Cp1251(item.word).c_str());
        std::vector<std::string> labels;
        for (const std::string& label : item.labels)
            labels.push_back(Cp1251(label));
        std::vector<const char*> texts;
        for (const std::string& label : labels)
            texts.push_back(label.c_str());
        s->SetLabels(texts.data(), static_cast<int32_t>(texts.size()));
        s->group = item.group;
        const std::string flags = item.flags;
        s->head = flags.find('h') != std::string::npos;
        s->antonym = s->antonym || flags.find('a') != std::string::npos;
        s->related = s->related || flags.find('r') != std::string::npos;
        s->firstForm = flags.find('f') != std::string::npos;
        const auto info = Info(item.partOfSpeech);
        std::memcpy(s->info, info.data(), 16);
        collection->Add(s, false);
    }
    return collection;
}

int32_t Heads(const CObjectCollection<CSynonym>& collection) {
    int32_t heads = 0;
    for (int32_t i = 0; i < collection.GetCount(); ++i)
        heads += collection.GetAt(i)->head ? 1 : 0;
    return heads;
}

// Items of a conversion as "text/code".
std::vector<std::string> Convert(CObjectCollection<CSynonym>& collection, const char* word,
                                 int32_t mode, int32_t selector, HostResult&& host = HostResult()) {
    CSynonymsConverter converter(&collection, Heads(collection), Cp1251(word).c_str(), nullptr);
    EXPECT_TRUE(converter.Convert(mode, &host.record, selector));
    std::vector<std::string> items;
    const std::vector<std::string> texts = host.Items();
    for (size_t i = 0; i < texts.size(); ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "/%X", host.codeArray[i]);
        items.push_back(texts[i] + code);
    }
    return items;
}

TEST(Converter, RelationAndPartOfSpeechCodes) {
    const struct {
        std::vector<std::string> labels;
        bool antonym;
        uint32_t code;
    } relations[] = {
        {{}, false, 0x80},
        {{"разг."}, false, 0x85},
        {{"уст.", "груб."}, false, 0x86}, // the first label that matches
        {{"груб. уст."}, false, 0x87},    // the first abbreviation in table order
        {{"прост."}, false, 0x84},
        {{"шутл."}, false, 0x85},
        {{"книжн."}, false, 0x80},
        {{"разг."}, true, 0x82},
    };
    for (const auto& c : relations) {
        auto collection = Make({{"слово", 0, c.antonym ? "a" : "", c.labels}});
        SCOPED_TRACE(::testing::PrintToString(c.labels));
        EXPECT_EQ(CSynonymsConverter::RelationCode(*collection->GetAt(0)), c.code);
    }
    const struct {
        int32_t a, b;
        uint32_t code;
    } parts[] = {{0, 0, 3}, {0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 4},  {4, 1, 5},  {5, 1, 0},
                 {6, 1, 7}, {7, 1, 6}, {8, 1, 3}, {9, 1, 3}, {10, 1, 3}, {-1, 1, 3}, {-5, 0, 3}};
    for (const auto& c : parts) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
        EXPECT_EQ(CSynonymsConverter::PartOfSpeechCode(Info(c.a, c.b).data()), c.code);
    }
}

// дом: a meaning headed by дом itself, one headed by жилище, antonyms, related words.
std::vector<Given> House() {
    return {
        {"дом", 0, "hf"},
        {"здание", 0, "f"},
        {"изба", 0, ""},
        {"хата", 0, "f", {"разг."}},
        {"жилище", 1, "hf", {}, 0},
        {"кров", 1, "f", {"уст."}},
        {"дом", 2, "haf"},
        {"пустырь", 2, "af"},
        {"дом", 3, "ha"},
        {"пустырь", 3, "a"},
        {"улица", 3, "a"},
        {"комната", 4, "hr"},
        {"крыша", 4, "r"},
        {"дом", 4, "r"},
    };
}

TEST(Converter, MeaningsTakeCaptionsOtherThanTheWordAndEndWithTheSpecialItems) {
    auto collection = Make(House());
    // The first meaning's head is дом itself: its caption is the first other first form.
    // The antonyms item is the last antonym head's word, the related item the first related
    // word.
    EXPECT_EQ(Convert(*collection, "дом", 0, 0),
              (std::vector<std::string>{"здание/0", "жилище/0", "дом/40", "комната/41"}));
    // Mode 1: the meaning's group without its caption, the word and antonyms; the antonyms
    // without the word and repeats; the related words without the word.
    EXPECT_EQ(Convert(*collection, "дом", 1, 0), (std::vector<std::string>{"изба/80", "хата/85"}));
    EXPECT_EQ(Convert(*collection, "дом", 1, 1), (std::vector<std::string>{"кров/86"}));
    EXPECT_EQ(Convert(*collection, "дом", 1, 2),
              (std::vector<std::string>{"пустырь/82", "улица/82"}));
    EXPECT_EQ(Convert(*collection, "дом", 1, 3),
              (std::vector<std::string>{"комната/80", "крыша/80"}));
    // A selector past the meanings takes the last head's group: here the related words', which
    // a meaning's list never holds.
    EXPECT_EQ(Convert(*collection, "дом", 1, 9), (std::vector<std::string>{}));
}

TEST(Converter, TwoMeaningsOfOneCaptionAndAHeadWithoutAnotherFirstForm) {
    // The later meaning of the same caption takes another one from its own group.
    auto same =
        Make({{"жилище", 0, "hf"}, {"кров", 0, "f"}, {"жилище", 1, "hf"}, {"обиталище", 1, "f"}});
    EXPECT_EQ(Convert(*same, "дом", 0, 0), (std::vector<std::string>{"жилище/0", "обиталище/0"}));
    // Only the word itself has a first form: it stays the caption.
    auto alone = Make({{"дом", 0, "hf", {}, 2}, {"изба", 0, ""}});
    EXPECT_EQ(Convert(*alone, "дом", 0, 0), (std::vector<std::string>{"дом/2"}));
    // No meanings: nothing is produced.
    auto none = Make({{"изба", 0, ""}});
    CSynonymsConverter converter(none.get(), 0, "x", nullptr);
    HostResult host;
    EXPECT_FALSE(converter.Convert(0, &host.record, 0));
    EXPECT_EQ(host.record.itemCount, 0);
}

TEST(Converter, SeparatorsInAWordGiveItemsOfItsCode) {
    auto collection =
        Make({{"дом", 0, "hf"}, {"кров,очаг!угол", 0, "", {"уст."}}, {"изба", 0, ""}});
    EXPECT_EQ(Convert(*collection, "дом", 1, 0),
              (std::vector<std::string>{"кров/86", "очаг/86", "угол/86", "изба/80"}));
}

TEST(Converter, ItemsThatDoNotFitAreLeftOutFromTheEndAlikeInBothModes) {
    std::vector<Given> given;
    const char* heads[] = {"альфа", "бета", "гамма", "дельта"};
    for (int32_t g = 0; g < 4; ++g) {
        given.push_back({heads[g], g, "hf"});
        given.push_back({"синоним", g, "f"});
    }
    given.push_back({"противник", 4, "ha"});
    auto collection = Make(given);
    // Three codes: the fourth meaning and the antonyms item are left out.
    EXPECT_EQ(Convert(*collection, "x", 0, 0, HostResult(1061, 3)),
              (std::vector<std::string>{"альфа/0", "бета/0", "гамма/0"}));
    // Mode 1 with the same host: the selector the host could not see names no special item.
    EXPECT_EQ(Convert(*collection, "x", 1, 2, HostResult(1061, 3)),
              (std::vector<std::string>{"синоним/80"}));
    // The host's text: "альфа" and "бета" with terminators fill 11 of 12 characters.
    HostResult small(12, 128);
    EXPECT_EQ(Convert(*collection, "x", 0, 0, std::move(small)),
              (std::vector<std::string>{"альфа/0", "бета/0"}));
    // The list text keeps at most 1,023 characters.
    std::vector<Given> many = {{"x", 0, "hf"}};
    const std::string word(100, 'w');
    for (int32_t i = 0; i < 20; ++i)
        many.push_back({word.c_str(), 0, ""});
    auto longList = Make(many);
    HostResult host(4000, 128);
    const auto items = Convert(*longList, "y", 1, 0, std::move(host));
    EXPECT_EQ(items.size(), 10u); // 10 × 101 characters and the terminator fit 1,024
}

} // namespace
