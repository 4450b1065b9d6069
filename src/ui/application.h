#pragma once

#include <QApplication>

// Qt lets no exception cross its event loop: every handler's uncaught error
// ends up here, is shown in the error box, and the program goes on.
class VelmarApplication : public QApplication {
public:
    VelmarApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
