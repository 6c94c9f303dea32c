// Ending the program: the work folder goes first, then the event loops.
#include "platform/ProgramEnd.h"

#include "platform/Folders.h"
#include "platform/WorkFiles.h"

#include <QCoreApplication>

namespace kvt {

void endProgram() {
    platform::removeFolderTree(platform::Folders::tempFolder());
    QCoreApplication::exit(0);
}

} // namespace kvt
