/*
 * Keeps the settings edited in the options dialog apart from the rule table until they are
 * confirmed. Begin has to run first: it stores the table and argument pointers that the other
 * methods use, and the item names point into the table's message text, so these must outlive the
 * model. The column being edited is args_->ruleSet. On flags pass through the list items and
 * limits through GramOptionsControls; Save writes both into a column, and ShowColumn reloads the
 * flags from it. The last function splits a rule name at its quotes and is independent of the
 * model.
 */
#include "engines/grammar/gram_options_model.h"

#include <algorithm>
#include <cstring>

namespace velt::gram {
namespace {

constexpr int kFirstChoices = 5;
// Phase 2's first rule: the three limit rules follow it.
constexpr int kLimitPhase = 2;
constexpr int kSentenceRule = 0;
constexpr uint8_t kMaxLimit = 255;

// The edit's text as an unsigned number: blanks around the digits allowed, at most 255; false
// when it holds no number.
bool ParseLimit(const std::string& text, uint8_t* value) {
    size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    size_t end = text.size();
    while (end > at && text[end - 1] == ' ')
        --end;
    if (at == end) return false;
    unsigned number = 0;
    for (size_t i = at; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        // Capping the running value at 1000 keeps a long run of digits from wrapping around: 1000
        // * 10 + 9 becomes 1000 again. The assignment after the loop then brings it down to 255,
        // as it does for an entry of 300.
        number = std::min(number * 10 + static_cast<unsigned>(text[i] - '0'), 1000u);
    }
    *value = static_cast<uint8_t>(std::min<unsigned>(number, kMaxLimit));
    return true;
}

} // namespace

bool GramOptionsModel::Begin(const GramRuleTable& table, GramOptionsDlgArgs* args) {
    if (!args || !args->workCopy || !table.messageText) return false;
    table_ = &table;
    args_ = args;
    const char* text = table.messageText.get();
    items_.clear();
    items_.reserve(table.ruleCount);
    for (uint16_t r = 0; r < table.ruleCount; ++r) {
        args->workCopy[r] = table.rules[r].info;
        const uint32_t offset = table.rules[r].info.nameOffset;
        // A name offset outside the message text gives an empty name, which sorts to the front.
        items_.push_back({r, offset < table.messageSize ? text + offset : "", 0});
    }
    // The sort must come before the two lists are filled, since they hold pointers to the items.
    // Rules with equal names stay in table order.
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        return std::strcmp(a.name, b.name) < 0; // bytes of code page 1251 compared unsigned
    });
    grammar_.clear();
    style_.clear();
    // Only rules of type 'G' or 'S' enter a list. Save walks the lists, so it leaves the on option
    // of other types as Begin copied it.
    for (GramRuleListItem& item : items_) {
        const char type = table.rules[item.rule].info.type;
        if (type == 'G')
            grammar_.push_back(&item);
        else if (type == 'S')
            style_.push_back(&item);
    }
    const GramRuleCatalog& catalog = TheRuleCatalog();
    for (int box = 0; box < kLimitBoxes; ++box) {
        choices_[box].clear();
        // Empty choices are dropped, so a position in choices_ can differ from the catalog's
        // index. Shown and Save both use positions in choices_.
        for (int e = 0; e < kFirstChoices; ++e) {
            const GramLimitChoice* choice = catalog.GetLimitChoice(box, e);
            if (choice && choice->text[0]) choices_[box].push_back(choice);
        }
    }
    ShowColumn();
    return true;
}

const std::vector<GramRuleListItem*>& GramOptionsModel::List(char type) const {
    return type == 'S' ? style_ : grammar_;
}

