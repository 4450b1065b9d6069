#include "ui/startup.h"

#include <QCoreApplication>

#include "ui/Unit3.h"
#include "ui/awl2op_main.h"
#include "ui/genawl.h"
#include "ui/globals.h"

#include <string>
#include <vector>

#include "base/command_line.h"

namespace velmar {

QStringList ProgramCommandLine()
{
    // Qt has taken its own options out of these; on Windows base reads the
    // process's command line instead.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments())
        arguments.push_back(argument.toStdString());
    QStringList params;
    for (const std::string& param : velmar::ProgramParameters(arguments))
        params << QString::fromStdString(param);
    return params;
}

void CreateWindows(const QStringList& commandLine)
{
    Form1 = new TForm1(commandLine);
    Form2 = new TForm2;
    Form3 = new TForm3;
}

void DestroyWindows()
{
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    AwlFileName.clear();
    OpFileName.clear();
}

int RunVelmar(const QStringList& commandLine)
{
    CreateWindows(commandLine);
    // The program ends with the main window, whatever else is still open.
    QObject::connect(Form1, &TForm1::Closed, qApp, [] { QCoreApplication::exit(0); });
    Form1->show();
    const int result = QCoreApplication::exec();
    DestroyWindows();
    return result;
}

}  // namespace velmar
