/*
 * Sorts words into a limited number of inflection classes and cuts their forms into stem,
 * alternation and ending. NaturalRow gives the endings a word has by itself, Evaluate measures how
 * well it fits a given row of endings, and Run drives both. Run gathers pinned and frequent rows,
 * assigns articles to classes, empties small classes until the limit holds, then numbers the rest.
 * Results land in tables_ and placements_, and forms filled in on the way are written back into
 * articles_. Articles, limits and the sorted forbidden list must be in place before Run.
 */
#include "tools/lexcore/allocator.h"

#include <algorithm>
#include <set>

namespace velt::lexcore {
namespace {

// Bit f stands for a present form f: {"cat", "", "cats"} gives binary 101. Articles with equal
// masks have the same gaps, which the class lookup in Run relies on. The mask allows at most 32
// forms.
uint32_t MaskOf(const MappedArticle& article) {
    uint32_t mask = 0;
    for (size_t f = 0; f < article.forms.size(); ++f)
        if (!article.forms[f].empty()) mask |= 1u << f;
    return mask;
}

int FirstForm(uint32_t mask) {
    for (int f = 0; f < 32; ++f)
        if (mask & (1u << f)) return f;
    return -1;
}

const std::string& FirstText(const MappedArticle& article) {
    for (const std::string& form : article.forms)
        if (!form.empty()) return form;
    static const std::string none;
    return none;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Keeps the wanted letters in order: "tent" with "tn" gives "tnt". It compares single bytes, so
// each letter has to be one byte in the text's encoding.
std::string Skeleton(const std::string& text, const std::string& letters) {
    std::string out;
    for (const char ch : text)
        if (letters.find(ch) != std::string::npos) out.push_back(ch);
    return out;
}

} // namespace

// group_ and layout_ read rules_ because the parameter has been moved from by then. This needs
// rules_ declared ahead of both, as members are initialised in declaration order.
Allocator::Allocator(GroupRules rules, std::vector<ClassPin> pins)
    : rules_(std::move(rules)), group_(rules_.group), layout_(rules_.layout),
      pins_(std::move(pins)) {}

// Takes the longest prefix shared by the present forms as the stem and returns what follows it.
// {"cat", "cats", ""} gives "", "s" and kMissing. A lone form is all stem and gets an empty
// ending; an article without forms gets a row of kMissing.
std::vector<std::string> NaturalRow(const MappedArticle& article) {
    size_t lcp = std::string::npos;
    const std::string* first = nullptr;
    for (const std::string& form : article.forms) {
        if (form.empty()) continue;
        if (!first) {
            first = &form;
            lcp = form.size();
            continue;
        }
        size_t k = 0;
        while (k < lcp && k < form.size() && form[k] == (*first)[k])
            ++k;
        lcp = k;
    }
    std::vector<std::string> row(article.forms.size(), kMissing);
    if (!first) return row;
    // An ending that begins with "-" reads as a missing form: the stem gives up letters.
    const auto hyphenAfter = [&](size_t at) {
        for (const std::string& form : article.forms)
            if (!form.empty() && at < form.size() && form[at] == '-') return true;
        return false;
    };
    // {"ab", "ab-c"} share "ab", but the second ending would be "-c". One letter less gives stem
    // "a" with endings "b" and "b-c". The shorter stem may meet another hyphen, hence the loop.
    while (lcp > 0 && hyphenAfter(lcp))
        --lcp;
    // At least one letter stays in front of every ending; with no common letter at all the
    // forms go whole into the alternations.
    for (size_t f = 0; f < article.forms.size(); ++f)
        if (!article.forms[f].empty()) row[f] = lcp == 0 ? "" : article.forms[f].substr(lcp);
    return row;
}

// Cutting the endings off leaves residues; their common prefix is the stem, the rest of each is
// its alternation, and the summed alternation length is the cost. "run" and "ran" with empty
// endings give stem "r", alternations "un" and "an", cost 4. With fill, the class may have forms
// the article lacks, and they are built here. After a false result *fit may be half written, so
// read it only on true.
bool Allocator::Evaluate(const MappedArticle& article, const std::vector<std::string>& endings,
                         size_t limit, Fit* fit, bool fill) const {
    const size_t forms = article.forms.size();
    // Sized up front so that first, which points into this vector, stays valid while later
    // residues are stored.
    std::vector<std::string> residues(forms);
    size_t lcp = std::string::npos;
    const std::string* first = nullptr;
    for (size_t f = 0; f < forms; ++f) {
        const std::string& form = article.forms[f];
        const bool missing = endings[f] == kMissing;
        if (form.empty() && !missing && fill) {
            if (std::find(neverAdded.begin(), neverAdded.end(), f) != neverAdded.end())
                return false;
            continue; // a form the class adds
        }
        if (form.empty() != missing) return false;
        if (missing) continue;
        // An ending as long as the whole form is refused: the residue would be empty, with nothing
        // left to store as the word.
        if (!EndsWith(form, endings[f]) || form.size() == endings[f].size() ||
            (!endings[f].empty() && endings[f][0] == '-'))
            return false;
        residues[f] = form.substr(0, form.size() - endings[f].size());
        if (!first) {
            first = &residues[f];
            lcp = first->size();
        } else {
            size_t k = 0;
            while (k < lcp && k < residues[f].size() && residues[f][k] == (*first)[k])
                ++k;
            lcp = k;
        }
    }
    if (!first) return false;
    fit->stem = lcp;
    fit->alternations.assign(forms, std::string());
    fit->cost = 0;
    std::string skeleton;
    bool wild = true;
    bool firstAlt = true;
    for (size_t f = 0; f < forms; ++f) {
        if (article.forms[f].empty()) continue;
        fit->alternations[f] = residues[f].substr(lcp);
        if (fit->alternations[f].size() > limit) return false;
        fit->cost += fit->alternations[f].size();
        // With "n" as a wildcard letter, "en" and "n" both reduce to "n" and become "e*" and "*".
        // If the reduced runs differ, the letters stay as they are. The cost still counts the
        // replaced letters.
        const std::string s = Skeleton(fit->alternations[f], rules_.wildcardLetters);
        if (firstAlt) {
            skeleton = s;
            firstAlt = false;
        } else if (s != skeleton) {
            wild = false;
        }
    }
    // A consonant run every alternation repeats is written as "*": the stored word supplies it.
    if (wild && !skeleton.empty()) {
        for (std::string& alternation : fit->alternations)
            for (char& ch : alternation)
                if (rules_.wildcardLetters.find(ch) != std::string::npos) ch = '*';
    }
    // Forms the class adds take the base form's stem variant.
    fit->added.clear();
    size_t base = forms;
    for (size_t f = 0; f < forms; ++f)
        if (!article.forms[f].empty()) {
            base = f;
            break;
        }
    for (size_t f = 0; f < forms; ++f)
        if (article.forms[f].empty() && endings[f] != kMissing) {
            // The added form reuses the base form's residue, so its alternation is the same text:
            // residue "cat" with ending "s" adds "cats".
            fit->alternations[f] = fit->alternations[base];
            std::string text = residues[base] + endings[f];
            // One forbidden text rejects the whole class, not just that form. binary_search needs
            // the list sorted.
            if (std::binary_search(forbidden.begin(), forbidden.end(), text)) return false;
            fit->added.push_back({f, std::move(text)});
        }
    return true;
}

// The stages share vectors indexed by class (classes, fixedRow, classPin, active, later members),
// which must grow together, and by article (natural, chosen, fits). A class index is only a
// working number; the final class number comes from rowOf. On failure, tables_ and articles_ may
// already have been changed.
bool Allocator::Run(std::string* error) {
    const int limit = classLimit >= 0 ? classLimit : layout_.classLimit;
    const auto fail = [&](const std::string& what) {
        if (error) *error = "group " + std::to_string(group_) + ": " + what;
        return false;
    };
    const size_t forms = static_cast<size_t>(layout_.forms);
    for (const MappedArticle& article : articles_)
        if (article.forms.size() != forms) return fail("an article with the wrong form count");

    // Classes: ending rows, with their pinned row index (-1 free).
    std::vector<std::vector<std::string>> classes;
    std::vector<int> fixedRow;
    std::vector<const ClassPin*> classPin;
    std::map<std::vector<std::string>, int> classIndex;
    std::vector<std::vector<std::string>> natural(articles_.size());
    std::vector<bool> naturalHides(articles_.size());
    const auto hides = [this](const std::vector<std::string>& row) {
        return rules_.hidesRuleEnding && rules_.hidesRuleEnding(row);
    };
    for (size_t a = 0; a < articles_.size(); ++a) {
        natural[a] = NaturalRow(articles_[a]);
        naturalHides[a] = hides(natural[a]);
    }
    for (const ClassPin& pin : pins_) {
        // The offset from firstClass later indexes vectors of size limit, so it must fall inside:
        // firstClass 10 with limit 5 accepts 10 to 14.
        if (pin.classNumber < layout_.firstClass || pin.classNumber >= layout_.firstClass + limit)
            return fail("pinned class " + std::to_string(pin.classNumber) +
                        " lies outside the class limit");
        std::vector<std::string> row = pin.endings;
        // A pin without endings borrows the natural row of the first matching article, found by
        // its first form when base is set, otherwise by lemma and key together.
        if (row.empty()) {
            for (size_t a = 0; a < articles_.size() && row.empty(); ++a)
                if (pin.base.empty()
                        ? articles_[a].lemma == pin.lemma && articles_[a].key == pin.key
                        : FirstText(articles_[a]) == pin.base)
                    row = natural[a];
            // An all-missing row still reserves its class number, but indexClass skips it, so no
            // article lands there.
            if (row.empty()) row.assign(forms, kMissing); // the lexeme is not in the lexicon
        }
        if (row.size() != forms) return fail("pinned class with the wrong form count");
        // Pins stay out of classIndex, so equal endings can also become a free class, open to
        // articles the pin refuses.
        classes.push_back(row);
        fixedRow.push_back(pin.classNumber - layout_.firstClass);
        classPin.push_back(&pin);
    }
    // Indexes below pinnedCount are pins from here on: they count as used even when empty, and
    // merging never removes them.
    const size_t pinnedCount = classes.size();

    // Candidates: natural rows shared by enough articles, most frequent first.
    std::map<std::vector<std::string>, int> frequency;
    for (const auto& row : natural)
        ++frequency[row];
    // A row that keeps a rule's ending whole is a candidate when two articles share it: else
    // they take a class that stores them whole, where the rule never runs (полубанкою).
    std::map<std::vector<std::string>, int> derived;
    for (size_t a = 0; a < articles_.size(); ++a)
        if (naturalHides[a] && rules_.derivedRow) {
            const std::vector<std::string> row = rules_.derivedRow(articles_[a], natural[a]);
            if (!row.empty() && !hides(row)) ++derived[row];
        }
    for (const auto& [row, count] : derived)
        frequency[row] += count;
    // Points at the keys of frequency, so that map must keep its entries while this list is in
    // use.
    std::vector<std::pair<int, const std::vector<std::string>*>> frequent;
    // So is a row the rules read whole.
    const auto keepsRuleEnding = [this](const std::vector<std::string>& row) {
        return rules_.keepsRuleEnding && rules_.keepsRuleEnding(row);
    };
    for (const auto& [row, count] : frequency) {
        const auto d = derived.find(row);
        // Derived counts are tested by themselves because the total in count also includes
        // articles that have the row by nature.
        if (count >= candidateThreshold || (d != derived.end() && d->second >= 2) ||
            (count >= 2 && keepsRuleEnding(row)))
            frequent.emplace_back(count, &row);
    }
    std::stable_sort(frequent.begin(), frequent.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [count, row] : frequent)
        if (classIndex.emplace(*row, static_cast<int>(classes.size())).second) {
            classes.push_back(*row);
            fixedRow.push_back(-1);
            classPin.push_back(nullptr);
        }

    std::vector<bool> active(classes.size(), true);
    // Index: (mask, ending of the first form) -> classes.
    std::map<std::pair<uint32_t, std::string>, std::vector<int>> lookup;
    const auto indexClass = [&](int c) {
        uint32_t mask = 0;
        for (size_t f = 0; f < forms; ++f)
            if (classes[static_cast<size_t>(c)][f] != kMissing) mask |= 1u << f;
        const int f0 = FirstForm(mask);
        if (f0 < 0) return;
        lookup[{mask, classes[static_cast<size_t>(c)][static_cast<size_t>(f0)]}].push_back(c);
    };
    for (size_t c = 0; c < classes.size(); ++c)
        indexClass(static_cast<int>(c));

    std::vector<int> chosen(articles_.size(), -1);
    std::vector<Fit> fits(articles_.size());
    // The narrowest condition set on the pin decides alone: base, then lemma with key, then key as
    // a prefix, so key "ab" admits "abc". A pin with none of them admits any article here and is
    // tested more strictly in assign.
    const auto pinFits = [&](size_t a, int c) {
        const ClassPin* pin = classPin[static_cast<size_t>(c)];
        if (!pin) return true;
        const MappedArticle& article = articles_[a];
        if (!pin->base.empty()) return FirstText(article) == pin->base;
        if (!pin->lemma.empty()) return article.lemma == pin->lemma && article.key == pin->key;
        if (!pin->key.empty() && article.key.compare(0, pin->key.size(), pin->key) != 0)
            return false;
        return true;
    };
    std::vector<int> all(classes.size());
    std::map<std::string, int> textUse;
    bool countTexts = false;
    // Finds the best active class for article a and records it in chosen[a] and fits[a]. When
    // nothing fits, chosen[a] becomes -1 and fits[a] keeps its old content. Skipping inactive
    // classes is how merging asks where an article would go without its present class. The article
    // needs at least one form.
    const auto assign = [&](size_t a, size_t altLimit, bool fill = false) {
        const MappedArticle& article = articles_[a];
        const uint32_t mask = MaskOf(article);
        const int f0 = FirstForm(mask);
        const std::string& base = article.forms[static_cast<size_t>(f0)];
        int best = -1;
        Fit bestFit;
        bool bestPinned = false;
        // With fill every class is tried: one with more forms than the article adds them.
        all.resize(classes.size());
        for (size_t c = 0; c < classes.size(); ++c)
            all[c] = static_cast<int>(c);
        // Looks up each ending the base form could have, leaving it at least one letter: "cats"
        // tries "", "s", "ts" and "ats". With fill, a single round over all classes does.
        for (size_t l = 0; l < (fill ? 1 : base.size()); ++l) {
            const auto found = lookup.find({mask, base.substr(base.size() - l)});
            if (!fill && found == lookup.end()) continue;
            for (const int c : fill ? all : found->second) {
                if (!active[static_cast<size_t>(c)] || !pinFits(a, c)) continue;
                const ClassPin* pin = classPin[static_cast<size_t>(c)];
                if (fill && pin) continue;
                // Evaluate sets the cost to the alternation length, and the additions below turn
                // it into a ranking. Ordinary fits come first, then classes that hide a rule's
                // ending (100000), then those whose moved letters wildOnly refuses (200000).
                Fit fit;
                if (!Evaluate(article, classes[static_cast<size_t>(c)],
                              pin && pin->row >= 0 ? 63 : altLimit, &fit, fill))
                    continue;
                // A pin for no kind of article in particular (154, the indeclinable noun) takes
                // only the articles it fits as it stands.
                if (pin && pin->key.empty() && pin->lemma.empty() && pin->base.empty() &&
                    (fit.cost > 0 || !fit.added.empty()))
                    continue;
                // Added forms count as much as a long alternation each; while merging, a text
                // no article uses yet costs more still (the texts are few). A row that hides a
                // rule's ending is the last resort: the stem letters go into alternations.
                fit.cost += 8 * fit.added.size();
                // Only stems whose moved letters become "*" wildcards are taken that way: the
                // alternation texts are few.
                if (hides(classes[static_cast<size_t>(c)]))
                    fit.cost += 100000;
                else if (naturalHides[a] && rules_.wildOnly && !rules_.wildOnly(fit.alternations))
                    fit.cost += 200000;
                // Two texts missing from textUse add 128, so reusing known texts outweighs a few
                // extra letters. The first assignment runs with this off, as textUse is still
                // empty then.
                if (countTexts) {
                    std::set<std::string> fresh;
                    for (const std::string& t : fit.alternations)
                        if (!textUse.count(t)) fresh.insert(t);
                    fit.cost += 64 * fresh.size();
                }
                if (pin && pin->row >= 0 && fit.alternations != pin->rowTexts) {
                    // A pinned row: the article's alternations must be the row's, missing
                    // forms aside.
                    bool same = true;
                    for (size_t f = 0; f < forms; ++f)
                        if (!article.forms[f].empty() && fit.alternations[f] != pin->rowTexts[f])
                            same = false;
                    if (!same) continue;
                }
                // A pin made for a kind of article wins when it fits one; otherwise the least
                // stem change, then the class met first (pins, then the most frequent).
                const bool pinned =
                    pin && (!pin->key.empty() || !pin->lemma.empty() || !pin->base.empty());
                // The strict comparison keeps the earlier candidate on a tie. Without fill,
                // candidates come by growing length of the base form's ending, then by class
                // index.
                if (best < 0 || (pinned && !bestPinned) ||
                    (pinned == bestPinned && fit.cost < bestFit.cost)) {
                    best = c;
                    bestFit = fit;
                    bestPinned = pinned;
                }
            }
        }
        chosen[a] = best;
        if (best >= 0) fits[a] = bestFit;
        return best >= 0;
    };

    for (size_t a = 0; a < articles_.size(); ++a) {
        if (assign(a, maxAlternation)) continue;
        // A class of its own.
        const auto [it, made] = classIndex.emplace(natural[a], static_cast<int>(classes.size()));
        // The new class must be in every parallel vector and in the lookup before assign is tried
        // again, or it would not be found.
        if (made) {
            classes.push_back(natural[a]);
            fixedRow.push_back(-1);
            classPin.push_back(nullptr);
            active.push_back(true);
            indexClass(it->second);
        } else if (!active[static_cast<size_t>(it->second)]) {
            active[static_cast<size_t>(it->second)] = true;
        }
        // An article whose forms share a stem needs no alternations in its natural row. One
        // without a common letter has empty endings there and whole forms as alternations, which
        // may exceed maxAlternation; hence the retry with 63.
        if (!assign(a, 63)) return fail("an article fits no class: " + articles_[a].lemma);
    }

    // Such a class puts no letters into its endings, so it fits any article with the same forms
    // whose alternations stay within the limit. Merging moves articles into these classes and
    // never empties them.
    const auto universal = [&](size_t c) {
        for (const std::string& ending : classes[c])
            if (!ending.empty() && ending != kMissing) return false;
        return true;
    };
    countTexts = true;
    for (size_t a = 0; a < articles_.size(); ++a)
        for (const std::string& t : fits[a].alternations)
            ++textUse[t];
    // One class at a time, the one whose articles move to other classes with the fewest new
    // alternation texts (then the rarest), until the limit holds or no class can move.
    std::vector<std::vector<size_t>> members(classes.size());
    for (size_t a = 0; a < articles_.size(); ++a)
        members[static_cast<size_t>(chosen[a])].push_back(a);
    // Pins count even without articles, since their numbers are taken either way.
    const auto usedCount = [&] {
        int used = 0;
        for (size_t c = 0; c < classes.size(); ++c)
            used += !members[c].empty() || c < pinnedCount ? 1 : 0;
        return used;
    };
    // Each round weighs the smallest classes only: moving a large one never pays.
    constexpr size_t kTriedPerRound = 40;
    // With emptyEndingClasses, when no class can move, classes of empty endings (one for each
    // set of forms) take the articles with their forms whole in the alternations, and the
    // merging goes on.
    for (int pass = 0; pass < (emptyEndingClasses ? 2 : 1); ++pass) {
        if (pass == 1) {
            std::set<int> used(chosen.begin(), chosen.end());
            for (size_t c = 0; c < pinnedCount; ++c)
                used.insert(static_cast<int>(c));
            if (static_cast<int>(used.size()) <= limit) break;
            // Collected only now because the first pass may have filled in forms and so changed
            // some masks.
            std::set<uint32_t> masks;
            for (size_t a = 0; a < articles_.size(); ++a)
                masks.insert(MaskOf(articles_[a]));
            for (const uint32_t mask : masks) {
                std::vector<std::string> row(forms, kMissing);
                for (size_t f = 0; f < forms; ++f)
                    if (mask & (1u << f)) row[f].clear();
                const auto [it, made] = classIndex.emplace(row, static_cast<int>(classes.size()));
                if (!made) continue;
                classes.push_back(row);
                fixedRow.push_back(-1);
                classPin.push_back(nullptr);
                active.push_back(true);
                members.emplace_back();
                indexClass(it->second);
            }
        }
        // Each round switches one class off for good, so the loop ends even when the articles move
        // into a class that was unused and the count stays the same.
        while (usedCount() > limit) {
            int bestClass = -1;
            size_t bestScore = 0;
            std::vector<std::pair<int, Fit>> bestMoves;
            std::vector<size_t> tried;
            for (size_t c = pinnedCount; c < classes.size(); ++c)
                if (!members[c].empty() && !universal(c)) tried.push_back(c);
            std::stable_sort(tried.begin(), tried.end(), [&](size_t x, size_t y) {
                return members[x].size() < members[y].size();
            });
            if (tried.size() > kTriedPerRound) tried.resize(kTriedPerRound);
            for (const size_t c : tried) {
                // With c switched off, assign shows where its articles would go. The moves are
                // only noted; a single article without a place makes the class unmovable.
                active[c] = false;
                std::set<std::string> fresh;
                std::vector<std::pair<int, Fit>> moves;
                bool movable = true;
                for (const size_t a : members[c]) {
                    // Forms are filled in only when no class matches the article as it stands.
                    if (!assign(a, 63, false) && !assign(a, 63, true)) {
                        movable = false;
                        break;
                    }
                    for (const std::string& t : fits[a].alternations)
                        if (!textUse.count(t)) fresh.insert(t);
                    moves.emplace_back(chosen[a], fits[a]);
                }
                // Put the class back as it was; the best one is moved below.
                active[c] = true;
                for (const size_t a : members[c])
                    chosen[a] = static_cast<int>(c);
                if (!movable) continue;
                // Two new texts with 5 articles score 2005, one new text with 300 articles 1300,
                // so the second class goes first. Below 1000 articles, size only decides between
                // equal text counts.
                const size_t score = fresh.size() * 1000 + members[c].size();
                if (bestClass < 0 || score < bestScore) {
                    bestClass = static_cast<int>(c);
                    bestScore = score;
                    bestMoves = std::move(moves);
                }
            }
            // fits[] of the tried articles were overwritten: restore them from the kept moves or
            // recompute below for the class that stays.
            if (bestClass < 0) break;
            active[static_cast<size_t>(bestClass)] = false;
            // Copied because the list is cleared next. bestMoves was gathered in the same order,
            // so index k matches in both.
            const std::vector<size_t> moved = members[static_cast<size_t>(bestClass)];
            members[static_cast<size_t>(bestClass)].clear();
            for (size_t k = 0; k < moved.size(); ++k) {
                const size_t a = moved[k];
                chosen[a] = bestMoves[k].first;
                fits[a] = bestMoves[k].second;
                members[static_cast<size_t>(chosen[a])].push_back(a);
                // Later rounds treat these texts as known and no longer charge for them.
                for (const std::string& t : fits[a].alternations)
                    ++textUse[t];
                // From here on the filled-in forms belong to the article, so later rounds and the
                // final check match it with its new mask.
                for (const auto& [f, text] : fits[a].added)
                    articles_[a].forms[f] = text;
                addedForms_ += fits[a].added.size();
                fits[a].added.clear();
            }
        }
    }
    // Articles whose tries overwrote their fit get it back from their own class.
    for (size_t a = 0; a < articles_.size(); ++a) {
        // Fill is off because added forms are already in articles_. They were built from the base
        // form's residue, so the class still matches.
        Fit fit;
        if (!Evaluate(articles_[a], classes[static_cast<size_t>(chosen[a])], 63, &fit, false))
            return fail("an article no longer fits its class: " + articles_[a].lemma);
        fits[a] = fit;
    }
    {
        std::set<int> used(chosen.begin(), chosen.end());
        for (size_t c = 0; c < pinnedCount; ++c)
            used.insert(static_cast<int>(c));
        if (static_cast<int>(used.size()) > limit)
            return fail("needs " + std::to_string(used.size()) + " classes, the limit is " +
                        std::to_string(limit));
    }

    // Class rows: pins where they are pinned, the others by use, most used first.
    std::vector<int> uses(classes.size(), 0);
    for (const int c : chosen)
        ++uses[static_cast<size_t>(c)];
    std::vector<int> order;
    for (size_t c = pinnedCount; c < classes.size(); ++c)
        if (uses[c] > 0) order.push_back(static_cast<int>(c));
    // Equal use falls back to comparing the endings, so the numbering does not depend on the order
    // in which classes were found.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        if (uses[static_cast<size_t>(x)] != uses[static_cast<size_t>(y)])
            return uses[static_cast<size_t>(x)] > uses[static_cast<size_t>(y)];
        return classes[static_cast<size_t>(x)] < classes[static_cast<size_t>(y)];
    });
    // -1 marks a class without a row: one emptied by merging, or a candidate no article took.
    std::vector<int> rowOf(classes.size(), -1);
    std::vector<bool> taken(static_cast<size_t>(limit), false);
    int rows = 0;
    for (size_t c = 0; c < pinnedCount; ++c) {
        rowOf[c] = fixedRow[c];
        taken[static_cast<size_t>(fixedRow[c])] = true;
        rows = std::max(rows, fixedRow[c] + 1);
    }
    // Reflexive verb classes take the numbers the rules read as reflexive models first; the
    // other classes leave those numbers to them while there are others free.
    std::vector<bool> model(static_cast<size_t>(limit), false);
    for (const int16_t number : rules_.reflexiveModels) {
        const int row = number - layout_.firstClass;
        if (row >= 0 && row < limit) model[static_cast<size_t>(row)] = true;
    }
    const auto reflexive = [&](size_t c) {
        for (const std::string& ending : classes[c])
            if (ending != kMissing)
                for (const std::string& tail : rules_.reflexiveEndings)
                    if (EndsWith(ending, tail)) return true;
        return false;
    };
    // The first pass takes only rows of the wanted kind, the second any free one. With limit 5, no
    // pins and model rows 1 and 3, one reflexive class gets row 1 and four others get 0, 2, 4 and
    // then 3. The earlier check against the limit leaves a free row for each class.
    const auto place = [&](size_t c, bool wantModel) {
        for (int pass = 0; pass < 2; ++pass)
            for (int row = 0; row < limit; ++row) {
                const bool isModel = model[static_cast<size_t>(row)];
                if (taken[static_cast<size_t>(row)] || (pass == 0 && isModel != wantModel))
                    continue;
                rowOf[c] = row;
                taken[static_cast<size_t>(row)] = true;
                rows = std::max(rows, row + 1);
                return;
            }
    };
    // Reflexive classes go first, since the second pass of the others may use up model rows.
    for (const int c : order)
        if (reflexive(static_cast<size_t>(c))) place(static_cast<size_t>(c), true);
    for (const int c : order)
        if (!reflexive(static_cast<size_t>(c))) place(static_cast<size_t>(c), false);
    // The table reaches up to the highest row taken; rows skipped below it stay all kMissing.
    tables_.endings.assign(static_cast<size_t>(rows), std::vector<std::string>(forms, kMissing));
    for (size_t c = 0; c < classes.size(); ++c)
        if (rowOf[c] >= 0) tables_.endings[static_cast<size_t>(rowOf[c])] = classes[c];

