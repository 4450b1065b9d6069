#include "engine/message_diff.h"

#include <map>
#include <stdexcept>

#include "base/io_error.h"
#include "base/numbers.h"
#include "engine/import_file.h"

namespace velmar {

namespace {

// Numbers of digits alone by value, first; any other field by its bytes.
struct NumberKey {
    bool text = false;
    std::int64_t value = 0;
    std::string field;

    auto operator<=>(const NumberKey&) const = default;
};

NumberKey KeyOf(std::string_view field)
{
    NumberKey key;
    key.text = field.empty() || field.size() > 18 ||
               field.find_first_not_of("0123456789") != std::string_view::npos;
    if (key.text)
        key.field = field;
    else
        for (char c : field)
            key.value = key.value * 10 + (c - '0');
    return key;
}

struct Entry {
    std::string number;
    std::string text;
    std::int64_t line = 0;
    bool repeatListed = false;  // a repeat with another text is listed once
};

std::map<NumberKey, Entry> Read(const std::string& path, MessageDiff& diff)
{
    std::map<NumberKey, Entry> messages;
    MessageListInfo info;
    std::int64_t sameRepeats = 0;
    try {
        info = ReadMessages(path, [&](const ListedMessage& m) {
            const auto [at, fresh] = messages.try_emplace(
                KeyOf(m.number), Entry{std::string(m.number), std::string(m.text), m.line});
            if (fresh)
                return;
            Entry& first = at->second;
            if (first.text == m.text) {
                ++sameRepeats;
            } else if (!first.repeatListed) {
                first.repeatListed = true;
                diff.changes.push_back({MessageChange::Kind::Repeated, std::string(m.number), first.text,
                                        std::string(m.text), path, first.line, m.line});
            }
        });
    } catch (const ImportFormatError& e) {
        throw ImportFormatError(path + ": " + e.what());
    } catch (const IoError& e) {
        throw IoError(e.Code(), path + ": " + e.what());
    }
    if (!info.exists)
        throw std::runtime_error("Datei " + path + " existiert nicht!");
    if (sameRepeats > 0) {
        diff.notes.push_back(path + ": " + IntToStr(sameRepeats) +
                             (sameRepeats == 1 ? " Meldung wiederholt" : " Meldungen wiederholen") +
                             " eine Nummer mit gleichem Text; verglichen wird jeweils die erste");
    }
    return messages;
}

}  // namespace

MessageDiff DiffMessages(const std::string& oldPath, const std::string& newPath)
{
    MessageDiff diff;
    const auto older = Read(oldPath, diff);
    const auto newer = Read(newPath, diff);
    using Kind = MessageChange::Kind;
    auto o = older.begin();
    auto n = newer.begin();
    // Both maps in number order: one merge.
    while (o != older.end() || n != newer.end()) {
        if (n == newer.end() || (o != older.end() && o->first < n->first)) {
            diff.changes.push_back({Kind::Removed, o->second.number, o->second.text, {}});
            ++o;
        } else if (o == older.end() || n->first < o->first) {
            diff.changes.push_back({Kind::Added, n->second.number, {}, n->second.text});
            ++n;
        } else {
            if (o->second.text != n->second.text)
                diff.changes.push_back({Kind::Changed, n->second.number, o->second.text, n->second.text});
            else
                ++diff.unchanged;
            ++o;
            ++n;
        }
    }
    return diff;
}

}  // namespace velmar
