#pragma once

#include <QString>

#include <string>

namespace velmar {

// The application title, derived from the program file's name.
QString ApplicationTitleText();

// The most lines a box shows. A longer text of ShowMessage or ShowErrorBox
// goes, but for its last line (the conclusion), into the findings window,
// which follows the box; the box says how many lines it holds.
inline constexpr int kBoxLines = 6;

// Plain box: application title, no icon, one "OK"; modal, centred.
void ShowMessage(const QString& text);

// Confirmation box: "Bestätigung", question icon, "&Ja" (default, Enter)
// and "&Nein" (Esc). True only when "&Ja" was chosen.
bool MessageDlgConfirm(const QString& text);

// Error box for errors no handler caught: the text with the full-stop rule,
// stop icon, one "OK", application title.
void ShowErrorBox(const QString& text);

// File names cross to the core in the platform's file-name encoding.
// Error box with `conclusion` and the count of `lines`, then the findings
// window with every line of them.
void ShowErrorList(const QString& conclusion, const QStringList& lines);

std::string NativeName(const QString& name);
// Texts read from files are code page 1252 bytes.
QString FromCp1252(const std::string& bytes);
// Typed text back to code page 1252; unmappable characters become '?'.
std::string ToCp1252(const QString& text);

}  // namespace velmar
