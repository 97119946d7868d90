/*
 * Turns the text of one word list into entries, line by line. A line is cut into fields, its flags
 * are taken off the word, and the number and look of the fields then decide its shape: a bare or
 * flagged word, a lemma with its forms, or a word with tags. The base name of the file steers
 * this, since it gives the tag added to the entries and turns on the rules for twisters.lst and
 * exceptions.lst. The first damaged line ends the reading with a message that names file and line.
 */
#include "tools/uklexbuild/wordlists.h"

#include "tools/uklexbuild/affixes.h"

namespace velt::uklexbuild {
namespace {

// Copies the fields into strings of their own, because the reader shortens them in place.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> out;
    for (const std::string_view field : SplitFields(line))
        out.emplace_back(field);
    return out;
}

// A field's "-" at its end marks a word part the speller list leaves out; the tagged list keeps
// the word without it.
void DropTrailingHyphen(std::string* field) {
    // A field that is only "-" is kept, so trimming does not make a field empty.
    if (field->size() > 1 && field->back() == '-') field->pop_back();
}

// Tags start with a small Latin letter. The bytes of Cyrillic letters in UTF-8 lie outside a to z,
// so one byte is enough to tell tags from a word.
bool IsTagStart(const std::string& field) {
    return !field.empty() && field[0] >= 'a' && field[0] <= 'z';
}

bool IsFlagChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

std::string BaseName(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

} // namespace

// Built on the first call and kept, so the returned reference stays valid.
const std::vector<std::string>& SourceLists() {
    // The dictionary's own lists, then the tagged forms, the erroneous and the rare words.
    static const std::vector<std::string> lists = {
        "base.lst",      "base-compound.lst", "names.lst",    "computer.lst",
        "dstu_kds.lst",  "geography.lst",     "lang.lst",     "colors.lst",
        "base-abbr.lst", "exceptions.lst",    "pronouns.lst", "slang.lst",
        "tags.lst",      "twisters.lst",      "verify.lst",   "rare.lst"};
    return lists;
}

// Appends to the entries and does not clear them; on failure the entries of the lines before the
// damaged one are still there. The error is written only on failure.
bool ReadList(std::string_view text, const std::string& file, std::vector<ListEntry>* entries,
              std::string* error) {
    const std::string name = BaseName(file);
    const bool twisters = name == "twisters.lst";
    const bool exceptions = name == "exceptions.lst";
    const std::string fileTag = twisters                                     ? ":bad"
                                : name == "rare.lst" || name == "verify.lst" ? ":rare"
                                : name == "base-abbr.lst"                    ? ":abbr"
                                                                             : "";
    std::string exceptionPos = "unknown";
    int number = 0;
    size_t at = 0;
    // The comparison includes the end of the text, so a text that ends in a newline has one more,
    // empty line, which is skipped below. At the last line the position becomes size + 1 and the
    // loop ends.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto fail = [&](const std::string& why) {
            *error = file + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        std::vector<std::string> fields = Fields(line);
        if (fields.empty()) continue;
        if (fields[0][0] == '#') {
            // exceptions.lst: "# !noun" gives the part of speech of the lines below.
            if (exceptions && fields.size() > 1 && fields[1].size() > 1 && fields[1][0] == '!')
                exceptionPos = fields[1].substr(1) + ":unknown";
            continue;
        }
        // This must come before the flags are read: in "авантюрин/ef-" the hyphen would otherwise
        // be refused as a flag.
        for (std::string& field : fields)
            DropTrailingHyphen(&field);
        ListEntry entry;
        entry.file = name;
        entry.line = number;
        entry.extra = fileTag;
        std::string word = fields[0];
        // What follows an erroneous word is its correction, not a reading of it.
        if (twisters) fields.resize(1);
        const size_t slash = word.find('/');
        if (slash != std::string::npos) {
            for (const char ch : word.substr(slash + 1)) {
                if (ch == '<')
                    entry.person = true;
                else if (ch == '>')
                    entry.male = true;
                else if (IsFlagChar(ch))
                    entry.flags.push_back(ch);
                else
                    return fail("a flag that is no letter or digit in \"" + word + "\"");
            }
            // Cut only after the loop, so that the message about a bad flag can quote the word
            // with its flags.
            word.resize(slash);
        }
        if (word.empty()) return fail("an entry without a word");
        entry.word = word;
        // Lines of twisters.lst all end here, as they were cut to one field. Elsewhere a slash
        // forbids the tagged shape, and at most one field may follow.
        if (slash != std::string::npos || fields.size() == 1) {
            if (fields.size() > 2) return fail("more than one field after \"" + fields[0] + "\"");
            if (fields.size() == 2) {
                const std::string& more = fields[1];
                if (more[0] == ':')
                    entry.extra = more + fileTag;
                else if (more[0] == '^' && more.size() > 1)
                    entry.mainTag = more.substr(1);
                else
                    return fail("\"" + more + "\" is neither extra tags nor a part of speech");
            }
            entries->push_back(std::move(entry));
            continue;
        }
        // A line of exceptions.lst whose last field looks like tags goes on to the tagged shape
        // below.
        if (exceptions && !IsTagStart(fields.back())) {
            // A lemma and its forms, with no readings.
            for (const std::string& form : fields) {
                ListEntry one = entry;
                one.word = form;
                one.tagged = true;
                one.lemma = fields[0];
                one.tags = exceptionPos;
                entries->push_back(std::move(one));
            }
            continue;
        }
        // At least two fields are left here: two are word and tags, three are form, lemma and
        // tags. With two the lemma stays empty.
        if (fields.size() > 3 || !IsTagStart(fields.back()))
            return fail("a tagged line needs \"word tags\" or \"form lemma tags\"");
        entry.tagged = true;
        entry.lemma = fields.size() == 3 ? fields[1] : "";
        // адже part|conj: one entry for each reading after "|".
        size_t from = 0;
        const std::string& tags = fields.back();
        // For "part|conj" the first pass takes "part" and moves on to position 5; the second finds
        // no bar, takes the rest and stops. For "part|" the second pass starts at the end of the
        // text, gets an empty reading and fails.
        for (;;) {
            const size_t bar = tags.find('|', from);
            ListEntry one = entry;
            one.tags = tags.substr(from, bar == std::string::npos ? bar : bar - from);
            if (one.tags.empty()) return fail("an empty reading between \"|\"");
            entries->push_back(std::move(one));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
    }
    return true;
}

} // namespace velt::uklexbuild
