/*
 * Two expat passes meet in SharedStrings. ScanSheet collects the indices that cells of type s hold
 * and leaves them sorted and unique; ReadSharedTexts then counts the si elements of the other part
 * against that list and keeps the texts whose index is in it. The second pass therefore depends on
 * the first one having finished. In both, the handlers ask Enter, Leave or Text before they act,
 * and refuse bad input through Stop.
 */
#include "table/xlsx/shared_strings.h"

#include <algorithm>

#include "base/numbers.h"
#include "table/spreadsheet_limits.h"
#include "table/xlsx/cell_escapes.h"
#include "table/xlsx/merged_cells.h"

namespace velmar {

namespace {

std::string TooManyTexts()
{
    return "Tabellenblatt mit mehr als " + IntToStr(static_cast<std::int64_t>(kMaxSharedStrings)) +
           " verschiedenen Texten";
}

}  // namespace

void ScanSheet(PartSource& sheet, SharedStrings& strings, std::vector<MergedRange>& merged)
{
    // The sheet's shared-string indices, sorted and unique now and then so
    // that the list grows with the distinct ones only.
    struct Used : PartState {
        std::vector<std::uint32_t>* used;
        MergedRangeList ranges;
        // Length of the list after the last sort, from which Add works out when the next one is
        // due.
        std::size_t unique = 0;
        bool shared = false;  // inside a t="s" cell
        bool inValue = false;
        std::string value;
        void Add()
        {
            std::int64_t i = 0;
            // The range check makes the cast to 32 bits below lossless.
            if (!ToIndex(value, i) || i < 0 || i > 0xFFFFFFFF)
                return;  // refused with its row when the rows are read
            used->push_back(static_cast<std::uint32_t>(i));
            // The first sort comes at 4096 entries. If 1000 distinct ones remain, the next comes
            // at 6096, so sorting stays rare while repeated indices cannot pile up. As more than
            // kMaxSharedStrings distinct ones stop the parse, the list stays near 2 * 262144 +
            // 4096 entries at most.
            if (used->size() >= 2 * unique + 4096) {
                std::sort(used->begin(), used->end());
                used->erase(std::unique(used->begin(), used->end()), used->end());
                unique = used->size();
                if (unique > kMaxSharedStrings)
                    Stop(TooManyTexts());
            }
        }
    } state;
    state.used = &strings.used;
    const XmlParser parser = PartParser(state);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* s = static_cast<Used*>(data);
            if (!s->Enter())
                return;
            const std::string_view n = Local(name);
            if (n == "c") {
                const XML_Char* t = Attribute(attrs, "t");
                // Set anew at each cell, so a cell without a type attribute does not inherit the
                // flag from the one before.
                s->shared = t && std::string_view(t) == "s";
            } else if (n == "v" && s->shared) {
                s->inValue = true;
                s->value.clear();
            } else if (n == "mergeCell") {
                if (const std::string refused = s->ranges.Add(Attribute(attrs, "ref")); !refused.empty())
                    s->Stop(refused);
            }
        },
        [](void* data, const XML_Char* name) {
            auto* s = static_cast<Used*>(data);
            if (s->Leave() && s->inValue && Local(name) == "v") {
                s->inValue = false;
                s->Add();
            }
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int len) {
        auto* s = static_cast<Used*>(data);
        // Expat may deliver one value in several pieces, hence the append. The largest index,
        // 4294967295, has ten digits; the size is tested before appending, so one piece may still
        // carry the value past 32 bytes.
        if (s->Text() && s->inValue && s->value.size() < 32)
            s->value.append(text, static_cast<std::size_t>(len));
    });
    ParsePart(sheet, parser.get(), state);
    merged = std::move(state.ranges).Sorted();
    // Entries added since the last sort are still unordered and may repeat. ReadSharedTexts needs
    // the order for its binary searches and for taking back() as the highest index.
    std::sort(strings.used.begin(), strings.used.end());
    strings.used.erase(std::unique(strings.used.begin(), strings.used.end()), strings.used.end());
    // Add tests the bound only when it sorts, so a list that ended between two sorts is tested
    // here.
    if (strings.used.size() > kMaxSharedStrings)
        sheet.Fail(TooManyTexts());
}

