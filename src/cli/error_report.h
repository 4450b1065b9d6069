#pragma once

#include <ostream>
#include <string>

namespace velmar {

// What a command says when it fails, for every command in this one place:
// the German line of the error, the file it is about where the error does
// not name it, and the option that would mend it (WithOption). The
// commands choose their exit codes.
struct Failure {
    std::string line;         // without the line end
    bool nothing = false;     // nothing to write, no message at all (NoMessagesError)
    bool unexpected = false;  // no refusal of the input: memory ran out, or a fault of the program
};

// The failure being handled; call it inside a catch block. `file`: what an
// I/O error or a line too long is about, before its text (empty: nothing
// before it). What is no std::exception is thrown on.
Failure CurrentFailure(const std::string& file = {});

// Runs `action`; true when it ran through. Otherwise its failure's line goes
// to `err`, and `failure`, when given, gets the failure.
template <typename Action>
bool Reported(std::ostream& err, const std::string& file, Action&& action, Failure* failure = nullptr)
{
    try {
        action();
        return true;
    } catch (...) {
        Failure f = CurrentFailure(file);
        err << f.line << '\n';
        if (failure)
            *failure = std::move(f);
        return false;
    }
}

}  // namespace velmar
