// The log category of client detection and the game start.
#include "launch/launch_log.h"

Q_LOGGING_CATEGORY(lcLaunch, "oru.launch", QtInfoMsg)
