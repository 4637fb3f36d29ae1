/*
 * Hands the parent on to AdaptiveWidget and sets up nothing more.
 */
#include "adaptive_screen.h"

AdaptiveScreen::AdaptiveScreen(QWidget *parent) : AdaptiveWidget(parent) {}