bool GramOptionsModel::Find(uint16_t rule, char* type, int* position) const {
    for (char t : {'G', 'S'}) {
        const auto& list = List(t);
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->rule != rule) continue;
            if (type) *type = t;
            if (position) *position = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void GramOptionsModel::Toggle(char type, int position) {
    const auto& list = List(type);
    if (position < 0 || static_cast<size_t>(position) >= list.size()) return;
    list[position]->on = list[position]->on ? 0 : 1;
}

GramOptionsControls GramOptionsModel::Shown() const {
    GramOptionsControls controls;
    const uint16_t c = args_->ruleSet;
    const int first = table_->phaseStart[kLimitPhase];
    for (int box = 0; box < kLimitBoxes; ++box) {
        const int rule = first + box;
        if (rule >= table_->ruleCount) continue;
        const uint8_t value = args_->workCopy[rule].options[c][1];
        const auto& choices = choices_[box];
        // A value that matches none of the choices leaves the selection at -1. Save skips that
        // box, so an unlisted limit survives opening and saving.
        for (size_t i = 0; i < choices.size(); ++i) {
            if (choices[i]->value == value) {
                controls.limits[box] = static_cast<int>(i);
                break;
            }
        }
    }
    controls.sentenceLimit = std::to_string(args_->workCopy[kSentenceRule].options[c][1]);
    return controls;
}

void GramOptionsModel::Save(uint16_t column, const GramOptionsControls& controls) {
    if (column >= kGramColumns) return;
    for (const auto* list : {&grammar_, &style_}) {
        for (const GramRuleListItem* item : *list)
            args_->workCopy[item->rule].options[column][0] = item->on ? 1 : 0;
    }
    const int first = table_->phaseStart[kLimitPhase];
    for (int box = 0; box < kLimitBoxes; ++box) {
        const int selected = controls.limits[box];
        const int rule = first + box;
        if (selected < 0 || static_cast<size_t>(selected) >= choices_[box].size() ||
            rule >= table_->ruleCount)
            continue;
        args_->workCopy[rule].options[column][1] =
            static_cast<uint8_t>(choices_[box][selected]->value);
    }
    uint8_t limit = 0;
    if (ParseLimit(controls.sentenceLimit, &limit))
        args_->workCopy[kSentenceRule].options[column][1] = limit;
}

void GramOptionsModel::ShowColumn() {
    const uint16_t c = args_->ruleSet < kGramColumns ? args_->ruleSet : 0;
    for (GramRuleListItem& item : items_)
        item.on = args_->workCopy[item.rule].options[c][0] ? 1 : 0;
}

void GramOptionsModel::SwitchSet(uint16_t ruleSet, const GramOptionsControls& controls) {
    if (ruleSet >= kGramColumns) return;
    // The controls still show the old column, so they are saved before ruleSet changes.
    Save(args_->ruleSet, controls);
    args_->ruleSet = ruleSet;
    ShowColumn();
}

void GramOptionsModel::Reset() {
    for (uint16_t r = 0; r < table_->ruleCount; ++r) {
        for (int c = 0; c < kGramColumns; ++c) {
            // A rule's defaults are stored as pairs, on option then limit: column 1 takes entries
            // 2 and 3.
            args_->workCopy[r].options[c][0] = table_->defaults[r][2 * c];
            args_->workCopy[r].options[c][1] = table_->defaults[r][2 * c + 1];
        }
    }
    ShowColumn();
}

void GramOptionsModel::Confirm(const GramOptionsControls& controls, GramRuleTable& table) {
    Save(args_->ruleSet, controls);
    for (uint16_t r = 0; r < table.ruleCount; ++r)
        std::memcpy(table.rules[r].info.options, args_->workCopy[r].options,
                    sizeof table.rules[r].info.options);
    table.currentSet = args_->ruleSet;
}

std::vector<GramNameStretch> SplitRuleNameStretches(const char* text) {
    std::vector<GramNameStretch> out;
    if (!text) return out;
    const size_t length = std::strlen(text);
    const auto add = [&](size_t start, size_t end, bool quoted) {
        if (end > start) out.push_back({start, end - start, quoted});
    };
    const char* at = std::strchr(text, '\'');
    if (!at) at = std::strchr(text, '"');
    if (!at) {
        add(0, length, false);
        return out;
    }
    add(0, static_cast<size_t>(at - text), false);
    bool quoted = true;
    // Each quote ends one stretch and begins the next. For a 'b' c the stretches are "a ", then
    // "'b" as quoted, then "' c" as plain: the closing quote belongs to the plain text after it.
    // The loop ends at the break, when no further quote is found.
    while (*at) {
        const char* next = std::strchr(at + 1, '\'');
        if (!next) next = std::strchr(at + 1, '"');
        if (!next) {
            add(static_cast<size_t>(at - text), length, false);
            break;
        }
        add(static_cast<size_t>(at - text), static_cast<size_t>(next - text), quoted);
        quoted = !quoted;
        at = next;
    }
    return out;
}

} // namespace velt::gram
