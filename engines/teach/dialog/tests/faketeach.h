// A scripted teach engine for the dialog tests: hypotheses with their forms, descriptions,
// dictionary masks and kinds, Filtrate's answer and visibility, answers of the writer, the
// user-dictionary slots and the help file. Every call is recorded with a copy of its query.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/faultseam.h"
#include "engines/teach/dialog/teachdialog.h"

struct FakeHypothesis {
    std::string form;
    std::string description;
    uint32_t dictionaryMask = 0;
    uint8_t kind = 0;
    std::vector<std::string> forms;
    int16_t group = 1; // -2: a fixed word form
    uint8_t level = 3; // below a query's minimum level it is not offered
};

// A parts-of-speech tree of (level, label) nodes in depth-first order.
class FakeTree : public CTeach_ITree {
public:
    FakeTree() : CTeach_ITree(nullptr) {}
    void Destroy(int) override {}
    std::vector<std::pair<uint16_t, std::string>> nodes;
    uint16_t SelectLanguage(uint16_t langId) override { return langId; }
    uint64_t GetNodeCount() override { return nodes.size(); }
    tagVELTErrorCode GetNode(uint16_t index, uint16_t* depth, char* label,
                             uint64_t* size) override {
        if (index >= nodes.size()) return VELT_E_BAD_ARGUMENT;
        *depth = nodes[index].first;
        const std::string& text = nodes[index].second;
        if (text.size() + 1 > *size) {
            *size = text.size() + 1;
            return VELT_E_BUFFER_TOO_SMALL;
        }
        std::memcpy(label, text.c_str(), text.size() + 1);
        *size = text.size() + 1;
        return VELT_OK;
    }
    uint32_t IsNodeApplicable(uint16_t, uint32_t, const tagTeachWordItem*, uint32_t*) override {
        return 1;
    }
};

struct FakeCall {
    std::string name;
    uint32_t code = 0; // GetWordInfo's code, the writer's dictionary id
    tagTeachWordQuery query = {};
    std::string requestText; // ExplainWord and Check: the request's word
};

class FakeTeach : public CVELT_ITeach, public TeachDialogSource {
public:
    FakeTeach() : CVELT_ITeach(nullptr) {}
    ~FakeTeach() {
        if (chars_) chars_->Release();
    }
    FakeTeach(const FakeTeach&) = delete;
    FakeTeach& operator=(const FakeTeach&) = delete;
    // The test owns it: the last reference going changes nothing.
    void Destroy(int) override {}

    // ---- the script ----
    uint16_t version[5] = {256, 17, 1024, 256, 128};
    std::vector<FakeHypothesis> hypotheses;
    std::vector<uint8_t> hidden; // per hypothesis: Filtrate leaves it out
    uint16_t best = 0;
    uint8_t caseMask = 7;
    uint8_t suggestedCase = 2;
    std::vector<std::string> marked; // a marked form passes a hypothesis with this text there
    uint16_t filtrateAnswer = 0;
    uint16_t addAnswer = 0;
    uint16_t delAnswer = 0;
    std::vector<uint32_t> failingCodes;                         // GetWordInfo answers 2 for these
    std::map<uint32_t, std::pair<std::string, uint32_t>> slots; // id: name, flags
    std::string helpFile;
    uint16_t langs[3] = {0x0419, 0x0419, 0x0419};
    std::vector<FakeCall> calls;

