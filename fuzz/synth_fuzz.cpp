// Fuzz target of the candidate synthesis: random words (1 to 70 bytes of Cyrillic letters in
// both cases, Latin letters, digits, hyphens and the marks of the entry notation) through
// ExplainWord mode 1, then random queries and masks through Filtrate and GetWordInfo, over a
// small Russian dictionary with its inverse vocabulary and class alternatives. Nothing may
// crash, a set never holds more than 1024 items, outputs stay in their buffers and every
// reference is back when the engine goes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/teach/teachobject.h"
#include "engines/teach/teachwordset.h"
#include "fuzz/fuzz_check.h"
#include "store/writers/ruslex.h"

namespace {

using velt::test::RusText;

// Builds a small lexicon once, then drives a new teach engine over it for each input. WordByte
// shapes the input bytes into a word, ExplainWord makes the candidate set, and four rounds of
// queries put that set through Filtrate and GetWordInfo. The count from ExplainWord sizes the
// masks and bounds the indices of those rounds, so they run only after it succeeds. Row and the
// entries pass their UTF-8 literals through RusText, so the lexicon and the words share code page
// 1251.
std::vector<std::string> Row(std::initializer_list<const char*> utf8) {
    std::vector<std::string> row;
    for (const char* text : utf8)
        row.push_back(RusText(text));
    return row;
}

// Nouns with a fleeting vowel row ("о*" in the nominative), adjectives and verbs, and class
// alternatives with weights, genders and letter sets for every class in use.
std::string Dictionary() {
    static std::string path;
    // The path is kept only after a successful save, so a filled one means the lexicon is ready
    // and later inputs skip the build.
    if (!path.empty()) return path;
    const std::string folder = (std::filesystem::temp_directory_path() / "synth_fuzz").string();
    std::filesystem::create_directories(folder);
    std::vector<velt::test::RusLexGroup> groups = velt::test::RusGroupRanges();
    // Every group starts without endings; the calls of tables below replace that flag for groups
    // 0, 1 and 16 alone.
    for (velt::test::RusLexGroup& group : groups)
        group.flags = VELT_GF_NO_ENDINGS;
    auto tables = [&](size_t g, std::vector<std::vector<std::string>> rows,
                      std::vector<std::string> alternations,
                      std::vector<std::vector<uint8_t>> alternationRows) {
        groups[g].flags = g == 0 ? 1 : 0;
        groups[g].entry = velt::test::MorfEntryDesc();
        groups[g].entry.endings = std::move(rows);
        groups[g].entry.alternations = std::move(alternations);
        groups[g].entry.alternationRows = std::move(alternationRows);
    };
    // Each number is an index into the alternations given with the table: 1 is "о*" and 2 is "*".
    // Positions 0 and 3 are the ones where the second ending row is empty, so the vowel goes with
    // the forms that have no ending. The row needs 12 numbers, one for each ending.
    std::vector<uint8_t> fleeting(12, 2);
    fleeting[0] = fleeting[3] = 1;
    tables(0,
           {Row({"а", "ы", "е", "у", "ой", "е", "ы", "", "ам", "ами", "ах", "ы"}),
            Row({"", "а", "у", "", "ом", "е", "ы", "ов", "ам", "ами", "ах", "ы"})},
           {"", RusText("о*"), "*"}, {std::vector<uint8_t>(12, 0), fleeting});
    tables(1,
           {Row({"ый", "ого", "ому", "ым", "ом", "ая", "ой", "ую", "ое", "ые", "ых", "ым", "ыми",
                 "-", "а", "о", "ы", "ее"})},
           {""}, {std::vector<uint8_t>(18, 0)});
    tables(16,
           {Row({"ть", "ю", "ешь", "ет", "ем", "ете", "ют", "я", "в", "вши", "л", "ла", "ло", "ли",
                 "й", "-"})},
           {""}, {std::vector<uint8_t>(16, 0)});
    velt::test::RusLexBuilder builder;
    builder.SetGroups(groups);
    // The first number of a noun picks its ending row in group 0: рук and ног take row 0 with "а",
    // while стол, сон and лоб take row 1 with the empty ending.
    const struct {
        const char* word;
        std::vector<int16_t> classes;
    } entries[] = {{"рук", {0, 0, 0}},     {"ног", {0, 0, 0}},    {"стол", {1, 0, 0}},
                   {"сон", {1, 1, 0}},     {"лоб", {1, 1, 0}},    {"нов", {300, 0, 0}},
                   {"красн", {300, 0, 0}}, {"чита", {600, 0, 0}}, {"дела", {600, 0, 0}},
                   {"там", {502}}};
    for (const auto& e : entries)
        builder.AddEntry(RusText(e.word), e.classes);
    builder.inverse = true;
    builder.common = {velt::test::LexArticle(RusText("и"), {503})};
    velt::test::ClsAltWriter clsalt;
    auto record = [](uint8_t variant, uint16_t weight, uint8_t marks, const char* letters) {
        velt::test::ClsAltRecordDesc r;
        r.variantKey = variant;
        r.value = weight;
        r.value7 = marks;
        const std::string text = RusText(letters);
        r.data.assign(text.begin(), text.end());
        // The letters end with an explicit zero, which assign does not copy from the string: "кг"
        // becomes three bytes.
        r.data.push_back(0);
        return r;
    };
    for (size_t g = 0; g < groups.size(); ++g) {
        // A group with tables gets one class description for each ending row, so group 0 has the
        // two that are filled below. Other groups go by their class count, at most 255. Classes
        // without records are still added.
        const size_t rows = groups[g].entry.tables ? groups[g].entry.endings.size()
                                                   : std::min<size_t>(groups[g].classCount, 255);
        std::vector<velt::test::ClsAltClassDesc> classes(rows);
        if (g == 0) {
            classes[0].records = {record(0, 20, 2, "кг")};
            classes[1].records = {record(0, 20, 1, "л"), record(1, 5, 1, "!лс")};
        } else if (g == 1) {
            classes[0].records = {record(0, 30, 0, "вн")};
        } else if (g == 4) {
            classes[0].records = {record(0, 0, 0, "!")};
        } else if (g == 16) {
            classes[0].records = {record(0, 40, 0, "а")};
        }
        clsalt.AddGroup(static_cast<uint16_t>(groups[g].firstClass), classes);
    }
    builder.clsAlt = clsalt;
    builder.trigrams = velt::test::GramSection::Empty(velt::test::kRusLangId,
                                                      RusText("абвгдежзийклмнопрстуфхцчшщъыьэюя-"));
    const std::string lex = folder + "/synth.lex";
    if (builder.Save(lex) != VELT_OK) return {};
    path = lex;
    return path;
}

// The bytes of a word: Cyrillic small and capital letters (code page 1251) most of the time,
// then Latin letters, digits and marks.
char WordByte(uint8_t b) {
    static const char kMarks[] = "-$ .&0123456789'";
    // The top three bits choose the kind and the low bits the character: 0x41 gives kind 2 and
    // 0xE1, "б", while 0x61 gives kind 3 and 0xC1, "Б". Kind 7 keeps the byte, 0xE0 to 0xFF, which
    // is again a small Cyrillic letter. No kind yields a zero byte, so the word cannot end early
    // as a C string.
    switch (b >> 5) {
    case 0:
    case 1:
    case 2:
        return static_cast<char>(0xE0 | (b & 0x1F)); // а-я
    case 3:
    case 4:
        return static_cast<char>(0xC0 | (b & 0x1F)); // А-Я
    case 5:
        // The 32 values wrap round the 26 letters: 0xBA has low bits 26 and gives "a" again.
        return static_cast<char>('a' + (b & 0x1F) % 26);
    case 6:
        // Four bits cover exactly the 16 marks and never reach the terminating zero.
        return kMarks[b & 0x0F];
    default:
        return static_cast<char>(b);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("synth_fuzz", data, size);
    const std::string lex = Dictionary();
    FUZZ_CHECK(!lex.empty());
    // Counted after the lexicon is built and before the engine exists, so the comparison at the
    // end covers only what this input's engine took.
    const int32_t live = VeltLiveReferences();
    fuzzcheck::Reader in{data, size};
    {
        CVELT_ITeach* engine = nullptr;
        FUZZ_CHECK(CreateTeachEngine(nullptr, &engine, 0x0419, 0, nullptr) == VELT_OK);
        const uint8_t special[10] = {};
        FUZZ_CHECK(engine->Init(0, special) == 0);
        uint16_t langId = 0x0419;
        uint32_t mainId = 0;
        FUZZ_CHECK(engine->OpenMdr(lex.c_str(), &langId, &mainId) == 0);

        const size_t length = in.Byte() % 70 + 1;
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text.push_back(WordByte(in.Byte()));
        tagTeachWordRequest request = {text.c_str(),
                                       static_cast<uint16_t>(text.size()),
                                       0,
                                       static_cast<uint16_t>(text.size()),
                                       1,
                                       0,
                                       &mainId,
                                       nullptr};
        uint16_t count = 0;
        const uint16_t explained = engine->ExplainWord(1, &request, &count, 0);
        FUZZ_CHECK(count <= kTeachSetCapacity);
        if (explained == 0) {
            for (int round = 0; round < 4; ++round) {
                tagTeachWordQuery query = {};
                // The index is either 0xFFFF or a number that may lie just past the set: with 3
                // items it runs from 0 to 4, and 3 and 4 name no item.
                query.itemIndex =
                    in.Byte() & 1 ? 0xFFFF : static_cast<uint16_t>(in.Byte() % (count + 2));
                query.subclass = in.Byte() & 1 ? 0xFFFF : static_cast<uint16_t>(in.Byte() | 0xFF00);
                query.node = in.Byte() % 40;
                query.caseMode = in.Byte() % 7;
                query.minimumLevel = in.Byte() % 4;
                query.dictionaryBit = in.Byte() % 3;
                std::vector<uint8_t> input(count + 1), positions(256);
                for (uint8_t& b : input)
                    b = in.Byte() & 1;
                // The mask bytes are drawn from the input even when the query goes without a mask.
                query.inputMask = in.Byte() & 1 ? input.data() : nullptr;
                // The 9 is a guard value. With 3 items the mask has 4 bytes, and the last must
                // still be 9 after Filtrate, whatever it answers.
                std::vector<uint8_t> items(count + 1, 9), nodes(kTeachNodeCapacity, 9),
                    outPositions(256, 9);
                tagTeachFilterResult result = {};
                result.itemMask = items.data();
                result.nodeMask = nodes.data();
                result.positionMask = outPositions.data();
                // 0xFFFF is accepted as a best index that names no item; any other value must lie
                // inside the set.
                if (engine->Filtrate(&query, &result, 0) == 0 && result.bestIndex != 0xFFFF)
                    FUZZ_CHECK(result.bestIndex < count);
                FUZZ_CHECK(items[count] == 9); // nothing written past the items
                const uint32_t codes[] = {0,    5,    1024, 1025, 1026, 1027,
                                          1028, 2048, 2049, 2050, 2051};
                for (uint32_t code : codes) {
                    // Each code gets its own buffer of 1 to 250 bytes, with the capacity set to
                    // match, so short buffers are tried as well. The length is checked even if the
                    // call refuses, which is why info starts zeroed.
                    std::vector<char> out(in.Byte() % 250 + 1);
                    tagTeachWordInfo info = {};
                    info.buffer = out.data();
                    info.capacity = static_cast<uint16_t>(out.size());
                    (void)engine->GetWordInfo(code, &query, &info);
                    FUZZ_CHECK(info.length <= out.size());
                }
            }
        }
        // Release has to return 0, meaning no other reference holds the engine, before the live
        // count is compared.
        FUZZ_CHECK(engine->Release() == 0);
    }
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
