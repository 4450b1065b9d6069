#include "cli/import_names.h"

#include <filesystem>
#include <map>
#include <cstdint>
#include <tuple>

#include "base/file_names.h"

namespace velmar {

namespace {

// What makes two names one file: device and inode where the file exists
// (first member true), else the name in its plain form ("./a.txt" is "a.txt").
using FileKey = std::tuple<bool, std::uint64_t, std::uint64_t, std::string>;

FileKey KeyOf(const std::string& name)
{
    if (const auto id = FileIdOf(name))
        return {true, id->device, id->inode, {}};
    return {false, 0, 0, NameOf(PathOf(name).lexically_normal())};
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    return KeyOf(a) == KeyOf(b);
}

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
        sourceAt.emplace(KeyOf(sources[i]), i);

    std::vector<std::string> clashes;
    std::map<FileKey, std::size_t> importAt;
    for (std::size_t i = 0; i < imports.size(); ++i) {
        const FileKey key = KeyOf(imports[i]);
        const auto [first, isNew] = importAt.emplace(key, i);
        if (!isNew) {
            clashes.push_back(sources[first->second] + " und " + sources[i] +
                              " ergeben dieselbe " + noun + " " + imports[i]);
            continue;
        }
        // The source's own name is refused by the conversion itself.
        const auto source = sourceAt.find(key);
        if (source != sourceAt.end() && KeyOf(sources[i]) != key)
            clashes.push_back("Die " + noun + " " + imports[i] + " von " + sources[i] +
                              " ist zugleich die Quelle " + sources[source->second]);
    }
    return clashes;
}

}  // namespace velmar
