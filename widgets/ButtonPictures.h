#pragma once
// The pictures of the main window's buttons, drawn at run time.
#include <QIcon>

namespace kvt::pictures {

QIcon cases();    // "Cereri/Anchete": a folder with papers
QIcon reports();  // "Liste / Raport": a sheet with a chart
QIcon locked();   // "Administrare" while locked: a closed padlock
QIcon unlocked(); // "Administrare" once unlocked: an open padlock
QIcon backup();   // "Salvare": a disk
QIcon about();    // "Despre...": an information sign
QIcon exitDoor(); // "Iesire": a door with an arrow

} // namespace kvt::pictures
