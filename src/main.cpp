#include "ui/application.h"
#include "ui/startup.h"

int main(int argc, char** argv)
{
    VelmarApplication app(argc, argv);
    return RunVelmar(ProgramCommandLine());
}