    // Alternation texts and rows: row 0 is all empty, pinned rows at their places.
    tables_.alternations = {""};
    std::map<std::string, uint8_t> textIndex = {{"", 0}};
    // Keyed by the row's bytes as a string.
    std::map<std::string, int> rowIndex;
    const auto keyOf = [](const std::vector<uint8_t>& row) {
        return std::string(row.begin(), row.end());
    };
    tables_.alternationRows = {std::vector<uint8_t>(forms, 0)};
    rowIndex[keyOf(tables_.alternationRows[0])] = 0;
    // Returns the index of a text, adding it when new. Over the limit it clears ok but keeps
    // adding, so the error can name the full number needed. An index is one byte and can tell
    // apart 256 texts at most.
    const auto textOf = [&](const std::string& text, bool* ok) -> uint8_t {
        const auto found = textIndex.find(text);
        if (found != textIndex.end()) return found->second;
        if (static_cast<int>(tables_.alternations.size()) >= textLimit) *ok = false;
        const uint8_t index = static_cast<uint8_t>(tables_.alternations.size());
        tables_.alternations.push_back(text);
        textIndex[text] = index;
        return index;
    };
    std::set<int> pinnedRows;
    bool ok = true;
    // Pinned rows are laid down before the articles' rows, which are then appended behind them. A
    // single pin at row 3 grows the table to four rows and leaves 1 and 2 all zero.
    for (const ClassPin& pin : pins_) {
        if (pin.row < 0) continue;
        std::vector<uint8_t> row(forms, 0);
        for (size_t f = 0; f < forms; ++f)
            row[f] = textOf(pin.rowTexts[f], &ok);
        if (static_cast<size_t>(pin.row) >= tables_.alternationRows.size())
            tables_.alternationRows.resize(static_cast<size_t>(pin.row) + 1,
                                           std::vector<uint8_t>(forms, 0));
        tables_.alternationRows[static_cast<size_t>(pin.row)] = row;
        // emplace keeps an earlier entry, so equal rows resolve to the one entered first. Articles
        // of other classes can share a pinned row through this index.
        rowIndex.emplace(keyOf(row), pin.row);
        pinnedRows.insert(pin.row);
    }
    size_t nextRow = 1;
    placements_.assign(articles_.size(), Placement());
    for (size_t a = 0; a < articles_.size(); ++a) {
        const Fit& fit = fits[a];
        const MappedArticle& article = articles_[a];
        std::vector<uint8_t> row(forms, 0);
        for (size_t f = 0; f < forms; ++f)
            if (!article.forms[f].empty()) row[f] = textOf(fit.alternations[f], &ok);
        const ClassPin* pin = classPin[static_cast<size_t>(chosen[a])];
        int r = -1;
        // Taken directly: the article's own row has zeros at its missing forms, so a lookup could
        // miss the pinned row.
        if (pin && pin->row >= 0) {
            r = pin->row;
        } else {
            const auto found = rowIndex.find(keyOf(row));
            if (found != rowIndex.end()) {
                r = found->second;
            } else {
                // nextRow must end up equal to the table size, because push_back stores the row
                // there. After a table of four rows the next is 4.
                while (pinnedRows.count(static_cast<int>(nextRow)) ||
                       nextRow < tables_.alternationRows.size())
                    ++nextRow;
                r = static_cast<int>(nextRow);
                tables_.alternationRows.push_back(row);
                rowIndex[keyOf(row)] = r;
            }
        }
        Placement& placement = placements_[a];
        placement.classNumber =
            static_cast<int16_t>(layout_.firstClass + rowOf[static_cast<size_t>(chosen[a])]);
        placement.row = r;
        const uint32_t mask = MaskOf(article);
        placement.baseForm = FirstForm(mask);
        // Keeps one word per distinct alternation, from the first form that shows it, with real
        // letters where the text has "*". "run", "runs", "ran" with endings "", "s", "" have
        // alternations "un", "un", "an" and give (0, "run") and (2, "ran").
        std::set<std::string> seen;
        const std::vector<std::string>& endings = classes[static_cast<size_t>(chosen[a])];
        for (size_t f = 0; f < forms; ++f) {
            if (article.forms[f].empty()) continue;
            if (!seen.insert(fit.alternations[f]).second) continue;
            const std::string& form = article.forms[f];
            placement.words.emplace_back(static_cast<int>(f),
                                         form.substr(0, form.size() - endings[f].size()));
        }
    }
    if (!ok)
        return fail("needs " + std::to_string(tables_.alternations.size()) +
                    " alternation texts, the limit is " + std::to_string(textLimit));
    // The size includes row 0 and any unused rows in front of a pinned one.
    if (tables_.alternationRows.size() > static_cast<size_t>(rowLimit))
        return fail("needs " + std::to_string(tables_.alternationRows.size()) +
                    " alternation rows, the limit is " + std::to_string(rowLimit));

    // Each form's endings are one window of 256 the row bytes pick from.
    for (size_t f = 0; f < forms; ++f) {
        // kMissing counts as one of the endings, even when it comes only from a skipped row.
        std::set<std::string> distinct;
        for (const auto& row : tables_.endings)
            distinct.insert(row[f]);
        if (static_cast<int>(distinct.size()) > kMaxEndingsPerForm)
            return fail("form " + std::to_string(f) + " needs more than " +
                        std::to_string(kMaxEndingsPerForm) + " endings");
    }
    return true;
}

} // namespace velt::lexcore
