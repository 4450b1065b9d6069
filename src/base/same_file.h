#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "base/file_names.h"
#include "base/platform.h"

namespace velmar {

// When two names, or a name and an open file, are one file: where the file
// exists, by its identity (device and inode; on Windows volume serial and
// file index), links and other spellings included; else by the name in its
// plain form ("./a.txt" is "a.txt").

// The identity of a file whose information is at hand.
FileId IdOf(const platform::FileInfo& info);

// What tells the files apart, in a form a map can hold: the identity first
// where the file exists (first member true), else the plain name.
using FileKey = std::tuple<bool, std::uint64_t, std::uint64_t, std::string>;
FileKey FileKeyOf(const std::string& name);

bool SameFile(const std::string& a, const std::string& b);

}  // namespace velmar
