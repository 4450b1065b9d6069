#include "engine/message_diff.h"

#include <map>
#include <stdexcept>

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
};

std::map<NumberKey, Entry> Read(const std::string& path, std::vector<std::string>& notes)
{
    std::map<NumberKey, Entry> messages;
    MessageListInfo info;
    try {
        info = ReadMessages(path, [&](const ListedMessage& m) {
            const auto [at, fresh] = messages.try_emplace(
                KeyOf(m.number), Entry{std::string(m.number), std::string(m.text), m.line});
            if (!fresh) {
                notes.push_back(path + ": Nummer " + std::string(m.number) + " in Zeile " +
                                IntToStr(m.line) + " kam schon in Zeile " +
                                IntToStr(at->second.line) + " vor; verglichen wird die erste");
            }
        });
    } catch (const ImportFormatError& e) {
        throw ImportFormatError(path + ": " + e.what());
    }
    if (!info.exists)
        throw std::runtime_error("Datei " + path + " existiert nicht!");
    return messages;
}

}  // namespace

MessageDiff DiffMessages(const std::string& oldPath, const std::string& newPath)
{
    MessageDiff diff;
    const auto older = Read(oldPath, diff.notes);
    const auto newer = Read(newPath, diff.notes);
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
