#include "export/stroke_sheet.h"
