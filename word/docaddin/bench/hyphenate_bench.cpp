// Words per second of the hyphenate command under Wine, over the same 100,000 words of real
// Russian text (tools/velthost/sample/ru-sample.txt repeated): through the Word road (the document
// walk over the Word stand-in, with syllabru.dll through the hyphenator proxy), through
// docaddin.wll's HyphenateSingleWord (syllabru.dll beside the library), and, as the anchor,
// syllabru's HyphCheck called directly. Run by hand:
//     docaddin_hyphenate_bench.exe [words]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/cp1251text.h"
#include "testsupport/wordstand/wordhost.h"
#include "testsupport/wordstand/wordstand.h"
#include "word/api/hyphenator_iface.h"
#include "word/docaddin/hyphdocument.h"
#include "word/hyphproxies.h"
#include "word/layer/wordbasicobject.h"

namespace {

size_t kWords = 100000; // or the first argument

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Binary mode hands on the bytes as they are stored, so no line end is translated before MakeText
// sees it.
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Letters of code page 1251: 0xC0 to 0xFF are А to я, and 0xA8 and 0xB8 are Ё and ё, which lie
// outside that run. The hyphen counts as a letter, so "кто-то" stays one word. The cast is needed
// because a signed char would make 0xC0 negative and fail the comparison.
bool IsLetter1251(char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return b >= 0xC0 || b == 0xA8 || b == 0xB8 || ch == '-';
}

// The sample's paragraphs repeated until they hold kWords words; the words as a host cuts them.
void MakeText(std::string* text, std::vector<std::string>* words) {
    const std::string sample = velt::test::Cp1251(ReadFile(VELT_RU_SAMPLE));
    while (words->size() < kWords) {
        std::string word;
        for (char ch : sample) {
            if (words->size() >= kWords) break;
            if (IsLetter1251(ch)) {
                word += ch;
                continue;
            }
            // A word enters the text and the list together, when the first non-letter after it
            // arrives, so the two stay in step. Letters still open at the end of the sample go
            // into neither. The separator is then copied, with a line feed turned into the
            // carriage return that ends a paragraph in Word.
            if (!word.empty()) {
                *text += word;
                words->push_back(word);
                word.clear();
            }
            *text += ch == '\n' ? '\r' : ch;
        }
    }
    *text += '\r';
}

// Passing through void (*)() keeps compilers from warning about a cast between unlike function
// types. A missing export stays null, so callers test the result before calling it.
template <class Proc> Proc Bind(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) kWords = std::strtoul(argv[1], nullptr, 10);
    std::string text;
    std::vector<std::string> words;
    MakeText(&text, &words);
    std::printf("%zu words, %zu bytes\n", words.size(), text.size());
    const std::wstring syllabru = wordstand::WordHost::WindowsPath(VELT_SYLLABRU_PATH);

