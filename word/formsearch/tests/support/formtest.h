// What the engine and search tests share: an invented Russian dictionary, a list of registered
// dictionaries, a window and a scripted dialog face, and the engine made over them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "store/writers/scratch.h"
#include "store/writers/trigramwriter.h"
#include "testsupport/cp1251text.h"
#include "testsupport/rus_fixture.h"
#include "testsupport/wordstand/wordstand.h"
#include "word/formsearch/findreplace.h"
#include "word/formsearch/findsearch.h"
#include "word/formsearch/tests/support/texthost.h"

namespace formtest {

// UTF-8 to the code page 1251 texts hosts hand over, and back for messages.
inline std::string Cp(const std::string& utf8) {
    return velt::test::Cp1251(utf8);
}
inline std::string Utf8(const std::string& cp1251) {
    return velt::test::Utf8FromCp1251(cp1251);
}

// Every form of дом, then words that only look like one: the paragraph of our own that follows
// the real text in the end-to-end runs.
constexpr const char* kDomParagraph =
    "\nСтарый дом стоял у реки. Возле дома росли липы, к дому вела тропа. Мы гордились домом и "
    "часто говорили о доме. В городе много домов, к новым домам ведут улицы, между домами растут "
    "деревья, а в домах горит свет. Дом культуры открыт до вечера. ДОМАМИ на вывесках зовут "
    "целые кварталы. Вечером мы пошли домой мимо домика лесника; домашний хлеб пах дымом, а "
    "домовой, говорят, жил за печью. Из Домодедово прилетел самолёт, а водомер показал расход "
    "воды.\n";

// The words of the text that are forms of дом, in text order (UTF-8).
inline std::vector<std::string> FormsOfDomIn(const std::u16string& text) {
    static const char* const kForms[] = {"дом",   "дома",  "дому",   "домом", "доме",
                                         "домов", "домам", "домами", "домах"};
    std::vector<std::string> found;
    for (size_t at = 0; at < text.size();) {
        size_t end = at;
        while (end < text.size() && wordstand::IsWordChar(text[end]))
            ++end;
        if (end == at) {
            ++at;
            continue;
        }
        std::u16string lower = text.substr(at, end - at);
        for (char16_t& c : lower)
            if (c >= 0x0410 && c <= 0x042F) c = static_cast<char16_t>(c + 0x20);
        const std::string word = Utf8(wordstand::ToBytes(lower, 1251));
        for (const char* form : kForms)
            if (word == form)
                found.push_back(Utf8(wordstand::ToBytes(text.substr(at, end - at), 1251)));
        at = end;
    }
    return found;
}

// The forms ListWordForms gives for a word (UTF-8), in its order; result its answer.
inline std::vector<std::string> ListedForms(CVELT_IFindReplace* engine, const std::string& utf8,
                                            int32_t* result = nullptr) {
    const std::string word = Cp(utf8);
    tagWordSpan span = {word.c_str(), static_cast<uint16_t>(word.size()), 0,
                        static_cast<uint16_t>(word.size()), 0};
    std::vector<char> text(4000);
    tagListBuffer list = {0, static_cast<uint16_t>(text.size()), 0, text.data()};
    const int32_t answer = engine->ListWordForms(&span, &list);
    if (result) *result = answer;
    std::vector<std::string> forms;
    for (size_t at = 0; answer == 0 && at < list.used; at += std::strlen(text.data() + at) + 1)
        forms.push_back(Utf8(text.data() + at));
    return forms;
}

// The invented dictionary: animate кот and слон, inanimate стол, лес, the adjective белый, the
// imperfective читать with its four participles as words and the perfective прочитать with its
// two. With another LANGID the header names that language.
inline std::string SaveFormFixture(const velt::test::ScratchDir& dir, const std::string& name,
                                   uint16_t langId = 1049) {
    using velt::test::RusText;
    velt::test::RusLexBuilder builder;
    builder.SetGroups(velt::test::RusTestGroups());
    const std::vector<std::pair<const char*, std::vector<int16_t>>> entries = {
        {"кот", {3, 0, 0}},         {"слон", {3, 0, 0}},      {"стол", {4, 0, 0}},
        {"лес", {1, 0, 0}},         {"бел", {300, 0, 0}},     {"чита", {605, 0, 0}},
        {"читающ", {336, 0, 0}},    {"читавш", {336, 0, 0}},  {"читаем", {300, 0, 0}},
        {"читанн", {300, 0, 0}},    {"прочита", {802, 0, 0}}, {"прочитавш", {336, 0, 0}},
        {"прочитанн", {300, 0, 0}}, {"рук", {0, 0, 0}},
    };
    for (const auto& [word, classes] : entries)
        builder.AddEntry(RusText(word), classes);
    builder.common = {velt::test::LexArticle(RusText("и"), {503})};
    builder.trigrams = velt::test::GramSection::Empty(velt::test::kRusLangId,
                                                      RusText("абвгдежзийклмнопрстуфхцчшщъыьэюя-"));
    const std::string path = dir.file(name);
    velt::test::Bytes image;
    EXPECT_EQ(builder.Build(&image), VELT_OK);
    // The header's LANGID, as a dictionary of another language names it.
    image[34] = static_cast<uint8_t>(langId & 0xFF);
    image[35] = static_cast<uint8_t>(langId >> 8);
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file) {
        EXPECT_EQ(std::fwrite(image.data(), 1, image.size(), file), image.size());
        std::fclose(file);
    }
    return path;
}

