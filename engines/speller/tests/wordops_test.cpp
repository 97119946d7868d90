// The word operations of the user dictionaries and built-in lists: plain lists through their
// vocabularies, morphological dictionaries through a scripted teach object.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "engines/speller/tests/spellfixture.h"
#include "morph/article.h"
#include "store/vocmanager.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

// A file that cannot be opened gives an empty vector, just as an empty file does, so a test that
// must tell the two apart has to check for the file itself.
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        // The carriage return goes first, so that a line holding nothing else counts as blank and
        // is dropped, and the same expected words fit files with either line ending.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

bool FileHas(const std::string& path, const std::string& line) {
    const auto lines = FileLines(path);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Binary mode keeps the line ends as they are on disk, so two results are equal only when the file
// was left byte for byte the same. A missing file reads as an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The form a taught record keeps: the article as FormatArticle writes it.
std::string Formatted(const _VELT_Article& article) {
    char text[64] = {};
    uint64_t room = sizeof text;
    EXPECT_EQ(FormatArticle(&article, text, &room), VELT_OK);
    return text;
}

// A teach object that logs each call and answers as its test scripts it.
struct TeachScript {
    // Calls in the order they arrive, with "Create" from the creator function among them. A test
    // that looks at one operation clears the log just before it.
    std::vector<std::string> log;
    tagVELTErrorCode created = VELT_OK, init = VELT_OK, open = VELT_OK;
    tagVELTErrorCode add = VELT_OK, del = VELT_OK;
    int chosen = -1; // index written back by AddDlg; -1 leaves it
    // What GetAddResult hands back after an add. The speller keeps the articles as its record of
    // what was taught, and a later delete is driven by that record.
    std::vector<_VELT_Article> articles;
    // What each dialog received: the dictionaries' paths, the current index, the word.
    std::vector<std::string> lastPaths;
    uint16_t lastCurrent = 0;
    // Counted here and not in the object, because the count must still be readable after the
    // object is gone.
    int destroyed = 0;
    // What the add dialog does to the dictionary chosen, as the teach engine writes it.
    std::function<tagVELTErrorCode(const velt::tagVocDescriptor*)> write;
};
// The creator receives no test context among its arguments, so the script of the running test is
// reached through this global. It has to be set before the first teach object is made and stay set
// until the last one is destroyed.
TeachScript* gScript = nullptr;

class FakeTeach : public CSYS_ITeach {
public:
    tagVELTErrorCode Init() override { return Log("Init", gScript->init); }
    tagVELTErrorCode Term() override { return Log("Term", VELT_OK); }
    tagVELTErrorCode Open(const char* path) override {
        return Log(std::string("Open ") + (path ? "path" : "none"), gScript->open);
    }
    tagVELTErrorCode Close() override { return Log("Close", VELT_OK); }
    // The list is recorded before the choice is written into it, so lastCurrent shows the index
    // the speller passed in, not the one the dialog answered. A failing write returns at once and
    // leaves no "AddDlg" line in the log.
    tagVELTErrorCode AddDlg(tagTeachDicList* list, const char* word, void*, uint32_t) override {
        Record(list);
        if (gScript->chosen >= 0) list->current = static_cast<uint16_t>(gScript->chosen);
        // The write happens only for an add scripted to succeed, as a cancelled dialog changes no
        // file. The index is checked against the count because a script may choose one the list
        // does not have.
        if (gScript->write && gScript->add == VELT_OK && list->current < list->count) {
            const tagVELTErrorCode written = gScript->write(list->dictionaries[list->current]);
            if (written != VELT_OK) return written;
        }
        return Log(std::string("AddDlg ") + word, gScript->add);
    }
    tagVELTErrorCode DelDlg(tagTeachDicList* list, const char* word, void*, uint32_t) override {
        Record(list);
        return Log(std::string("DelDlg ") + word, gScript->del);
    }
    // Answers in two steps. A null array asks for the count alone; the second call passes an array
    // with its room in count and gets back the number copied. With one article scripted, the first
    // call sets count to 1 and returns VELT_E_BUFFER_TOO_SMALL, and the second copies it and
    // returns VELT_OK.
    tagVELTErrorCode GetAddResult(_VELT_Article* articles, uint64_t* count) override {
        const uint64_t have = gScript->articles.size();
        if (!articles) {
            *count = have;
            return have ? VELT_E_BUFFER_TOO_SMALL : VELT_OK;
        }
        // Takes the smaller of the caller's room and what there is, so a short array is filled and
        // never overrun, and count then tells how many entries are valid.
        const uint64_t n = std::min(*count, have);
        std::copy_n(gScript->articles.begin(), n, articles);
        *count = n;
        return VELT_OK;
    }
    tagVELTErrorCode GetDelResult(_VELT_Article*, uint64_t* count) override {
        *count = 0;
        return VELT_OK;
    }

protected:
    // Writes to the script, so gScript must still be set when the speller lets go of its teach
    // object.
    ~FakeTeach() { ++gScript->destroyed; }

private:
    tagVELTErrorCode Log(const std::string& call, tagVELTErrorCode answer) {
        gScript->log.push_back(call);
        return answer;
    }
    // The paths are copied into strings, so a test can compare them after the call without relying
    // on how long the speller's list lives. Each dialog replaces what the one before it recorded.
    void Record(const tagTeachDicList* list) {
        gScript->lastPaths.clear();
        for (uint16_t i = 0; i < list->count; ++i)
            gScript->lastPaths.emplace_back(list->dictionaries[i]->path);
        gScript->lastCurrent = list->current;
    }
};

tagVELTErrorCode CreateFakeTeach(CVELT_IUnknown*, CSYS_ITeach** out, uint16_t, uint16_t, uint32_t) {
    *out = nullptr;
    // Logged before the scripted refusal, so attempts that yield no object are counted too. The
    // out pointer is already null by then, and a refused caller never sees a stale one.
    gScript->log.push_back("Create");
    if (gScript->created != VELT_OK) return gScript->created;
    *out = new VeltObject<FakeTeach>();
    return VELT_OK;
}

// Works through the handle-based calls, as a host does, and goes to Object() only to look at or
// alter a slot that the calls do not show. The speller comes from ClassicSpeller, the answers of
// the teach object from script.
class WordOps : public ClassicSpeller {
protected:
    void SetUp() override {
        ClassicSpeller::SetUp();
        gScript = &script;
        // The fake has to be in place before the first add that takes the teach path, since that
        // is when the object is made. Opening the dictionaries does not create it.
        Object()->SetTeachCreator(CreateFakeTeach);
        ASSERT_EQ(OpenMain(), 0);
    }
    void TearDown() override {
        // The base goes first: a teach object that ends while the speller is torn down still logs
        // and counts through gScript, which may be cleared only afterwards.
        ClassicSpeller::TearDown();
        speller = 0;
        gScript = nullptr;
    }
    uint64_t OpenList(const std::string& name, uint16_t kind = kUdrKindUser) {
        uint64_t udr = 0;
        uint32_t readOnly = 0;
        // EXPECT is used because the ASSERT macros of GoogleTest return without a value and do not
        // compile in a function that returns one. After a failure the handle may still be 0.
        EXPECT_EQ(SpellOpenUdr(speller, scratch.file(name).c_str(), 1, kind, &udr, &readOnly), 0);
        return udr;
    }
    // A slot made to look as the speller sees a morphological or teachable dictionary.
    void MarkSlot(uint64_t udr, uint32_t add, uint32_t remove = 0) {
        tagDicSlot* slot = Object()->UserSlot(udr);
        ASSERT_NE(slot, nullptr);
        // The removed bits win when a flag is in both sets. Only the flags change: the vocabulary
        // behind the slot stays the plain list it was opened as, so tests can steer the choice of
        // path without a real dictionary of that kind.
        slot->flags = (slot->flags | add) & ~remove;
    }
    // The strings are returned, while the status goes to last and the counters to listed, so one
    // call can be checked from all three sides. size is the room the speller is told of, and a
    // small one forces a partial list.
    std::vector<std::string> List(uint64_t udr, uint16_t first = 0, uint16_t size = 256) {
        ClassicCall call;
        call.result.strings = call.strings;
        call.result.size = size;
        last = SpellGetListUdr(speller, udr, first, &call.result);
        listed = call.result;
        std::memcpy(listBuffer, call.strings, sizeof listBuffer);
        return call.Strings();
    }

    TeachScript script;
    SpellCheckResult listed = {};
    char listBuffer[256] = {};
    uint16_t last = 0;
};

// ---- plain lists ----

TEST_F(WordOps, AddingAWordFirstTakesItOutOfBothChangeLists) {
    ASSERT_EQ(SpellAddChangeUdr(speller, kUdrChangeAlways, "teh", "the"), 0);
    ASSERT_EQ(SpellAddChangeUdr(speller, kUdrChangeOnce, "teh", "ten"), 0);
    const uint64_t udr = OpenList("user.dic");
    ASSERT_EQ(SpellAddUdr(speller, udr, "teh"), 0);
    // A change entry lists as two strings, the word and its replacement. An empty list therefore
    // shows that the replacement went together with the word.
    EXPECT_TRUE(List(kUdrChangeAlways).empty());
    EXPECT_TRUE(List(kUdrChangeOnce).empty());
    EXPECT_TRUE(FileHas(scratch.file("user.dic"), "teh"));
}

TEST_F(WordOps, AFileListIsSavedAndReopenedWithItsKindABuiltInListOnlyInMemory) {
    // An exclusion dictionary read from a file stays one after the reopen of an add.
    const uint64_t exclusion = OpenList("excl.dic", kUdrKindExclusion);
    ASSERT_EQ(SpellAddUdr(speller, exclusion, "grean"), 0);
    EXPECT_TRUE(FileHas(scratch.file("excl.dic"), "grean"));
    ASSERT_NE(Object()->UserSlot(exclusion), nullptr);
    EXPECT_EQ(Object()->UserSlot(exclusion)->kind, kUdrKindExclusion);
    EXPECT_TRUE(Object()->UserSlot(exclusion)->flags & slotflag::Exclusion);

    const uint64_t changes = OpenList("changes.dic", kUdrKindChangeAlways);
    // One added text becomes a pair: a change list splits it at the space, and the listing shows
    // the halves as two strings.
    ASSERT_EQ(SpellAddUdr(speller, changes, "alpha beta"), 0);
    EXPECT_EQ(Object()->UserSlot(changes)->kind, kUdrKindChangeAlways);
    EXPECT_EQ(List(changes), (std::vector<std::string>{"alpha", "beta"}));

    // Kept to compare identity. The add to this built-in list must leave the same vocabulary in
    // the slot, which is also why the pointer can still be asked for its modified state
    // afterwards.
    CVELT_IVoc* before = Object()->UserSlot(kUdrIgnoreAlways)->first;
    ASSERT_EQ(SpellAddUdr(speller, kUdrIgnoreAlways, "zork"), 0);
    EXPECT_EQ(Object()->UserSlot(kUdrIgnoreAlways)->first, before); // not opened again
    EXPECT_EQ(before->IsModified(), 1);                             // and not saved
    EXPECT_EQ(List(kUdrIgnoreAlways), std::vector<std::string>{"zork"});
}

TEST_F(WordOps, AddFailures) {
    EXPECT_EQ(SpellAddUdr(speller, 7, "word"), 0x8400); // no such slot
    EXPECT_EQ(SpellAddUdr(speller, 0, "word"), 0x8400); // no teach path, no target
    const uint64_t udr = OpenList("user.dic");
    // With the word-list flag swapped for the morphological one the slot has no plain list to fall
    // back on. The word of 64 letters is one beyond the longest that is kept, so it is refused for
    // its length, with 0x8F00 and not the 0x8400 of a missing target.
    MarkSlot(udr, slotflag::Morphological, slotflag::WordList);
    const std::string longWord(64, 'a');
    script.log.clear();
    EXPECT_EQ(SpellAddUdr(speller, udr, longWord.c_str()), 0x8F00);
    EXPECT_TRUE(script.log.empty()); // a long word never reaches the teach object
}

TEST_F(WordOps, ALongWordSkipsTheTeachPathOfATeachableList) {
    const uint64_t udr = OpenList("user.dic");
    MarkSlot(udr, slotflag::TeachEnabled);
    // A short word goes first to show that the flag does open the teach path. The empty log after
    // the long word can then only be due to its length.
    ASSERT_EQ(SpellAddUdr(speller, udr, "short"), 0);
    EXPECT_EQ(script.log.back(), "AddDlg short");
    script.log.clear();
    // The list answers for itself (it keeps words below 64 bytes).
    EXPECT_EQ(SpellAddUdr(speller, udr, std::string(70, 'b').c_str()), 0x8F00);
    EXPECT_TRUE(script.log.empty());
}

TEST_F(WordOps, ChangeListEntriesAndTheirFailures) {
    const uint64_t udr = OpenList("user.dic");
    struct Case {
        uint64_t handle;
        const char* word;
        uint16_t status;
    } cases[] = {
        {kUdrChangeAlways, "alpha", 0},
        {kUdrChangeOnce, "gamma", 0},
        {kUdrIgnoreAlways, "alpha", 2}, // not a change list
        {udr, "alpha", 2},
        {42, "alpha", 2}, // unknown handle
        {kUdrChangeAlways, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(SpellAddChangeUdr(speller, c.handle, c.word, "beta"), c.status);
    }
    // The last case used this handle with an empty word. Finding just the one pair shows that the
    // refused call added nothing, not even its replacement.
    EXPECT_EQ(List(kUdrChangeAlways), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(listed.count, 2);
    EXPECT_EQ(listed.used, 12); // "alpha\0beta\0" and the list's closing NUL
    EXPECT_EQ(List(kUdrChangeOnce), (std::vector<std::string>{"gamma", "beta"}));
}

TEST_F(WordOps, ListingFromAnIndexAndIntoASmallBuffer) {
    for (const char* w : {"ant", "bee", "cat"})
        ASSERT_EQ(SpellAddUdr(speller, kUdrIgnoreAlways, w), 0);
    // The index counts strings from 0, so 1 skips "ant". An index equal to the count, 3 here, or
    // beyond it, such as 9, is no error: the status is 0 and the list is empty.
    EXPECT_EQ(List(kUdrIgnoreAlways, 1), (std::vector<std::string>{"bee", "cat"}));
    EXPECT_TRUE(List(kUdrIgnoreAlways, 3).empty());
    EXPECT_EQ(last, 0);
    EXPECT_TRUE(List(kUdrIgnoreAlways, 9).empty());
    EXPECT_EQ(last, 0);
    EXPECT_EQ(listed.used, 1);

    // Room for two entries and the closing NUL only: status 9.
    EXPECT_EQ(List(kUdrIgnoreAlways, 0, 9), (std::vector<std::string>{"ant", "bee"}));
    // "ant" and "bee" take 4 bytes each with their NULs and the closing NUL makes 9. "cat" would
    // need 13, so it is left out whole, not cut, and the status says there is more.
    EXPECT_EQ(listed.status, checkstatus::MoreStrings);
    EXPECT_EQ(listed.used, 9);

    // A buffer of one byte takes only the empty list.
    EXPECT_TRUE(List(kUdrIgnoreAlways, 0, 1).empty());
    EXPECT_EQ(listed.used, 1);
    EXPECT_EQ(List(99).size(), 0u);
    // Tells an unknown handle from an empty list: both give no strings, and only the status
    // differs.
    EXPECT_EQ(last, 0x8400);
}

TEST_F(WordOps, SizesAndClearing) {
    for (const char* w : {"ant", "bee"})
        ASSERT_EQ(SpellAddUdr(speller, kUdrIgnoreAlways, w), 0);
    // Starts at a value no list here has, so a call that succeeds without writing the count is
    // noticed.
    uint32_t count = 99;
    EXPECT_EQ(SpellGetSizeUdr(speller, kUdrIgnoreAlways, &count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(SpellGetSizeUdr(speller, 77, &count), 0x8400);
    // The failed call has to overwrite the 2 left from before, so a host that ignores the status
    // does not go on with an old count.
    EXPECT_EQ(count, 0u);

    const uint64_t udr = OpenList("user.dic");
    ASSERT_EQ(SpellAddUdr(speller, udr, "wombat"), 0);
    // The slot still holds "wombat", yet the answer is 0, because the size of a morphological
    // dictionary is not given as a number of words. The flag is taken off again so that the slot
    // is handled as the plain list it is from here on.
    MarkSlot(udr, slotflag::Morphological);
    EXPECT_EQ(SpellGetSizeUdr(speller, udr, &count), 0);
    EXPECT_EQ(count, 0u);
    MarkSlot(udr, 0, slotflag::Morphological);

    EXPECT_EQ(SpellClearUdr(speller, kUdrIgnoreAlways), 0);
    EXPECT_EQ(SpellGetSizeUdr(speller, kUdrIgnoreAlways, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(SpellClearUdr(speller, 77), 0x8400);
}

// The count is 16-bit: a longer list answers 65535, never a count that wrapped.
TEST_F(WordOps, ASizeBeyondSixteenBitsIsCappedNotWrapped) {
    // The words go straight into the vocabulary and not through SpellAddUdr, which leaves the call
    // that reports the size as the one under test.
    CVELT_IVoc* list = Object()->UserSlot(kUdrIgnoreAlways)->first;
    char word[16];
    for (int i = 0; i < 65537; ++i) { // in ascending order, so every word goes to the end
        // Padding with zeros to six digits makes the order of the text the order of the numbers:
        // "w000009" sorts before "w000010".
        std::snprintf(word, sizeof word, "w%06d", i);
        const tagWordRequest request = {6, 0, 1, word};
        ASSERT_EQ(list->AddWords(&request, 0), VELT_OK);
    }
    uint32_t count = 0;
    EXPECT_EQ(SpellGetSizeUdr(speller, kUdrIgnoreAlways, &count), 0);
    // 65537 words cut to 16 bits would read as 1, so this value tells a capped count from a
    // wrapped one.
    EXPECT_EQ(count, 65535u);
}

TEST_F(WordOps, DeletingFromPlainLists) {
    const uint64_t udr = OpenList("user.dic");
    ASSERT_EQ(SpellAddUdr(speller, udr, "wombat"), 0);
    ASSERT_EQ(SpellAddUdr(speller, kUdrIgnoreAlways, "zork"), 0);
    EXPECT_EQ(SpellDelUdr(speller, udr, "wombat"), 0);
    EXPECT_FALSE(FileHas(scratch.file("user.dic"), "wombat"));
    EXPECT_EQ(SpellDelUdr(speller, udr, "absent"), 0); // not present counts as done
    EXPECT_EQ(SpellDelUdr(speller, kUdrIgnoreAlways, "zork"), 0);
    EXPECT_TRUE(List(kUdrIgnoreAlways).empty());
    // An unknown handle gives 2 from a delete, where an add answers 0x8400.
    EXPECT_EQ(SpellDelUdr(speller, 55, "zork"), 2);
}

// Two hosts with one word list open (a word processor and a mail client): each save merges this
// speller's own adds and deletes into the file as the other left it.
TEST_F(WordOps, TwoSpellersOnOneListKeepEachOthersChanges) {
    uint64_t other = 0;
    ASSERT_EQ(SpellInit(&other, &kHostChars), 0);
    SpellMdrRecord otherMdr = {};
    ASSERT_EQ(SpellOpenMdr(other, path.c_str(), nullptr, 0, 0, 0, &otherMdr), 0);
    const std::string file = scratch.file("shared.dic");
    const uint64_t mine = OpenList("shared.dic");
    uint64_t theirs = 0;
    uint32_t readOnly = 0;
    ASSERT_EQ(SpellOpenUdr(other, file.c_str(), 1, kUdrKindUser, &theirs, &readOnly), 0);
    // Reads the file anew at each call, since both spellers write to it. The "#LID" line is no
    // word and is skipped, and sorting keeps the expected lists free of the order in which words
    // are saved.
    const auto words = [&] {
        std::vector<std::string> out;
        for (const std::string& line : FileLines(file))
            if (line.rfind("#LID", 0) != 0) out.push_back(line);
        std::sort(out.begin(), out.end());
        return out;
    };
    // Each row gives the words on disk after that speller's change. In the third, the first
    // speller deletes "grean" but has to leave "walkz", which the other added after this one
    // opened the list. The last deletes a word that is not there and must leave the file as it
    // was.
    struct Step {
        bool first; // which speller acts
        bool add;
        const char* word;
        std::vector<std::string> file;
    } steps[] = {
        {true, true, "grean", {"grean"}},
        {false, true, "walkz", {"grean", "walkz"}},
        {true, false, "grean", {"walkz"}},
        // The other still holds "grean" from its open: its save must not bring it back.
        {false, true, "blorf", {"blorf", "walkz"}},
        {false, false, "walkz", {"blorf"}},
        {true, true, "zyxt", {"blorf", "zyxt"}},
        {true, false, "absent", {"blorf", "zyxt"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.word);
        const uint64_t handle = step.first ? speller : other;
        const uint64_t udr = step.first ? mine : theirs;
        ASSERT_EQ(step.add ? SpellAddUdr(handle, udr, step.word)
                           : SpellDelUdr(handle, udr, step.word),
                  0);
        EXPECT_EQ(words(), step.file);
    }
    // A change at close goes the same way: the other's words stay.
    ASSERT_EQ(SpellAddChangeUdr(other, kUdrChangeAlways, "teh", "the"), 0);
    ASSERT_EQ(SpellCloseUdr(other, theirs, 1), 0);
    EXPECT_EQ(words(), (std::vector<std::string>{"blorf", "zyxt"}));
    // Reopened, each speller sees the other's words.
    ASSERT_EQ(SpellOpenUdr(other, file.c_str(), 0, kUdrKindUser, &theirs, &readOnly), 0);
    // "zyxt" was added by one speller and "blorf" by the other, so a clean check needs each of
    // them to have read a word it did not add itself.
    for (uint64_t handle : {speller, other}) {
        ClassicCall call;
        call.text = "zyxt blorf";
        call.users = {handle == speller ? mine : theirs};
        // The other speller was reopened just above, so only this one still has to close and open
        // again. The new handle goes straight into the list the check uses, as it need not equal
        // the old one.
        if (handle == speller) {
            ASSERT_EQ(SpellCloseUdr(speller, mine, 1), 0);
            ASSERT_EQ(
                SpellOpenUdr(speller, file.c_str(), 0, kUdrKindUser, &call.users[0], &readOnly), 0);
        }
        ASSERT_EQ(call.Run(handle, 1), 0);
        EXPECT_EQ(call.result.status, 0);
    }
    // A clear still empties the file.
    ASSERT_EQ(SpellClearUdr(other, theirs), 0);
    ASSERT_EQ(SpellCloseUdr(other, theirs, 1), 0);
    EXPECT_TRUE(words().empty());
    // The fixture ends only its own speller, so the second one is ended here.
    EXPECT_EQ(SpellTerminate(other, 1), 0);
}

// A list whose file is read-only takes no change, in memory or on disk.
TEST_F(WordOps, AReadOnlyListRefusesEveryChange) {
    const std::string file = scratch.file("locked.dic");
    const std::string changes = scratch.file("locked-changes.dic");
    {
        // The lists are filled and closed while their files can still be written. The later open
        // then finds files that already hold words and have lost their write permission.
        const uint64_t udr = OpenList("locked.dic");
        ASSERT_EQ(SpellAddUdr(speller, udr, "alpha"), 0);
        ASSERT_EQ(SpellCloseUdr(speller, udr, 1), 0);
        const uint64_t list = OpenList("locked-changes.dic", kUdrKindChangeAlways);
        ASSERT_EQ(SpellAddChangeUdr(speller, list, "teh", "the"), 0);
        ASSERT_EQ(SpellCloseUdr(speller, list, 1), 0);
    }
    namespace fs = std::filesystem;
    for (const std::string& f : {file, changes})
        fs::permissions(f,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    // Taken before the reopen, so the comparison at the end covers the open, the refused changes
    // and the close together.
    const std::string before = FileBytes(file), changesBefore = FileBytes(changes);
    uint64_t udr = 0, list = 0;
    uint32_t readOnly = 0;
    ASSERT_EQ(SpellOpenUdr(speller, file.c_str(), 0, kUdrKindUser, &udr, &readOnly), 0);
    EXPECT_EQ(readOnly, 1u);
    ASSERT_EQ(SpellOpenUdr(speller, changes.c_str(), 0, kUdrKindChangeAlways, &list, &readOnly), 0);
    EXPECT_EQ(readOnly, 1u);

    EXPECT_EQ(SpellAddUdr(speller, udr, "grean"), 2);
    EXPECT_EQ(SpellDelUdr(speller, udr, "alpha"), 2);
    EXPECT_EQ(SpellAddChangeUdr(speller, list, "gud", "good"), 2);
    EXPECT_EQ(SpellDelUdr(speller, list, "teh"), 2);
    EXPECT_EQ(SpellClearUdr(speller, udr), 2);
    EXPECT_EQ(SpellClearUdr(speller, list), 2);
    // The refusals have to hold in memory as well: a word added there would be accepted by checks
    // although it could never be saved.
    EXPECT_EQ(List(udr), std::vector<std::string>{"alpha"});
    EXPECT_EQ(List(list), (std::vector<std::string>{"teh", "the"}));
    for (uint64_t handle : {udr, list})
        EXPECT_EQ(SpellCloseUdr(speller, handle, 1), 0);
    // Compared only after the close, which is one more moment at which a list could be written.
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(FileBytes(changes), changesBefore);
    // Equal bytes would not reveal a file that was replaced or made writable along the way, so the
    // permission is checked too.
    for (const std::string& f : {file, changes})
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::owner_write, fs::perms::none);
}

// ---- the teach path ----

class TeachPath : public WordOps {
protected:
    // A speller whose user dictionaries are morphological ones.
    void SetUp() override {
        // Calls the base of WordOps and not WordOps itself, because the kind of the user
        // dictionaries is fixed when a speller starts. The first speller is ended and a second one
        // started into the same variable, where the teardown finds it.
        ClassicSpeller::SetUp();
        ASSERT_EQ(SpellTerminate(speller, 1), 0);
        SpellStartRecord start = {};
        start.size = sizeof start;
        start.flags = kStartMorphologicalUdr;
        ASSERT_EQ(SpellVeltInit(&speller, &kHostChars, 0x0409, 0, &start), 0);
        gScript = &script;
        // The creator belongs to one speller object, so it is set on the new one.
        Object()->SetTeachCreator(CreateFakeTeach);
        ASSERT_EQ(OpenMain(), 0);
        first = OpenList("first.udr");
        second = OpenList("second.udr");
        for (uint64_t udr : {first, second}) {
            tagDicSlot* slot = Object()->UserSlot(udr);
            ASSERT_NE(slot, nullptr);
            // Confirms that the start flag took effect. With plain lists here, the tests below
            // would not take the path they mean to check.
            ASSERT_TRUE(slot->flags & slotflag::Morphological);
            // Teachable, as the host marks them; the mark lasts through the reopens.
            slot->descriptor.flags |= velt::kVocMayTeach;
        }
        // One article by default, so that a successful add leaves a record for the delete tests to
        // find.
        script.articles = {MakeArticle("wombat")};
    }
    uint64_t first = 0, second = 0;
};

TEST_F(TeachPath, TheTeachObjectIsMadeOnceAndTheDialogGetsTheWritableDictionaries) {
    const uint64_t readOnly = OpenList("readonly.dic");
    MarkSlot(readOnly, slotflag::ReadOnly);
    // Index 1 of the list as handed over: second.udr is at 0 because it was named, first.udr at 1.
    // The dialog thus picks a dictionary other than the one the caller asked for.
    script.chosen = 1;
    ASSERT_EQ(SpellAddUdr(speller, second, "wombat"), 0);
    EXPECT_EQ(script.log,
              (std::vector<std::string>{"Create", "Init", "Open path", "AddDlg wombat"}));
    // The given dictionary first, then the others in handle order, the read-only one left out.
    EXPECT_EQ(script.lastPaths,
              (std::vector<std::string>{scratch.file("second.udr"), scratch.file("first.udr")}));
    // Still 0, as it was recorded before the dialog wrote its choice of 1.
    EXPECT_EQ(script.lastCurrent, 0);

    // The dictionary chosen last time comes first now, and once only.
    script.chosen = -1;
    // Handle 0 names no dictionary, so the one chosen last time leads the list.
    ASSERT_EQ(SpellAddUdr(speller, 0, "wombat"), 0);
    EXPECT_EQ(script.lastPaths,
              (std::vector<std::string>{scratch.file("first.udr"), scratch.file("second.udr")}));
    EXPECT_EQ(std::count(script.log.begin(), script.log.end(), "Create"), 1);
}

TEST_F(TeachPath, CancelCountsAsDoneAndOtherRefusalsAreReported) {
    script.add = VELT_E_STOPPED;
    EXPECT_EQ(SpellAddUdr(speller, first, "wombat"), 0);
    script.add = VELT_E_BAD_ARGUMENT;
    // The speller gives its own code for a refusal and does not pass the teach object's error
    // through.
    EXPECT_EQ(SpellAddUdr(speller, first, "wombat"), 0x8E00);
    // Nothing was taught: a delete asks about the word itself in the named dictionary.
    ASSERT_EQ(SpellDelUdr(speller, first, "wombat"), 0);
    EXPECT_EQ(script.log.back(), "DelDlg wombat");
    script.del = VELT_E_STOPPED;
    // A cancelled delete answers 2, unlike a cancelled add, which answers 0.
    EXPECT_EQ(SpellDelUdr(speller, first, "wombat"), 2);
}

TEST_F(TeachPath, AFailedCreationIsNotRetriedUntilTheMainDictionaryCloses) {
    script.init = VELT_E_NOT_AVAILABLE;
    EXPECT_EQ(SpellAddUdr(speller, first, "wombat"), 0x8400); // no teach path: not a plain list
    // A failed Init is followed by Term, and the object is released at once. There is no Close, as
    // nothing was opened.
    EXPECT_EQ(script.log, (std::vector<std::string>{"Create", "Init", "Term"}));
    EXPECT_EQ(script.destroyed, 1);
    EXPECT_EQ(SpellAddUdr(speller, first, "wombat"), 0x8400);
    // Still the three lines of the first attempt: the failure is remembered, and the second add
    // does not even reach the creator.
    EXPECT_EQ(script.log.size(), 3u);
}

TEST_F(TeachPath, DeleteWithHandleZeroReachesEveryDictionaryTaughtTo) {
    // Index 0 keeps the named dictionary, which comes first in the list. The first add is thus
    // recorded for first and the second for second.
    script.chosen = 0;
    ASSERT_EQ(SpellAddUdr(speller, first, "wombat"), 0);
    ASSERT_EQ(SpellAddUdr(speller, second, "wombat"), 0);
    script.log.clear();
    ASSERT_EQ(SpellDelUdr(speller, 0, "wombat"), 0);
    // One dialog each, with the stored form of the taught article.
    ASSERT_EQ(script.log.size(), 2u);
    // The dialog gets the article in its stored form and not the word the caller typed, so what is
    // removed is the entry that was taught.
    EXPECT_EQ(script.log[0], "DelDlg " + Formatted(script.articles[0]));
    EXPECT_EQ(script.log[1], script.log[0]);
    // The records are gone: a second delete with handle 0 has nothing to do.
    script.log.clear();
    ASSERT_EQ(SpellDelUdr(speller, 0, "wombat"), 0);
    EXPECT_TRUE(script.log.empty());
}

TEST_F(TeachPath, DeleteNamingOneDictionaryKeepsTheOtherRecord) {
    script.chosen = 0;
    ASSERT_EQ(SpellAddUdr(speller, first, "wombat"), 0);
    ASSERT_EQ(SpellAddUdr(speller, second, "wombat"), 0);
    script.log.clear();
    ASSERT_EQ(SpellDelUdr(speller, second, "wombat"), 0);
    ASSERT_EQ(script.log.size(), 1u);
    // Only the dictionary of the record is offered, unlike in an add, where all the writable ones
    // are.
    EXPECT_EQ(script.lastPaths, std::vector<std::string>{scratch.file("second.udr")});
    script.log.clear();
    ASSERT_EQ(SpellDelUdr(speller, 0, "wombat"), 0);
    ASSERT_EQ(script.log.size(), 1u);
    // The record of the first dictionary outlived the delete that named the second, and handle 0
    // now finds that one alone.
    EXPECT_EQ(script.lastPaths, std::vector<std::string>{scratch.file("first.udr")});
}

TEST_F(TeachPath, RecordsAreForgottenWhenTheirDictionaryCloses) {
    script.chosen = 0;
    ASSERT_EQ(SpellAddUdr(speller, first, "wombat"), 0);
    ASSERT_EQ(SpellCloseUdr(speller, first, 0), 0);
    script.log.clear();
    ASSERT_EQ(SpellDelUdr(speller, 0, "wombat"), 0);
    // With the record gone there is no dictionary to ask, and the call still counts as done.
    EXPECT_TRUE(script.log.empty());
}

// The dialog writes the article into the chosen dictionary's file, as the teach engine does:
// after the speller's reopen the word is accepted, and a clear empties the file again.
TEST_F(TeachPath, AWordTheDialogWritesIsAcceptedAfterTheReopenAndClearEmptiesIt) {
    // Writes through a second vocabulary opened on the same file, so the speller's own copy knows
    // nothing of the word until it is reopened. Each step runs only if the one before it
    // succeeded, and the modifier is released on every way out.
    script.write = [this](const velt::tagVocDescriptor* dictionary) {
        const tagVocSpec vocSpec = {VELT_VOC_KIND_USER, VELT_STORAGE_WORKING, dictionary->path,
                                    nullptr};
        CVELT_IVoc* modifier = nullptr;
        tagVELTErrorCode result = Object()->Manager()->CreateModifier(&vocSpec, &modifier);
        const _VELT_Article article = script.articles[0];
        const tagWordRequest request = {1, 0, 1, &article};
        if (result == VELT_OK) result = modifier->AddWords(&request, 0);
        if (result == VELT_OK) result = modifier->Save(nullptr);
        if (modifier) modifier->Release();
        return result;
    };
    ClassicCall call;
    call.users = {first};
    call.text = "wombat";
    ASSERT_EQ(call.Run(speller, 1), 0);
    // The word has to be unknown first. Otherwise its acceptance below would prove nothing about
    // the write and the reopen.
    EXPECT_NE(call.result.status, 0);
    script.chosen = 0;
    ASSERT_EQ(SpellAddUdr(speller, first, "wombat"), 0);
    ASSERT_EQ(call.Run(speller, 1), 0);
    EXPECT_EQ(call.result.status, 0);

    // The clear keeps the taught dictionary as its backup.
    const std::string file = scratch.file("first.udr");
    const std::string backup = scratch.file("first.bak");
    std::filesystem::remove(backup); // the dialog's own save made one
    const std::string taught = FileBytes(file);
    ASSERT_EQ(SpellClearUdr(speller, first), 0);
    ASSERT_EQ(call.Run(speller, 1), 0);
    EXPECT_NE(call.result.status, 0);
    // The earlier backup was removed, so a file found here was made by the clear.
    ASSERT_TRUE(std::filesystem::exists(backup));
    EXPECT_EQ(FileBytes(backup), taught);
    // Asks only for other bytes and not for a file of length zero. That the word is gone was shown
    // by the check above.
    EXPECT_NE(FileBytes(file), taught);
}

TEST_F(TeachPath, ClearingAMorphologicalDictionaryGoesThroughItsFile) {
    EXPECT_EQ(SpellClearUdr(speller, first), 0);
    ASSERT_NE(Object()->UserSlot(first), nullptr);
    EXPECT_TRUE(Object()->UserSlot(first)->flags & slotflag::Morphological);
    // Clearing through the file means the slot is opened again, so the same handle must end up
    // with a vocabulary and with its kind unchanged.
    EXPECT_NE(Object()->UserSlot(first)->first, nullptr);
    uint32_t count = 7;
    EXPECT_EQ(SpellGetSizeUdr(speller, first, &count), 0);
    EXPECT_EQ(count, 0u);
}

TEST_F(TeachPath, AReadOnlyMorphologicalDictionaryIsNeverHandedToTheTeachObject) {
    const std::string file = scratch.file("first.udr");
    // The fixture opened this dictionary while it was writable. It is closed first, so that the
    // next open finds the file without its write permission.
    ASSERT_EQ(SpellCloseUdr(speller, first, 1), 0);
    namespace fs = std::filesystem;
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string before = FileBytes(file);
    uint64_t udr = 0;
    uint32_t readOnly = 0;
    ASSERT_EQ(SpellOpenUdr(speller, file.c_str(), 0, kUdrKindUser, &udr, &readOnly), 0);
    ASSERT_EQ(readOnly, 1u);
    script.log.clear();
    EXPECT_EQ(SpellAddUdr(speller, udr, "wombat"), 2);
    EXPECT_EQ(SpellDelUdr(speller, udr, "wombat"), 2);
    EXPECT_EQ(SpellClearUdr(speller, udr), 2);
    for (const std::string& call : script.log) {
        // Both dialogs have "Dlg" in their log lines. Other calls may appear, since making the
        // teach object hands it no dictionary to change.
        EXPECT_EQ(call.find("Dlg"), std::string::npos) << call;
    }
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(TeachPath, ClosingTheMainDictionaryEndsTheTeachObject) {
    // The object is made by the first add. Without this call there would be nothing for the close
    // to end.
    ASSERT_EQ(SpellAddUdr(speller, first, "wombat"), 0);
    ASSERT_EQ(SpellCloseMdr(speller, &mdr), 0);
    EXPECT_EQ(script.log.back(), "Term");
    // Close comes before Term, the reverse of Init and Open, and only then is the object released.
    EXPECT_EQ(script.log[script.log.size() - 2], "Close");
    EXPECT_EQ(script.destroyed, 1);
}

} // namespace
} // namespace velt::test

namespace velt::test {
namespace {

// The session set's word operations reach the same code with UTF-16 words and results.
TEST(SessionWordOps, AddListCountAndDeleteThroughTheSession) {
    // Runs without the classic fixture, on a session of its own, and so ends that session itself
    // as its last step.
    ScratchDir scratch;
    const std::string path = scratch.file("main.lex");
    ASSERT_TRUE(WriteSpellerDictionary(path));
    const SpellerInitParams params = {0x03000000};
    uint64_t session = 0;
    ASSERT_EQ(SpellerInit(&session, &params), 0u);
    const auto open = [&](const std::string& file, uint32_t type, uint32_t create) {
        // Widens the path unit by unit, which holds for plain ASCII paths. The string has to live
        // until the open returns, as info only points to it.
        const std::u16string wide(file.begin(), file.end());
        SpellerLexInfo info = {wide.c_str(), create, type, 0};
        SpellerLexRecord record = {};
        EXPECT_EQ(SpellerOpenLex(session, &info, &record), 0u);
        return record.handle;
    };
    // The lambda can only record a failed open and not stop the test, so its handle is checked
    // here, where ASSERT can end it.
    ASSERT_NE(open(path, kLexMain, 0), 0u);
    const uint64_t user = open(scratch.file("user.dic"), kLexUser, 1);
    ASSERT_NE(user, 0u);
    for (const char16_t* word : {u"wombat", u"aardvark"})
        ASSERT_EQ(SpellerAddUdr(session, user, word), 0u);
    uint32_t count = 0;
    ASSERT_EQ(SpellerGetSizeUdr(session, user, &count), 0u);
    EXPECT_EQ(count, 2u);

    char16_t strings[64] = {};
    SpellerCheckResult result = {};
    result.strings = strings;
    result.size = 64;
    ASSERT_EQ(SpellerGetListUdr(session, user, 0, &result), 0u);
    ASSERT_EQ(result.count, 2u);
    // Added last but listed first: the words come back in sorted order, not in the order they were
    // added.
    EXPECT_EQ(std::u16string(strings), u"aardvark");
    // "aardvark" has 8 letters and its NUL, so the next string starts at 9. "wombat" takes 7 more
    // units and the closing NUL one, which makes the 17 counted in UTF-16 units, not bytes.
    EXPECT_EQ(std::u16string(strings + 9), u"wombat");
    EXPECT_EQ(result.used, 17u);

    ASSERT_EQ(SpellerDelUdr(session, user, u"wombat"), 0u);
    ASSERT_EQ(SpellerGetSizeUdr(session, user, &count), 0u);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(SpellerTerminate(session, 1), 0u);
}

} // namespace
} // namespace velt::test