    // The anchor: HyphCheck by name.
    HMODULE engine = LoadLibraryW(syllabru.c_str());
    auto init = Bind<HyphInitProc>(engine, "HyphInit");
    auto open = Bind<HyphOpenLangProc>(engine, "HyphOpenLang");
    auto check = Bind<HyphCheckProc>(engine, "HyphCheck");
    uint32_t handle = 0;
    // The order matters: the pointers are tested before init and open are called through them, and
    // open needs the handle that init fills. Both answer nonzero on failure.
    if (!engine || !init || !open || !check || init(&handle) || open(handle, 1049, 0, "")) {
        std::fprintf(stderr, "cannot load syllabru.dll\n");
        return 1;
    }
    // The fastest of three passes counts, being the one least disturbed by other load; 1e300 makes
    // sure the first pass replaces it. With 100,000 words and a best pass of 0.05 s the rate is
    // 2,000,000 words/s.
    double best = 1e300;
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = Clock::now();
        for (const std::string& word : words) {
            tagHyphResult result{};
            (void)check(handle, word.c_str(), &result);
        }
        best = std::min(best, Seconds(start));
    }
    const double anchor = kWords / best;
    std::printf("%-34s %10.0f words/s\n", "HyphCheck (anchor)", anchor);

    // HyphenateSingleWord, docaddin.wll and syllabru.dll in a folder of their own.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA ends its path with a backslash, so the folder name follows directly. A folder
    // left by an earlier run does no harm: CreateDirectoryA's answer is not used, and FALSE lets
    // CopyFileW overwrite old copies.
    const std::string folder = std::string(temp) + "velt hyph bench\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::wstring addin = wordstand::WordHost::WindowsPath(VELT_DOCADDIN);
    CopyFileW(addin.c_str(),
              std::wstring(folder.begin(), folder.end()).append(L"docaddin.wll").c_str(), FALSE);
    CopyFileW(syllabru.c_str(),
              std::wstring(folder.begin(), folder.end()).append(L"syllabru.dll").c_str(), FALSE);
    double single = 0;
    {
        // The inner scope ends the host before the copies are deleted below, since Windows refuses
        // to delete a library that is still loaded.
        wordstand::WordHost host(folder + "docaddin.wll");
        auto initHyph =
            Bind<int32_t (*)(uint16_t, uint32_t, uint32_t)>(host.Module(), "InitHyphenator");
        auto hyphenate = Bind<int32_t (*)(char*)>(host.Module(), "HyphenateSingleWord");
        auto finalize = Bind<int32_t (*)()>(host.Module(), "FinalizeHyphenator");
        // Initialising comes before the first word, because HyphenateSingleWord only answers 1
        // until the hyphenate command has been made.
        if (!initHyph || !hyphenate || !finalize || initHyph(1049, 31, 1) != 0) {
            std::fprintf(stderr, "cannot initialise docaddin.wll\n");
            return 1;
        }
        best = 1e300;
        for (int pass = 0; pass < 3; ++pass) {
            const auto start = Clock::now();
            for (const std::string& word : words) {
                // The export takes a writable buffer, so each word is copied afresh with its
                // terminating zero and the list stays unmarked for the next pass. The copying is
                // part of the measured time.
                char buffer[256];
                std::memcpy(buffer, word.c_str(), word.size() + 1);
                (void)hyphenate(buffer);
            }
            best = std::min(best, Seconds(start));
        }
        (void)finalize();
        single = kWords / best;
    }
    DeleteFileA((folder + "docaddin.wll").c_str());
    DeleteFileA((folder + "syllabru.dll").c_str());
    RemoveDirectoryA(folder.c_str());
    std::printf("%-34s %10.0f words/s  (%.2f of the anchor)\n", "HyphenateSingleWord", single,
                single / anchor);

    // The Word road: the document walk over the stand-in.
    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope{stand};
    stand.SetText(wordstand::FromBytes(text, 1251));
    stand.onCommand = [&stand](uint16_t) {
        if (stand.log.size() > 4096) stand.log.clear(); // the benchmark reads no log
    };
    CVELT_IWordBasic* word = nullptr;
    CVELT_IHyphenator* hyphenator = nullptr;
    const std::string enginePath(syllabru.begin(), syllabru.end());
    const tagHyphInitInfo info{sizeof(tagHyphInitInfo), kHyphFlagNoSecondEngine, kQualityBook};
    // The chain stops at the first failure, so hyphenator is used only after the proxy was made,
    // and the language is opened only after Init has answered 0.
    if (CreateWordBasic(nullptr, &word) != VELT_OK ||
        CreateHyphenatorProxy(VELT_IID_HYPHENATOR, nullptr, reinterpret_cast<void**>(&hyphenator),
                              1049, 1049, &info, enginePath.c_str()) != VELT_OK ||
        hyphenator->Init() != 0 || hyphenator->OpenLang(1049, "") != 0) {
        std::fprintf(stderr, "cannot make the Word road\n");
        return 1;
    }
    // Timed once, unlike the loops above: the walk puts marks into the document, so a second pass
    // would start from a different text.
    const auto start = Clock::now();
    const bool ok = HyphenateDocument(word, hyphenator, HyphOptions{}, 1049, 1049, nullptr);
    const double road = kWords / Seconds(start);
    // Counts the characters with code 31 in the finished document, so the printed line shows that
    // the walk really placed marks and did not merely return quickly.
    size_t marks = 0;
    for (char16_t ch : stand.Doc().text)
        marks += ch == 31;
    std::printf("%-34s %10.0f words/s  (%.3f of the anchor; %s, %zu marks)\n",
                "Word road over the stand-in", road, road / anchor, ok ? "ok" : "FAILED", marks);
    (void)hyphenator->CloseLang(1049);
    (void)hyphenator->Terminate();
    // The language is closed and the engine terminated while the proxy is still held; only then
    // are the references dropped.
    hyphenator->Release();
    word->Release();
    FreeLibrary(engine);
    return ok ? 0 : 1;
}