// The registered dictionaries as the product registry lists them.
struct RegisteredList {
    struct Entry {
        std::string path, name;
        uint32_t type = 0, flags = 1;
    };
    std::vector<Entry> dictionaries; // list kind 1
    std::vector<Entry> users;        // list kind 0
};

class ListSource : public CFindDictionarySource {
public:
    explicit ListSource(const RegisteredList* list) : list_(list) {}
    int32_t NextDictionaryEntry(int32_t continueWalk, velt::tagVocDescriptor* entry,
                                int32_t listKind) override {
        const auto& entries = listKind == 1 ? list_->dictionaries : list_->users;
        if (!continueWalk) next_[listKind] = 0;
        size_t& at = next_[listKind];
        if (at >= entries.size()) return 2;
        const auto& e = entries[at++];
        path_ = e.path;
        name_ = e.name;
        *entry = {};
        entry->size = sizeof *entry;
        entry->path = path_.c_str();
        entry->name = name_.c_str();
        entry->type = e.type;
        entry->flags = e.flags;
        return 0;
    }

private:
    const RegisteredList* list_;
    size_t next_[2] = {};
    std::string path_, name_;
};

// What the engine did with its dialog.
struct WindowLog {
    int made = 0, shown = 0, destroyed = 0, deleted = 0;
    std::vector<int32_t> layouts;
    bool refuse = false; // the maker gives none
};

class LoggedWindow : public CFind_Window {
public:
    explicit LoggedWindow(WindowLog* log) : log_(log) {}
    ~LoggedWindow() override { ++log_->deleted; }
    int32_t Create() override {
        ++log_->made;
        return 1;
    }
    void ShowAndFocus() override { ++log_->shown; }
    void SetLayout(int32_t mode) override { log_->layouts.push_back(mode); }
    void DestroyWindow() override { ++log_->destroyed; }

private:
    WindowLog* log_;
};

// The makers read these (one engine per test at a time).
inline RegisteredList* g_registered = nullptr;
inline WindowLog* g_windows = nullptr;

inline CFindDictionarySource* MakeListSource(uint16_t) {
    return g_registered ? new ListSource(g_registered) : nullptr;
}
inline CFind_Window* MakeLoggedWindow(CVELT_FindReplace*, uint16_t, intptr_t) {
    if (!g_windows || g_windows->refuse) return nullptr;
    return new LoggedWindow(g_windows);
}

// An engine made and opened over one dictionary registered as "Normal", on the callback road
// over TextHost when asked; closed and released with the holder.
class OpenedEngine {
public:
    OpenedEngine() = default;
    OpenedEngine(const OpenedEngine&) = delete;
    OpenedEngine& operator=(const OpenedEngine&) = delete;
    ~OpenedEngine() {
        if (engine) {
            (void)engine->Close();
            engine->Release();
        }
        g_registered = nullptr;
        g_windows = nullptr;
    }
    // False when any step fails.
    bool Open(const std::string& path, bool callbackRoad) {
        registered.dictionaries = {{path, "Normal", 1, 1}};
        g_registered = &registered;
        g_windows = &windows;
        if (CreateFindReplace(nullptr, &engine, 0, 0, 0, MakeListSource, MakeLoggedWindow) !=
                VELT_OK ||
            engine->Open() != 0 || !engine->GetMorf())
            return false;
        if (!callbackRoad) return true;
        return engine->UseCallbackAccess() == 0 &&
               engine->SetHostCallback(1, reinterpret_cast<void*>(&TextHost::Operation)) == 0 &&
               engine->SetHostCallback(2, reinterpret_cast<void*>(&TextHost::Find)) == 0;
    }

    RegisteredList registered;
    WindowLog windows;
    CVELT_FindReplace* engine = nullptr;
};

// The dialog's controls as a script: field texts, box states, the answers the message boxes
// give in turn (Yes when the queue is empty), and every box shown.
class ScriptedFace : public CFind_Face {
public:
    struct Box {
        std::vector<int32_t> ids;
        bool yesNo;
    };

