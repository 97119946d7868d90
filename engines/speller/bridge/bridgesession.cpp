/*
 * Keeps a mutex-guarded table from handles to shared sessions, and turns an engine answer into a
 * host's fixed-size result block. The table lock covers lookups and changes to the map; a
 * session's own lock is taken after the table lock is released. The start and stop hooks do run
 * under the table lock, so a hook that called back into the manager would deadlock. On the answer
 * side, texts that fit are copied whole; otherwise one page goes out and the remainder is stored
 * in the speller, where a later SuggestMore picks it up.
 */
#include "engines/speller/bridge/bridgesession.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

HManager::HManager(CLangConfig* config, const BridgeServices* services, SessionHooks hooks)
    : config_(config), services_(services), hooks_(hooks) {}

uint32_t HManager::CreateSession(uint64_t* handle) {
    SessionRef session;
    try {
        // Built before the table lock is taken, so constructing a speller does not hold up lookups
        // by other threads.
        session = std::make_shared<CSpellSession>(config_, services_);
    } catch (const std::bad_alloc&) {
        return 8;
    }
    std::lock_guard<std::mutex> guard(lock_);
    if (sessions_.empty() && hooks_.start) {
        const uint32_t started = hooks_.start();
        // The table is still empty here and *handle is untouched, so a later call tries the start
        // hook again.
        if (started != 0) return started;
    }
    try {
        // The increment comes first, so the first handle is 0x1001. A number used up by a failed
        // insert is skipped, not reissued.
        session->handle = ++nextHandle_;
        session->serial = ++serial_;
        sessions_.emplace(session->handle, session);
    } catch (const std::bad_alloc&) {
        // Undoes the start hook when the insert that should have followed it failed; with other
        // sessions live the hook's work must stay.
        if (sessions_.empty() && hooks_.stop) hooks_.stop();
        return 8;
    }
    *handle = session->handle;
    return 0;
}

SessionRef HManager::FindSession(uint64_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = sessions_.find(handle);
    return it == sessions_.end() ? nullptr : it->second;
}

SessionRef HManager::FindSessionOfLanguage(uint16_t language) {
    // References are copied out so that no session lock is awaited under the table lock. The
    // result comes back unlocked, so its dictionary count may have changed by the time the caller
    // locks it.
    std::vector<SessionRef> all;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& entry : sessions_)
            all.push_back(entry.second);
    }
    SessionRef best;
    for (const SessionRef& session : all) {
        std::lock_guard<std::mutex> guard(session->lock);
        if (session->language != language || session->mainCount == 0) continue;
        if (!best || session->serial > best->serial) best = session;
    }
    return best;
}

SessionRef HManager::RemoveSession(uint64_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = sessions_.find(handle);
    if (it == sessions_.end()) return nullptr;
    // This reference outlives the erase, so the session is not destroyed under the table lock, and
    // a thread still using it keeps it alive.
    SessionRef session = it->second;
    sessions_.erase(it);
    if (sessions_.empty() && hooks_.stop) hooks_.stop();
    return session;
}

size_t HManager::SessionCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return sessions_.size();
}

uint32_t HManager::TakeConfigChanged() {
    return takeChanged_ ? takeChanged_() : 0;
}

// --- the classic answer ---

namespace {

// The NUL-separated texts of a list, never past its length.
std::list<std::string> TextsOf(const char* texts, size_t length) {
    std::list<std::string> out;
    size_t at = 0;
    // An empty text ends the list: "ab\0cd\0\0" of length 7 gives "ab" and "cd". A last text
    // without its NUL is taken up to the length.
    while (at < length && texts[at]) {
        size_t end = at;
        while (end < length && texts[end])
            ++end;
        out.emplace_back(texts + at, end - at);
        at = end + 1;
    }
    return out;
}

} // namespace

