#pragma once

#include <string>
#include <vector>

namespace velmar {

// The import file of each source of a convert call without -o: the source's
// name with ".txt".
std::vector<std::string> DerivedImportNames(const std::vector<std::string>& sources);

// Why the imports of one call would overwrite what the same call still
// needs: two sources that give the same import file, or an import file that
// is another source of the call. One German line per clash, none when the
// call is safe. Files that exist are compared by identity, others by name.
// `noun` names what is written ("Importdatei", "Tabelle").
std::vector<std::string> ImportClashes(const std::vector<std::string>& sources,
                                       const std::vector<std::string>& imports,
                                       const std::string& noun = "Importdatei");

}  // namespace velmar
