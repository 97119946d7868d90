// The Word stand-in's dispatcher and document model.
#include "testsupport/wordstand/wordstand.h"

#include <algorithm>
#include <cstring>

#include "base/codepages.h"
#include "base/faultseam.h"
#include "testsupport/wordstand/wordcall.h"

namespace wordstand {

namespace {

// Read by the free Dispatch on each call; null while no Scope is alive, and that call then answers
// kNoStand.
WordStand* g_current = nullptr;

// A flag bit outside these two masks makes RecordIsSound refuse the record.
constexpr uint16_t kAllowedFlagBits = wordarg::TypeMask | wordarg::DirectionMask;

} // namespace

std::u16string FromBytes(const std::string& bytes, uint32_t codePage) {
    // One unit per byte plus the terminator. A negative length from the converter gives an empty
    // string.
    std::u16string result(bytes.size() + 1, u'\0');
    const int64_t length = AnsiToUnicode(result.data(), bytes.c_str(), result.size(), codePage);
    result.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return result;
}

std::string ToBytes(const std::u16string& text, uint32_t codePage) {
    // Four bytes per UTF-16 unit and one for the terminator: 3 units get 13 bytes. The zero fill
    // lets strlen find the end of the text when the converter returns a negative length.
    std::string result(text.size() * 4 + 1, '\0');
    const int64_t length = UnicodeToAnsi(result.data(), text.c_str(), result.size(), codePage);
    // A character the code page lacks stays its default character.
    result.resize(length < 0 ? std::strlen(result.c_str()) : static_cast<size_t>(length));
    return result;
}

// Entries are added or dropped at the end only. An edit in the middle of the text has to move the
// later entries itself, or they stay with the wrong characters.
void Document::Normalise() {
    const size_t n = text.size();
    highlight.resize(n, 0);
    colour.resize(n, 0);
    hidden.resize(n, false);
    object.resize(n, false);
}

// A paragraph mark belongs to the paragraph it ends: in "ab\rcd\r" position 2 gives 0, position 4
// gives 3, and the text's end, 6, gives 6.
int32_t Document::ParagraphStart(int32_t position) const {
    int32_t p = std::clamp(position, 0, Length());
    while (p > 0 && text[p - 1] != u'\r')
        --p;
    return p;
}

// In "ab\rcd\r" position 1 gives 3 and position 4 gives 6, the length. A caller that walks the
// paragraphs must stop there, since the result no longer grows.
int32_t Document::NextParagraphStart(int32_t position) const {
    int32_t p = std::clamp(position, 0, Length());
    while (p < Length() && text[p] != u'\r')
        ++p;
    return p < Length() ? p + 1 : Length();
}

WordStand::WordStand() {
    // The default text is already one mark long while the per-character vectors start empty.
    Doc().Normalise();
    menuNames[{0, 5}] = u"Tools";
    std::fill(std::begin(table_), std::end(table_), nullptr);
}

// Scopes nest: each puts back the stand it found, so they must end in reverse order, and the stand
// must outlive its scope.
WordStand::Scope::Scope(WordStand& stand) : previous_(g_current) {
    g_current = &stand;
}
WordStand::Scope::~Scope() {
    g_current = previous_;
}

WordStand* WordStand::Current() {
    return g_current;
}

void WordStand::SetText(const std::u16string& text) {
    // The whole document is replaced, so styles, bookmarks, selection, path and protection set
    // earlier are lost; set them after the text.
    Doc() = Document{};
    Doc().text = text;
    Doc().Normalise();
}

void WordStand::FailCall(uint16_t command, int nth, int16_t code) {
    // Faults add up. The number counts from the stand's first call of the command, not from here:
    // after two calls, nth 3 hits the next one.
    faults_[command].push_back({nth, code});
}

void WordStand::Script(uint16_t command, Answer answer) {
    // A later script replaces the earlier one and answers every call from then on.
    scripts_[command] = std::move(answer);
}

// The pointer leads into the log and holds only until the next call is logged.
const LoggedCall* WordStand::Last(uint16_t command) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->command == command) return &*it;
    return nullptr;
}

int WordStand::Calls(uint16_t command) const {
    return static_cast<int>(std::count_if(
        log.begin(), log.end(), [&](const LoggedCall& c) { return c.command == command; }));
}