    // ---- CVELT_ITeach ----
    tagVELTErrorCode GetVersion(uint16_t out[5]) override {
        std::memcpy(out, version, sizeof version);
        return VELT_OK;
    }
    uint16_t Init(uint64_t, const uint8_t*) override { return 0; }
    uint16_t Terminate(uint64_t) override { return 0; }
    uint16_t OpenMdr(const char*, uint16_t*, uint32_t*) override { return 2; }
    uint16_t CloseMdr(uint32_t) override { return 0; }
    uint16_t OpenUdr(const void*, uint32_t*, uint32_t) override { return 2; }
    uint16_t CloseUdr(uint32_t) override { return 0; }
    uint16_t SetOptions(uint64_t) override { return 0; }
    uint16_t GetOptions(uint64_t) override { return 0; }
    uint16_t OptionsDlg(uint64_t, uint64_t, uint64_t) override { return 2; }
    // Check modes 1 and 2 (3 and 4): the lemmas in turn (text, start, length), then status 1.
    struct Lemma {
        std::string text;
        uint16_t start;
        uint16_t length;
    };
    std::vector<Lemma> lemmas;
    size_t nextLemma = 0;
    int explainCount = -1; // -1: the number of hypotheses
    uint16_t Check(uint32_t mode, const tagTeachWordRequest*, tagTeachWordInfo* info) override {
        // The script is the test's: only the dialog's own allocations may fail.
        faultseam::Paused hold(faultseam::Seam::Allocation);
        FakeCall call;
        call.name = "Check";
        call.code = mode;
        calls.push_back(call);
        if (mode == 1 || mode == 3) nextLemma = 0;
        info->status = 0;
        info->count = 0;
        info->result = 0;
        if (nextLemma >= lemmas.size()) {
            info->status = kTeachStatusUnknown;
            return 0;
        }
        const Lemma& lemma = lemmas[nextLemma++];
        Text(lemma.text, info);
        info->count = 1;
        info->lemmaStart = lemma.start;
        info->lemmaLength = lemma.length;
        return 0;
    }
    uint16_t HomonimDlg(const tagTeachWordRequest*, void*, uint32_t) override { return 2; }
    // The nested add dialog of the homonym dialog: recorded with the owner record's window.
    uint16_t addDlgAnswer = 15;
    HWND addDlgOwner = nullptr;
    uint16_t AddDlg(const tagTeachWordRequest* request, tagTeachWordInfo*, uint64_t, void* owner,
                    uint32_t) override {
        // The script is the test's: only the dialog's own allocations may fail.
        faultseam::Paused hold(faultseam::Seam::Allocation);
        FakeCall call;
        call.name = "AddDlg";
        if (request && request->text)
            call.requestText.assign(request->text + request->wordStart, request->wordLength);
        calls.push_back(call);
        addDlgOwner = owner ? *static_cast<HWND*>(owner) : nullptr;
        return addDlgAnswer;
    }
    uint16_t DelDlg(const tagTeachWordRequest*, tagTeachWordInfo*, uint64_t, void*,
                    uint32_t) override {
        return 2;
    }
    uint16_t AddUdr(uint32_t id, const tagTeachWordQuery* query) override {
        Record("AddUdr", id, query);
        if (!addAnswer && query && query->itemIndex < hypotheses.size())
            hypotheses[query->itemIndex].dictionaryMask |= 1u << (id & 31);
        return addAnswer;
    }
    uint16_t DelUdr(uint32_t id, const tagTeachWordQuery* query) override {
        Record("DelUdr", id, query);
        if (!delAnswer && query && query->itemIndex < hypotheses.size())
            hypotheses[query->itemIndex].dictionaryMask &= ~(1u << (id & 31));
        return delAnswer;
    }
    uint16_t MatchArticleClass(const tagTeachWordRequest*, const uint32_t*) override { return 2; }
    uint16_t ExplainWord(uint32_t mode, const tagTeachWordRequest* request, uint16_t* count,
                         uint32_t) override {
        // The script is the test's: only the dialog's own allocations may fail.
        faultseam::Paused hold(faultseam::Seam::Allocation);
        FakeCall call;
        call.name = "ExplainWord";
        call.code = mode;
        if (request && request->text)
            call.requestText.assign(request->text + request->wordStart, request->wordLength);
        calls.push_back(call);
        *count = static_cast<uint16_t>(explainCount >= 0 ? explainCount : int(hypotheses.size()));
        return 0;
    }
    uint16_t Filtrate(const tagTeachWordQuery* query, tagTeachFilterResult* result,
                      uint64_t) override {
        Record("Filtrate", 0, query);
        if (filtrateAnswer) return filtrateAnswer;
        result->bestIndex = 0xFFFF;
        for (size_t i = 0; i < hypotheses.size(); ++i) {
            bool shown = !(i < hidden.size() && hidden[i]);
            // The subclass asks for a paradigm (0xFFFE) or a fixed word form (0xFFFD).
            if (query->subclass == 0xFFFE && hypotheses[i].group == -2) shown = false;
            if (query->subclass == 0xFFFD && hypotheses[i].group != -2) shown = false;
            if (query->minimumLevel > hypotheses[i].level) shown = false;
            if (query->inputMask && !query->inputMask[i]) shown = false;
            for (size_t f = 0; f < hypotheses[i].forms.size() && f < marked.size(); ++f)
                if (query->positionMask && query->positionMask[f] &&
                    hypotheses[i].forms[f] != marked[f])
                    shown = false;
            // Without scripted texts a marked form keeps the focused hypothesis's text there.
            if (marked.empty() && query->positionMask && query->itemIndex < hypotheses.size()) {
                const FakeHypothesis& focus = hypotheses[query->itemIndex];
                for (size_t f = 0; f < focus.forms.size(); ++f)
                    if (query->positionMask[f] && (f >= hypotheses[i].forms.size() ||
                                                   hypotheses[i].forms[f] != focus.forms[f]))
                        shown = false;
            }
            result->itemMask[i] = shown ? 1 : 0;
            if (shown && (result->bestIndex == 0xFFFF || i == best))
                result->bestIndex = static_cast<uint16_t>(i);
        }
        // Every node of the tree stays shown.
        if (tree)
            for (size_t i = 0; i < tree->nodes.size() && i < version[4]; ++i)
                result->nodeMask[i] = 1;
        result->caseKindMask = caseMask;
        result->caseMode = suggestedCase;
        return 0;
    }
    uint16_t GetWordInfo(uint32_t code, const tagTeachWordQuery* query,
                         tagTeachWordInfo* info) override {
        // The script is the test's: only the dialog's own allocations may fail.
        faultseam::Paused hold(faultseam::Seam::Allocation);
        Record("GetWordInfo", code, query);
        for (uint32_t failing : failingCodes)
            if (failing == code) return 2;
        if (query->itemIndex >= hypotheses.size()) return 2;
        const FakeHypothesis& h = hypotheses[query->itemIndex];
        info->status = 0;
        info->result = 0;
        if (code < h.forms.size()) return Text(h.forms[code], info);
        switch (code) {
        case 1024:
            return Text(h.form, info);
        case 1026:
            return Text(h.description + " (long)", info);
        case 1027:
            return Text(h.description, info);
        case 1029:
            return Text("notation:" + h.form, info);
        case 2051:
            return Text("entry:" + h.form, info);
        case 1028:
            info->result = static_cast<uint64_t>(h.kind) << 48;
            return 0;
        case 2049:
            info->result = h.dictionaryMask;
            return 0;
        case 1025: {
            std::string list;
            for (const std::string& form : h.forms)
                list += form + '\0';
            list += '\0';
            return Bytes(list.data(), list.size(), info);
        }
        case 2048: {
            _VELT_Article article = {};
            std::strncpy(article.word, h.form.c_str(), sizeof article.word - 1);
            article.groupIndex = h.group;
            return Bytes(&article, sizeof article, info);
        }
        default:
            return 2;
        }
    }
    uint16_t GetParadigmStruct() override { return 2; }
    uint16_t GetPartsOfSpeechStruct() override { return 2; }
    uint32_t SetDialogFlags(uint32_t flags) override { return flags; }

