#include "table/xlsx/date_styles.h"

#include <cstring>
#include <map>

namespace velmar {

namespace {

// Cell formats (styles) read, as many as Excel allows; further ones count
// as showing no date. A number format's code (255 characters).
constexpr std::size_t kMaxCellFormats = 65536;
constexpr std::size_t kMaxFormatCode = 4 * 255;

}  // namespace

bool IsDateFormat(int id, const std::string* code)
{
    if (!code)
        return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
    for (std::size_t i = 0; i < code->size(); ++i) {
        const char c = (*code)[i];
        if (c == '"') {
            i = code->find('"', i + 1);
        } else if (c == '[') {
            i = code->find(']', i + 1);
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown as it is
        } else if (std::strchr("yYmMdDhHsS", c) && c != '\0') {
            return true;
        }
        if (i == std::string::npos)
            break;
    }
    return false;
}

// <numFmts> names the custom number formats, <cellXfs> lists the cell
// formats that cells refer to.
std::vector<bool> ReadDateStyles(PartSource& styles)
{
    struct State : PartState {
        std::map<int, std::string> codes;
        std::vector<int> formats;  // number format of each cell format
        bool inCellXfs = false;
    } state;
    const XmlParser parser = PartParser(state);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* s = static_cast<State*>(data);
            if (!s->Enter())
                return;
            const std::string_view n = Local(name);
            std::int64_t id = 0;
            const XML_Char* idText = Attribute(attrs, "numFmtId");
            if (!idText || !ToIndex(idText, id) || id < 0 || id > 0xFFFF)
                id = 0;
            if (n == "cellXfs") {
                s->inCellXfs = true;
            } else if (n == "xf" && s->inCellXfs && s->formats.size() < kMaxCellFormats) {
                s->formats.push_back(static_cast<int>(id));
            } else if (n == "numFmt" && s->codes.size() < kMaxCellFormats) {
                const XML_Char* code = Attribute(attrs, "formatCode");
                s->codes[static_cast<int>(id)] = std::string(code ? code : "").substr(0, kMaxFormatCode);
            }
        },
        [](void* data, const XML_Char* name) {
            auto* s = static_cast<State*>(data);
            if (s->Leave() && Local(name) == "cellXfs")
                s->inCellXfs = false;
        });
    ParsePart(styles, parser.get(), state);
    std::vector<bool> dates;
    for (const int id : state.formats) {
        const auto code = state.codes.find(id);
        dates.push_back(IsDateFormat(id, code == state.codes.end() ? nullptr : &code->second));
    }
    return dates;
}

}  // namespace velmar
