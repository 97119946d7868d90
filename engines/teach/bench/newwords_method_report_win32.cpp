// The new-words report the way a user teaches: each word typed into a host through spellcore.dll's
// SpellAddUdr, which runs the built vocabkit.dll's add dialog; Add is pressed on the reading the
// dialog selected; then SpellCheck asks for every form the word's model gives it and for every
// other form any of its hypotheses has. Run by hand under Wine:
//     teach_newwords_method_report.exe [ru.lex] [-v] [-w word]
// It writes the teach registration for 1049 (and takes it out at the end) and a user dictionary
// per word in the temporary folder.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engines/speller/api/spellrecords.h"
#include "engines/teach/bench/newwords_report.h"
#include "engines/teach/bench/vocabkit_engine_win32.h"
#include "testsupport/cp1251text.h"
#include "testsupport/editorplayer.h"

namespace {

constexpr char kTeachKey[] = "SOFTWARE\\Tervalonic\\Teach\\1049";

bool SetTeachValue(const char* name, const std::string& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTeachKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const LONG written =
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

class Speller {
public:
    ~Speller() {
        if (speller_) Bind<TerminateFn>("SpellTerminate")(speller_, 0);
        if (module_) FreeLibrary(module_);
    }
    bool Open(const std::string& lex) {
        module_ = LoadLibraryA(Windows(VELT_SPELLCORE_PATH).c_str());
        if (!module_) return false;
        SpellStartRecord start = {};
        start.size = sizeof start;
        start.flags = kStartMorphologicalUdr;
        // A Russian host's special characters (code page 1251).
        const SpellSpecialChars special = {0,    '-',  0x1F,      0x1E,     0x97,
                                           0x96, 0x85, {0x0B, 0}, {0x0D, 0}};
        if (Bind<InitFn>("SpellVeltInit")(&speller_, &special, 0x0419, 0, &start) != 0)
            return false;
        return Bind<OpenMdrFn>("SpellOpenMdr")(speller_, Windows(lex).c_str(), nullptr, 0, 0, 0,
                                               &mdr_) == 0;
    }
    bool OpenUser(const std::string& path) {
        uint32_t readOnly = 0;
        return Bind<OpenUdrFn>("SpellOpenUdr")(speller_, path.c_str(), 1, 0xFFFE, &udr_,
                                               &readOnly) == 0;
    }
    bool CloseUser() {
        const uint16_t closed = Bind<CloseUdrFn>("SpellCloseUdr")(speller_, udr_, 0);
        udr_ = 0;
        return closed == 0;
    }
    // SpellAddUdr with the user pressing Add on the dialog, if it shows: 0 when taught.
    uint16_t Teach(const std::string& word) {
        return editorplayer::Run(
            [](HWND dialog) {
                SetFocus(GetDlgItem(dialog, 1500)); // out of the word box: Enter adds
                editorplayer::Press(dialog, IDOK);
            },
            [&] { return Bind<WordFn>("SpellAddUdr")(speller_, udr_, word.c_str()); });
    }
    bool Accepts(const std::string& text) {
        SpellCheckInput input = {
            static_cast<uint16_t>(text.size()), 1, 1, 0, text.data(), &mdr_.handle, &udr_};
        char strings[1024] = {};
        SpellCheckResult result = {};
        result.strings = strings;
        result.size = sizeof strings;
        const uint16_t status = Bind<CheckFn>("SpellCheck")(speller_, 1, &input, &result);
        return status == 0 && result.status == 0;
    }

private:
    using InitFn = uint16_t (*)(uint64_t*, const void*, uint16_t, uint16_t,
                                const SpellStartRecord*);
    using OpenMdrFn = uint16_t (*)(uint64_t, const char*, const char*, int32_t, int32_t, uint16_t,
                                   SpellMdrRecord*);
    using OpenUdrFn = uint16_t (*)(uint64_t, const char*, int32_t, uint16_t, uint64_t*, uint32_t*);
    using CloseUdrFn = uint16_t (*)(uint64_t, uint64_t, int32_t);
    using TerminateFn = uint16_t (*)(uint64_t, int32_t);
    using WordFn = uint16_t (*)(uint64_t, uint64_t, const char*);
    using CheckFn = uint16_t (*)(uint64_t, uint16_t, const SpellCheckInput*, SpellCheckResult*);
    template <class F> F Bind(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

    HMODULE module_ = nullptr;
    uint64_t speller_ = 0;
    uint64_t udr_ = 0;
    SpellMdrRecord mdr_ = {};
};

// The instrumental in -ою, -ею of a word whose model has it beside its -ой, -ей (краюхою): the
// form lists leave the variant out, the speller accepts it.
bool IsInstrumentalVariant(const std::string& form, const NewWordCase& c, Speller& speller) {
    const std::string oyu = velt::test::Cp1251("ою"), eyu = velt::test::Cp1251("ею");
    if (form.size() < 3 || (!form.ends_with(oyu) && !form.ends_with(eyu))) return false;
    if (!c.expected.count(form.substr(0, form.size() - 1) + velt::test::Cp1251("й"))) return false;
    return form.compare(0, c.stem.size(), c.stem) == 0 &&
           speller.Accepts(c.modelStem + form.substr(c.stem.size()));
}

struct Totals {
    int words = 0, right = 0, failed = 0;
    size_t expected = 0, accepted = 0, wrong = 0, wrongWords = 0;
};

} // namespace

int main(int argc, char** argv) {
    const NewWordsOptions options = ParseNewWordsOptions(argc, argv, VELT_RU_LEX_DEFAULT);
    // A Windows program's arguments come in the ANSI code page.
    const std::string only = options.only ? velt::test::Utf8FromCp1251(options.only) : "";
    // The forms to ask for, from the engine itself before the speller loads it.
    std::vector<NewWordCase> cases;
    {
        VocabkitEngine opened;
        if (!OpenVocabkitEngine(VELT_VOCABKIT_PATH, options.lex, 0x0409, &opened)) return 1;
        cases = CollectNewWordCases(opened.engine, opened.mainId,
                                    options.only ? only.c_str() : nullptr);
        CloseVocabkitEngine(&opened);
    }
    if (cases.empty()) {
        std::printf("no words to teach\n");
        return 1;
    }
    if (!SetTeachValue("Engine", Windows(VELT_VOCABKIT_PATH)) ||
        !SetTeachValue("Dictionary", Windows(options.lex))) {
        std::printf("the teach registration was not written\n");
        return 1;
    }
    int result = 0;
    Totals totals[2];
    {
        Speller speller;
        if (!speller.Open(options.lex)) {
            std::printf("spellcore.dll or %s not opened\n", options.lex.c_str());
            result = 1;
        }
        char folder[MAX_PATH] = {};
        GetTempPathA(sizeof folder, folder);
        const std::string user = std::string(folder) + "velt_newwords_method.udr";
        for (size_t i = 0; result == 0 && i < cases.size(); ++i) {
            const NewWordCase& c = cases[i];
            Totals& t = totals[c.mode];
            DeleteFileA(user.c_str());
            if (!speller.OpenUser(user)) {
                std::printf("%s not opened\n", user.c_str());
                result = 1;
                break;
            }
            ++t.words;
            // Of the other forms: those the dictionary knows already are no one's fault, and an
            // instrumental variant the model has is right.
            std::set<std::string> expected = c.expected, others;
            for (const std::string& f : c.others) {
                if (speller.Accepts(f)) continue;
                if (IsInstrumentalVariant(f, c, speller))
                    expected.insert(f);
                else
                    others.insert(f);
            }
            const uint16_t taught = speller.Teach(c.typed);
            size_t accepted = 0, wrong = 0;
            std::string missing, extra;
            for (const std::string& f : expected)
                if (speller.Accepts(f))
                    ++accepted;
                else
                    missing += " " + velt::test::Utf8FromCp1251(f);
            for (const std::string& f : others)
                if (speller.Accepts(f)) {
                    ++wrong;
                    extra += " " + velt::test::Utf8FromCp1251(f);
                }
            if (!speller.CloseUser()) result = 1;
            t.failed += taught != 0;
            t.expected += expected.size();
            t.accepted += accepted;
            t.wrong += wrong;
            t.wrongWords += wrong ? 1 : 0;
            const bool right = taught == 0 && accepted == expected.size() && wrong == 0;
            t.right += right;
            if (options.verbose || !right)
                std::printf("%-5s %-20s %s SpellAddUdr %u, %zu of %zu forms, %zu wrong; missing:%s;"
                            " wrong:%s\n",
                            c.mode == 0 ? "lemma" : "form",
                            velt::test::Utf8FromCp1251(c.typed).c_str(), right ? "ok " : "BAD",
                            taught, accepted, expected.size(), wrong, missing.c_str(),
                            extra.c_str());
        }
        DeleteFileA(user.c_str());
    }
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTeachKey);
    std::printf("\n%d words\n", totals[0].words);
    for (const Totals& t : totals)
        std::printf("typed as %s: right in forms through the speller %d (%.1f%%); expected forms "
                    "accepted %.1f%%; wrong forms accepted %zu in %zu words; SpellAddUdr failed "
                    "%d\n",
                    NewWordsModeName(static_cast<int>(&t - totals)), t.right,
                    NewWordsPercent(static_cast<size_t>(t.right), static_cast<size_t>(t.words)),
                    NewWordsPercent(t.accepted, t.expected), t.wrong, t.wrongWords, t.failed);
    return result;
}
