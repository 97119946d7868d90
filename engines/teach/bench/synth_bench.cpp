// The candidate synthesis over the real Russian dictionary (VELT_RU_LEX, or build/data/ru.lex):
// per word, ExplainWord mode 1 and a Filtrate that also fills the node mask (as the add-word
// dialog starts), for the ten new words of the teach table and 500 unknown words made from a
// Russian text; the median and the largest time per word and the process's peak memory.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/teach/teachobject.h"
#include "engines/teach/teachwordset.h"
#include "testsupport/newwords.h"
#include "store/writers/ruslex.h"

namespace {

std::string LexPath() {
    if (const char* path = std::getenv("VELT_RU_LEX")) return path;
    return VELT_RU_LEX_DEFAULT;
}

// Lower case, without punctuation, words parted by spaces alone, because UnknownWords splits at
// nothing else. Each literal but the last ends in a space, or two words would run together.
const char kText[] =
    "в начале зимы мы читали старые письма и говорили о том что стали другими людьми большой "
    "стол стоял у окна на нём лежали книги газеты и новые журналы которые приносил отец каждое "
    "утро когда шёл снег дети выбегали во двор и строили крепость из снега а потом долго сидели "
    "у печки и слушали рассказы бабушки о далёких странах морях и городах где никто из них "
    "никогда не бывал но куда каждый мечтал однажды поехать летом мы уезжали в деревню ловили "
    "рыбу собирали грибы и ягоды купались в реке и возвращались домой загорелыми и весёлыми";

// Holds the engine's reference and gives it up in the destructor, on main's early return as well.
// It should not be copied, since each copy would release the same pointer.
struct Engine {
    CVELT_ITeach* engine = nullptr;
    uint32_t mainId = 0;
    ~Engine() {
        if (engine) engine->Release();
    }
    // An unchecked cast: it holds only while the engine made by CreateTeachEngine is a
    // CVELT_Teach.
    CVELT_Teach* object() const { return static_cast<CVELT_Teach*>(engine); }
    // Goes from UTF-8 through the engine's internal text to its external characters. The buffer is
    // zeroed and its size is passed along, so a word has to fit in 128 bytes with its terminator.
    std::string External(const std::string& utf8) const {
        char out[128] = {};
        object()->Chars()->FromInternalText(velt::test::RusText(utf8).c_str(), out, sizeof out);
        return out;
    }
    // Points into the word and at this object's mainId, so both must stay alive while the request
    // is in use.
    tagTeachWordRequest Request(const std::string& word) {
        return {word.c_str(),
                static_cast<uint16_t>(word.size()),
                0,
                static_cast<uint16_t>(word.size()),
                1,
                0,
                &mainId,
                nullptr};
    }
    bool Unknown(const std::string& word) {
        const tagTeachWordRequest request = Request(word);
        char buffer[64] = {};
        tagTeachWordInfo info = {};
        info.buffer = buffer;
        info.capacity = sizeof buffer;
        // A failed Check counts as not unknown, so the word is left out rather than timed.
        return engine->Check(0, &request, &info) == 0 && info.status == 1;
    }
};

// New-looking words: each text word with a suffix or prefix of new vocabulary, kept when the
// dictionary does not know it.
std::vector<std::string> UnknownWords(Engine& e, size_t wanted) {
    std::vector<std::string> words, text;
    std::string word;
    // The terminating zero is handled like a space before the loop ends, so the last word is kept.
    for (const char* p = kText;; ++p) {
        if (*p == ' ' || *p == 0) {
            if (!word.empty()) text.push_back(word);
            word.clear();
            if (*p == 0) break;
        } else {
            word += *p;
        }
    }
    const char* const kSuffixes[] = {"инг", "ить", "ер", "нуть", "овый", "ка", "ство", "изм"};
    const char* const kPrefixes[] = {"гипер", "мега", "крипто", "нейро"};
    // Rounds 0 to 7 add a suffix and rounds 8 to 11 a prefix: "стол" gives "столинг" in round 0
    // and "гиперстол" in round 8. If all twelve run out first, fewer words than wanted come back.
    for (size_t round = 0; words.size() < wanted && round < 12; ++round) {
        for (const std::string& w : text) {
            if (words.size() >= wanted) break;
            const std::string made = round < 8 ? w + kSuffixes[round] : kPrefixes[round - 8] + w;
            const std::string external = e.External(made);
            // Stored as converted for the engine, so main passes these words on without External.
            // Repeats in the text are not removed.
            if (e.Unknown(external)) words.push_back(external);
        }
    }
    return words;
}

// The time covers building the set, allocating the masks and filtering. A failed ExplainWord is
// reported on stderr, but its time still counts.
double Milliseconds(Engine& e, const std::string& word, uint16_t node) {
    const auto start = std::chrono::steady_clock::now();
    const tagTeachWordRequest request = e.Request(word);
    uint16_t count = 0;
    if (e.engine->ExplainWord(1, &request, &count, 0) != 0)
        std::fprintf(stderr, "explain failed\n");
    // One item more than the count, so the mask has storage even for an empty set. The sum is an
    // int, so a count of 65535 does not wrap to 0.
    std::vector<uint8_t> items(count + 1), nodes(kTeachNodeCapacity);
    tagTeachWordQuery query = {};
    query.itemIndex = 0xFFFF;
    query.subclass = 0xFFFF;
    query.node = node;
    tagTeachFilterResult result = {};
    result.itemMask = items.data();
    result.nodeMask = nodes.data();
    (void)e.engine->Filtrate(&query, &result, 0);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Takes a copy because it sorts. There must be at least one time, as the median and the maximum
// are read without a check; for an even number the median is the upper of the middle two.
void Report(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-28s %4zu words: median %7.2f ms, max %7.2f ms\n", name, times.size(),
                times[times.size() / 2], times.back());
}

} // namespace

int main() {
    // A dictionary that has not been built is no failure and returns 0; one that exists but does
    // not open returns 1.
    if (!std::filesystem::exists(LexPath())) {
        std::printf("ru.lex is not built (./build.sh dict)\n");
        return 0;
    }
    Engine e;
    const uint8_t special[10] = {};
    uint16_t langId = 0x0419;
    if (CreateTeachEngine(nullptr, &e.engine, 0x0419, 0, nullptr) != VELT_OK ||
        e.engine->Init(0, special) != 0 ||
        e.engine->OpenMdr(LexPath().c_str(), &langId, &e.mainId) != 0) {
        std::fprintf(stderr, "cannot open %s\n", LexPath().c_str());
        return 1;
    }
    std::vector<double> table;
    // All five passes are kept as separate times, the first one included, so a slow first call can
    // show up as the maximum.
    for (int repeat = 0; repeat < 5; ++repeat)
        for (const velt::test::TaughtWord& row : velt::test::RussianTable())
            table.push_back(Milliseconds(e, e.External(row.taught), row.node));
    Report("teach table (x5)", table);
    // The words are chosen before any of them is timed, so the Check calls stay out of the
    // figures.
    const std::vector<std::string> unknown = UnknownWords(e, 500);
    std::vector<double> text;
    for (const std::string& word : unknown)
        text.push_back(Milliseconds(e, word, 0));
    Report("unknown words of a text", text);
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, hence the division by 1024. It is the peak of the whole
    // process, with the dictionary's loading in it.
    std::printf("peak memory %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
