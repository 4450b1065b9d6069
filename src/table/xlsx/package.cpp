/*
 * Finds the parts of a workbook inside its ZIP archive. The package's relationships lead to the
 * workbook part and the custom properties; the workbook's own relationships lead to the sheets,
 * the shared strings and the styles. Each XML part is parsed with Expat callbacks that share a
 * State object, write into the caller's lists and report trouble through Stop. Limits are tested
 * before a list grows. Names, ids and parts of the sheets are matched by index, so they must stay
 * in step.
 */
#include "table/xlsx/package.h"

#include <algorithm>
#include <cstring>

#include "base/numbers.h"

namespace velmar {

namespace {

// Relationships of a part, and sheets; a sheet name (Excel allows 31
// characters); the custom properties and a property's name.
constexpr std::size_t kMaxRelationships = 65536;
// Lengths are compared in bytes, and a UTF-8 character takes up to four: 31 characters are at most
// 124 bytes.
constexpr std::size_t kMaxSheetNameBytes = 4 * 31;
constexpr std::size_t kMaxProperties = 4096;
constexpr std::size_t kMaxPropertyNameBytes = 4 * 255;

// The relationships of `part`; "" for those of the package.
std::vector<Relationship> Relationships(const ZipArchive& zip, const std::string& part)
{
    const std::string folder = FolderOf(part);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty part gives
    // "_rels/.rels".
    const std::string rels = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    std::vector<Relationship> list;
    // A part without a relationships file has none; the callers decide whether that matters.
    if (!zip.Has(rels))
        return list;
    struct State : PartState {
        std::vector<Relationship>* list;
    } state;
    state.list = &list;
    const XmlParser parser = PartParser(state);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* s = static_cast<State*>(data);
            // Enter stands first so that it runs for every element, whatever its name, as Leave
            // does at every end tag.
            if (!s->Enter() || Local(name) != "Relationship")
                return;
            if (s->list->size() >= kMaxRelationships) {
                s->Stop("Arbeitsmappe beschädigt, mehr als " + IntToStr(kMaxRelationships) + " Verweise");
                return;
            }
            const XML_Char* id = Attribute(attrs, "Id");
            const XML_Char* type = Attribute(attrs, "Type");
            const XML_Char* target = Attribute(attrs, "Target");
            // An incomplete entry is skipped, not refused. If a sheet needs it, ReadPackage fails
            // later when it looks for the id.
            if (id && type && target)
                s->list->push_back({id, type, target});
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->Leave(); });
    ParsePart(*zip.Open(rels), parser.get(), state);
    return list;
}

// docProps/custom.xml: <property name="..."><vt:lpwstr>value</vt:lpwstr>,
// any value element's text as it stands.
void ReadCustomProperties(const ZipArchive& zip, const std::string& part, std::size_t most,
                          std::vector<std::pair<std::string, std::string>>& properties)
{
    struct State : PartState {
        std::vector<std::pair<std::string, std::string>>* list;
        bool inValue = false;
        // Counted over all properties together, so many short values reach the limit as well as
        // one long value.
        std::size_t bytes = 0;  // names and values so far
        std::size_t most = 0;
    } state;
    state.list = &properties;
    state.most = most;
    const XmlParser parser = PartParser(state);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* s = static_cast<State*>(data);
            if (!s->Enter())
                return;
            // Depth 2 is a direct child of the root, so an element of this name further down
            // starts no new property.
            if (Local(name) == "property" && s->depth == 2) {
                const XML_Char* propertyName = Attribute(attrs, "name");
                if (s->list->size() >= kMaxProperties ||
                    (propertyName && std::strlen(propertyName) > kMaxPropertyNameBytes)) {
                    s->Stop("Arbeitsmappe beschädigt, zu viele Eigenschaften oder ein zu langer Name");
                    return;
                }
                // The entry is made at the start tag with an empty value; the text handler then
                // appends to the last entry. A property without a name is kept with an empty one.
                s->list->emplace_back(propertyName ? propertyName : "", "");
                s->bytes += s->list->back().first.size();
            }
            // Only text inside an element at depth 3 is a value. The test for an empty list keeps
            // back() valid in the text handler.
            s->inValue = s->depth == 3 && !s->list->empty();
        },
        [](void* data, const XML_Char*) {
            auto* s = static_cast<State*>(data);
            // Any end tag closes the value, so blanks and line ends between the tags do not get
            // into it.
            s->inValue = false;
            s->Leave();
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int len) {
        auto* s = static_cast<State*>(data);
        if (!s->Text() || !s->inValue)
            return;
        // Expat may hand over one text in several calls, so lengths add up and are tested before
        // the text is appended. With a limit of 1024, 1000 bytes so far and 30 more stop the
        // parse.
        s->bytes += static_cast<std::size_t>(len);
        if (s->bytes > s->most) {
            s->Stop("Eigenschaften des Dokuments zusammen länger als " +
                    IntToStr(static_cast<std::int64_t>(s->most / 1024)) + " KiB, so lange liest Velmar nicht");
            return;
        }
        s->AppendCellText(s->list->back().second, text, len);
    });
    ParsePart(*zip.Open(part), parser.get(), state);
}

