#include "export/picture_ops.h"