void ConvertClassicTexts(CLangSpeller* speller, uint32_t command, const SpellCheckRecord& record,
                         SpellCheckResult* result) {
    // Must be read before count is overwritten below, since the field carries the caller's limit
    // in and the result out. 0 means no limit.
    const uint32_t limit = std::max<uint32_t>(result->count, result->ratingsSize);
    const uint16_t status = result->status; // set with the place by ConvertClassicAnswer
    const uint32_t answerLength = std::min(record.answerLength, record.answerSize);
    const bool hasText = answerLength > 0 && record.answer[0] != 0;
    uint32_t count = record.count;
    if (status == checkstatus::ChangeAlways && hasText && count == 0) count = 1;
    result->count = static_cast<uint16_t>(count);
    // Two bytes are kept for the closing NULs; a smaller buffer has no room at all.
    const uint32_t room = result->strings && result->size >= 2 ? result->size - 2u : 0;
    const bool leftoverKept = !speller->Leftover().empty();

    // SuggestMore with a leftover has to page even if the record would fit, because its texts come
    // from the leftover instead.
    if ((answerLength == 0 || room >= answerLength) && (limit == 0 || count <= limit) &&
        !(command == spellcmd::SuggestMore && leftoverKept)) {
        result->used = static_cast<uint16_t>(answerLength);
        if (result->strings && result->size > 0) {
            if (answerLength) {
                std::memcpy(result->strings, record.answer, answerLength);
                if (answerLength < result->size) result->strings[answerLength] = 0;
            } else {
                result->strings[0] = 0;
            }
        }
        return;
    }
    PageClassicAnswer(speller, command, record, answerLength, limit, room, leftoverKept, result);
}

void PageClassicAnswer(CLangSpeller* speller, uint32_t command, const SpellCheckRecord& record,
                       uint32_t answerLength, uint32_t limit, uint32_t room, bool leftoverKept,
                       SpellCheckResult* result) {
    // The texts are copied into the list, so KeepLeftover can later replace the storage they were
    // read from.
    std::list<std::string> texts =
        command == spellcmd::SuggestMore && leftoverKept
            ? TextsOf(speller->Leftover().data(), speller->Leftover().size())
            : TextsOf(record.answer, answerLength);
    uint32_t used = 0;
    uint32_t taken = 0;
    auto it = texts.begin();
    while (it != texts.end()) {
        if (limit && taken >= limit) break;
        const uint32_t need = static_cast<uint32_t>(it->size() + 1);
        // Applies only at the head of a page. An oversized text further on ends the page, becomes
        // the head of the leftover and is dropped by the next call; without this it would block
        // paging forever.
        if (taken == 0 && need > room) {
            it = texts.erase(it); // no page of this buffer can ever hold it
            continue;
        }
        // With a 12-byte buffer room is 10: "abc" and "defgh" need 4 + 6 = 10 and fit, while "ij"
        // waits in the leftover.
        if (used + need > room) break;
        used += need;
        ++taken;
        ++it;
    }
    if (result->strings && result->size > 0) result->strings[0] = 0;
    // A paged answer goes out with status 0, replacing the one set from the record.
    result->status = 0;
    uint32_t at = 0;
    for (auto copy = texts.begin(); copy != it; ++copy) {
        std::memcpy(result->strings + at, copy->data(), copy->size());
        at += static_cast<uint32_t>(copy->size());
        result->strings[at++] = 0;
    }
    if (taken && at < result->size) result->strings[at] = 0;
    std::string rest;
    for (; it != texts.end(); ++it) {
        rest.append(*it);
        rest.push_back('\0');
    }
    if (rest.empty()) {
        speller->DropLeftover();
    } else {
        speller->KeepLeftover(rest.data(), rest.size());
    }
    // Counts the closing NUL as well: the 10 bytes of that example are reported as 11. An empty
    // page reports 0.
    if (taken && used + 1 <= room + 2) ++used;
    result->count = static_cast<uint16_t>(taken);
    result->used = static_cast<uint16_t>(used);
}
