// Fuzz target of the teach engine's word requests: random texts, positions, counts and slot ids
// (entry notation included, as "$" comes up) through the analysis, every Check mode and the
// readings with their filter and texts, and random ":" records and paths through OpenUdr, over a
// small dictionary the converter writes. Nothing may crash, the analysis must stay within its
// records, and every reference must be back when the engine goes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/teach/teachobject.h"
#include "engines/teach/teachwordset.h"
#include "fuzz/fuzz_check.h"
#include "store/writers/lexwriter.h"
#include "store/writers/trigramwriter.h"
#include "tools/lexbuild/allocator.h"
#include "tools/lexbuild/lexout.h"
#include "tools/lexbuild/mapping.h"

namespace {

using namespace velt::lexbuild;

// Forms are given in the slot order of the group, and the lemma is read from slot 0 after the
// resize, so the list has to start with the dictionary form. Each form goes through RusInternal
// before it is stored.
MappedArticle Article(int group, const std::vector<std::u16string>& forms) {
    MappedArticle article;
    article.group = group;
    for (const std::u16string& form : forms)
        article.forms.push_back(velt::test::RusInternal(form));
    // A list shorter than the group's number of forms is filled up with empty strings, and a
    // longer one would be cut, so every article has exactly FormCount(group) slots.
    article.forms.resize(static_cast<size_t>(FormCount(group)));
    article.lemma = article.forms[0];
    return article;
}

// A dictionary of a few nouns, verbs and adverbs, written once.
std::string Dictionary() {
    // The path doubles as the mark that the build is done: it is set only after the file is saved,
    // so a failed build returns an empty string and the next call tries again.
    static std::string path;
    if (!path.empty()) return path;
    const std::string folder =
        (std::filesystem::temp_directory_path() / "teachrequest_fuzz").string();
    std::filesystem::create_directories(folder);
    LexInput input;
    // One table pointer per group, indexed by the group constant. Groups without articles here
    // keep nullptr.
    input.tables.assign(static_cast<size_t>(kGroupCount), nullptr);
    Allocator nouns(kNoun), imperfective(kImperfective), perfective(kPerfective);
    nouns.Add(Article(kNoun, {u"стол", u"стола", u"столу", u"стол", u"столом", u"столе", u"столы",
                              u"столов", u"столам", u"столы", u"столами", u"столах"}));
    // The two empty strings hold slots 11 and 12 open, so that the forms behind them keep their
    // places: with the stem "реш", slot 0 is "решить", slot 10 "решили" and slot 13 "решив".
    const auto verb = [](int group, const std::u16string& s) {
        return Article(group, {s + u"ить", s + u"у", s + u"ишь", s + u"ит", s + u"им", s + u"ите",
                               s + u"ят", s + u"ил", s + u"ила", s + u"ило", s + u"или", u"", u"",
                               s + u"ив", s + u"ивши", s + u"ь", s + u"ьте"});
    };
    imperfective.Add(verb(kImperfective, u"говор"));
    perfective.Add(verb(kPerfective, u"реш"));
    std::string error;
    // Run has to succeed on an allocator before its articles and tables are taken.
    for (Allocator* group : {&nouns, &imperfective, &perfective}) {
        if (!group->Run(&error)) return {};
        const std::vector<_VELT_Article> articles = GroupArticles(*group);
        input.articles.insert(input.articles.end(), articles.begin(), articles.end());
    }
    // The input keeps addresses of tables inside the three allocators, so these must stay alive
    // until BuildLex has returned.
    input.tables[static_cast<size_t>(kNoun)] = &nouns.Tables();
    input.tables[static_cast<size_t>(kImperfective)] = &imperfective.Tables();
    input.tables[static_cast<size_t>(kPerfective)] = &perfective.Tables();
    // The adverb does not change its form, so it needs no allocator and no table and goes in as a
    // ready article.
    input.articles.push_back(
        VocArticle(velt::test::RusInternal(u"там"), {InvariableClass(kAdverb)}));
    velt::test::Bytes image;
    if (!BuildLex(input, folder + "/fixture", &image, &error)) return {};
    const std::string lex = folder + "/fixture.lex";
    if (!velt::test::SaveBytes(lex, image)) return {};
    path = lex;
    return path;
}

} // namespace