    bool forward = true;
    bool matchCase = false;
    std::string search, replacement;
    std::vector<std::string> items;
    int32_t selected = -1;
    bool droppedDown = false;
    std::string status;
    std::deque<int32_t> answers;
    std::vector<Box> boxes;
    std::vector<int32_t> layouts;

    bool IsForward() override { return forward; }
    bool IsMatchCase() override { return matchCase; }
    int32_t GetSearchText(char* out, int32_t size) override { return Copy(search, out, size); }
    void SetSearchText(const char* text) override { search = text; }
    int32_t GetReplacementText(char* out, int32_t size) override {
        return Copy(replacement, out, size);
    }
    void ClearReplacements() override {
        items.clear();
        selected = -1;
        droppedDown = false;
    }
    void AddReplacement(const char* text) override { items.push_back(text); }
    void SelectReplacement(int32_t index) override {
        selected = index;
        if (index >= 0 && index < static_cast<int32_t>(items.size()))
            replacement = items[static_cast<size_t>(index)];
    }
    int32_t GetReplacementCount() override { return static_cast<int32_t>(items.size()); }
    int32_t GetReplacementSelection() override { return selected; }
    int32_t GetReplacementItem(int32_t index, char* out, int32_t size) override {
        if (index < 0 || index >= static_cast<int32_t>(items.size())) return 0;
        return Copy(items[static_cast<size_t>(index)], out, size);
    }
    void DropDownReplacements() override { droppedDown = true; }
    void SetStatusText(const char* text) override { status = text; }
    int32_t LoadText(int32_t id, char* out, int32_t size) override {
        return Copy(id == findtext::Replacements ? Cp("Сделано замен: ") : "", out, size);
    }
    int32_t MessageBox(const int32_t* ids, int32_t count, int32_t caption, bool yesNo) override {
        EXPECT_EQ(caption, findtext::Caption);
        boxes.push_back({std::vector<int32_t>(ids, ids + count), yesNo});
        if (!yesNo) return kAnswerOk;
        if (answers.empty()) return kAnswerYes;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void SetLayout(int32_t mode) override { layouts.push_back(mode); }

private:
    static int32_t Copy(const std::string& text, char* out, int32_t size) {
        const size_t n = text.size() < static_cast<size_t>(size - 1)
                             ? text.size()
                             : static_cast<size_t>(size - 1);
        std::memcpy(out, text.data(), n);
        out[n] = 0;
        return static_cast<int32_t>(n);
    }
};

// An engine over the makers, with the fixture as its registered "Normal" dictionary unless the
// test registers others.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = VeltLiveReferences();
        g_registered = &registered_;
        g_windows = &windows_;
        fixture_ = SaveFormFixture(dir_, "fixture.lex");
    }
    void TearDown() override {
        if (engine_) {
            (void)engine_->Close();
            engine_->Release();
            engine_ = nullptr;
        }
        g_registered = nullptr;
        g_windows = nullptr;
        EXPECT_EQ(VeltLiveReferences(), live_);
    }
    CVELT_FindReplace* Make() {
        EXPECT_EQ(CreateFindReplace(nullptr, &engine_, 0, 0, 0, MakeListSource, MakeLoggedWindow),
                  VELT_OK);
        return engine_;
    }
    // Made and opened over the fixture as the registered "Normal".
    CVELT_FindReplace* Opened() {
        registered_.dictionaries = {{fixture_, "Normal", 1, 1}};
        Make();
        EXPECT_EQ(engine_->Open(), 0);
        return engine_;
    }
    // Readings of a word (UTF-8) through AnalyseWord with an empty list.
    std::vector<tagAnalysisItem> Readings(const std::string& utf8, uint32_t flags = 0,
                                          int32_t* result = nullptr) {
        const std::string word = Cp(utf8);
        tagWordSpan span = {word.c_str(), static_cast<uint16_t>(word.size()), 0,
                            static_cast<uint16_t>(word.size()), flags};
        std::vector<tagAnalysisItem> items(kFindReadingRoom);
        tagListBuffer list = {0, kFindReadingRoom, 0, items.data()};
        const int32_t got = engine_->AnalyseWord(&span, &list);
        if (result) *result = got;
        items.resize(list.count);
        return items;
    }
    std::string Internal(const std::string& utf8) const { return velt::test::RusText(utf8); }

    velt::test::ScratchDir dir_;
    std::string fixture_;
    RegisteredList registered_;
    WindowLog windows_;
    CVELT_FindReplace* engine_ = nullptr;
    int32_t live_ = 0;
};

} // namespace formtest
