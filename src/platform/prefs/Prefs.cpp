#include "platform/prefs/Prefs.h"
