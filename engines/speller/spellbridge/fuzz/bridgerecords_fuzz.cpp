// Host records through the bridge's entries over fake engines: the input is a series of calls
// (classic or session check with any command, text, start, count, buffer and list sizes; adds
// to any list; lexicon opens and closes). Nothing may be written past a buffer the record
// names, a used length may not pass its buffer, a count not its list, and an error must lie
// inside the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engines/speller/spellbridge/bridgeentries.h"
#include "engines/speller/spellbridge/tests/bridgefixture.h"

namespace {

// Calls abort directly instead of using assert, so the checks also work in builds with NDEBUG, and
// the fuzzer records a failure as a crash.
void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr uint8_t kGuard = 0xA5;

// Cuts the fuzzer's input into values. Past the end Byte gives 0 and Bytes gives what is left, so
// every input is usable and nothing is read beyond it. The data is not copied and must outlive the
// reader.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    std::string Bytes(size_t length) {
        std::string out;
        while (length-- && at_ < size_)
            out.push_back(static_cast<char>(data_[at_++]));
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// One configuration for all inputs: a fake engine and a word list for language 1049. SetBridgeHost
// receives the address of the member host, so the object must neither move nor go away while
// entries are called.
struct World {
    velt::test::ScratchDir dir;
    bridgetest::FakeBridgeHost host;
    World() {
        // The last row has six items after the colon, more than the 3 suggestions a classic check
        // allows or the 4 a session list holds, and of different lengths, so that both limits can
        // be reached.
        const std::string main =
            bridgetest::WriteList(dir, "main.dic",
                                  {bridgetest::kMy, bridgetest::kMoloko,
                                   std::string(bridgetest::kMaloko) + ":" + bridgetest::kMoloko +
                                       ",a,bb,ccc,dddd,eeeee"});
        host.config.rows = {{"Attached:1049", "1"},
                            {"Supplement:1049", "Normal"},
                            {"Engine:1049:Normal", "C:\\core\\both.dll"},
                            {"Dictionary:1049:Normal", main}};
        SetBridgeHost(&host);
    }
};

void ClassicCheck(Reader& in, uint64_t speller) {
    const uint16_t command = in.Byte() % 6;
    const std::string text = in.Bytes(in.Byte());
    const uint16_t size = in.Byte() % 40;
    const uint16_t limit = in.Byte() % 4;
    // The entry is told only size, and the 16 extra bytes show any write just past it. With size
    // 10, bytes 10 to 25 must still hold the guard.
    std::vector<uint8_t> strings(size + 16, kGuard);
    SpellCheckInput input{};
    // One byte value in eight passes a null text while textLength keeps its count, so the entry
    // must not trust the length alone.
    input.text = in.Byte() % 8 ? text.data() : nullptr;
    input.textLength = static_cast<uint16_t>(text.size());
    SpellCheckResult result{};
    result.strings = size ? reinterpret_cast<char*>(strings.data()) : nullptr;
    result.size = size;
    result.count = limit;
    (void)BridgeSpellCheck(speller, command, &input, &result);
    for (size_t i = size; i < strings.size(); ++i)
        Check(strings[i] == kGuard);
    // With size 0 the buffer pointer is null, and used is then left unchecked.
    Check(result.used <= size || size == 0);
    if (result.status == 1 && input.text) {
        // For a text of 5 bytes, position 3 with length 2 passes and length 3 aborts. The sum is
        // made in size_t so that it cannot wrap in a narrower type.
        Check(static_cast<size_t>(result.errorPosition) + result.errorLength <= text.size());
    }
}

void SessionCheck(Reader& in, uint64_t session) {
    const uint32_t command = in.Byte() % 6;
    const std::string bytes = in.Bytes(in.Byte());
    std::u16string text;
    for (unsigned char c : bytes)
        text.push_back(c < 0xC0 ? c : static_cast<char16_t>(0x0410 + c - 0xC0));
    const uint32_t size = in.Byte() % 40;
    const uint32_t listSize = in.Byte() % 5;
    std::vector<char16_t> strings(size + 16, 0xA5A5);
    std::vector<SpellerSuggestion> list(listSize + 2);
    for (SpellerSuggestion& entry : list)
        entry.rating = 0xA5A5;
    SpellerCheckInput input{};
    input.text = text.c_str();
    input.textLength = text.size();
    // Start and count are independent of the text's length, so ranges that begin or end past it
    // are tried too.
    input.start = in.Byte();
    input.count = in.Byte();
    SpellerCheckResult result{};
    result.strings = size ? strings.data() : nullptr;
    result.size = size;
    result.list = listSize ? list.data() : nullptr;
    result.listSize = listSize;
    (void)BridgeSpellerCheck(session, command, &input, &result);
    for (size_t i = size; i < strings.size(); ++i)
        Check(strings[i] == 0xA5A5);
    for (size_t i = listSize + 1; i < list.size(); ++i)
        Check(list[i].rating == 0xA5A5);
    Check(result.used <= size || size == 0);
    // The count is held to the list size only for commands 3 to 5.
    if (listSize) Check(result.count <= listSize || command < 3);
    if (result.status == 1) Check(result.errorPosition + result.errorLength <= text.size());
    for (uint32_t i = 0; listSize && command >= 3 && i < result.count && i < listSize; ++i) {
        if (!list[i].text) continue;
        // A suggestion must point into the caller's own buffer. With size 0 that range is empty,
        // so any non-null text aborts.
        Check(list[i].text >= strings.data() && list[i].text < strings.data() + size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and never freed, because the installed host pointer is used by
    // every later input.
    static World* world = new World();
    (void)world;
    Reader in(data, size);
    uint64_t speller = 0;
    uint64_t session = 0;
    const SpellerInitParams params{0x03000000};
    if (BridgeSpellInit(&speller, nullptr) != 0 || BridgeSpellerInit(&session, &params) != 0) {
        std::abort();
    }
    SpellMdrRecord mdr{};
    (void)BridgeSpellOpenMdr(speller, nullptr, nullptr, 0, 0, 1049, &mdr);
    const SpellerLexInfo info{u"", 0, kLexMain, 1049};
    SpellerLexRecord record{};
    (void)BridgeSpellerOpenLex(session, &info, &record);
    // At most 16 calls per input keep each run short.
    for (int step = 0; step < 16 && in.More(); ++step) {
        switch (in.Byte() % 5) {
        case 0:
            ClassicCheck(in, speller);
            break;
        case 1:
            SessionCheck(in, session);
            break;
        case 2: {
            // Up to 11 bytes, cut at the first zero by c_str. The list handle runs from 0xFFF0 to
            // 0xFFFF, whether or not such a list exists.
            const std::string word = in.Bytes(in.Byte() % 12);
            (void)BridgeSpellAddUdr(speller, 0xFFF0 + in.Byte() % 16, word.c_str());
            break;
        }
        // Handles 0 to 7 may be unknown or already closed; later checks then run without that
        // lexicon.
        case 3:
            (void)BridgeSpellerCloseLex(session, in.Byte() % 8, 0);
            break;
        default:
            (void)BridgeSpellCloseMdr(speller, nullptr);
            break;
        }
    }
    // Both sessions must close without force, and the manager must count none, or one input's
    // state would reach the next and a crash could not be repeated from its input alone.
    Check(BridgeSpellTerminate(speller, 0) == 0);
    Check(BridgeSpellerTerminate(session, 0) == 0);
    Check(BridgeManager()->SessionCount() == 0);
    return 0;
}
