// The program's resource pack "res.res" beside the program: its text members by name.
#pragma once

#include "DString.h"

class TOndrelApp;
class TVOZADEzarerResourceManager;

// The pack read from another path (tests; empty: "<program folder>/res.res").
void SetResourcePackPath(const char* path);

// The pack's path: the one set, else "<program folder>/res.res".
DString ResourcePackPath();

// The text of the member name of the pack (normally "<program folder>/res.res"); empty, with a line in the
// engine's log, when the pack or the member is missing or broken.
DString ReadResourceText(TOndrelApp* app, TVOZADEzarerResourceManager& resources, const char* name);