    // ---- TeachDialogSource ----
    CVELT_ITeach* Engine() override { return this; }
    CVELT_ITemplate* Paradigms() override { return nullptr; }
    uint16_t DictionaryLanguage() override { return langs[0]; }
    uint16_t InterfaceLanguage() override { return langs[1]; }
    uint16_t TermLanguage() override { return langs[2]; }
    CSYS_IFont* FontObject(FontKind) override { return nullptr; }
    const char* HelpFile() override { return helpFile.c_str(); }
    int CopyUserSlot(uint32_t id, TeachSlotCopy* copy) override {
        auto found = slots.find(id);
        if (found == slots.end()) return 0;
        copy->slot.id = id;
        copy->slot.flags = found->second.second;
        std::strncpy(copy->name, found->second.first.c_str(), sizeof copy->name - 1);
        std::snprintf(copy->path, sizeof copy->path, "C:\\dicts\\%s.dic",
                      found->second.first.c_str());
        copy->slot.descriptor.path = copy->path;
        copy->slot.descriptor.name = copy->name;
        return 1;
    }

    FakeTree* tree = nullptr; // none: the rules have no tree
    CTeach_ITree* Tree() override {
        if (tree) tree->AddRef();
        return tree;
    }
    uint32_t EngineDialogFlags() override { return engineFlags; }
    uint32_t engineFlags = 0;
    // The Russian character class, as the engine of a Russian dictionary has it.
    CVELT_IChar* Chars() override {
        if (!chars_) (void)CreateChar(nullptr, &chars_, 0x0419);
        return chars_;
    }

    // ---- reading the record ----
    int Count(const std::string& name, uint32_t code = 0xFFFFFFFF) const {
        int n = 0;
        for (const FakeCall& call : calls)
            if (call.name == name && (code == 0xFFFFFFFF || call.code == code)) ++n;
        return n;
    }
    const FakeCall* Last(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

private:
    CVELT_IChar* chars_ = nullptr;
    void Record(const char* name, uint32_t code, const tagTeachWordQuery* query) {
        // The script is the test's: only the dialog's own allocations may fail.
        faultseam::Paused hold(faultseam::Seam::Allocation);
        FakeCall call;
        call.name = name;
        call.code = code;
        if (query) call.query = *query;
        calls.push_back(call);
    }
    static uint16_t Bytes(const void* data, size_t size, tagTeachWordInfo* info) {
        if (!info->buffer || size > info->capacity) {
            info->status = kTeachStatusNoRoom;
            return 0;
        }
        std::memcpy(info->buffer, data, size);
        info->length = static_cast<uint16_t>(size);
        info->result = reinterpret_cast<uintptr_t>(info->buffer);
        return 0;
    }
    static uint16_t Text(const std::string& text, tagTeachWordInfo* info) {
        return Bytes(text.c_str(), text.size() + 1, info);
    }
};
