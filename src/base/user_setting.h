#pragma once

namespace velmar {

// What the user gives beside the files, for a refusal that one of them
// would mend. The core names none; each edge says where it is given: the
// command line its option, the window its field.
enum class UserSetting { None, Block, Tag, Sheet, Language, DbNumber, FirstId, Name, Format };

}  // namespace velmar
