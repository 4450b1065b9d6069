/*
 * Derives the import file name for each source and finds output names that collide. ImportClashes
 * compares files by FileKey, not by spelling, and returns one sentence per clash; an empty list
 * means none was found.
 */
#include "cli/import_names.h"

#include <map>

#include "base/file_names.h"
#include "base/same_file.h"

namespace velmar {

std::vector<std::string> DerivedImportNames(const std::vector<std::string>& sources)
{
    std::vector<std::string> imports;
    imports.reserve(sources.size());
    for (const std::string& source : sources)
        imports.push_back(WithTxtExtension(source));
    return imports;
}

std::vector<std::string> ImportClashes(const std::vector<std::string>& sources,
                                       const std::vector<std::string>& imports, const std::string& noun)
{
    std::map<FileKey, std::size_t> sourceAt;
    for (std::size_t i = 0; i < sources.size(); ++i)
        sourceAt.emplace(FileKeyOf(sources[i]), i);

    std::vector<std::string> clashes;
    std::map<FileKey, std::size_t> importAt;
    for (std::size_t i = 0; i < imports.size(); ++i) {
        const FileKey key = FileKeyOf(imports[i]);
        const auto [first, isNew] = importAt.emplace(key, i);
        // emplace keeps the first index: if sources 0, 2 and 5 share an output, 2 and 5 are each
        // reported against 0.
        if (!isNew) {
            clashes.push_back(sources[first->second] + " und " + sources[i] +
                              " ergeben dieselbe " + noun + " " + imports[i]);
            continue;
        }
        // The source's own name is refused by the conversion itself.
        const auto source = sourceAt.find(key);
        // An output that is another source is a clash; one that is its own source is left out.
        if (source != sourceAt.end() && FileKeyOf(sources[i]) != key)
            clashes.push_back("Die " + noun + " " + imports[i] + " von " + sources[i] +
                              " ist zugleich die Quelle " + sources[source->second]);
    }
    return clashes;
}

}  // namespace velmar
