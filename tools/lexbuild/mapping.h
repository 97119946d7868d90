// The mapping of OpenCorpora lexemes onto the suite's Russian articles: which paradigm group a
// form belongs to, at which form number, and which forms are left to the Russian rules (second
// endings, "по-" comparatives, joint imperatives) or left out (typos, distortions, words with
// digits). One OpenCorpora lexeme may give several articles: participles, superlatives, the
// "н-" forms of pronouns, numeral genders, and variants (a second text for one form number).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lexbuild/prepositions.h"
#include "tools/lexcore/allocator.h"

namespace velt::lexbuild {

using lexcore::MappedArticle;

// The groups of ru.lex's MORF, by index.
enum Group : int {
    kNoun = 0,
    kAdjective = 1,
    kPreposition = 2,
    kInterjection = 3,
    kAdverb = 4,
    kInvariable = 5,
    kPredicative = 6,
    kReserved = 7,
    kConjunction = 8,
    kParticle = 9,
    kIntroductory = 10,
    kPronounAdjective = 11,
    kPronoun = 12,
    kOrdinal = 13,
    kNumeral = 14,
    kCollective = 15,
    kImperfective = 16,
    kPerfective = 17,
    kAbbreviation = 18,
    kGroupCount = 19,
};

// The grammemes of one OpenCorpora tag that the mapping reads.
struct Tag {
    std::string pos;
    int gramCase = -1;       // 0 nomn .. 5 loct
    std::string caseName;    // as written: also gen2, loc2, voct, acc2
    int number = -1;         // 0 sing, 1 plur
    std::string gender;      // masc, femn, neut, Ms-f, GNdr or empty
    int person = -1;         // 0, 1, 2
    std::string tense;       // pres, past, futr
    std::string aspect;      // perf, impf
    std::string voice;       // actv, pssv
    std::string mood;        // indc, impr
    std::string involvement; // incl, excl
    bool anim = false, inan = false;
    bool erro = false, dist = false;
    bool vOy = false, vEy = false, vEj = false, vSh = false, vBe = false;
    bool cmp2 = false, supr = false, afp = false, apro = false, anum = false, coll = false;
    bool name = false, surn = false, patr = false, geox = false, orgn = false, abbr = false;
    bool fixd = false, prnt = false, pltm = false, sgtm = false;
    bool impe = false; // impersonal: present and future forms carry no person, they are the third
    bool ques = false; // interrogative (где, когда)
    bool qual = false, poss = false; // qualitative, possessive (птичий)
};
Tag ParseTag(const std::string& text);

// Code page 1251 lower-case Russian as the internal code (а-п 0xA0.., р-я 0xE0..; ё as е);
// false for a character the dictionary cannot hold (digits, apostrophes, Latin letters).
bool ToInternal(const std::string& text1251, std::string* out);

// UTF-8 Russian (and "-", ".") as the internal code with its capitals (А-П 0x80.., Р-Я 0x90..);
// ё as е. Other characters are kept as they are.
std::string Utf8ToInternal(const std::string& text);

// The text (internal code, lower case) as it is written: proper names with a capital at the
// start of every part but the ones names keep in lower case inside them (Ростов-на-Дону),
// abbreviations as the abbreviation table writes them (capitals where it does not know them).
// OpenCorpora writes every text in lower case.
std::string WrittenForm(const std::string& text, const Tag& tag, const std::string& lemma);

// Words whose lexeme the lexicon tags wrongly as a name or as no name (lemma in the internal
// code): 0 a common word written in lower case, 1 a name written with its capital, -1 as the
// tags say.
int NameCaseOverride(const std::string& lemma);

// A proper name as written: a capital at the start of every part but the lower-case ones.
std::string NameCase(const std::string& text);

// How the abbreviation table writes an abbreviation of a lexeme (internal code, lower case): its
// written form, or empty when the table does not list it.
std::string TableAbbreviation(const std::string& text, const std::string& lemma);

// The case kind of a written text (0 lower case, 1 capital initial, 2 capitals, 3 mixed) and, for
// kind 3, its capital-letter bitmap: one bit per letter, hyphens not counted, 8 letters a number.
int CaseKindOf(const std::string& written, std::vector<int16_t>* bitmap);

// The first parts of compound adjectives (русско- of русско-английский), internal code: stored
// in class 518, which the Russian rules take only before a hyphen and an adjective.
const std::vector<std::string>& CompoundFirstParts();

// Abbreviations written with a full stop (т. е., т. д., кв., тыс.), internal code, lower case:
// the abbreviation group's words, whose forms end with "."; "т.е" is "т." joined to "е".
const std::vector<std::string>& DottedAbbreviations();

// The form numbers of a verb group's passive participles (imperfective 8 and 15, perfective
// 12); none for other groups.
std::vector<size_t> PassiveParticipleForms(int group);

// The number of forms of each group.
int FormCount(int group);

// Misspellings the lexicon holds as correct words, left out on purpose: the forms of the
// lexeme whose first form is `lemma` that begin with `stem` (every form when it is empty). The
// lexicon marks typos (Erro) and distortions (Dist) itself and those forms are left out too;
// its colloquial mark (Infr) also stands on good words (щас, бабуля), so a colloquial form that
// is plainly wrong is named here instead.
struct RefusedWord {
    const char* lemma;    // UTF-8
    const char* stem;     // UTF-8
    const char* intended; // the correct word, for the report
    const char* reason;
};
const std::vector<RefusedWord>& RefusedWords();

// The index in RefusedWords() of the row that refuses the text (internal code, lower case) of
// the lexeme whose first form is lemma (internal code), or -1.
int RefusedRow(const std::string& lemma, const std::string& text);

// What became of the forms of the lexemes mapped so far.
struct MappingCounts {
    uint64_t forms = 0;    // all forms seen
    uint64_t placed = 0;   // at a form number of an article
    uint64_t rules = 0;    // left to a Russian rule
    uint64_t excluded = 0; // typos, distortions, unsupported characters
    uint64_t unplaced = 0; // no place
    uint64_t articles = 0;
    std::vector<uint64_t> refused; // forms left out by each row of RefusedWords()
    uint64_t refusedLost = 0;      // good forms that went with a refused article (must be 0)
};

// One form of a lexeme: its text (1251) and its tag.
struct LexemeForm {
    std::string text;
    const Tag* tag;
};

// Maps the forms of one lexeme (in its paradigm's order, form 0 first). A preposition's article
// has its text at the form of each case the table says it governs; one the table does not list
// keeps all six forms and its text is added to *ungoverned.
std::vector<MappedArticle> MapLexeme(const std::vector<LexemeForm>& forms, MappingCounts* counts,
                                     std::vector<std::string>* unplaced = nullptr,
                                     const PrepositionTable& prepositions = BuiltInPrepositions(),
                                     std::vector<std::string>* ungoverned = nullptr);

} // namespace velt::lexbuild
