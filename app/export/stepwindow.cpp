#include "export/stepwindow.h"