namespace {

// Results and arguments follow different rules: a result has no field and no direction, and its
// type may lie below Short.
bool RecordIsSound(const WordCommandArg& arg, bool isResult) {
    const uint16_t type = wordarg::TypeOf(arg);
    if (arg.flags & ~kAllowedFlagBits) return false;
    if (arg.reserved != 0 || arg.padding != 0) return false;
    const uint16_t direction = wordarg::DirectionOf(arg);
    if (isResult)
        return type <= wordarg::String && direction == 0 && arg.field == 0 &&
               (type == wordarg::String || arg.bufferSize == 0);
    if (type < wordarg::Short || type > wordarg::String) return false;
    // A positional argument, field 0, carries no direction; a named one needs a direction, and 3
    // is refused.
    if (arg.field == 0 && direction != 0) return false;
    if (arg.field != 0 && (direction == 0 || direction == 3)) return false;
    if (type == wordarg::String && !arg.value.pointer) return false;
    if (type != wordarg::String && arg.bufferSize != 0) return false;
    return true;
}

// Copies the value before the command runs, so the log keeps what the caller passed even where an
// output is written over it.
LoggedArg LogRecord(const WordCommandArg& arg, bool wide, uint32_t codePage) {
    LoggedArg out;
    out.flags = arg.flags;
    out.field = arg.field;
    out.bufferSize = arg.bufferSize;
    out.reserved = arg.reserved;
    out.padding = arg.padding;
    switch (wordarg::TypeOf(arg)) {
    case wordarg::Short:
        out.value = arg.value.shortValue;
        break;
    case wordarg::Long:
        out.value = arg.value.longValue;
        break;
    case wordarg::Double:
        out.doubleValue = arg.value.doubleValue;
        break;
    case wordarg::String:
        // Records are logged before they are checked, so a null string does arrive here; hasText
        // tells it from an empty one.
        if (arg.value.pointer) {
            out.hasText = true;
            if (wide)
                out.wide = WideOf(static_cast<const char16_t*>(arg.value.pointer));
            else
                out.text = static_cast<const char*>(arg.value.pointer);
        }
        break;
    default:
        break;
    }
    (void)codePage;
    return out;
}

} // namespace

int16_t WordStand::Dispatch(intptr_t command, intptr_t options, intptr_t count,
                            WordCommandArg* args, WordCommandArg* result) {
    // Word's own memory is not the caller's: a test that fails the caller's allocations leaves
    // the stand's alone.
    faultseam::Paused paused(faultseam::Seam::Allocation);
    LoggedCall entry;
    // Only the low 16 bits count: -32616 and 32920 are the same command.
    entry.command = static_cast<uint16_t>(command);
    entry.options = static_cast<uint16_t>(options);
    entry.count = static_cast<int16_t>(count);
    entry.hasResult = result != nullptr;
    const bool wide = (entry.options & wordoptions::WideStrings) != 0;
    int16_t code = 0;
    if (entry.options != 0 && entry.options != wordoptions::Standard &&
        entry.options != wordoptions::Wide)
        code = kBadOptions;
    // Tested before the loop below touches the records; it also replaces a kBadOptions found
    // above.
    if (entry.count < 0 || entry.count > 34 || (entry.count > 0 && !args)) code = kBadRecord;
    if (result) {
        entry.resultFlags = result->flags;
        entry.resultBufferSize = result->bufferSize;
        if (!RecordIsSound(*result, true)) code = kBadRecord;
    }
    if (code == 0)
        for (int i = 0; i < entry.count; ++i) {
            entry.args.push_back(LogRecord(args[i], wide, codePage));
            if (!RecordIsSound(args[i], false)) code = kBadRecord;
        }
    // Refused calls count too, so a malformed call uses up one n of FailCall.
    const int nth = ++callCounts_[entry.command];
    // There is no early exit: of several matching faults the one added last decides.
    if (code == 0)
        for (const Fault& fault : faults_[entry.command])
            if (fault.nth == 0 || fault.nth == nth) code = fault.code;
    if (code == 0 && onCommand) onCommand(entry.command);
    if (code == 0) {
        Call call{*this, entry.command, wide, args, entry.count, result};
        auto script = scripts_.find(entry.command);
        if (script != scripts_.end()) {
            const Answer& answer = script->second;
            code = answer.code;
            if (result) {
                if (wordarg::TypeOf(*result) == wordarg::String) {
                    // A failing Word writes no text.
                    if (answer.text && answer.code == 0) call.String(*answer.text);
                } else {
                    // Unlike the text, the number is written for a failing answer too.
                    result->value.longValue = answer.result;
                }
            }
            for (auto [field, value] : answer.outputs)
                for (int i = 0; i < entry.count; ++i)
                    if (args[i].field == field && wordarg::DirectionOf(args[i]) == wordarg::Out)
                        args[i].value.shortValue = value;
        } else {
            code = Run(call);
            // Named outputs the model knows.
            for (int i = 0; i < entry.count; ++i)
                if (wordarg::DirectionOf(args[i]) == wordarg::Out) {
                    // Looked up after Run, so a value set in dialogFields wins over what the model
                    // put there.
                    auto found = dialogFields.find({entry.command, args[i].field});
                    if (found != dialogFields.end()) args[i].value.shortValue = found->second;
                }
        }
    }
    entry.code = code;
    // Logged last, whatever the outcome: during onCommand, Last still gives the previous call.
    log.push_back(std::move(entry));
    if (postKeyAfter > 0 && --postKeyAfter == 0) PostKey(postedKey);
    return code;
}

int16_t Dispatch(intptr_t command, intptr_t options, intptr_t count, WordCommandArg* args,
                 WordCommandArg* result) {
    WordStand* stand = WordStand::Current();
    if (!stand) return kNoStand;
    return stand->Dispatch(command, options, count, args, result);
}

} // namespace wordstand
