#pragma once
// The checked whole-file writes live with the platform layer, where the settings files use them
// too; the station's code keeps reaching them by this name.
#include "platform/WholeFile.h"
