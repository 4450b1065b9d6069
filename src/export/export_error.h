#pragma once

#include <stdexcept>

namespace velmar {

// A table or panel file that cannot be written as asked; German, UTF-8.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An export that would hold no message at all: nothing is written.
class NoMessagesError : public ExportError {
public:
    using ExportError::ExportError;
};

}  // namespace velmar
