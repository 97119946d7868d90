// What the options dialog edits, apart from its window: the work copy of the rules, the rule
// lists in name order with the on flags of the column shown, the three limit boxes and the
// longest sentence, rule-set switching, the reset to the defaults, and confirming into the rule
// table. Until Confirm only the work copy changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engines/grammar/api/gram_listitem.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_rules.h"

namespace velt::gram {

// The state of the controls the dialog saves into a column: a selection per limit box (-1
// none) and the text of the longest-sentence edit.
struct GramOptionsControls {
    std::array<int, 3> limits = {-1, -1, -1};
    std::string sentenceLimit;
};

class GramOptionsModel {
public:
    static constexpr int kLimitBoxes = 3;

    // Copies the table's rules into the work copy and builds the lists; false without the rule
    // table's message text or a work copy.
    bool Begin(const GramRuleTable& table, GramOptionsDlgArgs* args);

    // The items of type 'G' (grammar) or 'S' (style), in name order.
    const std::vector<GramRuleListItem*>& List(char type) const;
    // The list and position of a rule's item; false when the rule is in neither list.
    bool Find(uint16_t rule, char* type, int* position) const;
    void Toggle(char type, int position);

    // The choices of a limit box: the non-empty ones among the first five of its list.
    const std::vector<const GramLimitChoice*>& Choices(int box) const { return choices_[box]; }
    // The controls as column ruleSet of the work copy shows them.
    GramOptionsControls Shown() const;

    uint16_t RuleSet() const { return args_->ruleSet; }
    // Saves the controls into the shown column, then shows the other one.
    void SwitchSet(uint16_t ruleSet, const GramOptionsControls& controls);
    // Every rule's built-in defaults, all columns, into the work copy.
    void Reset();
    // Saves the controls and writes every column's options and the chosen set into the table.
    void Confirm(const GramOptionsControls& controls, GramRuleTable& table);

    // Saves the controls into a column of the work copy. A limit above 255 saves 255; an entry
    // that is no number keeps the limit the column had.
    void Save(uint16_t column, const GramOptionsControls& controls);

private:
    void ShowColumn();

    const GramRuleTable* table_ = nullptr;
    GramOptionsDlgArgs* args_ = nullptr;
    std::vector<GramRuleListItem> items_;
    std::vector<GramRuleListItem*> grammar_;
    std::vector<GramRuleListItem*> style_;
    std::array<std::vector<const GramLimitChoice*>, kLimitBoxes> choices_;
};

// A rule name as the owner-drawn rule lists draw it: stretches one after the other, a stretch
// in quotes (apostrophes, else double quotes) beginning with its opening quote and drawn in the
// quote font; a quote without its partner leaves the rest in the list's own font.
struct GramNameStretch {
    size_t start;
    size_t length;
    bool quoted;
};
std::vector<GramNameStretch> SplitRuleNameStretches(const char* text);

// The help the dialogs open: WinHelp is asked to quit only when an opening of this library
// succeeded (a quit without one would close a help the host opened).
class GramHelpOpenings {
public:
    // open() and quit() ask the help program; open answers whether the topic opened.
    template <class Help> void Open(Help&& open) {
        if (open()) ++openings_;
    }
    template <class Help> void Close(Help&& quit) {
        if (openings_ == 0) return;
        quit();
        --openings_;
    }
    int Openings() const { return openings_; }

private:
    int openings_ = 0;
};

} // namespace velt::gram
