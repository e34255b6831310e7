#include "view/corvastin_view.h"
