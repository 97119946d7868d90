// The mapping of OpenCorpora lexemes onto the suite's Russian articles: which paradigm group a
// form belongs to, at which form number, and which forms are left to the Russian rules (second
// endings, "по-" comparatives, joint imperatives) or left out (typos, distortions, words with
// digits). One OpenCorpora lexeme may give several articles: participles, superlatives, the
// "н-" forms of pronouns, numeral genders, and variants (a second text for one form number).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velt::lexbuild {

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
    int gramCase = -1; // 0 nomn .. 5 loct
    std::string caseName; // as written: also gen2, loc2, voct, acc2
    int number = -1;      // 0 sing, 1 plur
    std::string gender;   // masc, femn, neut, Ms-f, GNdr or empty
    int person = -1;      // 0, 1, 2
    std::string tense;    // pres, past, futr
    std::string aspect;   // perf, impf
    std::string voice;    // actv, pssv
    std::string mood;     // indc, impr
    std::string involvement; // incl, excl
    bool anim = false, inan = false;
    bool erro = false, dist = false;
    bool vOy = false, vEy = false, vEj = false, vSh = false, vBe = false;
    bool cmp2 = false, supr = false, afp = false, apro = false, anum = false, coll = false;
    bool name = false, surn = false, patr = false, geox = false, orgn = false, abbr = false;
    bool fixd = false, prnt = false, pltm = false, sgtm = false;
    bool impe = false; // impersonal: present and future forms carry no person, they are the third
};
Tag ParseTag(const std::string& text);

// Code page 1251 lower-case Russian as the internal code (а-п 0xA0.., р-я 0xE0..; ё as е);
// false for a character the dictionary cannot hold (digits, apostrophes, Latin letters).
bool ToInternal(const std::string& text1251, std::string* out);

// The number of forms of each group.
int FormCount(int group);

// An article to store: its group, the text of each form number (empty: no such form) and the
// fourth and fifth class numbers.
struct MappedArticle {
    int group = 0;
    std::vector<std::string> forms;
    int16_t fourth = 0;
    int16_t fifth = 0;
    // A participle's article (adjective group), and its kind: "pres pssv", "past actv", ...
    std::string participle;
    bool reflexive = false;
    // The lemma (internal code) and the article's key inside the lexeme, for the pinned classes.
    std::string lemma;
    std::string key;
};

// What became of the forms of the lexemes mapped so far.
struct MappingCounts {
    uint64_t forms = 0;     // all forms seen
    uint64_t placed = 0;    // at a form number of an article
    uint64_t rules = 0;     // left to a Russian rule
    uint64_t excluded = 0;  // typos, distortions, unsupported characters
    uint64_t unplaced = 0;  // no place
    uint64_t articles = 0;
};

// One form of a lexeme: its text (1251) and its tag.
struct LexemeForm {
    std::string text;
    const Tag* tag;
};

// Maps the forms of one lexeme (in its paradigm's order, form 0 first).
std::vector<MappedArticle> MapLexeme(const std::vector<LexemeForm>& forms, MappingCounts* counts,
                                     std::vector<std::string>* unplaced = nullptr);

} // namespace velt::lexbuild
