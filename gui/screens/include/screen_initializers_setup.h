#ifndef XOQ_SCREEN_INITIALIZERS_SETUP_H
#define XOQ_SCREEN_INITIALIZERS_SETUP_H

// Fills the screen-initialiser registry with every screen's initialiser. Called once, before the
// main window is made; screens built afterwards (a recreated one among them) are wired as they
// are constructed.
void setUpScreenInitializers();

#endif
