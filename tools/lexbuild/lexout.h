// ru.lex's language for the writer of tools/lexcore: its LANGID and language object, the 19
// groups, the six auxiliary tables of the Russian inflection, the endings the Russian rules make
// and the numerals' attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lexbuild/allocator.h"
#include "tools/lexbuild/participles.h"
#include "tools/lexcore/lexout.h"

namespace velt::lexbuild {

using lexcore::BuildLex;
using lexcore::GroupArticles;
using lexcore::InverseArticles;
using lexcore::LanguageSpec;
using lexcore::LexInput;
using lexcore::ReadFileBytes;
using lexcore::VocArticle;

inline constexpr uint16_t kRusLangId = 1049;

// The class of the one-form groups (3-10): the first of the group's range, except predicatives
// (508). Adverbs take the particles -то, -де, -с, -таки (там-то) in 502; the interrogative ones,
// whose particle forms are words of their own (где-то), are 503.
int16_t InvariableClass(int group, bool interrogative = false);

// The endings the Russian rules make from a class row of the group (the variant endings ою, ею
// and ей, the joint imperative's form 4 with те): the inflection table must hold them too, or
// the vocabulary never tries the stem they follow.
std::vector<std::string> RuleEndings(int group, const std::vector<std::string>& row);

// The letter set of the MORF header: the letters a "*" may stand for.
const std::string& MorfLetterSet();

const LanguageSpec& RussianLanguage();

// ru.lex through the core's writer.
bool BuildLex(LexInput& input, const std::string& work, test::Bytes* out, std::string* error);

} // namespace velt::lexbuild
