// Helpers of the command dispatcher (TOndrelApp::ExecuteCommand, Dispatcher.cpp) that other
// parts of the program and the tests use.
#pragma once

#include <cstdint>
#include <string>

// The data-field layout text without the field number wherever it stands as a whole id of an
// id list (RemoveLayoutField, map/PolivalentLayout.h); a list left empty becomes "86".
std::string RemoveFieldFromLayout(const std::string& layout, int32_t field);

// The settings group a command of the menus opens on the properties page: the parameter of
// 501, 561 and 1013 ("gps" for 1013 without one), "brightness" for 187, "audio" for 562,
// "autonomy" for 596; empty for every other command.
std::string SettingsGroupOfCommand(int32_t number, const std::string& parameter);
