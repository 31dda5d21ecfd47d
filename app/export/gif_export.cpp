#include "export/gif_export.h"