// Counts on from strings.count without resetting it, so the caller passes a SharedStrings whose
// count is still 0.
void ReadSharedTexts(PartSource& part, SharedStrings& strings)
{
    // Without an index there is no back() to compare with in EndString; count and texts stay as
    // they are.
    if (strings.used.empty())
        return;
    struct State : PartState {
        SharedStrings* strings;
        std::size_t total = 0;  // bytes kept
        std::string current;
        int phonetic = 0;  // inside <rPh>, whose text is a reading aid, not content
        bool wanted = false;
        bool text = false;

        void EndString()
        {
            // Counted first, so the string that just ended has index count - 1. With used = {2,
            // 5}, the sixth string raises count to 6, which is past 5, and parsing ends; its own
            // text is still stored below, because XML_StopParser returns here normally.
            ++strings->count;
            if (strings->count > strings->used.back()) {
                // Every string the sheet uses is there: the rest of a long
                // list is not read.
                done = true;
                XML_StopParser(parser, XML_FALSE);
            }
            if (!wanted)
                return;
            std::string text = Unescaped(current);
            if (CellLength(text) > kMaxCellCharacters) {
                Stop(TooLong() + ", Text " + IntToStr(static_cast<std::int64_t>(strings->count - 1)));
                return;
            }
            // Counts each kept string once, however many cells refer to it; RowState bounds the
            // repeated references.
            total += text.size();
            if (total > kMaxSharedBytes) {
                Stop("die Texte des Tabellenblatts sind zusammen länger als " +
                     IntToStr(static_cast<std::int64_t>(kMaxSharedBytes / (1024 * 1024))) + " MiB");
                return;
            }
            // In order, but a nested <si> must not shift the rest.
            const auto& used = strings->used;
            // With used = {2, 5}, string 5 goes to texts[1]. If an si opens inside string 4, the
            // inner one closes first and takes index 4, and the outer one takes index 5 with
            // wanted already false, so no text is stored for 5.
            const auto at = static_cast<std::size_t>(
                std::lower_bound(used.begin(), used.end(), static_cast<std::uint32_t>(strings->count - 1)) -
                used.begin());
            if (strings->texts.size() <= at)
                strings->texts.resize(at + 1);
            strings->texts[at] = std::move(text);
            wanted = false;
        }
    } state;
    state.strings = &strings;
    const XmlParser parser = PartParser(state);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char**) {
            auto* s = static_cast<State*>(data);
            if (!s->Enter())
                return;
            const std::string_view n = Local(name);
            if (n == "si") {
                const auto& used = s->strings->used;
                // At the start tag count is still the index of the string being opened. The bound
                // keeps a larger count from wrapping in the cast and matching a low index.
                s->wanted = s->strings->count <= 0xFFFFFFFF &&
                            std::binary_search(used.begin(), used.end(), static_cast<std::uint32_t>(s->strings->count));
                s->current.clear();
            } else if (n == "rPh") {
                ++s->phonetic;
            } else if (n == "t" && s->phonetic == 0) {
                s->text = true;
            }
        },
        [](void* data, const XML_Char* name) {
            auto* s = static_cast<State*>(data);
            if (!s->Leave())
                return;
            const std::string_view n = Local(name);
            if (n == "si")
                s->EndString();
            else if (n == "rPh")
                --s->phonetic;
            else if (n == "t")
                s->text = false;
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int len) {
        auto* s = static_cast<State*>(data);
        if (s->Text() && s->text && s->wanted)
            s->AppendCellText(s->current, text, len);
    });
    ParsePart(part, parser.get(), state);
    // A text for every used index below the count, an empty one where no
    // <si> closed at it (nested ones).
    const auto known = std::lower_bound(strings.used.begin(), strings.used.end(), strings.count,
                                        [](std::uint32_t a, std::uint64_t b) { return a < b; });
    // With used = {2, 5, 9} and count 6 this leaves two texts. Growing matters too: SharedText in
    // the row reader takes any index below count to have an entry.
    strings.texts.resize(static_cast<std::size_t>(known - strings.used.begin()));
}

}  // namespace velmar
