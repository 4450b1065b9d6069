/*
 * Turns the exception being handled into the line a command prints. It rethrows that exception and
 * sorts it by type, so the first matching handler decides the wording, the file prefix and the two
 * flags.
 */
#include "cli/error_report.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"
#include "cli/setting_words.h"
#ifdef VELMAR_HAS_EXPORT
#include "export/export_error.h"
#include "table/table_error.h"
#endif

namespace velmar {

Failure CurrentFailure(const std::string& file)
{
    const std::string before = file.empty() ? std::string() : file + ": ";
    try {
        // A bare throw needs an exception in flight; outside a catch block it ends the program
        // through std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        return {WithFullStop(kOutOfMemoryText), false, true};
#ifdef VELMAR_HAS_EXPORT
    } catch (const NoMessagesError& e) {
        return {e.what(), true};
    } catch (const ExportError& e) {
        return {WithOption(e.what(), e.Wanted())};
    } catch (const TableError& e) {
        return {WithOption(e.what(), e.Wanted())};
#endif
    } catch (const IoError& e) {
        return {before + WithFullStop(e.what())};
    } catch (const LineTooLongError& e) {  // names the line, not the file
        return {before + e.what()};
    } catch (const ConvertError& e) {
        return {WithFullStop(e.what())};
    } catch (const std::runtime_error& e) {  // an import file, a portal block, a missing file: each names itself
        return {e.what()};
    } catch (const std::exception& e) {
        // Takes what no handler above matched, for instance a std::out_of_range, and marks it as
        // unexpected.
        return {WithFullStop(e.what()), false, true};
    }
}

}  // namespace velmar
