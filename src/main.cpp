/*
 * Sets up temporary file removal on interrupt before the application is created and run.
 */
#include "base/temporary_files.h"
#include "ui/application.h"
#include "ui/startup.h"

int main(int argc, char** argv)
{
    velmar::RemoveTemporaryFilesOnInterrupt();
    velmar::VelmarApplication app(argc, argv);
    return velmar::RunVelmar(velmar::ProgramCommandLine());
}
