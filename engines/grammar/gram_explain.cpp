/*
 * Shows a rule's name and explanation in a window made by a registered factory, and prepares such
 * texts for display. ExplainDlg finds the rule, creates the window object on first need, opens it
 * if closed and hands it texts from the shared rule table. The factory must be set before the
 * first window is made. The grammar object keeps the window object between calls, and
 * CloseExplanation closes it without dropping it.
 */
#include "engines/grammar/gram_explain.h"

#include <cstring>

#include "engines/grammar/gram_errors.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_tables.h"

namespace velt::gram {
namespace {

constexpr char kParagraph = 2;
// Passed as the index without a block, this opens the window but sets no texts.
constexpr uint16_t kNoRule = 0xFFFF;

GramExplanationFactory g_factory = nullptr;

// The window the grammar object holds under the window's interface, with a reference.
GramExplanationWindow* WindowOf(CVELT_IUnknown* object) {
    return object ? static_cast<GramExplanationWindow*>(QueryOwn(object, kGramExplanationWindowId))
                  : nullptr;
}

} // namespace

void SetGramExplanationFactory(GramExplanationFactory factory) {
    g_factory = factory;
}

std::string ExplanationTitleLine(const char* label, const char* name) {
    std::string line = label ? label : "";
    line += ' ';
    line += name ? name : "";
    // Only one closing colon goes: "Rule" and "Commas:" give "Rule Commas".
    if (!line.empty() && line.back() == ':') line.pop_back();
    return line;
}

// Lines are filled greedily, with width in the units measure returns. At one unit per character
// and width 5, "aa bb cc" gives "aa bb" and "cc". A paragraph mark adds a line holding one space.
std::vector<std::string>
WrapExplanationText(const char* text, int width,
                    const std::function<int(const char*, size_t)>& measure) {
    std::vector<std::string> lines;
    if (!text) return lines;
    const char* p = text;
    const char* const end = text + std::strlen(text);
    const auto wordEnd = [end](const char* from) {
        while (from < end && *from != ' ' && *from != kParagraph)
            ++from;
        return from;
    };
    while (p < end) {
        while (*p == ' ' && p + 1 < end)
            ++p;
        if (*p == kParagraph) {
            lines.emplace_back(" ");
            ++p;
            continue;
        }
        if (*p == ' ') break; // only a space was left
        const char* const start = p;
        p = wordEnd(p); // the line's first word stays on it however wide
        while (p < end && *p == ' ') {
            const char* next = p;
            while (next < end && *next == ' ')
                ++next;
            // Blanks before a mark or the end are not joined to the line; the outer loop skips
            // them.
            if (next >= end || *next == kParagraph) break;
            const char* after = wordEnd(next);
            if (measure(start, static_cast<size_t>(after - start)) > width) break;
            p = after;
        }
        lines.emplace_back(start, p);
    }
    return lines;
}

int32_t CVELT_Grammar::ExplainDlg(const GramTextBlock* block, const GramCheckResult*,
                                  uint16_t index, void* owner, const void* rect, void* font,
                                  void* boldFont, int create) {
    const GramRuleTable& table = SharedRuleTable();
    if (!table.messageText) return kGramInvalid;
    // With create 0 an existing window object is left as it is, whatever the index.
    if (create == 0 && explanation_) return 0;
    if (!explanation_) {
        explanation_ = g_factory ? g_factory(this) : nullptr;
        if (!explanation_) return kGramInvalid;
    }
    uint16_t rule = index;
    // With a block, index is an error of the last check; without one, it is a rule number.
    if (block) {
        const int r = RuleOfError(*this, index);
        if (r < 0) return kGramBadIndex;
        rule = static_cast<uint16_t>(r);
    } else if (rule != kNoRule && rule >= table.ruleCount) {
        return kGramBadIndex; // the texts of a rule the table lacks cannot be read
    }
    GramExplanationWindow* window = WindowOf(explanation_);
    if (!window) return kGramInvalid;
    int32_t result = 0;
    if (window->IsOpen() || window->Open(owner, rect, font, boldFont)) {
        if (rule != kNoRule) {
            const GramRuleInfo& info = table.rules[rule].info;
            const char* base = table.messageText.get();
            const size_t size = table.messageSize;
            // An offset outside the message text yields an empty string instead of a read past the
            // table.
            const auto at = [&](uint32_t offset) { return offset < size ? base + offset : ""; };
            // An open window shows the rule asked for: the host asks for this error's rule.
            window->SetTexts(at(info.nameOffset), at(info.explanationOffset));
            window->ShowRule(rule);
        }
    } else {
        result = kGramFailure;
    }
    // Balances the reference from WindowOf, so a failed Open must reach this line too.
    window->Release();
    return result;
}

void CVELT_Grammar::CloseExplanation() {
    GramExplanationWindow* window = WindowOf(explanation_);
    if (!window) return;
    // The popup's procedure must not outlive a library the host unloads after terminating.
    window->Close();
    window->Release();
}

} // namespace velt::gram
