#pragma once
// Ending the program from anywhere (closing the main window, a restore, a
// change of the server folder): the Temp folder is deleted with all its
// content and every event loop is left.
namespace kvt {

void endProgram();

} // namespace kvt