// All choices are drawn from one reader in the order of the code, so adding, dropping or moving a
// read changes what a saved input means from there on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("teachrequest_fuzz", data, size);
    const std::string lex = Dictionary();
    FUZZ_CHECK(!lex.empty());
    // Counted after the dictionary is built and before the engine is made, so the comparison at
    // the end covers just what this input creates.
    const int32_t live = VeltLiveReferences();
    fuzzcheck::Reader in{data, size};
    {
        CVELT_ITeach* engine = nullptr;
        FUZZ_CHECK(CreateTeachEngine(nullptr, &engine, 0x0419, 0, nullptr) == VELT_OK);
        uint8_t special[10] = {};
        // An even byte leaves the place 0 and uses one byte of input, an odd one takes the next
        // byte as the value: 3 then 0x41 gives 0x41.
        for (uint8_t& b : special)
            b = in.Byte() & 1 ? in.Byte() : 0;
        FUZZ_CHECK(engine->Init(0, special) == 0);
        uint16_t langId = 0x0419;
        uint32_t mainId = 0;
        // The id left in mainId goes into the request below, so that some lookups name the
        // dictionary that is really open.
        FUZZ_CHECK(engine->OpenMdr(lex.c_str(), &langId, &mainId) == 0);
        // AnalyseWordRequest is called with the concrete class. The pointer adds no reference and
        // is valid only until the engine is released.
        CVELT_Teach* object = static_cast<CVELT_Teach*>(engine);

        // A user reference: a path, or a ":" record with a descriptor of any size and type.
        const uint8_t kind = in.Byte();
        // Bit 0 of kind passes the record instead of the path, bit 1 gives the descriptor a path
        // and bit 2 links the descriptor to the record. Kind 5 is thus a record whose descriptor
        // has a null path.
        const std::string userPath = lex + ".user";
        velt::tagVocDescriptor descriptor = {};
        descriptor.size = in.Byte();
        descriptor.path = (kind & 2) ? userPath.c_str() : nullptr;
        descriptor.type = in.Byte() % 4;
        // OpenUdr takes both kinds of reference through one untyped pointer, so the colon has to
        // be the first byte. The zeros after it end the text if the record is read as a string.
        struct {
            char colon[4] = {':', 0, 0, 0};
            uint32_t reserved = 0;
            const velt::tagVocDescriptor* d = nullptr;
        } record;
        record.d = (kind & 4) ? &descriptor : nullptr;
        uint32_t userId = in.Byte() % 12;
        (void)engine->OpenUdr((kind & 1) ? static_cast<const void*>(&record) : userPath.c_str(),
                              &userId, 0);

        // The request.
        const uint16_t textLength = in.Byte() % 100;
        // One byte more than the length keeps the text terminated even at 99 characters, while
        // zeros from the input may still come up inside it.
        std::vector<char> text(textLength + 1, 0);
        for (uint16_t i = 0; i < textLength; ++i)
            text[i] = static_cast<char>(in.Byte());
        // Each list mixes a small id, the id of the dictionary opened above and any byte, so known
        // and unknown slots meet in one request.
        uint32_t mains[3] = {in.Byte() % 8u, mainId, in.Byte()};
        uint32_t users[3] = {in.Byte() % 12u, userId, in.Byte()};
        // The two values taken modulo 4 stay within 0 to 3, the number of ids each list holds. The
        // braces fix the order in which the input bytes are read.
        tagTeachWordRequest request = {text.data(),
                                       textLength,
                                       in.Byte(),
                                       in.Byte(),
                                       static_cast<uint16_t>(in.Byte() % 4),
                                       static_cast<uint16_t>(in.Byte() % 4),
                                       mains,
                                       users};
        tagTeachWordAnalysis analysis;
        tagTeachDicEntry entries[4];
        // Goes in as the room in entries and comes back as the number used, which may not be
        // larger.
        uint64_t count = 4;
        const tagVELTErrorCode analysed =
            AnalyseWordRequest(object, &request, &analysis, entries, &count);
        if (analysed == VELT_OK) {
            FUZZ_CHECK(count <= 4);
            // The search is bounded by the array, so a missing terminator is found without reading
            // past the end.
            FUZZ_CHECK(std::memchr(analysis.word, 0, sizeof analysis.word) != nullptr);
            FUZZ_CHECK(std::memchr(analysis.token, 0, sizeof analysis.token) != nullptr);
            uint16_t start = 0, length = 0;
            (void)MapVisibleRange(&analysis, in.Byte(), in.Byte() % 70, in.Byte() % 70, &start,
                                  &length);
        }
        char buffer[80] = {};
        // The capacity runs from 0 to 79, so a mode may get no room at all, and the buffer keeps
        // what the mode before it wrote.
        for (uint32_t mode = 0; mode <= 5; ++mode) {
            tagTeachWordInfo info = {};
            info.buffer = buffer;
            info.capacity = static_cast<uint16_t>(in.Byte() % sizeof buffer);
            (void)engine->Check(mode, &request, &info);
            FUZZ_CHECK(info.length <= sizeof buffer);
        }
        uint16_t readings = 0;
        // ExplainWord comes first because its count of readings sizes the item mask and bounds the
        // item index below.
        if (engine->ExplainWord(0, &request, &readings, 0) == 0 && readings > 0) {
            tagTeachWordQuery query = {};
            // The index may be one past the last reading: with 2 readings it is 0, 1 or 2.
            query.itemIndex = static_cast<uint16_t>(in.Byte() % (readings + 1));
            query.subclass = in.Byte() & 1 ? 0xFFFF : in.Byte();
            query.node = in.Byte() % 40;
            query.caseMode = in.Byte() % 7;
            // The filter gets its masks as bare pointers, so the sizes here must match what it
            // writes: one byte per reading, one per node and 256 positions.
            std::vector<uint8_t> items(readings, 1), nodes(kTeachNodeCapacity), positions(256);
            tagTeachFilterResult result = {};
            result.itemMask = items.data();
            result.nodeMask = nodes.data();
            result.positionMask = positions.data();
            (void)engine->Filtrate(&query, &result, 0);
            const uint32_t codes[] = {0, 3, 1024, 1025, 1026, 1027, 1028, 2048, 2049, 2050, 2051};
            for (uint32_t code : codes) {
                // Each code gets a new block of exactly 1 to 200 bytes, so a write past the stated
                // capacity leaves the allocation and does not land in spare room.
                std::vector<char> out(in.Byte() % 200 + 1);
                tagTeachWordInfo info = {};
                info.buffer = out.data();
                info.capacity = static_cast<uint16_t>(out.size());
                (void)engine->GetWordInfo(code, &query, &info);
                FUZZ_CHECK(info.length <= out.size());
            }
        }
        // Zero means that this was the last reference, so nothing the requests made may still hold
        // the engine.
        FUZZ_CHECK(engine->Release() == 0);
    }
    // Removed after the engine has let go of it, so that a user dictionary made by one input is
    // not there for the next.
    std::remove((lex + ".user").c_str());
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
