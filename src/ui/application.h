#pragma once

#include <QApplication>

#include <functional>

namespace velmar {

// Runs a command and shows an error it raises in the error box; the error
// ends the command, not the program. Every handler that can fail (the
// conversion, "DB anlegen", the Extras commands) is connected through it,
// so its errors are caught before they reach any of Qt's frames: Qt's code
// is not built to be unwound, and its state after that is not promised.
void ReportingErrors(const std::function<void()>& command);

// The second net, for an error that escaped every handler's edge (a handler
// not wrapped above, an overridden event function): notify() runs each
// event through ReportingErrors, so such an error is shown in the same box
// and the event loop goes on instead of the program ending. By then it has
// unwound Qt's frames, which is why the first net is the rule and this one
// only keeps a missed error from ending the program.
class VelmarApplication : public QApplication {
public:
    VelmarApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace velmar
