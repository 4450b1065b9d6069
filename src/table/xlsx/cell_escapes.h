#pragma once

// Excel writes characters that XML cannot carry as "_xHHHH_" (four hex
// digits, the UTF-16 unit), and a literal "_x" with four hex digits and
// "_" behind it with its underscore escaped as "_x005F_". Both directions.

#include <string>

namespace velmar {

// A cell text as it stands in the file to the text it means. A surrogate
// or anything not of that shape stays as it stands.
std::string Unescaped(const std::string& text);

// Escapes the underscore of every "_xHHHH_" in `text`, so that Unescaped
// gives it back as it was.
void EscapeUnderscoreX(std::string& text);

// Appends `text` as the content of an XML element: markup escaped, Excel's
// "_xHHHH_" for the control characters XML cannot carry and for a carriage
// return (which XML reads as a line feed), the underscore of a literal one
// escaped.
void AppendXmlText(std::string& out, const std::string& text);

}  // namespace velmar
