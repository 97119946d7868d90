// The class allocator: turns the articles of one paradigm group into ending rows (classes),
// stem alternation rows and stored words, under the limits the MORF readers impose (classes of
// the group's number range, 256 alternation texts and rows per group, 256 endings per form).
//
// Each article's forms are split into an invariable stem, a per-form stem alternation and an
// ending. Frequent ending rows become classes; an article takes the class that leaves it the
// shortest alternations, and a consonant run repeated in every alternation becomes "*"
// wildcards (сон: "о*" / "*"), so that many stems share one alternation row. Rare classes are
// merged into others through longer alternations until the limits hold; when they cannot hold
// the allocation fails with a message naming the limit and the group. Inputs are processed in
// a fixed order, so the same articles always give the same tables.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velt::lexcore {

// An article to store: its group, the text of each form number (empty: no such form) and the
// fourth and fifth class numbers.
struct MappedArticle {
    int group = 0;
    std::vector<std::string> forms;
    int16_t fourth = 0;
    int16_t fifth = 0;
    // The capital-letter bitmap of a mixed-case article (case kind 3): the class numbers after
    // the one that holds the case kind.
    std::vector<int16_t> capitals;
    // An interrogative adverb (где, когда): it takes no particle, they have words of their own
    // (где-то).
    bool interrogative = false;
    // An article for its class only, which a component builds itself (the auxiliary "буд"):
    // allocated, not stored in the vocabulary.
    bool builtIn = false;
    // A participle's article (adjective group), and its kind: "pres pssv", "past actv", ...
    std::string participle;
    bool reflexive = false;
    // The lemma (internal code) and the article's key inside the lexeme, for the pinned classes.
    std::string lemma;
    std::string key;
};

// One row of a language's MORF group table.
struct GroupLayout {
    int16_t firstClass;
    int16_t classCount; // the class number range
    uint16_t flags;
    int forms;
    int classLimit; // classes the allocator may use (CLSALT counts at most 255 per group)
};
inline constexpr int kMaxAlternationTexts = 256;
inline constexpr int kMaxAlternationRows = 256;
inline constexpr int kMaxEndingsPerForm = 256;
inline const std::string kMissing = "-";

// A class number another component hard-codes: its row of endings (kMissing for no form), or
// the lexeme (lemma and article key) whose own ending row it is, and optionally an alternation
// row and base form the pinned article must take.
struct ClassPin {
    int group;
    int16_t classNumber;
    std::vector<std::string> endings;
    std::string lemma;
    std::string key;
    int row = -1;
    std::vector<std::string> rowTexts; // the pinned alternation row, when row >= 0
    const char* why = "";
    // Or the article whose first form is this text (internal code).
    std::string base = {};
};

// What a language's rules make of a group's ending rows, which the allocator keeps to: the
// group's layout and the letters a "*" may stand for, and hooks for the rules that compare an
// ending whole (null: the language has none in this group).
struct GroupRules {
    int group = 0;
    GroupLayout layout;
    std::string wildcardLetters;
    // The class numbers the rules read as reflexive models, given to the reflexive classes (rows
    // with an ending that ends in one of reflexiveEndings), most used first.
    std::vector<int16_t> reflexiveModels;
    std::vector<std::string> reflexiveEndings;
    // A row whose ending of a form the rules vary carries stem letters before the text the rules
    // compare whole.
    std::function<bool(const std::vector<std::string>& row)> hidesRuleEnding;
    // For such an article: the row with those letters moved into the stem, or empty.
    std::function<std::vector<std::string>(const MappedArticle& article,
                                           const std::vector<std::string>& natural)>
        derivedRow;
    // A row the rules read whole, which two articles make a class.
    std::function<bool(const std::vector<std::string>& row)> keepsRuleEnding;
    // Alternations an article whose own row hides a rule's ending may take into a class that
    // does not (null: any).
    std::function<bool(const std::vector<std::string>& alternations)> wildOnly;
};

// Where one article went.
struct Placement {
    int16_t classNumber = 0;
    int row = 0;
    int baseForm = 0;
    // One stored word per distinct stem variant: (its first form, the word). The first is the
    // base variant.
    std::vector<std::pair<int, std::string>> words;
};

struct GroupTables {
    std::vector<std::vector<std::string>> endings; // [class row][form]
    std::vector<std::string> alternations;         // [0] is ""
    std::vector<std::vector<uint8_t>> alternationRows;
};

// The endings of an article's forms after the letters they all share (kMissing for no form).
std::vector<std::string> NaturalRow(const MappedArticle& article);

class Allocator {
public:
    explicit Allocator(GroupRules rules, std::vector<ClassPin> pins = {});

    void Add(MappedArticle article) { articles_.push_back(std::move(article)); }
    size_t Count() const { return articles_.size(); }
    const std::vector<MappedArticle>& Articles() const { return articles_; }

    // Minimum count of articles for a natural ending row to be offered to others.
    int candidateThreshold = 20;
    // Longest alternation text an article may take before rare classes are merged.
    size_t maxAlternation = 3;
    // Overrides of the limits, for tests.
    int classLimit = -1;
    int textLimit = kMaxAlternationTexts;
    int rowLimit = kMaxAlternationRows;
    // Texts a class may not add to an article it takes in with more forms than it has (the
    // lexicon's typos): sorted.
    std::vector<std::string> forbidden;
    // Form numbers a class never adds to an article that lacks them (a verb's passive
    // participles: an intransitive verb has none).
    std::vector<size_t> neverAdded;
    // A small group of irregular paradigms (numerals) whose rows no other class can take: such
    // articles may go whole into the alternations of a class of empty endings.
    bool emptyEndingClasses = false;

    // False with a message naming the limit and the group.
    bool Run(std::string* error);

    const GroupTables& Tables() const { return tables_; }
    // Forms the merging gave articles that lacked them (a class with more forms took them in).
    size_t AddedForms() const { return addedForms_; }
    const std::vector<Placement>& Placements() const { return placements_; }

private:
    struct Fit {
        size_t stem = 0;
        std::vector<std::string> alternations; // per form, empty for missing forms
        size_t cost = 0;
        // Forms the class has and the article had not: (form, text).
        std::vector<std::pair<size_t, std::string>> added;
    };
    // fill: the class may have forms the article lacks; they take the base form's stem.
    bool Evaluate(const MappedArticle& article, const std::vector<std::string>& endings,
                  size_t limit, Fit* fit, bool fill = false) const;

    GroupRules rules_;
    int group_;
    GroupLayout layout_;
    std::vector<ClassPin> pins_;
    std::vector<MappedArticle> articles_;
    GroupTables tables_;
    std::vector<Placement> placements_;
    size_t addedForms_ = 0;
};

} // namespace velt::lexcore
