#pragma once
// Builds the settings form's "Modele de Listare" popup menu from the template commands.
class QMenu;
class QWidget;

namespace kvt::documents {

QMenu *buildTemplatesMenu(QWidget *parent);

} // namespace kvt::documents