// Fills names and ids in step, in the order of the workbook. An id is only a key into the
// workbook's relationships; ReadPackage turns it into a part.
void ReadSheetList(const ZipArchive& zip, const std::string& workbook, std::vector<std::string>& names,
                   std::vector<std::string>& ids)
{
    struct State : PartState {
        std::vector<std::string>* names;
        std::vector<std::string>* ids;
    } state;
    state.names = &names;
    state.ids = &ids;
    const XmlParser parser = PartParser(state);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* s = static_cast<State*>(data);
            if (!s->Enter() || Local(name) != "sheet")
                return;
            const XML_Char* sheetName = Attribute(attrs, "name");
            const XML_Char* id = Attribute(attrs, "id");
            // Refused at once: without an id the sheet's part could not be found, and without a
            // name it could not be named.
            if (!sheetName || !id) {
                s->Stop("Arbeitsmappe beschädigt, Tabellenblatt ohne Namen oder Verweis");
                return;
            }
            if (s->names->size() >= kMaxRelationships || std::strlen(sheetName) > kMaxSheetNameBytes) {
                s->Stop("Arbeitsmappe beschädigt, zu viele Tabellenblätter oder ein zu langer Name");
                return;
            }
            s->names->push_back(sheetName);
            s->ids->push_back(id);
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->Leave(); });
    ParsePart(*zip.Open(workbook), parser.get(), state);
}

}  // namespace

// Keeps the closing slash, so that a name can be appended directly: "xl/workbook.xml" gives "xl/",
// a part at the top gives an empty string.
std::string FolderOf(const std::string& part)
{
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Makes a part name from a relationship's target. A leading slash starts at the archive's root,
// otherwise the target counts from `folder`: "xl/" and "../docs/a.xml" give "docs/a.xml".
std::string Resolve(const std::string& folder, const std::string& target)
{
    std::string joined = !target.empty() && target.front() == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The last piece sets start to one past the size, which ends the loop. A start equal to the
    // size is still valid for substr and gives an empty piece, which is dropped.
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string piece = joined.substr(start, end - start);
        if (piece == "..") {
            // A ".." above the root has nothing to remove and is ignored, so the result never
            // starts with "..".
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

Package ReadPackage(const ZipArchive& zip, const XlsxBounds& bounds)
{
    Package package;
    // Used when the package names no workbook part.
    std::string workbook = "xl/workbook.xml";
    bool officeDocument = false;
    bool custom = false;
    for (const Relationship& r : Relationships(zip, "")) {
        // Types are compared by their ending, because the strict and the transitional form of the
        // format differ in the part before it. The flag makes the first match count.
        if (r.type.ends_with("/officeDocument") && !officeDocument) {
            officeDocument = true;
            workbook = Resolve("", r.target);
        } else if (r.type.ends_with("/custom-properties") && !custom) {
            custom = true;
            const std::string part = Resolve("", r.target);
            // Custom properties are optional, so a missing part is passed over; a missing workbook
            // part is refused below.
            if (zip.Has(part))
                ReadCustomProperties(zip, part, bounds.propertyBytes, package.properties);
        }
    }
    if (!zip.Has(workbook))
        zip.Fail("keine Excel-Arbeitsmappe (.xlsx), " + workbook + " fehlt");

    std::vector<std::string> ids;
    ReadSheetList(zip, workbook, package.sheetNames, ids);
    const std::vector<Relationship> rels = Relationships(zip, workbook);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Relationships may stand in any order, so each sheet is looked up by its id. The parts
        // thus come out in the order of the sheet names.
        const auto r = std::find_if(rels.begin(), rels.end(), [&](const Relationship& x) { return x.id == ids[i]; });
        // Fail must not return here, as r is dereferenced right after.
        if (r == rels.end())
            zip.Fail("Arbeitsmappe beschädigt, Tabellenblatt „" + package.sheetNames[i] + "“ ohne Verweis");
        package.sheetParts.push_back(Resolve(FolderOf(workbook), r->target));
    }
    // The first of each; a workbook has one.
    for (const Relationship& r : rels) {
        // Targets count from the workbook's folder: for "xl/workbook.xml", "sharedStrings.xml"
        // becomes "xl/sharedStrings.xml".
        if (r.type.ends_with("/sharedStrings") && package.sharedStringsPart.empty())
            package.sharedStringsPart = Resolve(FolderOf(workbook), r.target);
        else if (r.type.ends_with("/styles") && !package.stylesPart)
            package.stylesPart = Resolve(FolderOf(workbook), r.target);
    }
    return package;
}

}  // namespace velmar
