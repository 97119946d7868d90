// GrammarHost: a host of syntaxui over the paragraphs of a UTF-8 text, held in code page 1251,
// each paragraph with its mark. It delivers a paragraph through the record's slot (freeing the
// text it delivered before), edits its text on ReplaceRange, and logs every call.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/grammar/api/gramhostcallbacks.h"

// The callbacks are plain functions without a context argument, so they reach the host through the
// static current_. One host at a time can therefore serve calls, the one constructed last, and it
// must outlive the check that uses its record.
class GrammarHost {
public:
    // Paragraphs are the text's lines; every one gets the mark "\r".
    explicit GrammarHost(const std::vector<std::string>& paragraphs) {
        // Code page 1251 has one byte per character, so the host's positions are plain indexes
        // into text_.
        for (const std::string& paragraph : paragraphs)
            text_ += ToCp1251(paragraph) + "\r";
        record_.GetParagraph = &GetParagraph;
        record_.ReplaceRange = &ReplaceRange;
        record_.SelectRange = &SelectRange;
        record_.CheckText = 1;
        record_.CheckTokens = 1;
        record_.ParagraphStart = 0;
        // One past the last mark. Paragraphs of 20 and 19 characters give 21 + 20 = 41.
        record_.RangeEnd = static_cast<int32_t>(text_.size());
        current_ = this;
    }
    ~GrammarHost() {
        std::free(delivered_);
        // A host constructed later may have taken the place, and it must keep it.
        if (current_ == this) current_ = nullptr;
    }
    // A copy would free delivered_ a second time.
    GrammarHost(const GrammarHost&) = delete;
    GrammarHost& operator=(const GrammarHost&) = delete;

    GramHostCallbacks* record() { return &record_; }
    const std::string& text() const { return text_; }
    // The paragraphs as UTF-8, without their marks.
    std::vector<std::string> Paragraphs() const {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < text_.size()) {
            const size_t mark = text_.find('\r', at);
            const size_t end = mark == std::string::npos ? text_.size() : mark;
            out.push_back(ToUtf8(text_.substr(at, end - at)));
            // Steps over the mark. As the text ends with one, the loop stops there and adds no
            // empty last paragraph.
            at = end + 1;
        }
        return out;
    }
    const std::vector<std::string>& log() const { return log_; }
    // Called as each sentence is shown, and as each paragraph is asked for (false: the end).
    std::function<void()> onSelect;
    std::function<void(bool)> onParagraph;
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& line : log_)
            if (line.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }

    static std::string ToCp1251(const std::string& utf8) { return Convert(utf8, CP_UTF8, 1251); }
    static std::string ToUtf8(const std::string& cp1251) { return Convert(cp1251, 1251, CP_UTF8); }

private:
    // Goes through UTF-16 with buffers sized for the worst case, then shrinks to the count the
    // call returns.
    static std::string Convert(const std::string& text, UINT from, UINT to) {
        // The Windows conversion calls treat a length of 0 as an error.
        if (text.empty()) return {};
        std::wstring wide(text.size() * 2, L'\0');
        wide.resize(MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()),
                                        wide.data(), static_cast<int>(wide.size())));
        std::string out(wide.size() * 4, '\0');
        out.resize(WideCharToMultiByte(to, 0, wide.data(), static_cast<int>(wide.size()),
                                       out.data(), static_cast<int>(out.size()), nullptr, nullptr));
        return out;
    }

    static int GetParagraph(char** text, int position, int reserved) {
        GrammarHost* host = current_;
        host->log_.push_back("GetParagraph:" + std::to_string(position) + ":" +
                             std::to_string(reserved));
        // The text delivered before dies here even when the answer is the end, so a caller has to
        // copy what it wants to keep, as FetchParagraph does.
        std::free(host->delivered_);
        host->delivered_ = nullptr;
        *text = nullptr;
        // A position equal to the text's size is the end, which is where the walk arrives after
        // the last paragraph.
        if (position < 0 || static_cast<size_t>(position) >= host->text_.size()) {
            if (host->onParagraph) host->onParagraph(false);
            return 0;
        }
        if (host->onParagraph) host->onParagraph(true);
        const size_t mark = host->text_.find('\r', position);
        // The mark belongs to the paragraph, so the start plus the delivered length is the next
        // paragraph's start.
        const size_t end = mark == std::string::npos ? host->text_.size() : mark + 1;
        const std::string paragraph = host->text_.substr(position, end - position);
        host->delivered_ = static_cast<char*>(std::malloc(paragraph.size() + 1));
        std::memcpy(host->delivered_, paragraph.c_str(), paragraph.size() + 1);
        *text = host->delivered_;
        return 1;
    }
    static int ReplaceRange(const char* text, int start, int end) {
        GrammarHost* host = current_;
        // Logged before the range is checked, so a refused call is counted too.
        host->log_.push_back("ReplaceRange:" + std::to_string(start) + ":" + std::to_string(end) +
                             ":" + ToUtf8(text ? text : ""));
        if (start < 0 || end < start || static_cast<size_t>(end) > host->text_.size()) return 0;
        // The end is exclusive and a null text deletes. RangeEnd is not touched here:
        // ReplaceInParagraph has already moved it.
        host->text_.replace(start, end - start, text ? text : "");
        return 1;
    }
    static int SelectRange(int start, int stop) {
        current_->log_.push_back("SelectRange:" + std::to_string(start) + ":" +
                                 std::to_string(stop));
        // Runs while the module is still inside its callback.
        if (current_->onSelect) current_->onSelect();
        return 1;
    }

    // Inline, so that this header can define it without a source file of its own.
    static inline GrammarHost* current_ = nullptr;
    GramHostCallbacks record_{};
    std::string text_;
    char* delivered_ = nullptr;
    std::vector<std::string> log_;
};
