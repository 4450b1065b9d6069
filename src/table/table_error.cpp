#include "table/table_error.h"

#include <utility>

#include "base/numbers.h"

namespace velmar {

namespace {

std::string Where(const std::string& path, std::int64_t line, const std::string& column)
{
    std::string where = path;
    if (line > 0)
        where += ": Zeile " + IntToStr(line);
    if (!column.empty())
        where += ": Spalte " + column;
    return where;
}

}  // namespace

TableError::TableError(std::string path, std::string reason, UserSetting setting)
    : TableError(std::move(path), 0, std::string(), std::move(reason), setting)
{
}

TableError::TableError(std::string path, std::int64_t line, std::string reason, UserSetting setting)
    : TableError(std::move(path), line, std::string(), std::move(reason), setting)
{
}

// The base class is initialised before the members, so Where still reads path and column before
// they are moved from.
TableError::TableError(std::string path, std::int64_t line, std::string column, std::string reason,
                       UserSetting setting)
    : std::runtime_error(Where(path, line, column) + ": " + reason),
      path_(std::move(path)),
      line_(line),
      column_(std::move(column)),
      reason_(std::move(reason)),
      setting_(setting)
{
}

}  // namespace velmar
