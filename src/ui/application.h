#pragma once

#include <QApplication>

#include <functional>

// Runs a command and shows an error it raises in the error box: the error
// ends the command, not the program. Used at the edge of every handler that
// can fail, since Qt's own frames are built without exception support and
// must not be unwound.
void ReportingErrors(const std::function<void()>& command);

// Qt lets no exception cross its event loop: an error that no handler's
// edge caught ends up here, is shown in the error box, and the program goes on.
class VelmarApplication : public QApplication {
public:
    VelmarApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
