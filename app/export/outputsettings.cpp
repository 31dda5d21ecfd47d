#include "export/outputsettings.h"
