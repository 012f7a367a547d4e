#pragma once

#include "gui/app/TMenuGEN.h"

#include <memory>

// Creates the screens once, in the system's order, the main menu first; the other screens
// are children of the main menu and hidden until a launcher shows them.
std::unique_ptr<TMenuGEN> CreaSchermate(Dialoghi& dialoghi);

// Application-wide settings of the start-up: title, and C number conversions kept
// independent of the desktop's locale.
void ImpostaApplicazione();
